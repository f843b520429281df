// The session's asset tables: the names as the files are called (the
// families whose numbers follow a "0" have one digit, the film frame slot
// loaded twice, the turning shadows in reversed groups), the order of
// loading, the check of every file, the cursor sets and the hero's faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/global_assets.h"
#include "game_fixture.h"
#include "scene/file_source.h"
#include "scene/scene_state.h"
#include "scene/variables.h"

namespace vv::game {
namespace {

using testing::AssetBytes;

// Keeps the list's order and its repeats, so a position in the result is a place in the loading
// order and the size counts entries, not distinct names.
std::vector<std::string> Names(const std::vector<AssetFile>& files) {
  std::vector<std::string> names;
  for (const AssetFile& f : files) names.push_back(f.name);
  return names;
}

ptrdiff_t IndexOf(const std::vector<std::string>& names, const std::string& name) {
  auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : it - names.begin();
}

TEST(AssetNames, FamiliesAreNamedAsTheFilesAre) {
  GlobalAssets a;
  const std::vector<std::string> names = Names(SessionAssetFiles(a));
  struct Case {
    const char* present;
    const char* absent;  // the name a uniform two-digit rule would give
  };
  // Some pairs test the numbers' width, others where a family starts or stops: WSK08.BM with
  // WSK09.BM absent ends the WSK numbers at 8, and HAN10.BM with HAN00.BM absent shows that HAN
  // does not start at 0.
  const Case cases[] = {
      {"WSK00.BM", "WSK000.BM"},  {"WSK08.BM", "WSK09.BM"},   {"LUPA01.BM", "LUPA001.BM"},
      {"BLIR00.BM", "BLIR000.BM"}, {"BLIR04.BM", "BLIR05.BM"}, {"MASKA09.BM", "MASKA010.BM"},
      {"M00.BM", "M000.BM"},      {"M04.BM", "M05.BM"},       {"FIS00.BM", "FIS10.BM"},
      {"HAN10.BM", "HAN00.BM"},   {"KOLT04.BM", "KOLT00.BM"}, {"CD38.BM", "CD01.BM"},
      {"STDN0001.BM", "STDN01.BM"}, {"STDN0015.BM", "STDN0016.BM"}, {"LEFT001.BM", "LEFT01.BM"},
      {"RIGHT01.BM", "RIGHT001.BM"}, {"SCRG0015.BM", "SCRG15.BM"}, {"CM316.BIN", "CM320.BIN"},
      {"POCISK.BM", "POCISK2.BM"},
  };
  for (const Case& c : cases) {
    EXPECT_GE(IndexOf(names, c.present), 0) << c.present;
    EXPECT_EQ(IndexOf(names, c.absent), -1) << c.absent;
  }
  // The terms add up to 233 entries. The closing 6 are the film frames, where IM312.PBM counts
  // twice, so the total must follow whenever a table gains or loses an entry, even a repeated one.
  EXPECT_EQ(names.size(), 20u + 3 + 1 + 5 + 5 + 1 + 1 + 4 + 1 + 9 + 10 + 10 + 14 + 14 + 8 * 15 + 2 + 7 + 6);
  // In the order of the tables: the waiting cursor first, the film frames last.
  EXPECT_EQ(names.front(), "CD00.BM");
  EXPECT_LT(IndexOf(names, "BELKA.BM"), IndexOf(names, "POCISK.BM"));
  EXPECT_LT(IndexOf(names, "LUPA_1.BM"), IndexOf(names, "RAMKA.BM"));
  // The +1 asks for direct neighbours, not just for order. Were LUPA09.BM absent, the left side
  // would be -1 + 1 = 0, the place of CD00.BM, so the check would fail and not pass by accident.
  EXPECT_EQ(IndexOf(names, "LUPA09.BM") + 1, IndexOf(names, "BLIR00.BM"));
  EXPECT_EQ(IndexOf(names, "MASKA09.BM") + 1, IndexOf(names, "M00.BM"));
}

TEST(AssetNames, FilmFramesFillSlotsOneToSixWithTheLargestTwice) {
  GlobalAssets a;
  std::vector<std::string> slots(kFilmFrameSlots);
  // A frame is known by the address it is loaded into, so the list must be built from the same `a`
  // whose filmFrames are compared. A slot that no entry points at keeps its empty string.
  for (const AssetFile& f : SessionAssetFiles(a))
    for (int s = 0; s < kFilmFrameSlots; ++s)
      if (f.slot == &a.filmFrames[size_t(s)]) slots[size_t(s)] = f.name;
  const std::vector<std::string> expected = {"",          "IM240.PBM", "IM260.PBM", "IM280.PBM",
                                             "IM300.PBM", "IM312.PBM", "IM312.PBM"};
  EXPECT_EQ(slots, expected);
}

TEST(AssetNames, TurningShadowsRunBackwardsInGroupsOfFour) {
  GlobalAssets a;
  std::vector<std::string> turns;
  for (const AssetFile& f : FirstSessionAssetFiles(a))
    if (f.name.rfind("SHROT", 0) == 0) turns.push_back(f.name);
  // The sixteen numbers fall from 16 to 1 without a gap, read as 16-13, 12-9, 8-5 and 4-1, and 17
  // stands alone behind them, so sorting the names either way would not give this order.
  const std::vector<std::string> expected = {
      "SHROT16.PBM", "SHROT15.PBM", "SHROT14.PBM", "SHROT13.PBM", "SHROT12.PBM", "SHROT11.PBM",
      "SHROT10.PBM", "SHROT09.PBM", "SHROT08.PBM", "SHROT07.PBM", "SHROT06.PBM", "SHROT05.PBM",
      "SHROT04.PBM", "SHROT03.PBM", "SHROT02.PBM", "SHROT01.PBM", "SHROT17.PBM"};
  EXPECT_EQ(turns, expected);
  const std::vector<std::string> names = Names(FirstSessionAssetFiles(a));
  for (const char* n : {"FACEV.PBM", "OCVA3.PBM", "USVA5.PBM", "FACEVAW.PBM", "OVAW1.PBM", "UVAW5.PBM",
                        "SH_FR01.PBM", "SHSBA12.PBM", "SFX.S16", "TALK.S16"})
    EXPECT_GE(IndexOf(names, n), 0) << n;
}

// The resource archive as a table of members.
struct Resources {
  scene::MemoryFileSource source;
  Resources() {
    for (const auto& [name, bytes] : testing::ResourceFiles()) source.Add(name, bytes);
  }
};

TEST(GlobalAssets, FirstSessionLoadsEverythingLaterOnesOnlyTheSessionsShare) {
  // Assets() hands out state that outlives a test, so what an earlier test loaded has to go before
  // the checks below mean anything.
  ResetAssets();
  Resources r;
  ASSERT_TRUE(LoadGlobalAssets(r.source, true).ok());
  GlobalAssets& a = Assets();
  EXPECT_TRUE(a.firstSessionAssets);
  EXPECT_EQ(a.heroFaces[1].mouths[4].name, "UVAW5.PBM");
  EXPECT_EQ(a.turnShadows[0].name, "SHROT16.PBM");
  EXPECT_EQ(a.cursorImage, &a.pointer);
  EXPECT_STREQ(a.fireNames[31].data(), "FIR31.bm");
  EXPECT_EQ(a.lensMasks[13].name, "M04.BM");

  // A later session finds no faces, shadows or sound banks in the archive
  // and does not need them; it reads the session's assets again.
  Resources later;
  // Empty bytes stand in the place of the first session's files, so a load that read them again
  // would reject or lose the pictures checked below.
  for (const AssetFile& f : FirstSessionAssetFiles(a)) later.source.Add(f.name, std::string_view());
  later.source.Add("WSK.BM", testing::Picture16(3, 3, 7));
  ASSERT_TRUE(LoadGlobalAssets(later.source, false).ok());
  EXPECT_EQ(a.pointer.bytes, testing::Picture16(3, 3, 7));
  // The face is still the one from the first call, since `later` holds nothing under its name.
  EXPECT_EQ(a.heroFaces[0].face.bytes, AssetBytes(AssetKind::Packed8));
}

TEST(GlobalAssets, AMissingOrMalformedFileIsAnErrorNamingIt) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;  // empty: left out
    const char* says;
  };
  const Case cases[] = {
      {"RAMKA.BM", {}, "RAMKA.BM: missing"},
      {"WSK03.BM", {8, 0, 8, 0, 1, 2}, "WSK03.BM"},            // 8 x 8 pixels promised, one given
      {"MASKA02.BM", {4, 0, 4, 0}, "MASKA02.BM"},               // no palette
      {"IM280.PBM", {1, 2, 3}, "IM280.PBM"},                    // shorter than its header
      {"CM260.BIN", std::vector<uint8_t>(100), "CM260.BIN"},    // 160 rows needed
      {"SFX.S16", {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "SFX.S16"},
  };
  for (const Case& c : cases) {
    ResetAssets();
    scene::MemoryFileSource source;
    // The rest of the archive is complete, which ties the failure to the one file under test.
    for (const auto& [name, bytes] : testing::ResourceFiles())
      if (name != c.name) source.Add(name, bytes);
    if (!c.bytes.empty()) source.Add(c.name, c.bytes);
    const scene::Status s = LoadGlobalAssets(source, true);
    EXPECT_FALSE(s.ok()) << c.name;
    EXPECT_NE(s.text.find(c.says), std::string::npos) << s.text;
  }
}

TEST(GlobalAssets, CursorSetFollowsTheGunAndSetsIt) {
  ResetAssets();
  scene::ResetScene();
  Resources r;
  scene::VariableTable& v = scene::Scenes().variables;
  // The variables are read first because LoadCursorSet writes GUN into this table.
  ASSERT_TRUE(scene::LoadVariables(v, r.source, std::nullopt).ok());
  ASSERT_TRUE(LoadCursorSet(r.source, true).ok());
  EXPECT_TRUE(Assets().cursorSet.gun);
  EXPECT_EQ(Assets().cursorSet.ring.name, "POCISK2.BM");
  EXPECT_EQ(Assets().cursorSet.look.name, "LUPA_2.BM");
  EXPECT_EQ(scene::GetVariable(v, "GUN"), 1);
  // The set without the gun comes second, so both the picture names and GUN have to change back:
  // the 0 checked below replaces a 1 and is not just a starting value.
  ASSERT_TRUE(LoadCursorSet(r.source, false).ok());
  EXPECT_EQ(Assets().cursorSet.pointer.name, "STRZA_1.BM");
  EXPECT_EQ(scene::GetVariable(v, "GUN"), 0);
}

TEST(GlobalAssets, HeroFacesTakeTheirPlacesAndPictures) {
  ResetAssets();
  scene::ResetScene();
  Resources r;
  ASSERT_TRUE(LoadGlobalAssets(r.source, true).ok());
  // Runs after the load because the names and bytes it enters in the scene's face table come from
  // the loaded assets.
  RegisterHeroFaces();
  const scene::FaceTable& t = scene::Scenes().faces;
  EXPECT_EQ(t.count, 2);
  EXPECT_EQ(t.faces[0].name.view(), "VASK");
  EXPECT_EQ(t.faces[0].eyeOffset.x, 34);
  EXPECT_EQ(t.faces[0].mouthOffset.y, 72);
  EXPECT_EQ(t.faces[1].name.view(), "VASKWOJ");
  EXPECT_EQ(t.faces[1].eyeOffset.y, 45);
  EXPECT_EQ(t.faces[1].mouthOffset.y, 71);
  // Frames count from 0 and file names from 1, so index 2 is number 3.
  EXPECT_EQ(t.faces[1].eyeFrames[2].name.view(), "OVAW3.PBM");
  EXPECT_EQ(t.faces[0].mouthFrames[0].bytes, AssetBytes(AssetKind::Packed8));
}

}  // namespace
}  // namespace vv::game
