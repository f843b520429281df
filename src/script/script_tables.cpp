// The one instance of the compiled script tables.
#include "script/script_tables.h"

namespace vv::script {

ScriptTables& Script() {
  static ScriptTables tables;
  return tables;
}

void ResetScript() {
  ScriptTables& t = Script();
  for (CommandRecord& c : t.commands) c = CommandRecord{};
  for (MacroRecord& m : t.macros) m = MacroRecord{};
  t.command_count = 0;
  t.macro_count = 0;
}

}  // namespace vv::script
