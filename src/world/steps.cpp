// The per-frame steps of the hero and the persons, the game tick's share,
// and the answers the game layer reads from the world.
#include <algorithm>
#include <cstdio>
#include <limits>

#include "scene/scene_state.h"
#include "world/animas.h"
#include "world/character_draw.h"
#include "world/directions.h"
#include "world/insertion.h"
#include "world/turns.h"
#include "world/walking.h"
#include "world/world.h"
#include "world/world_state.h"

namespace vv::world {
namespace {

// The timer thread and the main thread both write these counters: the tick
// counts down (never past `floor`, so a counter nobody reloads cannot wrap
// round to a long wait), the main thread reloads.
template <typename T>
void CountDown(std::atomic<T>& counter, T floor) {
  // Relaxed order is enough for the count itself, as no other data is published through it.
  T v = counter.load(std::memory_order_relaxed);
  // A failed exchange puts the current value into v, so a reload by the main thread is not lost:
  // if v was 3 and the counter now holds 10, the next try writes 9. The floor is tested again with
  // each new value.
  while (v > floor && !counter.compare_exchange_weak(v, static_cast<T>(v - 1), std::memory_order_relaxed)) {
  }
}

}  // namespace

// The hero's counter runs on below zero until it is reloaded, and anything not above zero counts
// as due.
void TickHeroCountdown() { CountDown(World().counters.hero, std::numeric_limits<int32_t>::min()); }

void TickAnimaCountdowns() {
  for (std::atomic<int16_t>& c : World().counters.anima) CountDown(c, std::numeric_limits<int16_t>::min());
}

void TickPersonCountdowns() {
  // Persons' counters stop at 0, unlike those of the hero and the animas; StepPersons takes any
  // value below 1 as due.
  for (std::atomic<int16_t>& c : World().counters.person) CountDown(c, int16_t{0});
}

namespace {

void StepHeroWalkOrTurn() {
  WorldState& w = World();
  HeroState& h = w.hero;
  // Cleared before the countdown test, so that TraceLines stops reporting a finished turn even
  // while the next step is still waiting.
  if (!h.turning) h.drawn_turn = {};
  if (w.counters.hero.load() > 0) return;
  if (h.turning) {
    // The reload is worked out from the hero's state before PlayTurnStep runs and can change it.
    w.counters.hero.store(HeroStepReload(h));
    PlayTurnStep();
  } else if (h.walking && !HeroInsertionPlays()) {
    HeroWalkStep();
  }
}

}  // namespace

// Walking first, then the insertion: a walk's step waits while one plays.
void StepHero() {
  StepHeroWalkOrTurn();
  StepHeroInsertion();
}

void StepPersons() {
  WorldState& w = World();
  for (int p = 0; p < w.person_count; ++p) {
    const Person& r = w.persons[p];
    // A person showing a fixed frame is stepped like a walking one, and both wait for their own
    // counter.
    if ((r.walking || r.showing_fixed_frame) && w.counters.person[p].load() < 1) PersonWalkStep(p);
  }
  StepPersonInsertions();
}

// Only a turn counts as busy here; a walk is reported apart, by HeroWalking.
bool HeroBusy() { return World().hero.turning; }

bool HeroWalking() { return World().hero.walking; }

bool PointInWalkArea(int x, int y) { return PointInWalkArea(x, y, 0) != 0; }

bool PersonPosition(int person, float* x, float* y) {
  const WorldState& w = World();
  // On failure x and y are left as the caller had them.
  if (person < 0 || person >= w.person_count) return false;
  *x = w.persons[person].x;
  *y = w.persons[person].y;
  return true;
}

void HeroStandPose() { StandHero(); }

void RestoreWalkingTurns() {
  HeroState& h = World().hero;
  // Any non-zero point_rotate switches the turns during a walk off; zero allows them again.
  h.walking_turns_off = h.point_rotate != 0;
}

// Leaves the running countdown as it is.
void SetHeroFrameDelay(int ticks) { World().hero.step_delay = ticks; }

// Fills out with the hero first and then the persons in table order, passing over characters
// without a draw object. It returns the number written, never more than max.
int CharacterDrawObjects(NamedDrawObject* out, int max) {
  const WorldState& w = World();
  int n = 0;
  if (n < max && w.hero.draw_object >= 0) out[n++] = {w.hero.draw_object, "VASK"};
  const scene::PersonTable& table = scene::Scenes().persons;
  for (int p = 0; p < w.person_count && n < max; ++p)
    if (w.persons[p].draw_object >= 0) out[n++] = {w.persons[p].draw_object, table.persons[p].name.str()};
  return n;
}

std::string TraceLines() {
  const WorldState& w = World();
  const HeroState& h = w.hero;
  std::string out;
  char line[160];
  // n is the length written so far, where the turn's part is added to the same line.
  int n = std::snprintf(line, sizeof line, "hero %.2f %.2f view %d sign %d walk %d turn ", h.x, h.y, h.view, h.sign,
                        h.walk_frame);
  const TurnEntry& t = h.drawn_turn;
  // A negative slot means no turn was drawn.
  if (t.slot >= 0) std::snprintf(line + n, sizeof line - size_t(n), "%d %d %d\n", t.slot, t.frame, t.sign);
  else std::snprintf(line + n, sizeof line - size_t(n), "none\n");
  out += line;
  const scene::SceneState& s = scene::Scenes();
  for (int p = 0; p < w.person_count; ++p) {
    const Person& r = w.persons[p];
    std::snprintf(line, sizeof line, "person %s %.2f %.2f dir %d frame %d\n", s.persons.persons[p].name.str().c_str(),
                  r.x, r.y, r.direction, r.current_frame);
    out += line;
  }
  const CharacterInsertion& hero = w.insertions.hero;
  if (hero.playing)
    std::snprintf(line, sizeof line, "insertion VASK %s %s line %d end %d\n",
                  w.insertions.gesture_global ? "gesture" : "scene", hero.name, hero.line, hero.end);
  else std::snprintf(line, sizeof line, "insertion VASK none\n");
  // The line appears only once an insertion has played: a finished one reads "none", while one
  // that never started adds nothing.
  if (hero.played) out += line;
  for (int p = 0; p < w.person_count; ++p) {
    const CharacterInsertion& ins = w.insertions.persons[p];
    const std::string name = s.persons.persons[p].name.str();
    if (ins.playing)
      std::snprintf(line, sizeof line, "insertion %s scene %s line %d end %d\n", name.c_str(), ins.name, ins.line,
                    ins.end);
    else std::snprintf(line, sizeof line, "insertion %s none\n", name.c_str());
    if (ins.played) out += line;
  }
  for (int a = 0; a < w.anima_count; ++a) {
    const AnimaState& an = w.animas[a];
    const bool stream = w.film.anima == a;
    std::snprintf(line, sizeof line, "anima %s frame %d%s\n", s.description.animas[a].name.str().c_str(),
                  stream ? w.film.stream.frames_played : an.last_drawn, an.running ? "" : " stopped");
    out += line;
  }
  return out;
}

}  // namespace vv::world
