// Fuzz entry for the archive reader: any bytes as a PAK file, through the
// in-memory parser and through OpenPak with whole-member and token reads.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "io/pak.h"

namespace {

uint8_t GiveUp(int, const char*) { return 0; }

char g_scratch[64];

void LeaveScratchDirectory() {
  std::string file = std::string(g_scratch) + "/F.PAK";
  ::unlink(file.c_str());
  ::rmdir(g_scratch);
}

// Data paths are relative, so each run works inside a scratch directory and
// goes back afterwards: libFuzzer reads and writes its corpus relative to the
// directory it was started in.
class InScratchDirectory {
 public:
  InScratchDirectory() : home_(::open(".", O_RDONLY | O_DIRECTORY)) {
    if (g_scratch[0] == 0) Create();
    if (::chdir(g_scratch) != 0) std::abort();
  }
  ~InScratchDirectory() {
    if (home_ >= 0) {
      if (::fchdir(home_) != 0) std::abort();
      ::close(home_);
    }
  }

 private:
  static void Create() {
    std::atexit(&LeaveScratchDirectory);
    // Memory-backed when the machine has it: thousands of rewrites of one file.
    char shm[] = "/dev/shm/vv_fuzz_pak_XXXXXX";
    char tmp[] = "/tmp/vv_fuzz_pak_XXXXXX";
    for (char* dir : {shm, tmp}) {
      if (::mkdtemp(dir)) {
        std::snprintf(g_scratch, sizeof g_scratch, "%s", dir);
        return;
      }
    }
    std::abort();
  }
  int home_;
};

std::vector<uint8_t> Seed(size_t i) {
  std::vector<vv::io::PakMemberSource> members = {
      {"SC001.CCG", {'[', 'g', 'r', 'a', 'f', 'i', 'k', 'i', ']', ' ', '1', '\n'}},
      {"A.BM", std::vector<uint8_t>(40 + i * 7, static_cast<uint8_t>(i))},
      {"TEKST.COD", {'l', 'i', 'n', 'e', '\r', '\n', '\r', '\n', 'x'}},
  };
  if (i % 2) members.push_back({std::string(200, 'N'), {1, 2, 3}});
  std::vector<uint8_t> image;
  std::string error;
  vv::io::BuildPakImage(members, &image, &error);
  return image;
}

}  // namespace

extern "C" size_t VvFuzzSeedCount() { return 4; }

extern "C" size_t VvFuzzSeed(size_t i, uint8_t* out, size_t max) {
  const auto image = Seed(i);
  const size_t n = std::min(max, image.size());
  std::memcpy(out, image.data(), n);
  return n;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vv::io;
  std::vector<PakDirEntry> dir;
  std::string error;
  const bool parsed = ParsePakImage(std::span<const uint8_t>(data, size), &dir, &error);
  if (parsed) {
    for (const auto& e : dir) {
      if (e.size == 0 || uint64_t{e.offset} + e.size > size) std::abort();
    }
  }

  const InScratchDirectory scratch;
  if (FILE* f = std::fopen("F.PAK", "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  SetPakErrorHandler(&GiveUp);
  const int a = OpenPak("F.PAK");
  if ((a >= 0) != parsed) std::abort();
  if (a >= 0) {
    std::vector<uint8_t> member;
    for (const auto& named : dir) {
      // Lower-case names are unreachable; of duplicates the first is reached.
      const int k = FindPakMember(dir, named.name.c_str());
      if (k < 0) {
        if (PakFileExists(a, named.name.c_str()) != 0) std::abort();
        continue;
      }
      const auto& e = dir[static_cast<size_t>(k)];
      if (LoadPakFileAlloc(a, e.name.c_str(), &member) != e.size) std::abort();
      if (std::memcmp(member.data(), data + e.offset, e.size) != 0) std::abort();
    }
    if (!dir.empty()) {
      const int m = OpenPakFile(a, dir[0].name.c_str());
      char word[kTextTokenLimit + 1], line[kTextTokenLimit + 1];
      int number = 0;
      while (ReadPakText(m, "%s %d\n%ls", word, &number, line) == kFormatError) {
      }
      ClosePakFile(m);
    }
  }
  CloseAllPaks();
  return 0;
}
