// Name cross-checks between the scene text files and what was rendered.
#include "crosscheck.h"

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace demo {
namespace {

namespace fs = std::filesystem;

// Splits on whitespace alone. A file that cannot be opened gives an empty list, not an error.
std::vector<std::string> Words(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> w;
  std::string s;
  while (in >> s) w.push_back(s);
  return w;
}

// The length test must come first, since the unsigned subtraction would wrap for a short `s`.
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

void CrossCheck(const Output& out, const fs::path& scenes) {
  std::string problems;
  // Collects misses instead of throwing, so one run reports them all together.
  auto need = [&](const std::string& target, const std::string& member, const std::string& where) {
    if (!out.Has(target, member)) problems += where + " names " + member + ", which " + target + " does not hold\n";
  };
  for (const auto& dir : fs::directory_iterator(scenes)) {
    if (!dir.is_directory()) continue;
    const std::string scene = dir.path().filename().string();
    // Filled by the first pass over the directory and read by the second. They stay separate
    // because directory order is unspecified and a script may be listed before the sound list.
    std::set<std::string> sounds;
    for (const auto& file : fs::directory_iterator(dir.path())) {
      const std::string name = file.path().filename().string();
      const auto words = Words(file.path());
      for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (EndsWith(w, ".PBM") || EndsWith(w, ".BM") || EndsWith(w, ".FLS")) need(scene, w, name);
        if (EndsWith(name, ".SSD")) {
          sounds.insert(w);
          // The name is cut at its first dot: "STEP.S16" needs "STEP.PSD". A word without a dot is
          // kept whole.
          need(scene, w.substr(0, w.find('.')) + ".PSD", name);
        }
      }
      if (EndsWith(name, ".CCG")) {
        // Entries of [grafiki] and [elementy] are 14 words from the name on;
        // film slots ("FLX" names in [grafiki]) load no file.
        std::string section;
        for (size_t i = 0; i < words.size(); ++i) {
          if (words[i][0] == '[') {
            section = words[i];
            if (section == "[grafiki]" && i + 1 < words.size()) {
              // The first word after "[grafiki]" is the background. For "A.BM+ 40" the plus is
              // dropped and the 40 is skipped, so that it is not read as an entry.
              std::string bg = words[++i];
              if (!bg.empty() && bg.back() == '+') bg.pop_back(), ++i;  // wide: the scroll offset follows
              need(scene, bg, name);
            }
            continue;
          }
          if (section != "[grafiki]" && section != "[elementy]") continue;
          if (!(section == "[grafiki]" && words[i].rfind("FLX", 0) == 0)) need(scene, words[i], name);
          // With the loop's own increment this moves 14 words on, to the next entry's name.
          i += 13;
        }
      }
    }
    // Effects in insertions and scripts must be in the scene's sound list.
    for (const auto& file : fs::directory_iterator(dir.path())) {
      const std::string name = file.path().filename().string();
      if (!EndsWith(name, ".ICS") && !EndsWith(name, ".MCC")) continue;
      const auto words = Words(file.path());
      for (size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == "EFFECT" && !sounds.count(words[i + 1]))
          problems += name + " plays " + words[i + 1] + ", which is not in the scene's sound list\n";
    }
  }
  // This file lies beside the scene directories, so the loop above passes it by.
  for (const auto& w : Words(scenes / "GLOBAL.FCM"))
    if (EndsWith(w, ".PBM")) need("GLOBAL", w, "GLOBAL.FCM");
  if (!problems.empty()) throw std::runtime_error("dangling names in the demo data:\n" + problems);
}

}  // namespace demo
