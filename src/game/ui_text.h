// The interface texts of the build language (80-byte slots, in the game
// font's code page) and the hero's three default replies with their box
// widths. Menus, dialogs, the tool list and the save names read them here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vv::game {

inline constexpr size_t kUiTextSlot = 80;  // bytes per text, NUL included

enum UiTextId : uint8_t {
  TextTitle,
  TextLoadGame,
  TextSaveGame,
  TextGameControls,
  TextAudioControls,
  TextQuitGame,
  TextResumeGame,
  TextLoadPrompt,
  TextSavePrompt,
  TextSlot1,
  TextSlot10 = TextSlot1 + 9,
  TextCancel,
  TextControlsTitle,
  TextWalkSpeed,
  TextTalkInterrupt,
  TextSubtitles,
  TextOn,
  TextOff,
  TextMainMenu,
  TextAudioTitle,
  TextMusicVolume,
  TextSfxVolume,
  TextTalkVolume,
  TextQuitQuestion,
  TextYes,
  TextNo,
  TextAbout,
  TextOk,
  TextNewGame,
  TextShowBullet,
  TextReverseStereo,
  TextOpenError,
  TextWriteError,
  TextReadError,
  TextRepeat,
  TextAbort,
  TextMusicDown,
  TextSurround,
  // The text list of tools, its title, and the names of automatic saves.
  TextToolPointer,
  TextToolTake,
  TextToolHit,
  TextToolLook,
  TextToolGun,
  TextToolTitle,
  TextAutosave,
  TextQuickSave,
  kUiTextCount
};

inline constexpr int kDefaultReplies = 3;

struct DefaultReply {
  std::array<char, kUiTextSlot> text{};
  int16_t width = 0;  // of its text box, in pixels
};

struct TextTables {
  char language = 0;  // 'D', 'E' or 'P' once filled
  std::array<std::array<char, kUiTextSlot>, kUiTextCount> ui{};
  std::array<DefaultReply, kDefaultReplies> replies{};
};

TextTables& Texts();
// Fills every table for `language` ('D' German, 'P' Polish, anything else
// English), in the code page of the game's font.
void FillUiText(char language);

// A filled text; empty before FillUiText.
std::string_view UiText(UiTextId id);
const DefaultReply& DefaultReplyText(int n);  // n = 0..2

}  // namespace vv::game
