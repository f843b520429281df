// Costs of the actors' hot paths, each next to a memcpy of the same output
// bytes ("ratio" = time / memcpy time): a character frame drawn as the hero
// is (brightened, decoded, pre-scaled to 0.6 and mirrored, placed), one
// frame of anima steps in a busy scene (10 animas and a film stream), and a
// five-line subtitle box opened over the scene.
#include <benchmark/benchmark.h>

#include "support/memcpy_ratio.h"

#include <time.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/display.h"
#include "gfx/image.h"
#include "gfx/sprites.h"
#include "movie/encode.h"
#include "scene/scene_loader.h"
#include "scene/scene_state.h"
#include "script/interpreter.h"
#include "shell/config.h"
#include "world/animas.h"
#include "world/character_draw.h"
#include "world/subtitles.h"
#include "world/talk.h"
#include "world/talk_state.h"
#include "world/world.h"
#include "world/world_state.h"

using namespace vv;

namespace {

using vv::bench::CpuSeconds;
using vv::bench::MemcpySeconds;

// Runs body once per iteration and reports its mean processor time beside that of copying
// out_bytes. The copy is timed first, outside the body's clock: 300 us against a copy of 100 us
// gives a ratio of 3.
template <typename F>
void Measure(benchmark::State& state, size_t out_bytes, F body) {
  const double copy = MemcpySeconds(out_bytes);
  const double t0 = CpuSeconds();
  for (auto _ : state) body();
  const double per = (CpuSeconds() - t0) / static_cast<double>(state.iterations());
  state.counters["us"] = per * 1e6;
  state.counters["memcpy_us"] = copy * 1e6;
  state.counters["ratio"] = per / copy;
}

// Stores v low byte first, so 0x0843 becomes 43 08. The vector must already reach past at + 1, as
// nothing here grows it.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// A packed character-like frame: a figure of painted runs in a transparent box.
std::vector<uint8_t> CharacterFrame(int w, int h, int seed) {
  std::vector<uint8_t> image(static_cast<size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The half width changes by up to 3 pixels from row to row, so the runs differ in length.
      // With w = 100 and seed 1, row 0 gets 46 and row 1 gets 44.
      const int half = w / 2 - 4 - ((y * 7 + seed) % 11) / 3;
      // The indexes are even and lie between 2 and 240, so a painted pixel is never confused with
      // the 0 around the figure. Blocks of 9 columns by 6 rows share an index, which leaves the
      // packer runs to find.
      if (x > w / 2 - half && x < w / 2 + half) image[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(2 * (1 + (y / 6 + x / 9 + seed) % 120));
    }
  std::vector<uint8_t> f(gfx::kImage8HeaderBytes, 0);
  Put16(f, 0, static_cast<uint16_t>(w));
  Put16(f, 2, static_cast<uint16_t>(h));
  // Palette entry c sits at byte 4 + 2c. Entry 0 is skipped and keeps its zero. Once c reaches 30
  // the sum passes 65535 and the cast keeps its low 16 bits: 67546 becomes 2010.
  for (int c = 1; c < gfx::kPaletteColours; ++c) Put16(f, 4 + 2 * c, static_cast<uint16_t>(c * 0x0843 + 0x1000));
  const auto packed = gfx::PackImage8Pixels(image.data(), image.size());
  f.insert(f.end(), packed.begin(), packed.end());
  return f;
}

// A 16-bit picture: four bytes of size, then two bytes a pixel, so 1024 x 480 takes 983044 bytes.
std::vector<uint8_t> Picture16(int w, int h, uint16_t colour) {
  std::vector<uint8_t> b(4 + 2 * static_cast<size_t>(w) * h);
  Put16(b, 0, static_cast<uint16_t>(w));
  Put16(b, 2, static_cast<uint16_t>(h));
  for (size_t i = 4; i < b.size(); i += 2) Put16(b, i, colour);
  return b;
}

// Sets up an empty scene with one background and one light for a benchmark, and clears it again at
// scope end. Declare it first in the function, so that the setup that follows is not wiped by its
// resets.
struct World {
  std::vector<uint8_t> background = Picture16(1024, 480, 0x2104);
  World() {
    gfx::ResetDisplay();
    gfx::UseOffscreenWorkSurface(false);
    gfx::ResetSpriteLayer();
    world::ResetWorld();
    scene::ResetScene();
    script::ResetInterpreter();
    gfx::Image16 bg;
    gfx::ViewImage16(background, "bg", &bg, nullptr);
    gfx::SetSceneBackground(bg);
    gfx::Sprites().edge_smoothing = true;
    scene::Scenes().description.lightCount = 1;
    scene::Scenes().description.lightPoints[0] = {420, 400};
  }
  // A destructor's body runs before the members are destroyed, so the sprite layer is reset while
  // the background bytes still exist.
  ~World() {
    world::ResetWorld();
    gfx::ResetSpriteLayer();
    gfx::ResetDisplay();
  }
};

void BM_DrawCharacterFrame100x270(benchmark::State& state) {
  World w;
  world::ResetWorldForScene();
  world::SetScaledDrawing(true);
  world::SetBrightness(0.6f);
  // Two different figures, taken in turn below, so that successive draws do not decode the same
  // frame twice running.
  const std::vector<uint8_t> frames[2] = {CharacterFrame(100, 270, 1), CharacterFrame(100, 270, 5)};
  const int id = world::EnsureHeroDrawObject();
  world::WorldState& ws = world::World();
  int k = 0;
  // The output is the 60 x 162 pre-scaled picture; the memcpy moves the
  // frame's own 16-bit pixels.
  Measure(state, 100 * 270 * 2, [&] {
    // k & 1 picks the frame and k & 7 moves the hero from x = 300 to 307 and back, so position and
    // picture change from draw to draw.
    world::DrawCharacterFrame(id, frames[k & 1], {50, 50, 265}, 300.0f + (k & 7), 420.0f, -1, 0.6f,
                              {&ws.hero_frame, &ws.hero_scaled}, nullptr);
    ++k;
  });
}
BENCHMARK(BM_DrawCharacterFrame100x270);

// Builds the scene by hand: ten packed-picture elements and a film, then one anima for each, with
// element and anima sharing an index. The film is number 10 in both tables.
void BM_StepAnimasBusyScene(benchmark::State& state) {
  World w;
  scene::SceneDescription& d = scene::Scenes().description;
  std::vector<uint8_t> decoded_first(gfx::kImage8HeaderBytes + 80 * 80);
  for (int i = 0; i < 10; ++i) {
    scene::SceneElement& e = d.elements[d.elementCount++];
    e.name.Set("ELEM" + std::to_string(i));
    e.kind = 8;
    // Five columns 120 apart and two rows 200 apart: element 7 lands at (260, 260).
    e.x = static_cast<int16_t>(20 + (i % 5) * 120);
    e.y = static_cast<int16_t>(60 + (i / 5) * 200);
    e.scale = 1.0f;
    const std::vector<uint8_t> first = CharacterFrame(80, 80, i);
    // The buffer gets its full decoded size first, because a span cannot grow its vector.
    e.image.assign(gfx::kImage8HeaderBytes + 80 * 80, 0);
    gfx::DecodeImage8(std::span<const uint8_t>(first), std::span<uint8_t>(e.image));
  }
  scene::SceneElement& film = d.elements[d.elementCount++];
  film.name.Set("FLXKOT");
  film.kind = 16;
  film.filmSlot = true;
  film.filmPlaceholder = 0;
  film.x = 700, film.y = 250;
  d.filmPlaceholders[0] = {4, 0, 1, 0};
  d.filmPlaceholdersUsed = 1;
  // Comes before the anima loop, which copies the drawObject of each element.
  scene::RegisterElementDrawObjects(d);
  for (int i = 0; i < 11; ++i) {
    scene::Anima& a = d.animas[d.animaCount++];
    a.name.Set(d.elements[i].name.view());
    a.element = static_cast<int16_t>(i);
    a.kind = d.elements[i].kind;
    a.drawObject = d.elements[i].drawObject;
    a.film = i == 10;
    a.decodeBuffer.assign(40 * scene::kDecodeBufferUnit + 2, 0);
    if (a.film) {
      movie::FlxHeader h{0, 200, 150, 2};
      std::vector<movie::FlxFrameInput> frames(24);
      // A block 60 wide and 70 high slides right by one pixel a frame, from columns 30-89 to
      // 53-112, over a background of index 0. Consecutive frames thus differ, mostly in a small
      // part.
      for (int k = 0; k < 24; ++k) {
        frames[k].indexes.assign(200 * 150, 0);
        for (int y = 40; y < 110; ++y)
          for (int x = 30 + k; x < 90 + k; ++x) frames[k].indexes[static_cast<size_t>(y) * 200 + x] = static_cast<uint8_t>(1 + (x + y) % 50);
      }
      std::string error;
      movie::EncodeFlx(h, std::vector<uint16_t>(256, 0x7BEF), frames, &a.frames[1], &error);
    } else {
      // The seeds run from 1 to 30 without repeating, so no two animas share a picture seed.
      for (int f = 1; f <= 3; ++f) a.frames[f] = CharacterFrame(80, 80, i * 3 + f);
    }
    // Slot 0 stays unused, so the count is one above the filled slots: 2 for the film, whose 24
    // pictures are one stream in slot 1, and 4 for three separate pictures.
    a.frameCount = a.film ? 2 : 4;
  }
  world::ResetWorldForScene();
  for (int i = 0; i < 10; ++i) world::StartAnima(i, false, 0, world::kModeLoop, 0);
  world::StartAnima(10, false, 0, world::kModeStreamLoop, 0);
  Measure(state, 640 * 480 * 2, [&] {
    world::TickAnimaCountdowns();
    world::StepAnimas();
  });
}
BENCHMARK(BM_StepAnimasBusyScene);

void BM_SubtitleBoxFiveLines(benchmark::State& state) {
  World w;
  world::ResetTalking();
  shell::SetConfigWord(shell::kCfgDialogOnOff, 1);
  scene::Scenes().sceneFiles = nullptr;
  scene::Scenes().globalFiles = nullptr;
  world::SetTalkPoint(320, 300);
  const std::string text =
      "Ich habe den ganzen Tag auf dich gewartet, und jetzt kommst du hier herein, als ob nichts "
      "gewesen waere. Weisst du eigentlich, wie spaet es ist? Der Wirt hat schon zweimal gefragt, "
      "ob wir noch etwas bestellen wollen.";
  world::SpeakRequest r;
  r.text = text;
  r.box_width = 400;
  r.position = world::kSpeakAtPoint;
  // Each line first takes the last one's box away, as a newer TALK does.
  Measure(state, 640 * 480 * 2, [&] { world::Speak(r); });
  // Wrapped again outside the timing, with the same text and width as the request, so the report
  // shows how many lines the box really had.
  state.counters["lines"] = world::WrapSubtitle(text, 400).count;
  world::EndTalk();
  world::ResetTalking();
}
BENCHMARK(BM_SubtitleBoxFiveLines);

}  // namespace
