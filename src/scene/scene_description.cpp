// Scene description file (CCG): background, elements and the small sections;
// footprint preparation and the element look-up.
#include "scene/scene_description.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "scene/image_check.h"
#include "scene/raw_file.h"
#include "scene/text_file.h"
#include "scene/words.h"

namespace vv::scene {
namespace {

// Loads a scene's background, elements and settings from its description file and answers look-ups
// by name or index. LoadSceneDescription drops the old elements, then reads the background, the
// elements of [grafiki], those of [elementy] and the small sections through one shared word
// reader, stopping at the first error. PrepareFootprints is a separate pass to run after loading;
// it sets the centre and the valid flag of each footprint. The image getters return spans into the
// scene's own buffers, so these must not be kept across a reload or FreeSceneImages.
bool IsHeader(const std::string& w) { return !w.empty() && w[0] == '['; }

// An Image8 as a 16-bit image: palette colours per pixel, 0 stays transparent.
std::vector<uint8_t> Image8To16(const std::vector<uint8_t>& img8) {
  // The input must come from UnpackImage8, which guarantees the 260 header bytes and width x
  // height pixels read here.
  const uint16_t w = ImageWidth(img8.data());
  const uint16_t h = ImageHeight(img8.data());
  const size_t pixels = size_t{w} * h;
  std::vector<uint8_t> out(kImage16HeaderSize + 2 * pixels);
  std::copy_n(img8.begin(), 4, out.begin());
  const uint8_t* palette = img8.data() + 4;
  const uint8_t* src = img8.data() + kImage8HeaderSize;
  uint8_t* dst = out.data() + kImage16HeaderSize;
  for (size_t i = 0; i < pixels; ++i) {
    // A pixel value of 6 takes palette bytes 6 and 7, the fourth colour. Clearing the low bit
    // keeps offset + 1 within the 256 palette bytes.
    const uint8_t offset = src[i] & 0xFE;  // pixel bytes are even byte offsets
    dst[2 * i] = palette[offset];
    dst[2 * i + 1] = palette[offset + 1];
  }
  return out;
}

Status ImageError(std::string_view image, std::string_view file, std::string_view what) {
  return Status::Fatal("Image " + std::string(image) + " in " + std::string(file) + " " + std::string(what));
}

Status LoadRawImage(FileSource& source, std::string_view image, std::string_view file, size_t max_size,
                    std::vector<uint8_t>& out) {
  return LoadRawFile(source, image, file, max_size, out);
}

Status LoadImage8(FileSource& source, std::string_view image, std::string_view file, std::vector<uint8_t>& out) {
  std::vector<uint8_t> staged;
  // The size limit applies to the packed file; the unpacked picture goes to `out` and may be
  // larger.
  if (Status s = LoadRawImage(source, image, file, kImage8StagingSize, staged); !s.ok()) return s;
  if (!UnpackImage8(staged.data(), staged.size(), out)) return ImageError(image, file, "is not a whole 8-bit image");
  return Status::Ok();
}

// Tells ReadElement whether a name starting with FLX makes a film slot: it does in Graphics, while
// in Elements it is loaded like other images.
enum class Section { Graphics, Elements };

Status TooMany(std::string_view what, std::string_view file, int limit) {
  return Status::Fatal("Too many " + std::string(what) + " in " + std::string(file) + " (limit " +
                       std::to_string(limit) + ")");
}

// One 15-word entry of [grafiki] or [elementy]; `first_word` is its name.
Status ReadElement(SceneDescription& scene, FileSource& source, WordReader& r, const std::string& first_word,
                   Section section, std::string_view file) {
  if (scene.elementCount >= kMaxElements) return TooMany("elements", file, kMaxElements);
  SceneElement& e = scene.elements[scene.elementCount];
  // Clears what an earlier entry left in this slot, including one that failed before it was
  // counted.
  e = SceneElement{};
  e.name.Set(UpperCase(first_word));
  const std::string name = e.name.str();
  int16_t kind = 0;
  r.ReadShort(kind);
  if (kind == 8 || kind == -8) {
    if (Status s = LoadImage8(source, name, file, e.image); !s.ok()) return s;
    // The element keeps both pictures, the 8-bit one in `image` and the converted one in
    // `image16`, and is recorded as kind 16 from here on.
    if (kind == -8) {
      e.image16 = Image8To16(e.image);
      e.from8Bit = true;
      kind = 16;
    }
  } else if (kind == 16) {
    if (section == Section::Graphics && StartsWith(name, "FLX")) {
      if (scene.filmPlaceholdersUsed >= kMaxFilmPlaceholders) return TooMany("FLX elements", file, kMaxFilmPlaceholders);
      // A film slot loads no file; it takes the next of the scene's small built-in pictures, which
      // ElementImage returns in its place.
      e.filmPlaceholder = scene.filmPlaceholdersUsed++;
      e.filmSlot = true;
    } else {
      if (Status s = LoadRawImage(source, name, file, kMaxRawImageSize, e.image); !s.ok()) return s;
      if (!IsWholeImage16(e.image.data(), e.image.size()))
        return ImageError(name, file, "is not a whole 16-bit image");
    }
  } else {
    return Status::Fatal("Element " + name + " in " + std::string(file) + " has kind " + std::to_string(kind) +
                         " (8, 16 or -8 expected)");
  }
  e.kind = kind;
  r.ReadShort(e.x);
  r.ReadShort(e.y);
  r.ReadFloat(e.scale);
  r.ReadFloat(e.secondFloat);
  for (Point16& p : e.footprint) {
    r.ReadShort(p.x);
    r.ReadShort(p.y);
  }
  // The eight footprint numbers are read even for a film slot, since the reader must move past
  // them to reach the next name; then they are dropped.
  if (e.filmSlot) e.footprint = {};
  // Raised last, so an entry that failed on the way stays outside the count.
  ++scene.elementCount;
  return Status::Ok();
}

Status ReadElements(SceneDescription& scene, FileSource& source, WordReader& r, Section section,
                    std::string_view file) {
  std::string word;
  while (!r.AtEnd()) {
    r.ReadToken(word);
    if (IsHeader(word)) break;
    if (Status s = ReadElement(scene, source, r, word, section, file); !s.ok()) return s;
  }
  return Status::Ok();
}

Status ReadBackground(SceneDescription& scene, FileSource& source, WordReader& r, std::string_view file) {
  std::string name;
  r.ReadToken(name);
  // The values of a normal scene are set first, so nothing of a previous wide scene remains when
  // the name has no "+".
  scene.wideScene = false;
  scene.sceneClip = {0, 0, kScreenWidth, kMaxBackgroundHeight};
  scene.minScrollX = 0;
  scene.maxScrollX = kNormalMaxScrollX;
  scene.initialScrollX = 0;
  // A "+" at the end of the name marks a wide scene and means that one more word, the initial
  // scroll, follows. The mark is removed before the name is used to load the picture.
  if (!name.empty() && name.back() == '+') {
    name.pop_back();
    scene.wideScene = true;
    scene.sceneClip[2] = kMaxBackgroundWidth;
    int16_t raw = 0;
    r.ReadShort(raw);
    const uint16_t initial = static_cast<uint16_t>(raw);
    // Read as unsigned, a negative start such as -1 becomes 65535 and is cut to the limit. Values
    // within the limit are rounded down to a multiple of 4, 103 to 100.
    scene.initialScrollX = initial > kNormalMaxScrollX ? kNormalMaxScrollX : static_cast<uint16_t>(initial & ~3u);
  }
  if (Status s = LoadRawImage(source, name, file, kBackgroundBufferSize, scene.backgroundImage); !s.ok()) return s;
  const std::vector<uint8_t>& bg = scene.backgroundImage;
  // The whole-image test comes first because the width and height tests read the header it checks
  // for.
  if (!IsWholeImage16(bg.data(), bg.size()) || ImageWidth(bg.data()) > kMaxBackgroundWidth ||
      ImageHeight(bg.data()) > kMaxBackgroundHeight)
    return ImageError(name, file, "is not a 16-bit background of at most 1016 x 480 pixels");
  if (scene.wideScene) {
    const int max_scroll = ImageWidth(bg.data()) - kScreenWidth;
    // The scroll range is what the picture has beyond the screen width, rounded down to a multiple
    // of 4 and capped: 150 spare pixels give 148.
    scene.maxScrollX = static_cast<int16_t>(max_scroll > kNormalMaxScrollX ? kNormalMaxScrollX : max_scroll / 4 * 4);
  }
  scene.backgroundName.Set(name);
  return Status::Ok();
}

// Each section is optional, and one that is absent leaves its fields as they were before the load.
Status ReadSmallSections(SceneDescription& scene, WordReader& r, std::string_view file) {
  std::string word;
  if (r.FindSection("[perspektywa]")) {
    r.ReadShort(scene.perspective.vanishingX);
    r.ReadShort(scene.perspective.horizonY);
    r.ReadShort(scene.perspective.baseY);
    r.ReadFloat(scene.perspective.baseScale);
  }
  if (r.FindSection("[swiatlo]")) {
    scene.lightCount = 0;
    while (!r.AtEnd()) {
      r.ReadToken(word);
      if (IsHeader(word)) break;
      if (scene.lightCount >= kMaxLightPoints) return TooMany("light points", file, kMaxLightPoints);
      Point16& p = scene.lightPoints[scene.lightCount++];
      // The word that might have been a header is already consumed, so it is parsed as x here and
      // just y is read from the file.
      p.x = ParseShort(word);
      r.ReadShort(p.y);
    }
  }
  if (r.FindSection("[obszar_chodu]")) {
    int16_t count = 0;
    r.ReadShort(count);
    // Checked before any corner is stored, as the triangle array has a fixed size; a negative
    // count is taken as 0 below.
    if (count > kMaxWalkTriangles) return TooMany("walk triangles", file, kMaxWalkTriangles);
    scene.walkTriangleCount = static_cast<uint16_t>(std::max<int16_t>(count, 0));
    for (int t = 0; t < scene.walkTriangleCount; ++t) {
      for (Point16& p : scene.walkTriangles[t].corners) {
        r.ReadShort(p.x);
        r.ReadShort(p.y);
      }
    }
  }
  for (int t = 0; t < scene.walkTriangleCount; ++t) {
    WalkTriangle& tri = scene.walkTriangles[t];
    const auto& c = tri.corners;
    // Precomputes the y range that PointInWalkTriangle uses to reject points early. The corners
    // themselves keep the file's order.
    tri.lowestY = std::min({c[0].y, c[1].y, c[2].y});
    tri.highestY = std::max({c[0].y, c[1].y, c[2].y});
  }
  if (r.FindSection("[kolor_liter]")) {
    for (int16_t& v : scene.textColours) r.ReadShort(v);
  }
  return Status::Ok();
}

// The difference wraps to 16 bits: 30000 - (-30000) is 60000 and comes out as -5536.
int16_t Diff16(int a, int b) { return static_cast<int16_t>(static_cast<uint16_t>(a - b)); }

// Cross product of the edges a-b and b-c, positive when the path turns clockwise on screen, where
// y grows down. (0, 0), (10, 0), (10, 10) gives 10 * 10 - 0 * 0 = 100; three corners in a line
// give 0.
int32_t Turn(Point16 a, Point16 b, Point16 c) {
  const int64_t t = int64_t{Diff16(b.x, a.x)} * Diff16(c.y, b.y) - int64_t{Diff16(c.x, b.x)} * Diff16(b.y, a.y);
  return static_cast<int32_t>(static_cast<uint32_t>(t));
}

struct Line {
  float slope;
  float intercept;
};

Line LineThrough(Point16 a, Point16 b) {
  int bx = b.x;
  // A vertical line is tilted by one pixel to avoid dividing by zero: (5, 0) and (5, 8) give slope
  // 8 and intercept -40.
  if (a.x == bx) bx += 1;
  const float slope = static_cast<float>(b.y - a.y) / static_cast<float>(bx - a.x);
  return {slope, static_cast<float>(a.y) - slope * static_cast<float>(a.x)};
}

int16_t ToShort(float v) {
  // The comparisons are negated so that a NaN also ends here; converting a NaN or an out-of-range
  // float to an integer is undefined.
  if (!(v > -32768.0f)) return -32768;
  if (!(v < 32767.0f)) return 32767;
  return static_cast<int16_t>(v);
}

Point16 FootprintCentre(const std::array<Point16, 4>& c) {
  const Line l02 = LineThrough(c[0], c[2]);
  const Line l13 = LineThrough(c[1], c[3]);
  // Crossing of the two diagonals. For the square (0, 0), (10, 0), (10, 10), (0, 10) the lines are
  // y = x and y = -x + 10, so x = (0 - 10) / (-1 - 1) = 5 and y = 5.
  const float x = (l02.intercept - l13.intercept) / (l13.slope - l02.slope);
  const float y = l13.slope * x + l13.intercept;
  if (!std::isfinite(x) || !std::isfinite(y)) {
    // Parallel diagonals (a flat outline) have no crossing: take the mean.
    return {static_cast<int16_t>((c[0].x + c[1].x + c[2].x + c[3].x) / 4),
            static_cast<int16_t>((c[0].y + c[1].y + c[2].y + c[3].y) / 4)};
  }
  return {ToShort(x), ToShort(y)};
}

void Nudge(int16_t& a, int16_t& b) {
  if (a == b) b = static_cast<int16_t>(b + 1);
}

}  // namespace

SceneDescription::SceneDescription() {
  for (FilmPlaceholder& p : filmPlaceholders) {
    p = {};
    p[0] = 4;  // width 4, height 1
    p[2] = 1;
  }
}

// Assigning a fresh element releases its picture buffers. The background picture is not touched
// here; ReadBackground loads over it.
void FreeSceneImages(SceneDescription& scene) {
  for (int i = 0; i < scene.elementCount; ++i) scene.elements[i] = SceneElement{};
  scene.elementCount = 0;
  scene.graphicsCount = 0;
}

Status LoadSceneDescription(SceneDescription& scene, FileSource& source, std::string_view file_name) {
  FreeSceneImages(scene);
  scene.scrollDirection = 0;
  scene.filmPlaceholdersUsed = 0;
  const std::string file(file_name);
  std::vector<uint8_t> text;
  bool found = false;
  if (Status s = LoadTextFile(source, file, text, TextPresence::Required, true, &found); !s.ok()) return s;
  if (found && text.empty()) return Status::Fatal("Error dlugosci: " + file + " ");
  WordReader r(text.data(), text.size());
  if (!r.FindSection("[grafiki]")) return Status::Fatal("NO [graphisc] SECTION " + file);
  if (Status s = ReadBackground(scene, source, r, file); !s.ok()) return s;
  if (Status s = ReadElements(scene, source, r, Section::Graphics, file); !s.ok()) return s;
  // Marks the boundary in the shared list: indexes below it come from [grafiki], those from it
  // upwards from [elementy].
  scene.graphicsCount = scene.elementCount;
  if (r.FindSection("[elementy]")) {
    if (Status s = ReadElements(scene, source, r, Section::Elements, file); !s.ok()) return s;
  }
  return ReadSmallSections(scene, r, file);
}

void PrepareFootprints(SceneDescription& scene) {
  for (int i = 0; i < scene.elementCount; ++i) {
    SceneElement& e = scene.elements[i];
    auto& c = e.footprint;
    // Taken from the corners as the file gave them, before the nudging below shifts some of them.
    e.footprintCentre = FootprintCentre(c);
    // Requires a clockwise outline, the direction PointInFootprint expects. A film slot's zeroed
    // footprint is never valid.
    e.footprintValid = !e.filmSlot && Turn(c[0], c[1], c[2]) > 0 && Turn(c[1], c[2], c[3]) > 0 &&
                       Turn(c[2], c[3], c[0]) > 0;
    if (!e.footprintValid) continue;
    // Separates neighbouring corners that share a coordinate, so that upright edges get a finite
    // slope. Each step sees the result of the one before: (0, 0), (10, 0), (10, 10), (0, 10)
    // becomes (1, 0), (10, 1), (11, 10), (0, 11).
    Nudge(c[0].x, c[1].x);
    Nudge(c[1].x, c[2].x);
    Nudge(c[2].x, c[3].x);
    Nudge(c[3].x, c[0].x);
    Nudge(c[0].y, c[1].y);
    Nudge(c[1].y, c[2].y);
    Nudge(c[2].y, c[3].y);
    Nudge(c[3].y, c[0].y);
  }
}

// Element names are stored upper-cased, so the wanted name is too; of duplicates the lowest index
// wins.
int FindElement(const SceneDescription& scene, std::string_view name) {
  const std::string wanted = UpperCase(name);
  for (int i = 0; i < scene.elementCount; ++i)
    if (scene.elements[i].name == wanted) return i;
  return -1;
}

int FindAnima(const SceneDescription& scene, std::string_view name) {
  const std::string wanted = UpperCase(name);
  for (int i = 0; i < scene.animaCount; ++i)
    if (scene.animas[i].name == wanted) return i;
  return -1;
}

int FindShadowPath(const SceneDescription& scene, std::string_view name) {
  const std::string wanted = UpperCase(name);
  // Shadow paths follow the animas in the same array. With 5 animas and 2 shadow paths, indexes 5
  // and 6 are searched, and the result is an index into the whole array.
  for (int i = scene.animaCount; i < scene.animaCount + scene.shadowPathCount; ++i)
    if (scene.animas[i].name == wanted) return i;
  return -1;
}

// An index out of range gives an empty span. An element converted from 8 bits gives its 8-bit
// picture here; ElementDrawImage gives the 16-bit one.
std::span<const uint8_t> ElementImage(const SceneDescription& scene, int element) {
  if (element < 0 || element >= scene.elementCount) return {};
  const SceneElement& e = scene.elements[element];
  if (e.filmSlot) return scene.filmPlaceholders[e.filmPlaceholder];
  return e.image;
}

std::span<const uint8_t> ElementDrawImage(const SceneDescription& scene, int element) {
  if (element >= 0 && element < scene.elementCount && scene.elements[element].from8Bit)
    return scene.elements[element].image16;
  return ElementImage(scene, element);
}

std::span<const uint8_t> AnimaFrameImage(const SceneDescription& scene, int anima, int frame) {
  // Bounded by the array size rather than animaCount, because shadow paths live behind the animas
  // and are asked for by the same kind of index.
  if (anima < 0 || anima >= kMaxAnimaSlots) return {};
  const Anima& a = scene.animas[anima];
  if (frame < 0 || frame >= a.frameCount) return {};
  // Frame 0 is the picture of the anima's own element; frames from 1 up come from its own list.
  if (frame == 0) return ElementImage(scene, a.element);
  return a.frames[frame];
}

}  // namespace vv::scene
