// Scan codes of the keyboard (PC set 1, extended keys + 0x80), their common
// names ("ESCAPE", "RETURN", "F1", "A"), and the character each gives on a
// plain US layout, for replays and tests.
#pragma once

#include <cstdint>
#include <string>

namespace vv::platform {

inline constexpr uint8_t kScanEscape = 0x01;
inline constexpr uint8_t kScanReturn = 0x1C;
inline constexpr uint8_t kScanLControl = 0x1D;
inline constexpr uint8_t kScanLShift = 0x2A;
inline constexpr uint8_t kScanRShift = 0x36;
inline constexpr uint8_t kScanLAlt = 0x38;
inline constexpr uint8_t kScanCapsLock = 0x3A;
inline constexpr uint8_t kScanNumLock = 0x45;
inline constexpr uint8_t kScanNumpadEnter = 0x9C;
inline constexpr uint8_t kScanRControl = 0x9D;
inline constexpr uint8_t kScanNumpadDivide = 0xB5;
inline constexpr uint8_t kScanRAlt = 0xB8;

// -1 when the name is unknown. Names are matched without regard to case.
int ScanCodeFromName(const std::string& name);
// "" when the code has no name.
std::string ScanCodeName(int scan);
// The character of the key on a US layout (shifted or not); 0 for none.
uint8_t UsLayoutChar(int scan, bool shift);
// The scan code and shift state that type an ASCII character on a US layout;
// false when no key gives it.
bool ScanForAscii(char c, int* scan, bool* shift);

}  // namespace vv::platform
