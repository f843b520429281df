// RunGameSession: the session's preparations in their order, the main loop,
// and the timers stopped at the end.
#include "game/session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "game/action_ring.h"
#include "game/actor_seams.h"
#include "game/archives.h"
#include "game/commands_items.h"
#include "game/film_seams.h"
#include "game/cursor_state.h"
#include "game/game_commands.h"
#include "game/game_host.h"
#include "game/game_state.h"
#include "game/game_tick.h"
#include "game/global_assets.h"
#include "game/ingame_menu.h"
#include "game/inventory.h"
#include "game/inventory_screen.h"
#include "game/name_label.h"
#include "game/loop_state.h"
#include "game/loop_seams.h"
#include "game/saves.h"
#include "game/scene_loop.h"
#include "game/scene_switch.h"
#include "game/talk_seams.h"
#include "game/trace.h"
#include "game/ui_text.h"
#include "game/work_memory.h"
#include "gfx/display.h"
#include "gfx/sprites.h"
#include "gfx/surface.h"
#include "io/pak.h"
#include "audio/music.h"
#include "platform/platform.h"
#include "scene/scene_loader.h"
#include "scene/scene_state.h"
#include "scene/variables.h"
#include "script/interpreter.h"
#include "shell/config.h"
#include "shell/timing.h"
#include "shell/window.h"
#include "world/world_state.h"

namespace vv::game {
namespace {

constexpr uint32_t kGameTickMs = 5;
constexpr uint32_t kInterfaceTickMs = 14;
constexpr int kMultimediaTimer = 1;
constexpr int kCursorFrameDepth = 1999;
constexpr int kParkX = 0;
constexpr int kParkY = 500;
constexpr int kMainMenuLoad = 3;
// Rows cleared between two presentations of the closing wipe.
constexpr int kWipeRowsPerPump = 8;

SessionState g_session;

int ScrollOrigin() { return Game().scrollX; }

// A list of scenes with special handling, which no scene loading reads and
// the data never defines: there is nothing to load.
void LoadSceneSpecialList() {}

// The screen goes black from the top and bottom edges towards the middle.
void WipeScreenToBlack() {
  gfx::DisplayState& d = gfx::Display();
  if (d.work.empty()) return;
  for (int row = 0; row < gfx::kScreenHeight / 2; ++row) {
    for (const int y : {row, gfx::kScreenHeight - 1 - row})
      std::fill_n(d.work.begin() + static_cast<ptrdiff_t>(y) * gfx::kWorkWidth, gfx::kWorkWidth, uint16_t{0});
    if (row % kWipeRowsPerPump == kWipeRowsPerPump - 1) shell::PumpMessages();
  }
}

// The platform clock's time; a headless run has a virtual clock, so every
// run of it draws the same numbers.
uint32_t RandomSeed() {
  platform::Backend& p = platform::Get();
  if (p.VirtualTime()) return static_cast<uint32_t>(p.NowMicros() / 1000);
  return static_cast<uint32_t>(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
}

void EmptySceneTables() {
  scene::SceneState& s = scene::Scenes();
  s.persons = scene::PersonTable{};
  s.sounds = scene::SoundTable{};
  scene::FreeAnimas(s.description);
  scene::FreeSceneImages(s.description);
  s.description.elementCount = 0;
  s.faces.count = scene::kHeroFaces;
}

void CreateCursorSprites() {
  GameState& g = Game();
  const GlobalAssets& a = Assets();
  auto view = [](const Asset& asset) {
    gfx::Image16 image;
    std::span<uint8_t> bytes(const_cast<uint8_t*>(asset.bytes.data()), asset.bytes.size());
    gfx::ViewImage16(bytes, asset.name, &image, nullptr);
    return image;
  };
  g.cursorFrameObject = gfx::CreateDrawObject(view(a.cursorFrame), kCursorFrameDepth, 0, 0, gfx::kRedrawRight,
                                              gfx::kRedrawBottom, 0);
  gfx::MoveDrawObject(g.cursorFrameObject, kParkX, kParkY);
  g.cursorObject = gfx::CreateDrawObject(view(*a.cursorImage), gfx::kCursorDepth, 0, 0, gfx::kRedrawRight,
                                         gfx::kRedrawBottom, 0);
}

void MatchHeroOutfit() { Seams().match_hero_outfit(); }

void InstallGameParts() {
  // The cursor's pictures are views of assets this session loads anew.
  ResetCursor();
  ResetActionRing();
  InstallGameHost();
  actors::InstallActorHooks();
  talk::InstallTalkHooks();
  InstallFilmHooks();
  InstallGameCommands();
  InstallItemCommands();
  InstallSceneHooks();
  LoadHooks& load = SaveLoadHooks();
  load.match_outfit = &MatchHeroOutfit;
  load.load_cursor_set = static_cast<void (*)(bool)>(&LoadCursorSet);
  gfx::Display().origin_x = &ScrollOrigin;
  gfx::Display().cursor_draw_hook = &DrawCursor;
}

}  // namespace

void DrawCursor() { Seams().draw_cursor(); }

SessionState& Session() { return g_session; }
void ResetSession() { g_session = SessionState{}; }

void ResetGameLayer() {
  io::ResetPaks();
  ResetGame();
  ResetSession();
  ResetAssets();
  world::ResetWorld();
  ResetLoopSeams();
  ResetLoop();
  ResetTicks();
  ResetInventory();
  ResetInventoryScreen();
  ResetNameLabel();
  scene::ResetScene();
  script::ResetInterpreter();
  gfx::ResetSpriteLayer();
  shell::ResetWindowState();
  shell::ResetConfig();
}

void SetSessionOptions(const SessionOptions& options) {
  g_session.options = options;
  g_session.loadFilePending = !options.loadFile.empty();
  // One trace for the whole run: later sessions go on writing it.
  if (!options.tracePath.empty() && !Tracing() && !OpenTrace(options.tracePath))
    std::fprintf(stderr, "VaskVeltrix: cannot write the trace %s\n", options.tracePath.c_str());
}

void BeginGameSession() {
  SessionState& session = g_session;
  GameState& g = Game();
  scene::SceneState& s = scene::Scenes();
  const shell::ConfigState& config = shell::Config();

  // Work buffers, once per run.
  if (session.firstSession) MakeWorkMemory();
  InstallGameParts();

  // Session flags; no quit confirmed yet.
  ResetIngameMenu();
  g.sceneChangePending = false;
  g.playerControl = true;
  g.shadowsOn = true;
  g.gameFrozen = false;

  // Tracks come from the data root.
  audio::Music().data_root = config.data_root;

  // The first scene.
  g.currentScene = session.options.startScene.empty() ? kFirstScene : scene::NormaliseSceneName(session.options.startScene);
  if (g.currentScene.empty()) g.currentScene = kFirstScene;
  scene::SetVariable(s.variables, "LAST", kStartLast);

  // The session's archives.
  OpenSessionArchives();

  // Global assets, with the scripts paused and no cursor.
  g.gameFrozen = true;
  if (!s.resourceFiles) scene::ExitOnError(scene::Status::Fatal("Cannot open " + std::string(io::kResourceArchive)));
  scene::ExitOnError(LoadGlobalAssets(*s.resourceFiles, session.firstSession));
  g.gameFrozen = false;

  // The hero's faces; the per-scene special list.
  RegisterHeroFaces();
  LoadSceneSpecialList();

  // Interface texts.
  FillUiText(shell::kLanguage);

  // A clean display list, the hero's sprite sets, a black screen.
  gfx::ResetSpriteLayer();
  Seams().load_hero_sprite_sets();
  WipeScreenToBlack();

  // The session's timers.
  ResetTicks();
  shell::StartWorker(shell::kSlotGameTick, kGameTickMs, &TickGame, kMultimediaTimer);
  shell::StartWorker(shell::kSlotInterface, kInterfaceTickMs, &InterfaceTick, kMultimediaTimer);

  // The random generator.
  script::Interp().random_seed = RandomSeed();

  // Empty scene tables.
  EmptySceneTables();

  // The first scene's archives.
  OpenSceneArchives(g.currentScene);

  // Variables and the cursor set "GUN" asks for.
  scene::LoadVariables();
  LoadCursorSet(scene::GetVariable(s.variables, "GUN") != 0);

  // The first scene.
  g.loadDialogRequested = false;
  LoadSceneNow(g.currentScene);

  // The cursor frame and the cursor.
  CreateCursorSprites();

  // The main menu's "Load" opens the load chooser on the first frame.
  if (shell::Window().main_menu_result == kMainMenuLoad) g.loadDialogRequested = true;

  session.firstSession = false;
  ++session.sessionsRun;
}

void EndGameSession() {
  // The timers stop; the session's archives close.
  shell::StopWorker(shell::kSlotGameTick);
  shell::StopWorker(shell::kSlotInterface);
  CloseGameArchives();
  gfx::Display().origin_x = nullptr;
}

void RunGameSession() {
  BeginGameSession();
  RunSceneLoop();
  EndGameSession();
}

}  // namespace vv::game
