// Every hero image family of the global and resource archives: walk cycles,
// walking turns, rotations, standing poses, hotspot tables, shadows, faces,
// and the gesture insertions of "GLOBAL.ICS" with their frames.
#include "hero_sets.h"

#include <cstdio>
#include <map>
#include <tuple>

#include "hero.h"

namespace demo {
namespace {

// Stored facing of the five views (view 1 faces left, 3 down-left, 4 up-right).
constexpr float kViewFacing[5] = {0, 90, 180, 45, 225};
// Runs parallel to the facings above and the shadow prefixes below: one index selects the same
// view in all three, so reorder them together.
const char* const kWalkPrefix[5] = {"FRON", "PROF", "BACK", "SKFR", "SKBA"};
const char* const kShadowPrefix[5] = {"SH_FR", "SH_PR", "SH_BA", "SHSFR", "SHSBA"};

// Pads to two digits, 7 becoming "07". The walk and half-turn frames use plain numbers instead, so
// the two forms are not interchangeable.
std::string Num2(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

// Low byte first: 268 is stored as 0C 01. Negative values come out in two's complement.
void Put16(std::vector<uint8_t>& b, int v) {
  b.push_back(static_cast<uint8_t>(v & 0xFF));
  b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Six bytes a frame. The records carry no frame number, so they must be appended in the order the
// pictures are numbered.
void AddHotspot(std::vector<uint8_t>& sfb, const HeroFrame& f) { Put16(sfb, f.x), Put16(sfb, f.mirrored_x), Put16(sfb, f.y); }

HeroFrame Frame(float facing, float phase, float stride, int outfit) {
  HeroPose p;
  p.facing = facing, p.phase = phase, p.stride = stride, p.outfit = outfit;
  return RenderHero(p);
}

}  // namespace

// Any non-zero outfit gets the "W" names, while the number itself still picks the colours. Two
// different non-zero outfits would therefore write the same names.
void EmitHeroOutfit(Output& out, int outfit) {
  const std::string w = outfit ? "W" : "";
  for (int v = 0; v < 5; ++v) {
    std::vector<uint8_t> sfb;
    for (int f = 0; f < 12; ++f) {
      // The phase stops at 11/12, because phase 1 would repeat frame 0 and make the loop stutter.
      const HeroFrame fr = Frame(kViewFacing[v], f / 12.f, 1, outfit);
      out.Picture("GLOBAL", kWalkPrefix[v] + w + std::to_string(f + 1) + ".PBM", fr.image, "pbm");
      AddHotspot(sfb, fr);
    }
    out.Binary("GLOBAL", kWalkPrefix[v] + w + ".SFB", sfb);
  }
  // Rotation on the spot: frame n faces (n - 1) x 11.25 degrees, front to back through the left.
  const std::string rot = outfit ? "ROTW" : "ROTP";
  std::vector<uint8_t> rot_sfb;
  for (int n = 1; n <= 17; ++n) {
    // Frame 1 faces 0, frame 9 faces 90 and frame 17 faces 180. Stride 0 keeps the legs still.
    const HeroFrame fr = Frame((n - 1) * 11.25f, 0, 0, outfit);
    out.Picture("GLOBAL", rot + Num2(n) + ".PBM", fr.image, "pbm");
    AddHotspot(rot_sfb, fr);
  }
  out.Binary("GLOBAL", rot + ".SFB", rot_sfb);
  // Standing poses, drawn to the foot points the program knows by heart.
  struct Stand {
    const char* name;
    int x, y;
  };
  const Stand stand0[5] = {{"SSFR2", 46, 264}, {"SSPR2", 23, 262}, {"SSBA2", 50, 266}, {"SSSP2", 36, 264}, {"SSST2", 46, 260}};
  const Stand stand1[5] = {{"STFRW13", 47, 268}, {"STPRW13", 24, 262}, {"STBAW13", 46, 264}, {"STSFW13", 39, 266}, {"STSBW13", 49, 263}};
  for (int v = 0; v < 5; ++v) {
    const Stand& s = outfit ? stand1[v] : stand0[v];
    HeroPose p;
    p.facing = kViewFacing[v], p.stride = 0, p.outfit = outfit;
    // The canvas is sized round the foot point, 50 pixels to its right and 6 below: "SSFR2"
    // becomes 96 x 270 with the foot at (46, 264). No hotspot table is written for these, so the
    // points must stay equal to those the program holds.
    out.Picture("GLOBAL", std::string(s.name) + ".PBM", RenderHero(p, s.x + 50, s.y + 6, s.x, s.y).image, "pbm");
  }
  if (outfit) return;  // the uniform has no walking turns
  // Walking turns: slots 0-7 turn 45 degrees in mid-stride; PROPRO, OBPLBF and OBPLFB turn half round.
  for (int g = 0; g < 8; ++g) {
    std::vector<uint8_t> sfb;
    for (int f = 0; f < 4; ++f) {
      // The four frames cover 0 to 33.75 degrees past the slot's start; the full 45 is where the
      // next slot begins. Slot 1 runs from 45 to 78.75.
      const HeroFrame fr = Frame(g * 45 + f * 11.25f, f / 12.f, 1, 0);
      // Numbered through all slots, 1 to 32, though each slot has its own hotspot table.
      out.Picture("GLOBAL", "OBPL" + Num2(4 * g + f + 1) + ".PBM", fr.image, "pbm");
      AddHotspot(sfb, fr);
    }
    out.Binary("GLOBAL", "OBPL_" + std::to_string(g) + ".SFB", sfb);
  }
  struct HalfTurn {
    const char* name;
    float from;
  };
  for (const HalfTurn& t : {HalfTurn{"PROPRO", 90}, HalfTurn{"OBPLBF", 180}, HalfTurn{"OBPLFB", 0}}) {
    std::vector<uint8_t> sfb;
    for (int f = 0; f < 8; ++f) {
      // Starts one step past the old view and ends exactly on the new one: "OBPLFB" goes from 22.5
      // to 180 degrees.
      const HeroFrame fr = Frame(t.from + (f + 1) * 22.5f, f / 12.f, 1, 0);
      out.Picture("GLOBAL", t.name + std::to_string(f + 1) + ".PBM", fr.image, "pbm");
      AddHotspot(sfb, fr);
    }
    out.Binary("GLOBAL", std::string(t.name) + ".SFB", sfb);
  }
}

void EmitHeroShadowsAndFaces(Output& out) {
  for (int v = 0; v < 5; ++v)
    for (int f = 0; f < 12; ++f) {
      HeroPose p;
      // Stride keeps its default of 1, so these shadows lengthen with the step like the walk
      // frames they match by view and phase.
      p.facing = kViewFacing[v], p.phase = f / 12.f;
      out.Picture("RESOURCE", kShadowPrefix[v] + Num2(f + 1) + ".PBM", RenderHeroShadow(p), "pbm");
    }
  for (int n = 1; n <= 17; ++n) {
    HeroPose p;
    // The same 17 angles as the rotation pictures, so a shadow and a figure with the same number
    // belong together.
    p.facing = (n - 1) * 11.25f, p.stride = 0;
    out.Picture("RESOURCE", "SHROT" + Num2(n) + ".PBM", RenderHeroShadow(p), "pbm");
  }
  struct FaceNames {
    const char *face, *eyes, *mouth;
  };
  // The row index is also the outfit passed to the renderers.
  const FaceNames names[2] = {{"FACEV", "OCVA", "USVA"}, {"FACEVAW", "OVAW", "UVAW"}};
  for (int o = 0; o < 2; ++o) {
    out.Picture("RESOURCE", std::string(names[o].face) + ".PBM", RenderHeroFace(o), "pbm");
    // Frames count from 0 in the renderer but from 1 in the names: the closed eyes, frame 2, are
    // stored as number 3.
    for (int e = 0; e < 3; ++e)
      out.Picture("RESOURCE", names[o].eyes + std::to_string(e + 1) + ".PBM", RenderHeroEyes(o, e), "pbm");
    for (int m = 0; m < 5; ++m)
      out.Picture("RESOURCE", names[o].mouth + std::to_string(m + 1) + ".PBM", RenderHeroMouth(o, m), "pbm");
  }
}

namespace {

enum class Move { Reach, Raise, Idle };

// Hands out frame pictures for the gesture sections and remembers them by pose, so sections with
// the same move, facing and outfit share files.
struct GestureFrames {
  Output& out;
  std::map<std::tuple<int, int, int, int>, std::string> made;
  int next = 0;

  // The image for one pose, drawn once however many sections show it.
  std::string Image(Move move, float facing, int outfit, int frame) {
    // The facing is cut to whole degrees here. The sections below all use whole degrees; two
    // fractional facings within one degree would wrongly share a picture.
    const auto key = std::make_tuple(static_cast<int>(move), static_cast<int>(facing), outfit, frame);
    if (auto it = made.find(key); it != made.end()) return it->second;
    HeroPose p;
    p.facing = facing, p.stride = 0, p.outfit = outfit;
    // Frames 0 to 3 give 0.5, 1, 0.5 and 0, so the last frame is the resting pose.
    const float t = frame < 2 ? (frame + 1) / 2.f : (3 - frame) / 2.f;  // out and back to rest
    if (move == Move::Reach) p.reach = t;
    if (move == Move::Raise) p.raise = t;
    // Idle ignores `t` and turns the whole figure instead: straight, 20 degrees one way, 20 the
    // other, straight again.
    if (move == Move::Idle) p.facing = facing + (frame == 1 ? 20.f : frame == 2 ? -20.f : 0.f);
    char name[16];
    // The counter moves only when a new pose is drawn, so reordering the section calls renumbers
    // the files. The text stays in step because it takes the names returned here.
    std::snprintf(name, sizeof name, "GST%03d.PBM", next++);
    out.Picture("GLOBAL", name, RenderHero(p).image, "pbm");
    return made[key] = name;
  }
};

}  // namespace

void EmitGestures(Output& out) {
  GestureFrames frames{out, {}, 0};
  std::string ics;
  // Appends one section of four frame lines to the text, emitting any picture not yet made on the
  // way.
  auto section = [&](const std::string& name, Move move, float facing, int outfit, const std::string& effect = "") {
    ics += "[" + name + "]\n";
    for (int f = 0; f < 4; ++f) {
      // Placed before the second frame's line, where the move is at its fullest.
      if (f == 1 && !effect.empty()) ics += "EFFECT " + effect + " 1 0 64\n";
      // The first line has a lone first shadow, the others both: the hero
      // stays on a gesture's last frame after it, and keeps his shadows.
      const char* shadows = f == 0 ? " 0 0 1000 0" : " 0 0 14 -3";
      // The numbers 50 50 268 are the foot point, mirrored foot point and height that RenderHero
      // uses by default. They are written out here, so a change to those defaults must be
      // repeated.
      ics += frames.Image(move, facing, outfit, f) + " 50 50 268" + shadows + "\n";
    }
  };
  struct View {
    const char* suffix;
    float facing;
  };
  const View pick0[5] = {{"PP_D", 0}, {"PP_L", 90}, {"PP_U", 180}, {"SC34P", 45}, {"PP_RU", 225}};
  const View pick1[5] = {{"PM_D", 0}, {"PM_L", 90}, {"PM_U", 180}, {"PM_LD", 45}, {"PM_RU", 225}};
  for (int n = 0; n < 2; ++n)
    for (int v = 0; v < 5; ++v) {
      // The number only makes a second section name; both show the same four pictures. The sound
      // goes with "PP_D0" alone.
      section(pick0[v].suffix + std::to_string(n), Move::Reach, pick0[v].facing, 0, v == 0 && n == 0 ? "PICK.S16" : "");
      section(pick1[v].suffix + std::to_string(n), Move::Reach, pick1[v].facing, 1);
    }
  const View give[5] = {{"D", 0}, {"L", 90}, {"U", 180}, {"LD", 45}, {"RU", 225}};
  for (const char* g : {"DAJE_DO_WYC_", "CHOWA_WYC_", "STAY_DO_WYC_", "OPUSZCZA_WYC_"})
    for (const View& v : give) {
      // Names are joined from three pieces, for example "DAJE_DO_WYC_DP_LD". All four verbs reuse
      // the reach frames already made for picking up.
      section(std::string(g) + "DP_" + v.suffix, Move::Reach, v.facing, 0);
      section(std::string(g) + "DM_" + v.suffix, Move::Reach, v.facing, 1);
    }
  // Pairs with equal facings, such as "PRL" and "PRP", differ in name only and share their
  // pictures.
  const View shoot[6] = {{"PRL", 90}, {"PRP", 90}, {"SPL", 45}, {"SPP", 45}, {"STP", 225}, {"STL", 225}};
  for (const View& v : shoot)
    for (const std::string n : {"", "0", "1"}) {
      section("SP" + std::string(v.suffix) + n, Move::Raise, v.facing, 0, "");
      section("SW" + std::string(v.suffix) + n, Move::Raise, v.facing, 1, "");
    }
  const View slap[3] = {{"PRO", 90}, {"34P", 45}, {"34T", 225}};
  for (const View& v : slap)
    for (const std::string n : {"", "0", "1", "2"}) {
      // The same move, facings and outfits as shooting, so these sections add text but no new
      // pictures.
      section("BO" + std::string(v.suffix) + n, Move::Raise, v.facing, 0);
      section("BW" + std::string(v.suffix) + n, Move::Raise, v.facing, 1);
    }
  const View idle[8] = {{"KOLT", 0}, {"KLFR", 0}, {"KLPRO", 90}, {"KLTYL", 180}, {"34PKL", 45}, {"MONETA", 0}, {"34TKL", 225}, {"MOW34", 45}};
  for (const View& v : idle) section(v.suffix, Move::Idle, v.facing, 0);
  section("LD", Move::Idle, 45, 1);
  section("RD", Move::Idle, 315, 1);
  // Written last, once the sections are complete and the pictures they name have been emitted.
  out.Text("GLOBAL", "GLOBAL.ICS", ics, true);
}

}  // namespace demo
