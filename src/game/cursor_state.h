// The game's mouse cursor: its state between frames and presentations (the
// frame of its animation, whether it is alive, the shrink-and-grow of a
// change of shape, the look tool's magnifying glass), the routines the main
// loop and the display's present hook call, and the one accessor through
// which it reads and sets the verb it shares with the item commands.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/loop_seams.h"
#include "gfx/image.h"

namespace vv::game {

// The look tool's glass: the scene under the mouse - 12 at twice its size,
// as large as its mask (at most this side; larger masks are cut).
inline constexpr int kLensMaxSide = 64;
inline constexpr int kLensSourceOffset = 12;
inline constexpr int kLensMagnification = 2;
// A change of shape: the old picture shrinks by 8 hundredths a presentation
// to a quarter or less, then the new one grows back to full size.
inline constexpr int kMorphFull = 100;  // MorphScale in hundredths
inline constexpr int kMorphTurn = 25;
inline constexpr int kMorphStep = 8;
// A shrunk picture's pixels (the cursor's own composition buffer is smaller
// still, so a larger one would be drawn in parts anyway).
inline constexpr int kMorphMaxSide = 100;
// Frames of the animated families.
inline constexpr int kPointerRestFrame = 4;  // a still mouse lets the pointer drift back here
inline constexpr int kLookAliveFirst = 9;    // the glass's own frames 9..13
inline constexpr int kHitIdleFrame = 4;      // an idle fist runs on until this frame
// While a dialog is open the pointer follows the mouse every third presentation.
inline constexpr int kDialogFollowEvery = 3;

struct CursorState {
  int frame = 0;      // CursorFrame
  int direction = 1;  // the back-and-forth of the animation: +1 or -1
  int animatedMode = 0;  // the mode `frame` counts for
  uint32_t cursorTicks = 0;  // expiries of the animation delay, for the rates
  int lastPointerX = 0;      // the mouse at the last tick, for the following pointer
  bool idle = true;          // CursorIdle
  // The picture UpdateCursor chose for the current mode.
  gfx::Image16 picture;
  // The shape change: MorphScale (hundredths), MorphStep, and the picture
  // shrinking away.
  bool morphing = false;
  int morphScale = kMorphFull;
  int morphStep = 0;
  gfx::Image16 morphFrom;
  bool morphTurned = false;  // the new picture grows
  // The mode and picture of the last drawn cursor; -1: none drawn yet.
  int drawnMode = -1;
  gfx::Image16 drawn;
  uint32_t presentations = 0;
  std::array<uint16_t, kLensMaxSide * kLensMaxSide> lens{};
  std::array<uint16_t, (kLensMaxSide / 2) * (kLensMaxSide / 2)> lensSource{};
  std::array<uint16_t, kMorphMaxSide * kMorphMaxSide> shrunk{};
};

CursorState& Cursor();
void ResetCursor();

// -- The routines (the loop's slots and the display's hook)
// The picture for CursorMode (the look tool's glass built from the scene
// under the mouse), then AnimateCursor.
void UpdateCursor();
// Acts only when the animation delay (a game tick countdown) has run out;
// reloads it with 2.
void AnimateCursor();
bool CursorMorphing();
// The body of the display's cursor hook (DrawCursor, session.h, reaches it
// through the loop's draw_cursor slot), at every presented picture.
void DrawGameCursor();

// Builds the glass from lens mask and frame `frame` at the mouse (x, y) into
// the state's lens buffer; the picture, empty when the assets lack them.
gfx::Image16 BuildLens(int frame, int mouse_x, int mouse_y);
// The pointer frame follows the mouse: towards the last frame moving right,
// the first moving left, back to the middle one standing still.
void FollowMouse(CursorState& c);
// One presentation's step of a morph; true while it goes on.
bool StepMorph(CursorState& c);
// The change of shape over: full size, the new picture.
void EndMorph(CursorState& c);
// Would a click at (x, y) in this cursor mode start a macro?
bool CursorWouldAct(int x, int y, int cursor_mode);

// A loaded picture as drawn; empty when the asset is not a whole picture.
gfx::Image16 CursorPicture(const struct Asset& asset);

// The loop's cursor and tool chooser slots.
void FillCursorSlots(LoopSeams& s);

}  // namespace vv::game
