// Plays films built from arbitrary bytes: film tables with any counts (0,
// 1, past the table) and first frames, positioned pieces anywhere, frame
// files of any size or none, circle masks and circular frame pictures of
// any content, events on any frame, and a "GLOBAL.FCM" of any text. Both
// players, every mode, any centre.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "gfx/display.h"
#include "scene/text_file.h"
#include "world/films.h"

namespace {

using vv::fuzz::Input;
namespace gfx = vv::gfx;
namespace scene = vv::scene;
namespace world = vv::world;

constexpr int kFiles = 4;

// Both live at file scope because Mask and Ring receive nothing but an index. Ring hands out a
// span over this vector, so the vector must not change while a film plays.
std::vector<uint8_t> g_ring;
gfx::CircleMask g_mask;

bool Mask(int, gfx::CircleMask* out) {
  *out = g_mask;
  return true;
}
std::span<const uint8_t> Ring(int) { return g_ring; }

// A frame file: mostly a small valid picture, sometimes any bytes.
std::vector<uint8_t> FrameFile(Input& in) {
  if (in.Below(4) == 0) return in.Chunk(4096);
  const int w = 1 + in.Below(64), h = 1 + in.Below(64);
  std::vector<uint8_t> b = vv::fuzz::Whole8(w, h, in.U8());
  // The first 260 bytes, a 4-byte size and 128 two-byte entries, stay as they are; only the pixels
  // after them are packed. Both sides are at least 1, so there is always a pixel to pack.
  std::vector<uint8_t> packed(b.begin(), b.begin() + 260);
  const std::vector<uint8_t> stream = gfx::PackImage8Pixels(b.data() + 260, b.size() - 260);
  packed.insert(packed.end(), stream.begin(), stream.end());
  return packed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    gfx::UseOffscreenWorkSurface(false);
    return true;
  }();
  (void)ready;
  Input in(data, size);
  vv::fuzz::FreshWorld();
  scene::MemoryFileSource files, global;
  for (int f = 0; f < kFiles; ++f) {
    const std::string name = "F" + std::to_string(f) + ".PBM";
    // Read once and added to both sources, so a name gives the same bytes whichever source is
    // asked.
    const std::vector<uint8_t> bytes = FrameFile(in);
    files.Add(name, bytes);
    global.Add(name, bytes);
  }
  std::vector<uint8_t> fcm = in.Chunk(2048);
  scene::ScrambleText(fcm.data(), fcm.size());
  global.Add("GLOBAL.FCM", fcm);
  scene::Scenes().sceneFiles = &files;
  scene::Scenes().globalFiles = &global;
  for (uint16_t& row : g_mask.rows) row = static_cast<uint16_t>(in.Below(3) == 0 ? in.I16() : in.Below(160));
  g_ring = in.Below(2) ? FrameFile(in) : std::vector<uint8_t>{};
  world::FilmHooks& hooks = world::Films().hooks;
  // Starts from default hooks, so that those not set below do not carry over from an earlier
  // input.
  hooks = world::FilmHooks{};
  hooks.circle_mask = &Mask;
  hooks.frame_picture = &Ring;

  scene::FilmTable& t = scene::Scenes().films;
  // At least one film, so that Below(t.count) further down picks the name of a film that exists.
  t.count = static_cast<int16_t>(1 + in.Below(scene::kMaxFilms));
  t.frameCount = static_cast<int16_t>(in.Below(3) == 0 ? in.I16() : in.Below(40));
  // Fills the whole frame table, not just frameCount entries, because a film's first frame and
  // count are chosen independently and can point past frameCount.
  for (int i = 0; i < scene::kMaxFilmFrames; ++i) {
    scene::FilmFrame& fr = t.frames[size_t(i)];
    fr.image.Set("F" + std::to_string(i % (kFiles + 1)) + ".PBM");  // F4 is missing
    fr.x = static_cast<int16_t>(in.Below(4) == 0 ? in.I16() : in.Below(80));
    fr.y = static_cast<int16_t>(in.Below(4) == 0 ? in.I16() : in.Below(80));
  }
  for (int i = 0; i < t.count; ++i) {
    scene::Film& film = t.films[size_t(i)];
    film.name.Set("M" + std::to_string(i));
    film.positioned = in.Below(2);
    film.delay = static_cast<int16_t>(in.Below(4) == 0 ? in.I16() : in.Below(20));
    film.firstFrame = static_cast<int16_t>(in.Below(4) == 0 ? in.I16() : in.Below(40));
    film.frameCount = static_cast<int16_t>(in.Below(4) == 0 ? in.I16() : in.Below(5));
    // Can be negative or larger than the array; the loop below fills the events by the array's own
    // size, not by this count.
    film.eventCount = static_cast<int16_t>(in.Below(4) == 0 ? in.I16() : in.Below(4));
    for (scene::FilmSoundEvent& e : film.events) {
      e.frame = static_cast<int16_t>(in.Below(6) - 1);
      e.channel = static_cast<int16_t>(in.Below(6));
      e.sound = static_cast<int16_t>(in.Below(3) - 1);
    }
  }

  for (int run = 0; run < 4 && !in.Empty(); ++run) {
    const std::string name = "M" + std::to_string(in.Below(t.count));
    const int x = in.Below(3) == 0 ? in.I16() : in.Below(1024);
    const int y = in.Below(3) == 0 ? in.I16() : in.Below(480);
    switch (in.Below(3)) {
      case 0: world::PlayFilm(name, x, y, in.Below(2)); break;
      case 1: world::PlayFilmAt(name, x, y, in.Below(6) - 1, false); break;
      // The table's films are called M0, M1 and so on, so STERN is a name it does not hold.
      default: world::PlayFilmAt(in.Below(2) ? "STERN" : name, x, y, in.Below(4), true); break;
    }
  }
  // The sources are locals of this function, so the scene's pointers to them are cleared before
  // they are destroyed.
  scene::Scenes().sceneFiles = nullptr;
  scene::Scenes().globalFiles = nullptr;
  return 0;
}
