// The steps of the frame cycle that live outside scene_loop.cpp, each named
// for what it does; scene_loop.cpp calls them in their order.
#pragma once

#include <cstdint>
#include <string>

namespace vv::game {

// -- The pointer and the cursor (loop_pointer.cpp)

// CursorPoint := the mouse (scene coordinates) + the cursor mode's offset,
// unless the cursor is morphing; "MOUSEX" and "MOUSEY" take it.
void UpdateCursorPoint();
struct PointOffset {
  int16_t dx = 0, dy = 0;
};
PointOffset ClickPointOffset(int cursor_mode);
// New presses of the three buttons since the last frame.
void ReadMouseButtons();
// The cursor frame follows the cursor while the cursor shows an exit, a
// scroll zone or an item; otherwise it is parked out of sight once.
void PlaceCursorFrame();
void ParkCursorFrame();
// IdleFrames, and the hero's idle animation when they run out.
void CountIdleFrames();
// The idle animation for the hero's facing and outfit (nullptr: none).
const char* IdleAnimationName();

// -- Keys (loop_keys.cpp)

// F5, F6, F10, F2 and F3, each on a new press.
void HandleFunctionKeys();
// F4 without Alt, or the inventory screen's option button: the in-game
// menu. True when it was opened.
bool OpenMenuIfAsked();
// F1, the middle button, or the right button with an item held.
void OpenInventoryIfAsked();
// The conditions of F6, F2, F3, the menu and the inventory screen.
bool DialogsAllowed();
// The view goes back to 0, the item and the cursor go, and the closing
// scene "SC008B" follows (the first confirmed quit of a session).
void GoToClosingScene();

// -- Clicks and scrolling (loop_clicks.cpp)

// The exit arrow for the area under the click point.
void ChooseExitCursor();
// Esc and the right button: the tool chooser and the action ring.
void HandleToolChooser();
// A click with an item held goes to the item bar first.
void OfferClickToItemBar();
// The scroll zones at the view's edges and a click in them.
void HandleScrollZones();
// A left click on the scene: areas, then sprites, then the floor.
void HandleSceneClick();
// A panorama scene scrolls when the cursor nears an edge.
void ScrollPanoramaAtEdges();

}  // namespace vv::game

namespace vv::game {

struct SaveOutcome;

// A load's outcome: traced; a failure is reported, a success drops the held
// item, asks for the cross-fade and changes to the loaded scene.
void FinishLoad(const std::string& file, const SaveOutcome& outcome);
// A dialog or the in-game menu loaded a game: the same change of scene.
void ChangeSceneAfterLoad();

}  // namespace vv::game
