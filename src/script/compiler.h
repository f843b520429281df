// The script compiler: source words to the command and macro tables, names
// resolved once. CompileScript works on bytes (tests, tools, fuzzing);
// the scene loader's entry over the scene's files is in scene_names.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "script/names.h"
#include "script/script_tables.h"

namespace vv::script {

// What a script author should look at; none of these stop the compiler.
struct CompileNote {
  enum class Kind : uint8_t {
    Unresolved,       // an operand resolved to -1 (nothing)
    FirstEntry,       // a talk text or dialogue number fell back to the first entry
    AreaNumber,       // no area with that name and number: the number is kept
    UnknownKeyword,   // compiled as DONOTHING
    UnknownOperator,  // IFF operator not "<", "=", ">"
    OpenIf,           // a macro ends with IF blocks still open
    UnknownMacro,     // a command names a macro that no macro has
  };
  Kind kind;
  int16_t macro = -1;    // macro index
  int16_t command = -1;  // command index
  std::string text;      // the word concerned
};

const char* NoteKindName(CompileNote::Kind kind);

struct CompileResult {
  enum class Status : uint8_t { Ok, TableFull, EndIfWithoutIf };
  Status status = Status::Ok;
  // The exact text the program ends with (lines joined by "\n", no final
  // line feed) when status is not Ok.
  std::string message;
  bool ok() const { return status == Status::Ok; }
};

// Compiles de-scrambled script text into `out`. Records are cleared before
// they are filled. Notes are collected when `notes` is given.
CompileResult CompileScript(const uint8_t* data, size_t size, const ScriptNames& names, ScriptTables& out,
                            std::vector<CompileNote>* notes = nullptr);
CompileResult CompileScript(const std::string& text, const ScriptNames& names, ScriptTables& out,
                            std::vector<CompileNote>* notes = nullptr);

// Checks done after compiling: macro names that commands start or address
// but that no macro has.
void CheckMacroReferences(const ScriptTables& tables, std::vector<CompileNote>& notes);

// The track file MUSIC plays: the name cut behind its first "-" from the
// second character on, then "22.PMS".
std::string MusicFileName(std::string_view name);

}  // namespace vv::script
