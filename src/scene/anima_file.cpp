// Anima file (ACI): element sections with their REC sequence blocks and
// frame lines, and the shadow path sections "[SHAD0]" to "[SHAD3]".
#include <string>

#include "scene/image_check.h"
#include "scene/raw_file.h"
#include "scene/scene_description.h"
#include "scene/text_file.h"
#include "scene/words.h"

namespace vv::scene {
namespace {

bool IsHeader(const std::string& w) { return !w.empty() && w[0] == '['; }

Status TooMany(std::string_view what, std::string_view file, int limit) {
  return Status::Fatal("Too many " + std::string(what) + " in " + std::string(file) + " (limit " +
                       std::to_string(limit) + ")");
}

// One "REC ... END" block appended to sequence s; `word` holds "REC".
Status ReadSequenceBlock(Anima& a, WordReader& r, int s, std::string& word) {
  for (;;) {
    // At the end of the data the last word comes back again and again, so a
    // block cut off by the end fills up and is refused below; it never hangs.
    r.ReadToken(word);
    if (word == "END") return Status::Ok();
    int16_t v = ParseShort(word);
    int16_t& length = a.sequenceLengths[s];
    if (length == 0 && v < 0) v = static_cast<int16_t>(-v);
    a.sequences[s][length++] = v;
    if (length >= kMaxSequenceLength) return Status::Fatal("Too many positions in " + std::to_string(s) + " REC section");
  }
}

Status ReadElementSection(SceneDescription& scene, FileSource& source, WordReader& r, int element,
                          std::string_view file) {
  if (scene.animaCount >= kMaxAnimaSlots) return TooMany("animas", file, kMaxAnimaSlots);
  SceneElement& e = scene.elements[element];
  Anima& a = scene.animas[scene.animaCount];
  e.hasAnima = true;
  a.name.Set(e.name.view());
  a.element = static_cast<int16_t>(element);
  a.drawObject = e.drawObject;
  a.kind = e.kind;
  a.from8Bit = e.from8Bit;
  a.film = StartsWith(e.name.view(), "FLX");
  a.mode = 3;
  a.darknessTable = -1;
  a.castsShadow = false;
  a.sequenceLengths = {};
  a.frameOffsets[0] = {};
  int16_t n = 0;
  r.ReadShort(n);
  a.decodeBufferSize = n < 0 ? 0 : n;
  a.decodeBuffer.assign(size_t(a.decodeBufferSize) * kDecodeBufferUnit + 2, 0);
  // Raw 16-bit frames go to the sprite layer as they are, so they must be whole.
  const bool frames_are_image16 = a.kind == 16 && !a.from8Bit && !a.film;

  int frame = 1;
  int s = 0;
  std::string word;
  while (!r.AtEnd()) {
    r.ReadToken(word);
    if (IsHeader(word)) break;
    bool ended = false;
    while (word == "REC") {
      if (s >= kMaxSequences) return TooMany("REC sections", file, kMaxSequences);
      if (Status st = ReadSequenceBlock(a, r, s, word); !st.ok()) return st;
      ++s;
      // After the last block: a new section or the end of the data ends the
      // section; neither is a frame file.
      if (r.AtEnd()) {
        ended = true;
        break;
      }
      r.ReadToken(word);
    }
    if (ended || IsHeader(word)) break;
    if (frame >= kMaxAnimaFrames) return TooMany("frames in section " + e.name.str(), file, kMaxAnimaFrames);
    std::vector<uint8_t>& image = a.frames[frame];
    if (Status st = LoadRawFile(source, word, file, kMaxRawImageSize, image); !st.ok()) return st;
    if (frames_are_image16 && !IsWholeImage16(image.data(), image.size()))
      return Status::Fatal("Image " + word + " in " + std::string(file) + " is not a whole 16-bit image");
    Point16& offset = a.frameOffsets[frame];
    offset = {};
    r.ReadShort(offset.x);
    r.ReadShort(offset.y);
    ++frame;
    s = 0;
  }
  a.frameCount = static_cast<int16_t>(frame);
  ++scene.animaCount;
  return Status::Ok();
}

Status ReadShadowSection(SceneDescription& scene, WordReader& r, int k, std::string_view file) {
  const int slot = scene.animaCount + scene.shadowPathCount;
  if (slot >= kMaxAnimaSlots) return TooMany("animas and shadow paths", file, kMaxAnimaSlots);
  Anima& a = scene.animas[slot];
  a.name.Set("SHAD" + std::to_string(k));
  int points = 0;
  std::string word;
  while (!r.AtEnd()) {
    r.ReadToken(word);
    if (IsHeader(word)) break;
    if (points >= kMaxAnimaFrames) return TooMany("shadow path points", file, kMaxAnimaFrames);
    Point16& p = a.frameOffsets[points++];
    p.x = ParseShort(word);
    p.y = 0;
    r.ReadShort(p.y);
  }
  a.frameCount = static_cast<int16_t>(points);
  ++scene.shadowPathCount;
  return Status::Ok();
}

}  // namespace

void FreeAnimas(SceneDescription& scene) {
  for (Anima& a : scene.animas) {
    for (int f = 1; f < a.frameCount && f < kMaxAnimaFrames; ++f) a.frames[f] = {};
    a.decodeBuffer = {};
    a.name.Clear();
    a.element = -1;
    a.frameCount = 0;
    a.sequenceLengths = {};
    a.decodeBufferSize = 0;
  }
  scene.animaCount = 0;
  scene.shadowPathCount = 0;
}

Status LoadAnimaFile(SceneDescription& scene, FileSource& source, std::string_view file_name) {
  FreeAnimas(scene);
  std::vector<uint8_t> text;
  if (Status s = LoadTextFile(source, file_name, text, TextPresence::Optional); !s.ok()) return s;
  if (text.empty()) return Status::Ok();
  WordReader r(text.data(), text.size());
  for (int i = 0; i < scene.elementCount; ++i) {
    if (!r.FindSection("[" + scene.elements[i].name.str() + "]")) continue;
    if (Status s = ReadElementSection(scene, source, r, i, file_name); !s.ok()) return s;
  }
  for (int k = 0; k < kMaxShadowPaths; ++k) {
    if (!r.FindSection("[SHAD" + std::to_string(k) + "]")) continue;
    if (Status s = ReadShadowSection(scene, r, k, file_name); !s.ok()) return s;
  }
  return Status::Ok();
}

}  // namespace vv::scene
