// Wrapping, placing and drawing a subtitle box.
#include "world/subtitles.h"

#include <algorithm>

namespace vv::world {

// Wraps a line's text, finds where its box goes and paints it. The wrap comes first, because the
// line count sets the box's height and place. Drawing needs the same text again, since the layout
// holds offsets into it and not the words.
int BoxWidth(int width) { return std::clamp(width, 1, kMaxBoxWidth); }

SubtitleLayout WrapSubtitle(std::string_view text, int width, int font) {
  SubtitleLayout layout;
  // Offsets and lengths are stored in 16 bits, so this cut keeps the casts below from wrapping.
  text = text.substr(0, UINT16_MAX);
  auto word_end = [&](size_t from) {
    const size_t e = text.find(' ', from);
    return e == std::string_view::npos ? text.size() : e;
  };
  size_t pos = 0;
  while (pos < text.size() && layout.count < kMaxSubtitleLines) {
    const size_t start = pos;
    size_t end = word_end(start);  // the first word is always taken
    while (end < text.size()) {
      const size_t next = word_end(end + 1);
      if (gfx::TextWidth(font, text.substr(start, next - start)) >= width) break;
      end = next;
    }
    // Set before the trim below, so trimmed blanks are not read again and pos moves on even past
    // an empty line.
    pos = end + 1;  // the blank that ended the line starts no line
    while (end > start && text[end - 1] == ' ') --end;
    SubtitleLine& line = layout.lines[static_cast<size_t>(layout.count++)];
    line.start = static_cast<uint16_t>(start);
    line.length = static_cast<uint16_t>(end - start);
  }
  return layout;
}

BoxPlace PlaceSubtitleBox(int centre_x, int bottom_y, int width, int lines, int scroll_x) {
  const int half = width / 2;
  // With scroll 0 and width 200, a centre of 50 becomes 101 and x is 1; a centre of 600 becomes
  // 539 and x is 439.
  if (centre_x - half < scroll_x) centre_x = scroll_x + 1 + half;
  if (centre_x + half > scroll_x + kViewWidth) centre_x = scroll_x - half + kViewWidth - 1;
  BoxPlace p;
  p.x = centre_x - half;
  p.y = bottom_y - kSubtitleLineStep * lines;
  if (p.y < 0) p.y = 1;
  if (bottom_y > kViewBottom) p.y = kViewBottom - kSubtitleLineStep * lines;
  return p;
}

void DrawSubtitleLines(const SubtitleLayout& layout, std::string_view text, const gfx::TextTarget& box,
                       const uint16_t* scene, uint16_t outline, uint16_t body) {
  for (int i = 0; i < layout.count; ++i) {
    const std::string_view line = layout.Line(text, i);
    const int x = (box.width - gfx::TextWidth(kSubtitleFont, line)) / 2;
    const int y = i * kSubtitleLineStep;
    // The shadow goes first so that the text covers it where they overlap.
    gfx::DrawShadedTextCopy(x + kSubtitleShadowOffset, y + kSubtitleShadowOffset, kSubtitleShadowOutline,
                            kSubtitleShadowBody, box, scene, kSubtitleFont, line);
    gfx::DrawText(x, y, outline, body, box, kSubtitleFont, line);
  }
}

}  // namespace vv::world
