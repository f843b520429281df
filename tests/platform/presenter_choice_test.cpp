// The SDL backend draws into the window's own pixels when its renderer would
// rasterise on the CPU, and keeps a real GPU's renderer.
#include <gtest/gtest.h>

#include "platform/sdl/sdl_presenters.h"

namespace vv::platform {
namespace {

TEST(PresenterChoice, SoftwareRasterisersAreRecognised) {
  struct Case {
    const char* renderer;
    const char* gl;
    bool software;
  } cases[] = {
      {"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"opengles2", "softpipe", true},
      {"opengl", "Software Rasterizer", true},
      {"opengl", "SwiftShader Device (Subzero)", true},
      {"software", "", true},
      {"opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"opengl", "NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
      {"opengles2", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSoftwareRenderer(c.renderer, c.gl), c.software) << c.renderer << " " << c.gl;
}

}  // namespace
}  // namespace vv::platform
