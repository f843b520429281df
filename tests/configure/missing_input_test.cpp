// Configuration on a machine that lacks a build-time input stops at once with
// one line naming the Debian package that provides it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/run_command.h"
#include "support/scratch_dir.h"

namespace {

TEST(Configure, AMissingFontStopsWithThePackageName) {
  vv::testing::ScratchDir scratch;
  ASSERT_FALSE(scratch.path().empty());
  const std::string fonts = scratch.path() + "/fonts";  // a folder without the font
  const std::string cmd = std::string("mkdir '") + fonts + "' && '" + VV_CMAKE + "' -S '" + VV_SOURCE_DIR +
                          "' -B '" + scratch.path() + "/build' -G '" + VV_GENERATOR + "' -DVV_FONT_DIR='" + fonts +
                          "' -DVV_TESTS=OFF -DVV_BENCH=OFF -DVV_DEMO=OFF 2>&1";
  const vv::testing::CommandResult r = vv::testing::RunCommand(cmd);
  EXPECT_NE(r.status, 0) << r.out;
  std::istringstream lines(r.out);
  std::string line, found;
  while (std::getline(lines, line))
    if (line.find("DejaVuSansCondensed-Bold.ttf") != std::string::npos) found = line;
  EXPECT_NE(found.find(fonts + "/DejaVuSansCondensed-Bold.ttf is missing: install the Debian package "
                               "fonts-dejavu-extra"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Configuring done"), std::string::npos) << r.out;
}

}  // namespace
