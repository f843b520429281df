// Replay files: each verb becomes the timed events a player would cause.
#include <gtest/gtest.h>

#include "platform/headless/replay.h"

namespace vv::platform {
namespace {

// Feeds replay scripts as text through `ParseReplay` and checks the list of events that comes out,
// or the error text when a line is refused. One verb can expand into several events, and the list
// is ordered by time, not by line, so the tests index into the merged order. The event list and
// the error string are declared afresh for each parse.
TEST(Replay, VerbsBecomeTimedEvents) {
  std::vector<ReplayEvent> ev;
  std::string error;
  ASSERT_TRUE(ParseReplay("# a comment\n"
                          "100 click 10 20 right\n"
                          "50 key escape\n"
                          "300 type Aż\n"
                          "400 shot out.png\n"
                          "500 answer retry\n"
                          "600 close\n",
                          &ev, &error))
      << error;
  // The indexed checks below rely on this guard; a shorter list must stop the test before they
  // read past its end.
  ASSERT_GE(ev.size(), 10u);
  // Sorted by time: the key press at 50 comes first, released later.
  EXPECT_EQ(ev[0].kind, ReplayEvent::Kind::KeyDown);
  EXPECT_EQ(ev[0].scan, 0x01);
  EXPECT_EQ(ev[0].time_ms, 50u);
  EXPECT_EQ(ev[1].message.kind, MsgKind::MouseMove);
  EXPECT_EQ(ev[2].message.kind, MsgKind::ButtonDown);
  EXPECT_EQ(ev[2].message.button, 1);
  EXPECT_EQ(ev[3].kind, ReplayEvent::Kind::KeyUp);
  // The release sorts behind the click at 100, so the hold time has to be at least 50 ms; a
  // shorter one would shift the indices checked above.
  EXPECT_EQ(ev[3].time_ms, 50 + kReplayKeyHoldMs);
  // "type" gives the capital with its key and the national letter as a character.
  std::vector<ReplayEvent> typed;
  // Starting at 300 leaves out the escape press at 50, so just the typed keys are collected.
  for (const auto& e : ev) {
    if (e.kind == ReplayEvent::Kind::KeyDown && e.time_ms >= 300) typed.push_back(e);
  }
  ASSERT_EQ(typed.size(), 2u);
  EXPECT_EQ(typed[0].ch, 'A');
  EXPECT_EQ(typed[0].scan, 0x1E);
  EXPECT_EQ(typed[1].ch, 0xA7);
  EXPECT_EQ(ev.back().message.kind, MsgKind::Quit);
}

TEST(Replay, ThePointerLeavesAndEntersTheWindow) {
  std::vector<ReplayEvent> ev;
  std::string error;
  // The lines are given out of time order, so the leave at 100 has to come out first.
  ASSERT_TRUE(ParseReplay("200 enter\n100 leave\n", &ev, &error)) << error;
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].kind, ReplayEvent::Kind::Pointer);
  EXPECT_FALSE(ev[0].inside);
  EXPECT_EQ(ev[1].time_ms, 200u);
  EXPECT_TRUE(ev[1].inside);
}

TEST(Replay, MalformedLinesAreRefusedWithTheirNumber) {
  const char* bad[] = {"x move 1 2", "10 move 1", "10 key NOSUCHKEY", "10 down sideways",
                       "10 answer maybe", "10 dance", "10 shot"};
  for (const char* line : bad) {
    std::vector<ReplayEvent> ev;
    std::string error;
    // The comment line in front is counted too, which is why the refused line is number 2.
    EXPECT_FALSE(ParseReplay(std::string("# ok\n") + line + "\n", &ev, &error)) << line;
    EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
  }
}

}  // namespace
}  // namespace vv::platform
