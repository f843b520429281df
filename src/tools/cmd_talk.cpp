// vvtool talk: what a spoken line becomes: its mouth sequence and timing,
// and its subtitle box (the wrapped lines, where the box lands on the
// screen, and the box drawn into a PNG).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/png.h"
#include "tools/command.h"
#include "world/subtitles.h"
#include "world/talk_mouth.h"

namespace vv::tools {
namespace {

// Turns one UTF-8 line into the game's own encoding and prints what the world code makes of it.
// Mouth and Box each take their options out of the arguments first, so that exactly one word, the
// TEXT, must remain. Mouth chooses between letter-driven and fixed shapes by whether a voice
// length was given. Box wraps, then places, then draws, since the number of wrapped lines sets the
// height that the later steps need.
constexpr const char* kUsage =
    "usage: vvtool talk mouth TEXT [--speech S]\n"
    "       vvtool talk box TEXT --width W --at X Y [--scroll S] [--png F]\n"
    "\n"
    "mouth  the mouth shapes of TEXT (UTF-8): from its letters when the line has\n"
    "       a voice S seconds long, else the fixed pattern lasting one second\n"
    "       per ten characters; then the ticks between two mouth steps\n"
    "box    the lines of TEXT in a box W pixels wide asked for centred at X with\n"
    "       its bottom at Y, the view scrolled to S; with --png the box drawn over\n"
    "       a grey scene into F\n";

// RGB565 mid grey: red 16 of 31, green 32 of 63, blue 16 of 31.
constexpr uint16_t kScene = 0x8410;
constexpr uint16_t kOutline = 0x0001;  // a scene's third text colour pair by default
constexpr uint16_t kBody = 0xF7F8;

// Takes a decimal number only when strtol uses up the whole string: "12px" stops at the p and
// fails. The empty string needs its own test, because there the end pointer already stands on the
// terminator. On failure *out keeps its old value.
bool ParseInt(const std::string& s, int* out) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end || v < -100000 || v > 100000) return false;
  *out = static_cast<int>(v);
  return true;
}

int Mouth(Args& args) {
  std::string speech;
  const bool voiced = TakeOption(args, "--speech", &speech);
  if (args.size() != 1) return Fail("talk mouth takes one TEXT");
  const std::string text = platform::Utf8ToGame(args[0]);
  float seconds = 0.0f;
  world::MouthSequence m;
  if (voiced) {
    char* end = nullptr;
    seconds = std::strtof(speech.c_str(), &end);
    // Written as !(seconds >= 0) so that "nan", which strtof accepts, fails too; "inf" falls to
    // the upper limit.
    if (speech.empty() || *end || !(seconds >= 0.0f) || seconds > 3600.0f)
      return Fail("talk mouth: --speech takes seconds, not '" + speech + "'");
    world::BuildLetterMouth(text, &m);
  } else {
    // The size is taken after conversion, and text beyond kTalkTextLength adds no time. At ten
    // characters a second, 25 characters within that limit give 2.5 seconds.
    seconds = static_cast<float>(std::min(text.size(), scene::kTalkTextLength)) / world::kCharactersPerSecond;
    world::BuildPatternMouth(text, &m);
  }
  std::printf("shapes %d:", m.count);
  for (int i = 0; i < m.count; ++i) std::printf(" %d", m.shapes[static_cast<size_t>(i)]);
  std::printf("\nseconds %.3f\ninterval %.3f ticks\n", seconds, world::MouthInterval(seconds, m.count));
  return 0;
}

int Box(Args& args) {
  std::string width_text, scroll_text = "0", png;
  if (!TakeOption(args, "--width", &width_text)) return Fail("talk box needs --width W");
  TakeOption(args, "--scroll", &scroll_text);
  const bool draw = TakeOption(args, "--png", &png);
  // "--at X Y" takes two values.
  int x = 0, y = 0;
  bool at = false;
  // TakeOption removes a single value, so this pair is cut out by hand. With {"Hi", "--at", "320",
  // "400"} the flag is at i = 1, and erasing three words leaves just the TEXT.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--at") continue;
    if (i + 2 >= args.size() || !ParseInt(args[i + 1], &x) || !ParseInt(args[i + 2], &y))
      return Fail("talk box: --at takes X Y");
    args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 3);
    at = true;
    break;
  }
  int width = 0, scroll = 0;
  if (!at) return Fail("talk box needs --at X Y");
  if (!ParseInt(width_text, &width)) return Fail("talk box: --width takes a number, not '" + width_text + "'");
  if (!ParseInt(scroll_text, &scroll)) return Fail("talk box: --scroll takes a number, not '" + scroll_text + "'");
  if (args.size() != 1) return Fail("talk box takes one TEXT");
  const std::string text = platform::Utf8ToGame(args[0]);
  const int w = world::BoxWidth(width);
  const world::SubtitleLayout layout = world::WrapSubtitle(text, w);
  const world::BoxPlace place = world::PlaceSubtitleBox(x, y, w, layout.count, scroll);
  const int h = layout.count * world::kSubtitleLineHeight;
  std::printf("box %d x %d at %d %d\n", w, h, place.x, place.y);
  for (int i = 0; i < layout.count; ++i)
    std::printf("line %d: %s\n", i + 1, platform::GameToUtf8(layout.Line(text, i)).c_str());
  if (!draw) return 0;
  if (h == 0) return Fail("talk box: nothing to draw");
  std::vector<uint16_t> box(static_cast<size_t>(w) * h, kScene);
  // Copied before drawing, so the scene handed over beside the target stays free of text.
  const std::vector<uint16_t> scene(box);
  world::DrawSubtitleLines(layout, text, gfx::TextTarget{box.data(), w, w, h}, scene.data(), kOutline, kBody);
  if (!platform::WritePng16(png, box.data(), w, w, h, platform::PixelFormat::Rgb565))
    return Fail("talk box: cannot write " + png);
  std::printf("%s: %d x %d pixels\n", png.c_str(), w, h);
  return 0;
}

int Run(const Args& args) { return RunSubcommands(args, "talk", kUsage, {{"mouth", &Mouth}, {"box", &Box}}); }

static RegisterCommand reg({"talk", "a spoken line's mouth sequence and subtitle box", &Run});

}  // namespace
}  // namespace vv::tools
