// FormatText: the game's own small printf into a 120-byte line, and the
// width of a line with the "/" spacing escape.
#include <charconv>
#include <cstdio>
#include <cstring>

#include "gfx/font.h"
#include "gfx/text.h"

namespace vv::gfx {
namespace {

// Expands a format and its arguments into a caller's line, and adds up how wide such a line is in
// a given font. Output passes through Put, which drops characters once kTextLineBytes - 1 are
// held, so the terminator always has room and the returned length counts stored characters only.
// Measuring formats into a local line first and then walks it glyph by glyph, so text cut off by
// the limit adds no width.
struct LineWriter {
  char* out;
  int len = 0;
  void Put(char c) {
    if (len < kTextLineBytes - 1) out[len++] = c;
  }
  void Put(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) Put(s[i]);
  }
};

// 10 decimals, then trailing zeros and a trailing point taken off.
void PutFloat(LineWriter& w, double v) {
  if (v == 0) v = 0;  // no "-" for a negative zero
  char digits[400];
  // The longest finite double takes a sign, 309 digits, the point and 10 decimals, 321 characters,
  // so 400 are enough.
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, 10);
  if (ec != std::errc()) {
    const int n = std::snprintf(digits, sizeof digits, "%g", v);
    end = digits + (n > 0 ? n : 0);
  } else if (std::memchr(digits, '.', static_cast<size_t>(end - digits))) {
    while (end > digits && end[-1] == '0') --end;
    // 3.0000000000 has become "3." by now and ends as "3", while 2.5000000000 stops at "2.5".
    if (end > digits && end[-1] == '.') --end;
  }
  w.Put(digits, static_cast<size_t>(end - digits));
}

}  // namespace

// `line` must hold kTextLineBytes. A null format gives an empty line and length 0.
int FormatTextV(char* line, const char* format, va_list args) {
  LineWriter w{line};
  if (format) {
    for (const char* p = format; *p; ++p) {
      if (*p != '%') {
        w.Put(*p);
        continue;
      }
      const char k = p[1];
      if (!k) break;  // a "%" at the very end is dropped
      ++p;
      char num[32];
      switch (k) {
        case '%': w.Put('%'); break;
        case 'c': case 'C': {
          // Unlike printf, %c takes a pointer to text and prints its first character; an int
          // passed here would be read as an address.
          const char* c = va_arg(args, const char*);
          if (c && *c) w.Put(*c);
          break;
        }
        case 'd': case 'D': {
          auto r = std::to_chars(num, num + sizeof num, va_arg(args, int));
          w.Put(num, static_cast<size_t>(r.ptr - num));
          break;
        }
        case 'u': case 'U': {
          auto r = std::to_chars(num, num + sizeof num, va_arg(args, unsigned));
          w.Put(num, static_cast<size_t>(r.ptr - num));
          break;
        }
        case 'x': case 'X': {
          auto r = std::to_chars(num, num + sizeof num, va_arg(args, unsigned), 16);
          for (char* q = num; q < r.ptr; ++q)
            if (*q >= 'a' && *q <= 'f') *q = static_cast<char>(*q - 'a' + 'A');
          w.Put(num, static_cast<size_t>(r.ptr - num));
          break;
        }
        case 's': case 'S': {
          const char* s = va_arg(args, const char*);
          if (s) w.Put(s, std::strlen(s));
          break;
        }
        case 'f': case 'F': PutFloat(w, va_arg(args, double)); break;
        // An unknown letter is printed without its "%" and takes no argument. There are no widths
        // or flags: "%5d" prints "5d" and leaves the int for the next conversion.
        default: w.Put(k); break;
      }
    }
  }
  line[w.len] = 0;
  return w.len;
}

int FormatText(char* line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = FormatTextV(line, format, args);
  va_end(args);
  return n;
}

size_t TakeSpacingEscapes(std::string_view text, size_t i, int* gap) {
  // The escape's second character is never read past the line's end.
  while (i < text.size() && text[i] == '/') {
    if (i + 1 < text.size()) *gap = static_cast<uint8_t>(text[i + 1]) - '0';
    // A lone "/" at the end moves i to one past the size, so callers must test with < and not with
    // equality.
    i += 2;
  }
  return i;
}

int TextWidth(int font, std::string_view text) {
  const BitmapFont& f = Font(font);
  int gap = kDefaultGlyphGap;
  int width = 0;
  for (size_t i = TakeSpacingEscapes(text, 0, &gap); i < text.size();) {
    const uint8_t c = static_cast<uint8_t>(text[i]);
    // An escape right behind a glyph already sets the gap that follows it.
    i = TakeSpacingEscapes(text, i + 1, &gap);
    // The gap is added behind the last glyph too. In "A/2B" the escape is taken before A is
    // counted, so both A and B get a gap of 2.
    width += f.glyphs[c].width + gap;
  }
  return width;
}

int MeasureTextV(int font, const char* format, va_list args) {
  char line[kTextLineBytes];
  const int n = FormatTextV(line, format, args);
  return TextWidth(font, std::string_view(line, static_cast<size_t>(n)));
}

int MeasureText(int font, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int w = MeasureTextV(font, format, args);
  va_end(args);
  return w;
}

}  // namespace vv::gfx
