// The scroll-margin test after each of the hero's walking steps: a wide
// scene scrolls toward a margin only when both the hero and his walk
// target lie beyond it, and the left margin is asked first.
#include <gtest/gtest.h>

#include "game/actor_seams.h"
#include "game/game_state.h"
#include "game/loop_state.h"
#include "world/world_state.h"

namespace vv::game {
namespace {

struct MarginCase {
  const char* name;
  int scroll;
  int margin_left, margin_right;
  float hero_x, target_x;
  int request_before;
  int request_after;
};

class ScrollMargins : public ::testing::TestWithParam<MarginCase> {
 protected:
  void SetUp() override {
    ResetGame();
    ResetLoop();
    world::ResetWorld();
  }
  void TearDown() override {
    world::ResetWorld();
    ResetLoop();
    ResetGame();
  }
};

TEST_P(ScrollMargins, TheViewScrollsOnlyWhenHeroAndTargetAreBeyondAMargin) {
  const MarginCase& c = GetParam();
  Game().scrollX = static_cast<int16_t>(c.scroll);
  Loop().scrollMarginLeft = static_cast<int16_t>(c.margin_left);
  Loop().scrollMarginRight = static_cast<int16_t>(c.margin_right);
  world::World().hero.target_x = c.target_x;
  Game().scrollRequest = c.request_before;
  actors::ScrollAtMargins(c.hero_x);
  EXPECT_EQ(Game().scrollRequest, c.request_after);
}

// The view shows scene x 200..839 in the cases with scroll 200; its
// margins lie at 320 and 719 with the default 120.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollMargins,
    ::testing::Values(
        MarginCase{"BothLeftOfTheLeftMargin", 200, 120, 120, 310, 250, 0, -1},
        MarginCase{"HeroPastTheLeftMarginTargetNot", 200, 120, 120, 310, 400, 0, 0},
        MarginCase{"TargetPastTheLeftMarginHeroNot", 200, 120, 120, 330, 250, 0, 0},
        MarginCase{"OnTheLeftMarginIsNotPast", 200, 120, 120, 320, 250, 0, 0},
        MarginCase{"BothRightOfTheRightMargin", 200, 120, 120, 730, 800, 0, 1},
        MarginCase{"HeroPastTheRightMarginTargetNot", 200, 120, 120, 730, 600, 0, 0},
        MarginCase{"OnTheRightMarginIsNotPast", 200, 120, 120, 720, 800, 0, 0},
        // Margins so wide that both tests hold: the left one wins.
        MarginCase{"BothMarginsHoldTheLeftIsAskedFirst", 200, 500, 500, 450, 450, 0, -1},
        MarginCase{"ANarrowerMarginFromTheScript", 0, 40, 40, 30, 10, 0, -1},
        // Between the margins an earlier request is left alone.
        MarginCase{"BetweenTheMarginsNothingChanges", 200, 120, 120, 500, 900, 1, 1}),
    [](const ::testing::TestParamInfo<MarginCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vv::game
