// Calendar arithmetic of the local-time service and the headless backend's
// date, which moves with its virtual clock.
#include <gtest/gtest.h>

#include "platform/headless/headless_backend.h"
#include "platform/local_time.h"

namespace vv::platform {
namespace {

// Checks the calendar arithmetic with a table, the parser with one good date and a list of bad
// ones, and the headless clock by moving virtual time, so no result depends on the machine's date.
TEST(LocalTime, MinutesCarryIntoDaysMonthsAndYears) {
  struct Case {
    LocalTime from;
    int64_t minutes;
    LocalTime to;
  } cases[] = {
      {{2024, 1, 31, 23, 59}, 1, {2024, 2, 1, 0, 0}},
      {{2024, 2, 28, 23, 30}, 30, {2024, 2, 29, 0, 0}},
      {{2023, 2, 28, 23, 30}, 30, {2023, 3, 1, 0, 0}},
      {{1999, 12, 31, 23, 59}, 1, {2000, 1, 1, 0, 0}},
      {{2000, 1, 1, 0, 0}, -1, {1999, 12, 31, 23, 59}},
      {{2000, 1, 1, 12, 0}, 60 * 24 * 366, {2001, 1, 1, 12, 0}},
  };
  // Leap years decide several rows: 30 minutes after 23:30 on 28 February is the 29th in 2024 but
  // 1 March in 2023, and 366 days from 1 January 2000 end exactly on 1 January 2001.
  for (const Case& c : cases) EXPECT_EQ(AddMinutes(c.from, c.minutes), c.to) << c.to.year << "-" << c.to.month;
}

TEST(LocalTime, ClockOptionTakesOnlyARealDateAndTime) {
  LocalTime t;
  ASSERT_TRUE(ParseLocalTime("2024-02-29T23:05", &t));
  EXPECT_EQ(t, (LocalTime{2024, 2, 29, 23, 5}));
  // Each dated string breaks one rule: a day, month, hour or minute out of range, a space for the
  // T, a one-digit month, or trailing seconds.
  for (const char* bad : {"2023-02-29T10:00", "2024-13-01T10:00", "2024-01-01T24:00", "2024-01-01T10:60",
                          "2024-01-01 10:00", "2024-1-01T10:00", "2024-01-01T10:00:00", "", "later"})
    EXPECT_FALSE(ParseLocalTime(bad, &t)) << bad;
}

TEST(LocalTime, TheHeadlessDateMovesWithTheVirtualClock) {
  HeadlessOptions options;
  options.idle_close_ms = 1000000000;
  options.clock_start = {2024, 12, 31, 23, 58};
  auto backend = MakeHeadlessBackend(options, nullptr);
  EXPECT_EQ(backend->LocalNow(), options.clock_start);
  // WaitUntil takes an absolute time in microseconds. One short of a full minute must not move the
  // date; 120 seconds moves 23:58 on into the new year.
  backend->WaitUntil(59'999'999);
  EXPECT_EQ(backend->LocalNow(), options.clock_start);
  backend->WaitUntil(120'000'000);
  EXPECT_EQ(backend->LocalNow(), (LocalTime{2025, 1, 1, 0, 0}));
  EXPECT_EQ(MakeHeadlessBackend(HeadlessOptions{}, nullptr)->LocalNow(), kVirtualClockStart);
}

}  // namespace
}  // namespace vv::platform
