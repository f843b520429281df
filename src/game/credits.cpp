// Credits lines and their scroller; plain functions over the scroller's
// buffers, safe on any text (short lines, long lines, no lines at all).
#include "game/credits.h"

#include <algorithm>
#include <cstring>

#include "gfx/colour_tables.h"
#include "gfx/font.h"
#include "gfx/text.h"

namespace vv::game {
namespace {

void DrawLine(CreditsScroller& s, const CreditsLine& line, int y) {
  const int font = line.heading ? gfx::kLargeFont : gfx::kSmallFont;
  // One line of the fonts' line buffer at most; the window cuts the rest.
  const std::string_view text = std::string_view(line.text).substr(0, gfx::kTextLineBytes - 1);
  // Centres the line. A text wider than the window would give a negative x, so it starts at 0 and
  // loses its end instead.
  const int x = std::max((kCreditsWidth - gfx::TextWidth(font, text)) / 2, 0);
  const gfx::TextTarget t{s.layer.data(), kCreditsWidth, kCreditsWidth, kCreditsLayerRows};
  gfx::DrawText(x, y, kCreditsOutline, line.second_colour ? kCreditsSecondColour : kCreditsFirstColour, t, font,
                text);
}

void MakeFrame(CreditsScroller& s) {
  for (int r = 0; r < kCreditsHeight; ++r) {
    const uint16_t* text = s.layer.data() + static_cast<size_t>(r) * kCreditsWidth;
    const uint16_t* bg = s.background.data() + static_cast<size_t>(r) * kCreditsWidth;
    uint16_t* out = s.frame.data() + static_cast<size_t>(r) * kCreditsWidth;
    // Level 0 means no fading. The top six rows and the bottom five take their level from the
    // tables, so the text melts into the background at both edges; row kCreditsHeight - 5 uses the
    // first bottom level.
    int level = 0;
    if (r < 6) level = kTopFadeLevels[r];
    else if (r >= kCreditsHeight - 5) level = kBottomFadeLevels[r - (kCreditsHeight - 5)];
    for (int x = 0; x < kCreditsWidth; ++x) {
      // A 0 in the text layer is an empty pixel and lets the background through.
      const uint16_t c = text[x] ? text[x] : bg[x];
      out[x] = level ? gfx::Blend(c, bg[x], level) : c;
    }
  }
  // Stored last and with release order, so a reader that sees the 1 also sees the finished pixels.
  s.frame_ready.store(1, std::memory_order_release);
}

// Lines come in at the window's bottom edge, never inside the window.
void BringInLines(CreditsScroller& s) {
  while (!s.lines.empty() && s.next_y <= kCreditsHeight) {
    const CreditsLine& line = s.lines[s.next_line];
    // After a short list next_y can still lie inside the window; the line is then moved down to
    // the first row below it and scrolls in rather than popping up.
    const int y = std::max(s.next_y, kCreditsHeight);
    DrawLine(s, line, y);
    // A line takes twice its height. With height 10 drawn at the edge, next_y ends 20 rows further
    // down, which stops the loop until 20 more rows have scrolled.
    s.next_y = y + 2 * line.Height();
    if (line.pause) s.pause = kCreditsPause;
    s.next_line = (s.next_line + 1) % s.lines.size();
  }
}

}  // namespace

std::vector<CreditsLine> ParseCredits(std::span<const uint8_t> text) {
  std::vector<CreditsLine> lines;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] < kLineEndBelow) ++i;
    const size_t start = i;
    while (i < text.size() && text[i] >= kLineEndBelow) ++i;
    // Only line ends were left, so there is no run to read run[0] from.
    if (i == start) break;
    const std::string_view run(reinterpret_cast<const char*>(text.data()) + start, i - start);
    CreditsLine line;
    // The first two characters are marks and never shown: "=!CAST" is a heading "CAST" that pauses
    // the scroller, and a lone "=" is a heading without text.
    line.heading = run[0] == '=';
    if (run.size() >= 2) {
      line.pause = run[1] == '!';
      line.second_colour = run[1] == '1';
    }
    if (run.size() > 2) line.text = std::string(run.substr(2));
    lines.push_back(std::move(line));
  }
  return lines;
}

void StartCredits(CreditsScroller& s, std::vector<CreditsLine> lines, std::span<const uint16_t> background) {
  const size_t window = static_cast<size_t>(kCreditsWidth) * kCreditsHeight;
  s.lines = std::move(lines);
  s.background.assign(window, 0);
  // A background shorter than the window keeps zeros at its end, a longer one is cut.
  std::copy_n(background.begin(), std::min(background.size(), window), s.background.begin());
  s.layer.assign(static_cast<size_t>(kCreditsWidth) * kCreditsLayerRows, 0);
  s.frame.assign(window, 0);
  s.next_line = 0;
  s.next_y = 0;
  s.actions = 0;
  s.pause = kCreditsPause;
  const int first = std::min<int>(kCreditsFirstLines, static_cast<int>(s.lines.size()));
  for (int i = 0; i < first; ++i) {
    DrawLine(s, s.lines[i], s.next_y);
    s.next_y += 2 * s.lines[i].Height();
  }
  // When all lines are already placed the list starts over: 3 of 3 gives 0. The test avoids a
  // remainder by zero.
  if (!s.lines.empty()) s.next_line = static_cast<size_t>(first) % s.lines.size();
  MakeFrame(s);
}

bool CreditsAction(CreditsScroller& s) {
  if (s.pause > 0) {
    --s.pause;
    return false;
  }
  // An untaken frame holds the scroller still, because MakeFrame would write over pixels that may
  // be being copied. No row is skipped, the scroll just waits.
  if (s.frame_ready.load(std::memory_order_acquire)) return false;
  if (++s.actions < kCreditsScrollEvery) return false;
  s.actions = 0;
  std::memmove(s.layer.data(), s.layer.data() + kCreditsWidth,
               (s.layer.size() - kCreditsWidth) * sizeof(uint16_t));
  // The row freed at the bottom still holds its old pixels after the move and would smear upwards
  // if not cleared.
  std::fill(s.layer.end() - kCreditsWidth, s.layer.end(), 0);
  // next_y is a row of the layer, so it moves up with the pixels before new lines are placed.
  --s.next_y;
  BringInLines(s);
  MakeFrame(s);
  return true;
}

bool TakeCreditsFrame(CreditsScroller& s, std::span<uint16_t> shown) {
  if (!s.frame_ready.load(std::memory_order_acquire)) return false;
  std::copy_n(s.frame.begin(), std::min(s.frame.size(), shown.size()), shown.begin());
  // Cleared only after the copy, since this lets CreditsAction build the next frame in the same
  // buffer.
  s.frame_ready.store(0, std::memory_order_release);
  return true;
}

}  // namespace vv::game
