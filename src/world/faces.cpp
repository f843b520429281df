// The two face panels: a face shown in a corner, mirrored on the left
// unless asked not to be, its mouth and eyes drawn over it at their
// offsets (mirrored with it), and the blinking of a face that listens.
#include <algorithm>

#include "gfx/pixels.h"
#include "gfx/sprites.h"
#include "scene/scene_state.h"
#include "world/talk.h"
#include "world/talk_state.h"
#include "world/world_state.h"

namespace vv::world {
namespace {

constexpr int kIdleEyes[] = {0, 1, 2, 1, 0};
// Each shape gets an equal share of the blink. kIdleBlinkFrames has to be a multiple of the five
// shapes: with 12 frames each would last 2, and frame 10 would read a sixth.
constexpr int kIdleEyeFrames = kIdleBlinkFrames / static_cast<int>(std::size(kIdleEyes));

int SideOf(char side) {
  if (side == 'L' || side == 'l') return kLeftPanel;
  if (side == 'R' || side == 'r') return kRightPanel;
  return kNoPanel;
}

// Unpacks one of the face's pictures; an empty picture when it is not one.
void Unpack(const scene::FaceImage& from, std::vector<uint8_t>& buffer, gfx::Image8* out) {
  *out = gfx::Image8{};
  gfx::PackedImage8 packed;
  // Any failure leaves the empty picture set above, which DrawInPanel skips.
  if (!gfx::ViewPackedImage8(std::span<const uint8_t>(from.bytes), from.name.view(), &packed, nullptr)) return;
  buffer.assign(gfx::DecodedImage8Bytes(packed), 0);
  if (!gfx::DecodeImage8(packed, std::span<uint8_t>(buffer))) return;
  gfx::ViewImage8(std::span<uint8_t>(buffer), from.name.view(), out, nullptr);
}

void UnpackFace(FacePanel& p, const scene::Face& face) {
  // Slot 0 is the face, then come the eye frames, then the mouth frames; RecomposePanel computes
  // the same indices, so both must change together.
  Unpack(face.image, p.decoded[0], &p.pictures[0]);
  for (int i = 0; i < scene::kEyeFrames; ++i) Unpack(face.eyeFrames[i], p.decoded[1 + i], &p.pictures[1 + i]);
  for (int i = 0; i < scene::kMouthFrames; ++i)
    Unpack(face.mouthFrames[i], p.decoded[1 + scene::kEyeFrames + i], &p.pictures[1 + scene::kEyeFrames + i]);
  p.eyes = face.eyeOffset;
  p.mouth = face.mouthOffset;
}

// Draws `image` with its top-left at (x, y) of the face (mirrored within
// the face's width), cut to the panel.
void DrawInPanel(const gfx::Image8& image, int x, int y, bool mirrored, int face_width, uint16_t* panel) {
  if (image.Empty()) return;
  // In a face 100 wide, a picture 30 wide at x 20 moves to 50.
  if (mirrored) x = face_width - x - image.width;
  const int x0 = std::max(x, 0), x1 = std::min(x + image.width, kFacePanelSize);
  const int y0 = std::max(y, 0), y1 = std::min(y + image.height, kFacePanelSize);
  if (x0 >= x1 || y0 >= y1) return;
  const int w = x1 - x0, h = y1 - y0;
  // First source column needed. A mirrored picture loses columns from the opposite end: 30 wide at
  // x -5 shows 25 columns, starting at source column 0 when mirrored and at 5 when not.
  const int sx = mirrored ? image.width - (x0 - x) - w : x0 - x;
  gfx::DrawScaled8Transparent(w, h, gfx::StepForScale(1.0f, mirrored), sx, y0 - y, image, kFacePanelSize, x0, y0,
                              panel);
}

int PanelX(int side) { return TalkScrollX() + (side == kLeftPanel ? kLeftPanelX : kRightPanelX); }

}  // namespace

// Rebuilds the panel from the scene upward each time, so nothing of the previous eyes or mouth
// remains. A shape of -1 leaves that part out and the face's own picture shows there.
void RecomposePanel(int side, int mouth_shape, int eye_frame) {
  TalkingState& t = Talking();
  FacePanel& p = t.panels[static_cast<size_t>(side)];
  if (p.face < 0 || p.pixels.empty()) return;
  ++t.panel_recompositions;
  const int x = PanelX(side);
  gfx::ComposeRegion(x, kFacePanelTop, kFacePanelSize, kFacePanelSize, kFacePanelDepth - 1, 0, 0, kFacePanelSize,
                     p.pixels.data(), p.draw_object, false);
  const bool mirrored = side == kLeftPanel && !p.no_mirror;
  const gfx::Image8& base = p.pictures[0];
  // Eyes and mouth mirror within the face's width, not the panel's; the panel size stands in when
  // there is no face picture.
  const int width = base.Empty() ? kFacePanelSize : base.width;
  DrawInPanel(base, 0, 0, mirrored, width, p.pixels.data());
  if (eye_frame >= 0 && eye_frame < scene::kEyeFrames)
    DrawInPanel(p.pictures[static_cast<size_t>(1 + eye_frame)], p.eyes.x, p.eyes.y, mirrored, width, p.pixels.data());
  if (mouth_shape >= 0 && mouth_shape < scene::kMouthFrames)
    DrawInPanel(p.pictures[static_cast<size_t>(1 + scene::kEyeFrames + mouth_shape)], p.mouth.x, p.mouth.y, mirrored,
                width, p.pixels.data());
  const gfx::Image16 image{kFacePanelSize, kFacePanelSize, p.pixels.data()};
  // An id the sprite layer can no longer find counts as no object, so a new one is made.
  if (p.draw_object < 0 || gfx::FindDrawObject(p.draw_object) < 0)
    p.draw_object = gfx::CreateDrawObject(image, kFacePanelDepth, 0, 0, gfx::kRedrawRight, gfx::kRedrawBottom, 0);
  if (p.draw_object >= 0) gfx::PlaceDrawObject(p.draw_object, x, kFacePanelTop, image);
}

void HidePanel(int side) {
  FacePanel& p = Talking().panels[static_cast<size_t>(side)];
  if (p.draw_object >= 0) gfx::DeleteDrawObject(p.draw_object);
  p.draw_object = -1;
  // Face -1 marks the panel as empty: RecomposePanel and StepIdleBlinks pass over it. The pixel
  // buffers stay for the next face.
  p.face = -1;
  p.hide_at_end = false;
  p.idle_blink = -1;
  p.idle_frames = 0;
}

void ShowFace(int face, char side_char, bool no_mirror) {
  const int side = SideOf(side_char);
  const scene::FaceTable& faces = scene::Scenes().faces;
  if (side == kNoPanel || face < 0 || face >= faces.count || face >= scene::kMaxFaces) return;
  if (face == 0 && World().hero.outfit == 1) face = 1;
  TalkingState& t = Talking();
  FacePanel& p = t.panels[static_cast<size_t>(side)];
  // RecomposePanel does nothing while the buffer is empty or the face is negative, so both are set
  // before it is called.
  if (p.pixels.empty()) p.pixels.assign(static_cast<size_t>(kFacePanelSize) * kFacePanelSize, 0);
  p.face = static_cast<int16_t>(face);
  p.no_mirror = no_mirror;
  // A new face cancels a hide still waiting for the end of the talk.
  p.hide_at_end = false;
  p.idle_blink = -1;
  p.idle_frames = 0;
  UnpackFace(p, faces.faces[static_cast<size_t>(face)]);
  if (face < scene::kHeroFaces) t.hero_side = side;
  RecomposePanel(side, -1, -1);
}

void HideFace(char side) {
  const int s = SideOf(side);
  if (s != kNoPanel) HidePanel(s);
}

void HideFaceAt(char side) {
  const int s = SideOf(side);
  if (s == kNoPanel) return;
  // While a face talk runs, either panel is only marked, even the one not talking.
  if (Talking().face_talk) Talking().panels[static_cast<size_t>(s)].hide_at_end = true;
  else HidePanel(s);
}

void StepIdleBlinks() {
  TalkingState& t = Talking();
  for (int side = kLeftPanel; side <= kRightPanel; ++side) {
    FacePanel& p = t.panels[static_cast<size_t>(side)];
    if (p.face < 0 || (t.face_talk && t.face_side == side)) continue;
    const int every = side == kLeftPanel ? kIdleBlinkLeft : kIdleBlinkRight;
    // The count advances only between blinks: if `every` were 50, blinks would start at counts 50
    // and 100, with the blink's own frames not counted.
    if (p.idle_blink < 0 && ++p.idle_frames % every == 0) p.idle_blink = 0;
    if (p.idle_blink < 0) continue;
    const int frame = p.idle_blink++;
    if (frame >= kIdleBlinkFrames) {
      p.idle_blink = -1;
      RecomposePanel(side, -1, -1);
    } else if (frame % kIdleEyeFrames == 0) {
      // Redraws only when the next shape is due, five times in a blink.
      RecomposePanel(side, -1, kIdleEyes[frame / kIdleEyeFrames]);
    }
  }
}

}  // namespace vv::world
