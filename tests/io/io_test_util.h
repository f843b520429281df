// Shared fixtures of the io tests: a scratch directory that is the current
// directory for the test, a recording error handler, PAKs built from names
// and byte strings.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "io/file.h"
#include "io/pak.h"
#include "io/text_reader.h"
#include "support/scratch_dir.h"

namespace vv::io::test {

struct Report {
  int code;
  std::string name;
  bool operator==(const Report&) const = default;
};

// Every handler call, and the answers to give (give up when none is queued).
struct Recorder {
  std::vector<Report> reports;
  std::deque<uint8_t> answers;
  // Runs before answering (e.g. to repair the file being retried).
  std::function<void(int, const char*)> on_report;
};
Recorder& Rec();
uint8_t RecordingHandler(int code, const char* name);

std::vector<uint8_t> Bytes(const std::string& s);
void WriteHostFile(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteHostFile(const std::string& path, const std::string& text);
std::vector<uint8_t> ReadHostFile(const std::string& path);
// An archive image from (name, content) pairs; names are stored as given
// (not upper-cased) so tests can plant lower-case names.
std::vector<uint8_t> PakImage(const std::vector<std::pair<std::string, std::string>>& members);

// Each test runs in a fresh directory with clean tables and recording handlers.
class IoTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  vv::testing::ScratchDir scratch_;
  std::string dir_;
  std::string old_cwd_;
};

}  // namespace vv::io::test
