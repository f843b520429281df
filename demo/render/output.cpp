// Source files and recipe lists of the renderer.
#include "output.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace demo {

namespace fs = std::filesystem;

// Writes pictures, sounds, texts and raw bytes as source files under "src", one folder per target,
// and notes for each a recipe line saying how to make the archive member from it. Picture, Binary,
// Text and Sound share one path: SourcePath names the file, a writer fills it, and Recipe records
// it in members_ and lines_. Callers with several sources per member use SourcePath and Recipe
// directly. WriteLists must come last, as it turns the collected lines into list files and hashes
// the sources as they then are on disk.
Output::Output(std::string root) : root_(std::move(root)) { fs::create_directories(root_ + "/lists"); }

// Creates the folder but not the file. Only the target's folder is made, so the file name must not
// contain further folders.
std::string Output::SourcePath(const std::string& target, const std::string& file) {
  const std::string dir = root_ + "/src/" + target;
  fs::create_directories(dir);
  return dir + "/" + file;
}

void Output::Recipe(const std::string& target, const std::string& kind, const std::string& member,
                    const std::vector<std::string>& sources, const std::string& options) {
  auto& names = members_[target];
  // Checked before anything is recorded, so each member name occurs once per target; the same name
  // under another target is fine.
  if (std::find(names.begin(), names.end(), member) != names.end())
    throw std::runtime_error(target + ": member " + member + " made twice");
  names.push_back(member);
  std::string joined;
  for (const auto& s : sources) joined += (joined.empty() ? "" : ",") + s;
  // Four fields parted by "|", with sources joined by commas, so neither character may occur in a
  // path. Empty options still leave the last "|", which WriteLists relies on to find the fields.
  lines_[target].push_back(kind + "|" + member + "|" + joined + "|" + options);
}

void Output::Picture(const std::string& target, const std::string& member, const Canvas& picture,
                     const std::string& layout) {
  std::string file = member;
  // Keeps the source in the target's one folder: "MOVIES/OUTRO16.BM" is drawn to
  // "MOVIES_OUTRO16.BM.png", while the recipe keeps the slash.
  std::replace(file.begin(), file.end(), '/', '_');
  const std::string path = SourcePath(target, file + ".png");
  if (!picture.SavePng(path)) throw std::runtime_error("cannot write " + path);
  Recipe(target, layout, member, {path});
}

// The member name goes into the path unchanged, so unlike in Picture and Sound it must hold no
// slash.
void Output::Binary(const std::string& target, const std::string& member, const std::vector<uint8_t>& bytes) {
  const std::string path = SourcePath(target, member + ".bin");
  if (!WriteFile(path, bytes)) throw std::runtime_error("cannot write " + path);
  Recipe(target, "copy", member, {path});
}

// Bytes are written as given, so encoding and line ends are the caller's business. The scrambled
// flag only selects the recipe kind.
void Output::Text(const std::string& target, const std::string& member, const std::string& text, bool scrambled) {
  const std::string path = SourcePath(target, member + ".txt");
  if (!WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()))) throw std::runtime_error("cannot write " + path);
  Recipe(target, scrambled ? "scramble" : "copy", member, {path});
}

// The source is a 16-bit WAV whatever the recipe; that name only tells the packing step which
// format to produce.
void Output::Sound(const std::string& target, const std::string& member, const std::vector<int16_t>& samples, int rate,
                   int channels, const std::string& recipe, const std::string& options) {
  std::string file = member;
  std::replace(file.begin(), file.end(), '/', '_');
  const std::string path = SourcePath(target, file + ".wav");
  if (!WriteWav(path, samples, rate, channels)) throw std::runtime_error("cannot write " + path);
  Recipe(target, recipe, member, {path}, options);
}

namespace {

// FNV-1a over a source file: a list line changes whenever its sources do.
std::string SourceHash(const std::string& sources) {
  uint64_t h = 1469598103934665603ull;
  size_t start = 0;
  while (start <= sources.size()) {
    // The last name has no comma after it, so its end is the string's end; start then passes
    // size() and the loop stops.
    size_t end = sources.find(',', start);
    if (end == std::string::npos) end = sources.size();
    std::ifstream in(sources.substr(start, end - start), std::ios::binary);
    // The cast matters where char is signed: a byte such as 0x80 would otherwise widen to a
    // negative value and flip the upper bits of h.
    for (std::istreambuf_iterator<char> it(in), eof; it != eof; ++it) h = (h ^ static_cast<uint8_t>(*it)) * 1099511628211ull;
    start = end + 1;
  }
  char b[20];
  std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(h));
  return b;
}

}  // namespace

bool Output::WriteLists() const {
  for (const auto& [target, lines] : lines_) {
    std::string text;
    for (const auto& l : lines) {
      // In "bm|M|x.png|--k" the bars are at 2, 4 and 10, so the sources are the 5 characters from
      // index 5.
      const size_t a = l.find('|'), b = l.find('|', a + 1), c = l.find('|', b + 1);
      std::string files = l.substr(b + 1, c - b - 1);
      std::istringstream options(l.substr(c + 1));
      for (std::string word; options >> word;)
        if (fs::is_regular_file(word)) files += "," + word;  // sound tracks, subtitle lists
      text += l + "|" + SourceHash(files) + "\n";
    }
    // Left untouched when equal, so that only the archives whose sources changed are packed again.
    const std::string path = root_ + "/lists/" + target + ".list";
    // A list that does not exist yet reads as empty and so differs from the new text. Binary mode
    // on both sides keeps the comparison exact to the byte.
    std::ifstream old(path, std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
    if (before == text) continue;
    std::ofstream out(path, std::ios::trunc | std::ios::binary);
    out << text;
    if (!out) return false;
  }
  return true;
}

// Uses find rather than operator[], so asking about an unknown target adds no entry.
bool Output::Has(const std::string& target, const std::string& member) const {
  auto it = members_.find(target);
  return it != members_.end() && std::find(it->second.begin(), it->second.end(), member) != it->second.end();
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate, int channels) {
  std::vector<uint8_t> b;
  // WAV fields are little-endian, so the low byte goes first whatever the host: 0x12345678 is
  // stored as 78 56 34 12.
  auto u32 = [&b](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i))); };
  auto u16 = [&b](uint16_t v) { b.push_back(static_cast<uint8_t>(v)), b.push_back(static_cast<uint8_t>(v >> 8)); };
  auto tag = [&b](const char* t) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i])); };
  // Two bytes per sample, with samples counted over all channels; stereo input must already be
  // interleaved.
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
  // data header make the 36.
  tag("RIFF"), u32(36 + data), tag("WAVE"), tag("fmt "), u32(16), u16(1), u16(static_cast<uint16_t>(channels));
  // For 22050 Hz stereo this gives 88200 bytes per second and 4 bytes per frame.
  u32(static_cast<uint32_t>(rate)), u32(static_cast<uint32_t>(rate * channels * 2)), u16(static_cast<uint16_t>(channels * 2)), u16(16);
  tag("data"), u32(data);
  for (int16_t s : samples) u16(static_cast<uint16_t>(s));
  return WriteFile(path, b);
}

}  // namespace demo
