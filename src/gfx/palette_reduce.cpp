// Median-cut palette reduction and nearest-colour search.
#include "gfx/palette_reduce.h"

#include <algorithm>

#include "gfx/colour.h"

namespace vv::gfx {
namespace {

// Splits the used colours into boxes and gives each box one averaged palette entry. Starting from
// one box of all colours, the box with the widest channel spread is sorted along that channel and
// cut where half its pixels lie, until there are `limit` boxes. Channel supplies the common scale
// by which both the cut and NearestColour measure.
struct Entry {
  uint16_t c;
  size_t n;
};

// Channels on one scale: red and blue have half the steps of green.
int Channel(uint16_t c, int k) { return k == 0 ? Red(c) * 2 : k == 1 ? Green(c) : Blue(c) * 2; }

}  // namespace

std::vector<uint16_t> ReducePalette(const std::map<uint16_t, size_t>& use, size_t limit) {
  std::vector<uint16_t> palette;
  if (use.size() <= limit) {
    for (auto [c, n] : use) palette.push_back(c == 0 ? 1 : c);
    return palette;
  }
  std::vector<std::vector<Entry>> boxes(1);
  for (auto [c, n] : use) boxes[0].push_back({c, n});
  while (boxes.size() < limit) {
    size_t best = boxes.size();
    int best_range = 0, best_k = 0;
    for (size_t b = 0; b < boxes.size(); ++b) {
      if (boxes[b].size() < 2) continue;
      for (int k = 0; k < 3; ++k) {
        int lo = 1000, hi = -1;
        for (const auto& e : boxes[b]) lo = std::min(lo, Channel(e.c, k)), hi = std::max(hi, Channel(e.c, k));
        if (hi - lo > best_range) best_range = hi - lo, best = b, best_k = k;
      }
    }
    if (best == boxes.size()) break;
    auto& box = boxes[best];
    std::sort(box.begin(), box.end(),
              [&](const Entry& a, const Entry& b) { return Channel(a.c, best_k) < Channel(b.c, best_k); });
    size_t total = 0, half = 0, cut = 1;
    for (const auto& e : box) total += e.n;
    // The last entry is never counted, so both parts keep at least one colour. With counts 5, 1, 1
    // the first already holds half of 7, and cut is 1.
    for (size_t i = 0; i + 1 < box.size(); ++i) {
      half += box[i].n;
      cut = i + 1;
      if (half * 2 >= total) break;
    }
    std::vector<Entry> rest(box.begin() + static_cast<long>(cut), box.end());
    box.resize(cut);
    // `box` refers into boxes and may dangle once push_back moves the storage, so it is resized
    // first.
    boxes.push_back(std::move(rest));
  }
  for (const auto& box : boxes) {
    double r = 0, g = 0, b = 0, n = 0;
    for (const auto& e : box) {
      const double w = static_cast<double>(e.n);
      r += Red(e.c) * w, g += Green(e.c) * w, b += Blue(e.c) * w, n += w;
    }
    const uint16_t c = Rgb565(static_cast<int>(r / n + 0.5), static_cast<int>(g / n + 0.5), static_cast<int>(b / n + 0.5));
    palette.push_back(c == 0 ? 1 : c);
  }
  return palette;
}

int NearestColour(const std::vector<uint16_t>& palette, uint16_t c) {
  int best = 0;
  long best_d = -1;
  // Ties keep the lower index. An empty palette also gives 0, so the caller must rule that out.
  for (size_t i = 0; i < palette.size(); ++i) {
    long d = 0;
    for (int k = 0; k < 3; ++k) {
      const long v = Channel(c, k) - Channel(palette[i], k);
      d += v * v;
    }
    if (best_d < 0 || d < best_d) best_d = d, best = static_cast<int>(i);
  }
  return best;
}

}  // namespace vv::gfx
