// Loading the hero's outfits: names, order, shared turning pictures, the
// factor and hotspot tables, short and missing files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world_fixture.h"

namespace vv::world {
namespace {

using testing::AddHeroFiles;
using testing::ColourOf;

// Records the order members are asked for.
class RecordingSource : public scene::FileSource {
 public:
  explicit RecordingSource(scene::FileSource& inner) : inner_(inner) {}
  // Exists calls pass through unrecorded, so the positions checked in the order test count Load
  // calls alone.
  bool Exists(std::string_view name) override { return inner_.Exists(name); }
  scene::LoadOutcome Load(std::string_view name, std::vector<uint8_t>& out, size_t max) override {
    // The name is noted before the load runs, so a member that fails to load still takes its place
    // in the list.
    asked.emplace_back(name);
    return inner_.Load(name, out, max);
  }
  std::vector<std::string> asked;

 private:
  scene::FileSource& inner_;
};

// Joins two bytes with the low one first: 0x34, 0x12 give 0x1234. The picture must hold at least
// eight bytes, so an empty slot must not be passed in.
uint16_t ColourOfPicture(const SpriteImage& img) {
  return static_cast<uint16_t>(img.bytes[6] | img.bytes[7] << 8);  // palette entry 1
}

// The last argument is the least number of digits: 1 with width 2 becomes 01, while 12 with width
// 1 keeps both of its digits.
TEST(AssetNames, OneAndTwoDigitForms) {
  EXPECT_EQ(BuildAssetName("FRON", 12, ".PBM", 1), "FRON12.PBM");
  EXPECT_EQ(BuildAssetName("PROPRO", 1, ".PBM", 1), "PROPRO1.PBM");
  EXPECT_EQ(BuildAssetName("OBPL", 1, ".PBM", 2), "OBPL01.PBM");
  EXPECT_EQ(BuildAssetName("ROTP", 16, ".PBM", 2), "ROTP16.PBM");
}

class HeroOutfit : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    AddHeroFiles(global);
  }
  HeroSpriteSet& Set() { return World().sprites; }
};

TEST_F(HeroOutfit, OutfitZeroLoadsEverySetInTheGamesOrder) {
  RecordingSource src(global);
  ASSERT_EQ(LoadHeroOutfit(Set(), src, 0), 0);
  const std::vector<std::string>& a = src.asked;
  // The sum is 155 requests in blocks: walk pictures at 0 to 59, their hotspot files at 60 to 64,
  // 56 turn pictures from 65, 11 tables from 121, 17 rotation pictures from 132, ROTP.SFB at 149
  // and five SS pictures from 150.
  ASSERT_EQ(a.size(), 60u + 5 + 56 + 11 + 17 + 1 + 5);
  EXPECT_EQ(a[0], "FRON1.PBM");
  EXPECT_EQ(a[59], "SKBA12.PBM");
  EXPECT_EQ(std::vector<std::string>(a.begin() + 60, a.begin() + 65),
            (std::vector<std::string>{"FRON.SFB", "BACK.SFB", "PROF.SFB", "SKFR.SFB", "SKBA.SFB"}));
  EXPECT_EQ(a[65], "OBPL01.PBM");
  EXPECT_EQ(a[96], "OBPL32.PBM");
  EXPECT_EQ(a[97], "PROPRO1.PBM");
  EXPECT_EQ(a[121], "OBPL_0.SFB");
  EXPECT_EQ(a[131], "OBPLFB.SFB");
  // The rotation pictures are asked for from 16 down to 1, and 17 comes after them.
  EXPECT_EQ(a[132], "ROTP16.PBM");
  EXPECT_EQ(a[147], "ROTP01.PBM");
  EXPECT_EQ(a[148], "ROTP17.PBM");
  EXPECT_EQ(a[149], "ROTP.SFB");
  EXPECT_EQ(a[150], "SSFR2.PBM");
  EXPECT_EQ(a.back(), "SSST2.PBM");
}

TEST_F(HeroOutfit, MirroredTurnsShareThePicturesOfTheOthers) {
  ASSERT_EQ(LoadHeroOutfit(Set(), global, 0), 0);
  // Slot 13 shows rotation frames 16..13, slot 20 frames 14, 15, 16, 17.
  const int rotation_of[8][4] = {{16, 15, 14, 13}, {12, 11, 10, 9}, {8, 7, 6, 5},    {4, 3, 2, 1},
                                 {2, 3, 4, 5},     {6, 7, 8, 9},    {10, 11, 12, 13}, {14, 15, 16, 17}};
  for (int k = 0; k < 8; ++k)
    for (int f = 0; f < 4; ++f) {
      const SpriteImage* p = TurnPicture(Set(), 13 + k, f);
      ASSERT_NE(p, nullptr);
      // The fixture's pictures carry a colour made from their file name, so an equal colour shows
      // which file the slot points to.
      EXPECT_EQ(ColourOfPicture(*p), ColourOf(BuildAssetName("ROTP", rotation_of[k][f], ".PBM", 2)));
      // Hotspot record n - 1 belongs to rotation frame n.
      EXPECT_EQ(Set().turns[13 + k].hotspot[f].x, 1 + rotation_of[k][f] - 1);
    }
  // Both sides are rotation frame 14 in the table above. Comparing addresses rather than bytes
  // shows that no second copy was loaded.
  EXPECT_EQ(TurnPicture(Set(), 20, 0), TurnPicture(Set(), 13, 2));  // the same buffer, twice
  EXPECT_EQ(TurnPicture(Set(), 17, 3), TurnPicture(Set(), 15, 3));
  EXPECT_EQ(TurnPicture(Set(), 11, 0), nullptr);
  EXPECT_EQ(TurnPicture(Set(), 13, 4), nullptr);
}

TEST_F(HeroOutfit, TablesFollowTheOutfit) {
  ASSERT_EQ(LoadHeroOutfit(Set(), global, 0), 0);
  EXPECT_FLOAT_EQ(Set().turn_size[6][0], 1.045f);
  EXPECT_FLOAT_EQ(Set().turn_size[13][0], 1.0f);
  EXPECT_FLOAT_EQ(Set().turn_size[15][3], 0.97f);
  EXPECT_FLOAT_EQ(Set().turn_size[8][5], 1.0f);
  EXPECT_EQ(Set().standing_hotspot[1].x, 23);
  EXPECT_EQ(Set().standing_hotspot[1].x_mirrored, 24 - 23);  // the picture is 24 wide
  EXPECT_EQ(Set().standing_hotspot[1].y, 262);
  EXPECT_GE(Set().standing[0].bytes.size(), kStandingBufferBytes);
  EXPECT_EQ(Var("VASKISWOJ"), 0);

  // The second outfit is loaded over the first without a reset, so values left from outfit 0 would
  // show up here, such as 1.0 instead of 0.98.
  ASSERT_EQ(LoadHeroOutfit(Set(), global, 1), 0);
  EXPECT_FLOAT_EQ(Set().turn_size[13][0], 0.98f);
  EXPECT_FLOAT_EQ(Set().turn_size[15][3], 0.945f);
  EXPECT_FLOAT_EQ(Set().turn_size[17][1], 1.0f);
  EXPECT_EQ(Set().standing_hotspot[0].x, 47);
  EXPECT_EQ(Set().standing_hotspot[0].y, 268);
  EXPECT_EQ(Var("VASKISWOJ"), 1);
  EXPECT_EQ(Set().outfit, 1);

  EXPECT_FLOAT_EQ(StandingSizeFactor(0, 4), 1.015f);
  EXPECT_FLOAT_EQ(StandingSizeFactor(1, 4), 1.014f);
  EXPECT_FLOAT_EQ(StandingSizeFactor(0, 3), 0.988f);
  EXPECT_FLOAT_EQ(StandingSizeFactor(1, 3), 1.0f);
}

TEST_F(HeroOutfit, ChangingOutfitAndBackReloadsTheWalkButKeepsTheWalkingTurns) {
  ASSERT_EQ(LoadHeroOutfit(Set(), global, 0), 0);
  std::vector<std::vector<uint8_t>> turns;
  // Slots with only four frames give null for f from 4 to 7 and are skipped. The bytes are copied
  // because the set is loaded again before they are compared.
  for (int g = 0; g <= 10; ++g)
    for (int f = 0; f < 8; ++f)
      if (const SpriteImage* p = TurnPicture(Set(), g, f)) turns.push_back(p->bytes);
  // Eight slots have four frames and three have eight, which makes the 56 turn pictures of the
  // load order.
  ASSERT_EQ(turns.size(), 8u * 4 + 3 * 8);

  ASSERT_EQ(LoadHeroOutfit(Set(), global, 1), 0);
  EXPECT_EQ(ColourOfPicture(Set().walk[2][4]), ColourOf("BACKW5.PBM"));
  EXPECT_EQ(ColourOfPicture(*TurnPicture(Set(), 13, 0)), ColourOf("ROTW16.PBM"));
  ASSERT_EQ(LoadHeroOutfit(Set(), global, 0), 0);
  EXPECT_EQ(ColourOfPicture(Set().walk[2][4]), ColourOf("BACK5.PBM"));

  std::vector<std::vector<uint8_t>> after;
  for (int g = 0; g <= 10; ++g)
    for (int f = 0; f < 8; ++f)
      if (const SpriteImage* p = TurnPicture(Set(), g, f)) after.push_back(p->bytes);
  EXPECT_EQ(after, turns);
}

TEST_F(HeroOutfit, ShortHotspotFilesReadZeroAndMissingFilesLeaveEmptySlots) {
  // Record i holds x = 7 + i, so record 2 reads 9 and record 3, the first one absent, reads 0.
  global.Add("FRON.SFB", testing::Hotspots(3, 7));  // 3 of 12 records
  std::vector<uint8_t> cut = testing::Hotspots(5, 7);
  // Record 4 would hold x = 11, but a record with only part of its bytes counts as absent and
  // reads 0.
  cut.resize(cut.size() - 2);                         // the fifth record cut short
  global.Add("BACK.SFB", cut);
  ASSERT_EQ(LoadHeroOutfit(Set(), global, 0), 0);
  EXPECT_EQ(Set().walk_hotspot[0][2].x, 9);
  EXPECT_EQ(Set().walk_hotspot[0][3].x, 0);
  EXPECT_EQ(Set().walk_hotspot[0][11].y, 0);
  EXPECT_EQ(Set().walk_hotspot[2][3].x, 10);
  EXPECT_EQ(Set().walk_hotspot[2][4].x, 0);

  scene::MemoryFileSource empty;
  // The result is the number of members that failed to load, here all 155. Short files are not
  // counted, as the 0 above shows.
  EXPECT_EQ(LoadHeroOutfit(Set(), empty, 0), 60 + 5 + 56 + 11 + 17 + 1 + 5);
  EXPECT_TRUE(Set().walk[0][0].Empty());
  EXPECT_EQ(TurnPicture(Set(), 13, 0), nullptr);
  // The mirrored x is the picture's width less x. With no picture the width is 0, and 0 - 46 gives
  // -46.
  EXPECT_EQ(Set().standing_hotspot[0].x_mirrored, -46);
}

}  // namespace
}  // namespace vv::world
