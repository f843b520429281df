// "vvtool settings" as an installer or a curious player uses it: the key is
// created only by "create", values are typed, and failures say so.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;

// Drives the settings tool through one life of the key: absent, created, edited, removed. Each
// call is a process of its own, so a value can pass from one step to the next only through the
// store file, and the steps depend on their order. Error text is merged into the output.
vv::testing::CommandResult Tool(const fs::path& store, const std::string& args) {
  return vv::testing::RunCommand("VASK_REGISTRY='" + store.string() + "' '" + VV_BINARY_DIR + "/bin/vvtool' settings " +
                                 args + " 2>&1");
}

TEST(VvtoolSettings, CreateEditAndRemoveTheKey) {
  if (!fs::exists(std::string(VV_BINARY_DIR) + "/bin/vvtool")) GTEST_SKIP() << "vvtool is not built";
  const fs::path dir = fs::path(::testing::TempDir()) / ("vvsettings_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path store = dir / "registry.ini";

  // Without the key nothing is set and nothing is created.
  EXPECT_NE(Tool(store, "show").status, 0);
  EXPECT_NE(Tool(store, "set InWindow int 1").status, 0);
  EXPECT_FALSE(fs::exists(store));

  ASSERT_EQ(Tool(store, "create --directory /games/vask").status, 0);
  EXPECT_NE(Tool(store, "get Directory").out.find("string /games/vask"), std::string::npos);
  // InWindow and EasyVer were not given to create, so these are the values it fills in itself.
  EXPECT_NE(Tool(store, "get InWindow").out.find("int 1"), std::string::npos);
  EXPECT_NE(Tool(store, "get EasyVer").out.find("int 0"), std::string::npos);

  // Each value is set in one notation and read back in the tool's own: 0x10000 returns as decimal
  // 65536 with eight hex digits. The quotes round /a b are for the shell and are not stored.
  struct Case {
    std::string set, get_expect;
  } cases[] = {
      {"InWindow int 0x10000", "int 65536 (0x00010000)"},
      {"Config binary 0100ff", "binary 0100ff (3 bytes)"},
      {"Directory string '/a b'", "string /a b"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Tool(store, "set " + c.set).status, 0) << c.set;
    // The name is the text before the first space: "Config binary 0100ff" gives "Config".
    const std::string name = c.set.substr(0, c.set.find(' '));
    EXPECT_NE(Tool(store, "get " + name).out.find(c.get_expect), std::string::npos) << c.set;
  }
  EXPECT_NE(Tool(store, "set InWindow int notanumber").status, 0);
  // g is no hex digit, so the value must be refused.
  EXPECT_NE(Tool(store, "set Config binary 0g").status, 0);
  EXPECT_EQ(Tool(store, "delete Config").status, 0);
  // A deleted value is an error to get, not an empty result.
  EXPECT_NE(Tool(store, "get Config").status, 0);
  EXPECT_EQ(Tool(store, "remove").status, 0);
  EXPECT_FALSE(fs::exists(store));
  fs::remove_all(dir);
}

}  // namespace
