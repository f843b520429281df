// Fixtures shared by the io tests.
#include "io_test_util.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vv::io::test {

// Gives the io tests a known starting state, a log of error reports, and helpers for host files
// and archive images. SetUp enters a scratch directory, resets the tables and installs
// RecordingHandler, which logs to the recorder shared through Rec() and returns the next queued
// answer. TearDown resets the tables again and restores the old directory.
Recorder& Rec() {
  static Recorder r;
  return r;
}

uint8_t RecordingHandler(int code, const char* name) {
  Rec().reports.push_back({code, name ? name : "(null)"});
  // Runs before the queue is looked at, so a hook can also queue the answer to this very report.
  if (Rec().on_report) Rec().on_report(code, name);
  if (Rec().answers.empty()) return 0;
  const uint8_t a = Rec().answers.front();
  Rec().answers.pop_front();
  return a;
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

void WriteHostFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteHostFile(const std::string& path, const std::string& text) { WriteHostFile(path, Bytes(text)); }

std::vector<uint8_t> ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Layout: a 16-byte header with tag and count, then the directory, then the contents in the same
// order. Numbers are little-endian.
std::vector<uint8_t> PakImage(const std::vector<std::pair<std::string, std::string>>& members) {
  std::vector<uint8_t> out = {'P', 'A', 'K', 0};
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put32(static_cast<uint32_t>(members.size()));
  out.resize(16, 0);
  // Contents start after the whole directory: one member "A" holding "xy" gives 16 + 12 + 1 + 1 =
  // 30.
  uint32_t offset = 16;
  for (const auto& m : members) offset += 12 + static_cast<uint32_t>(m.first.size()) + 1;
  for (const auto& m : members) {
    put32(offset);
    put32(static_cast<uint32_t>(m.second.size()));
    put32(static_cast<uint32_t>(m.first.size() + 1));
    out.insert(out.end(), m.first.begin(), m.first.end());
    out.push_back(0);
    offset += static_cast<uint32_t>(m.second.size());
  }
  for (const auto& m : members) out.insert(out.end(), m.second.begin(), m.second.end());
  return out;
}

void IoTest::SetUp() {
  dir_ = scratch_.path();
  ASSERT_FALSE(dir_.empty());
  old_cwd_ = std::filesystem::current_path().string();
  std::filesystem::current_path(dir_);
  ResetPaks();
  ResetFiles();
  ResetText();
  SetScrambleKey(BuildScrambleKey());
  // Also drops a hook or answers left by an earlier test.
  Rec() = Recorder{};
  SetPakErrorHandler(&RecordingHandler);
  SetFileErrorHandler(&RecordingHandler);
}

void IoTest::TearDown() {
  ResetPaks();
  ResetFiles();
  // Leaves the scratch directory before scratch_ is destroyed with the fixture.
  std::filesystem::current_path(old_cwd_);
}

}  // namespace vv::io::test
