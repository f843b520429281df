// The sprite layer: the depth-sorted table of draw objects over the scene
// background, the rectangle recomposition that keeps the work surface up to
// date, the cursor's own placing path, and captures of the scene picture.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/image.h"
#include "gfx/pixels.h"

namespace vv::gfx {

inline constexpr int kMaxDrawObjects = 100;
inline constexpr int kCompositionPixels = 1000000 / 2;
inline constexpr int kSmoothScratchPixels = 200000 / 2;
inline constexpr int kCursorCompositionPixels = 19996 / 2;
inline constexpr int kCursorDepth = 2000;      // the game's cursor
inline constexpr int kMenuCursorDepth = 1950;  // the main menu's cursor
inline constexpr int kParkedY = 700;           // ParkSceneObjects: out of sight
inline constexpr int kRedrawRight = 1016;      // hide/show/refresh clamp
inline constexpr int kRedrawBottom = 480;
inline constexpr float kKeepScale = 16.0f;     // kind 16 at creation; kind 8: keep

enum DrawKind : uint16_t {
  kKindImage8 = 8,    // scaled and mirrored with transparency
  kKindImage16 = 16,  // 1:1 with transparency
  kKindPixels = 18,   // w x h window of a raw pixel buffer with its own pitch
};

struct DrawObject {
  uint16_t id = 0;
  int16_t x = 0, y = 0, w = 0, h = 0;
  int16_t depth = 0;
  uint16_t kind = kKindImage16;
  int16_t shown = 0;
  Step step = kStepOne;
  int16_t clip_x0 = 0, clip_y0 = 0, clip_x1 = 0, clip_y1 = 0;
  int16_t pitch = 0;              // kind 18
  int16_t capture_exclusion = 0;
  float scale = 1.0f;
  Image8 image8;                  // kind 8
  Image16 image16;                // kind 16
  const uint16_t* raw = nullptr;  // kind 18
  bool parked = false;
  int16_t parked_y = 0;
  bool HasImage() const;
};

struct RedrawRectangle {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The working variables of one placing path (the game's and the cursor's).
struct PlaceWork {
  int current = -1;  // table index
  RedrawRectangle old_rect, new_rect;
  bool clipped = false;
};

struct HoverEntry {
  uint16_t id = 0;
  uint16_t hit = 0;  // non-zero: the object shows pixels under the cursor
};

struct SpriteLayerState {
  DrawObject objects[kMaxDrawObjects];
  int count = 0;
  uint16_t next_id = 1;  // only grows (16-bit)
  Image16 background;    // SceneBackground
  Image16 capture_background;  // what ComposeRegion starts from
  std::vector<uint16_t> compose;  // kCompositionPixels
  std::vector<uint16_t> scratch;  // kSmoothScratchPixels
  std::vector<uint16_t> cursor_compose;  // kCursorCompositionPixels
  uint16_t overlap[kMaxDrawObjects] = {};
  int overlap_count = 0;
  HoverEntry hover[kMaxDrawObjects];
  int hover_count = 0;
  bool snapshot_mode = false;
  Image16 snapshot;  // SnapshotImage
  bool edge_smoothing = true;
  bool redraw_enabled = true;
  bool cursor_draw_allowed = true;
  PlaceWork work;
  PlaceWork cursor_work;
};

SpriteLayerState& Sprites();
// Empties the table and restores the initial flags; the id counter goes on.
void ResetSpriteLayer();

// Sets SceneBackground and the capture background together.
void SetSceneBackground(const Image16& background);

// id, or -1 when the table is full. Kind 16 for scale 16.0, else kind 8.
int CreateDrawObject(const Image8& image, int depth, float scale, int clip_x0, int clip_y0, int clip_x1,
                     int clip_y1, int capture_exclusion);
int CreateDrawObject(const Image16& image, int depth, int clip_x0, int clip_y0, int clip_x1, int clip_y1,
                     int capture_exclusion);
int CreatePixelObject(const uint16_t* pixels, int depth, int w, int h, int pitch);
int FindDrawObject(int id);
// Kind 8: negative scale = mirrored; 16.0 keeps the current scale.
void PlaceDrawObject(int id, int x, int y, const Image8& image, float scale);
void PlaceDrawObject(int id, int x, int y, const Image16& image);
void MoveDrawObject(int id, int x, int y);
void RefreshDrawObject(int index);
void HideDrawObject(int id);
void ShowDrawObject(int id);
void DeleteDrawObject(int id);
void DropDrawObject(int id);
void LowerDrawObject(int id);
void RaiseDrawObject(int id);
void SetDrawObjectClip(int id, int x0, int y0, int x1, int y1);
int IsDrawObjectShown(int id);
void ParkSceneObjects();
void UnparkSceneObjects();
void RedrawScene(int depth_limit);
void RedrawRect(int x0, int y0, int x1, int y1, bool draw_current);
// Writes the scene picture of (x, y, w, h) into `buffer` at (dx, dy).
void ComposeRegion(int x, int y, int w, int h, int depth_limit, int dx, int dy, int pitch, uint16_t* buffer,
                   int excluded_id, bool exclusion_option);
void PlaceCursorObject(int id, int x, int y, const Image16& image);

// The shell's "repaint the whole display list".
void RepaintDisplayList();

}  // namespace vv::gfx
