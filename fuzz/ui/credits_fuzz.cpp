// Feeds arbitrary bytes to the about box as its "TEKST.COD": unscrambled,
// read into lines (short lines, long lines, no lines) and scrolled through
// the window for a few hundred game ticks (pauses cut short), taking every
// frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/credits.h"
#include "scene/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vv::game;
  if (size > vv::scene::kTextBufferSize) return 0;
  std::vector<uint8_t> text(data, data + size);
  vv::scene::UnscrambleText(text.data(), text.size());
  std::vector<uint16_t> background(kCreditsWidth * kCreditsHeight, 0x1234);
  std::vector<uint16_t> shown(kCreditsWidth * kCreditsHeight);
  static CreditsScroller s;
  StartCredits(s, ParseCredits(text), background);
  for (int tick = 0; tick < 300; ++tick) {
    s.pause = 0;
    CreditsAction(s);
    TakeCreditsFrame(s, shown);
  }
  return 0;
}

// Seeds: credits as the game stores them (scrambled), with headings,
// pauses, the second colour, a line of one character and a very long one.
extern "C" size_t VvFuzzSeedCount() { return 1; }
extern "C" size_t VvFuzzSeed(size_t, uint8_t* out, size_t max) {
  std::vector<uint8_t> t;
  const char* lines[] = {"=!HEADING", "  plain text", "-1second colour", "=", "x", "!!", ""};
  for (const char* l : lines) {
    for (const char* c = l; *c; ++c) t.push_back(static_cast<uint8_t>(*c));
    t.push_back('\r');
    t.push_back('\n');
  }
  for (int i = 0; i < 600; ++i) t.push_back(static_cast<uint8_t>('A' + i % 26));
  vv::scene::ScrambleText(t.data(), t.size());
  const size_t n = t.size() < max ? t.size() : max;
  for (size_t i = 0; i < n; ++i) out[i] = t[i];
  return n;
}
