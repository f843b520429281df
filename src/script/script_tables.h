// The compiled form of a scene script: the command table and the macro table
// that the compiler fills and the interpreter runs. Nothing here is saved.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace vv::script {

inline constexpr int kMaxCommands = 1500;
inline constexpr int kMaxMacros = 150;
// The compiler stops the program above these counts ("Macros Error").
inline constexpr int kCommandLimit = 1499;
inline constexpr int kMacroLimit = 149;
inline constexpr int kTextField = 40;       // 39 characters and the terminator
inline constexpr int kMacroNameField = 60;  // 59 characters and the terminator
inline constexpr int16_t kHeroPerson = 102;

// Copies `s` into a zero-terminated field of N bytes, cut to fit. An empty
// view may hold no pointer at all, which memcpy must never see.
template <size_t N>
void SetField(char (&field)[N], std::string_view s) {
  const size_t n = s.size() < N - 1 ? s.size() : N - 1;
  if (n > 0) std::memcpy(field, s.data(), n);
  field[n] = '\0';
}

template <size_t N>
std::string_view FieldView(const char (&field)[N]) {
  return {field, strnlen(field, N)};
}

struct CommandRecord {
  int16_t opcode = 0;
  char text1[kTextField] = {};
  char text2[kTextField] = {};
  int16_t arg[7] = {};  // Arg1 .. Arg7 are arg[0] .. arg[6]
  float real = 0.0f;
  char mode = 0;

  int16_t& Arg(int n) { return arg[n - 1]; }
  int16_t Arg(int n) const { return arg[n - 1]; }
};

struct MacroRecord {
  char name[kMacroNameField] = {};
  int16_t first_command = 0;
  int16_t command_count = 0;
  int16_t pc = 0;          // run time: the command that runs next
  bool active = false;     // run time
  bool unlocked = false;   // run time: does not hold the player's input
  bool out = false;        // run time: stopped (with its destructor) by a walk click

  bool Finished() const { return pc - first_command >= command_count; }
  int EndCommand() const { return first_command + command_count; }
};

struct ScriptTables {
  CommandRecord commands[kMaxCommands];
  MacroRecord macros[kMaxMacros];
  int16_t command_count = 0;
  int16_t macro_count = 0;
};

// The current scene's compiled script.
ScriptTables& Script();
void ResetScript();

}  // namespace vv::script
