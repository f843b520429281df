// The films' side of the game: the scene refresh behind the loop's
// refresh_scene slot (plain, or the cross-fade REFRESHSCREEN, a load or a
// new game asks for) and the hooks the film players take from the game.
#pragma once

#include <cstdint>
#include <vector>

#include "game/loop_seams.h"

namespace vv::game {

inline constexpr int kCrossFadeSteps = 32;
inline constexpr int kCrossFadeStepMs = 70;
inline constexpr int kFireScene = 201;  // its cross-fade shows FIR00 .. FIR31
inline constexpr int kFireX = 304, kFireY = 61;

// The cross-fade's pictures: the new scene (the sprite layer's snapshot
// while it is drawn), the old screen fading, the view of the new one.
struct CrossFadeState {
  std::vector<uint16_t> picture;
  std::vector<uint16_t> fading;
  std::vector<uint16_t> target;
  std::vector<uint8_t> fire;  // one FIR picture
  int steps = 0;        // steps of the last fade
  int firePictures = 0; // FIR pictures drawn in it
};
CrossFadeState& CrossFade();

// The first drawing of a scene: the view at the scene's initial scroll,
// then the background and the elements at once, or the cross-fade to them
// when one was asked for. Its last picture is the plain drawing's.
void RefreshScene();
// The same, never fading (a request stays dropped): for runs that must
// not spend 2.24 s in a fade.
void RefreshScenePlain();

// The loop's film slots; the film players' hooks into the game.
void FillFilmSlots(LoopSeams& s);
void InstallFilmHooks();

}  // namespace vv::game
