// The films' state, the choice of a film, "GLOBAL.FCM", and the pieces of
// a window both players use: its place, its bevel, its circle.
#include "world/films.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "audio/effects.h"
#include "gfx/display.h"
#include "gfx/pixels.h"
#include "gfx/sprites.h"
#include "gfx/surface.h"
#include "scene/fixed_name.h"
#include "scene/scene_state.h"
#include "scene/text_file.h"
#include "scene/words.h"
#include "shell/app.h"
#include "world/animas.h"
#include "world/films_internal.h"

namespace vv::world {
namespace {

// The position of a width here is the size index handed to the circle mask and frame picture
// hooks, so the order must match theirs.
constexpr int kCircleWidths[kCircleSizes] = {220, 240, 260, 280, 300, 310, 316};
constexpr int kViewRight = 630;  // ScrollX + 630 - w: 10 pixels from the view's right edge
constexpr int kViewBottom = 470;
// Limit passed when a global film's sound file is loaded into the `sound` buffer.
constexpr size_t kGlobalSoundBytes = 560000;

// Made on the heap at the first call and kept until the program ends. ResetFilms assigns into the
// same object, so a FilmsState reference stays good across a reset.
FilmsState& Storage() {
  static const auto state = std::make_unique<FilmsState>();
  return *state;
}

// The film of "GLOBAL.FCM" that starts behind `r`'s cursor (its header
// read): delay, background, frames and sound events. Frames beyond the
// global room and events beyond 20 are dropped.
void ReadGlobalFilm(scene::WordReader& r, scene::Film& film, std::array<scene::FilmFrame, kGlobalFilmFrames>& frames) {
  // Gives null once the room is full, so the caller can go on reading words without storing them.
  // The slot is cleared first because `global_frames` still holds the frames of the film loaded
  // before.
  auto add_frame = [&](const std::string& image) -> scene::FilmFrame* {
    if (film.frameCount >= kGlobalFilmFrames) return nullptr;
    scene::FilmFrame& f = frames[size_t(film.frameCount++)];
    f = scene::FilmFrame{};
    f.image.Set(image);
    return &f;
  };
  // One number carries two facts: -12 means a positioned film with delay 12, and 12 a plain one
  // with the same delay. Widening to int before abs lets -32768 become 32768, which the cap brings
  // to 32767.
  int16_t n = 0;
  r.ReadShort(n);
  film.positioned = n < 0;
  film.delay = static_cast<int16_t>(std::min(std::abs(int{n}), 32767));
  std::string word;
  // The first frame of a positioned film is the backdrop and has no coordinates after its name. It
  // is taken before the loop, which would read two numbers behind it.
  if (film.positioned && !r.AtEnd()) {
    r.ReadToken(word);
    add_frame(word);
  }
  while (!r.AtEnd()) {
    r.ReadToken(word);
    // The next film's "[" header ends this one, as does an empty word.
    if (word.empty() || word[0] == '[') break;
    if (scene::UpperCase(word) == "EFFECT") {
      std::string sound;
      int16_t channel = 0, unused = 0, volume = 0;
      r.ReadToken(sound);
      r.ReadShort(channel);
      r.ReadShort(unused);
      r.ReadShort(volume);
      // The limit is tested after all four fields are read, so a dropped event still moves the
      // cursor past its own words.
      if (film.eventCount >= scene::kMaxFilmSoundEvents) continue;
      scene::FilmSoundEvent& e = film.events[size_t(film.eventCount++)];
      // Without a dot `find` gives npos and `substr` keeps the whole word, so "bang.wav" and
      // "bang" both become "BANG.S16".
      const size_t dot = sound.find('.');
      e.soundName.Set(scene::UpperCase(sound.substr(0, dot)) + ".S16");
      e.channel = channel;
      // Only the low eight bits are kept: 300 would become 44.
      e.volume = static_cast<uint8_t>(volume);
      // The event takes the number of frames read so far. One that follows the backdrop's name
      // gets 1, the value the placed player's clock has while the second frame shows.
      e.frame = film.frameCount;
      e.sound = 0;
      continue;
    }
    scene::FilmFrame* f = add_frame(word);
    // x and y are read even for a dropped frame; otherwise they would be taken for frame names on
    // the next turns.
    if (film.positioned) {
      int16_t x = 0, y = 0;
      r.ReadShort(x);
      r.ReadShort(y);
      if (f) f->x = x, f->y = y;
    }
  }
}

}  // namespace

FilmsState& Films() { return Storage(); }

void ResetFilms() {
  FilmsState& f = Storage();
  // The hooks are copied out first because the assignment below overwrites the whole state,
  // buffers included. Images that view those buffers must not be used afterwards.
  const FilmHooks hooks = f.hooks;
  f = FilmsState{};
  f.hooks = hooks;
}

bool FindFilm(std::string_view name, bool global) {
  FilmsState& f = Storage();
  const scene::FilmTable& t = scene::Scenes().films;
  const scene::Film* film = nullptr;
  int16_t index = -1;
  if (global) {
    film = &f.global_entry;
    // The global film is numbered one past the scene's last film, the same number LoadGlobalFilm
    // stores in the entry. Lookups go by `global`, not by this index.
    index = t.count;
  } else {
    // Both the count and the array size bound the search, and the first of two equal names wins.
    for (int i = 0; i < t.count && i < scene::kMaxFilms; ++i)
      if (t.films[size_t(i)].name.view() == name) {
        film = &t.films[size_t(i)];
        index = static_cast<int16_t>(i);
        break;
      }
  }
  // `film` is used below without another check, so this call must not return.
  if (!film) shell::FatalExit("No Film!!");
  FilmPlay& p = f.play;
  p.current = index;
  p.global = global;
  // A table written by hand may point anywhere: the frames used are the
  // ones that exist.
  const int room = global ? kGlobalFilmFrames : std::min<int>(t.frameCount, scene::kMaxFilmFrames);
  // With room for 100 frames, a film starting at 98 with 5 frames gets first 98 and end 100. A
  // negative count gives end equal to first, which the players treat as a film of no frames.
  const int first = std::clamp<int>(film->firstFrame, 0, room);
  p.frame = static_cast<int16_t>(first);
  p.end = static_cast<int16_t>(std::clamp(first + std::max<int>(film->frameCount, 0), first, room));
  // The players cast the delay to unsigned for their waits, where a negative value would turn into
  // an enormous one.
  p.delay = std::max<int16_t>(film->delay, 0);
  p.positioned = film->positioned;
  return true;
}

// Must run before FindFilm with `global` true, which reads the entry filled here. The entry is
// emptied first, so each early return leaves a film that plays nothing.
void LoadGlobalFilm(std::string_view name) {
  FilmsState& f = Storage();
  scene::Film& film = f.global_entry;
  film = scene::Film{};
  film.index = scene::Scenes().films.count;
  film.name.Set(name);
  scene::FileSource* global = scene::Scenes().globalFiles;
  std::vector<uint8_t> text;
  bool found = false;
  if (!global ||
      !scene::LoadTextFile(*global, scene::kGlobalFilmFile, text, scene::TextPresence::Optional, true, &found).ok() ||
      !found)
    return;
  scene::WordReader r(text.data(), text.size());
  std::string word;
  while (!r.AtEnd()) {
    r.ReadToken(word);
    if (word.empty() || word[0] != '[') continue;
    // Only the name in the file is put in upper case; `name` is compared as given and has to be in
    // upper case already.
    if (scene::UpperCase(scene::BracketedName(word)) != name) continue;
    ReadGlobalFilm(r, film, f.global_frames);
    return;
  }
}

FilmWindow PlaceFilmWindow(int x, int y, int w, int h, int scroll_x) {
  FilmWindow win;
  win.w = w, win.h = h, win.margin = kFilmMargin;
  win.frame_w = w + 2 * kFilmMargin, win.frame_h = h + 2 * kFilmMargin;
  // For w 320, scroll 100 and x 600, centring gives 440 but the right limit is 100 + 630 - 320 =
  // 410, so left is 410. The lower bound is applied last and wins for a wide film: w 640 at scroll
  // 0 has the limit -10 and gets 6.
  win.left = std::max(std::min(x - w / 2, scroll_x + kViewRight - w), kFilmEdge);
  win.top = std::max(std::min(y - h / 2, kViewBottom - h), kFilmEdge);
  return win;
}

// Works in place, so a pixel shaded twice would come out too dark. The strips are cut to meet
// without overlapping: the top and left ones stop short of the top right and bottom left pixels,
// which get the corner level, and the bottom one takes the bottom right. With five rings and a
// margin of four, the innermost ring lies on the window's own edge pixels.
void ShadeBevel(int w, int h, uint16_t* p) {
  for (int i = 0; i < kBevelRings; ++i) {
    gfx::ShadePixel(w - i - 1, i, kBevelCorner, w, p, w - i - 1, i, w, p);
    gfx::ShadePixel(i, h - i - 1, kBevelCorner, w, p, i, h - i - 1, w, p);
    gfx::ShadeRect(i, i, w - 2 * i - 1, 1, kBevelLight, w, p, i, i, w, p);
    gfx::ShadeRect(i, i + 1, 1, h - 2 * i - 2, kBevelLight, w, p, i, i + 1, w, p);
    gfx::ShadeRect(w - i - 1, i + 1, 1, h - 2 * i - 2, kBevelDark, w, p, w - i - 1, i + 1, w, p);
    gfx::ShadeRect(i + 1, h - i - 1, w - 2 * i - 1, 1, kBevelDark, w, p, i + 1, h - i - 1, w, p);
  }
}

// Only exact widths match: 250 gives 0, the same answer as 220.
int CircleSizeIndex(int width) {
  for (int k = 0; k < kCircleSizes; ++k)
    if (kCircleWidths[k] == width) return k;
  return 0;
}

void ClearOutsideCircle(const gfx::CircleMask& mask, int w, int h, uint16_t* pixels) {
  if (w <= 0 || h <= 0) return;
  const int rows = std::min(h / 2, gfx::kCircleMaskRows);
  for (int r = 0; r < rows; ++r) {
    // The mask value is how many pixels to clear at each end of the row. For w 220 and a value of
    // 30, columns 0 to 29 and 190 to 219 become 0. The cap at w / 2 keeps both runs inside the
    // line.
    const int v = std::min<int>(mask.rows[r], w / 2);
    // One mask row serves the row counted from the top and its twin from the bottom; the middle
    // row of an odd height stays untouched.
    for (const int row : {r, h - 1 - r}) {
      uint16_t* line = pixels + static_cast<ptrdiff_t>(row) * w;
      std::fill_n(line, v, uint16_t{0});
      std::fill_n(line + (w - v), v, uint16_t{0});
    }
  }
}

// The placed player has already mirrored the backdrop, so the piece is measured from the other
// side: a 200 wide frame at 50 on a 640 wide backdrop comes from 390.
int BackdropPieceX(int frame_x, int frame_w, int backdrop_w, bool mirrored) {
  return mirrored ? (backdrop_w - frame_w) - frame_x : frame_x;
}

uint16_t CircleTint() { return gfx::MixColours(0xFFFF, 0x0000, 1.5f); }

namespace films {

const scene::Film& SelectedFilm() {
  const FilmsState& f = Storage();
  if (f.play.global) return f.global_entry;
  return scene::Scenes().films.films[size_t(std::clamp<int>(f.play.current, 0, scene::kMaxFilms - 1))];
}

// `index` counts through the whole frame table, not from the film's own start. The clamp hides an
// index past the end, so players must test `end` themselves.
const scene::FilmFrame& FrameAt(int index) {
  const FilmsState& f = Storage();
  if (f.play.global) return f.global_frames[size_t(std::clamp(index, 0, kGlobalFilmFrames - 1))];
  return scene::Scenes().films.frames[size_t(std::clamp(index, 0, scene::kMaxFilmFrames - 1))];
}

bool LoadFrameFile(std::string_view name) {
  FilmsState& f = Storage();
  scene::SceneState& s = scene::Scenes();
  scene::FileSource* source = f.play.global ? s.globalFiles : s.sceneFiles;
  // Cleared before the read, so a failed load cannot leave a name that makes the framed player
  // skip reading that file. `name` must therefore not be a view of `loaded_name`.
  f.loaded_name.clear();
  ++f.log.file_reads;
  if (!source || source->Load(name, f.file, kFilmFileBytes) != scene::LoadOutcome::Ok) {
    f.file.clear();
    return false;
  }
  f.loaded_name = name;
  return true;
}

// Reads the header only, without decoding; on failure `w` and `h` keep their values.
bool LoadedFrameSize(int* w, int* h) {
  const FilmsState& f = Storage();
  gfx::PackedImage8 packed;
  std::string error;
  if (!gfx::ViewPackedImage8(f.file, f.loaded_name, &packed, &error)) return false;
  if (packed.width < 1 || packed.height < 1 || packed.width > kMaxFilmWidth || packed.height > kMaxFilmHeight)
    return false;
  *w = packed.width, *h = packed.height;
  return true;
}

bool DecodeLoadedFrame(gfx::Image8* out) {
  FilmsState& f = Storage();
  gfx::PackedImage8 packed;
  std::string error;
  if (!gfx::ViewPackedImage8(f.file, f.loaded_name, &packed, &error)) return false;
  if (packed.width > kMaxFilmWidth || packed.height > kMaxFilmHeight) return false;
  const size_t need = gfx::DecodedImage8Bytes(packed);
  // The buffer only grows. The spans below are cut to `need`, which keeps bytes left by a larger
  // frame out of the picture; `out` views this buffer until the next decode.
  if (f.frame.size() < need) f.frame.resize(need);
  if (!gfx::DecodeImage8(packed, std::span<uint8_t>(f.frame.data(), need))) return false;
  return gfx::ViewImage8(std::span<uint8_t>(f.frame.data(), need), f.loaded_name, out, &error);
}

// The player owns `cursor`, starts it at 0 and passes it each turn. It only moves forward, so a
// frozen clock does not repeat a sound, and events must stand in rising frame order.
void PlayDueSounds(int clock, int* cursor) {
  FilmsState& f = Storage();
  const scene::Film& film = SelectedFilm();
  const int count = std::clamp<int>(film.eventCount, 0, scene::kMaxFilmSoundEvents);
  // An event the clock has passed (frame 0, or one a frozen stretch
  // jumped) is passed over, so that the ones behind it still play.
  while (*cursor < count && film.events[size_t(*cursor)].frame < clock) ++*cursor;
  while (*cursor < count && film.events[size_t(*cursor)].frame == clock) {
    const scene::FilmSoundEvent& e = film.events[size_t((*cursor)++)];
    // Counted before the sound is loaded, so the log holds events that fell due, even if their
    // file could not be read.
    ++f.log.sounds_played;
    f.log.last_sound_frame = clock;
    if (!f.play.global) {
      PlayAnimaSound(e.channel, e.sound, e.volume);
      continue;
    }
    scene::FileSource* global = scene::Scenes().globalFiles;
    if (!global || global->Load(e.soundName.view(), f.sound, kGlobalSoundBytes) != scene::LoadOutcome::Ok) continue;
    // Channel 0 stands for both: the same sound goes out on channels 1 and 2.
    if (e.channel == 0) {
      audio::PlayGlobalEffect(1, f.sound, e.volume);
      audio::PlayGlobalEffect(2, f.sound, e.volume);
    } else {
      audio::PlayGlobalEffect(e.channel, f.sound, e.volume);
    }
  }
}

bool Frozen() {
  const FilmHooks& h = Storage().hooks;
  return h.frozen && h.frozen();
}

// Drawing stays off until RemoveWindow, or a player's early exit, turns it on again.
void HideCursor() {
  gfx::Sprites().cursor_draw_allowed = false;
  if (Storage().hooks.hide_cursor) Storage().hooks.hide_cursor();
}

// Composes the scene under the framed rectangle into `capture`, shades it there and puts it on the
// screen, all before the first frame is drawn.
void DrawBevelledFrame(const FilmWindow& win) {
  FilmsState& f = Storage();
  const int w = win.frame_w, h = win.frame_h;
  const int x = win.left - win.margin, y = win.top - win.margin;
  f.capture.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  gfx::ComposeRegion(x, y, w, h, kFilmComposeLimit, 0, 0, w, f.capture.data(), -1, false);
  ShadeBevel(w, h, f.capture.data());
  gfx::RestoreRect(x, y, w, h, w, 0, 0, f.capture.data());
}

int ViewScrollX() {
  const FilmHooks& h = Storage().hooks;
  return h.scroll_x ? h.scroll_x() : gfx::Display().view_offset_x;
}

void RemoveWindow(const FilmWindow& win) {
  FilmsState& f = Storage();
  const int w = win.frame_w, h = win.frame_h;
  const int x = win.left - win.margin, y = win.top - win.margin;
  // An empty window returns before the cursor flag is touched.
  if (w <= 0 || h <= 0) return;
  gfx::Sprites().cursor_draw_allowed = false;
  f.capture.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  gfx::ComposeRegion(x, y, w, h, kFilmComposeLimit, 0, 0, w, f.capture.data(), -1, false);
  gfx::RestoreRect(x, y, w, h, w, 0, 0, f.capture.data());
  gfx::Sprites().cursor_draw_allowed = true;
}

// Clears the counts of a single film and leaves `played`, which runs on across films. It must come
// before the first LoadFrameFile, or that read is lost from the count.
void BeginLog() {
  FilmLog& log = Storage().log;
  log.file_reads = 0;
  log.sounds_played = 0;
  log.last_sound_frame = -1;
  log.frames_shown = 0;
}

void FinishLog(std::string_view name, std::string_view how, const FilmWindow& win, int frames) {
  FilmsState& f = Storage();
  FilmLog& log = f.log;
  // Films that showed nothing count too, since the players also come here from their early exits.
  ++log.played;
  log.last_name = name;
  log.last_window = win;
  log.frames_shown = frames;
  if (!f.hooks.trace) return;
  f.hooks.trace("film " + std::string(name) + " " + std::string(how) + " window " + std::to_string(win.left) + " " +
                std::to_string(win.top) + " " + std::to_string(win.w) + " " + std::to_string(win.h) + " frames " +
                std::to_string(frames) + " sounds " + std::to_string(log.sounds_played));
}

}  // namespace films
}  // namespace vv::world
