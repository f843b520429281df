// Talk texts and dialogues of a scene (DCN): the lines characters say, with
// their voice files, and the dialogues that group consecutive lines.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "scene/file_source.h"
#include "scene/fixed_name.h"
#include "scene/status.h"

namespace vv::scene {

inline constexpr int kMaxTalkTexts = 800;
inline constexpr int kMaxDialogs = 250;
inline constexpr size_t kTalkTextLength = 259;
inline constexpr size_t kVoiceNameLength = 13;

struct TalkText {
  FixedName<kTalkTextLength> text;  // underscores turned into blanks
  FixedName<kVoiceNameLength> voice;
  int16_t boxWidth = 0;
  int16_t number = 0;
  bool switchedOff = false;  // SETDIALOG
};

struct Dialog {
  int32_t number = 0;
  int16_t firstText = 0;
  int16_t lineCount = 0;
};

struct TalkTextTable {
  int16_t count = 0;
  std::array<TalkText, kMaxTalkTexts> texts;
};

struct DialogTable {
  int16_t count = 0;
  std::array<Dialog, kMaxDialogs> dialogs;
};

// Empties both tables, then reads the file when the scene holds it.
Status LoadDialogueFile(TalkTextTable& texts, DialogTable& dialogs, FileSource& source, std::string_view file_name);

}  // namespace vv::scene
