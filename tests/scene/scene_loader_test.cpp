// LoadScene over a real archive: the order of the steps, the element draw
// objects, the file names, the scene number and episode, and the fatal exit.
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "gfx/sprites.h"
#include "io/pak.h"
#include "io/pak_format.h"
#include "scene/scene_dump.h"
#include "scene/scene_loader.h"

namespace vv::scene {
namespace {

using testing::Image16;
using testing::Packed8;
using testing::Scrambled;

// Passed to OpenPak as its callback. It answers 0 whatever it is told, and the check on the
// returned archive number then reports a failed open.
uint8_t GiveUp(int, const char*) { return 0; }

// The hooks below are free functions with no access to the fixture, so they write to this shared
// log. It outlives a single test and has to be emptied in SetUp.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Also notes whether the script exists in the source, because the loader calls this hook for an
// absent script too.
void CompileScript(FileSource& source, std::string_view name) {
  Calls().push_back("compile " + std::string(name) + (source.Exists(name) ? " present" : " absent"));
}
void HandToMusic(std::string_view name, int episode) {
  Calls().push_back("music " + std::string(name) + " " + std::to_string(episode));
}
void PlaceHero(float x, float y) { Calls().push_back("hero " + std::to_string(int(x)) + "," + std::to_string(int(y))); }
void ParkHero() { Calls().push_back("park"); }
void SetScroll(int x) { Calls().push_back("scroll " + std::to_string(x)); }

// Builds a real archive for each test and replaces the engine's hooks with the logging functions
// above. The paks, the sprite layer and the scene are global state, so SetUp resets them before
// every test.
class SceneLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    vv::io::ResetPaks();
    vv::gfx::ResetSpriteLayer();
    ResetScene();
    Calls().clear();
    // Archives are opened by data paths, relative to the data root.
    std::filesystem::current_path(VV_BINARY_DIR);
    // The process id keeps test processes that run at the same time from writing to each other's
    // archive.
    path_ = "scene_loader_test_" + std::to_string(::getpid()) + ".phk";
  }
  void TearDown() override {
    // The paks are reset before the archive file is deleted from the disk.
    vv::io::ResetPaks();
    std::remove(path_.c_str());
  }

  // Writes the members into an archive and points the scene state at it.
  void OpenArchive(const std::vector<vv::io::PakMemberSource>& members) {
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(vv::io::BuildPakImage(members, &image, &error)) << error;
    // The stream is a temporary, so it is flushed and closed at the end of this statement. OpenPak
    // on the next line needs the complete file.
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
    const int archive = vv::io::OpenPak(path_.c_str(), &GiveUp);
    ASSERT_GE(archive, 0);
    source_ = std::make_unique<PakFileSource>(archive);
    SceneState& s = Scenes();
    // The scene state gets a plain pointer and the fixture keeps ownership, so the source must
    // stay alive for as long as the scene reads from it.
    s.sceneFiles = source_.get();
    s.hooks.compile_script = &CompileScript;
    s.hooks.hand_scene_to_music = &HandToMusic;
    s.hooks.place_hero = &PlaceHero;
    s.hooks.park_hero_draw_object = &ParkHero;
    s.hooks.set_scroll_x = &SetScroll;
  }

  // Text members are stored scrambled. Pictures and sounds are put into the archive as they are,
  // without this helper.
  static vv::io::PakMemberSource Text(const std::string& name, const std::string& text) {
    return {name, Scrambled(text)};
  }

  std::string path_;
  std::unique_ptr<PakFileSource> source_;
};

// One scene with a small file of nearly every kind, where later files refer to earlier ones. The
// checks follow these links: the horizon 111 reaches the persons, and the insertion line finds its
// sound by index.
TEST_F(SceneLoader, LoadsEveryFileInOrder) {
  OpenArchive({
      Text("SC005B.CCG", "[grafiki] bg.bm+ 8\n door 16 10 20 1 0 0 0 10 0 10 10 0 10\n lamp 8 1 2 0.5 0 0 0 0 0 0 0 0 0\n"
                         "[perspektywa] 320 111 480 1.0\n"),
      {"BG.BM", Image16(800, 480)},
      {"DOOR", Image16(4, 4)},
      {"LAMP", Packed8(6, 6)},
      {"F1.BM", Image16(2, 2)},
      Text("SC005B.DCN", "Q 40 1 Hi 10 v.snd"),
      Text("SC005B.PCS", "[GUARD] 1 0 0 1 0"),
      Text("SC005B.ACE", "1 [LEWO] 0"),
      Text("SC005B.ACI", "[DOOR] 1 f1.bm 0 0"),
      Text("SC005B.SSD", "krok1.snd"),
      {"KROK1.PSD", testing::Sound(16)},
      Text("SC005B.ICS", "[a] EFFECT krok1.snd 1 0 1 f 0 0 0 0 0 0 0"),
      Text("SC005B.FCM", "[film] 10 a.bm"),
      Text("SC005B.MCC", "script"),
  });
  SceneState& s = Scenes();
  // The name is given in lower case and without an extension. The loader normalises it and derives
  // the companion file names from it.
  ASSERT_TRUE(LoadSceneInto(s, "sc005b").ok());
  EXPECT_EQ(s.sceneName, "SC005B.CCG");
  EXPECT_EQ(s.files.dcn, "SC005B.DCN");
  // The name is filled in even though the archive has no such member.
  EXPECT_EQ(s.files.dcg, "SC005B.DCG");
  // The number comes from the digits alone: 005 gives 5 and the letter B after it is ignored.
  EXPECT_EQ(s.sceneNumber, 5);
  EXPECT_EQ(s.episode, 1);
  EXPECT_FALSE(s.loading);
  // The hero is placed and parked before the script is compiled, and the music is told only after
  // that. The scroll position is set last.
  const std::vector<std::string> expected = {"hero 320,240", "park", "park", "compile SC005B.MCC present",
                                             "music SC005B.CCG 1", "scroll 0"};
  EXPECT_EQ(Calls(), expected);

  EXPECT_EQ(s.description.elementCount, 2);
  // The background is 800 wide, which leaves 160 beyond a width of 640.
  EXPECT_EQ(s.description.maxScrollX, 160);
  EXPECT_EQ(s.talkTexts.count, 1);
  EXPECT_EQ(s.persons.count, 1);
  EXPECT_EQ(s.persons.globalHorizonY, 111);
  EXPECT_EQ(s.areas.exitCount, 1);
  EXPECT_EQ(s.description.animaCount, 1);
  EXPECT_EQ(s.sounds.footstep1, 0);
  // KROK1.SND is stored here as index 0 of the sound table, which can be looked up only once the
  // sounds are loaded.
  EXPECT_EQ(s.insertions.lines[0].sound, 0);
  EXPECT_EQ(s.films.count, 1);

  // Elements become draw objects in index order, with the element index as
  // depth, the wide scene's clip and kind 16 or 8 by the element's kind.
  const vv::gfx::SpriteLayerState& sprites = vv::gfx::Sprites();
  ASSERT_EQ(sprites.count, 2);
  for (int i = 0; i < 2; ++i) {
    const SceneElement& e = s.description.elements[i];
    // An element holds the identifier of its draw object, not its place in the sprite layer, so
    // the index has to be looked up first.
    const int index = vv::gfx::FindDrawObject(e.drawObject);
    ASSERT_GE(index, 0);
    EXPECT_EQ(e.animaDrawObject, e.drawObject);
    EXPECT_EQ(sprites.objects[index].depth, i);
    EXPECT_EQ(sprites.objects[index].clip_x1, 1016);
    EXPECT_EQ(sprites.objects[index].kind, i == 0 ? 16 : 8);
  }
  // The anima DOOR names element 0 and takes over that element's draw object instead of getting
  // its own.
  EXPECT_EQ(s.description.animas[0].drawObject, s.description.elements[0].drawObject);
  EXPECT_EQ(sprites.background.width, 800);

  // The text dump: one record a line, fields named as in the tables.
  std::ostringstream text;
  WriteRecordLines(SceneToJson(s), text);
  const std::string dump = text.str();
  // Each entry is searched for as a part of the dump, so fields after it may change without
  // breaking the test. The 28 decoded bytes are the 16 samples plus 12 in front.
  for (const char* line : {"scene name=\"SC005B.CCG\" number=5 episode=1\n",
                           "elements 1 index=1 name=\"LAMP\" kind=8 section=\"grafiki\"",
                           "animas 0 index=0 name=\"DOOR\"", "areas 0 name=\"LEWO\" number=0 exit=true",
                           "talkTexts 0 number=40 text=\"Hi\"", "sounds 0 index=0 name=\"KROK1.SND\" decodedBytes=28",
                           "films 0 name=\"FILM\""})
    EXPECT_NE(dump.find(line), std::string::npos) << line;

  UnregisterElementDrawObjects(s.description);
  EXPECT_EQ(sprites.count, 0);
}

// A description and its background are enough for a scene. The script hook is still called as the
// fourth step and learns that the file is absent, and the hero faces are there without a face
// file.
TEST_F(SceneLoader, OptionalFilesMayBeMissing) {
  OpenArchive({Text("SC120.CCG", "[grafiki] bg.bm"), {"BG.BM", Image16(640, 480)}});
  SceneState& s = Scenes();
  s.useDevices = false;
  ASSERT_TRUE(LoadSceneInto(s, "SC120.CCG").ok());
  EXPECT_EQ(s.episode, 4);
  EXPECT_EQ(s.description.elementCount, 0);
  EXPECT_EQ(s.faces.count, kHeroFaces);
  EXPECT_EQ(Calls()[3], "compile SC120.MCC absent");
}

// A wrong extension is replaced, not added to, and the companion names use the same base.
// Otherwise SC007.DCN would not be found.
TEST_F(SceneLoader, ForcesTheDescriptionExtension) {
  OpenArchive({Text("SC007.CCG", "[grafiki] bg.bm"), {"BG.BM", Image16(640, 480)}, Text("SC007.DCN", "1 a 1 v")});
  SceneState& s = Scenes();
  s.useDevices = false;
  ASSERT_TRUE(LoadSceneInto(s, "SC007.CXG").ok());
  EXPECT_EQ(s.files.ccg, "SC007.CCG");
  EXPECT_EQ(s.files.dcn, "SC007.DCN");
}

TEST(SceneNumbers, NumberAndEpisode) {
  struct Case {
    const char* name;
    int number;
    int episode;
  };
  // The cases sit at the edges of the episode ranges: up to 30 is episode 1, 31 to 74 is 2, 75 to
  // 99 is 3 and 100 to 199 is 4. Scene 200 goes back to 2, and a name without digits counts as
  // scene 0 in episode 1.
  const Case cases[] = {{"SC005B.CCG", 5, 1},  {"SC030.CCG", 30, 1},  {"SC031.CCG", 31, 2}, {"SC074.CCG", 74, 2},
                        {"SC075.CCG", 75, 3},  {"SC099A.CCG", 99, 3}, {"SC100.CCG", 100, 4}, {"SC199.CCG", 199, 4},
                        {"SC200.CCG", 200, 2}, {"SC.CCG", 0, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(SceneNumber(c.name), c.number) << c.name;
    EXPECT_EQ(EpisodeOfScene(SceneNumber(c.name)), c.episode) << c.name;
  }
  EXPECT_EQ(NormaliseSceneName("sc034"), "SC034.CCG");
  // An empty name stays empty and does not turn into a bare extension.
  EXPECT_EQ(NormaliseSceneName(""), "");
}

// LoadSceneInto returns a status, whereas LoadScene ends the process on a data error. The block
// therefore runs in a child process, and the test passes when that exits with code 1.
TEST(SceneLoaderDeath, DataErrorEndsTheProgramWithItsLine) {
  EXPECT_EXIT(
      {
        ResetScene();
        testing::Files f;
        f.Text("SC001.CCG", "no header here");
        Scenes().sceneFiles = &f.source;
        Scenes().useDevices = false;
        LoadScene("SC001");
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace vv::scene
