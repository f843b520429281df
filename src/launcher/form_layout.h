// Layout of the launcher window "FMain": client size, the controls' places
// in client pixels and the timer period. Shared by the window and its tests.
#pragma once

#include <array>
#include <cstdint>

namespace vv::launcher {

enum class Control : uint8_t { Button1, Button2, CheckBox1, CheckBox2, Button3, Button4 };
inline constexpr int kControlCount = 6;

struct ControlRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

inline constexpr int kClientWidth = 385;
inline constexpr int kClientHeight = 200;
inline constexpr ControlRect kImage1Rect{8, 8, 209, 185};

// Indexed by Control.
inline constexpr std::array<ControlRect, kControlCount> kControlRects{{
    {232, 8, 145, 25},   // Button1
    {232, 40, 145, 25},  // Button2
    {248, 88, 129, 17},  // CheckBox1
    {16, 104, 137, 17},  // CheckBox2
    {16, 128, 145, 25},  // Button3
    {16, 160, 145, 25},  // Button4
}};

inline constexpr int kTimerPeriodMs = 500;

constexpr int Index(Control c) { return static_cast<int>(c); }
constexpr const ControlRect& RectOf(Control c) { return kControlRects[Index(c)]; }

}  // namespace vv::launcher
