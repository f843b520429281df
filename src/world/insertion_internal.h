// What the hero's insertions and his gestures share.
#pragma once

namespace vv::world {

// The hero's insertion ends because another one takes its place: a scene
// insertion releases its macro, a waited-for gesture counts as ended.
void ReplaceHeroInsertion();
// The hero shows lines first .. first + count - 1 from the next due frame.
void BeginHeroLines(int first, int count, int facing, float size_factor);
// SLAPF 1's punch pose starts again for the hero's view and outfit.
void RestartHeldPose();

}  // namespace vv::world
