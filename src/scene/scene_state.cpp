// The scene subsystem's state, held for the whole run.
#include "scene/scene_state.h"

#include <memory>

namespace vv::scene {
namespace {
// Large (the anima sequence tables alone are half a megabyte): kept on the heap.
std::unique_ptr<SceneState>& Holder() {
  static std::unique_ptr<SceneState> state = std::make_unique<SceneState>();
  return state;
}
}  // namespace

SceneState& Scenes() { return *Holder(); }

void ResetScene() { Holder() = std::make_unique<SceneState>(); }

}  // namespace vv::scene
