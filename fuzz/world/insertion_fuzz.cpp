// Plays insertions built from arbitrary bytes: none or one or two scene
// insertions whose first line and line count point anywhere (past the
// table, negative), lines with any offsets, shadow points, sounds and frame
// files (packed pictures or garbage), a "GLOBAL.ICS" of any text, and a macro
// of the insertion and gesture commands with arbitrary operands, stepped
// frame by frame with ticks in between.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "scene/file_source.h"
#include "scene/text_file.h"
#include "script/opcodes.h"
#include "world/default_reply.h"
#include "world/gesture.h"
#include "world/insertion.h"

namespace {

using vv::fuzz::Input;
namespace scene = vv::scene;
namespace script = vv::script;
namespace world = vv::world;

constexpr const char* kCommands[] = {"RUNINSERTION", "INITFIRST", "PICKUP", "GIVE",  "SHOOTF",   "SLAPF",
                                     "SHOOT",        "SLAP",      "HIDE",   "STAYDEF", "DONOTHING", "SETPOSITION"};
// Names of the person and the insertions set up below, other words, an empty string and numbers,
// so that commands can both find and miss what they name.
constexpr const char* kWords[] = {"VASK", "WIRT", "OTWIERA", "NEXT", "", "PP_D0", "BOPRO1", "0", "-3"};
// A and B are in the scene's source, G only in the global one, MISSING in neither.
constexpr const char* kFrames[] = {"A.PBM", "B.PBM", "G.PBM", "MISSING.PBM"};
// The last one carries the brackets that mark a section heading in "GLOBAL.ICS", as a name that
// looks like a heading itself.
constexpr const char* kGestures[] = {"PP_D0", "BOPRO1", "KLFR", "MOW34", "", "[X]"};

// At file scope because the scene still points to them after the target has returned.
scene::MemoryFileSource g_scene, g_global;

void FillInsertions(Input& in) {
  scene::InsertionTable& t = scene::Scenes().insertions;
  t.count = static_cast<int16_t>(in.Below(3));
  // Chosen apart from the twelve lines filled below, so it need not match them.
  t.lineCount = static_cast<int16_t>(in.Below(scene::kMaxInsertionLines));
  for (int i = 0; i < t.count; ++i) {
    scene::Insertion& e = t.insertions[static_cast<size_t>(i)];
    e.name.Set(i == 0 ? "OTWIERA" : "NEXT");
    // One byte value in four leads to any 16-bit number; otherwise the first line is 0 to 7 and
    // the count below it 0 to 2.
    e.firstLine = in.Below(4) == 0 ? in.I16() : static_cast<int16_t>(in.Below(8));
    e.lineCount = in.Below(4) == 0 ? in.I16() : static_cast<int16_t>(in.Below(3));
  }
  for (int l = 0; l < 12; ++l) {
    scene::InsertionLine& line = t.lines[static_cast<size_t>(l)];
    line.frame.Set(kFrames[in.Below(4)]);
    // Comma operators run left to right, so each field takes its two bytes in the order written.
    line.xRight = in.I16(), line.xLeft = in.I16(), line.y = in.I16();
    line.shadow1X = in.I16(), line.shadow1Y = in.I16();
    line.shadow2X = in.I16(), line.shadow2Y = in.I16();
    line.sound = static_cast<int16_t>(in.Below(4) - 1);
    line.channel = static_cast<int16_t>(in.Below(6) - 1);
    line.volume = in.I16();
  }
}

void FillMacro(Input& in) {
  script::ScriptTables& t = script::Script();
  const int count = std::min(48, 1 + in.Below(48));
  for (int k = 0; k < count; ++k) {
    script::CommandRecord& c = t.commands[k];
    // Starts from an empty record, so that no field keeps a value from an earlier input.
    c = script::CommandRecord{};
    c.opcode = script::FindKeyword(kCommands[in.Below(static_cast<int>(std::size(kCommands)))]);
    script::SetField(c.text1, kWords[in.Below(static_cast<int>(std::size(kWords)))]);
    script::SetField(c.text2, kWords[in.Below(static_cast<int>(std::size(kWords)))]);
    for (int16_t& arg : c.arg) arg = static_cast<int16_t>(in.Below(4) == 0 ? in.I16() : in.Below(8) - 1);
    // Has to follow the loop above, which would overwrite it. An odd byte makes the hero this
    // operand.
    if (in.Below(2)) c.arg[1] = script::kHeroPerson;
    c.real = in.Below(2) ? in.Real() : static_cast<float>(in.Below(4));
    c.mode = in.Below(2) ? '-' : 'x';
  }
  t.command_count = static_cast<int16_t>(count);
  // One macro is given all the commands; the target starts it by its name, "M".
  t.macros[0] = script::MacroRecord{};
  script::SetField(t.macros[0].name, "M");
  t.macros[0].command_count = static_cast<int16_t>(count);
  t.macro_count = 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  vv::fuzz::FreshWorld();
  // Drops the previous input's files before new ones are added, so that one run does not depend on
  // another.
  g_scene = scene::MemoryFileSource{};
  g_global = scene::MemoryFileSource{};
  g_scene.Add("A.PBM", vv::fuzz::Whole8(1 + in.Below(60), 1 + in.Below(60), in.U8()));
  g_scene.Add("B.PBM", in.Chunk(1 << 12));
  g_global.Add("G.PBM", in.Below(2) ? vv::fuzz::Whole8(1 + in.Below(60), 1 + in.Below(60), 5) : in.Chunk(1 << 12));
  std::vector<uint8_t> ics = in.Chunk(1 << 12);
  if (in.Below(2)) scene::ScrambleText(ics.data(), ics.size());
  g_global.Add("GLOBAL.ICS", std::move(ics));
  scene::SceneState& s = scene::Scenes();
  s.sceneFiles = &g_scene;
  s.globalFiles = &g_global;
  scene::VariableTable& v = s.variables;
  // Appended at the table's current count, so this has to come after FreshWorld has reset the
  // scene.
  for (const char* name : {"SLAP", "SHOOT", "GUN"}) v.variables[v.count++].name.Set(name);
  scene::PersonTable& persons = s.persons;
  scene::Person& wirt = persons.persons[persons.count++];
  // The name is also in kWords, so that commands can use it.
  wirt.name.Set("WIRT");
  wirt.framesPerDirection = static_cast<int16_t>(in.Below(3));
  wirt.drawBuffer.assign(20, 0);
  FillInsertions(in);
  world::ResetWorldForScene();
  // The hero's and the person's fields are set after ResetWorldForScene, so that the reset cannot
  // undo them.
  world::World().hero.view = static_cast<int16_t>(in.Below(7) - 1);
  world::World().hero.outfit = static_cast<int16_t>(in.Below(2));
  world::World().hero.scale = in.Below(2) ? in.Real() : 0.5f;
  world::World().persons[0].backward = in.Below(2) != 0;
  FillMacro(in);
  // Looks for the macro by name, so FillMacro has to run first.
  script::ActivateMacroReady("M");

  // The middle reply has an empty text and the last one a negative number, so both cases are at
  // hand.
  const world::DefaultReplyLine replies[world::kDefaultReplyCount] = {{"A", 10}, {"", 0}, {"C", -5}};
  for (int step = 0; step < 200 && !in.Empty(); ++step) {
    switch (in.Below(8)) {
      case 0: world::StartGesture(kGestures[in.Below(static_cast<int>(std::size(kGestures)))], in.I16(), in.Real()); break;
      case 1: world::PlayIdleGesture(kGestures[in.Below(static_cast<int>(std::size(kGestures)))]); break;
      case 2: world::ExtraIdleGesture(in.Below(2) ? 7 : 9); break;
      case 3: world::StartInsertion(in.Below(4) == 0 ? in.I16() : in.Below(2) * 102, in.Below(2) ? "OTWIERA" : "NEXT", in.I16(), in.Real()); break;
      case 4: world::GiveDefaultReply(replies, in.I16(), in.I16()); break;
      // Cases 5 to 7 start nothing new, which gives whatever is already running frames to go on.
      default: break;
    }
    // 0 to 3 ticks before each frame, so a frame can also pass without any countdown moving.
    for (int t = in.Below(4); t > 0; --t) {
      world::TickHeroCountdown();
      world::TickAnimaCountdowns();
      world::TickPersonCountdowns();
    }
    // The macro runs first, so the hero and the persons are stepped after its commands for the
    // same frame.
    script::RunMacroFrame();
    world::StepHero();
    world::StepPersons();
  }
  world::TraceLines();
  return 0;
}

// Starting points: a door insertion of three good lines and a pick-up
// gesture that "GLOBAL.ICS" holds.
extern "C" size_t VvFuzzSeedCount() { return 2; }

extern "C" size_t VvFuzzSeed(size_t index, uint8_t* out, size_t max) {
  std::vector<uint8_t> b;
  auto u8 = [&](int v) { b.push_back(static_cast<uint8_t>(v)); };
  auto i16 = [&](int v) { u8(v & 0xFF), u8((v >> 8) & 0xFF); };
  u8(20), u8(30), u8(7);       // A.PBM
  i16(0);                      // B.PBM empty
  u8(1), u8(20), u8(30);       // G.PBM a picture
  // The section's name is in both kGestures and kWords, and its frame lines use G.PBM, which the
  // bytes above make a whole picture.
  const std::string ics = "[PP_D0]\nG.PBM 5 5 29 0 0 1000 0\nEFFECT PICK.S16 0 0 64\nG.PBM 5 5 29 1000 0 4 2\n";
  i16(static_cast<int>(ics.size()));
  b.insert(b.end(), ics.begin(), ics.end());
  u8(1);                       // scrambled
  u8(2);                       // two frames a direction
  // Seed 0 asks for one insertion, seed 1 for two.
  u8(1 + static_cast<int>(index)), i16(3);  // insertion count; lines in the table
  u8(1), u8(0), u8(1), u8(3);  // OTWIERA: lines 0.., three
  if (index) u8(1), u8(3), u8(1), u8(1);
  for (int l = 0; l < 12; ++l) {
    u8(l % 2);
    for (int k = 0; k < 3; ++k) i16(10);
    i16(l % 3 ? 1000 : 4), i16(2), i16(1000), i16(0);
    u8(l == 1 ? 1 : 0), u8(2), i16(64);
  }
  u8(2), u8(1), u8(0), u8(0), u8(0);  // view 1, outfit 0, scale 0.5
  u8(0);
  // 13 is odd, so the bytes run through all 256 values before repeating: 1, 14, 27 and on.
  for (int k = 0; k < 400; ++k) u8(k * 13 + 1);  // the macro and the steps
  // A seed cut short by max still works as an input, since bytes past the end read as 0.
  const size_t n = std::min(max, b.size());
  std::memcpy(out, b.data(), n);
  return n;
}
