// The main game loop: the game's entry, the start of each scene, the frame
// cycle and the end of a scene, each a list of named steps in their order.
// A step is one call into the part that owns it; parts that other modules
// build are reached through the seams of loop_seams.h.
//
// [SECTION] Scene start   [SECTION] Frame steps   [SECTION] Scene end
// [SECTION] The loop: EnterGame, StartScene, RunFrame, EndScene
#include "game/scene_loop.h"

#include <algorithm>
#include <fstream>
#include <utility>
#include <vector>

#include "audio/effect_channels.h"
#include "audio/music.h"
#include "audio/sound_device.h"
#include "game/archives.h"
#include "game/game_commands.h"
#include "game/game_state.h"
#include "game/game_tick.h"
#include "game/global_assets.h"
#include "game/inventory.h"
#include "game/loop_seams.h"
#include "game/loop_state.h"
#include "game/loop_steps.h"
#include "game/save_messages.h"
#include "game/saves.h"
#include "game/scene_switch.h"
#include "game/session.h"
#include "game/trace.h"
#include "game/ui_text.h"
#include "gfx/sprites.h"
#include "input/keyboard.h"
#include "movie/play_movie.h"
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
constexpr int kRingDepth = 950;
constexpr int kRingButtonDepth = 951;
constexpr int kFaceWindowDepth = 1700;

scene::VariableTable& Vars() { return scene::Scenes().variables; }

bool IsPanoramaScene(const std::string& scene) { return scene == "SC000D.CCG" || scene == "SC008B.CCG"; }

void StopSceneChannels() {
  for (int c = kFirstSceneChannel; c <= kLastSceneChannel; ++c) audio::StopChannel(c);
}

gfx::Image16 AssetPicture(const Asset& asset) {
  gfx::Image16 image;
  std::span<uint8_t> bytes(const_cast<uint8_t*>(asset.bytes.data()), asset.bytes.size());
  gfx::ViewImage16(bytes, asset.name, &image, nullptr);
  return image;
}

// ---------------------------------------------------------------------------
// [SECTION] Scene start

void WriteSceneStartSnapshot() {
  const SaveOutcome outcome = SaveGame(kSnapshotName, true);
  TraceSave("snapshot", kSnapshotName, outcome);
  ReportAutomaticSave(outcome, "scene-start snapshot");
}

// Talking, the ring, the sound channels' flags, the actors, the hero's
// place; the areas' switches and the loop's per-scene marks.
void ResetPerSceneState() {
  GameState& g = Game();
  Seams().reset_scene_actors();
  Seams().close_action_ring();
  audio::ResetEffectChannelFlags();
  ResetLoopForScene();
  scene::AreaTable& areas = scene::Scenes().areas;
  for (scene::Area& a : areas.areas) {
    a.clickState = 1;
    a.switchedOn = 1;
    a.hoverIgnored = false;
  }
  g.scrollRequest = 0;
  g.quickSaveMode = 1;
  g.firstFrameDone = false;
  if (!g.restoreHero || IsPanoramaScene(g.currentScene)) Seams().place_hero(scene::kHeroStartX, scene::kHeroStartY);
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
  Seams().restore_hero_pose(g.restoredHero);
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
// [SECTION] Frame steps

// The interface tick's window test runs on the timer thread; it reads the
// display's mode from here.
void NoteDisplayMode() {
  Game().fullScreen = shell::Hooks().full_screen && shell::Hooks().full_screen();
}

void UpdateCursor() {
  UpdateCursorPoint();
  Seams().update_cursor();
}

void ReadTypedChar() { Loop().typedChar = input::LastTypedChar(); }

void RememberHero() {
  if (!script::BlockingMacroRuns()) Game().rememberedHero = Seams().hero_pose();
}

void ReleaseStoppedChannels() { audio::ReleaseStoppedEffectChannels(); }

// --load FILE: a plain name is a save in SAVEGAME, a path any file.
void LoadStartFile() {
  SessionState& session = Session();
  if (!session.loadFilePending) return;
  session.loadFilePending = false;
  const std::string& file = session.options.loadFile;
  if (file.find('/') == std::string::npos) {
    FinishLoad(file, LoadChosen(file));
    return;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    FinishLoad(file, SaveOutcome{SaveOutcome::OpenError, file});
    return;
  }
  // No save is larger than this; one byte more is enough for the check to refuse it.
  std::vector<uint8_t> bytes(kMaxSaveBytes + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  bytes.resize(size_t(in.gcount()));
  FinishLoad(file, LoadGameBytes(bytes, file));
}

void FinishEndedTalk() { Seams().finish_ended_talk(); }

void RunTimedMacros() { script::RunTimedMacros(); }

void TestForBlockingMacro() { Loop().blocking = script::BlockingMacroRuns(); }

void RunMacros() { script::RunMacroFrame(); }

// A blocking macro takes control from the player (unless a dialogue choice
// waits for him); when none runs any more he gets it back.
void HandOverControl() {
  GameState& g = Game();
  LoopState& l = Loop();
  if (l.blocking && g.playerControl && !Seams().talk_shown().choice) {
    g.playerControl = false;
    gfx::HideDrawObject(g.cursorObject);
    ParkCursorFrame();
    Seams().close_action_ring();
    l.cursorHidden = true;
  } else if (!l.blocking && !g.playerControl) {
    g.playerControl = true;
    l.cursorHidden = false;
    if (g.cursorMode == 0) {
      g.selectedTool = 0;
      script::Interp().selected_tool = 0;
    }
  }
}

void StepTalk() { Seams().step_talk(); }

void StepActors() {
  Seams().step_hero();
  Seams().step_persons();
  Seams().step_animas();
}

void OpenRequestedLoadChooser() {
  GameState& g = Game();
  if (!g.loadDialogRequested) return;
  g.loadDialogRequested = false;
  if (Seams().show_load_dialog()) ChangeSceneAfterLoad();
}

void TraceFrame() {
  TraceChangedVariables();
  TraceCursorAndScroll();
}

// Steps 11 to 22 of a frame; false when a scene change ends the cycle.
bool RunFrameBody() {
  OfferClickToItemBar();
  RunTimedMacros();
  TestForBlockingMacro();
  HandleScrollZones();
  HandleSceneClick();
  RunMacros();
  HandOverControl();
  TraceFrame();
  if (Game().sceneChangePending) return false;
  ScrollPanoramaAtEdges();
  StepTalk();
  StepActors();
  TraceActors();
  OpenRequestedLoadChooser();
  return !Game().sceneChangePending;
}

void WriteAutosave() {
  GameState& g = Game();
  if (g.firstFrameDone) return;
  g.firstFrameDone = true;
  const std::string name = platform::GameToUtf8(UiText(TextAutosave)) + SaveExtension(RunningVersion());
  const SaveOutcome outcome = CopySnapshot(name);
  TraceSave("autosave", name, outcome);
  ReportAutomaticSave(outcome, "autosave");
}

// ---------------------------------------------------------------------------
// [SECTION] Scene end

void LeaveScene() {
  Game().playerControl = false;
  Seams().park_hero_draw_object();
  Seams().close_action_ring();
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
  FadeMusicOutStepwise();
  Seams().play_movie(movie::EndMoviePath(name), name);
  if (final_movie) {
    g.sceneChangePending = false;
    return;
  }
  LoadCursorSet(scene::GetVariable(Vars(), "GUN") != 0);
  DropHeldItem();
  // The game goes on with nothing in the hero's pockets.
  ClearInventory();
  scene::UnregisterElementDrawObjects(scene::Scenes().description);
  g.currentScene = kFirstScene;
  scene::SetVariable(Vars(), "LAST", kStartLast);
  g.requestedMusic = kTrackAfterMovie;
  g.sceneChangePending = true;
}

void DeleteLoopSprites() {
  GameState& g = Game();
  gfx::DeleteDrawObject(g.cursorFrameObject);
  gfx::DeleteDrawObject(g.cursorObject);
  g.cursorFrameObject = g.cursorObject = -1;
  gfx::DeleteDrawObject(g.ringObject);
  g.ringObject = -1;
  for (int& id : g.ringButtonObjects) gfx::DeleteDrawObject(std::exchange(id, -1));
  for (int& id : g.faceWindowObjects) gfx::DeleteDrawObject(std::exchange(id, -1));
}

void FinishGame() {
  GameState& g = Game();
  g.minScrollX = kMinScrollX;
  g.maxScrollX = kNormalMaxScrollX;
  DeleteLoopSprites();
  audio::StopMusic();
  CloseGameArchives();
}

// The sprites the loop moves every frame: the action ring and its five
// buttons, and the two talking-face windows (their pictures come later).
void CreateLoopSprites() {
  GameState& g = Game();
  const CursorSet& set = Assets().cursorSet;
  g.ringObject = gfx::CreateDrawObject(AssetPicture(set.ring), kRingDepth, 0, 0, gfx::kRedrawRight, gfx::kRedrawBottom, 0);
  const Asset* buttons[] = {&set.pointer, &set.look, &set.take, &set.hit, &Assets().shootButton};
  for (size_t i = 0; i < g.ringButtonObjects.size(); ++i)
    g.ringButtonObjects[i] = gfx::CreateDrawObject(AssetPicture(*buttons[i]), kRingButtonDepth + int(i), 0, 0,
                                                   gfx::kRedrawRight, gfx::kRedrawBottom, 0);
  for (int& id : g.faceWindowObjects)
    id = gfx::CreateDrawObject(gfx::Image16{}, kFaceWindowDepth, 0, 0, gfx::kRedrawRight, gfx::kRedrawBottom, 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] The loop

void EnterGame() {
  GameState& g = Game();
  ResetLoop();
  g.gameFinished = false;
  g.soundAtSessionStart = shell::Window().sound_available != 0;
  g.requestedMusic = "TR202-22.PMS";
  CreateLoopSprites();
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
  Seams().refresh_scene();
  g.gameFrozen = false;
  ApplyToolVerb();
  ApplyNoWalkScene();
  ApplySaveRules();
  RestoreLoadedHero();
  StartInit();
  g.playerControl = true;
  Loop().cursorHidden = false;
  TraceFrame();
}

bool RunFrame() {
  GameState& g = Game();
  shell::MarkTime();
  NoteDisplayMode();
  ApplyGameClock();
  UpdateCursor();
  ReadMouseButtons();
  ReadTypedChar();
  RememberHero();
  ReleaseStoppedChannels();
  Seams().step_name_label();
  PlaceCursorFrame();
  CountIdleFrames();
  HandleFunctionKeys();
  LoadStartFile();
  FinishEndedTalk();
  ChooseExitCursor();
  HandleToolChooser();
  if (!RunFrameBody()) return false;
  if (OpenMenuIfAsked() && !RunFrameBody()) return false;
  OpenInventoryIfAsked();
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
