// The shadow drawings the commands ask for beside the characters' own:
// SHOWSHADOW's special and extra shadows, the background stamps of
// PUTSHADOW and SHADOWBY, the fades, and the shadow paths of ANIMASHADOW.
// The characters' own drawing goes through the seams (world/seams.h).
#pragma once

namespace vv::world {

// The scene goes: every shadow object leaves the screen with its pictures.
void HideAllShadows();

// SHOWSHADOW with a person: detaches the person's shadow and places it.
void PlaceSpecialShadow(int person, int x, int y, float factor);
// HIDESHADOW with a person: attached again, out of sight until it is drawn.
void HidePersonShadow(int person);
// SHOWSHADOW and HIDESHADOW with "EXTRA".
void PlaceExtraShadow(int x, int y, float factor);
void HideExtraShadow();

// PUTSHADOW and SHADOWBY: permanent shadows in the scene's background
// picture; nothing is redrawn.
void StampRoundShadow(int x, int y, float factor);
void StampElementShadow(int element, int dx, int dy, int level);

// MINSHADOW and MAXSHADOW over n drawings (n below 1 acts as 1). For the
// hero `kind` 0 is the first shadow, any other the second.
void StartShadowFadeOut(int person, int kind, int n);
void StartShadowFadeIn(int person, int kind, int n);

// SETSHADOW: 0 switches the shadow off and hides it, any other value
// switches it on with that darkness level; the fades end.
void SetShadowLevel(int person, int level);

// ANIMASHADOW: `path` -1 ends the anima's path and attaches the shadow.
void StartShadowPath(int anima, int person, int path, bool resume);
void EndShadowPath(int anima, int person);

// SHADOWONE: the element's depth bounds every capture, and shadows lie
// just above it.
void SetShadowElement(int element);
// SETSPECSHADOW: the element's current picture becomes the person's mask.
void SetSpecialShadowMask(int person, int element);

}  // namespace vv::world
