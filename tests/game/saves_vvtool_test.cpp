// vvtool save, run as a modder would over a SAVEGAME folder built here.
#include <gtest/gtest.h>

#include <filesystem>

#include "save_test_fixture.h"
#include "support/run_command.h"
#include "support/scratch_dir.h"

namespace vv::game {
namespace {

// Encodes saves into a scratch folder, runs the built vvtool on them through the shell and looks
// for expected fragments in its output. Write and Game1 supply the files, Tool runs the command,
// and Has searches the text. SetUp must find the program first; without it the tests are skipped,
// not failed.
class VvtoolSave : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = std::string(VV_BINARY_DIR) + "/bin/vvtool";
    if (!std::filesystem::exists(tool_)) GTEST_SKIP() << "vvtool not built";
  }
  vv::testing::CommandResult Tool(const std::string& args) {
    // The change of folder lets tests pass bare file names. Error output is merged into the
    // captured text, so refusal messages can be checked as well.
    return vv::testing::RunCommand("cd " + dir_.path() + " && " + tool_ + " save " + args + " 2>&1");
  }
  void Write(const std::string& name, const SavedGame& g, SaveVersion v) {
    testing::WriteBytes(dir_.path() + "/" + name, EncodeSave(g, v));
  }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

  std::string tool_;
  vv::testing::ScratchDir dir_;
};

SavedGame Game1() {
  SavedGame g;
  g.music = "TR05-01.PMS";
  g.scene = "SC035.CCG";
  // Bounds what a dump prints: with 2 the values line is \"1 -4\" after its label only if
  // values[0] is 1, so keep both in step.
  g.variableCount = 2;
  g.values[0] = 33;
  g.values[1] = -4;
  SavedItem& item = g.items.emplace_back();
  item.slot = 67;
  std::strcpy(item.name.data(), "KLUCZ");
  testing::TestPicture picture(12, 10);
  item.picture.Set(picture.image);
  g.clockVariable = 1;
  g.restore = 1;
  g.hero = {410.5f, 300.0f, 0.5f, 2, -1};
  return g;
}

TEST_F(VvtoolSave, DumpShowsTheFieldsOrWhyTheGameWouldRefuse) {
  Write("a.sav", Game1(), SaveVersion::Normal);
  auto r = Tool("dump a.sav");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "save version=\"normal\" music=\"TR05-01.PMS\" scene=\"SC035.CCG\" variableCount=2"))
      << r.out;
  EXPECT_TRUE(Has(r.out, "values 1 -4")) << r.out;
  EXPECT_TRUE(Has(r.out, "items 0 slot=67 name=\"KLUCZ\" width=12 height=10")) << r.out;
  EXPECT_TRUE(Has(r.out, "hero restore=1 x=410.5 y=300.0 scale=0.5 view=2 sign=-1")) << r.out;
  r = Tool("dump a.sav --json");
  ASSERT_EQ(r.status, 0);
  EXPECT_TRUE(Has(r.out, "\"scene\": \"SC035.CCG\"")) << r.out;

  Write("b.svl", Game1(), SaveVersion::Light);
  EXPECT_TRUE(Has(Tool("dump b.svl").out, "version=\"light\""));

  std::vector<uint8_t> cut = EncodeSave(Game1(), SaveVersion::Normal);
  // A single missing byte is enough for a refusal, with exit status 1 and a message that names the
  // file.
  cut.resize(cut.size() - 1);
  testing::WriteBytes(dir_.path() + "/cut.sav", cut);
  r = Tool("dump cut.sav");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.out, "vvtool: save dump: cut.sav: ")) << r.out;
  EXPECT_EQ(Tool("dump missing.sav").status, 1);
}

TEST_F(VvtoolSave, ListShowsTheSavesNewestFirst) {
  std::filesystem::create_directory(dir_.path() + "/SAVEGAME");
  Write("SAVEGAME/a.sav", Game1(), SaveVersion::Normal);
  Write("SAVEGAME/b.svl", Game1(), SaveVersion::Light);
  Write("SAVEGAME/tempjs", Game1(), SaveVersion::Normal);
  // Makes a.sav an hour older, so that b.svl comes first by time although it is second by name.
  std::filesystem::last_write_time(dir_.path() + "/SAVEGAME/a.sav",
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  const auto r = Tool("list SAVEGAME");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "saves 0 name=\"b.svl\" scene=\"SC035.CCG\" version=\"light\"")) << r.out;
  // Unlike ListSaves, which takes one version, the command shows normal and light saves in one
  // list.
  EXPECT_TRUE(Has(r.out, "saves 1 name=\"a.sav\"")) << r.out;
  EXPECT_FALSE(Has(r.out, "tempjs")) << r.out;
  // A missing folder is an error for the command, where ListSaves gives an empty list.
  EXPECT_EQ(Tool("list NOWHERE").status, 1);
}

}  // namespace
}  // namespace vv::game
