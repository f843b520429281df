// GOTOSCENE, RUNAVX, GAMEOVER, SAVEABLE, EXITGAME and EXITTODOS, and the
// installation of this layer's other command groups.
#include "game/game_commands.h"

#include <algorithm>

#include "audio/music.h"
#include "audio/sound_device.h"
#include "game/game_state.h"
#include "game/loop_commands.h"
#include "game/loop_seams.h"
#include "game/scene_switch.h"
#include "scene/fixed_name.h"
#include "scene/scene_state.h"
#include "scene/variables.h"
#include "script/interpreter.h"
#include "script/opcodes.h"
#include "shell/app.h"
#include "shell/timing.h"

namespace vv::game {
namespace {

// Music level taken off per fade step, each followed by a wait of kFadeWaitMs.
constexpr int kFadeUnits = 5;
constexpr uint32_t kFadeWaitMs = 10;
constexpr const char* kBye = "Bye!";

struct EpisodeStart {
  const char* scene;
  int16_t last;  // -1: "LAST" stays
};
// Indexed by the entry's distance from kGameOverEpisode1, so the rows must stay in the order of
// the episode constants.
constexpr EpisodeStart kEpisodes[] = {
    {"SC001.CCG", -1}, {"SC032.CCG", 6}, {"SC075.CCG", 71}, {"SC100.CCG", 87}};

void GotoScene(script::Step& step) { RequestSceneChange(SceneFileFromWord(script::FieldView(step.cmd.text1))); }

// The movie plays when the scene ends at the end of this frame; what comes
// after it is the scene end's choice.
void RunAvx(script::Step& step) {
  GameState& g = Game();
  g.endMovieName = scene::UpperCase(script::FieldView(step.cmd.text1));
  g.endMovieRequested = true;
  // Requesting the scene already running brings about the scene end that the movie needs, without
  // choosing another scene.
  RequestSceneChange(g.currentScene);
}

void GameOver(script::Step&) { HandleGameOverEntry(Seams().choose_game_over_entry()); }

void Saveable(script::Step& step) { Game().quickSaveMode = step.cmd.Arg(1); }

void ExitGame(script::Step&) { shell::ExitWithMessage(kBye); }

// The fade blocks until the music is silent; only then are the channels stopped one by one, both
// ends of the range included, and the program left.
void ExitToDos(script::Step&) {
  FadeMusicOutStepwise();
  for (int c = audio::kFirstChannel; c <= audio::kLastChannel; ++c) audio::StopChannel(c);
  shell::ExitWithMessage(kBye);
}

}  // namespace

void InstallCommand(const char* keyword, script::CommandHandler handler) {
  script::SetCommandHandler(script::FindKeyword(keyword), handler);
}

void InstallGameCommands() {
  InstallCommand("GOTOSCENE", &GotoScene);
  InstallCommand("RUNAVX", &RunAvx);
  InstallCommand("GAMEOVER", &GameOver);
  InstallCommand("SAVEABLE", &Saveable);
  InstallCommand("EXITGAME", &ExitGame);
  InstallCommand("EXITTODOS", &ExitToDos);
  InstallElementCommands();
  InstallSoundCommands();
  InstallScrollCommands();
  InstallAreaCommands();
}

// Whatever follows the first dot is replaced: "sc032.x" gives "SC032.CCG". Without a dot, find
// returns npos and substr keeps the whole word.
std::string SceneFileFromWord(std::string_view word) {
  return scene::UpperCase(word.substr(0, word.find('.'))) + ".CCG";
}

void HandleGameOverEntry(int entry) {
  switch (entry) {
    case kGameOverContinue:
      RequestSceneChange(Game().currentScene);
      return;
    case kGameOverEpisode1:
    case kGameOverEpisode2:
    case kGameOverEpisode3:
    case kGameOverEpisode4: {
      // kGameOverEpisode1 gives row 0; with consecutive constants kGameOverEpisode2 gives row 1,
      // SC032.CCG with LAST set to 6.
      const EpisodeStart& e = kEpisodes[entry - kGameOverEpisode1];
      if (e.last >= 0) {
        scene::VariableTable& v = scene::Scenes().variables;
        scene::SetVariableAt(v, v.builtIn.last, e.last);
      }
      RequestSceneChange(e.scene);
      return;
    }
    // Any entry not listed above ends the program.
    default:
      shell::ExitWithMessage(kBye);
  }
}

void FadeMusicOutStepwise() {
  audio::MusicState& m = audio::Music();
  // A level of 12 goes to 7, 2 and 0, about 30 ms in waits; a level already at 0 skips the loop
  // and the music is just stopped. The stored level stays at 0 afterwards, as nothing here
  // restores it.
  for (int level = m.level; level > 0;) {
    // The clamp makes the last step land on exactly 0 when the level is not a multiple of
    // kFadeUnits.
    level = std::max(0, level - kFadeUnits);
    m.level = level;
    audio::SetChannelVolume(audio::kMusicChannel, level);
    shell::Wait(kFadeWaitMs);
  }
  audio::StopMusic();
}

}  // namespace vv::game
