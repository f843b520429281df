// SETAREA, SETSPECAREA and IGNOREAREA: the area's click state, its switch
// and its hover mark. An area operand that matched no area keeps the number
// it was written with; one outside the scene's table does nothing.
#include "game/loop_commands.h"
#include "scene/scene_state.h"

namespace vv::game {
namespace {

scene::Area* AreaOf(const script::Step& step) {
  scene::AreaTable& t = scene::Scenes().areas;
  const int a = step.cmd.Arg(1);
  return a >= 0 && a < t.count && a < scene::kMaxAreas ? &t.areas[size_t(a)] : nullptr;
}

void SetArea(script::Step& step) {
  if (scene::Area* a = AreaOf(step)) a->clickState = step.cmd.Arg(2);
}

void SetSpecArea(script::Step& step) {
  if (scene::Area* a = AreaOf(step)) a->switchedOn = step.cmd.Arg(2);
}

void IgnoreArea(script::Step& step) {
  if (scene::Area* a = AreaOf(step)) a->hoverIgnored = true;
}

}  // namespace

void InstallAreaCommands() {
  InstallCommand("SETAREA", &SetArea);
  InstallCommand("SETSPECAREA", &SetSpecArea);
  InstallCommand("IGNOREAREA", &IgnoreArea);
}

}  // namespace vv::game
