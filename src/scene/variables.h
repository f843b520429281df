// The game variables: 500 named 16-bit values from "VARIABLE.ALL" that hold
// the state outliving a scene, the indices the engine finds once, the game
// clock, and the "LAST" start argument.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "scene/file_source.h"
#include "scene/fixed_name.h"
#include "scene/status.h"

namespace vv::scene {

inline constexpr int kMaxVariables = 500;
inline constexpr size_t kVariableNameLength = 29;
inline constexpr const char* kVariableFile = "VARIABLE.ALL";
// Where the per-frame writes of MOUSEX, MOUSEY, VASKX and VASKY go when the
// file does not define them.
inline constexpr int16_t kSpareVariable = kMaxVariables - 1;

struct Variable {
  FixedName<kVariableNameLength> name;
  int16_t value = 0;
};

// Indices of the last entry with each name; -1 when the file lacks it
// (kSpareVariable for the four positions).
struct BuiltInVariables {
  int16_t gun = -1;
  int16_t last = -1;
  int16_t rand = -1;
  int16_t mouseX = kSpareVariable;
  int16_t mouseY = kSpareVariable;
  int16_t vaskX = kSpareVariable;
  int16_t vaskY = kSpareVariable;
  int16_t menu = -1;
  int16_t shoot = -1;
  int16_t slap = -1;
  int16_t shiftX = -1;
};

struct VariableTable {
  int16_t count = 0;
  std::array<Variable, kMaxVariables> variables;
  BuiltInVariables builtIn;
  // The one variable that counts by itself (AUTOINCRANGE, "OCHR"); -1 none.
  int16_t clockVariable = -1;
  int16_t clockMaximum = 0;
  int16_t clockRestart = 0;
};

// Reads "VARIABLE.ALL" (plain text) from `resources`, then applies the
// "LAST" start argument to the built-in "LAST" entry when given.
Status LoadVariables(VariableTable& table, FileSource& resources, std::optional<int16_t> start_last);

// Sets the first entry with that name; nothing when there is none.
void SetVariable(VariableTable& table, std::string_view name, int16_t value);
// The value of the last entry with that name, 0 when there is none.
int16_t GetVariable(const VariableTable& table, std::string_view name);
// Index of the first entry with that name, or -1.
int FindVariable(const VariableTable& table, std::string_view name);
// Writes through a built-in index; an index of -1 writes nothing.
void SetVariableAt(VariableTable& table, int16_t index, int16_t value);

// The "LAST" start argument: the program's arguments (args[0] the program)
// with "LAST" or "last" third and a number fourth.
std::optional<int16_t> ParseStartArgumentLast(std::span<const std::string> args);

}  // namespace vv::scene
