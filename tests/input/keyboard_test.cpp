// The keyboard tables as the game reads them: presses reported once, either
// of two modifier keys, keys up after reactivation, typed characters.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>

#include "input/keyboard.h"
#include "platform/keys.h"
#include "shell/timing.h"
#include "shell/window.h"
#include "support/test_backends.h"

namespace vv::input {
namespace {

// Feeds scripted key events to the keyboard code through a headless backend and reads them back
// with KeyDown, KeyPressed and the typed-character calls. StartWithReplay writes the script to a
// file, installs the backend, resets window and input state, and then starts timers, input and
// keyboard in that order. shell::Wait lets the scripted moments pass. ShutDownInput and StopTimers
// end each run, so one test can play several scripts.
void StartWithReplay(const std::string& replay) {
  std::string path = ::testing::TempDir() + "keys_replay_" + std::to_string(::getpid()) + ".txt";
  std::ofstream(path) << replay;
  platform::HeadlessOptions options;
  options.replay_path = path;
  options.idle_close_ms = 1000000;
  platform::Install(platform::MakeHeadlessBackend(options, nullptr));
  shell::ResetWindowState();
  ResetInput();
  ASSERT_EQ(shell::StartTimers(&shell::PumpMessages), 0);
  InitInput(&shell::PumpMessages);
  CreateKeyboard();
}

// KeyPressed uses up the press, while KeyDown goes on showing the held key. The waits add up to
// 200, 300 and 600, so two groups of checks fall between the keydown at 100 and the keyup at 500,
// and the last one after both.
TEST(Keyboard, HeldKeyIsPressedOnceAndDownThroughout) {
  StartWithReplay("100 keydown A\n500 keyup A\n");
  shell::Wait(200);
  EXPECT_NE(KeyDown(0x1E), 0);
  EXPECT_NE(KeyPressed(0x1E), 0);
  EXPECT_EQ(KeyPressed(0x1E), 0);
  shell::Wait(100);
  EXPECT_NE(KeyDown(0x1E), 0);
  EXPECT_EQ(KeyPressed(0x1E), 0);
  shell::Wait(300);
  EXPECT_EQ(KeyDown(0x1E), 0);
  ShutDownInput();
  shell::StopTimers();
}

TEST(Keyboard, EitherModifierKey) {
  struct Case {
    const char* key;
    int either;
  } cases[] = {{"LSHIFT", kEitherShift}, {"RSHIFT", kEitherShift}, {"LCONTROL", kEitherControl},
               {"RCONTROL", kEitherControl}, {"LMENU", kEitherAlt}, {"RMENU", kEitherAlt}};
  for (const auto& c : cases) {
    StartWithReplay(std::string("50 keydown ") + c.key + "\n");
    shell::Wait(100);
    EXPECT_NE(KeyDown(c.either), 0) << c.key;
    // Shift is checked against Alt, Control and Alt against Shift, so a table that showed every
    // modifier as down would fail.
    int other = c.either == kEitherShift ? kEitherAlt : kEitherShift;
    EXPECT_EQ(KeyDown(other), 0) << c.key;
    ShutDownInput();
    shell::StopTimers();
  }
}

TEST(Keyboard, KeysReadAsUpAfterReactivation) {
  StartWithReplay("50 keydown F1\n");
  shell::Wait(100);
  EXPECT_NE(KeyDown(0x3B), 0);
  // The script has no keyup, so only this switch off and on can make F1 read as up. The press, not
  // yet asked for, is dropped too.
  SetInputActive(0);
  SetInputActive(1);
  EXPECT_EQ(KeyDown(0x3B), 0);
  EXPECT_EQ(KeyPressed(0x3B), 0);
  ShutDownInput();
  shell::StopTimers();
}

// A tap whose press and release come within one poll (a fast typist, a
// synthetic key) is seen at that poll and let go at the next one.
TEST(Keyboard, AQuickTapIsSeenForOnePoll) {
  StartWithReplay("100 keydown A\n101 keyup A\n");
  shell::Wait(130);
  EXPECT_NE(KeyDown(0x1E), 0);
  EXPECT_NE(LastTypedChar(), 0);
  EXPECT_NE(KeyPressed(0x1E), 0);
  shell::Wait(100);
  EXPECT_EQ(KeyDown(0x1E), 0);
  EXPECT_EQ(LastTypedChar(), 0);
  ShutDownInput();
  shell::StopTimers();

  // No keyup follows the keydown at 102, so the release at 101 must not be carried over to a later
  // poll.
  StartWithReplay("100 keydown A\n101 keyup A\n102 keydown A\n");
  shell::Wait(300);
  EXPECT_NE(KeyDown(0x1E), 0) << "pressed again within the poll: still held";
  ShutDownInput();
  shell::StopTimers();
}

TEST(Keyboard, TypedCharactersAndKeypadRules) {
  EXPECT_EQ(ScanToChar(platform::kScanNumpadDivide, 0), '/');
  EXPECT_EQ(ScanToChar(platform::kScanNumpadEnter, 0), 13);
  StartWithReplay("100 type ż\n");
  // The letter takes two bytes in the UTF-8 script but arrives as one character code.
  EXPECT_EQ(WaitTypedChar(), 0xA7);
  ShutDownInput();
  shell::StopTimers();
}

}  // namespace
}  // namespace vv::input
