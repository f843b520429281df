// Plays animas built from arbitrary bytes: any frames (packed, 16-bit of
// 8-bit origin, film streams), any sequences (entry 0, past the frames,
// empty, longer than the table), and a macro of the actors' commands with
// arbitrary operands, stepped frame by frame with ticks in between.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "movie/encode.h"
#include "scene/scene_loader.h"
#include "script/opcodes.h"
#include "world/animas.h"

namespace {

using vv::fuzz::Input;
namespace scene = vv::scene;
namespace script = vv::script;
namespace world = vv::world;

// The commands the actors give an effect, and a few words their text takes.
constexpr const char* kCommands[] = {
    "ANIMA",        "STOPANIMA",     "CONTINUEANIMA", "STOPANIMAFRAME", "STOPANIMANEG",  "SETANIMAFRAME",
    "SHOWANIMAFRAME", "WAITWHILEANIMA", "WAITTOANIMAFRAME", "ANIMADELAY", "ANIMAEFFECT", "CLEARANIMABUFFER",
    "MIXING",       "SETDARKNESSANIMA", "SETPOSITION", "MOVEP",          "MOVEAR",        "SETPERSONDATA",
    "SETPERSPY",    "HIDE",          "SETFRAME",      "SHOWFRAME",      "STAY",          "STAYDEF",
    "LOOKTO",       "ROTATETO",      "POINTROTATE",   "CHWINDOW",       "PUNDERP",       "PUNDERE",
    "POVERE",       "ACTIVEMACROANIMA"};
// WIRT is the person and M the macro set up below, so commands can hit a real target, even their
// own macro. The rest are numbers, an empty text and other words.
constexpr const char* kWords[] = {"VASK", "WIRT", "0", "-3", "SSPR2.PBM", "4*", "", "NIEMAND", "M"};

// Appends to the table and takes over the image. The count has already gone up when x is worked
// out, so the elements stand at 40, 80, 120 and 160.
void AddElement(scene::SceneDescription& d, const char* name, int kind, std::vector<uint8_t> image) {
  scene::SceneElement& e = d.elements[d.elementCount++];
  e.name.Set(name);
  e.kind = static_cast<int16_t>(kind);
  e.x = static_cast<int16_t>(40 * d.elementCount);
  e.y = 200;
  e.scale = 1.0f;
  e.image = std::move(image);
}

// Builds an anima on an element that is already registered, since the draw object is copied from
// it here. The order of the reads is the input format that VvFuzzSeed writes, so the two must
// change together.
void AddAnima(scene::SceneDescription& d, Input& in, int element, bool raw16) {
  scene::Anima& a = d.animas[d.animaCount++];
  const scene::SceneElement& e = d.elements[element];
  a.name.Set(e.name.view());
  a.element = static_cast<int16_t>(element);
  a.drawObject = e.drawObject;
  a.kind = e.kind;
  a.from8Bit = e.from8Bit;
  a.film = e.name.view().substr(0, 3) == "FLX";
  a.decodeBufferSize = static_cast<int16_t>(in.Below(50));
  // The two extra bytes keep the buffer from being empty when the size drawn is 0.
  a.decodeBuffer.assign(static_cast<size_t>(a.decodeBufferSize) * scene::kDecodeBufferUnit + 2, 0);
  const int frames = 1 + in.Below(6);
  // Filling starts at 1, so frame 0 has no picture although it is counted. With a count of 1 the
  // anima has no picture at all.
  for (int f = 1; f < frames; ++f) {
    if (raw16) {
      a.frames[f] = vv::fuzz::Whole16(1 + in.Below(64), 1 + in.Below(64), static_cast<uint16_t>(in.I16()));
    } else {
      // Arbitrary bytes, so the picture or film stream may be broken or empty. The 16-bit branch
      // above builds well-formed pictures instead, with only size and colour drawn.
      a.frames[f] = in.Chunk(1 << 16);
    }
    a.frameOffsets[f] = {in.I16(), in.I16()};
  }
  a.frameCount = static_cast<int16_t>(frames);
  const int sequences = in.Below(scene::kMaxSequences + 1);
  for (int q = 0; q < sequences; ++q) {
    const int length = in.Below(scene::kMaxSequenceLength);
    a.sequenceLengths[q] = static_cast<int16_t>(length);
    // The remainder keeps its sign, so entries run from -11 to 11 while there are at most 6
    // frames: negative, zero and too high ones all occur. If the input runs out, the length stays
    // and the remaining entries are left as they were.
    for (int p = 0; p < length && !in.Empty(); ++p) a.sequences[q][p] = static_cast<int16_t>(in.I16() % 12);
  }
  // A length the table cannot hold must be cut where it is read.
  if (in.Below(8) == 0) a.sequenceLengths[0] = static_cast<int16_t>(scene::kMaxSequenceLength + in.Below(100));
}

// Writes the command records straight into the script tables, without the compiler, so opcodes
// meet operands that no script text had to spell out.
void FillMacro(Input& in) {
  script::ScriptTables& t = script::Script();
  const int count = std::min(64, 1 + in.Below(64));
  for (int k = 0; k < count; ++k) {
    script::CommandRecord& c = t.commands[k];
    // The tables are shared between inputs, so the record is cleared before its fields are set.
    c = script::CommandRecord{};
    c.opcode = script::FindKeyword(kCommands[in.Below(static_cast<int>(std::size(kCommands)))]);
    script::SetField(c.text1, kWords[in.Below(static_cast<int>(std::size(kWords)))]);
    script::SetField(c.text2, kWords[in.Below(static_cast<int>(std::size(kWords)))]);
    // About one operand in four is any 16-bit value; the others lie between -1 and 6, close to the
    // valid indexes of the few animas and persons.
    for (int16_t& arg : c.arg) arg = static_cast<int16_t>(in.Below(4) == 0 ? in.I16() : in.Below(8) - 1);
    c.real = in.Below(2) ? in.Real() : static_cast<float>(in.Below(4));
    c.mode = in.Below(2) ? '-' : 'x';
  }
  t.command_count = static_cast<int16_t>(count);
  t.macros[0] = script::MacroRecord{};
  script::SetField(t.macros[0].name, "M");
  // The single macro spans the whole list of commands. Both counts must agree with the number of
  // records filled above.
  t.macros[0].command_count = static_cast<int16_t>(count);
  t.macro_count = 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  // Comes first, because everything below appends to the shared scene tables through their counts.
  vv::fuzz::FreshWorld();
  scene::SceneDescription& d = scene::Scenes().description;
  AddElement(d, "FONTANNA", 8, vv::fuzz::Whole8(1 + in.Below(40), 1 + in.Below(40), in.U8()));
  AddElement(d, "LAMPE", 16, vv::fuzz::Whole8(1 + in.Below(40), 1 + in.Below(40), in.U8()));
  d.elements[1].from8Bit = true;
  // The 16-bit copy takes its size from the header of the 8-bit picture. Bytes 0 and 2 are the low
  // bytes of width and height, which is enough because neither exceeds 40.
  d.elements[1].image16 = vv::fuzz::Whole16(d.elements[1].image[0], d.elements[1].image[2], 0x0821);
  AddElement(d, "SCHILD", 16, vv::fuzz::Whole16(1 + in.Below(40), 1 + in.Below(40), 0x4208));
  AddElement(d, "FLXKOT", 16, {});
  // The film element has no picture of its own. It points to placeholder 0, so that entry is
  // filled and counted as used before the elements are registered.
  d.elements[3].filmSlot = true;
  d.elements[3].filmPlaceholder = 0;
  d.filmPlaceholders[0] = {4, 0, 1, 0};
  d.filmPlaceholdersUsed = 1;
  // Has to run before the AddAnima calls, which copy each element's draw object.
  scene::RegisterElementDrawObjects(d);
  AddAnima(d, in, 0, false);
  AddAnima(d, in, 1, false);
  // Anima 2 alone takes whole 16-bit frames, in line with its element's picture; the other three
  // take raw chunks.
  AddAnima(d, in, 2, true);
  AddAnima(d, in, 3, false);
  scene::PersonTable& persons = scene::Scenes().persons;
  scene::Person& wirt = persons.persons[persons.count++];
  wirt.name.Set("WIRT");
  wirt.framesPerDirection = 2;
  wirt.drawBuffer.assign(20, 0);
  wirt.frames[0][0].image = vv::fuzz::Whole8(8, 8, 3);  // a decoded picture reads as a packed one
  // The stored size must equal the length of the image, so it is taken from the vector.
  wirt.frames[0][0].size = static_cast<int32_t>(wirt.frames[0][0].image.size());
  world::ResetWorldForScene();
  FillMacro(in);
  script::ActivateMacroReady("M");

  // Ends after 300 steps or once the input is used up, whichever comes first. Each step draws at
  // least an anima, an action and a tick count.
  for (int step = 0; step < 300 && !in.Empty(); ++step) {
    // Ranges over 0 to 4 with four animas in the table, so 4 is an index just past the last one.
    const int a = in.Below(5);
    // Values 8 and 9 call nothing, which leaves some frames to the macro and the stepping alone.
    switch (in.Below(10)) {
      case 0: world::StartAnima(a, in.Below(2), in.Below(4), in.Below(8), in.I16() % 20); break;
      case 1: world::StopAnima(a); break;
      case 2: world::ContinueAnima(a); break;
      case 3: world::SetAnimaFrame(a, in.I16() % 20, in.I16() % 400); break;
      case 4: world::DrawAnimaFrame(a, in.I16() % 8); break;
      case 5: world::SetMixing(in.I16()); break;
      case 6: world::SetAnimaDarkness(a, in.Real()); break;
      // The fourth value is -1, 0 or 1; the three before it can be anything that fits 16 bits.
      case 7: world::AddSoundTrigger(a, {in.I16(), in.I16(), in.I16(), static_cast<int16_t>(in.Below(3) - 1), 10}); break;
      default: break;
    }
    // Between 0 and 3 ticks pass per frame. With none the countdowns stand still across frames;
    // with several a short delay can run out within one.
    for (int t = in.Below(4); t > 0; --t) {
      world::TickHeroCountdown();
      world::TickAnimaCountdowns();
      world::TickPersonCountdowns();
    }
    // The macro runs before the hero, the persons and the animas, so what its commands change is
    // seen by the steps of the same frame.
    script::RunMacroFrame();
    world::StepHero();
    world::StepPersons();
    world::StepAnimas();
  }
  world::TraceLines();
  return 0;
}

// Starting points: fountains with good sequences and a film stream that plays.
extern "C" size_t VvFuzzSeedCount() { return 2; }

// Writes the bytes in the order the entry point draws them: element sizes, four animas, the macro,
// then the steps. A read added or moved there shifts everything after it here.
extern "C" size_t VvFuzzSeed(size_t index, uint8_t* out, size_t max) {
  std::vector<uint8_t> b;
  auto u8 = [&](int v) { b.push_back(static_cast<uint8_t>(v)); };
  // Low byte first, so 0x1234 is written as 0x34, 0x12.
  auto i16 = [&](int v) { u8(v & 0xFF), u8((v >> 8) & 0xFF); };
  auto chunk = [&](const std::vector<uint8_t>& c) {
    // A chunk is its 16-bit length followed by its bytes, so the content must stay under 65,536
    // bytes.
    i16(static_cast<int>(c.size()));
    b.insert(b.end(), c.begin(), c.end());
  };
  std::vector<uint8_t> picture = vv::fuzz::Whole8(10, 6, 7);
  std::vector<uint8_t> stream;
  std::vector<vv::movie::FlxFrameInput> frames(3);
  // Each frame is 8 * 4 = 32 pixels of one index, 1 in the first seed and 2 in the second.
  for (auto& f : frames) f.indexes.assign(8 * 4, static_cast<uint8_t>(index + 1));
  std::string error;
  vv::movie::EncodeFlx(vv::movie::FlxHeader{0, 8, 4, static_cast<uint8_t>(2 + index)}, std::vector<uint16_t>(256, 0x1234),
                       frames, &stream, &error);
  // Eight bytes: width, height and a pixel seed for each of the first two elements, width and
  // height for the third. The film element draws nothing.
  for (int k = 0; k < 8; ++k) u8(10 + k);  // element sizes and seeds
  for (int a = 0; a < 4; ++a) {
    u8(5);   // decode buffer
    u8(3);   // frames 1 and 2
    for (int f = 0; f < 2; ++f) {
      if (a == 2) {
        u8(9), u8(9), i16(0x1234);
      } else {
        chunk(a == 3 ? stream : picture);
      }
      i16(f), i16(0);
    }
    u8(1), u8(3), i16(1), i16(2), i16(3);  // one sequence 1 2 3
    // Feeds the one-in-eight draw at the end of AddAnima; a non-zero result keeps the sequence at
    // its good length.
    u8(1);
  }
  for (int k = 0; k < 64; ++k) u8(k * 7);
  // Each round adds seven bytes, but a step uses more or fewer depending on its action, so rounds
  // and steps need not line up. The third byte differs between the two seeds.
  for (int s = 0; s < 100; ++s) u8(s % 11), u8(s % 10), u8(index ? 5 : 3), u8(1), i16(0), u8(2);
  const size_t n = std::min(max, b.size());
  std::memcpy(out, b.data(), n);
  return n;
}
