// vvtool monkey: a seeded random player for soak runs. It writes a replay
// (docs/replay.md) that starts a new game from the main menu and then clicks
// anywhere with any button, drags, moves, types, presses any key (the
// function keys, Esc and Alt+Enter among them) and sometimes waits. A share
// of its clicks go to the demo's exits and to the menu's "Start", so that a
// run crosses every scene and begins again after the outro.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "tools/command.h"

namespace vv::tools {
namespace {

constexpr const char* kUsage =
    "usage: vvtool monkey --seed N --frames F [--out FILE]\n"
    "\n"
    "Writes a random replay for a headless soak run (standard output without\n"
    "--out). F is the number of frames the headless display presents at its\n"
    "60 Hz: the replay lasts F/60 virtual seconds. The same seed and frame\n"
    "count always give the same replay. Run it with\n"
    "  VaskVeltrix --headless --no-sound --replay FILE\n"
    "It clicks \"Start\" when the main menu waits, then plays at random;\n"
    "scripts/soak.sh runs it for many seeds.\n";

constexpr uint64_t kPresentHz = 60;
// The main menu waits for a choice from about 11 s on (logos, title, panel).
constexpr uint64_t kStartClickMs = 13000;
constexpr int kMenuStartX = 320, kMenuStartY = 305;
constexpr int kScreenW = 640, kScreenH = 480;

// Where a click takes the player on: SC034's exit to the left, SC035's
// exit to the right (its view starts scrolled to the right end), the
// scroll zones, and "Start" of the main menu after the outro.
struct Spot {
  int x, y;
};
constexpr Spot kBiasSpots[] = {{15, 400}, {630, 400}, {5, 300}, {635, 300}, {kMenuStartX, kMenuStartY}};

// The keys the game gives a meaning to, drawn as often as all others.
constexpr const char* kGameKeys[] = {"F1", "F2", "F3",     "F4",    "F5",    "F6",   "F7",    "F8",  "F9",
                                     "F10", "F11", "F12",  "ESCAPE", "RETURN", "SPACE", "BACK", "TAB", "UP",
                                     "DOWN", "LEFT", "RIGHT", "PRIOR", "NEXT", "HOME", "END"};

// A small generator of its own: the same numbers on every library.
class Dice {
 public:
  explicit Dice(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  uint64_t Next() {  // splitmix64
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }

 private:
  uint64_t state_;
};

std::vector<std::string> AllKeyNames() {
  std::vector<std::string> names;
  for (int scan = 1; scan < 256; ++scan) {
    const std::string name = platform::ScanCodeName(scan);
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

const char* Button(Dice& dice) {
  const int b = dice.Below(10);
  return b < 6 ? "left" : b < 9 ? "right" : "middle";
}

std::string MonkeyReplay(uint64_t seed, uint64_t frames) {
  Dice dice(seed);
  const std::vector<std::string> keys = AllKeyNames();
  const uint64_t end_ms = frames * 1000 / kPresentHz;
  std::ostringstream out;
  out << "# vvtool monkey --seed " << seed << " --frames " << frames << "\n";
  uint64_t t = kStartClickMs;
  if (t < end_ms) out << t << " click " << kMenuStartX << " " << kMenuStartY << "\n";
  t += 1000;
  while (t < end_ms) {
    const int x = dice.Below(kScreenW), y = dice.Below(kScreenH);
    const int pick = dice.Below(1000);
    if (pick < 280) {
      out << t << " click " << x << " " << y << " " << Button(dice) << "\n";
    } else if (pick < 400) {
      out << t << " move " << x << " " << y << "\n";
    } else if (pick < 470) {
      // A drag: down, a few moves, up somewhere else.
      const char* button = Button(dice);
      out << t << " down " << button << " " << x << " " << y << "\n";
      const int steps = dice.Between(1, 5);
      for (int i = 0; i < steps; ++i) {
        t += static_cast<uint64_t>(dice.Between(20, 200));
        out << t << " move " << dice.Below(kScreenW) << " " << dice.Below(kScreenH) << "\n";
      }
      t += static_cast<uint64_t>(dice.Between(20, 200));
      out << t << " up " << button << " " << dice.Below(kScreenW) << " " << dice.Below(kScreenH) << "\n";
    } else if (pick < 600) {
      out << t << " key " << kGameKeys[dice.Below(std::size(kGameKeys))] << "\n";
    } else if (pick < 680) {
      out << t << " key " << keys[static_cast<size_t>(dice.Below(static_cast<int>(keys.size())))] << "\n";
    } else if (pick < 700) {
      // Held a while: a key the game polls rather than counts.
      const std::string& key = keys[static_cast<size_t>(dice.Below(static_cast<int>(keys.size())))];
      out << t << " keydown " << key << "\n";
      t += static_cast<uint64_t>(dice.Between(100, 3000));
      out << t << " keyup " << key << "\n";
    } else if (pick < 710) {
      // Alt+Enter, as the window reports it and as keys.
      if (dice.Below(2) == 0) {
        out << t << " fullscreen\n";
      } else {
        out << t << " keydown LMENU\n" << t + 20 << " key RETURN\n" << t + 120 << " keyup LMENU\n";
        t += 120;
      }
    } else if (pick < 740) {
      std::string text;
      const int length = dice.Between(1, 10);
      for (int i = 0; i < length; ++i) text += static_cast<char>(dice.Below(6) == 0 ? ' ' : 'a' + dice.Below(26));
      if (text.front() == ' ') text.front() = 'x';
      out << t << " type " << text << "\n";
      t += static_cast<uint64_t>(length) * 120;
    } else if (pick < 900) {
      const Spot& s = kBiasSpots[dice.Below(std::size(kBiasSpots))];
      out << t << " move " << s.x << " " << s.y << "\n";
      t += static_cast<uint64_t>(dice.Between(100, 400));
      out << t << " click " << s.x << " " << s.y << "\n";
    } else {
      // A pause: talks, films and walks play out.
      t += static_cast<uint64_t>(dice.Between(2000, 20000));
      continue;
    }
    t += static_cast<uint64_t>(dice.Between(40, 1200));
  }
  return out.str();
}

bool ParseCount(const std::string& text, uint64_t* value) {
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  *value = std::strtoull(text.c_str(), nullptr, 10);
  return true;
}

int Run(const Args& in) {
  Args args = in;
  if (TakeFlag(args, "--help") || TakeFlag(args, "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::string seed_text, frames_text, out_path;
  const bool has_seed = TakeOption(args, "--seed", &seed_text);
  const bool has_frames = TakeOption(args, "--frames", &frames_text);
  TakeOption(args, "--out", &out_path);
  if (!has_seed || !has_frames || !args.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  uint64_t seed = 0, frames = 0;
  if (!ParseCount(seed_text, &seed)) return Fail("monkey: --seed takes a whole number, not '" + seed_text + "'");
  if (!ParseCount(frames_text, &frames)) return Fail("monkey: --frames takes a whole number, not '" + frames_text + "'");
  const std::string replay = MonkeyReplay(seed, frames);
  if (out_path.empty()) {
    std::cout << replay;
    return std::cout.flush() ? 0 : 1;
  }
  if (!WriteAll(out_path, std::span(reinterpret_cast<const uint8_t*>(replay.data()), replay.size())))
    return Fail("monkey: cannot write " + out_path);
  return 0;
}

const RegisterCommand kRegister({"monkey", "a seeded random replay for soak runs", &Run});

}  // namespace
}  // namespace vv::tools
