// vvtool font: looks at the built-in bitmap fonts: every glyph, or a text,
// drawn large into a PNG, and the glyph metrics as text.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gfx/font.h"
#include "gfx/text.h"
#include "platform/codepage.h"
#include "platform/png.h"
#include "tools/command.h"

namespace vv::tools {
namespace {

// Draws the built-in fonts into an enlarged picture, or lists their glyph sizes. Show has Lines
// make the strings, measures them to size a small canvas, draws at normal size and then blows the
// result up pixel by pixel. Metrics reads the glyph table directly and draws nothing.
constexpr const char* kUsage =
    "usage: vvtool font show FONT OUT.png [TEXT] [--scale N]\n"
    "       vvtool font metrics FONT [--json]\n"
    "\n"
    "FONT is 0 (large) or 1 (small).\n"
    "show     draws every glyph, 16 codes a row, or TEXT (UTF-8; \"/c\" sets the\n"
    "         gap after each glyph to c - '0' pixels), N times enlarged (default 3)\n"
    "metrics  one line per code: code width height\n";

constexpr uint16_t kBackground = 0x8410;  // mid grey
constexpr uint16_t kOutline = 0x0000;
constexpr uint16_t kBody = 0xFFFF;
constexpr int kMargin = 4;

// Also accepts the words large and small. On failure *font is left unset, so callers must check
// the result first.
bool ParseFont(const std::string& s, int* font) {
  if (s == "0" || s == "large") *font = 0;
  else if (s == "1" || s == "small") *font = 1;
  else return false;
  return true;
}

// The lines to draw: the text, or the glyphs of each row of 16 codes that
// has any ink, with the spacing escape kept out of the way.
std::vector<std::string> Lines(const std::string* text) {
  std::vector<std::string> lines;
  if (text) {
    // The text stays one string whatever its length, converted to the game's own character codes.
    lines.push_back(platform::Utf8ToGame(*text));
    return lines;
  }
  // Starts at code 32, leaving out the first two rows, and ends with code 255.
  for (int row = 2; row < 16; ++row) {
    // The escape sets a gap of '4' - '0' = 4 pixels. A '/' among the glyphs would be read as
    // another escape and swallow the '0' after it, so row 2 shows 15 glyphs.
    std::string line = "/4";
    for (int c = row * 16; c < row * 16 + 16; ++c)
      if (c != '/') line.push_back(static_cast<char>(c));
    lines.push_back(line);
  }
  return lines;
}

int Show(Args& args) {
  std::string scale_text = "3";
  TakeOption(args, "--scale", &scale_text);
  const int scale = std::atoi(scale_text.c_str());
  // Text that is not a number becomes 0 and is refused here as well.
  if (scale < 1 || scale > 16) return Fail("font show: --scale takes 1 to 16");
  if (args.size() < 2 || args.size() > 3) return Fail("font show takes FONT OUT.png [TEXT]");
  int font;
  if (!ParseFont(args[0], &font)) return Fail("font show: FONT is 0 or 1, not '" + args[0] + "'");
  const std::vector<std::string> lines = Lines(args.size() == 3 ? &args[2] : nullptr);
  // Skip glyph rows that hold nothing at all (the control codes).
  std::vector<std::string> shown;
  // A given text is kept even if it has no width; glyph rows without any are dropped.
  for (const auto& l : lines)
    if (args.size() == 3 || gfx::TextWidth(font, l) > 0) shown.push_back(l);
  // The large font gets 30 + 4 = 34 pixels per line.
  const int line_h = (font == 0 ? 30 : gfx::kSmallFontDescender) + 4;
  // Starting at 1 keeps the canvas valid when nothing has any width.
  int w = 1;
  for (const auto& l : shown) w = std::max(w, gfx::TextWidth(font, l));
  w += 2 * kMargin;
  const int h = static_cast<int>(shown.size()) * line_h + 2 * kMargin;
  std::vector<uint16_t> small(static_cast<size_t>(w) * h, kBackground);
  const gfx::TextTarget target{small.data(), w, w, h};
  for (size_t i = 0; i < shown.size(); ++i)
    gfx::DrawText(kMargin, kMargin + static_cast<int>(i) * line_h, kOutline, kBody, target, font, shown[i]);
  // The cast comes first so that the whole product is computed in size_t.
  std::vector<uint16_t> big(static_cast<size_t>(w) * scale * h * scale);
  // Integer division repeats each source pixel: at scale 3, target columns 0 to 2 read column 0
  // and 3 to 5 read column 1.
  for (int y = 0; y < h * scale; ++y)
    for (int x = 0; x < w * scale; ++x)
      big[static_cast<size_t>(y) * w * scale + x] = small[static_cast<size_t>(y / scale) * w + x / scale];
  if (!platform::WritePng16(args[1], big.data(), w * scale, w * scale, h * scale, platform::PixelFormat::Rgb565))
    return Fail("font show: cannot write " + args[1]);
  std::printf("%s: %d x %d pixels\n", args[1].c_str(), w * scale, h * scale);
  return 0;
}

int Metrics(Args& args) {
  const bool json = TakeFlag(args, "--json");
  int font;
  if (args.size() != 1 || !ParseFont(args[0], &font)) return Fail("font metrics takes FONT (0 or 1)");
  const gfx::BitmapFont& f = gfx::Font(font);
  nlohmann::json out = nlohmann::json::array();
  // Covers the low codes that Show leaves out.
  for (int c = 0; c < gfx::kGlyphCount; ++c) {
    const gfx::Glyph& g = f.glyphs[c];
    if (json) out.push_back({{"code", c}, {"width", g.width}, {"height", g.height}});
    else std::printf("%d %d %d\n", c, g.width, g.height);
  }
  if (json) std::printf("%s\n", out.dump(1).c_str());
  return 0;
}

int Run(const Args& args) {
  return RunSubcommands(args, "font", kUsage, {{"show", &Show}, {"metrics", &Metrics}});
}

static RegisterCommand reg({"font", "draw the built-in bitmap fonts into a PNG, list their metrics", &Run});

}  // namespace
}  // namespace vv::tools
