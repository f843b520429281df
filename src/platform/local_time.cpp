// Local calendar time and minute arithmetic over the proleptic calendar.
#include "platform/local_time.h"

#include <chrono>
#include <ctime>

namespace vv::platform {

// Calendar fields are filled from the system clock or from a text of fixed shape, and moved by
// minutes through std::chrono, which carries across days, months and leap years. The functions
// share no state. AddMinutes takes its input as a real date without checking, while ParseLocalTime
// lets only real dates through and writes its result last.
LocalTime SystemLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
}

LocalTime AddMinutes(const LocalTime& t, int64_t minutes) {
  using namespace std::chrono;
  const sys_days date = year_month_day{year{t.year}, month{static_cast<unsigned>(t.month)},
                                      day{static_cast<unsigned>(t.day)}};
  const sys_time<std::chrono::minutes> moment =
      date + hours{t.hour} + std::chrono::minutes{t.minute} + std::chrono::minutes{minutes};
  // floor, not a truncating cast, keeps the time of day positive before 1970: 1969-12-31 23:50 is
  // -10 minutes, which gives day -1 and 23:50 rather than day 0 and -10 minutes.
  const sys_days new_date = floor<days>(moment);
  const year_month_day ymd{new_date};
  const hh_mm_ss<std::chrono::minutes> clock{moment - new_date};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(clock.hours().count()),
          static_cast<int>(clock.minutes().count())};
}

bool ParseLocalTime(std::string_view text, LocalTime* out) {
  // Positions of the separators in "YYYY-MM-DDThh:mm"; every other byte a digit.
  constexpr std::string_view kShape = "0000-00-00T00:00";
  if (text.size() != kShape.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == '0' ? !digit : text[i] != kShape[i]) return false;
  }
  auto number = [&](size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) v = v * 10 + (text[i] - '0');
    return v;
  };
  const LocalTime t{number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2)};
  using namespace std::chrono;
  const year_month_day date{year{t.year}, month{static_cast<unsigned>(t.month)}, day{static_cast<unsigned>(t.day)}};
  // Digits cannot make a negative number, so hour and minute need only upper limits; ok() turns
  // down month 13 or 2001-02-29.
  if (!date.ok() || t.hour > 23 || t.minute > 59) return false;
  *out = t;
  return true;
}

}  // namespace vv::platform
