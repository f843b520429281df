// One frame of world stepping in the demo's courtyard (the built demo
// data): the hero walking to and fro round the flower bed, the innkeeper
// and the maid walking, every anima running. Every countdown is run out
// before each frame, so each frame takes a step of everyone: the dearest
// frame the scene has.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "gfx/display.h"
#include "gfx/image.h"
#include "gfx/sprites.h"
#include "io/pak.h"
#include "scene/file_source.h"
#include "scene/scene_loader.h"
#include "scene/scene_state.h"
#include "script/interpreter.h"
#include "support/memcpy_ratio.h"
#include "world/anima_state.h"
#include "world/animas.h"
#include "world/character_draw.h"
#include "world/hero_sprites.h"
#include "world/walking.h"
#include "world/world.h"
#include "world/world_state.h"

using namespace vv;

namespace {

// A route walked to and fro between (ax, ay) and (bx, by). to_b names the end the next Restart
// will send the walker to, so once a walk is under way it already holds the opposite of the
// current target.
struct Walker {
  int person;  // -1: the hero
  int ax, ay, bx, by;
  bool to_b = true;
};

// Picks the target before flipping to_b. For the hero, the first call heads for (580, 440), the
// second for (300, 452), and so on in turn.
void Restart(Walker& w) {
  const int x = w.to_b ? w.bx : w.ax, y = w.to_b ? w.by : w.ay;
  w.to_b = !w.to_b;
  if (w.person < 0) world::HeroWalkTo(x, y, world::kWalkToPoint, -1);
  else world::PersonWalkTo(w.person, x, y, -1, nullptr);
}

bool Walking(const Walker& w) {
  return w.person < 0 ? world::HeroWalkActive() : world::World().persons[w.person].walking;
}

void BM_StepWorldCourtyardFrame(benchmark::State& state) {
  const std::string data = std::string(VV_BINARY_DIR) + "/data/";
  // Checked before any state is reset, so without the data the run is reported as skipped and
  // nothing is measured.
  if (!std::filesystem::exists(data + "ACTION/SC034.PHK") || !std::filesystem::exists(data + "GLOBAL.PAK")) {
    state.SkipWithError("the demo data is not built");
    return;
  }
  gfx::ResetDisplay();
  gfx::UseOffscreenWorkSurface(false);
  gfx::ResetSpriteLayer();
  world::ResetWorld();
  scene::ResetScene();
  script::ResetScript();
  script::ResetInterpreter();
  // Archive names are the game's, relative to its data folder.
  const std::filesystem::path before = std::filesystem::current_path();
  // The working directory belongs to the whole process. It is changed for the two opens and put
  // back before their results are looked at, so the error return below leaves it as it was.
  std::filesystem::current_path(data);
  const int global = io::OpenPak("GLOBAL.PAK");
  const int action = io::OpenPak("ACTION\\SC034.PHK");
  std::filesystem::current_path(before);
  if (global < 0 || action < 0) {
    state.SkipWithError("cannot open the demo archives");
    return;
  }
  scene::PakFileSource global_files(global), scene_files(action);
  scene::SceneState& s = scene::Scenes();
  s.globalFiles = &global_files;
  s.sceneFiles = &scene_files;
  // The outfit is loaded after the scene has succeeded, since || stops at the first failure. A
  // nonzero result from it counts as failure.
  if (!scene::LoadSceneInto(s, "SC034").ok() || world::LoadHeroOutfit(world::World().sprites, global_files, 0) != 0) {
    state.SkipWithError("cannot load the courtyard");
    return;
  }
  world::ResetWorldForScene();
  world::EnsureHeroDrawObject();
  world::WorldState& ws = world::World();
  world::PlaceHero(160, 430);
  ws.hero.drawn_in_scene = true;
  const scene::SceneDescription& d = s.description;
  for (int a = 0; a < d.animaCount; ++a)
    world::StartAnima(a, false, 0, d.animas[a].film ? world::kModeStreamLoop : world::kModeLoop, 0);
  // The order matters: entry 0 is the hero and entry p + 1 is person p, which the placing loop
  // below relies on.
  Walker walkers[] = {{-1, 300, 452, 580, 440}, {0, 470, 410, 600, 420}, {1, 380, 452, 40, 452}};
  for (int p = 0; p < ws.person_count; ++p) {
    world::Person& r = ws.persons[p];
    r.x = static_cast<float>(walkers[p + 1].ax);
    r.y = static_cast<float>(walkers[p + 1].ay);
    r.checks_hero = false;
  }
  // Planning the first walks stays outside the timed part, and everyone is already under way at
  // the first frame.
  for (Walker& w : walkers) Restart(w);

  int frames = 0;
  const double t0 = bench::CpuSeconds();
  for (auto _ : state) {
    ws.counters.hero.store(0);
    for (int p = 0; p < ws.person_count; ++p) ws.counters.person[p].store(0);
    for (int a = 0; a < d.animaCount; ++a) ws.counters.anima[a].store(0);
    world::StepHero();
    world::StepPersons();
    world::StepAnimas();
    // Whoever has arrived is sent back at once and so walks again in the next frame. The cost of
    // planning that new walk is part of the measured time.
    for (Walker& w : walkers)
      if (!Walking(w)) Restart(w);
    ++frames;
  }
  // Mean processor time of a frame in seconds: 0.5 s over 1000 frames is reported as 500
  // microseconds.
  const double per = (bench::CpuSeconds() - t0) / frames;
  state.counters["cpu_us_per_frame"] = per * 1e6;
  state.counters["persons"] = ws.person_count;
  state.counters["animas"] = d.animaCount;
  io::CloseAllPaks();
  // The scene state outlives this function, while both file sources are its locals.
  s.globalFiles = s.sceneFiles = nullptr;
  world::ResetWorld();
  gfx::ResetSpriteLayer();
  gfx::ResetDisplay();
}
BENCHMARK(BM_StepWorldCourtyardFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
