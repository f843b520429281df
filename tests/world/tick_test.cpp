// The game tick's share of the actors: the hero's, every anima's and each
// person's countdown, also while the main thread steps them (a threaded run
// meant for the thread-sanitizer build).
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

#include "world/turns.h"
#include "world_fixture.h"

namespace vv::world {
namespace {

// Drives the three countdown hooks by hand on the shared World().counters, whose values are loaded
// and stored atomically. The first two tests check plain arithmetic and lower limits. The last one
// runs the hooks on a timer thread while the main thread steps hero, persons and animas against
// the same counters.
class Tick : public testing::WorldTest {};

TEST_F(Tick, EachHookCountsItsCounters) {
  TickCounters& c = World().counters;
  c.hero.store(2);
  c.anima[0].store(1);
  c.anima[59].store(5);
  c.person[3].store(2);
  c.person[16].store(0);
  for (int i = 0; i < 4; ++i) {
    TickHeroCountdown();
    TickAnimaCountdowns();
    TickPersonCountdowns();
  }
  EXPECT_EQ(c.hero.load(), -2);  // a step is due at 0 or below
  EXPECT_EQ(c.anima[0].load(), -3);
  EXPECT_EQ(c.anima[59].load(), 1);
  EXPECT_EQ(c.person[3].load(), 0);  // persons stop at 0
  EXPECT_EQ(c.person[16].load(), 0);
}

// Both counters start one above their type's minimum, so the first tick reaches it and the next
// two must leave it there; wrapping would give a large positive count.
TEST_F(Tick, CountersThatNobodyReloadsDoNotWrapRound) {
  TickCounters& c = World().counters;
  c.anima[1].store(std::numeric_limits<int16_t>::min() + 1);
  c.hero.store(std::numeric_limits<int32_t>::min() + 1);
  for (int i = 0; i < 3; ++i) {
    TickAnimaCountdowns();
    TickHeroCountdown();
  }
  EXPECT_EQ(c.anima[1].load(), std::numeric_limits<int16_t>::min());
  EXPECT_EQ(c.hero.load(), std::numeric_limits<int32_t>::min());
}

TEST_F(Tick, TheTimerThreadCountsWhileTheFramesStep) {
  LoadHero();
  const int e = AddElement("FONTANNA", 8, 40, 300, testing::Decoded(testing::Packed(30, 20, 0x07E0)));
  const int a = AddAnima(e, {testing::Packed(30, 20, 0xF800), testing::Packed(30, 20, 0x001F)});
  const int p = AddPerson("WIRT", 2, {0});
  StartScene();
  ASSERT_TRUE(StartAnima(a, false, 1, kModeLoop, 0));
  World().persons[p].step_delay = 2;

  std::atomic<bool> stop{false};
  std::atomic<int> ticks{0};
  std::thread timer([&] {
    // This thread touches only the counters, through the hooks, and its own two atomics; all other
    // state belongs to the main thread.
    while (!stop.load()) {
      TickHeroCountdown();
      TickAnimaCountdowns();
      TickPersonCountdowns();
      ticks.fetch_add(1);
      std::this_thread::yield();
    }
  });
  HeroState& h = World().hero;
  int frames = 0;
  // Runs on until both limits are met, so a slow timer thread still gets its 300 ticks in between
  // the frames.
  while (frames < 1000 || ticks.load() < 300) {
    if (!h.turning) {
      h.view = 0, h.sign = 1;
      QueueTurn(h, 2, 1, 0, 1, false);
    }
    World().persons[p].showing_fixed_frame = true;
    StepHero();
    StepPersons();
    StepAnimas();
    ++frames;
  }
  stop.store(true);
  timer.join();
  EXPECT_GE(World().counters.person[p].load(), 0);
  EXPECT_TRUE(World().animas[a].running);
}

}  // namespace
}  // namespace vv::world
