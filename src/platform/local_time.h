// Calendar time to the minute, as quick-save names show it: the machine's
// local time, and the arithmetic that moves the headless backend's fixed
// date along with its virtual clock.
#pragma once

#include <cstdint>
#include <string_view>

namespace vv::platform {

struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  bool operator==(const LocalTime&) const = default;
};

// Where a virtual clock's calendar starts unless "--clock" says otherwise.
inline constexpr LocalTime kVirtualClockStart{2000, 1, 1, 12, 0};

// The machine's local time.
LocalTime SystemLocalTime();
// `t` moved by `minutes` (either sign), across days, months and years.
LocalTime AddMinutes(const LocalTime& t, int64_t minutes);
// "YYYY-MM-DDThh:mm" with a real date and time; false otherwise.
bool ParseLocalTime(std::string_view text, LocalTime* out);

}  // namespace vv::platform
