// A small world for the actors' tests: a scene built in code (background,
// elements, animas, persons, variables), the hero's sprite files of both
// outfits as small generated pictures, the actors' commands installed, and
// a script compiled against the scene's names.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gfx/display.h"
#include "gfx/sprites.h"
#include "movie/encode.h"
#include "scene/file_source.h"
#include "scene/scene_loader.h"
#include "scene/scene_state.h"
#include "script/compiler.h"
#include "script/interpreter.h"
#include "script/scene_names.h"
#include "world/animas.h"
#include "world/character_draw.h"
#include "world/hero_sprites.h"
#include "world/world.h"
#include "world/world_state.h"

namespace vv::world::testing {

// Stores the low byte first, and overwrites bytes that already exist: `at + 1` must be inside `b`,
// since the vector is never grown here.
inline void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// A packed 8-bit picture: palette entry 1 is `colour`, entry 2 a second
// colour for the left half; the first row is transparent.
inline std::vector<uint8_t> Packed(int w, int h, uint16_t colour, uint16_t left = 0) {
  // The zeroed header leaves palette entry 0 at 0. Entries are two bytes each from offset 4, so
  // entry 1 sits at 4 + 2 and entry 2 at 4 + 4.
  std::vector<uint8_t> b(gfx::kImage8HeaderBytes, 0);
  Put16(b, 0, static_cast<uint16_t>(w));
  Put16(b, 2, static_cast<uint16_t>(h));
  Put16(b, 4 + 2, colour);
  // A `left` of 0 means "same as `colour`", so a left half of colour 0 cannot be asked for this
  // way.
  Put16(b, 4 + 4, left ? left : colour);
  for (int x = 0; x < w; ++x) b.push_back(0);
  // Pixel bytes are byte offsets into the palette, not entry numbers: 2 selects entry 1 and 4
  // selects entry 2. With w = 20, columns 0 to 9 get 4 and columns 10 to 19 get 2.
  for (int y = 1; y < h; ++y)
    for (int x = 0; x < w; ++x) b.push_back(x < w / 2 ? 4 : 2);
  return b;
}

// The decoded form of a packed picture.
inline std::vector<uint8_t> Decoded(const std::vector<uint8_t>& packed) {
  const int w = packed[0] | packed[1] << 8, h = packed[2] | packed[3] << 8;
  // The output needs room for the header plus one byte per pixel, with the size taken from the
  // packed header's own width and height.
  std::vector<uint8_t> out(gfx::kImage8HeaderBytes + static_cast<size_t>(w) * h);
  gfx::DecodeImage8(std::span<const uint8_t>(packed), std::span<uint8_t>(out));
  return out;
}

inline std::vector<uint8_t> Picture16(int w, int h, uint16_t colour) {
  std::vector<uint8_t> b(gfx::kImage16HeaderBytes + 2 * static_cast<size_t>(w) * h);
  Put16(b, 0, static_cast<uint16_t>(w));
  Put16(b, 2, static_cast<uint16_t>(h));
  for (size_t i = 4; i < b.size(); i += 2) Put16(b, i, colour);
  return b;
}

// Each record is three 16-bit values. The first two add up to 20, the width of most hero pictures:
// base 3 and i = 2 give 5, 15, 30. A negative second value is kept as its two's complement bits.
inline std::vector<uint8_t> Hotspots(int count, int16_t base) {
  std::vector<uint8_t> b(6 * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Put16(b, 6 * i, static_cast<uint16_t>(base + i));
    Put16(b, 6 * i + 2, static_cast<uint16_t>(20 - base - i));
    Put16(b, 6 * i + 4, static_cast<uint16_t>(30));
  }
  return b;
}

// A colour per file name, so a test can tell which picture is shown.
inline uint16_t ColourOf(const std::string& name) {
  // This is the 32-bit FNV-1a hash, and its unsigned multiplication is meant to wrap. The same
  // name gives the same colour in every run.
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  // The OR sets bits 0, 5 and 11, so the colour is never 0, which Packed would take in `left` as
  // "not given".
  return static_cast<uint16_t>(h | 0x0821);
}

// Every file both outfits load: pictures 20 x 32 (standing ones 24 x 40).
inline void AddHeroFiles(scene::MemoryFileSource& src) {
  // The colour comes from the complete file name, extension included, so a test must pass that
  // same string to ColourOf to get the expected value.
  auto pic = [&](const std::string& name, int w = 20, int h = 32) { src.Add(name, Packed(w, h, ColourOf(name))); };
  const char* walk[2][5] = {{"FRON", "PROF", "BACK", "SKFR", "SKBA"}, {"FRONW", "PROFW", "BACKW", "SKFRW", "SKBAW"}};
  for (int o = 0; o < 2; ++o)
    for (int v = 0; v < 5; ++v) {
      for (int n = 1; n <= 12; ++n) pic(BuildAssetName(walk[o][v], n, ".PBM", 1));
      // The base differs for each of the ten walk files, so a mixed-up view or outfit shows in the
      // hotspots. PROFW has v = 1 and o = 1, so its first record is 11, 9, 30.
      src.Add(std::string(walk[o][v]) + ".SFB", Hotspots(12, static_cast<int16_t>(v + 10 * o)));
    }
  for (int n = 1; n <= 32; ++n) pic(BuildAssetName("OBPL", n, ".PBM", 2));
  // Eight files of four records match the 32 OBPL pictures above.
  for (int g = 0; g < 8; ++g) src.Add("OBPL_" + std::to_string(g) + ".SFB", Hotspots(4, static_cast<int16_t>(g)));
  for (const char* p : {"PROPRO", "OBPLBF", "OBPLFB"}) {
    for (int n = 1; n <= 8; ++n) pic(BuildAssetName(p, n, ".PBM", 1));
    src.Add(std::string(p) + ".SFB", Hotspots(8, 3));
  }
  for (const char* p : {"ROTP", "ROTW"}) {
    for (int n = 1; n <= 17; ++n) pic(BuildAssetName(p, n, ".PBM", 2));
    src.Add(std::string(p) + ".SFB", Hotspots(17, 1));
  }
  for (const char* s : {"SSFR2.PBM", "SSPR2.PBM", "SSBA2.PBM", "SSSP2.PBM", "SSST2.PBM", "STFRW13.PBM", "STPRW13.PBM",
                        "STBAW13.PBM", "STSFW13.PBM", "STSBW13.PBM"})
    pic(s, 24, 40);
}

// A film stream of `frames` frames of w x h, frame k filled with palette
// index k + 1.
inline std::vector<uint8_t> FilmStream(int frames, int w, int h, uint8_t style, bool placed = false) {
  movie::FlxHeader header;
  header.width = static_cast<uint16_t>(w);
  header.height = static_cast<uint16_t>(h);
  header.style = style;
  std::vector<uint16_t> palette(256);
  // The factor runs from 1 to 31, which keeps the product within 16 bits (at most 0xFFDF). Colours
  // repeat every 31 entries, so entries 1 and 32 look alike, and so do frames 0 and 31.
  for (int i = 1; i < 256; ++i) palette[i] = static_cast<uint16_t>(0x0841 * (i % 31 + 1));
  std::vector<movie::FlxFrameInput> input(static_cast<size_t>(frames));
  for (int k = 0; k < frames; ++k) {
    input[k].indexes.assign(static_cast<size_t>(w) * h, static_cast<uint8_t>(k + 1));
    input[k].placed = placed;
    // The placement is filled in even when `placed` is false. Frame 2 of a 40 x 20 film gets 2, 1,
    // 20, 10, so the first value tells frames apart.
    input[k].placement = {static_cast<int16_t>(k), 1, static_cast<int16_t>(w / 2), static_cast<int16_t>(h / 2)};
  }
  std::vector<uint8_t> out;
  std::string error;
  // EXPECT is used because ASSERT cannot return from a function with a result; after a failed
  // encode the test goes on with whatever `out` holds.
  EXPECT_TRUE(movie::EncodeFlx(header, palette, input, &out, &error)) << error;
  return out;
}

// Fixture over the global scene, script, sprite and world state. A test adds elements, then the
// animas that refer to them, and persons, compiles its script once the names exist, calls
// StartScene, and then advances with Frame.
class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These states are global and outlive a single test, so each test begins by clearing what the
    // previous one left.
    gfx::ResetSpriteLayer();
    ResetWorld();
    scene::ResetScene();
    script::ResetScript();
    script::ResetInterpreter();
    host = std::make_unique<script::SceneHost>(scene::Scenes());
    script::SetScriptHost(host.get());
    InstallWorldCommands();
    // The pixels live in a member so that they last for the whole test, since the scene background
    // is set from a view of them.
    background = Picture16(1024, 480, 0x1082);
    gfx::SetSceneBackground(View16(background));
    scene::SceneDescription& d = Desc();
    d.perspective = {320, 200, 470, 1.0f};
    d.lightCount = 0;
    scene::VariableTable& v = scene::Scenes().variables;
    // The order matters: the first two names must land in slots 0 and 1, which the `builtIn`
    // indexes below rely on.
    for (const char* name : {"VASKX", "VASKY", "VASKISWOJ", "A", "B"}) v.variables[v.count++].name.Set(name);
    v.builtIn.vaskX = 0;
    v.builtIn.vaskY = 1;
  }
  void TearDown() override {
    // The script layer was given a raw pointer, so it is cleared here, before the fixture's
    // destructor frees `host`.
    script::SetScriptHost(nullptr);
    ResetWorld();
    gfx::ResetSpriteLayer();
  }

  static scene::SceneDescription& Desc() { return scene::Scenes().description; }
  static HeroState& Hero() { return World().hero; }

  // The non-const reference keeps a temporary vector from being passed, whose bytes would be gone
  // while the view is still in use.
  static gfx::Image16 View16(std::vector<uint8_t>& b) {
    gfx::Image16 v;
    gfx::ViewImage16(b, "test", &v, nullptr);
    return v;
  }

  int16_t Var(const char* name) { return scene::GetVariable(scene::Scenes().variables, name); }

  void LoadHero(int outfit = 0) {
    AddHeroFiles(global);
    // Outfit 1 is loaded on top of outfit 0, so both loads run in that order.
    if (outfit == 1) LoadHeroOutfit(World().sprites, global, 0);
    // A failed ASSERT leaves only this helper, not the calling test; `outfit` then keeps its
    // earlier value.
    ASSERT_EQ(LoadHeroOutfit(World().sprites, global, outfit), 0);
    Hero().outfit = static_cast<int16_t>(outfit);
  }

  // An element at (x, y): kind 8 from a packed picture, or kind 16.
  int AddElement(const std::string& name, int kind, int x, int y, std::vector<uint8_t> picture) {
    scene::SceneDescription& d = Desc();
    const int i = d.elementCount++;
    scene::SceneElement& e = d.elements[i];
    e.name.Set(name);
    e.kind = static_cast<int16_t>(kind);
    e.x = static_cast<int16_t>(x);
    e.y = static_cast<int16_t>(y);
    e.scale = 1.0f;
    e.image = std::move(picture);
    return i;
  }

  // An anima on element `element` with the given frames 1.. and sequences.
  int AddAnima(int element, std::vector<std::vector<uint8_t>> frames, std::vector<std::vector<int16_t>> sequences = {},
               int buffer_units = 10) {
    scene::SceneDescription& d = Desc();
    const int a = d.animaCount++;
    scene::Anima& an = d.animas[a];
    an.name.Set(d.elements[element].name.view());
    an.element = static_cast<int16_t>(element);
    an.kind = d.elements[element].kind;
    an.from8Bit = d.elements[element].from8Bit;
    // A film is recognised by its element's name alone: it must begin with FLX.
    an.film = d.elements[element].name.view().substr(0, 3) == "FLX";
    an.decodeBufferSize = static_cast<int16_t>(buffer_units);
    an.decodeBuffer.assign(static_cast<size_t>(buffer_units) * scene::kDecodeBufferUnit + 2, 0);
    // Frames are stored from slot 1, and `frameCount` includes the unused slot 0: three pictures
    // fill slots 1 to 3 and give a count of 4.
    for (size_t f = 0; f < frames.size(); ++f) an.frames[f + 1] = std::move(frames[f]);
    an.frameCount = static_cast<int16_t>(frames.size() + 1);
    for (size_t q = 0; q < sequences.size(); ++q) {
      an.sequenceLengths[q] = static_cast<int16_t>(sequences[q].size());
      for (size_t p = 0; p < sequences[q].size(); ++p) an.sequences[q][p] = sequences[q][p];
    }
    return a;
  }

  // A person with `frames` frames in the listed directions.
  int AddPerson(const std::string& name, int frames, std::vector<int> directions, int buffer_units = 50) {
    scene::PersonTable& t = scene::Scenes().persons;
    const int p = t.count++;
    scene::Person& person = t.persons[p];
    person.name.Set(name);
    person.framesPerDirection = static_cast<int16_t>(frames);
    person.drawBuffer.assign(static_cast<size_t>(buffer_units) * scene::kDrawBufferUnit, 0);
    person.scalable = 1;
    // The horizon is copied now, so a test that changes the perspective must do so before adding
    // persons.
    person.horizonY = Desc().perspective.horizonY;
    for (int d : directions)
      for (int f = 0; f < frames; ++f) {
        scene::PersonFrame& fr = person.frames[d][f];
        // Direction and frame are part of the colour's key: direction 2, frame 3 of "P" uses
        // "P203". Keys stay distinct within a person while there are at most 100 frames per
        // direction.
        fr.image = Packed(16, 24, ColourOf(name + std::to_string(d * 100 + f)));
        fr.size = static_cast<int32_t>(fr.image.size());
        // 8 is half the width of 16, so the mirrored hotspot is the same, and 23 is the bottom row
        // of the 24.
        fr.hotspotX = 8;
        fr.hotspotXMirrored = 8;
        fr.hotspotY = 23;
      }
    return p;
  }

  // Registers the elements with the sprite layer and starts the scene.
  void StartScene() {
    scene::RegisterElementDrawObjects(Desc());
    // Animas take over the draw object of their element, which is set only by the registration
    // above. Elements and animas must therefore all be added before StartScene.
    for (int a = 0; a < Desc().animaCount; ++a) Desc().animas[a].drawObject = Desc().elements[Desc().animas[a].element].drawObject;
    ResetWorldForScene();
  }

  // Names are resolved against the scene as it stands at this call, so whatever the script
  // mentions must have been added before.
  void Compile(const std::string& source) {
    const script::CompileResult r = script::CompileScript(source, script::SceneNames(scene::Scenes()), script::Script());
    ASSERT_TRUE(r.ok()) << r.message;
    script::ResetMacroRunState();
  }
  int Start(const char* macro) { return script::ActivateMacroReady(macro); }
  // The result of FindMacro is used directly as an index, so the macro must exist in the compiled
  // script. Ready uses the same index in the interpreter's own table.
  bool Active(const char* macro) { return script::Script().macros[script::FindMacro(macro)].active; }
  bool Ready(const char* macro) { return script::Interp().macros[script::FindMacro(macro)].ready; }

  // One frame of the loop's actor part after the macros; the tick runs
  // `ticks` times first.
  void Frame(int ticks = 3) {
    // With `ticks` at 0 the frame runs without moving the countdowns.
    for (int i = 0; i < ticks; ++i) {
      TickHeroCountdown();
      TickAnimaCountdowns();
      TickPersonCountdowns();
    }
    // Macros run before the actors step, so what a macro sets in this frame is already in place
    // for the hero, persons and animas.
    script::RunMacroFrame();
    StepHero();
    StepPersons();
    StepAnimas();
  }

  // Returns null for an unknown id, otherwise a pointer to the live entry and not a copy, so later
  // frames can change what it shows.
  const gfx::DrawObject* Object(int id) {
    const int i = gfx::FindDrawObject(id);
    return i < 0 ? nullptr : &gfx::Sprites().objects[i];
  }

  scene::MemoryFileSource global;
  std::unique_ptr<script::SceneHost> host;
  std::vector<uint8_t> background;
};

}  // namespace vv::world::testing
