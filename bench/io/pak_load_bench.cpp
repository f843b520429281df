// Throughput of a whole-member load (16 MiB in 64 KiB pieces through the
// archive reader) beside a plain read() of the same bytes from the same file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "io/pak.h"

namespace {

// Loads one 16 MiB member by two routes, through the archive reader and with plain read() calls,
// so the throughputs can be compared. A single fixture builds the archive, keeps it open and
// records where the member's bytes begin; both benchmarks get it from Shared(). The fixture also
// changes the working directory, so the bare name BIG.PAK resolves only while that directory stays
// current.
constexpr uint32_t kMemberSize = 16u << 20;

// One archive in a scratch directory, made once for all benchmarks.
struct Fixture {
  std::string dir;
  int archive = -1;
  uint32_t offset = 0;
  Fixture() {
    char templ[] = "/tmp/vv_bench_io_XXXXXX";
    if (!::mkdtemp(templ) || ::chdir(templ) != 0) std::abort();
    dir = templ;
    std::vector<vv::io::PakMemberSource> members(1);
    members[0].name = "BIG.BIN";
    members[0].data.resize(kMemberSize);
    // The product repeats every 256 bytes; the shifted term adds one per 4096 bytes, so
    // neighbouring 4 KiB blocks differ.
    for (size_t i = 0; i < kMemberSize; ++i) members[0].data[i] = static_cast<uint8_t>(i * 131 + (i >> 12));
    std::vector<uint8_t> image;
    std::string error;
    if (!vv::io::BuildPakImage(members, &image, &error)) std::abort();
    FILE* f = std::fopen("BIG.PAK", "wb");
    std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);
    // Takes the only member's data to be the tail of the image; a second member could break this.
    offset = static_cast<uint32_t>(image.size() - kMemberSize);
    archive = vv::io::OpenPak("BIG.PAK");
    if (archive < 0) std::abort();
  }
  // Runs at process exit; rmdir() needs an empty directory, so the archive is unlinked first.
  ~Fixture() {
    vv::io::CloseAllPaks();
    ::unlink("BIG.PAK");
    ::rmdir(dir.c_str());
  }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_LoadPakFile16MiB(benchmark::State& state) {
  Fixture& f = Shared();
  std::vector<uint8_t> buffer(kMemberSize);
  for (auto _ : state) {
    if (vv::io::LoadPakFile(f.archive, "BIG.BIN", buffer.data(), 0) != 0) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kMemberSize);
}
BENCHMARK(BM_LoadPakFile16MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// range(0): bytes per read() call; 0 reads the whole member at once.
void BM_PlainRead16MiB(benchmark::State& state) {
  Fixture& f = Shared();
  // An argument of 65536 gives at least 256 calls per pass.
  const size_t piece = state.range(0) ? static_cast<size_t>(state.range(0)) : kMemberSize;
  std::vector<uint8_t> buffer(kMemberSize);
  const int fd = ::open("BIG.PAK", O_RDONLY);
  for (auto _ : state) {
    ::lseek(fd, f.offset, SEEK_SET);
    size_t got = 0;
    // read() may return less than asked, so it repeats until the member is complete; end of file
    // or an error leaves got short.
    while (got < kMemberSize) {
      const ssize_t r = ::read(fd, buffer.data() + got, std::min(piece, kMemberSize - got));
      if (r <= 0) break;
      got += static_cast<size_t>(r);
    }
    if (got != kMemberSize) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(buffer.data());
  }
  ::close(fd);
  state.SetBytesProcessed(int64_t(state.iterations()) * kMemberSize);
}
BENCHMARK(BM_PlainRead16MiB)->Arg(0)->Arg(65536)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
