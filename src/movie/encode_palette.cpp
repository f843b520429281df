// A palette per sequence by median cut over a 5-6-5 histogram, and the
// nearest-colour mapping of pictures onto it.
#include <algorithm>
#include <numeric>

#include "movie/encode.h"

namespace vv::movie {
namespace {

// Reduces true-colour pictures to a small palette and maps their pixels onto it. Pixels are
// grouped by a 16-bit key that drops the low bits of each channel; Add counts them and sums their
// full values per key, and MedianCut splits the used keys into boxes and averages each one.
// Pictures that share a palette must all be added before the cut. PaletteMapper then searches for
// the nearest entry once per key and caches the answer.
constexpr int kKeys = 65536;

// Keeps 5, 6 and 5 bits: (200, 100, 50) becomes 25, 25 and 6, from which Channel gives back 200,
// 100 and 48.
uint16_t Key(uint8_t r, uint8_t g, uint8_t b) { return uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)); }

int Channel(uint16_t key, int c) {
  // 8-bit scale so that the three channels compare fairly.
  return c == 0 ? (key >> 11) << 3 : c == 1 ? ((key >> 5) & 63) << 2 : (key & 31) << 3;
}

struct Box {
  size_t begin, end;  // range of keys
  uint64_t weight;
  int range;
  int channel;
};

Box Measure(const std::vector<uint16_t>& keys, const std::vector<uint32_t>& count, size_t begin, size_t end) {
  int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
  uint64_t w = 0;
  for (size_t i = begin; i < end; ++i) {
    w += count[keys[i]];
    for (int c = 0; c < 3; ++c) {
      lo[c] = std::min(lo[c], Channel(keys[i], c));
      hi[c] = std::max(hi[c], Channel(keys[i], c));
    }
  }
  int best = 0;
  for (int c = 1; c < 3; ++c)
    if (hi[c] - lo[c] > hi[best] - lo[best]) best = c;
  return Box{begin, end, w, hi[best] - lo[best], best};
}

}  // namespace

ColourHistogram::ColourHistogram() : count_(kKeys, 0) {
  for (auto& s : sum_) s.assign(kKeys, 0);
}

void ColourHistogram::Add(std::span<const uint8_t> pic) {
  for (size_t i = 0; i + 3 < pic.size(); i += 4) {
    if (pic[i + 3] < 128) continue;
    const uint16_t k = Key(pic[i], pic[i + 1], pic[i + 2]);
    ++count_[k];
    for (int c = 0; c < 3; ++c) sum_[c][k] += pic[i + c];
  }
}

std::vector<Rgb> BuildPalette(std::span<const std::span<const uint8_t>> pictures, int colours) {
  ColourHistogram h;
  for (const auto& pic : pictures) h.Add(pic);
  return h.MedianCut(colours);
}

std::vector<Rgb> ColourHistogram::MedianCut(int colours) const {
  std::vector<uint16_t> keys;
  for (int k = 0; k < kKeys; ++k)
    if (count_[k]) keys.push_back(uint16_t(k));
  std::vector<Rgb> palette;
  if (keys.empty() || colours <= 0) return palette;

  std::vector<Box> boxes{Measure(keys, count_, 0, keys.size())};
  while (static_cast<int>(boxes.size()) < colours) {
    // Split the box whose spread weighs most; single colours cannot split.
    size_t pick = boxes.size();
    double best = 0;
    for (size_t b = 0; b < boxes.size(); ++b) {
      if (boxes[b].end - boxes[b].begin < 2 || boxes[b].range == 0) continue;
      const double score = static_cast<double>(boxes[b].range) * static_cast<double>(boxes[b].weight);
      if (score > best) best = score, pick = b;
    }
    if (pick == boxes.size()) break;
    // A copy, because boxes[pick] is overwritten before box.end is needed for the second half.
    const Box box = boxes[pick];
    std::sort(keys.begin() + static_cast<long>(box.begin), keys.begin() + static_cast<long>(box.end),
              [&](uint16_t a, uint16_t b) { return Channel(a, box.channel) < Channel(b, box.channel); });
    uint64_t acc = 0;
    size_t mid = box.begin + 1;
    // The cut falls where half the pixels are reached, not half the colours: counts of 5, 1, 1, 1
    // split after the first key. Stopping before the last key leaves at least one key on each
    // side, even when that last one holds most of the weight.
    for (size_t i = box.begin; i < box.end - 1; ++i) {
      acc += count_[keys[i]];
      mid = i + 1;
      if (acc * 2 >= box.weight) break;
    }
    boxes[pick] = Measure(keys, count_, box.begin, mid);
    boxes.push_back(Measure(keys, count_, mid, box.end));
  }
  for (const Box& b : boxes) {
    uint64_t s[3] = {0, 0, 0};
    for (size_t i = b.begin; i < b.end; ++i)
      for (int c = 0; c < 3; ++c) s[c] += sum_[c][keys[i]];
    Rgb rgb;
    // Adding half the weight rounds to nearest: a sum of 7 over 2 pixels gives 4.
    for (int c = 0; c < 3; ++c) rgb[c] = uint8_t((s[c] + b.weight / 2) / std::max<uint64_t>(b.weight, 1));
    palette.push_back(rgb);
  }
  return palette;
}

PaletteMapper::PaletteMapper(std::vector<Rgb> palette, int first, bool transparent_zero)
    : palette_(std::move(palette)), first_(first), transparent_zero_(transparent_zero), cache_(kKeys, -1) {}

// The search uses the key's truncated colour, so the answer does not depend on which pixel filled
// the cache slot first. Palette entries take the indexes from first_ up to 255 at most, so first_
// at 1 leaves room for 255 of them. Ties keep the lower index, and an empty palette yields first_.
uint8_t PaletteMapper::Nearest(uint8_t r, uint8_t g, uint8_t b) {
  const uint16_t k = Key(r, g, b);
  if (cache_[k] >= 0) return uint8_t(cache_[k]);
  // Compare at the precision the screen shows.
  const int kr = Channel(k, 0), kg = Channel(k, 1), kb = Channel(k, 2);
  int best = first_;
  long best_d = -1;
  for (int i = first_; i < static_cast<int>(palette_.size()) + first_ && i < kPaletteEntries; ++i) {
    const Rgb& p = palette_[static_cast<size_t>(i - first_)];
    const long dr = p[0] - kr, dg = p[1] - kg, db = p[2] - kb;
    const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (best_d < 0 || d < best_d) best_d = d, best = i;
  }
  cache_[k] = int16_t(best);
  return uint8_t(best);
}

void PaletteMapper::Map(std::span<const uint8_t> rgba, std::span<uint8_t> indexes) {
  const size_t n = std::min(rgba.size() / 4, indexes.size());
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = rgba.data() + 4 * i;
    // Alpha is ignored unless transparent_zero_ is set. Index 0 stays reserved for transparent
    // pixels only if first_ is above 0.
    indexes[i] = transparent_zero_ && p[3] < 128 ? 0 : Nearest(p[0], p[1], p[2]);
  }
}

}  // namespace vv::movie
