// The yardstick of the pixel benchmarks: the CPU time of one memcpy of the
// bytes a step writes, and each benchmark's ratio to it. CPU time of this
// thread, because the machine is shared and wall time is not ours.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vv::bench {

inline double CpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// Seconds per memcpy of `bytes`, measured once per benchmark.
inline double MemcpySeconds(size_t bytes) {
  std::vector<uint8_t> a(bytes, 1), b(bytes);
  const int reps = static_cast<int>(std::max<size_t>(200, 200'000'000 / std::max<size_t>(bytes, 1)));
  const double t0 = CpuSeconds();
  for (int i = 0; i < reps; ++i) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::ClobberMemory();
    a[i % bytes] = static_cast<uint8_t>(i);
  }
  return (CpuSeconds() - t0) / reps;
}

// Runs `body` under the benchmark loop and reports its ratio to memcpy.
template <typename F>
void Measure(benchmark::State& state, size_t out_bytes, F body) {
  const double copy = MemcpySeconds(out_bytes);
  const double t0 = CpuSeconds();
  for (auto _ : state) body();
  const double per = (CpuSeconds() - t0) / static_cast<double>(state.iterations());
  state.counters["memcpy_us"] = copy * 1e6;
  state.counters["ratio"] = per / copy;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out_bytes));
}

}  // namespace vv::bench
