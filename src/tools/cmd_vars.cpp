// vvtool vars: the game variables of a "VARIABLE.ALL" file as the game reads
// them, with the indices the engine finds by name.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "scene/file_source.h"
#include "scene/scene_dump.h"
#include "scene/variables.h"
#include "scene/words.h"
#include "tools/command.h"

namespace vv::tools {
namespace {

// Loads a variable file from disk through the engine's own loader and prints the resulting table.
// The bytes are put into an in-memory file source, LoadVariables fills the table from it, and the
// table becomes one JSON document from which both output forms are written.
constexpr const char* kUsage =
    "usage: vvtool vars dump FILE [--last N] [--json]\n"
    "\n"
    "Reads FILE (a plain-text \"VARIABLE.ALL\") as the game does and prints one\n"
    "line per variable (\"variables INDEX index=I name=\\\"NAME\\\" value=V\") and a\n"
    "line with the built-in indices (-1: not in the file). --last N applies the\n"
    "\"LAST\" start argument. --json prints one JSON document.\n";

int Dump(Args& args) {
  const bool json = TakeFlag(args, "--json");
  std::string last_text;
  std::optional<int16_t> last;
  // Stays empty without --last, so the loader can tell a missing argument from a value of 0.
  if (TakeOption(args, "--last", &last_text)) last = scene::ParseShort(last_text);
  if (args.size() != 1) return Fail("vars dump takes FILE (see vvtool vars --help)");
  std::ifstream in(args[0], std::ios::binary);
  if (!in) return Fail("vars dump: cannot read " + args[0]);
  // The inner parentheses keep this from being parsed as a function declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  scene::MemoryFileSource source;
  // Stored under the fixed name kVariableFile, whatever FILE is called, since the loader is given
  // the source and no path.
  source.Add(scene::kVariableFile, std::move(bytes));
  auto table = std::make_unique<scene::VariableTable>();
  const scene::Status status = scene::LoadVariables(*table, source, last);
  if (!status.ok()) return Fail("vars dump: " + args[0] + ": " + status.text);
  const auto document = scene::VariablesToJson(*table);
  if (json)
    std::cout << document.dump(2) << '\n';
  else
    scene::WriteRecordLines(document, std::cout);
  return 0;
}

int Run(const Args& args) {
  return RunSubcommands(args, "vars", kUsage, {{"dump", &Dump}});
}

static RegisterCommand reg({"vars", "dump the game variables of a VARIABLE.ALL file", &Run});

}  // namespace
}  // namespace vv::tools
