// Build-time generator of the two built-in bitmap fonts: renders DejaVu glyphs
// with FreeType, adds the one-pixel outline and writes the font blocks
// (256 glyph records, then pixels) as a C++ source for the gfx library.
//
// usage: vv_fontgen FONT_DIR OUT.cpp [PREVIEW.pgm]
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// How one font is laid out. Rows are counted from the top of the line; the
// body of a letter without descender ends on row `base - 1`, its outline on
// row `base`, so such a glyph is `base + 1` rows high.
struct FontDesign {
  const char* name;
  const char* face_file;
  int cap_height;      // body rows of a capital H
  int base;            // first row below the body of a non-descender letter
  int descender_rows;  // glyph height of letters that reach below the line
  int space_width;
  int min_capital;     // total capital width, outline included
  int max_capital;
  int threshold;       // grey level (0..255) at which a pixel becomes ink
  bool drawn_marks;    // accents drawn by hand (too small to render well)
};

constexpr FontDesign kFonts[2] = {
    {"kFontBlock0", "DejaVuSansCondensed-Bold.ttf", 12, 18, 23, 6, 8, 11, 110, false},
    {"kFontBlock1", "DejaVuSansCondensed-Bold.ttf", 7, 11, 14, 5, 8, 11, 100, true},
};

// The national letters of the game's code page (Mazovia).
enum Mark : uint8_t { kNoMark, kAcute, kDot, kDiaeresis };
struct CodePoint {
  uint8_t code;
  char32_t unicode;
  bool capital;
  char32_t base = 0;  // the letter under the mark, for hand-drawn marks
  Mark mark = kNoMark;
};
constexpr CodePoint kNational[] = {
    {0x86, U'ą', false}, {0x8F, U'Ą', true},  {0x8D, U'ć', false, U'c', kAcute}, {0x95, U'Ć', true, U'C', kAcute},
    {0x91, U'ę', false}, {0x90, U'Ę', true},  {0x92, U'ł', false}, {0x9C, U'Ł', true},
    {0xA4, U'ń', false, U'n', kAcute}, {0xA5, U'Ń', true, U'N', kAcute},  {0xA2, U'ó', false, U'o', kAcute}, {0xA3, U'Ó', true, U'O', kAcute},
    {0x9E, U'ś', false, U's', kAcute}, {0x98, U'Ś', true, U'S', kAcute},  {0xA6, U'ź', false, U'z', kAcute}, {0xA0, U'Ź', true, U'Z', kAcute},
    {0xA7, U'ż', false, U'z', kDot}, {0xA1, U'Ż', true, U'Z', kDot},  {0x84, U'ä', false, U'a', kDiaeresis}, {0x8E, U'Ä', true, U'A', kDiaeresis},
    {0x94, U'ö', false, U'o', kDiaeresis}, {0x99, U'Ö', true, U'O', kDiaeresis},  {0x81, U'ü', false, U'u', kDiaeresis}, {0x9A, U'Ü', true, U'U', kDiaeresis},
    {0xE1, U'ß', false}, {0x82, U'é', false, U'e', kAcute},
};

// Codes that are blank in both fonts besides 0-31 and 127: '/' is the
// spacing escape and the others are not part of the game's texts.
bool IsBlankAscii(int c) {
  return c == ' ' || c == '/' || c == '<' || c == '=' || c == '>' || c == '[' || c == '^' ||
         c == '{' || c == '|' || c == '}' || c == '~';
}

struct Glyph {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width x height, 0 / 1 outline / 2 body
};

struct Bitmap {
  int w = 0, h = 0, left = 0, top = 0;
  std::vector<uint8_t> ink;  // w x h, 0 or 1
};

Bitmap Render(FT_Face face, char32_t ch, double x_scale, int threshold) {
  FT_Matrix m{static_cast<FT_Fixed>(x_scale * 0x10000), 0, 0, 0x10000};
  FT_Set_Transform(face, &m, nullptr);
  Bitmap b;
  if (FT_Load_Char(face, ch, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT)) return b;
  const FT_Bitmap& bm = face->glyph->bitmap;
  b.w = static_cast<int>(bm.width);
  b.h = static_cast<int>(bm.rows);
  b.left = face->glyph->bitmap_left;
  b.top = face->glyph->bitmap_top;
  b.ink.assign(static_cast<size_t>(b.w) * b.h, 0);
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x)
      b.ink[static_cast<size_t>(y) * b.w + x] = bm.buffer[y * bm.pitch + x] >= threshold ? 1 : 0;
  // Drop empty columns at the sides: spacing comes from the outline and the gap.
  int x0 = 0, x1 = b.w;
  auto column_empty = [&](int x) {
    for (int y = 0; y < b.h; ++y)
      if (b.ink[static_cast<size_t>(y) * b.w + x]) return false;
    return true;
  };
  while (x0 < x1 && column_empty(x0)) ++x0;
  while (x1 > x0 && column_empty(x1 - 1)) --x1;
  Bitmap t;
  t.w = x1 - x0;
  t.h = b.h;
  t.left = b.left + x0;
  t.top = b.top;
  t.ink.resize(static_cast<size_t>(t.w) * t.h);
  for (int y = 0; y < t.h; ++y)
    for (int x = 0; x < t.w; ++x) t.ink[static_cast<size_t>(y) * t.w + x] = b.ink[static_cast<size_t>(y) * b.w + x + x0];
  return t;
}

// An accent that would rise above the cell is moved down onto its letter by
// taking out blank rows between them (hand tuning for the small font).
Bitmap FitAccent(Bitmap b, const FontDesign& design) {
  int overflow = 1 - (design.base - b.top);
  for (int y = 0; y < b.h && overflow > 0;) {
    bool blank = true;
    for (int x = 0; x < b.w; ++x) blank = blank && !b.ink[static_cast<size_t>(y) * b.w + x];
    if (!blank || y == 0) {
      ++y;
      continue;
    }
    b.ink.erase(b.ink.begin() + static_cast<long>(y) * b.w, b.ink.begin() + static_cast<long>(y + 1) * b.w);
    --b.h;
    --b.top;
    --overflow;
  }
  return b;
}

// Places a rendered body into a glyph cell and draws the outline around it.
Glyph MakeGlyph(const Bitmap& raw, const FontDesign& design, int min_width) {
  const Bitmap b = FitAccent(raw, design);
  const int body_w = b.w;
  const int width = std::max(body_w + 2, min_width);
  const int pad = (width - body_w - 2) / 2;
  const int tall = design.descender_rows;
  std::vector<uint8_t> cell(static_cast<size_t>(width) * tall, 0);
  bool descends = false;
  for (int y = 0; y < b.h; ++y) {
    const int row = design.base - b.top + y;
    if (row < 1 || row > tall - 2) continue;  // keep room for the outline
    for (int x = 0; x < b.w; ++x) {
      if (!b.ink[static_cast<size_t>(y) * b.w + x]) continue;
      cell[static_cast<size_t>(row) * width + 1 + pad + x] = 2;
      if (row >= design.base) descends = true;
    }
  }
  std::vector<uint8_t> out = cell;
  for (int y = 0; y < tall; ++y)
    for (int x = 0; x < width; ++x) {
      if (cell[static_cast<size_t>(y) * width + x]) continue;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int yy = y + dy, xx = x + dx;
          if (yy < 0 || yy >= tall || xx < 0 || xx >= width) continue;
          if (cell[static_cast<size_t>(yy) * width + xx] == 2) near = true;
        }
      if (near) out[static_cast<size_t>(y) * width + x] = 1;
    }
  Glyph g;
  g.width = width;
  g.height = descends ? tall : design.base + 1;
  out.resize(static_cast<size_t>(width) * g.height);
  g.pixels = std::move(out);
  return g;
}

int PixelSizeForCapHeight(FT_Face face, int cap_height, int threshold) {
  for (int px = 6; px < 64; ++px) {
    FT_Set_Pixel_Sizes(face, 0, px);
    Bitmap h = Render(face, U'H', 1.0, threshold);
    if (h.h >= cap_height) return px;
  }
  return 16;
}

// Puts a hand-drawn accent two rows above the letter's top, centred.
Bitmap AddMark(const Bitmap& letter, Mark mark) {
  static const char* const kAcuteRows[] = {"..#", ".#."};
  static const char* const kDotRows[] = {".##"};
  static const char* const kDiaeresisRows[] = {"#..#"};
  const char* const* rows = mark == kAcute ? kAcuteRows : mark == kDot ? kDotRows : kDiaeresisRows;
  const int n = mark == kAcute ? 2 : 1;
  const int mw = static_cast<int>(std::char_traits<char>::length(rows[0]));
  const int lift = n + 1;  // the mark, then one row for the shared outline
  Bitmap b;
  b.w = std::max(letter.w, mw);
  b.h = letter.h + lift;
  b.left = letter.left;
  b.top = letter.top + lift;
  b.ink.assign(static_cast<size_t>(b.w) * b.h, 0);
  const int lx = (b.w - letter.w) / 2, mx = (b.w - mw + 1) / 2;
  for (int y = 0; y < letter.h; ++y)
    for (int x = 0; x < letter.w; ++x)
      b.ink[static_cast<size_t>(y + lift) * b.w + lx + x] = letter.ink[static_cast<size_t>(y) * letter.w + x];
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < mw; ++x)
      if (rows[y][x] == '#') b.ink[static_cast<size_t>(y) * b.w + mx + x] = 1;
  return b;
}

Glyph RenderLetter(FT_Face face, char32_t ch, bool capital, const FontDesign& design, Mark mark = kNoMark) {
  double scale = 1.0;
  Bitmap b = Render(face, ch, scale, design.threshold);
  if (capital) {
    // Wide capitals are narrowed until they keep to the width the text layout
    // of the game's dialogs was made for.
    for (int tries = 0; tries < 12 && b.w + 2 > design.max_capital; ++tries) {
      scale *= static_cast<double>(design.max_capital - 2) / b.w;
      if (tries > 0) scale *= 0.97;
      b = Render(face, ch, scale, design.threshold);
    }
  }
  if (mark != kNoMark) b = AddMark(b, mark);
  return MakeGlyph(b, design, capital ? design.min_capital : 0);
}

// The picture at code 0xFF of the large font: the game's name in a frame.
Glyph MakeLogo(FT_Face face) {
  constexpr int kW = 86, kH = 28;
  std::vector<uint8_t> body(kW * kH, 0);
  FT_Set_Pixel_Sizes(face, 0, 12);
  auto stamp = [&](const char* text, int baseline, double scale) {
    std::vector<Bitmap> parts;
    int total = 0;
    for (const char* p = text; *p; ++p) {
      parts.push_back(Render(face, static_cast<unsigned char>(*p), scale, 110));
      total += parts.back().w + 1;
    }
    int x = (kW - total) / 2;
    for (const Bitmap& b : parts) {
      for (int y = 0; y < b.h; ++y)
        for (int xx = 0; xx < b.w; ++xx) {
          const int row = baseline - b.top + y, col = x + xx;
          if (row >= 2 && row < kH - 2 && col >= 2 && col < kW - 2 && b.ink[static_cast<size_t>(y) * b.w + xx])
            body[static_cast<size_t>(row) * kW + col] = 2;
        }
      x += b.w + 1;
    }
  };
  stamp("VASK", 12, 1.25);
  stamp("VELTRIX", 24, 1.0);
  Glyph g;
  g.width = kW;
  g.height = kH;
  g.pixels.assign(kW * kH, 0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool frame = (y == 0 || y == kH - 1 || x == 0 || x == kW - 1);
      uint8_t v = body[static_cast<size_t>(y) * kW + x];
      if (!v) {
        for (int dy = -1; dy <= 1 && !v; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int yy = y + dy, xx = x + dx;
            if (yy >= 0 && yy < kH && xx >= 0 && xx < kW && body[static_cast<size_t>(yy) * kW + xx] == 2) v = 1;
          }
      }
      g.pixels[static_cast<size_t>(y) * kW + x] = frame ? 1 : v;
    }
  return g;
}

struct Block {
  std::vector<uint8_t> bytes;
  std::vector<Glyph> glyphs;  // for the preview
};

Block BuildFont(FT_Library lib, const std::string& dir, const FontDesign& design, bool with_logo) {
  FT_Face face;
  const std::string path = dir + "/" + design.face_file;
  if (FT_New_Face(lib, path.c_str(), 0, &face)) {
    std::fprintf(stderr, "vv_fontgen: cannot open %s\n", path.c_str());
    std::exit(1);
  }
  const int px = PixelSizeForCapHeight(face, design.cap_height, design.threshold);
  FT_Set_Pixel_Sizes(face, 0, px);

  std::vector<Glyph> glyphs(256);
  for (int c = 0; c < 256; ++c) {
    glyphs[c].height = 1;
    glyphs[c].width = 0;
  }
  for (int c = 33; c < 127; ++c) {
    if (IsBlankAscii(c)) continue;
    glyphs[c] = RenderLetter(face, static_cast<char32_t>(c), c >= 'A' && c <= 'Z', design);
  }
  for (const CodePoint& n : kNational) {
    glyphs[n.code] = design.drawn_marks && n.mark != kNoMark ? RenderLetter(face, n.base, n.capital, design, n.mark)
                                                           : RenderLetter(face, n.unicode, n.capital, design);
  }
  for (int c = 32; c < 127; ++c)
    if (IsBlankAscii(c)) glyphs[c].width = design.space_width;
  if (with_logo) glyphs[0xFF] = MakeLogo(face);
  FT_Done_Face(face);

  Block block;
  block.bytes.assign(1024, 0);
  // Every blank glyph shares one row of zeros right after the records.
  const size_t blank_at = block.bytes.size();
  block.bytes.resize(blank_at + 16, 0);
  for (int c = 0; c < 256; ++c) {
    Glyph& g = glyphs[c];
    bool blank = true;
    for (uint8_t v : g.pixels) blank = blank && v == 0;
    size_t at = blank_at;
    if (!blank) {
      at = block.bytes.size();
      block.bytes.insert(block.bytes.end(), g.pixels.begin(), g.pixels.end());
    } else {
      g.height = 1;
      g.pixels.assign(static_cast<size_t>(g.width), 0);
    }
    block.bytes[c * 4 + 0] = static_cast<uint8_t>(at & 0xFF);
    block.bytes[c * 4 + 1] = static_cast<uint8_t>(at >> 8);
    block.bytes[c * 4 + 2] = static_cast<uint8_t>(g.width);
    block.bytes[c * 4 + 3] = static_cast<uint8_t>(g.height);
  }
  if (block.bytes.size() > 0xFFFF) {
    std::fprintf(stderr, "vv_fontgen: %s is %zu bytes, more than 16-bit offsets reach\n", design.name,
                 block.bytes.size());
    std::exit(1);
  }
  block.glyphs = std::move(glyphs);
  return block;
}

void WritePreview(const std::string& path, const Block* blocks) {
  // Each font's printable glyphs in rows of 32 codes, scaled 3x, as a PGM.
  constexpr int kScale = 3, kCell = 90;
  const int w = 32 * kCell / 2, h = 16 * 26 * kScale / 2 * 2;
  std::vector<uint8_t> img(static_cast<size_t>(w) * h, 128);
  int oy = 0;
  for (int f = 0; f < 2; ++f) {
    for (int row = 1; row < 8; ++row) {
      int ox = 0;
      for (int c = row * 32; c < row * 32 + 32; ++c) {
        const Glyph& g = blocks[f].glyphs[c];
        for (int y = 0; y < g.height; ++y)
          for (int x = 0; x < g.width; ++x) {
            const uint8_t v = g.pixels[static_cast<size_t>(y) * g.width + x];
            if (!v) continue;
            for (int sy = 0; sy < kScale; ++sy)
              for (int sx = 0; sx < kScale; ++sx) {
                const int px = ox + x * kScale + sx, py = oy + y * kScale + sy;
                if (px < w && py < h) img[static_cast<size_t>(py) * w + px] = v == 1 ? 0 : 255;
              }
          }
        ox += (g.width + 1) * kScale;
      }
      oy += 24 * kScale;
      if (oy >= h) break;
    }
  }
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return;
  std::fprintf(out, "P5\n%d %d\n255\n", w, h);
  std::fwrite(img.data(), 1, img.size(), out);
  std::fclose(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: vv_fontgen FONT_DIR OUT.cpp [PREVIEW.pgm]\n");
    return 2;
  }
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) return 1;
  Block blocks[2] = {BuildFont(lib, argv[1], kFonts[0], true), BuildFont(lib, argv[1], kFonts[1], false)};
  FT_Done_FreeType(lib);

  FILE* out = std::fopen(argv[2], "w");
  if (!out) {
    std::fprintf(stderr, "vv_fontgen: cannot write %s\n", argv[2]);
    return 1;
  }
  std::fprintf(out, "// Generated by vv_fontgen from DejaVu; do not edit.\n");
  std::fprintf(out, "#include <cstddef>\n#include <cstdint>\n\nnamespace vv::gfx {\n");
  for (int f = 0; f < 2; ++f) {
    const auto& bytes = blocks[f].bytes;
    std::fprintf(out, "extern const uint8_t %s[];\nextern const size_t %sSize;\n", kFonts[f].name, kFonts[f].name);
    std::fprintf(out, "const size_t %sSize = %zu;\n", kFonts[f].name, bytes.size());
    std::fprintf(out, "alignas(4) const uint8_t %s[%zu] = {", kFonts[f].name, bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) std::fprintf(out, "%s%u,", i % 32 ? "" : "\n", bytes[i]);
    std::fprintf(out, "\n};\n");
  }
  std::fprintf(out, "}  // namespace vv::gfx\n");
  std::fclose(out);
  if (argc > 3) WritePreview(argv[3], blocks);
  return 0;
}
