// The asset tables of a game session, their file names (one-digit and
// two-digit families, the film frame slot loaded twice, the turn shadows in
// reversed groups), loading with a check of every file, and the cursor sets.
#include "game/global_assets.h"

#include <cstdio>
#include <memory>

#include "gfx/image.h"
#include "scene/faces.h"
#include "scene/scene_state.h"
#include "scene/variables.h"

namespace vv::game {
namespace {

// No global asset comes near this; a larger member is not one of ours.
constexpr size_t kMaxAssetBytes = 4u << 20;
constexpr size_t kSoundHeaderBytes = 12;  // PCM size, loop start, loop end

// The width is a minimum filled with zeros: "CD", 4 and two digits give "CD04.BM". A longer number
// is not cut.
std::string Numbered(std::string_view prefix, int n, int digits, std::string_view extension) {
  char number[16];
  std::snprintf(number, sizeof number, "%0*d", digits, n);
  return std::string(prefix) + number + std::string(extension);
}

// The entry keeps the slot's address, so a table may be used only while the assets it was built
// from stay where they are.
void Add(std::vector<AssetFile>& files, std::string name, AssetKind kind, Asset& slot) {
  files.push_back({std::move(name), kind, &slot});
}

// File numbers start at `first` and slots at `from`, independently of each other. Without the last
// two arguments the whole array is filled; otherwise from + count must not pass N, which is not
// checked here.
template <size_t N>
void AddFamily(std::vector<AssetFile>& files, std::string_view prefix, int first, int digits,
               std::string_view extension, AssetKind kind, std::array<Asset, N>& slots, size_t from = 0,
               size_t count = N) {
  for (size_t i = 0; i < count; ++i)
    Add(files, Numbered(prefix, first + static_cast<int>(i), digits, extension), kind, slots[from + i]);
}

scene::Status Malformed(const std::string& name, const std::string& why) {
  return scene::Status::Fatal("Global asset " + name + ": " + why);
}

// The picture views' errors begin with the file's name.
scene::Status Refused(const std::string& error) { return scene::Status::Fatal("Global asset " + error); }

// The views are built only for the tests made on the way and are then dropped; what counts is
// whether building them succeeds. Text passes unread, since it is still scrambled at this point.
scene::Status Check(const AssetFile& f, std::vector<uint8_t>& bytes) {
  std::string error;
  switch (f.kind) {
    case AssetKind::Picture16: {
      gfx::Image16 view;
      if (!gfx::ViewImage16(bytes, f.name, &view, &error)) return Refused(error);
      break;
    }
    case AssetKind::Picture8: {
      gfx::Image8 view;
      if (!gfx::ViewImage8(bytes, f.name, &view, &error)) return Refused(error);
      break;
    }
    case AssetKind::Packed8: {
      gfx::PackedImage8 view;
      if (!gfx::ViewPackedImage8(bytes, f.name, &view, &error)) return Refused(error);
      break;
    }
    // Only a minimum: a longer file passes too.
    case AssetKind::CircleMask:
      if (bytes.size() < gfx::kCircleMaskBytes) return Malformed(f.name, "shorter than a circle mask");
      break;
    case AssetKind::Sound: {
      if (bytes.size() < kSoundHeaderBytes) return Malformed(f.name, "shorter than a sound header");
      // The size is stored low byte first: 00 10 00 00 means 4096. Each byte is widened before its
      // shift, so the top one cannot run into a sign bit.
      const uint64_t pcm = uint64_t(bytes[0]) | uint64_t(bytes[1]) << 8 | uint64_t(bytes[2]) << 16 |
                           uint64_t(bytes[3]) << 24;
      // The subtraction cannot wrap, because the length was tested above. A PCM size of 4096 needs
      // a file of at least 4108 bytes; extra bytes at the end are accepted.
      if (pcm > bytes.size() - kSoundHeaderBytes) return Malformed(f.name, "sound data ends early");
      break;
    }
    case AssetKind::Text:
      break;
  }
  return scene::Status::Ok();
}

}  // namespace

GlobalAssets& Assets() {
  static GlobalAssets assets;
  return assets;
}

// The state is rebuilt at the same address, so references to it stay good, but pointers into the
// old picture bytes do not. The first-session flag is cleared too, which lets those assets be
// loaded again.
void ResetAssets() {
  GlobalAssets& a = Assets();
  std::destroy_at(&a);
  std::construct_at(&a);
}

// Only lists the files and reads nothing. The order matters to LoadAssetFiles, which stops at the
// first bad file and names that one.
std::vector<AssetFile> SessionAssetFiles(GlobalAssets& a) {
  using K = AssetKind;
  std::vector<AssetFile> f;
  // Only even numbers exist in this family: frame 1 is "CD02.BM" and frame 19 is "CD38.BM".
  for (int i = 0; i < kWaitCursorFrames; ++i) Add(f, Numbered("CD", 2 * i, 2, ".BM"), K::Picture16, a.waitCursor[size_t(i)]);
  Add(f, "WSK.BM", K::Picture16, a.pointer);
  Add(f, "WSK_PLUS.BM", K::Picture16, a.pointerPlus);
  Add(f, "WSK_MIN.BM", K::Picture16, a.pointerMinus);
  Add(f, "ELEM.LST", K::Text, a.elementList);
  Add(f, "TOPMGR.BM", K::Picture16, a.barTop);
  Add(f, "OPTGR.BM", K::Picture16, a.barOptions);
  Add(f, "L_ARROW.BM", K::Picture16, a.arrowLeft);
  Add(f, "R_ARROW.BM", K::Picture16, a.arrowRight);
  Add(f, "BELKA.BM", K::Picture16, a.itemStrip);
  // The ring's pictures come here in the loading order; a session starts
  // with the set without the gun and then takes the one "GUN" asks for.
  for (AssetFile& c : CursorSetFiles(a.cursorSet, false)) f.push_back(c);
  Add(f, "RAMKA.BM", K::Picture16, a.cursorFrame);
  Add(f, "SPLUWA_2.BM", K::Picture16, a.shootButton);
  AddFamily(f, "KOLT", 1, 2, ".BM", K::Picture16, a.shootFrames);
  Add(f, "CIEN1.BM", K::Picture8, a.roundShadow);
  // One-digit numbers behind a prefix that ends in "0": "WSK00" .. "WSK08".
  AddFamily(f, "WSK0", 0, 1, ".BM", K::Picture16, a.pointerFrames);
  AddFamily(f, "FIS", 0, 2, ".BM", K::Picture16, a.hitFrames);
  AddFamily(f, "HAN", 1, 2, ".BM", K::Picture16, a.takeFrames);
  // Two families share one array: LUPA01 to LUPA09 fill slots 0-8, BLIR00 to BLIR04 slots 9-13.
  // The masks below are split in the same way, so a mask has the index of its picture.
  AddFamily(f, "LUPA0", 1, 1, ".BM", K::Picture16, a.lookFrames, 0, 9);
  AddFamily(f, "BLIR0", 0, 1, ".BM", K::Picture16, a.lookFrames, 9, 5);
  AddFamily(f, "MASKA0", 1, 1, ".BM", K::Picture8, a.lensMasks, 0, 9);
  AddFamily(f, "M0", 0, 1, ".BM", K::Picture8, a.lensMasks, 9, 5);
  // The order must be that of ExitCursor, whose values index the families: kExitRight is 3 and
  // gets RIGHT01 to RIGHT15.
  constexpr const char* kExitPrefixes[kExitCursorFamilies] = {"STDN00", "STUP00", "LEFT0",  "RIGHT",
                                                              "TOIN00", "TOUT00", "SCLF00", "SCRG00"};
  for (int e = 0; e < kExitCursorFamilies; ++e)
    AddFamily(f, kExitPrefixes[e], 1, 2, ".BM", K::Picture16, a.exitCursors[size_t(e)]);
  Add(f, "RAMA.BM", K::Picture16, a.slider);
  Add(f, "SUWAK.BM", K::Picture16, a.sliderKnob);
  // The list must have as many widths as there are mask slots, since the index simply counts
  // along: 220 goes to slot 0 and 316 to slot 6.
  for (int i = 0; const int width : {220, 240, 260, 280, 300, 310, 316})
    Add(f, "CM" + std::to_string(width) + ".BIN", K::CircleMask, a.circleMasks[size_t(i++)]);
  // Slot 0 stays empty; the largest frame serves slots 5 and 6.
  for (int slot = 1; const int width : {240, 260, 280, 300, 312, 312})
    Add(f, "IM" + std::to_string(width) + ".PBM", K::Packed8, a.filmFrames[size_t(slot++)]);
  return f;
}

std::vector<AssetFile> FirstSessionAssetFiles(GlobalAssets& a) {
  using K = AssetKind;
  std::vector<AssetFile> f;
  struct FaceFiles {
    const char *face, *eyes, *mouths;
  };
  // The position is the outfit's number, which RegisterHeroFaces relies on. Outfit 0 gets FACEV,
  // OCVA1 to OCVA3 and USVA1 to USVA5.
  constexpr FaceFiles kFaces[2] = {{"FACEV.PBM", "OCVA", "USVA"}, {"FACEVAW.PBM", "OVAW", "UVAW"}};
  for (size_t o = 0; o < 2; ++o) {
    HeroFaceAssets& face = a.heroFaces[o];
    Add(f, kFaces[o].face, K::Packed8, face.face);
    AddFamily(f, kFaces[o].eyes, 1, 1, ".PBM", K::Packed8, face.eyes);
    AddFamily(f, kFaces[o].mouths, 1, 1, ".PBM", K::Packed8, face.mouths);
  }
  // The position is the view's index in heroShadows; each view has twelve frames, such as SH_FR01
  // to SH_FR12.
  constexpr const char* kShadowViews[kHeroShadowViews] = {"SH_FR", "SH_PR", "SH_BA", "SHSFR", "SHSBA"};
  for (size_t v = 0; v < kHeroShadowViews; ++v)
    AddFamily(f, kShadowViews[v], 1, 2, ".PBM", K::Packed8, a.heroShadows[v]);
  // The turning frames run backwards, 16 down to 1; a mirrored turn plays
  // the same groups. The 17th stands alone.
  for (int i = 0; i < kTurnShadows - 1; ++i)
    Add(f, Numbered("SHROT", 16 - i, 2, ".PBM"), K::Packed8, a.turnShadows[size_t(i)]);
  // Goes to slot 16; the loop has put SHROT16 in slot 0 and SHROT01 in slot 15.
  Add(f, "SHROT17.PBM", K::Packed8, a.turnShadows[kTurnShadows - 1]);
  Add(f, "SFX.S16", K::Sound, a.effectsBank);
  Add(f, "TALK.S16", K::Sound, a.talkBank);
  return f;
}

// Both sets name the same five slots, so loading one replaces the other and only one is held at a
// time.
std::vector<AssetFile> CursorSetFiles(CursorSet& set, bool gun) {
  const std::string n = gun ? "2" : "1";
  std::vector<AssetFile> f;
  // The ring breaks the "_1"/"_2" pattern of the other four, so both its names are written out.
  Add(f, gun ? "POCISK2.BM" : "POCISK.BM", AssetKind::Picture16, set.ring);
  Add(f, "STRZA_" + n + ".BM", AssetKind::Picture16, set.pointer);
  Add(f, "REKA_" + n + ".BM", AssetKind::Picture16, set.take);
  Add(f, "PIESC_" + n + ".BM", AssetKind::Picture16, set.hit);
  Add(f, "LUPA_" + n + ".BM", AssetKind::Picture16, set.look);
  return f;
}

// Stops at the first error. Files loaded before it keep their new contents, and the slot of the
// failing file is left as it was.
scene::Status LoadAssetFiles(scene::FileSource& resources, const std::vector<AssetFile>& files) {
  for (const AssetFile& f : files) {
    std::vector<uint8_t> bytes;
    switch (resources.Load(f.name, bytes, kMaxAssetBytes)) {
      case scene::LoadOutcome::Ok: break;
      case scene::LoadOutcome::Missing: return Malformed(f.name, "missing from the resource archive");
      case scene::LoadOutcome::TooLarge: return Malformed(f.name, "too large");
      case scene::LoadOutcome::Failed: return Malformed(f.name, "cannot be read");
    }
    if (scene::Status s = Check(f, bytes); !s.ok()) return s;
    // The slot is written only after the check has passed, so a filled slot holds data of its
    // kind. Moving the bytes in frees the old ones, and views made of them must be made again.
    f.slot->name = f.name;
    f.slot->bytes = std::move(bytes);
  }
  return scene::Status::Ok();
}

scene::Status LoadGlobalAssets(scene::FileSource& resources, bool first_session) {
  GlobalAssets& a = Assets();
  if (scene::Status s = LoadAssetFiles(resources, SessionAssetFiles(a)); !s.ok()) return s;
  // Matches the set without the gun that the table has just loaded. The "GUN" variable is not
  // touched here; LoadCursorSet sets it.
  a.cursorSet.gun = false;
  a.cursorImage = &a.pointer;
  // Only the names "FIR00.bm" to "FIR31.bm" are prepared; the files themselves are not read here.
  for (int i = 0; i < kFireFrames; ++i) {
    const std::string name = Numbered("FIR", i, 2, ".bm");
    a.fireNames[size_t(i)] = {};
    // copy adds no end mark. The slot was zeroed first and at most 14 of its 15 chars are written,
    // so the name always ends in a zero.
    name.copy(a.fireNames[size_t(i)].data(), kFireNameSlot - 1);
  }
  if (first_session && !a.firstSessionAssets) {
    if (scene::Status s = LoadAssetFiles(resources, FirstSessionAssetFiles(a)); !s.ok()) return s;
    // Set only when the whole table is in, so a failed load is tried again by the next call that
    // asks for the first session's assets.
    a.firstSessionAssets = true;
  }
  return scene::Status::Ok();
}

// The flag and the variable change only after all five pictures have loaded, so an error leaves
// both at their old values.
scene::Status LoadCursorSet(scene::FileSource& resources, bool gun) {
  CursorSet& set = Assets().cursorSet;
  if (scene::Status s = LoadAssetFiles(resources, CursorSetFiles(set, gun)); !s.ok()) return s;
  set.gun = gun;
  scene::VariableTable& vars = scene::Scenes().variables;
  scene::SetVariableAt(vars, vars.builtIn.gun, gun ? 1 : 0);
  return scene::Status::Ok();
}

// Relies on ExitOnError not returning for an error: the null archive would otherwise be used in
// the next line.
void LoadCursorSet(bool gun) {
  scene::FileSource* resources = scene::Scenes().resourceFiles;
  if (!resources) scene::ExitOnError(scene::Status::Fatal("No resource archive for the cursor set"));
  scene::ExitOnError(LoadCursorSet(*resources, gun));
}

// Needs the first session's assets, or the faces would be filled with empty pictures. The bytes
// are copied, not moved, so the assets stay whole and the faces can be registered again later.
void RegisterHeroFaces() {
  struct FacePlace {
    const char* name;
    scene::Point16 eyes, mouth;
  };
  constexpr FacePlace kPlaces[scene::kHeroFaces] = {{"VASK", {34, 48}, {35, 72}}, {"VASKWOJ", {37, 45}, {35, 71}}};
  scene::FaceTable& table = scene::Scenes().faces;
  const GlobalAssets& a = Assets();
  for (size_t o = 0; o < scene::kHeroFaces; ++o) {
    scene::Face& face = table.faces[o];
    const HeroFaceAssets& pictures = a.heroFaces[o];
    face.name.Set(kPlaces[o].name);
    face.eyeOffset = kPlaces[o].eyes;
    face.mouthOffset = kPlaces[o].mouth;
    auto copy = [](scene::FaceImage& to, const Asset& from) {
      to.name.Set(from.name);
      to.bytes = from.bytes;
    };
    copy(face.image, pictures.face);
    // The face table sets the number of frames, which must not exceed the pictures held: three for
    // the eyes, five for the mouth.
    for (size_t i = 0; i < face.eyeFrames.size(); ++i) copy(face.eyeFrames[i], pictures.eyes[i]);
    for (size_t i = 0; i < face.mouthFrames.size(); ++i) copy(face.mouthFrames[i], pictures.mouths[i]);
  }
  // The count is set, not raised, so faces registered after the first two drop out of the table.
  table.count = scene::kHeroFaces;
}

}  // namespace vv::game
