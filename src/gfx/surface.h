// Drawing onto the locked work surface (Display().surface_pixels), with the
// conversion to 5-5-5 when the screen uses it. Every routine does nothing
// while no surface is locked and keeps its writes inside the work surface.
#pragma once

#include <cstdint>

#include "gfx/image.h"
#include "gfx/pixels.h"

namespace vv::gfx {

// Nothing when x or y is negative or x >= 640 or y >= 480.
void PutPixel(int x, int y, uint16_t colour);
// Whole picture, opaque; nothing for an empty picture or negative x or y.
void DrawImage8(int x, int y, const Image8& image);
void DrawImage16(int x, int y, const Image16& image);
// Surface rectangle (x, y, w, h) <-> buffer rectangle at (bx, by).
void SaveRect(int x, int y, int w, int h, int bpitch, int bx, int by, uint16_t* buffer);
void RestoreRect(int x, int y, int w, int h, int bpitch, int bx, int by, const uint16_t* buffer);
void DrawBufferTransparent(int x, int y, int w, int h, int bpitch, int bx, int by, const uint16_t* buffer);
void DrawScaled8Surface(int x, int y, int w, int h, Step step, int sx, int sy, const Image8& image);

// The colour as the screen stores it.
uint16_t ScreenColour(uint16_t c565);

}  // namespace vv::gfx
