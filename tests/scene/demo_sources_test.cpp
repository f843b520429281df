// The demo game's scene sources, read by the scene loader as the game reads
// them (text files as written, every picture and sound a small stand-in), so
// a scene file the loader would refuse is caught before the data is built.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fixture.h"
#include "scene/scene_loader.h"

namespace vv::scene {
namespace {

namespace fs = std::filesystem;

// Valid both as a 1 x 1 16-bit picture and as a packed 8-bit one.
std::vector<uint8_t> AnyPicture() {
  std::vector<uint8_t> b(261, 0);
  b[0] = 1;
  b[2] = 1;
  b[260] = 2;
  return b;
}

class DemoSceneSource : public FileSource {
 public:
  explicit DemoSceneSource(fs::path dir) : dir_(std::move(dir)) {}
  bool Exists(std::string_view name) override { return !IsText(name) || fs::exists(dir_ / std::string(name)); }
  LoadOutcome Load(std::string_view name, std::vector<uint8_t>& out, size_t) override {
    out = UpperCase(name).ends_with(".PSD") ? testing::Sound(64) : AnyPicture();
    return LoadOutcome::Ok;
  }
  LoadOutcome LoadText(std::string_view name, std::vector<uint8_t>& out, size_t max_size, bool) override {
    std::ifstream in(dir_ / std::string(name), std::ios::binary);
    if (!in) return LoadOutcome::Missing;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return out.size() > max_size ? LoadOutcome::TooLarge : LoadOutcome::Ok;
  }

 private:
  static bool IsText(std::string_view name) {
    const std::string n = UpperCase(name);
    for (const char* ext : {".CCG", ".DCN", ".FCC", ".PCS", ".ACE", ".ACI", ".SSD", ".ICS", ".FCM", ".MCC"})
      if (n.ends_with(ext)) return true;
    return false;
  }
  fs::path dir_;
};

TEST(DemoSources, EveryDemoSceneLoads) {
  const fs::path scenes = fs::path(VV_SOURCE_DIR) / "demo" / "scenes";
  if (!fs::is_directory(scenes)) GTEST_SKIP() << "no demo scenes in this tree";
  int loaded = 0;
  for (const auto& entry : fs::directory_iterator(scenes)) {
    if (!entry.is_directory()) continue;
    const std::string scene = entry.path().filename().string();
    ResetScene();
    DemoSceneSource source(entry.path());
    SceneState& s = Scenes();
    s.sceneFiles = &source;
    s.useDevices = false;
    const Status status = LoadSceneInto(s, scene);
    EXPECT_TRUE(status.ok()) << scene << ": " << status.text;
    EXPECT_FALSE(s.description.backgroundName.empty()) << scene;
    ++loaded;
  }
  EXPECT_GT(loaded, 0);
  ResetScene();
}

TEST(DemoSources, VariableFileLoads) {
  const fs::path file = fs::path(VV_SOURCE_DIR) / "demo" / "scenes" / "VARIABLE.ALL";
  if (!fs::exists(file)) GTEST_SKIP() << "no demo variables in this tree";
  std::ifstream in(file, std::ios::binary);
  testing::Files f;
  f.Plain("VARIABLE.ALL", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  auto table = std::make_unique<VariableTable>();
  ASSERT_TRUE(LoadVariables(*table, f.source, std::nullopt).ok());
  EXPECT_GT(table->count, 0);
  EXPECT_GE(table->builtIn.last, 0);
}

}  // namespace
}  // namespace vv::scene
