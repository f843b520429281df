// Character frames: brightening, decoding, placing; the hero's and the
// persons' pictures.
#include "world/character_draw.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "gfx/display.h"
#include "gfx/pixels.h"
#include "gfx/scaled_size.h"
#include "gfx/sprites.h"
#include "gfx/text.h"
#include "scene/scene_state.h"
#include "script/interpreter.h"
#include "world/directions.h"
#include "world/draw_order.h"
#include "world/walking.h"

namespace vv::world {
namespace {

constexpr int kBadFrameView = 0;
constexpr int kBadFrame = 4;
constexpr int kDebugLineY = 330;

// Low byte first and without a bounds check: the caller must know that the file holds both bytes.
int PixelWord(std::span<const uint8_t> file, size_t at) { return file[at] | (file[at + 1] << 8); }

// The sprite layer keeps 16-bit positions.
int Coord(double v) { return std::clamp(TruncInt(v), -32768, 32767); }

std::span<const scene::Point16> LightPoints() {
  const scene::SceneDescription& d = scene::Scenes().description;
  return {d.lightPoints.data(), std::min<size_t>(d.lightCount, d.lightPoints.size())};
}

// Truncated, but never below 1: 21 at 0.5 gives 10, while 1 at 0.5 gives 1 and not 0.
int ScaleChannel(int v, float factor) { return std::max(TruncInt(v * factor), 1); }

}  // namespace

float LightFactor(float x, float y, float scale, float brightness, std::span<const scene::Point16> lights) {
  // Without lights the distance stays at 1000, beyond the reach of 300 that a full-size character
  // has.
  int nearest = 1000;
  for (const scene::Point16& p : lights) {
    // The differences are widened to 64 bits so that their squares cannot overflow.
    const int64_t dx = TruncInt(static_cast<double>(x) - p.x);
    const int64_t dy = TruncInt((static_cast<double>(y) - p.y) * 3.0);
    nearest = std::min(nearest, TruncInt(std::sqrt(static_cast<double>(dx * dx + dy * dy))));
  }
  const int reach = TruncInt(scale * 300.0);
  float factor = brightness;
  // At scale 0.5 the reach is 150. A light 45 across and 20 down counts as 45 and 60, so 75 away,
  // and adds 75 / 150 = 0.5. A reach of 0 never gets here, so nothing is divided by zero.
  if (nearest < reach) factor += static_cast<float>(reach - nearest) / static_cast<float>(reach);
  return factor;
}

void ScalePalette(std::span<uint8_t> copy, float factor) {
  // The negated test also turns NaN away. From 1.0 upwards the palette stays as it is, so light
  // can cancel darkness but not overexpose.
  if (!(factor < 1.0f) || copy.size() < gfx::kImage8HeaderBytes) return;
  factor = std::max(factor, 0.0f);
  for (size_t at = gfx::kImage16HeaderBytes; at < gfx::kImage8HeaderBytes; at += 2) {
    const uint16_t c = static_cast<uint16_t>(copy[at] | (copy[at + 1] << 8));
    // Colour 0 must be skipped, since ScaleChannel would raise each of its channels to 1.
    if (c == 0) continue;
    const int r = ScaleChannel(c >> 11, factor);
    const int g = ScaleChannel((c >> 5) & 0x3F, factor);
    const int b = ScaleChannel(c & 0x1F, factor);
    // White, 0xFFFF, at factor 0.5 becomes 15, 31, 15, which packs to 0x7BEF.
    const uint16_t out = static_cast<uint16_t>(r << 11 | g << 5 | b);
    copy[at] = static_cast<uint8_t>(out);
    copy[at + 1] = static_cast<uint8_t>(out >> 8);
  }
}

float BrightenFrame(std::span<uint8_t> copy, float x, float y, float scale, float brightness,
                    std::span<const scene::Point16> lights) {
  const float factor = LightFactor(x, y, scale, brightness, lights);
  ScalePalette(copy, factor);
  return factor;
}

bool DrawCharacterFrame(int id, std::span<const uint8_t> file, const gfx::FrameHotspot& hotspot, float x,
                        float y, int sign, float scale, CharacterBuffers buffers, float* light_factor) {
  const int index = gfx::FindDrawObject(id);
  // The size test comes before the header is read, and the negated scale test also refuses NaN.
  if (index < 0 || file.size() < gfx::kImage8HeaderBytes || !(scale > 0.0f)) return false;
  // Perspective, turn and standing scales never exceed 1.0.
  scale = std::min(scale, 1.0f);
  const int width = PixelWord(file, 0), height = PixelWord(file, 2);
  if (width <= 0 || height <= 0 || width > kMaxDrawnSide || height > kMaxDrawnSide) return false;

  WorldState& w = World();
  // The palette is changed in a copy. Scaling the loaded file itself would darken it further with
  // each draw.
  w.frame_copy.assign(file.begin(), file.end());
  const float factor = BrightenFrame(w.frame_copy, x, y, scale, w.brightness, LightPoints());
  // Handed out before decoding, so the caller gets the factor even when the picture then fails.
  if (light_factor) *light_factor = factor;

  std::vector<uint8_t>& decoded = *buffers.decoded;
  const size_t need = gfx::kImage8HeaderBytes + static_cast<size_t>(width) * static_cast<size_t>(height);
  // The buffer keeps its largest size, which is why the view below is cut to `need` bytes.
  if (decoded.size() < need) decoded.resize(need);
  if (!gfx::DecodeImage8(w.frame_copy, decoded)) return false;
  gfx::Image8 image;
  std::string unused;
  if (!gfx::ViewImage8({decoded.data(), need}, "", &image, &unused)) return false;

  const int hx = sign < 0 ? hotspot.x_mirrored : hotspot.x;
  // The hotspot shrinks with the picture: at x = 320, scale 0.5 and hotspot 40, the left edge lies
  // at 320 - 20 = 300.
  const int px = Coord(x - static_cast<double>(scale) * hx);
  const int py = Coord(y - static_cast<double>(scale) * hotspot.y);
  // The draw object's kind decides who scales. A 16-bit object gets a picture already scaled and
  // mirrored here; an 8-bit one gets the decoded frame, and the sprite layer does both.
  if (gfx::Sprites().objects[index].kind == gfx::kKindImage16) {
    const int sw = gfx::ScaledSize(width, scale), sh = gfx::ScaledSize(height, scale);
    // A picture that shrinks to nothing hides the object, so that the previous frame does not stay
    // on screen, and still counts as drawn.
    if (sw <= 0 || sh <= 0) {
      gfx::HideDrawObject(id);
      return true;
    }
    std::vector<uint16_t>& scaled = *buffers.scaled;
    const size_t pixels = static_cast<size_t>(sw) * static_cast<size_t>(sh);
    if (scaled.size() < pixels) scaled.resize(pixels);
    gfx::BoxScale8(sw, sh, gfx::StepForScale(scale, sign < 0), image, {scaled.data(), pixels});
    gfx::PlaceDrawObject(id, px, py, gfx::Image16{sw, sh, scaled.data()});
  } else {
    // The mirroring travels as the sign of the scale.
    gfx::PlaceDrawObject(id, px, py, image, sign < 0 ? -scale : scale);
  }
  return true;
}

int EnsureHeroDrawObject() {
  WorldState& w = World();
  HeroState& h = w.hero;
  const uint16_t kind = w.scaled_drawing ? gfx::kKindImage16 : gfx::kKindImage8;
  const int index = h.draw_object >= 0 ? gfx::FindDrawObject(h.draw_object) : -1;
  // The object is reused only while its kind fits the scaling setting; after a change of setting
  // it is deleted and made anew.
  if (index >= 0 && gfx::Sprites().objects[index].kind == kind) return h.draw_object;
  if (index >= 0) gfx::DeleteDrawObject(h.draw_object);
  const auto& clip = scene::Scenes().description.sceneClip;
  h.draw_object = w.scaled_drawing
                      ? gfx::CreateDrawObject(gfx::Image16{}, kCharacterDepth, clip[0], clip[1], clip[2], clip[3], 0)
                      : gfx::CreateDrawObject(gfx::Image8{}, kCharacterDepth, 1.0f, clip[0], clip[1], clip[2],
                                              clip[3], 0);
  return h.draw_object;
}

void DrawHeroPicture(const SpriteImage* picture, const gfx::FrameHotspot& hotspot, int sign, float scale) {
  if (!picture || picture->Empty()) return;
  WorldState& w = World();
  HeroState& h = w.hero;
  const int id = EnsureHeroDrawObject();
  if (!DrawCharacterFrame(id, picture->File(), hotspot, h.x, h.y, sign, scale, {&w.hero_frame, &w.hero_scaled},
                          &h.light_factor))
    return;
  // Reached only after a successful draw, so a failed picture neither marks the hero as placed nor
  // changes the draw order.
  h.drawn_in_scene = true;
  if (h.keeps_draw_order) KeepDrawOrder(script::kHeroPerson);
}

void ReportBadFrame() {
  ++World().bad_frame_reports;
  gfx::DebugPrint(gfx::Display().view_offset_x, kDebugLineY, "!!!!!");
}

namespace {

// A view or frame outside the tables shows the session's stand-in picture.
void DrawBadHeroFrame(int sign, float scale) {
  WorldState& w = World();
  ReportBadFrame();
  if (w.bad_frame_picture.empty()) return;
  // A local picture is enough, because DrawCharacterFrame works on its own copy and shows the
  // hero's buffers.
  SpriteImage stand_in;
  stand_in.bytes.assign(w.bad_frame_picture.begin(), w.bad_frame_picture.end());
  stand_in.size = static_cast<int32_t>(stand_in.bytes.size());
  DrawHeroPicture(&stand_in, w.sprites.walk_hotspot[kBadFrameView][kBadFrame], sign, scale);
}

bool ValidView(int view) { return view >= 0 && view < kHeroViews; }

}  // namespace

void DrawHeroWalkFrame() {
  WorldState& w = World();
  HeroState& h = w.hero;
  if (!ValidView(h.view) || h.walk_frame < 0 || h.walk_frame >= kWalkFrames) {
    DrawBadHeroFrame(h.sign, h.scale);
    return;
  }
  DrawHeroPicture(&w.sprites.walk[h.view][h.walk_frame], w.sprites.walk_hotspot[h.view][h.walk_frame], h.sign,
                  h.scale);
}

void StandHero() {
  StopHeroWalk();
  WorldState& w = World();
  HeroState& h = w.hero;
  h.standing_view = h.view;
  h.standing_sign = h.sign;
  if (!ValidView(h.view)) {
    DrawBadHeroFrame(h.sign, h.scale);
  } else {
    // The standing pictures have their own size factor by outfit and view, applied on top of the
    // perspective scale and held between 0.1 and 1.0. A full-size hero takes neither.
    const float scale =
        h.full_size ? 1.0f : std::clamp(h.scale * StandingSizeFactor(w.sprites.outfit, h.view), 0.1f, 1.0f);
    DrawHeroPicture(&w.sprites.standing[h.view], w.sprites.standing_hotspot[h.view], h.sign, scale);
  }
  // The shadow is drawn for a bad view as well, from the same view and sign as the pose.
  HeroShadowCall shadow;
  shadow.view = h.view;
  shadow.sign = h.sign;
  shadow.x = TruncInt(h.x);
  shadow.y = TruncInt(h.y);
  shadow.frame = kStandingWalkFrame;
  shadow.standing = true;
  DrawHeroShadow(shadow);
  h.walk_frame = kStandingWalkFrame;
  h.walking = false;
  h.stepped_since_standing = false;
}

void DrawPersonFrame(int p) {
  WorldState& w = World();
  const scene::PersonTable& table = scene::Scenes().persons;
  // The run-time records and the scene's table each have their own count, and p must lie within
  // both.
  if (p < 0 || p >= w.person_count || p >= table.count) return;
  Person& r = w.persons[p];
  const scene::Person& pictures = table.persons[p];
  if (r.direction < 0 || r.direction >= scene::kPersonDirections || r.current_frame < 0 ||
      r.current_frame >= std::min<int>(pictures.framesPerDirection, scene::kMaxPersonFrames))
    return;
  const scene::PersonFrame& frame = pictures.frames[r.direction][r.current_frame];
  // The stated size is held to the bytes really loaded: 5000 stated with 4200 present gives 4200,
  // and a negative size gives 0, which draws nothing.
  const size_t size = std::min(static_cast<size_t>(std::max(frame.size, 0)), frame.image.size());
  if (size == 0) return;
  const gfx::FrameHotspot hotspot{frame.hotspotX, frame.hotspotXMirrored, frame.hotspotY};
  // A person that is not scalable is drawn at 1.0 whatever its stored scale. The draw order is
  // touched only when the frame was drawn.
  if (DrawCharacterFrame(r.draw_object, {frame.image.data(), size}, hotspot, r.x, r.y, r.sign,
                         r.scalable ? r.scale : 1.0f, {&r.draw_buffer, &r.scaled}, &r.light_factor) &&
      r.keeps_draw_order)
    KeepDrawOrder(p);
}

}  // namespace vv::world
