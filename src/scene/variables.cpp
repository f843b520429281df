// VARIABLE.ALL reader and the variable look-ups.
#include "scene/variables.h"

#include <vector>

#include "scene/text_file.h"
#include "scene/words.h"

namespace vv::scene {
namespace {

// Fills the variable table from name and value pairs and answers look-ups by name or index. While
// reading, each stored name is compared with a fixed list, and a match records the entry's index,
// so a later duplicate replaces an earlier one. Look-ups by name are linear scans over the filled
// part of the table.
void NoteBuiltIn(BuiltInVariables& b, std::string_view name, int16_t index) {
  struct Entry {
    std::string_view name;
    int16_t BuiltInVariables::*field;
  };
  static constexpr Entry kEntries[] = {
      {"GUN", &BuiltInVariables::gun},       {"LAST", &BuiltInVariables::last},
      {"RAND", &BuiltInVariables::rand},     {"MOUSEX", &BuiltInVariables::mouseX},
      {"MOUSEY", &BuiltInVariables::mouseY}, {"VASKX", &BuiltInVariables::vaskX},
      {"VASKY", &BuiltInVariables::vaskY},   {"MENU", &BuiltInVariables::menu},
      {"SHOOT", &BuiltInVariables::shoot},   {"SLAP", &BuiltInVariables::slap},
      {"SHIFTX", &BuiltInVariables::shiftX},
  };
  for (const Entry& e : kEntries)
    if (e.name == name) b.*(e.field) = index;
}

}  // namespace

Status LoadVariables(VariableTable& table, FileSource& resources, std::optional<int16_t> start_last) {
  table.count = 0;
  table.builtIn = BuiltInVariables{};
  // Clears all slots, not just the counted ones, because SetVariableAt can also write beyond
  // count.
  for (Variable& v : table.variables) v = Variable{};
  std::vector<uint8_t> data;
  if (Status s = LoadTextFile(resources, kVariableFile, data, TextPresence::Required, false); !s.ok()) return s;
  WordReader r(data.data(), data.size());
  std::string name;
  while (!r.AtEnd()) {
    if (table.count >= kMaxVariables)
      return Status::Fatal(std::string("Too many variables in ") + kVariableFile + " (limit " +
                           std::to_string(kMaxVariables) + ")");
    Variable& v = table.variables[table.count];
    r.ReadToken(name);
    v.name.Set(name);
    // A name that ends the file without a number keeps the value 0 set above.
    r.ReadShort(v.value);
    // Runs before the increment, so table.count is still the index of this entry.
    NoteBuiltIn(table.builtIn, v.name.view(), table.count);
    ++table.count;
  }
  // Comes after the reading so that it overrides the file's value; when the file has no LAST, the
  // index is -1 and nothing is written.
  if (start_last) SetVariableAt(table, table.builtIn.last, *start_last);
  return Status::Ok();
}

void SetVariable(VariableTable& table, std::string_view name, int16_t value) {
  SetVariableAt(table, static_cast<int16_t>(FindVariable(table, name)), value);
}

int16_t GetVariable(const VariableTable& table, std::string_view name) {
  // Scans backwards, whereas FindVariable scans forwards. With a name present at 3 and 8,
  // SetVariable changes entry 3 and this returns entry 8.
  for (int i = table.count - 1; i >= 0; --i)
    if (table.variables[i].name == name) return table.variables[i].value;
  return 0;
}

int FindVariable(const VariableTable& table, std::string_view name) {
  for (int i = 0; i < table.count; ++i)
    if (table.variables[i].name == name) return i;
  return -1;
}

void SetVariableAt(VariableTable& table, int16_t index, int16_t value) {
  // The limit is the capacity, not count, so that the spare slot 499 accepts writes even when the
  // file defines fewer variables.
  if (index >= 0 && index < kMaxVariables) table.variables[index].value = value;
}

std::optional<int16_t> ParseStartArgumentLast(std::span<const std::string> args) {
  // The size test must stay first, as it guards the access to args[2] and args[3].
  if (args.size() < 4 || (args[2] != "LAST" && args[2] != "last")) return std::nullopt;
  return ParseShort(args[3]);
}

}  // namespace vv::scene
