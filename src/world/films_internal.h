// What the two film players share: reading and decoding frames, the sound
// events, the cursor's hiding and the window's removal.
#pragma once

#include <string_view>

#include "gfx/image.h"
#include "world/films.h"

namespace vv::world::films {

// The scene's film or the global entry that `play` selected.
const scene::Film& SelectedFilm();
const scene::FilmFrame& FrameAt(int index);

// Loads the frame file into the shared load buffer (counted); false when
// it cannot be read.
bool LoadFrameFile(std::string_view name);
// The loaded file's size as its header gives it; false when it is no packed
// picture or larger than the screen.
bool LoadedFrameSize(int* w, int* h);
// Decodes the loaded file into the frame buffer.
bool DecodeLoadedFrame(gfx::Image8* out);

// The event clock moved to `clock`: events numbered below it are passed
// over, those numbered `clock` play.
void PlayDueSounds(int clock, int* cursor);

bool Frozen();
// Cursor drawing off and the cursor's two objects hidden.
void HideCursor();
// The scene picture of the framed window recomposed onto the screen.
void RemoveWindow(const FilmWindow& window);
void BeginLog();
// The trace's line and the log's record at the film's end.
void FinishLog(std::string_view name, std::string_view how, const FilmWindow& window, int frames);

}  // namespace vv::world::films

namespace vv::world::films {

// The scene under the window, bevelled, onto the screen.
void DrawBevelledFrame(const FilmWindow& window);
// The view's scroll position the window is held inside.
int ViewScrollX();

}  // namespace vv::world::films
