// What the game layer calls in the actors: the scene start, the per-frame
// steps, the game tick's counters, the hooks of the scene loader, the
// script host's answers, the commands, the draw-object names and the trace.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vv::world {

// Scene start, after the scene is loaded: the hero keeps his sprites, speed
// and delay but takes the scene's perspective, stands still and is not yet
// "placed"; the persons are rebuilt from the persons table with new draw
// objects (not shown); every anima stands at frame 0; brightness 1.0; the
// setting "ScaledDrawing" is read again.
void ResetWorldForScene();

// The scene loader's hooks: where the hero stands until a script or a save
// places him, and his draw object out of sight at (0, 500).
void PlaceHero(float x, float y);
void ParkHeroDrawObject();

// One frame of the main loop: the hero (a turn frame, else a walking step,
// when his step countdown has run out), the persons (a walking step or a
// fixed frame when their countdown has run out), the animas (animas.h:
// StepAnimas).
void StepHero();
void StepPersons();
// A turn is playing: clicks do not reach him.
bool HeroBusy();
bool HeroWalking();

// The loop's walk on a click (walking.h: nothing while LOCKWALK holds).
void ClickWalkTo(int x, int y);

// The path search's clock: the interface tick's step (timer thread).
void TickPathClock();

// The walk-debug overlay on the presented picture (F9).
void ToggleWalkOverlay();
bool WalkOverlayShown();

// The game tick's counters (timer thread).
void TickHeroCountdown();
void TickAnimaCountdowns();
void TickPersonCountdowns();

// The script host's answers.
bool PersonPosition(int person, float* x, float* y);  // persons 0..16
// CHKDISTANCE: person 0..16 makes the hero step aside while it walks.
void SetCheckDistance(int person, bool on);
// POINTINWALKAREA and the click test: the point lies in the walk area.
bool PointInWalkArea(int x, int y);
void HeroStandPose();
void RestoreWalkingTurns();
void SetHeroFrameDelay(int ticks);

// BRIGHTNESS: the base of every character's light factor.
void SetBrightness(float factor);
// "ScaledDrawing" (default 1): characters pre-scaled by area averaging.
bool ReadScaledDrawingSetting();
void SetScaledDrawing(bool on);
// The picture drawn for a hero view or walk frame outside the tables.
void SetBadFramePicture(std::span<const uint8_t> picture);

// The commands of the actors (SetCommandHandler).
void InstallWorldCommands();

// Draw objects of the characters with the names clicks on them use.
struct NamedDrawObject {
  int id = -1;
  std::string name;  // "VASK" for the hero
};
int CharacterDrawObjects(NamedDrawObject* out, int max);

// One line each for the hero, every person and every anima of the scene:
//   hero X Y view V sign S walk F turn SLOT FRAME SIGN   (the turn picture
//     drawn last, while a turn plays and in the frame it ended; else
//     "turn none")
//   person NAME X Y dir D frame F
//   insertion VASK|NAME gesture|scene INSERTION line L end E   (the line
//     shown next; "insertion NAME none" when none plays; nothing for a
//     character that has played none in this scene)
//   anima NAME frame F [stopped]   (F the frame shown; a film stream's
//     frames played)
std::string TraceLines();

}  // namespace vv::world
