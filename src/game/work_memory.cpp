// The session's work buffers.
#include "game/work_memory.h"

namespace vv::game {

// Keeps one function-local static set of buffers that callers share; MakeWorkMemory zero-fills
// them once, and ResetWorkMemory frees them and clears the made flag so they can be made again.
WorkMemory& Work() {
  static WorkMemory memory;
  return memory;
}

void ResetWorkMemory() { Work() = WorkMemory{}; }

void MakeWorkMemory() {
  WorkMemory& w = Work();
  if (w.made) return;
  w.inventoryBackground.assign(kInventoryBackgroundBytes, 0);
  w.heroFrame.assign(kHeroFrameBytes, 0);
  w.speech.assign(kSpeechBytes, 0);
  w.itemStrip.assign(kItemStripBytes, 0);
  for (auto& window : w.faceWindows) window.assign(kFaceWindowBytes, 0);
  w.made = true;
}

}  // namespace vv::game
