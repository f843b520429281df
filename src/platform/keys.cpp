// Key name and US-layout tables.
#include "platform/keys.h"

#include <cctype>
#include <cstring>

namespace vv::platform {
namespace {

// Names, scan codes and US-layout characters are turned into one another by linear searches over
// one constant table, so a row added there is known to every lookup at once. A name is first
// folded to upper case and passed through the aliases, then needs an exact match. Row order
// matters, because a search stops at its first hit and some characters sit on two keys.
struct KeyName {
  uint8_t scan;
  const char* name;
  // 0 marks a key that types nothing, such as LSHIFT; control codes such as 27 for ESCAPE count as
  // characters.
  char plain;
  char shifted;
};

// Where two rows give the same plain character, the earlier one answers ScanForAscii: '-' is found
// at 0x0C, not 0x4A, and 13 at 0x1C, not 0x9C.
constexpr KeyName kKeys[] = {
    {0x01, "ESCAPE", 27, 27}, {0x02, "1", '1', '!'}, {0x03, "2", '2', '@'}, {0x04, "3", '3', '#'},
    {0x05, "4", '4', '$'}, {0x06, "5", '5', '%'}, {0x07, "6", '6', '^'}, {0x08, "7", '7', '&'},
    {0x09, "8", '8', '*'}, {0x0A, "9", '9', '('}, {0x0B, "0", '0', ')'}, {0x0C, "MINUS", '-', '_'},
    {0x0D, "EQUALS", '=', '+'}, {0x0E, "BACK", 8, 8}, {0x0F, "TAB", 9, 9}, {0x10, "Q", 'q', 'Q'},
    {0x11, "W", 'w', 'W'}, {0x12, "E", 'e', 'E'}, {0x13, "R", 'r', 'R'}, {0x14, "T", 't', 'T'},
    {0x15, "Y", 'y', 'Y'}, {0x16, "U", 'u', 'U'}, {0x17, "I", 'i', 'I'}, {0x18, "O", 'o', 'O'},
    {0x19, "P", 'p', 'P'}, {0x1A, "LBRACKET", '[', '{'}, {0x1B, "RBRACKET", ']', '}'},
    {0x1C, "RETURN", 13, 13}, {0x1D, "LCONTROL", 0, 0}, {0x1E, "A", 'a', 'A'}, {0x1F, "S", 's', 'S'},
    {0x20, "D", 'd', 'D'}, {0x21, "F", 'f', 'F'}, {0x22, "G", 'g', 'G'}, {0x23, "H", 'h', 'H'},
    {0x24, "J", 'j', 'J'}, {0x25, "K", 'k', 'K'}, {0x26, "L", 'l', 'L'}, {0x27, "SEMICOLON", ';', ':'},
    {0x28, "APOSTROPHE", '\'', '"'}, {0x29, "GRAVE", '`', '~'}, {0x2A, "LSHIFT", 0, 0},
    {0x2B, "BACKSLASH", '\\', '|'}, {0x2C, "Z", 'z', 'Z'}, {0x2D, "X", 'x', 'X'}, {0x2E, "C", 'c', 'C'},
    {0x2F, "V", 'v', 'V'}, {0x30, "B", 'b', 'B'}, {0x31, "N", 'n', 'N'}, {0x32, "M", 'm', 'M'},
    {0x33, "COMMA", ',', '<'}, {0x34, "PERIOD", '.', '>'}, {0x35, "SLASH", '/', '?'},
    {0x36, "RSHIFT", 0, 0}, {0x37, "MULTIPLY", '*', '*'}, {0x38, "LMENU", 0, 0}, {0x39, "SPACE", ' ', ' '},
    {0x3A, "CAPITAL", 0, 0}, {0x3B, "F1", 0, 0}, {0x3C, "F2", 0, 0}, {0x3D, "F3", 0, 0},
    {0x3E, "F4", 0, 0}, {0x3F, "F5", 0, 0}, {0x40, "F6", 0, 0}, {0x41, "F7", 0, 0}, {0x42, "F8", 0, 0},
    {0x43, "F9", 0, 0}, {0x44, "F10", 0, 0}, {0x45, "NUMLOCK", 0, 0}, {0x46, "SCROLL", 0, 0},
    {0x47, "NUMPAD7", 0, 0}, {0x48, "NUMPAD8", 0, 0}, {0x49, "NUMPAD9", 0, 0}, {0x4A, "SUBTRACT", '-', '-'},
    {0x4B, "NUMPAD4", 0, 0}, {0x4C, "NUMPAD5", 0, 0}, {0x4D, "NUMPAD6", 0, 0}, {0x4E, "ADD", '+', '+'},
    {0x4F, "NUMPAD1", 0, 0}, {0x50, "NUMPAD2", 0, 0}, {0x51, "NUMPAD3", 0, 0}, {0x52, "NUMPAD0", 0, 0},
    {0x53, "DECIMAL", 0, 0}, {0x56, "OEM_102", '<', '>'}, {0x57, "F11", 0, 0}, {0x58, "F12", 0, 0},
    {0x9C, "NUMPADENTER", 13, 13}, {0x9D, "RCONTROL", 0, 0}, {0xB5, "DIVIDE", '/', '/'},
    {0xB7, "SYSRQ", 0, 0}, {0xB8, "RMENU", 0, 0}, {0xC5, "PAUSE", 0, 0}, {0xC7, "HOME", 0, 0},
    {0xC8, "UP", 0, 0}, {0xC9, "PRIOR", 0, 0}, {0xCB, "LEFT", 0, 0}, {0xCD, "RIGHT", 0, 0},
    {0xCF, "END", 0, 0}, {0xD0, "DOWN", 0, 0}, {0xD1, "NEXT", 0, 0}, {0xD2, "INSERT", 0, 0},
    {0xD3, "DELETE", 0, 0}, {0xDB, "LWIN", 0, 0}, {0xDC, "RWIN", 0, 0}, {0xDD, "APPS", 0, 0},
};

struct Alias {
  const char* alias;
  const char* name;
};
// Both columns must be upper case, and the right one spelled as in kKeys, or the lookup ends in
// -1.
constexpr Alias kAliases[] = {
    {"ESC", "ESCAPE"}, {"ENTER", "RETURN"}, {"BACKSPACE", "BACK"}, {"LALT", "LMENU"},
    {"RALT", "RMENU"}, {"CAPSLOCK", "CAPITAL"}, {"PAGEUP", "PRIOR"}, {"PAGEDOWN", "NEXT"},
    {"KPENTER", "NUMPADENTER"}, {"CTRL", "LCONTROL"}, {"SHIFT", "LSHIFT"}, {"ALT", "LMENU"},
};

}  // namespace

int ScanCodeFromName(const std::string& name) {
  std::string up;
  // toupper is undefined for most negative values, and a plain char above 0x7F can be negative,
  // hence the inner cast.
  for (char c : name) up += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const auto& a : kAliases) {
    // The loop runs on after a hit, but no replacement is itself an alias, so a name changes at
    // most once: "esc" becomes ESC, then ESCAPE, then 0x01.
    if (up == a.alias) up = a.name;
  }
  for (const auto& k : kKeys) {
    if (up == k.name) return k.scan;
  }
  return -1;
}

std::string ScanCodeName(int scan) {
  for (const auto& k : kKeys) {
    if (k.scan == scan) return k.name;
  }
  return "";
}

uint8_t UsLayoutChar(int scan, bool shift) {
  for (const auto& k : kKeys) {
    if (k.scan == scan) return static_cast<uint8_t>(shift ? k.shifted : k.plain);
  }
  return 0;
}

bool ScanForAscii(char c, int* scan, bool* shift) {
  for (const auto& k : kKeys) {
    // Without the test for 0, a NUL would match LCONTROL, the first row with no character.
    if (k.plain == c && c != 0) {
      *scan = k.scan;
      *shift = false;
      return true;
    }
  }
  // Shifted characters count only when no key gives c plainly: '*' yields 0x37 without shift, not
  // 0x09 with it, while '>' yields 0x34 with shift.
  for (const auto& k : kKeys) {
    if (k.shifted == c && c != 0) {
      *scan = k.scan;
      *shift = true;
      return true;
    }
  }
  return false;
}

}  // namespace vv::platform
