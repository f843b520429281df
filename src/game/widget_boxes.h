// The ready-made dialogs of the widget system: message and info boxes,
// choice and tool lists, and the episode menu of the script's GAMEOVER.
#pragma once

#include <string>
#include <string_view>

namespace vv::game {

inline constexpr int kChoiceFirstY = 38;
inline constexpr int kChoiceSpacing = 27;
inline constexpr int kMaxChoices = 26;  // "BtnA" ... "BtnZ"
inline constexpr uint16_t kChoiceTitleOutline = 6;
inline constexpr uint16_t kChoiceTitleBody = 0xFFE0;

// Lines separated by "|". 1 for OK ("BtOk"), 0 for cancel ("BtCl"), a
// closed dialog or quitting.
int MessageBox(std::string_view text, int font, bool centre_lines, std::string_view ok, std::string_view cancel,
               uint16_t outline, uint16_t body);
// The same box with OK alone; waits for OK, a closed dialog or quitting.
void InfoBox(std::string_view text, int font, bool centre_lines, std::string_view ok, uint16_t outline,
             uint16_t body);

// Entries separated by "|" become list entries "BtnA", "BtnB", ...; the
// dialog number (0 when none was free). `width` 0: as wide as the entries.
int ChoiceList(int x, int y, std::string_view entries, bool centre, std::string_view title, int width = 0);
int ToolList(int x, int y, std::string_view entries, bool centre, std::string_view title, int width = 0);
// The chosen entry's text; empty for "Exit" or a closed list.
std::string RunChoiceList(int dialog);

// GAMEOVER's list: 1 "CONTINUE", 2-5 "EPISODE 1" to "EPISODE 4", 0 for
// "Exit" or a closed list; "EXIT PROGRAM" ends the program.
int EpisodeMenu();

}  // namespace vv::game
