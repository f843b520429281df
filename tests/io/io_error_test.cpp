// ShowIoError, the default handler: the dialog's text, caption and buttons,
// the pause around it, and what each answer does.
#include <chrono>
#include <deque>
#include <memory>

#include "io/io_error.h"
#include "io_test_util.h"
#include "platform/null_backend.h"
#include "shell/app.h"
#include "shell/timing.h"

namespace vv::io::test {
namespace {

using platform::MsgBoxAnswer;
using platform::MsgBoxButtons;

// A backend that only answers message boxes, and notes what it saw.
class DialogBackend : public platform::NullBackend {
 public:
  struct Shown {
    std::string caption, text;
    MsgBoxButtons buttons;
    bool timers_paused;
  };
  // Taken from the front, one for each dialog. With none left the answer is Cancel, which ends the
  // program, so queue one for every dialog a test means to survive.
  std::deque<MsgBoxAnswer> answers;
  std::vector<Shown> shown;
  bool real_clock = false;  // so that the timing services run their threads

  const char* Name() const override { return "dialog-test"; }
  bool VirtualTime() const override { return !real_clock; }
  // Stands at 0 unless real_clock is set; then it follows the steady clock, in step with
  // VirtualTime returning false.
  uint64_t NowMicros() override {
    if (!real_clock) return 0;
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
  }
  MsgBoxAnswer MessageBox(const std::string& caption, const std::string& text, MsgBoxButtons buttons,
                          platform::MsgBoxIcon) override {
    // The pause has to be sampled here, while the dialog counts as open: ShowIoError has resumed
    // the timers by the time it returns.
    shown.push_back({caption, text, buttons, shell::TimersPaused()});
    MsgBoxAnswer a = answers.empty() ? MsgBoxAnswer::Cancel : answers.front();
    if (!answers.empty()) answers.pop_front();
    return a;
  }
};

// A static list, so that the hook lambda in SetUp can reach it without capturing the fixture.
std::vector<int>& InputCalls() {
  static std::vector<int> calls;
  return calls;
}

class IoErrorTest : public IoTest {
 protected:
  void SetUp() override {
    IoTest::SetUp();
    auto backend = std::make_unique<DialogBackend>();
    // Taken before the move: Install receives the ownership, and the tests keep this plain pointer
    // to queue answers and read what was shown.
    dialogs_ = backend.get();
    platform::Install(std::move(backend));
    InputCalls().clear();
    shell::Hooks().set_input_active = [](int mode) { InputCalls().push_back(mode); };
  }
  void TearDown() override {
    // Removed so that later tests do not go on writing to InputCalls().
    shell::Hooks().set_input_active = nullptr;
    IoTest::TearDown();
  }
  DialogBackend* dialogs_ = nullptr;
};

// Read, write and open errors offer Retry, which returns 1; handle, end-of-file and format errors
// offer OK, which returns 0. A handle error labels the name "In Function:", the others "File:".
TEST_F(IoErrorTest, RetryAndOkAnswerTheOperationAndResumeTheGame) {
  struct Case { int code; const char* name; MsgBoxAnswer answer; uint8_t result; MsgBoxButtons buttons; const char* text; } cases[] = {
      {kReadError, "MUSIC\\A.PMS", MsgBoxAnswer::Retry, 1, MsgBoxButtons::RetryCancel,
       "    >> > Read Error!  < <<    \n \nFile: MUSIC\\A.PMS"},
      {kOpenPakError, "GLOBAL.PAK", MsgBoxAnswer::Retry, 1, MsgBoxButtons::RetryCancel,
       "    >> > Open Pak Error!  < <<    \n \nFile: GLOBAL.PAK"},
      {kHandleError, "ReadPakFile", MsgBoxAnswer::Ok, 0, MsgBoxButtons::OkCancel,
       "    >> > Handle Error!  < <<    \n \nIn Function: ReadPakFile"},
      {kEofError, "X", MsgBoxAnswer::Ok, 0, MsgBoxButtons::OkCancel, "    >> > EOF Error!  < <<    \n \nFile: X"},
      {kFormatError, "X", MsgBoxAnswer::Ok, 0, MsgBoxButtons::OkCancel,
       "    >> > Format Data Error!  < <<    \n \nFile: X"},
      {kWriteError, "X", MsgBoxAnswer::Retry, 1, MsgBoxButtons::RetryCancel,
       "    >> > Write Error!  < <<    \n \nFile: X"},
  };
  for (const auto& c : cases) {
    // One fixture serves all the cases, so both logs are emptied for each; otherwise the size
    // check and the {0, 1} comparison would count earlier dialogs.
    dialogs_->shown.clear();
    InputCalls().clear();
    dialogs_->answers = {c.answer};
    EXPECT_EQ(ShowIoError(c.code, c.name), c.result) << c.text;
    ASSERT_EQ(dialogs_->shown.size(), 1u);
    EXPECT_EQ(dialogs_->shown[0].caption, "Vask Veltrix: I/O Error");
    EXPECT_EQ(dialogs_->shown[0].text, c.text);
    EXPECT_EQ(dialogs_->shown[0].buttons, c.buttons) << c.text;
    EXPECT_TRUE(dialogs_->shown[0].timers_paused) << "the game timer stands while the dialog is up";
    EXPECT_FALSE(shell::TimersPaused());
    EXPECT_EQ(InputCalls(), (std::vector<int>{0, 1})) << "input released, then acquired again";
  }
}

// EXPECT_EXIT runs its statement in a child process, so the exit does not end the test run, and an
// answer taken there is still queued here.
TEST_F(IoErrorTest, CancelEndsTheProgramWithStatusOne) {
  dialogs_->answers = {MsgBoxAnswer::Cancel};
  EXPECT_EXIT(ShowIoError(kReadError, "X"), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(ShowIoError(-10, "X"), ::testing::ExitedWithCode(1), "");
  // In the game the timer threads are running when the player cancels.
  dialogs_->real_clock = true;
  // The timers are started inside the statement so that their threads belong to the child that
  // exits. Status 1 must come through while they run.
  EXPECT_EXIT(
      {
        shell::StartTimers(nullptr);
        ShowIoError(kReadError, "X");
      },
      ::testing::ExitedWithCode(1), "");
}

TEST_F(IoErrorTest, SettersRestoreTheDialogOnNull) {
  // IoTest::SetUp installed the recording handler, and does so again before the next test, so the
  // change made here does not carry over.
  EXPECT_EQ(PakErrorHandler(), &RecordingHandler);
  SetPakErrorHandler(nullptr);
  SetFileErrorHandler(nullptr);
  EXPECT_EQ(PakErrorHandler(), &ShowIoError);
  EXPECT_EQ(FileErrorHandler(), &ShowIoError);
  // A bad handle now brings up the dialog; OK hands -6 back to the caller.
  dialogs_->answers = {MsgBoxAnswer::Ok};
  // The fixture has reset the PAK tables, so slot 0 is not open and the null buffer does not
  // matter.
  EXPECT_EQ(ReadPakFile(0, nullptr, 1), kHandleError);
  ASSERT_EQ(dialogs_->shown.size(), 1u);
  EXPECT_EQ(dialogs_->shown[0].text, "    >> > Handle Error!  < <<    \n \nIn Function: ReadPakFile");
}

}  // namespace
}  // namespace vv::io::test
