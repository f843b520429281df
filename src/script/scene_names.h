// The script's view of the loaded scene: name look-ups over the scene tables
// for the compiler, variables and the game clock for the interpreter, and
// the scene loader's hook that compiles a scene's script.
#pragma once

#include <string_view>
#include <vector>

#include "scene/file_source.h"
#include "scene/scene_state.h"
#include "script/compiler.h"
#include "script/host.h"
#include "script/names.h"

namespace vv::script {

class SceneNames : public ScriptNames {
 public:
  explicit SceneNames(const scene::SceneState& state) : s_(state) {}
  int FindPerson(std::string_view name) const override;
  int FindAnima(std::string_view name) const override;
  int FindShadowPath(std::string_view name) const override;
  int FindElement(std::string_view name) const override;
  int FindSound(std::string_view name) const override;
  int FindFace(std::string_view name) const override;
  int FindVariable(std::string_view name) const override;
  int FindInsertion(std::string_view name) const override;
  int FindArea(std::string_view name, int16_t number) const override;
  int FindTalkText(int16_t number) const override;
  int FindDialog(int16_t number) const override;
  int16_t ElementDrawObject(int index) const override;

 private:
  const scene::SceneState& s_;
};

// Variables and the game clock of the scene state; the game derives from it
// to answer the world's questions.
class SceneHost : public ScriptHost {
 public:
  explicit SceneHost(scene::SceneState& state) : s_(state) {}
  int16_t* Variable(int index) override;
  void SetGameClock(int index, int16_t low, int16_t high) override;
  bool PointInElementFootprint(int x, int y) override;

 protected:
  scene::SceneState& s_;
};

// The game's host: the scene's variables plus the keyboard and the on-screen
// report of an unknown command. The game derives from it to answer the
// world's questions (persons, areas, dialogues, the mouse).
class GameScriptHost : public SceneHost {
 public:
  using SceneHost::SceneHost;
  uint8_t LastTypedChar() override;
  void ReportUnknownCommand(const std::string& text) override;
};

// Loads the script `mcc_name` from `source` and compiles it against the
// tables of `state` into `out`. A missing or empty file gives no macros.
CompileResult CompileSceneScript(scene::FileSource& source, std::string_view mcc_name, const scene::SceneState& state,
                                 ScriptTables& out, std::vector<CompileNote>* notes = nullptr);

// The scene loader's hook: compiles into Script() against Scenes(); a full
// table or an ENDIF without IF ends the program with its message. While the
// last typed character is "M" each command is traced on screen.
void CompileSceneScriptHook(scene::FileSource& source, std::string_view mcc_name);
// Installs the hook in Scenes().hooks.
void InstallSceneScriptHook();

}  // namespace vv::script
