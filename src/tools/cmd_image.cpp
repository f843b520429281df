// vvtool image: the game's picture layouts (".BM" 16-bit, uncompressed
// 8-bit, packed ".PBM") to and from PNG, and a description of a picture,
// a ".SFB" hotspot table or a circle mask.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gfx/image.h"
#include "gfx/palette_reduce.h"
#include "platform/png.h"
#include "tools/command.h"

namespace vv::tools {
namespace {

// Converts pictures between PNG and the game's layouts and describes picture, hotspot and mask
// files. Run takes the options and the action off the arguments, then calls Decode, Encode or Info
// with the parsed layout. Decode and Info share LoadPicture, which brings the three picture
// layouts to plain 5-6-5 pixels. Encode goes the other way, with From8888 deciding what is
// transparent before any palette is built. Throughout, colour value 0 means transparent, so a
// visible pixel must not end up with it.
constexpr const char* kUsage =
    "usage: vvtool image decode IN OUT.png --as bm|pbm|image8\n"
    "       vvtool image encode IN.png OUT --as bm|pbm|image8\n"
    "       vvtool image info FILE --as bm|pbm|image8|sfb|cm [--json]\n"
    "\n"
    "decode  writes the picture as PNG; the transparent colour 0x0000 becomes alpha 0\n"
    "encode  writes a PNG in the game's layout: pixels with alpha below 128 become\n"
    "        transparent, opaque black becomes 0x0001 so that it stays visible; the\n"
    "        8-bit layouts take at most 127 colours (more are reduced by median cut,\n"
    "        with a note on standard error) and \"pbm\" packs runs and literals\n"
    "info    one \"key value\" line per property (or JSON with --json): size and\n"
    "        palette use for pictures, one line per record for \"sfb\" and \"cm\"\n";

// Sfb and Cm are tables that just Info can read; None is ParseLayout's answer to an unknown name.
enum class Layout { Bm, Pbm, Image8, Sfb, Cm, None };

Layout ParseLayout(const std::string& s) {
  if (s == "bm") return Layout::Bm;
  if (s == "pbm") return Layout::Pbm;
  if (s == "image8") return Layout::Image8;
  if (s == "sfb") return Layout::Sfb;
  if (s == "cm") return Layout::Cm;
  return Layout::None;
}

// An empty file counts as read and gives an empty vector; judging the contents is left to the
// parsers.
bool ReadWhole(const std::string& path, std::vector<uint8_t>* out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + path;
    return false;
  }
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  // Opening empties an existing file, so a write that fails afterwards has already lost the old
  // contents.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out || !out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

// A decoded picture of any layout: 5-6-5 pixels, and the Image8 form for the paletted ones.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint16_t> pixels;
  // Stays empty for Bm, which has no palette.
  std::vector<uint8_t> image8;  // 260 + w x h bytes for bm-less layouts
  // Info compares this with the pixel count to tell whether a packed stream was complete.
  size_t produced = 0;          // pbm: pixels the stream itself produced
};

bool LoadPicture(const std::string& path, Layout layout, Picture* pic, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!ReadWhole(path, &bytes, error)) return false;
  if (layout == Layout::Bm) {
    gfx::Image16 img;
    if (!gfx::ViewImage16(bytes, path, &img, error)) return false;
    pic->width = img.width, pic->height = img.height;
    // The pixels are copied because the file buffer ends with this function while pic lives on.
    pic->pixels.assign(img.pixels, img.pixels + static_cast<size_t>(img.width) * img.height);
    return true;
  }
  if (layout == Layout::Pbm) {
    gfx::PackedImage8 packed;
    if (!gfx::ViewPackedImage8(bytes, path, &packed, error)) return false;
    // Unpacking rebuilds the uncompressed layout, header included, so that both paletted forms go
    // through the same ViewImage8 call below.
    pic->image8.resize(gfx::DecodedImage8Bytes(packed));
    gfx::DecodeImage8(packed, pic->image8, &pic->produced);
  } else {
    pic->image8 = bytes;
  }
  gfx::Image8 img;
  if (!gfx::ViewImage8(pic->image8, path, &img, error)) return false;
  pic->width = img.width, pic->height = img.height;
  pic->pixels.resize(static_cast<size_t>(img.width) * img.height);
  for (size_t i = 0; i < pic->pixels.size(); ++i) pic->pixels[i] = img.Colour(img.pixels[i]);
  // An uncompressed picture has no stream that could stop early, so it counts as fully produced.
  if (layout == Layout::Image8) pic->produced = pic->pixels.size();
  return true;
}

uint16_t From8888(const uint8_t* p) {
  // Alpha is a plain switch here: 127 is transparent, 128 fully visible.
  if (p[3] < 128) return gfx::kTransparent;
  const uint16_t c = gfx::Rgb565(p[0] >> 3, p[1] >> 2, p[2] >> 3);
  // Not just pure black needs this: 7, 3, 7 also loses all its bits in the shifts and would turn
  // transparent. The value 1 is the darkest blue.
  return c == gfx::kTransparent ? 1 : c;
}

// Low byte first: 0x1234 is stored as 34 12. The vector must already reach at + 2 bytes, since
// nothing is appended.
void PutU16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v), out[at + 1] = static_cast<uint8_t>(v >> 8);
}

int Decode(Args& args, Layout layout) {
  if (args.size() != 2) return Fail("image decode needs IN and OUT.png (see vvtool image --help)");
  Picture pic;
  std::string error;
  if (!LoadPicture(args[0], layout, &pic, &error)) return Fail(error);
  // PNG does not allow a width or height of zero.
  if (pic.width == 0 || pic.height == 0) return Fail(args[0] + ": the picture is empty");
  if (!platform::WritePng16(args[1], pic.pixels.data(), pic.width, pic.width, pic.height,
                            platform::PixelFormat::Rgb565, true))
    return Fail("cannot write " + args[1]);
  return 0;
}

int Encode(Args& args, Layout layout) {
  if (args.size() != 2) return Fail("image encode needs IN.png and OUT (see vvtool image --help)");
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  std::string error;
  if (!platform::ReadPngRgba(args[0], &rgba, &w, &h, &error)) return Fail(args[0] + ": " + error);
  // The header keeps each side in 16 bits, so a larger value would be cut off.
  if (w > 0xFFFF || h > 0xFFFF) return Fail(args[0] + ": larger than 65535 pixels a side");
  const size_t n = static_cast<size_t>(w) * h;
  std::vector<uint16_t> px(n);
  for (size_t i = 0; i < n; ++i) px[i] = From8888(&rgba[i * 4]);
  std::vector<uint8_t> out;
  if (layout == Layout::Bm) {
    out.resize(gfx::kImage16HeaderBytes + 2 * n);
    // Width and height take the first four bytes in both the 16-bit and the paletted header.
    PutU16(out, 0, static_cast<uint16_t>(w)), PutU16(out, 2, static_cast<uint16_t>(h));
    for (size_t i = 0; i < n; ++i) PutU16(out, gfx::kImage16HeaderBytes + 2 * i, px[i]);
    return WriteWhole(args[1], out, &error) ? 0 : Fail(error);
  }
  // Counts how often each visible colour occurs. Transparent pixels are left out so that they take
  // no palette room.
  std::map<uint16_t, size_t> use;
  for (uint16_t c : px)
    if (c != gfx::kTransparent) ++use[c];
  constexpr size_t kColours = gfx::kPaletteColours - 1;  // entry 0 is the transparent one
  const std::vector<uint16_t> palette = gfx::ReducePalette(use, kColours);
  // Having too many colours is reported but is no failure; the file is still written with the
  // reduced palette.
  if (use.size() > kColours)
    std::fprintf(stderr, "vvtool: %s has %zu colours; reduced to %zu\n", args[0].c_str(), use.size(), palette.size());
  std::map<uint16_t, uint8_t> byte_of;
  // A pixel byte is twice its palette index, and index 0 is reserved: the first colour gets byte
  // 2, the third 6, and the 127th 254, the highest that occurs. Working per distinct colour saves
  // a search for every pixel.
  for (auto [c, count] : use) byte_of[c] = static_cast<uint8_t>(2 * (1 + gfx::NearestColour(palette, c)));
  std::vector<uint8_t> pixels(n);
  // The lookup finds an entry each time, because each visible pixel was counted in use.
  for (size_t i = 0; i < n; ++i) pixels[i] = px[i] == gfx::kTransparent ? 0 : byte_of[px[i]];
  // The zero fill makes entry 0 and the unused entries transparent.
  out.assign(gfx::kImage8HeaderBytes, 0);
  PutU16(out, 0, static_cast<uint16_t>(w)), PutU16(out, 2, static_cast<uint16_t>(h));
  // The palette begins at byte 4 and entry 0 is skipped, so the first colour lands in bytes 6 and
  // 7.
  for (size_t i = 0; i < palette.size(); ++i) PutU16(out, 4 + 2 * (i + 1), palette[i]);
  // Packing changes the pixel bytes alone; the header is the same for both layouts.
  if (layout == Layout::Pbm) {
    const auto stream = gfx::PackImage8Pixels(pixels.data(), n);
    out.insert(out.end(), stream.begin(), stream.end());
  } else {
    out.insert(out.end(), pixels.begin(), pixels.end());
  }
  return WriteWhole(args[1], out, &error) ? 0 : Fail(error);
}

// Text output keeps the order in which the properties were added, as the JSON does.
void Print(const nlohmann::ordered_json& j, bool json) {
  if (json) {
    std::printf("%s\n", j.dump(2).c_str());
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    // An array becomes one line per record, led by its key, such as "row index 3 outside 12".
    if (it.value().is_array()) {
      for (const auto& rec : it.value()) {
        std::string line = it.key();
        for (auto f = rec.begin(); f != rec.end(); ++f) line += " " + f.key() + " " + f.value().dump();
        std::printf("%s\n", line.c_str());
      }
    } else {
      std::printf("%s %s\n", it.key().c_str(), it.value().is_string() ? it.value().get<std::string>().c_str() : it.value().dump().c_str());
    }
  }
}

int Info(Args& args, Layout layout, bool json) {
  if (args.size() != 1) return Fail("image info needs FILE (see vvtool image --help)");
  const std::string& path = args[0];
  std::string error;
  nlohmann::ordered_json j;
  if (layout == Layout::Sfb || layout == Layout::Cm) {
    std::vector<uint8_t> bytes;
    if (!ReadWhole(path, &bytes, &error)) return Fail(error);
    if (layout == Layout::Sfb) {
      std::vector<gfx::FrameHotspot> spots;
      if (!gfx::ParseHotspots(bytes, path, &spots, &error)) return Fail(error);
      j["records"] = spots.size();
      j["frame"] = nlohmann::ordered_json::array();
      for (size_t i = 0; i < spots.size(); ++i)
        j["frame"].push_back({{"index", i}, {"x", spots[i].x}, {"x_mirrored", spots[i].x_mirrored}, {"y", spots[i].y}});
    } else {
      gfx::CircleMask mask;
      if (!gfx::ParseCircleMask(bytes, path, &mask, &error)) return Fail(error);
      // The size is worked out from the file name, not from the contents, so a renamed mask can
      // report something else.
      j["size"] = gfx::CircleMaskSize(std::filesystem::path(path).filename().string());
      j["row"] = nlohmann::ordered_json::array();
      for (int r = 0; r < gfx::kCircleMaskRows; ++r) j["row"].push_back({{"index", r}, {"outside", mask.rows[r]}});
    }
    Print(j, json);
    return 0;
  }
  Picture pic;
  if (!LoadPicture(path, layout, &pic, &error)) return Fail(error);
  j["width"] = pic.width;
  j["height"] = pic.height;
  j["transparent_pixels"] = std::count(pic.pixels.begin(), pic.pixels.end(), gfx::kTransparent);
  std::set<uint16_t> colours(pic.pixels.begin(), pic.pixels.end());
  // The transparent value is removed so that the count covers visible colours.
  colours.erase(gfx::kTransparent);
  j["colours"] = colours.size();
  if (layout != Layout::Bm) {
    gfx::Image8 img;
    // The result needs no check: LoadPicture succeeded only because this same buffer passed the
    // same call.
    gfx::ViewImage8(pic.image8, path, &img, &error);
    std::set<int> used;
    int odd = 0;
    // The upper seven bits are the palette index and the lowest bit is counted apart: bytes 6 and
    // 7 both use entry 3, and 7 also adds to odd. Entry 0 counts as used if a pixel refers to it.
    for (size_t i = 0; i < pic.pixels.size(); ++i) used.insert(img.pixels[i] >> 1), odd += img.pixels[i] & 1;
    int transparent_entries = 0;
    // Looks at the whole palette, so reserved and unused zero entries are counted too.
    for (int i = 0; i < gfx::kPaletteColours; ++i) transparent_entries += img.palette[i] == gfx::kTransparent;
    j["palette_entries_used"] = used.size();
    j["transparent_palette_entries"] = transparent_entries;
    j["odd_pixel_bytes"] = odd;
    // A stream that ends before filling the picture gives false.
    if (layout == Layout::Pbm) j["stream_complete"] = pic.produced == pic.pixels.size();
  }
  Print(j, json);
  return 0;
}

int Run(const Args& in) {
  // Taking options removes them from the list, so this works on a copy.
  Args args = in;
  // Help comes before the check for --as, or asking for it would fail without a layout.
  if (TakeFlag(args, "--help") || TakeFlag(args, "-h")) {
    std::printf("%s", kUsage);
    return 0;
  }
  const bool json = TakeFlag(args, "--json");
  std::string as;
  if (!TakeOption(args, "--as", &as)) return Fail("image needs --as (see vvtool image --help)");
  const Layout layout = ParseLayout(as);
  if (layout == Layout::None) return Fail("unknown layout '" + as + "' (bm, pbm, image8, sfb or cm)");
  if (args.empty()) return Fail("image needs decode, encode or info (see vvtool image --help)");
  // With the options gone the action is first, wherever they stood on the command line. It is
  // copied because the next line erases it.
  const std::string verb = args[0];
  args.erase(args.begin());
  // Hotspot tables and masks have no pixels to convert, so decode and encode refuse them.
  const bool picture = layout == Layout::Bm || layout == Layout::Pbm || layout == Layout::Image8;
  if (verb == "decode" || verb == "encode") {
    if (!picture) return Fail("image " + verb + " takes --as bm, pbm or image8");
    return verb == "decode" ? Decode(args, layout) : Encode(args, layout);
  }
  if (verb == "info") return Info(args, layout, json);
  return Fail("unknown image action '" + verb + "' (decode, encode or info)");
}

static RegisterCommand reg({"image", "pictures to and from PNG; picture, hotspot and circle-mask info", &Run});

}  // namespace
}  // namespace vv::tools
