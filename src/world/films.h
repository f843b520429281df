// Films: the scene's cut scenes (and one from "GLOBAL.FCM") played frame by
// frame in a window over the scene, by the framed player (RUNFILM) or the
// placed one (RUNFILMP, RUNGLOBALFILMP: mirrored, positioned, circular).
// A film owns the main thread until its last frame; the window is then
// recomposed from the sprite layer and leaves no trace.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/image.h"
#include "scene/films.h"

namespace vv::world {

inline constexpr int kFilmMargin = 4;           // the bevelled frame around a window
inline constexpr int kBevelRings = 5;
inline constexpr int kBevelCorner = 10;         // darkening levels
inline constexpr int kBevelLight = 6;
inline constexpr int kBevelDark = 13;
inline constexpr int kFilmEdge = 6;             // the window keeps this far from the view's edges
inline constexpr int kFilmComposeLimit = 1999;  // the scene below the cursor's depth
inline constexpr int kCircleSizes = 7;          // CM220 .. CM316
inline constexpr size_t kFilmFileBytes = 200000;  // the shared load buffer
// A frame larger than the screen is not a film frame: the film ends there.
inline constexpr int kMaxFilmWidth = 640;
inline constexpr int kMaxFilmHeight = 480;
// The global film's frames have room of their own behind the scene's; a
// longer film is cut.
inline constexpr int kGlobalFilmFrames = scene::kMaxFilmFrames;
inline constexpr int kFinalWaitFactor = 3;      // the last frame stays 3 x D

enum FilmMode : int { kFilmPlain = 0, kFilmMirrored = 1, kFilmCircular = 2, kFilmCircularMirrored = 3 };

// What the films need from the game: the action ring, the cursor, the
// session's circle masks and circular frame pictures, the trace, the
// freeze flag. An empty hook does nothing (no mask, no picture, not frozen).
struct FilmHooks {
  void (*close_action_ring)() = nullptr;
  void (*hide_cursor)() = nullptr;  // the cursor and its frame
  bool (*circle_mask)(int size_index, gfx::CircleMask* out) = nullptr;
  std::span<const uint8_t> (*frame_picture)(int size_index) = nullptr;  // a packed ".PBM"
  bool (*frozen)() = nullptr;
  int (*scroll_x)() = nullptr;  // the main loop's ScrollX (else the display's origin)
  void (*trace)(const std::string& line) = nullptr;
};

// The film being played.
struct FilmPlay {
  int16_t current = -1;   // `CurrentFilm`
  int16_t frame = 0;      // `FilmFrame`
  int16_t end = 0;        // `FilmEnd`
  int16_t delay = 0;      // `FilmDelay`
  bool positioned = false;
  bool global = false;    // frames and sounds come from "GLOBAL.PAK"
};

// The window a film plays in (scene coordinates) and the framed rectangle
// around it: (left - margin, top - margin, frame_w, frame_h).
struct FilmWindow {
  int left = 0, top = 0, w = 0, h = 0;
  int margin = 0;  // the bevel's 4, or the circular frame picture's
  int frame_w = 0, frame_h = 0;
};

// What the last film did, for the trace and for tests.
struct FilmLog {
  int played = 0;
  std::string last_name;
  FilmWindow last_window;
  int frames_shown = 0;
  int file_reads = 0;
  int sounds_played = 0;
  int last_sound_frame = -1;  // the event clock of the last sound
};

struct FilmsState {
  FilmHooks hooks;
  FilmPlay play;
  scene::Film global_entry;  // `GlobalFilmEntry`
  std::array<scene::FilmFrame, kGlobalFilmFrames> global_frames;
  std::string loaded_name;   // the frame file in `file` (the framed player's skip)
  std::vector<uint8_t> file;      // the shared load buffer
  std::vector<uint8_t> frame;     // the decoded frame (Image8)
  std::vector<uint8_t> ring;      // the decoded circular frame picture
  std::vector<uint8_t> sound;     // a global film's ".S16"
  std::vector<uint16_t> backdrop; // a placed film's first frame
  std::vector<uint16_t> capture;  // the scene under the window, framed
  std::vector<uint16_t> compose;  // one composed frame
  FilmLog log;
};

FilmsState& Films();
// Everything back to a program start; the hooks stay.
void ResetFilms();

// Selects the film: the global entry, or the scene film of exactly that
// name (case matters). No such film ends the program with "No Film!!".
bool FindFilm(std::string_view name, bool global);
// Reads the film of that name from "GLOBAL.FCM" into the global entry (no
// such film: an entry of no frames).
void LoadGlobalFilm(std::string_view name);
// RUNFILM.
void PlayFilm(std::string_view name, int x, int y, bool mirror);
// RUNFILMP (global false) and RUNGLOBALFILMP (global true); mode: FilmMode.
void PlayFilmAt(std::string_view name, int x, int y, int mode, bool global);

// -- The pieces, for the players and their tests

// The window of a w x h film centred at (x, y), held inside the view at
// `scroll_x` with an edge of kFilmEdge (and at least kFilmEdge in scene
// coordinates).
FilmWindow PlaceFilmWindow(int x, int y, int w, int h, int scroll_x);
// Shades the five-ring bevel into a w x h picture (the window and its
// margin).
void ShadeBevel(int w, int h, uint16_t* pixels);
// The circle size index of a frame width (220 -> 0 .. 316 -> 6; else 0).
int CircleSizeIndex(int width);
// Makes the pixels of a w x h frame (pitch w) outside the circle 0: each
// mask value is kept to w/2, rows to the mask's 160.
void ClearOutsideCircle(const gfx::CircleMask& mask, int w, int h, uint16_t* pixels);
// The piece of a positioned film's backdrop (W0 wide) a frame at x shows,
// mirrored or not.
int BackdropPieceX(int frame_x, int frame_w, int backdrop_w, bool mirrored);
// The colour a circular film's frame tints toward.
uint16_t CircleTint();

}  // namespace vv::world
