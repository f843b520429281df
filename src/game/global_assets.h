// The global assets of a game session, read from "RESOURCE\RESOURCE.PAK":
// cursors and their frames, the inventory bar, the action ring's cursor set,
// film masks and frames; and, by the first session only, the hero's faces,
// his shadows and the two global sound banks. Each picture is checked when
// it is loaded, so the code that draws it may trust its size.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scene/file_source.h"
#include "scene/status.h"

namespace vv::game {

enum class AssetKind : uint8_t {
  Picture16,   // ".BM": u16 width, u16 height, 5-6-5 pixels
  Picture8,    // ".BM" of 8-bit origin: size, palette, one byte a pixel
  Packed8,     // ".PBM"
  CircleMask,  // ".BIN": 160 row widths
  Sound,       // ".S16": decoded sound
  Text,        // a scrambled text file, kept as stored: its reader
               // de-scrambles it once the data's key is known
};

struct Asset {
  std::string name;  // as loaded, e.g. "WSK00.BM"; empty: not loaded
  std::vector<uint8_t> bytes;
};

inline constexpr int kWaitCursorFrames = 20;  // "CD00" .. "CD38"
inline constexpr int kWaitCursorShown = 10;   // the first ten cycle
inline constexpr int kPointerFrames = 9;
inline constexpr int kHitFrames = 10;
inline constexpr int kTakeFrames = 10;
inline constexpr int kLookFrames = 14;        // 9 glass frames, then 5 more
inline constexpr int kExitCursorFrames = 15;
inline constexpr int kShootFrames = 4;
inline constexpr int kCircleMasks = 7;
inline constexpr int kFilmFrameSlots = 7;     // slot 0 stays empty
inline constexpr int kHeroShadowViews = 5;
inline constexpr int kHeroShadowFrames = 12;
inline constexpr int kTurnShadows = 17;
inline constexpr int kFireFrames = 32;
inline constexpr size_t kFireNameSlot = 15;

// Exit and scroll cursors, in the order of their families.
enum ExitCursor : uint8_t { kExitDown, kExitUp, kExitLeft, kExitRight, kExitIn, kExitOut, kScrollLeft, kScrollRight, kExitCursorFamilies };

// The action ring's pictures, with or without the gun.
struct CursorSet {
  bool gun = false;
  Asset ring, pointer, take, hit, look;
};

struct HeroFaceAssets {
  Asset face;
  std::array<Asset, 3> eyes;
  std::array<Asset, 5> mouths;
};

struct GlobalAssets {
  // Loaded by every session.
  std::array<Asset, kWaitCursorFrames> waitCursor;
  Asset pointer, pointerPlus, pointerMinus;  // "WSK.BM", "WSK_PLUS.BM", "WSK_MIN.BM"
  Asset elementList;                         // "ELEM.LST"
  Asset barTop, barOptions, arrowLeft, arrowRight, itemStrip;
  CursorSet cursorSet;
  Asset cursorFrame;  // "RAMKA.BM"
  Asset shootButton;  // "SPLUWA_2.BM"
  std::array<Asset, kShootFrames> shootFrames;
  Asset roundShadow;  // "CIEN1.BM"
  std::array<Asset, kPointerFrames> pointerFrames;
  std::array<Asset, kHitFrames> hitFrames;
  std::array<Asset, kTakeFrames> takeFrames;
  std::array<Asset, kLookFrames> lookFrames;
  std::array<Asset, kLookFrames> lensMasks;
  std::array<std::array<Asset, kExitCursorFrames>, kExitCursorFamilies> exitCursors;
  Asset slider, sliderKnob;  // "RAMA.BM", "SUWAK.BM" (nothing reads the knob)
  std::array<Asset, kCircleMasks> circleMasks;
  std::array<Asset, kFilmFrameSlots> filmFrames;
  std::array<std::array<char, kFireNameSlot>, kFireFrames> fireNames{};
  const Asset* cursorImage = nullptr;  // the cursor's picture

  // Loaded by the first session only, kept for the whole run.
  bool firstSessionAssets = false;
  std::array<HeroFaceAssets, 2> heroFaces;  // first and second outfit
  std::array<std::array<Asset, kHeroShadowFrames>, kHeroShadowViews> heroShadows;
  std::array<Asset, kTurnShadows> turnShadows;
  Asset effectsBank, talkBank;  // "SFX.S16", "TALK.S16"
};

GlobalAssets& Assets();
void ResetAssets();

// One file of a table: where it goes and what it must be.
struct AssetFile {
  std::string name;
  AssetKind kind;
  Asset* slot;
};
// The files in their loading order.
std::vector<AssetFile> SessionAssetFiles(GlobalAssets& assets);
std::vector<AssetFile> FirstSessionAssetFiles(GlobalAssets& assets);
std::vector<AssetFile> CursorSetFiles(CursorSet& set, bool gun);

// Loads one table from `resources`; a missing or malformed file is an error
// naming it.
scene::Status LoadAssetFiles(scene::FileSource& resources, const std::vector<AssetFile>& files);
// The session's assets (and on the first session the others), in order.
scene::Status LoadGlobalAssets(scene::FileSource& resources, bool first_session);

// The action ring's pictures with or without the gun; sets "GUN" to match.
scene::Status LoadCursorSet(scene::FileSource& resources, bool gun);
// The same from the session's resource archive; an error ends the program.
void LoadCursorSet(bool gun);

// Faces 0 and 1 of the face table: the hero in his two outfits.
void RegisterHeroFaces();

}  // namespace vv::game
