// The maps this build wrote beside its programs: when the build has line
// tables, the crash report finds the function and a line in them. Nothing is
// built for this test; it reads what the build under test produced.
#include "shell/map_lookup.h"

#include "crash/map_capacity.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace vv::shell {
namespace {

namespace fs = std::filesystem;

// The "Rva+Base" address of the first map entry whose name contains `word`.
uint64_t AddressOf(const fs::path& map, const std::string& word) {
  std::ifstream in(map);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find(word) == std::string::npos) continue;
    std::istringstream fields(line);
    std::string where, name, address;
    if (fields >> where >> name >> address && where.size() > 5 && where[4] == ':')
      return std::stoull(address, nullptr, 16);
  }
  return 0;
}

TEST(WrittenMap, NamesTheLineOfAFunctionWhenTheBuildHasLineTables) {
  if (!VV_LINE_TABLES) GTEST_SKIP() << "this build type has no line tables (-g0)";
  const fs::path maps[] = {fs::path(VV_CRASH_PROBE).parent_path() / kMapFileName,
                           fs::path(VV_BINARY_DIR) / "bin" / kMapFileName};
  for (const fs::path& map : maps) {
    SCOPED_TRACE(map.string());
    if (!fs::exists(map)) {
      ADD_FAILURE() << "the build wrote no map here";
      continue;
    }
    if (!MapFitsTheReport(map)) {
      std::printf("%s: %d public symbols, more than a report reads; not checked\n", map.c_str(), MapPublicSymbols(map));
      continue;
    }
    // The map's own addresses, so the anchor stands for itself.
    const uint64_t anchor = AddressOf(map, "AppWin");
    const uint64_t function = AddressOf(map, "vv::shell::CrashTestRead@@");
    ASSERT_NE(anchor, 0u);
    ASSERT_NE(function, 0u);
    char text[kLocationTextSize];
    MapLookupFile(map.c_str(), anchor, function, text, sizeof text);
    std::smatch m;
    const std::string report = text;
    ASSERT_TRUE(std::regex_search(report, m, std::regex(R"(Line: ([0-9]+))"))) << report;
    EXPECT_GT(std::stoi(m[1].str()), 0) << report;
    EXPECT_NE(report.find("(src/shell/crash_provoke.cpp)"), std::string::npos) << report;
    EXPECT_NE(report.find("vv::shell::CrashTestRead"), std::string::npos) << report;
  }
}

}  // namespace
}  // namespace vv::shell
