// The demo renderer refuses scene layouts that name something it does not
// make: the game would otherwise find nothing, silently or with a dialog.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRenderer = fs::path(VV_BINARY_DIR) / "bin" / "vv_demo_render";
const fs::path kDemo = fs::path(VV_SOURCE_DIR) / "demo";

// Append mode keeps the layout's existing text and puts the new block after its last line; a file
// that does not exist would be created.
void Append(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::app) << text; }

// Changes the first occurrence only. When `from` is missing, the assertion fails the test but
// returns only from this function, leaving the file as it was.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
  std::ifstream in(file);
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Closed before the same path is reopened with truncation below.
  in.close();
  const size_t at = s.find(from);
  ASSERT_NE(at, std::string::npos) << from << " not in " << file;
  s.replace(at, from.size(), to);
  std::ofstream(file, std::ios::trunc) << s;
}

struct Case {
  const char* name;
  std::function<void(const fs::path& scenes)> edit;
  // A substring looked for in the renderer's output, not the whole message; must not be null,
  // since the loop dereferences it.
  const char* complaint;  // empty: the layouts are accepted
};

TEST(DemoRenderer, RefusesDanglingNamesInSceneLayouts) {
  if (!fs::exists(kRenderer)) GTEST_SKIP() << "vv_demo_render is not built";
  const Case cases[] = {
      {"the layouts as shipped", [](const fs::path&) {}, ""},
      {"a film frame nobody draws",
       [](const fs::path& s) { Append(s / "SC034" / "SC034.FCM", "[NEU]\n100\nNIRGENDS.PBM\nOKNO1.PBM\n"); }, "NIRGENDS.PBM"},
      {"an insertion sound missing from the sound list",
       [](const fs::path& s) {
         Append(s / "SC034" / "SC034.ICS", "[NEU]\nOTW1.PBM 50 50 268 1000 0 1000 0\nEFFECT FEHLT.SND 1 0 64\nOTW2.PBM 50 50 268 1000 0 1000 0\n");
       },
       "FEHLT.SND"},
      {"an element without a picture",
       [](const fs::path& s) { Replace(s / "SC035" / "SC035.CCG", "[elementy]\n", "[elementy]\nSTEIN 16 10 10 1.0 0 0 0 0 0 0 0 0 0\n"); },
       "STEIN"},
      {"a wide background that is not drawn",
       [](const fs::path& s) { Replace(s / "SC035" / "SC035.CCG", "TLO35.BM+", "TLO99.BM+"); }, "TLO99.BM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The process id keeps test processes running side by side out of each other's folder; the
    // cases of one process share it in turn.
    const fs::path work = fs::temp_directory_path() / ("vv_demo_crosscheck_" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    // A new copy for each case, so edits neither pile up nor reach the demo's own layouts.
    fs::copy(kDemo / "scenes", work / "scenes", fs::copy_options::recursive);
    c.edit(work / "scenes");
    // `2>&1` merges the error stream into the captured output, so a complaint is found on either
    // stream.
    const std::string cmd = "'" + kRenderer.string() + "' --no-speech --out '" + (work / "out").string() + "' --scenes '" +
                            (work / "scenes").string() + "' --story '" + (kDemo / "story" / "de.txt").string() + "' 2>&1";
    const auto [code, output] = vv::testing::RunCommand(cmd);
    if (*c.complaint == 0) {
      EXPECT_EQ(code, 0) << output;
    } else {
      EXPECT_NE(code, 0) << output;
      // A non-zero exit could have another cause; the name, such as STEIN, ties the refusal to
      // this edit.
      EXPECT_NE(output.find(c.complaint), std::string::npos) << output;
    }
    fs::remove_all(work);
  }
}

}  // namespace
