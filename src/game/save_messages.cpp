// Failure messages of saves and loads.
#include "game/save_messages.h"

#include <algorithm>
#include <cstdio>

#include "game/ui_text.h"
#include "platform/codepage.h"
#include "platform/platform.h"
#include "shell/timing.h"

namespace vv::game {
namespace {

// Turns the outcome of a save or load into words. A request of the player gets the game's own text
// in a message box, shown between two PauseTimers calls; an automatic save gets one plain line on
// standard error, and no box holds up play. The box is skipped when SaveFailureText comes back
// empty, the line when the kind is Done or Nothing.
constexpr const char* kCaption = "Vask Veltrix";

const char* KindWord(SaveOutcome::Kind kind) {
  switch (kind) {
    case SaveOutcome::Done: return "done";
    case SaveOutcome::Nothing: return "nothing to do";
    case SaveOutcome::OpenError: return "cannot open";
    case SaveOutcome::WriteError: return "cannot write";
    case SaveOutcome::ReadError: return "cannot read";
    case SaveOutcome::OtherVersion: return "other version";
  }
  // Only a value outside the enum gets here; without a default label a compiler can warn of a kind
  // that has no word.
  return "?";
}

}  // namespace

std::string SaveFailureText(const SaveOutcome& outcome) {
  auto text = [](UiTextId id) { return platform::GameToUtf8(UiText(id)); };
  switch (outcome.kind) {
    case SaveOutcome::OpenError: return text(TextOpenError) + outcome.file;
    case SaveOutcome::WriteError: return text(TextWriteError);
    case SaveOutcome::ReadError: return text(TextReadError);
    case SaveOutcome::Done:
    case SaveOutcome::Nothing:
    case SaveOutcome::OtherVersion: break;
  }
  return {};
}

void ReportPlayerSave(const SaveOutcome& outcome) {
  std::string text = SaveFailureText(outcome);
  if (text.empty()) return;
  // The system's box breaks lines itself; the game's font uses "|".
  std::replace(text.begin(), text.end(), '|', '\n');
  shell::PauseTimers(0);
  platform::Get().MessageBox(kCaption, text, platform::MsgBoxButtons::Ok,
                             platform::MsgBoxIcon::Error);
  shell::PauseTimers(1);
}

void ReportAutomaticSave(const SaveOutcome& outcome, std::string_view what) {
  // OtherVersion passes this test, so it is printed here though the message box stays silent about
  // it.
  if (outcome.kind == SaveOutcome::Done || outcome.kind == SaveOutcome::Nothing) return;
  // A string_view need not end in NUL, so its length goes along as the precision, which must be an
  // int.
  std::fprintf(stderr, "VaskVeltrix: %.*s %s: %s\n", static_cast<int>(what.size()), what.data(),
               outcome.file.c_str(), KindWord(outcome.kind));
}

}  // namespace vv::game
