// vvtool subcommands register themselves here: each cmd_*.cpp in this folder
// defines one top-level word ("pak", "text", "image", ...).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace vv::tools {

using Args = std::vector<std::string>;

struct Command {
  const char* name;      // the word after "vvtool"
  const char* summary;   // one line for "vvtool --help"
  int (*run)(const Args& args);  // args after the word; returns the exit code
};

// Registers a command at static-initialisation time.
struct RegisterCommand {
  explicit RegisterCommand(const Command& command);
};

// One subcommand of a command: "vvtool WORD NAME ARGS...".
struct Subcommand {
  const char* name;
  int (*run)(Args& args);  // args after NAME
};

// The shape every command with subcommands shares: no arguments print the
// usage on standard error (exit 2), "--help" anywhere prints it on standard
// output (exit 0), otherwise the named subcommand runs.
int RunSubcommands(const Args& args, const char* word, const char* usage, std::initializer_list<Subcommand> subs);

// Whole files. A write goes to a temporary file renamed over the target,
// so a failed run never leaves half a file behind.
bool ReadAll(const std::string& path, std::vector<uint8_t>* out);
bool WriteAll(const std::string& path, std::span<const uint8_t> bytes);

// Prints "vvtool: <message>" on standard error and returns 1.
int Fail(const std::string& message);

// True when args contain the flag ("--json"); removes it.
bool TakeFlag(Args& args, const std::string& flag);
// Returns the value of "--key VALUE" (or "-o VALUE") and removes both; empty
// optional when absent. Sets *missing when the flag has no value.
bool TakeOption(Args& args, const std::string& flag, std::string* value);

}  // namespace vv::tools
