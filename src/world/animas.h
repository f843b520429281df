// Anima playback: starting, stopping and resuming, one step per frame when
// the countdown has run out (sound triggers, drawing a changed frame,
// advancing by mode), drawing frames of every kind, and the film streams of
// modes 5 and 6 with their fades.
#pragma once

#include <cstdint>

#include "world/anima_state.h"

namespace vv::world {

// An anima of the current scene with an element behind it.
bool ValidAnima(int a);

// ANIMA: false when nothing could start (unknown mode, a stream on an anima
// that holds none, a sequence that shows no frame); the anima then stands.
bool StartAnima(int a, bool backward, int delay, int mode, int sequence);
void StopAnima(int a);
void ContinueAnima(int a);
// One anima, one step at most per frame.
void StepAnima(int a);
// Every anima of the scene, in index order (the main loop's call).
void StepAnimas();
// Draws frame f at the element's place plus the frame's offset; false when
// the frame cannot be drawn.
bool DrawAnimaFrame(int a, int frame);
// SETANIMAFRAME's change of the current frame (kind 8: decoded too).
void SetAnimaFrame(int a, int sequence, int position);
void SetAnimaDarkness(int a, float factor);
void AddSoundTrigger(int a, const SoundTrigger& trigger);
// MIXING: n >= 1 fades the playing stream in by n per frame; n < 1 arms the
// fade-out before its end.
void SetMixing(int n);
void ClearAnimaBuffer(int a);
// The end of a one-shot anima: it stands and its owner goes on.
void EndAnima(int a);

// Scene start: every anima stopped at frame 0 with its countdown at its
// delay, no triggers, no darkness; the film stream closed.
void ResetAnimasForScene();

// The stream of modes 5 and 6 (film.cpp).
bool StartFilmStream(int a, int sequence);
void StepFilmStream(int a);
void CloseFilmStream();

// A sound trigger or a film sound: channel 0 plays on channels 1 and 2.
void PlayAnimaSound(int channel, int sound, int volume);

}  // namespace vv::world
