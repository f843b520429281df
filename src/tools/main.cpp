// vvtool entry: dispatches to the registered subcommands.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/command.h"

namespace vv::tools {
namespace {
// Keeps the list of commands and runs the one named on the command line. RegisterCommand objects
// in other files add to the list during static initialisation, in an order that C++ leaves open
// between files; holding the vector as a static inside Registry makes it exist at the first such
// call. main then looks up the first argument and passes on the rest, which RunSubcommands,
// TakeFlag and TakeOption help a command take apart.
std::vector<Command>& Registry() {
  static std::vector<Command> commands;
  return commands;
}

void PrintUsage(FILE* out) {
  std::fprintf(out, "usage: vvtool COMMAND [ARGS...]\n\nThe data toolkit of Vask Veltrix.\n\ncommands:\n");
  for (const auto& c : Registry()) std::fprintf(out, "  %-10s %s\n", c.name, c.summary);
  std::fprintf(out, "\n'vvtool COMMAND --help' describes each command.\n");
}
}  // namespace

// Copies the struct but not its strings, so name and summary must last as long as the program, as
// literals do.
RegisterCommand::RegisterCommand(const Command& command) { Registry().push_back(command); }

bool ReadAll(const std::string& path, std::vector<uint8_t>* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching the end of the file is no failure, so an empty file gives true and an empty vector.
  return !in.bad();
}

bool WriteAll(const std::string& path, std::span<const uint8_t> bytes) {
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushed before the test, since a full disk may show only when buffered bytes go out. The
    // enclosing block closes the stream before the rename.
    if (!out.flush()) {
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) == 0) return true;
  std::remove(tmp.c_str());
  return false;
}

int RunSubcommands(const Args& in, const char* word, const char* usage, std::initializer_list<Subcommand> subs) {
  Args args = in;
  const bool help = TakeFlag(args, "--help") || TakeFlag(args, "-h");
  if (help || args.empty()) {
    std::fputs(usage, help ? stdout : stderr);
    return help ? 0 : 2;
  }
  const std::string name = args[0];
  args.erase(args.begin());
  for (const auto& sub : subs) {
    if (name == sub.name) return sub.run(args);
  }
  return Fail(std::string(word) + ": unknown subcommand '" + name + "' (see vvtool " + word + " --help)");
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "vvtool: %s\n", message.c_str());
  return 1;
}

bool TakeFlag(Args& args, const std::string& flag) {
  for (auto it = args.begin(); it != args.end(); ++it) {
    if (*it == flag) {
      args.erase(it);
      return true;
    }
  }
  return false;
}

bool TakeOption(Args& args, const std::string& flag, std::string* value) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == flag) {
      // A flag with no value after it stays in args, where a caller's count of the remaining words
      // can catch it.
      if (i + 1 >= args.size()) return false;
      *value = args[i + 1];
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
      return true;
    }
    // A match at position 0 makes this a prefix test: for the flag "--key", "--key=5" gives "5".
    if (args[i].rfind(flag + "=", 0) == 0) {
      *value = args[i].substr(flag.size() + 1);
      args.erase(args.begin() + static_cast<long>(i));
      return true;
    }
  }
  return false;
}

}  // namespace vv::tools

int main(int argc, char** argv) {
  using namespace vv::tools;
  // argc is tested first, since with no arguments argv[1] is a null pointer.
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
    PrintUsage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  if (!std::strcmp(argv[1], "--version")) {
    std::printf("vvtool 0.1.0\n");
    return 0;
  }
  for (const auto& c : Registry()) {
    if (std::strcmp(c.name, argv[1]) == 0) {
      Args args(argv + 2, argv + argc);
      return c.run(args);
    }
  }
  return Fail(std::string("unknown command '") + argv[1] + "' (see vvtool --help)");
}
