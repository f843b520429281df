// Loads arbitrary bytes as each kind of scene data file. The first byte picks
// the kind; every other file the reader asks for exists and is a small good
// picture or sound, or the input itself, so the readers' later steps run too.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "scene/scene_loader.h"
#include "scene/text_file.h"

namespace {

using namespace vv::scene;

// Yields 36 bytes: a width and a height of 4, low byte first, then 4 * 4 pixels of two bytes. The
// fill value 0x11 also lands in the header, so its four bytes must be rewritten, high bytes
// included, or the sides would read as 0x1104.
std::vector<uint8_t> Picture16() {
  std::vector<uint8_t> b(4 + 4 * 4 * 2, 0x11);
  b[0] = 4, b[1] = 0, b[2] = 4, b[3] = 0;
  return b;
}

// The first 260 bytes are the 4-byte size and a zero-filled 256-byte palette, so only the low
// bytes of the two sides need setting. The pair pushed after them is the pixel data, and its 16
// matches the 4 * 4 pixels.
std::vector<uint8_t> Picture8() {
  std::vector<uint8_t> b(260, 0);
  b[0] = 4, b[2] = 4;
  b.push_back(3);
  b.push_back(16);
  return b;
}

std::vector<uint8_t> SoundFile() {
  std::vector<uint8_t> b(36 + 8, 0);
  b[0] = 50;
  b[8] = 16;
  b[24] = 16;
  return b;
}

// Keeps its own copy of the input and serves it both as text and as some of the named files, so
// one input can be a scene file and a picture inside it.
class FuzzSource : public FileSource {
 public:
  FuzzSource(const uint8_t* data, size_t size) : input_(data, data + size) {}
  bool Exists(std::string_view) override { return true; }
  LoadOutcome Load(std::string_view name, std::vector<uint8_t>& out, size_t max_size) override {
    // The name's ending and length pick the content, so a given name gets the same content within
    // a run. "A.PSD" (5 letters) is the good sound and "AB.PSD" (6) the input; "DOOR" (4 % 3 = 1)
    // is the 8-bit picture, "BG.BM" (5 % 3 = 2) the 16-bit one, and a three-letter name the input.
    const std::string n = UpperCase(name);
    if (n.ends_with(".PSD"))
      out = (n.size() % 2) ? SoundFile() : input_;
    else if (n.ends_with(".PBM") || n.size() % 3 == 1)
      out = Picture8();
    else if (n.size() % 3 == 2)
      out = Picture16();
    else
      out = input_;
    // The limit is tested after the assignment, so on TooLarge out already holds the oversized
    // content. LoadText tests first and leaves out untouched.
    if (out.size() > max_size) return LoadOutcome::TooLarge;
    return LoadOutcome::Ok;
  }
  // Text files are the input exactly as the reader sees it after unscrambling.
  LoadOutcome LoadText(std::string_view, std::vector<uint8_t>& out, size_t max_size, bool) override {
    if (input_.size() > max_size) return LoadOutcome::TooLarge;
    out = input_;
    return LoadOutcome::Ok;
  }

 private:
  std::vector<uint8_t> input_;
};

// A fixed scene with two elements, for the files that refer to its elements.
class BaseScene : public FileSource {
 public:
  bool Exists(std::string_view) override { return true; }
  LoadOutcome Load(std::string_view name, std::vector<uint8_t>& out, size_t) override {
    // The whole name is compared, without an extension, as the text below gives it. Only the lamp
    // gets an 8-bit picture.
    out = UpperCase(name) == "LAMP" ? Picture8() : Picture16();
    return LoadOutcome::Ok;
  }
  LoadOutcome LoadText(std::string_view, std::vector<uint8_t>& out, size_t, bool) override {
    const std::string text = "[grafiki] bg.bm door 16 0 0 1 0 0 0 9 0 9 9 0 9 lamp 8 1 1 0.5 0 0 0 0 0 0 0 0 0";
    out.assign(text.begin(), text.end());
    return LoadOutcome::Ok;
  }
};

// One seed for each kind, in the order of the cases below, with the kind as its first byte. The
// sixth literal is split after \x05 because a hex escape would otherwise take the digit 2 as part
// of itself.
const char* const kSeeds[] = {
    "\x00[grafiki] bg.bm+ 375 door 16 1 2 1.0 0 0 0 10 0 10 10 0 10 FLX1 16 0 0 1 0 1 1 1 1 1 1 1 1 "
    "[elementy] lamp.pbm -8 3 4 0.5 0 0 0 0 0 0 0 0 0 [perspektywa] 320 200 480 1.0 [swiatlo] 1 2 3 4 "
    "[obszar_chodu] 1 0 0 10 0 5 5 [kolor_liter] 1 2 3 4 5 6",
    "\x01[DOOR] 2 REC -5 3 -2 END REC 1 END a.bm 1 2 b.bm 3 4 REC 2 END [LAMP] 1 c.pbm 0 0 [SHAD2] 1 2 3 4",
    "\x02Q 40 3 a_b 10 v1 c 20 v2 d 30 v3 7 single 10 v R 2 1 x 1 y",
    "\x03[F] f.pbm 1 2 e1.pbm e2.pbm e3.pbm 3 4 m1 m2 m3 m4 m5",
    "\x04[GUARD] 10 2 3 0.5 1 0 a.pbm 1 2 3 b.pbm 4 5 6 [DOG] 1 1 0 1 0 7 c.pbm 1 1 1",
    "\x05" "2 [LEWO] 1 0 0 1 1 2 2 [DOOR]x 0",
    "\x06kroki.snd door.snd KROK1.SND",
    "\x07[pickup] EFFECT a.snd 1 0 1 p1 1 2 3 4 5 6 7 [give] g 0 0 0 0 0 0 0",
    "\x08INCLUDE x [a] 10 EFFECT s 0 0 1 f1 f2 [b] -3 bg EFFECT t 1 0 2 f 1 2",
    "\x09[PICKUP] EFFECT one 1 0 1 p 1 1 1 1 1 1 1 [X] q 0 0 0 0 0 0 0",
    "\x0aGUN 0 LAST 5 MOUSEX 0 A 1 A 2",
    "\x0b[grafiki] bg.bm+ 8 door 16 1 2 1 0 0 0 1 0 1 1 0 1 [DOOR] 1 REC 1 END f 0 0",
};
// Must stay one more than the highest kind: cases 0 to 10, with 11 going to default. A kind added
// without raising it would not be reached.
constexpr int kKinds = 12;

}  // namespace

extern "C" size_t VvFuzzSeedCount() { return sizeof kSeeds / sizeof kSeeds[0]; }

extern "C" size_t VvFuzzSeed(size_t i, uint8_t* out, size_t max) {
  const char* s = kSeeds[i];
  // The length is counted from the second byte because the first seed starts with a zero byte,
  // where a plain strlen would stop at 0.
  const size_t n = 1 + std::strlen(s + 1);
  const size_t len = n < max ? n : max;
  std::memcpy(out, s, len);
  return len;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // Any first byte maps to a kind, for example 27 to 3. The loaders see only the bytes after it.
  const int kind = data[0] % kKinds;
  FuzzSource source(data + 1, size - 1);
  SceneState& s = Scenes();
  s.useDevices = false;
  // The source lives for this call only while the scene state outlasts it, so the pointer has to
  // be set again before each load. LoadSceneInto is given no source of its own.
  s.sceneFiles = &source;
  switch (kind) {
    case 0:
      if (LoadSceneDescription(s.description, source, "F.CCG").ok()) PrepareFootprints(s.description);
      break;
    case 1: {
      BaseScene base;
      // The anima file refers to elements by name, so the fixed scene is loaded first and the
      // input goes to the anima file alone.
      if (LoadSceneDescription(s.description, base, "B.CCG").ok()) LoadAnimaFile(s.description, source, "F.ACI");
      break;
    }
    case 2: LoadDialogueFile(s.talkTexts, s.dialogs, source, "F.DCN"); break;
    case 3: LoadFaceFile(s.faces, source, "F.FCC"); break;
    case 4: LoadPersonFile(s.persons, s.description.perspective, source, "F.PCS"); break;
    case 5: LoadAreaFile(s.areas, source, "F.ACE"); break;
    case 6: LoadSceneSounds(s.sounds, source, "F.SSD"); break;
    case 7: {
      SoundTable& sounds = s.sounds;
      // Gives the insertion reader a table with one known sound, the name its seed uses.
      sounds.count = 1;
      sounds.sounds[0].name.Set("A.SND");
      LoadInsertionFile(s.insertions, sounds, source, "F.ICS");
      break;
    }
    case 8: LoadFilmFile(s.films, s.sounds, source, "F.FCM"); break;
    case 9: {
      bool found = false;
      // The tables outlast a call, so the counts are cleared to keep entries of an earlier input
      // out of this one.
      s.insertions.count = 0;
      s.insertions.lineCount = 0;
      LoadGlobalInsertion(s.insertions, source, "PICKUP", found);
      break;
    }
    case 10: LoadVariables(s.variables, source, int16_t{3}); break;
    default: LoadSceneInto(s, "SC001"); break;
  }
  return 0;
}
