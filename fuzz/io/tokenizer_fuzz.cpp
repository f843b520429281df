// Fuzz entry for the text layer: any bytes as a loaded text file, read word
// by word, as numbers and by section, and searched for the scramble key.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "io/text_reader.h"

namespace {
constexpr const char* kSeeds[] = {
    "[grafiki]\r\nTLO.BM+ 120\r\nSTOL 8 100 200 1.0 0.0 1 2 3 4 5 6 7 8\r\n[perspektywa] 320 100 400 0.5\r\n",
    "[elementy]\n[swiatlo] 1 2 3 4\n[obszar_chodu] 1 0 0 10 0 5 5\n[kolor_liter] 1 2 3 4 5 6",
    "MACRO INIT\n  TALK 102 A1\nEND\n",
};
}  // namespace

extern "C" size_t VvFuzzSeedCount() { return sizeof kSeeds / sizeof kSeeds[0]; }

extern "C" size_t VvFuzzSeed(size_t i, uint8_t* out, size_t max) {
  const size_t n = std::min(max, std::strlen(kSeeds[i]));
  std::memcpy(out, kSeeds[i], n);
  return n;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vv::io;
  if (!SetTextData(std::span<const uint8_t>(data, size))) return 0;
  char word[14];
  size_t words = 0;
  while (!TextAtEnd()) {
    ReadToken(word);
    if (std::strlen(word) >= sizeof word) std::abort();
    if (++words > size) std::abort();  // every word takes at least one byte
  }
  for (const char* header : {"[grafiki]", "[ELEMENTY]", "[obszar_chodu]", ""}) {
    if (FindSection(header)) {
      int16_t s = 0;
      float f = 0;
      ReadShortToken(s);
      ReadFloatToken(f);
      ReadToken(word);
    }
    if (Text().cursor > Text().length) std::abort();
  }
  if (auto key = FindScrambleKey(std::span<const uint8_t>(data, size))) {
    std::string copy(reinterpret_cast<const char*>(data), size);
    UnscrambleBuffer(reinterpret_cast<uint8_t*>(copy.data()), copy.size(), *key);
    bool seen = false;
    for (size_t i = 0; i + 9 <= copy.size() && !seen; ++i) seen = strncasecmp(&copy[i], "[grafiki]", 9) == 0;
    if (!seen) std::abort();
  }
  return 0;
}
