// Drawing a character frame: the copy brightened by the scene's light
// points, decoded, placed by its hotspot, mirror sign and scale (pre-scaled
// by area averaging with the setting "ScaledDrawing", else scaled by the
// sprite layer); the hero's walk, turn and standing frames; the persons'.
#pragma once

#include <cstdint>
#include <span>

#include "gfx/image.h"
#include "scene/scene_description.h"
#include "world/hero_sprites.h"
#include "world/world_state.h"

namespace vv::world {

// The light factor at (x, y): the brightness, plus (R - m) / R when the
// nearest light point (vertical distance counted 3 times) is nearer than
// R = trunc(scale x 300).
float LightFactor(float x, float y, float scale, float brightness, std::span<const scene::Point16> lights);
// Scales palette colours 0..127 of the picture file in `copy` by `factor`
// when it is below 1.0 (0 stays 0, a channel is at least 1).
void ScalePalette(std::span<uint8_t> copy, float factor);
// Both on the copy; returns the factor.
float BrightenFrame(std::span<uint8_t> copy, float x, float y, float scale, float brightness,
                    std::span<const scene::Point16> lights);

// Draws the picture file `file` with draw object `id` so that its hotspot
// lies on (x, y). The buffers grow to fit the picture. Returns false when
// nothing could be drawn (no such draw object, a picture that is not one).
bool DrawCharacterFrame(int id, std::span<const uint8_t> file, const gfx::FrameHotspot& hotspot, float x,
                        float y, int sign, float scale, CharacterBuffers buffers, float* light_factor);

// The hero's draw object, made when the sprite layer has none for him.
int EnsureHeroDrawObject();
// A picture of the hero at his position; a missing picture draws nothing.
void DrawHeroPicture(const SpriteImage* picture, const gfx::FrameHotspot& hotspot, int sign, float scale);
// Walk frame `walk_frame` of his view; outside the tables the bad-frame
// picture and "!!!!!".
void DrawHeroWalkFrame();
// The standing pose for his view and sign (STAYDEF, the end of a turn).
void StandHero();
// The current frame of person p in its direction.
void DrawPersonFrame(int p);
// "!!!!!" on the debug line.
void ReportBadFrame();

}  // namespace vv::world
