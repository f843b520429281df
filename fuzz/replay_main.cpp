// Runs a libFuzzer entry point without libFuzzer: over the files named on the
// command line, or over a fixed, seeded set of random and mutated inputs so
// that ctest keeps each target exercised with any compiler.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) size_t VvFuzzSeedCount();
extern "C" __attribute__((weak)) size_t VvFuzzSeed(size_t index, uint8_t* out, size_t max);

// Instrumented builds run each input many times slower; they ask for fewer
// inputs through VV_FUZZ_SMOKE_INPUTS so that a whole test run stays bounded.
static int SmokeInputs() {
  const char* text = std::getenv("VV_FUZZ_SMOKE_INPUTS");
  if (!text) return 3000;
  const long n = std::strtol(text, nullptr, 10);
  return n > 0 && n <= 1000000 ? static_cast<int>(n) : 3000;
}

int main(int argc, char** argv) {
  if (argc > 1) {
    for (int i = 1; i < argc; ++i) {
      std::ifstream in(argv[i], std::ios::binary);
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    return 0;
  }
  std::mt19937 rng(12345);
  std::vector<std::vector<uint8_t>> seeds;
  if (VvFuzzSeedCount && VvFuzzSeed) {
    for (size_t i = 0; i < VvFuzzSeedCount(); ++i) {
      std::vector<uint8_t> buf(1 << 20);
      buf.resize(VvFuzzSeed(i, buf.data(), buf.size()));
      seeds.push_back(std::move(buf));
    }
  }
  int runs = 0;
  const int inputs = SmokeInputs();
  for (int i = 0; i < inputs; ++i) {
    std::vector<uint8_t> input;
    if (!seeds.empty() && i % 2 == 0) {
      input = seeds[i / 2 % seeds.size()];
      if (!input.empty()) {
        int flips = 1 + static_cast<int>(rng() % 8);
        for (int f = 0; f < flips; ++f) input[rng() % input.size()] = static_cast<uint8_t>(rng());
        if (rng() % 4 == 0) input.resize(rng() % (input.size() + 1));
      }
    } else {
      input.resize(rng() % 4096);
      for (auto& b : input) b = static_cast<uint8_t>(rng() % 3 == 0 ? rng() : (rng() % 4 == 0 ? 0 : 0x20 + rng() % 90));
    }
    LLVMFuzzerTestOneInput(input.data(), input.size());
    ++runs;
  }
  std::printf("%d inputs ran without a fault\n", runs);
  return 0;
}
