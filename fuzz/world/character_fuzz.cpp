// Loads the hero's outfits from arbitrary files (pictures of any bytes, short
// or long hotspot files) and draws characters from them: walk, turn and
// standing frames, persons' frames, any view, frame, sign, scale, light and
// brightness, with and without pre-scaling.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "world/character_draw.h"
#include "world/directions.h"
#include "world/hero_sprites.h"
#include "world/turns.h"

namespace {

using vv::fuzz::Input;
namespace scene = vv::scene;
namespace world = vv::world;

// Every member either outfit asks for; the input decides what each holds.
std::vector<std::string> HeroMembers() {
  // The target hands files out by position in this list, so inserting a name shifts the file that
  // every later member receives and changes what a saved input does.
  std::vector<std::string> names;
  for (const char* p : {"FRON", "PROF", "BACK", "SKFR", "SKBA", "FRONW", "PROFW", "BACKW", "SKFRW", "SKBAW"}) {
    for (int n = 1; n <= 12; ++n) names.push_back(world::BuildAssetName(p, n, ".PBM", 1));
    names.push_back(std::string(p) + ".SFB");
  }
  for (int n = 1; n <= 32; ++n) names.push_back(world::BuildAssetName("OBPL", n, ".PBM", 2));
  for (int g = 0; g < 8; ++g) names.push_back("OBPL_" + std::to_string(g) + ".SFB");
  for (const char* p : {"PROPRO", "OBPLBF", "OBPLFB"}) {
    for (int n = 1; n <= 8; ++n) names.push_back(world::BuildAssetName(p, n, ".PBM", 1));
    names.push_back(std::string(p) + ".SFB");
  }
  for (const char* p : {"ROTP", "ROTW"}) {
    for (int n = 1; n <= 17; ++n) names.push_back(world::BuildAssetName(p, n, ".PBM", 2));
    names.push_back(std::string(p) + ".SFB");
  }
  for (const char* s : {"SSFR2.PBM", "SSPR2.PBM", "SSBA2.PBM", "SSSP2.PBM", "SSST2.PBM", "STFRW13.PBM", "STPRW13.PBM",
                        "STBAW13.PBM", "STSFW13.PBM", "STSBW13.PBM"})
    names.push_back(s);
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<std::string> members = HeroMembers();
  Input in(data, size);
  vv::fuzz::FreshWorld();
  world::WorldState& w = world::World();

  // A few distinct files, handed out to the members round and round; some
  // members missing.
  std::vector<std::vector<uint8_t>> files;
  // One to six files, never none, so the modulo by files.size() is defined and files[0] exists. An
  // input that has run out yields empty files.
  for (int i = 1 + in.Below(6); i > 0; --i) files.push_back(in.Chunk(1 << 15));
  scene::MemoryFileSource global;
  // Reads again the first byte, which also set the file count. With a first byte of 1 there are
  // two files, members 8, 17, 26 and so on are missing, even members get files[0] and odd ones
  // files[1]. An empty input has no data[0] to read.
  const size_t gap = size > 0 ? data[0] : 0;
  for (size_t m = 0; m < members.size(); ++m)
    if ((m + gap) % 9 != 0) global.Add(members[m], files[m % files.size()]);
  world::LoadHeroOutfit(w.sprites, global, 0);
  if (in.Below(2)) world::LoadHeroOutfit(w.sprites, global, 1);

  scene::SceneDescription& d = scene::Scenes().description;
  // Braced lists evaluate left to right, so the bytes are taken in a fixed order. The real can be
  // any bit pattern, NaN and infinities included.
  d.perspective = {320, in.I16(), in.I16(), in.Real()};
  d.lightCount = static_cast<uint16_t>(in.Below(4));
  for (int l = 0; l < d.lightCount; ++l) d.lightPoints[l] = {in.I16(), in.I16()};
  scene::PersonTable& persons = scene::Scenes().persons;
  persons.count = 1;
  scene::Person& p = persons.persons[0];
  p.name.Set("WIRT");
  p.framesPerDirection = static_cast<int16_t>(in.Below(4));
  // 0 to 1980 bytes in steps of 20, chosen without regard to the size of the frames set below.
  p.drawBuffer.assign(static_cast<size_t>(in.Below(100)) * 20, 0);
  for (int f = 0; f < p.framesPerDirection; ++f) {
    // Each frame number is filled for one direction out of eight; the other directions get no
    // picture for it here.
    scene::PersonFrame& fr = p.frames[in.Below(8)][f];
    fr.image = files[static_cast<size_t>(f) % files.size()];
    // The stated size either matches the picture's bytes or is any 16-bit value, which can be
    // negative or larger than the picture.
    fr.size = in.Below(2) ? static_cast<int32_t>(fr.image.size()) : in.I16();
    fr.hotspotX = in.I16();
    fr.hotspotXMirrored = in.I16();
    fr.hotspotY = in.I16();
  }
  world::ResetWorldForScene();
  world::SetScaledDrawing(in.Below(2));
  world::SetBrightness(in.Real());
  world::SetBadFramePicture(files[0]);

  world::HeroState& h = w.hero;
  // Running out of bytes ends the loop only between steps; inside a step the missing values read
  // as 0. The hero's state carries over, so a turn starts from the view and sign an earlier step
  // left.
  for (int step = 0; step < 200 && !in.Empty(); ++step) {
    h.x = in.I16();
    h.y = in.I16();
    // One byte value in three leads to any float, the others to 0.1 to 1.0 in tenths: bytes 5 and
    // 13 give 5 % 3 = 2, then 0.1 + 3 * 0.1 = 0.4.
    h.scale = in.Below(3) == 0 ? in.Real() : 0.1f + in.Below(10) * 0.1f;
    h.full_size = in.Below(4) == 0;
    switch (in.Below(7)) {
      case 0:
        h.view = static_cast<int16_t>(in.Below(8) - 1);
        h.walk_frame = in.Below(14) - 1;
        h.sign = in.Below(2) ? 1 : -1;
        world::DrawHeroWalkFrame();
        break;
      case 1:
        h.view = static_cast<int16_t>(in.Below(7) - 1);
        world::StandHero();
        break;
      case 2:
        world::QueueTurn(h, in.Below(7) - 1, in.Below(3) - 1, h.view, h.sign, in.Below(2));
        // Plays at most eleven steps, possibly none, so the next operation can arrive while the
        // turn is unfinished.
        for (int i = in.Below(12); i > 0; --i) world::PlayTurnStep();
        break;
      case 3: {
        world::Person& r = w.persons[0];
        // -1 to 8, one past either end of the eight directions; the frame below runs from -1 to 4
        // while a direction has at most three.
        r.direction = static_cast<int16_t>(in.Below(10) - 1);
        r.current_frame = static_cast<int16_t>(in.Below(6) - 1);
        r.sign = in.Below(2) ? 1 : -1;
        r.x = in.I16();
        r.y = in.I16();
        r.showing_fixed_frame = true;
        world::StepPersons();
        break;
      }
      case 4: {
        // Goes around the outfits and draws one of the raw files directly, with the world's own
        // hero buffers.
        const std::vector<uint8_t>& f = files[in.Below(static_cast<int>(files.size()))];
        world::DrawCharacterFrame(world::EnsureHeroDrawObject(), f, {in.I16(), in.I16(), in.I16()}, h.x, h.y,
                                  in.Below(2) ? 1 : -1, h.scale, {&w.hero_frame, &w.hero_scaled}, nullptr);
        break;
      }
      case 5:
        world::FaceTowards(h, in.I16(), in.I16(), in.Below(2));
        world::RecomputeHeroScale(h);
        break;
      default:
        world::TickHeroCountdown();
        world::StepHero();
        break;
    }
  }
  return 0;
}

// A start that draws: every member a small packed picture or a hotspot file.
extern "C" size_t VvFuzzSeedCount() { return 1; }

extern "C" size_t VvFuzzSeed(size_t, uint8_t* out, size_t max) {
  std::vector<uint8_t> b;
  auto u8 = [&](int v) { b.push_back(static_cast<uint8_t>(v)); };
  // Low byte first, as Input::I16 reads it back: the length of the 500-byte picture is stored as
  // 0xF4, 0x01.
  auto i16 = [&](int v) { u8(v & 0xFF), u8((v >> 8) & 0xFF); };
  u8(1);  // two files: a picture and a hotspot table
  std::vector<uint8_t> picture = vv::fuzz::Whole8(12, 20, 5);
  i16(static_cast<int>(picture.size()));
  b.insert(b.end(), picture.begin(), picture.end());
  i16(36);
  for (int i = 0; i < 36; ++i) u8(i % 3 ? 4 : 20);
  i16(240), i16(470), u8(0), u8(0), u8(0x80), u8(0x3F);  // perspective, base scale 1.0
  u8(1), i16(300), i16(440);                             // a light point
  u8(2), u8(10), u8(0), u8(1), i16(8), i16(8), i16(19), i16(0), i16(8), i16(8), i16(19);
  u8(1), u8(0), u8(0), u8(0x40), u8(0x3F);  // pre-scaled, brightness 0.75
  for (int s = 0; s < 150; ++s) {
    i16(200 + s), i16(400), u8(1), u8(5), u8(0), u8(s % 7), u8(1 + s % 5), u8(s % 12), u8(s % 2);
  }
  const size_t n = std::min(max, b.size());
  std::memcpy(out, b.data(), n);
  return n;
}
