// The main game loop, step by step: the game's entry, the start of each
// scene, the frame cycle and the end of a scene. Each step is one call into
// the module that owns it; steps whose module does not exist yet go through
// the seams of loop_seams.h.
#include "game/scene_loop.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "audio/music.h"
#include "audio/sound_device.h"
#include "game/archives.h"
#include "game/game_commands.h"
#include "game/game_state.h"
#include "game/game_tick.h"
#include "game/global_assets.h"
#include "game/inventory.h"
#include "game/loop_seams.h"
#include "game/save_messages.h"
#include "game/saves.h"
#include "game/scene_switch.h"
#include "game/session.h"
#include "game/trace.h"
#include "game/ui_text.h"
#include "gfx/sprites.h"
#include "input/keyboard.h"
#include "platform/codepage.h"
#include "scene/scene_loader.h"
#include "scene/scene_state.h"
#include "scene/variables.h"
#include "script/interpreter.h"
#include "shell/app.h"
#include "shell/config.h"
#include "shell/timing.h"
#include "shell/window.h"

namespace vv::game {
namespace {

constexpr int kKeyF5 = 0x3F;
constexpr int kKeyF6 = 0x40;
constexpr uint32_t kFrameMs = 5;
constexpr int kEpisodeWithClock = 3;
constexpr int16_t kClockMaximum = 60;
constexpr int16_t kClockRestart = 0;
constexpr float kRightEndX = 650.0f;
constexpr int kScreenWidth = 640;
constexpr const char* kFinalMovie = "OUTRO.AVX";
constexpr const char* kTrackAfterMovie = "TR02-22.PMS";
constexpr int kFirstSceneChannel = 1;
constexpr int kLastSceneChannel = 4;

scene::VariableTable& Vars() { return scene::Scenes().variables; }

bool IsPanoramaScene(const std::string& scene) { return scene == "SC000D.CCG" || scene == "SC008B.CCG"; }

std::string Utf8Text(UiTextId id) { return platform::GameToUtf8(UiText(id)); }

void StopSceneChannels() {
  for (int c = kFirstSceneChannel; c <= kLastSceneChannel; ++c) audio::StopChannel(c);
}

// ---------------------------------------------------------------------------
// Scene start

void WriteSceneStartSnapshot() {
  const SaveOutcome outcome = SaveGame(kSnapshotName, true);
  TraceSave("snapshot", kSnapshotName, outcome);
  ReportAutomaticSave(outcome, "scene-start snapshot");
}

void ResetPerSceneState() {
  GameState& g = Game();
  ResetSceneActors();
  g.quickSaveMode = 1;
  g.firstFrameDone = false;
  if (!g.restoreHero || IsPanoramaScene(g.currentScene)) PlaceHeroAt(scene::kHeroStartX, scene::kHeroStartY);
}

void StartClockInEpisodeThree() {
  if (scene::Scenes().episode != kEpisodeWithClock) return;
  scene::VariableTable& v = Vars();
  v.clockVariable = static_cast<int16_t>(scene::FindVariable(v, "OCHR"));
  v.clockMaximum = kClockMaximum;
  v.clockRestart = kClockRestart;
}

void TakeScrollLimits() {
  const scene::SceneDescription& d = scene::Scenes().description;
  GameState& g = Game();
  g.wideScene = d.wideScene;
  g.minScrollX = d.minScrollX;
  g.maxScrollX = d.maxScrollX;
}

void ApplyToolVerb() { script::Interp().selected_tool = Game().selectedTool; }

void ApplyNoWalkScene() {
  GameState& g = Game();
  g.noWalkScene = IsPanoramaScene(g.currentScene);
  if (g.noWalkScene) g.cursorMode = g.selectedTool = 0;
}

void ApplySaveRules() {
  GameState& g = Game();
  const std::string& s = g.currentScene;
  if (s == "SC000C.CCG" || s == "SC002.CCG" || (s == "SC005B.CCG" && scene::GetVariable(Vars(), "LAST") == 0))
    g.quickSaveMode = 0;
}

// The hero a loaded game saved serves this one scene start (and the "INIT"
// of this scene leaves him there); any later scene change forgets him.
void RestoreLoadedHero() {
  GameState& g = Game();
  const bool restore = g.restoreHero && !g.noWalkScene;
  g.restoreHero = false;
  g.gameLoaded = false;
  script::Interp().hero_position_restored = restore;
  if (!restore) return;
  RestoreHeroPose(g.restoredHero);
  const scene::SceneDescription& d = scene::Scenes().description;
  const int picture_width = d.backgroundImage.size() >= 2 ? d.backgroundImage[0] | d.backgroundImage[1] << 8 : 0;
  if (g.restoredHero.x > kRightEndX)
    SetScrollX(std::clamp(picture_width - kScreenWidth, 0, int{kNormalMaxScrollX}) & ~(kScrollStep - 1));
  else if (g.scrollX != 0)
    SetScrollX(0);
}

void StartInit() {
  script::StartInitMacro();
  shell::WindowState& w = shell::Window();
  w.pointer_x = w.client_mouse_x + Game().scrollX;
}

// ---------------------------------------------------------------------------
// Frame steps

// The interface tick's window test runs on the timer thread; it reads the
// display's mode from here.
void NoteDisplayMode() {
  Game().fullScreen = shell::Hooks().full_screen && shell::Hooks().full_screen();
}

void RememberHero() {
  if (!script::BlockingMacroRuns()) Game().rememberedHero = HeroPoseNow();
}

bool QuickLoadAllowed() {
  const scene::VariableTable& v = Vars();
  const int menu = v.builtIn.menu >= 0 ? v.variables[size_t(v.builtIn.menu)].value : 0;
  return menu != 0 && !Game().scrolling && script::Interp().taken_element_holder < 0;
}

void AfterLoad(const std::string& file, const SaveOutcome& outcome) {
  TraceLoad(file, outcome);
  if (outcome.kind != SaveOutcome::Done) {
    ReportPlayerSave(outcome);
    return;
  }
  DropHeldItem();
  SceneChangeAfterLoad();
}

void QuickSaveKey() {
  const SaveOutcome outcome = QuickSave(Utf8Text(TextQuickSave));
  TraceSave("quicksave", outcome.file, outcome);
  ReportPlayerSave(outcome);
}

void QuickLoadKey() {
  const SaveOutcome outcome = QuickLoad(Utf8Text(TextQuickSave));
  if (outcome.kind == SaveOutcome::Nothing) return;
  AfterLoad(outcome.file, outcome);
}

void HandleQuickSaveKeys() {
  const bool f5 = input::KeyPressed(kKeyF5) != 0;
  const bool f6 = input::KeyPressed(kKeyF6) != 0;
  if (f5) QuickSaveKey();
  if (f6 && QuickLoadAllowed()) QuickLoadKey();
}

// --load FILE: a plain name is a save in SAVEGAME, a path any file.
void LoadStartFile() {
  SessionState& session = Session();
  if (!session.loadFilePending) return;
  session.loadFilePending = false;
  const std::string& file = session.options.loadFile;
  if (file.find('/') == std::string::npos) {
    AfterLoad(file, LoadChosen(file));
    return;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    AfterLoad(file, SaveOutcome{SaveOutcome::OpenError, file});
    return;
  }
  // No save is larger than this; one byte more is enough for the check to refuse it.
  std::vector<uint8_t> bytes(kMaxSaveBytes + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  bytes.resize(size_t(in.gcount()));
  AfterLoad(file, LoadGameBytes(bytes, file));
}

void OpenRequestedLoadChooser() {
  if (Game().loadDialogRequested) OpenLoadChooser();
}

void RunMacros() { script::RunMacroFrame(); }

void WriteAutosave() {
  GameState& g = Game();
  if (g.firstFrameDone) return;
  g.firstFrameDone = true;
  const std::string name = Utf8Text(TextAutosave) + SaveExtension(RunningVersion());
  const SaveOutcome outcome = CopySnapshot(name);
  TraceSave("autosave", name, outcome);
  ReportAutomaticSave(outcome, "autosave");
}

// ---------------------------------------------------------------------------
// Scene end

void LeaveScene() {
  Game().playerControl = false;
  ParkHeroDrawObject();
  PutBackHeldItem();
}

// The movie a script asked for; after any but the last one the game goes
// on in the first scene.
void PlayRequestedEndMovie() {
  GameState& g = Game();
  if (!g.endMovieRequested) return;
  g.endMovieRequested = false;
  StopSceneChannels();
  const std::string name = g.endMovieName;
  const bool final_movie = name == kFinalMovie;
  if (final_movie) g.gameFinished = true;
  const shell::ConfigState& c = shell::Config();
  const std::string& root = shell::Window().movies_on_data_root ? c.data_root : c.media_root;
  const std::string path = root + "MOVIES\\" + name.substr(0, name.find('.')) + "16.AVX";
  FadeMusicOutStepwise();
  PlayEndMovie(path);
  if (final_movie) {
    g.sceneChangePending = false;
    return;
  }
  LoadCursorSet(scene::GetVariable(Vars(), "GUN") != 0);
  DropHeldItem();
  scene::UnregisterElementDrawObjects(scene::Scenes().description);
  g.currentScene = kFirstScene;
  scene::SetVariable(Vars(), "LAST", kStartLast);
  g.requestedMusic = kTrackAfterMovie;
  g.sceneChangePending = true;
}

void FinishGame() {
  GameState& g = Game();
  g.minScrollX = kMinScrollX;
  g.maxScrollX = kNormalMaxScrollX;
  gfx::DeleteDrawObject(g.cursorFrameObject);
  gfx::DeleteDrawObject(g.cursorObject);
  g.cursorFrameObject = g.cursorObject = -1;
  audio::StopMusic();
  CloseGameArchives();
}

}  // namespace

// ---------------------------------------------------------------------------

void EnterGame() {
  GameState& g = Game();
  g.gameFinished = false;
  g.soundAtSessionStart = shell::Window().sound_available != 0;
  g.requestedMusic = "TR202-22.PMS";
  g.cursorMode = g.selectedTool = 0;
  ClearInventory();
  DropHeldItem();
  scene::VariableTable& v = Vars();
  scene::SetVariable(v, "LANVER", shell::kLanguage == 'P' ? 1 : 0);
  scene::SetVariable(v, "ISSOUND", g.soundAtSessionStart ? 1 : 0);
  if (shell::Config().easy_version) LoadCursorSet(true);
  if (scene::Scenes().startArgumentLast) scene::SetVariableAt(v, v.builtIn.last, *scene::Scenes().startArgumentLast);
  scene::SetVariable(v, "LAST", kStartLast);
  TraceChangedVariables();
}

void StartScene() {
  GameState& g = Game();
  scene::VariableTable& v = Vars();
  TraceSceneStart(g.currentScene);
  scene::SetVariable(v, "LIGHTVER", shell::Config().easy_version ? 1 : 0);
  g.vaskIsMenu = scene::GetVariable(v, "VASKISMENU") == 1;
  StartClockInEpisodeThree();
  WriteSceneStartSnapshot();
  ResetPerSceneState();
  script::ResetMacroRunState();
  script::RunPreMacro();
  TakeScrollLimits();
  DrawSceneStart();
  g.gameFrozen = false;
  ApplyToolVerb();
  ApplyNoWalkScene();
  ApplySaveRules();
  RestoreLoadedHero();
  StartInit();
  g.playerControl = true;
  TraceChangedVariables();
}

bool RunFrame() {
  GameState& g = Game();
  shell::MarkTime();
  NoteDisplayMode();
  ApplyGameClock();
  RememberHero();
  HandleQuickSaveKeys();
  LoadStartFile();
  script::RunTimedMacros();
  RunMacros();
  StepActorsStandIn();
  OpenRequestedLoadChooser();
  TraceChangedVariables();
  if (g.sceneChangePending) return false;
  WriteAutosave();
  ++g.frameCounter;
  if (shell::PumpMessages()) return false;
  shell::WaitSinceMark(kFrameMs);
  return true;
}

bool EndScene() {
  LeaveScene();
  PlayRequestedEndMovie();
  if (Game().sceneChangePending) {
    PerformSceneSwitch();
    return true;
  }
  FinishGame();
  return false;
}

void RunSceneLoop() {
  EnterGame();
  do {
    StartScene();
    while (RunFrame()) {
    }
  } while (EndScene());
}

}  // namespace vv::game
