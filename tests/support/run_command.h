// Runs a shell command line and collects its standard output and exit code,
// for tests that drive our programs from the outside.
#pragma once

#include <stdio.h>
#include <sys/wait.h>

#include <string>

namespace vv::testing {

struct CommandResult {
  int status = -1;  // the exit code; -1 when the command could not run or was killed
  std::string out;
};

inline CommandResult RunCommand(const std::string& command) {
  CommandResult r;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

}  // namespace vv::testing
