// vvtool anim: ".FLX" animations and film streams: their header and chunks,
// every frame decoded to PNG, and new ones built from PNG frames (with type 3
// placements for film streams drawn in place).
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "movie/encode.h"
#include "movie/flx.h"
#include "platform/png.h"
#include "tools/command.h"

namespace vv::tools {
namespace {

// Inspects, unpacks and builds animation files through the movie library, with one function per
// subcommand. Info walks the chunk list without decoding pictures, while Decode steps a film
// stream and saves the canvas after each step. Encode works in two passes: it first loads all
// frames and gathers their colours, then maps them to one shared palette and hands the result to
// the encoder. Run passes the arguments to RunSubcommands, and the three functions report failure
// through the value of Fail.
constexpr const char* kUsage =
    "usage: vvtool anim info FILE.FLX [--json]\n"
    "       vvtool anim decode FILE.FLX OUTDIR [--json]\n"
    "       vvtool anim encode OUT.FLX FRAMES.png... [--style 2|3] [--placed]\n"
    "\n"
    "info    frame count, size, drawing style and the count of each chunk type\n"
    "decode  writes OUTDIR/frame_0001.png ... (colour 0 transparent) and prints one\n"
    "        line per frame: its number, kind (frame or empty) and the placement\n"
    "        of a type 3 chunk (x y w h)\n"
    "encode  same-sized PNG frames, palette of 255 colours plus transparent 0\n"
    "        (alpha below 128); --placed writes before each frame a type 3 chunk\n"
    "        with the box of its opaque pixels and sets style 3 (film streams\n"
    "        drawn in place); the default style is 2\n";

int Info(Args& args) {
  const bool json = TakeFlag(args, "--json");
  if (args.size() != 1) return Fail("anim info takes FILE.FLX");
  std::vector<uint8_t> file;
  if (!ReadAll(args[0], &file)) return Fail("cannot read " + args[0]);
  movie::FlxHeader h;
  std::string error;
  if (!movie::ParseFlxHeader(file, args[0], &h, &error)) return Fail(error);
  // One counter per possible type value, so unknown chunk types are counted too.
  size_t counts[256] = {};
  size_t pos = movie::kFlxHeaderBytes;
  // Each chunk's size leads to the next one, and the walk ends when pos reaches the end of the
  // file. A file with nothing after its header is accepted and has no chunk counts.
  while (pos < file.size()) {
    movie::Chunk c;
    if (!movie::ReadChunk(std::span<const uint8_t>(file).subspan(pos), &c))
      return Fail(args[0] + ": at byte " + std::to_string(pos) + ": chunk runs past the end of the file");
    ++counts[c.type];
    pos += c.size;
  }
  if (json) {
    nlohmann::json j{{"file", args[0]}, {"frames", h.frame_count}, {"width", h.width}, {"height", h.height},
                     {"style", h.style}};
    // Types that do not occur are left out, and "chunks" itself is created by the first one found,
    // so a file without chunks has no such key in its JSON.
    for (int t = 0; t < 256; ++t)
      if (counts[t]) j["chunks"][std::to_string(t)] = counts[t];
    std::printf("%s\n", j.dump(1).c_str());
    return 0;
  }
  std::printf("anim %s frames %u width %u height %u style %u\n", args[0].c_str(), h.frame_count, h.width, h.height,
              h.style);
  for (int t = 0; t < 256; ++t)
    if (counts[t]) std::printf("chunk type %d count %zu\n", t, counts[t]);
  return 0;
}

int Decode(Args& args) {
  const bool json = TakeFlag(args, "--json");
  if (args.size() != 2) return Fail("anim decode takes FILE.FLX OUTDIR");
  const std::string dir = args[1] + (args[1].back() == '/' ? "" : "/");
  // The result is ignored because the directory may already exist; if it could not be made,
  // writing the first PNG fails and reports it. Parent directories are not created.
  mkdir(args[1].c_str(), 0755);
  std::vector<uint8_t> file;
  if (!ReadAll(args[0], &file)) return Fail("cannot read " + args[0]);
  auto s = std::make_unique<movie::FilmStream>();
  std::string error;
  if (!movie::OpenFilmStream(*s, file, args[0], &error)) return Fail(error);
  nlohmann::json frames = nlohmann::json::array();
  for (;;) {
    const movie::FilmStep r = movie::StepFilmStream(*s, &error);
    if (r == movie::FilmStep::End) break;
    // PNG files and text lines from earlier steps stay when the stream breaks later on, but the
    // JSON list is printed after the loop and is then lost.
    if (r == movie::FilmStep::Broken) return Fail(args[0] + ": " + error);
    char name[32];
    // The number is read after the step that counts the frame. Four digits are a minimum, so frame
    // 12345 becomes frame_12345.png.
    std::snprintf(name, sizeof name, "frame_%04d.png", s->frames_played);
    if (!platform::WritePng16(dir + name, s->frame.data(), s->header.width, s->header.width, s->header.height,
                              platform::PixelFormat::Rgb565, true))
      return Fail("cannot write " + dir + name);
    // An empty step still gets its own PNG, written from the canvas as it stands, so file numbers
    // have no gaps.
    const char* kind = r == movie::FilmStep::Frame ? "frame" : "empty";
    if (json) {
      nlohmann::json f{{"frame", s->frames_played}, {"kind", kind}, {"file", name}};
      if (s->placed)
        f["placement"] = {s->placement.x, s->placement.y, s->placement.w, s->placement.h};
      frames.push_back(f);
    } else if (s->placed) {
      std::printf("frame %d %s placement %d %d %d %d\n", s->frames_played, kind, s->placement.x, s->placement.y,
                  s->placement.w, s->placement.h);
    } else {
      std::printf("frame %d %s\n", s->frames_played, kind);
    }
  }
  if (json) std::printf("%s\n", frames.dump(1).c_str());
  return 0;
}

int Encode(Args& args) {
  std::string style_text = "2";
  // Options are taken out first, so that what remains is the output name followed by the frames.
  const bool placed = TakeFlag(args, "--placed");
  const bool has_style = TakeOption(args, "--style", &style_text);
  if (args.size() < 2) return Fail("anim encode takes OUT.FLX and at least one frame");
  // An explicit --style wins over the default that --placed brings: both together with --style 2
  // give 2, --placed alone gives 3.
  const int style = placed && !has_style ? 3 : std::atoi(style_text.c_str());
  if (style < 0 || style > 255) return Fail("anim encode: --style takes 0 to 255");
  std::string error;
  std::vector<std::vector<uint8_t>> pictures;
  int w = 0, h = 0;
  movie::ColourHistogram hist;
  for (size_t i = 1; i < args.size(); ++i) {
    int fw, fh;
    std::vector<uint8_t> rgba;
    if (!platform::ReadPngRgba(args[i], &rgba, &fw, &fh, &error)) return Fail(error);
    // The first frame fixes the size that all later ones must match.
    if (i == 1) w = fw, h = fh;
    if (fw != w || fh != h) return Fail(args[i] + ": frames differ in size");
    if (w > movie::kMaxFilmWidth || h > movie::kMaxFilmHeight) return Fail(args[i] + ": larger than 1024 x 1024");
    hist.Add(rgba);
    // The pictures stay in memory because none can be mapped before the histogram has seen the
    // last one.
    pictures.push_back(std::move(rgba));
  }
  // One entry fewer than the palette holds, since index 0 is kept for transparent pixels.
  const std::vector<movie::Rgb> colours = hist.MedianCut(movie::kPaletteEntries - 1);
  std::vector<uint16_t> palette(movie::kPaletteEntries, 0);
  for (size_t i = 0; i < colours.size(); ++i) {
    const uint16_t c = movie::RgbToScreen(colours[i][0], colours[i][1], colours[i][2], false);
    // Colour i sits at index i + 1. A black that converts to 0 is stored as 1, or it would vanish
    // when drawn.
    palette[i + 1] = c ? c : 0x0001;  // 0 stays the transparent colour
  }
  movie::PaletteMapper mapper(colours, 1, true);
  std::vector<movie::FlxFrameInput> frames(pictures.size());
  for (size_t k = 0; k < pictures.size(); ++k) {
    frames[k].indexes.resize(static_cast<size_t>(w) * h);
    mapper.Map(pictures[k], frames[k].indexes);
    if (!placed) continue;
    // Starts as an inverted box, so the first opaque pixel sets all four edges. Opaque columns 10
    // to 19 on row 5 alone give x 10, y 5, w 10, h 1.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (frames[k].indexes[static_cast<size_t>(y) * w + x]) {
          x0 = std::min(x0, x), x1 = std::max(x1, x);
          y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    frames[k].placed = true;
    // With no opaque pixel x1 is still -1, and the frame keeps its default placement although it
    // is marked as placed.
    if (x1 >= 0) frames[k].placement = {int16_t(x0), int16_t(y0), int16_t(x1 - x0 + 1), int16_t(y1 - y0 + 1)};
  }
  movie::FlxHeader header;
  header.width = uint16_t(w);
  header.height = uint16_t(h);
  header.style = uint8_t(style);
  std::vector<uint8_t> out;
  // The whole file is built in memory first, so a failed encode leaves an existing output file
  // untouched.
  if (!movie::EncodeFlx(header, palette, frames, &out, &error)) return Fail("anim encode: " + error);
  if (!WriteAll(args[0], out)) return Fail("cannot write " + args[0]);
  std::printf("%s: %zu frames of %d x %d, style %d, %zu bytes\n", args[0].c_str(), frames.size(), w, h, style, out.size());
  return 0;
}

int Run(const Args& args) {
  return RunSubcommands(args, "anim", kUsage, {{"info", &Info}, {"decode", &Decode}, {"encode", &Encode}});
}

// The constructor runs during static initialisation, so linking this file in is enough to add the
// command.
static RegisterCommand reg({"anim", "inspect, decode and build .FLX animations and film streams", &Run});

}  // namespace
}  // namespace vv::tools
