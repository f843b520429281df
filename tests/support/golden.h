// Exact comparison of a screenshot with its stored golden picture. After a
// change that is meant to alter golden pictures, look at the old and the new
// ones, then rewrite them all with
//   VV_UPDATE_GOLDEN=1 build/tests/e2e/test_e2e
// A difference leaves this run's picture and a side-by-side of both (new
// left) in build/golden-diff/.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/png.h"

namespace vv::testing {

inline std::filesystem::path GoldenDir() {
  return std::filesystem::path(VV_SOURCE_DIR) / "tests" / "e2e" / "golden";
}

inline void ExpectGoldenPicture(const std::filesystem::path& shot, const std::string& golden_name) {
  namespace fs = std::filesystem;
  const fs::path golden = GoldenDir() / golden_name;
  if (std::getenv("VV_UPDATE_GOLDEN")) {
    fs::create_directories(golden.parent_path());
    fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
    return;
  }
  std::vector<uint8_t> got, want;
  int gw = 0, gh = 0, ww = 0, wh = 0;
  std::string error;
  ASSERT_TRUE(platform::ReadPngRgba(shot.string(), &got, &gw, &gh, &error)) << error;
  ASSERT_TRUE(platform::ReadPngRgba(golden.string(), &want, &ww, &wh, &error))
      << error << " (VV_UPDATE_GOLDEN=1 writes it)";
  if (gw == ww && gh == wh && got == want) return;

  const fs::path keep = fs::path(VV_BINARY_DIR) / "golden-diff";
  fs::create_directories(keep);
  fs::copy_file(shot, keep / golden_name, fs::copy_options::overwrite_existing);
  std::string side_by_side = "(sizes differ)";
  if (gw == ww && gh == wh) {
    std::vector<uint16_t> both(size_t(gw) * 2 * gh);
    auto to565 = [](const std::vector<uint8_t>& rgba, size_t i) {
      return uint16_t((rgba[4 * i] >> 3) << 11 | (rgba[4 * i + 1] >> 2) << 5 | rgba[4 * i + 2] >> 3);
    };
    for (int y = 0; y < gh; ++y)
      for (int x = 0; x < gw; ++x) {
        both[size_t(y) * 2 * gw + x] = to565(got, size_t(y) * gw + x);
        both[size_t(y) * 2 * gw + gw + x] = to565(want, size_t(y) * gw + x);
      }
    const fs::path diff = keep / (golden_name + "-both.png");
    platform::WritePng16(diff.string(), both.data(), 2 * gw, 2 * gw, gh, platform::PixelFormat::Rgb565);
    side_by_side = diff.string();
  }
  ADD_FAILURE() << golden_name << " differs from the golden picture " << golden << "; this run's picture is "
                << (keep / golden_name) << ", both side by side " << side_by_side;
}

}  // namespace vv::testing
