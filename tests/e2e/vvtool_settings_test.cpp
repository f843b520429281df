// "vvtool settings" as an installer or a curious player uses it: the key is
// created only by "create", values are typed, and failures say so.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Result {
  int code;
  std::string out;
};

Result Tool(const fs::path& store, const std::string& args) {
  const std::string cmd = "VASK_REGISTRY='" + store.string() + "' '" + VV_BINARY_DIR + "/bin/vvtool' settings " +
                          args + " 2>&1";
  Result r{-1, ""};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.out += buf;
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(VvtoolSettings, CreateEditAndRemoveTheKey) {
  if (!fs::exists(std::string(VV_BINARY_DIR) + "/bin/vvtool")) GTEST_SKIP() << "vvtool is not built";
  const fs::path dir = fs::path(::testing::TempDir()) / ("vvsettings_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path store = dir / "registry.ini";

  // Without the key nothing is set and nothing is created.
  EXPECT_NE(Tool(store, "show").code, 0);
  EXPECT_NE(Tool(store, "set InWindow int 1").code, 0);
  EXPECT_FALSE(fs::exists(store));

  ASSERT_EQ(Tool(store, "create --directory /games/vask").code, 0);
  EXPECT_NE(Tool(store, "get Directory").out.find("string /games/vask"), std::string::npos);
  EXPECT_NE(Tool(store, "get InWindow").out.find("int 1"), std::string::npos);
  EXPECT_NE(Tool(store, "get EasyVer").out.find("int 0"), std::string::npos);

  struct Case {
    std::string set, get_expect;
  } cases[] = {
      {"InWindow int 0x10000", "int 65536 (0x00010000)"},
      {"Config binary 0100ff", "binary 0100ff (3 bytes)"},
      {"Directory string '/a b'", "string /a b"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Tool(store, "set " + c.set).code, 0) << c.set;
    const std::string name = c.set.substr(0, c.set.find(' '));
    EXPECT_NE(Tool(store, "get " + name).out.find(c.get_expect), std::string::npos) << c.set;
  }
  EXPECT_NE(Tool(store, "set InWindow int notanumber").code, 0);
  EXPECT_NE(Tool(store, "set Config binary 0g").code, 0);
  EXPECT_EQ(Tool(store, "delete Config").code, 0);
  EXPECT_NE(Tool(store, "get Config").code, 0);
  EXPECT_EQ(Tool(store, "remove").code, 0);
  EXPECT_FALSE(fs::exists(store));
  fs::remove_all(dir);
}

}  // namespace
