// What the interpreter asks of the rest of the game: variables, the world's
// state for conditions, and the few effects of scheduling on the hero and the
// cursor. The game installs its host at start-up; until then (and in tests)
// the base class answers "nothing there".
#pragma once

#include <cstdint>
#include <string>

namespace vv::script {

class ScriptHost {
 public:
  virtual ~ScriptHost() = default;

  // Variables (VariableTable): the value at `index`, or nullptr outside the
  // table.
  virtual int16_t* Variable(int /*index*/) { return nullptr; }
  // AUTOINCRANGE: `index` becomes the game clock counting from low to high.
  virtual void SetGameClock(int /*index*/, int16_t /*low*/, int16_t /*high*/) {}

  // Conditions.
  virtual bool DialogAnswerIs(int /*dialog*/, int /*answer*/) { return false; }
  virtual int MouseX() { return 0; }  // screen x of the pointer, as IFMOUSEXM/W test it
  virtual uint8_t LastTypedChar() { return 0; }
  virtual bool MouseButtonDown() { return false; }  // left or right
  virtual bool HasItem(const char* /*name*/) { return false; }
  // Position of person 0..16.
  virtual bool PersonPosition(int /*person*/, float* /*x*/, float* /*y*/) { return false; }
  virtual bool PointInWalkArea(int /*x*/, int /*y*/) { return false; }
  virtual bool PointInElementFootprint(int /*x*/, int /*y*/) { return false; }
  // The person (or the hero, 102) stands in area `area`, which is switched on.
  virtual bool PersonInArea(int /*person*/, int /*area*/) { return false; }
  virtual void SetCheckDistance(int /*person*/, bool /*on*/) {}

  // Scheduling.
  virtual bool GameFrozen() { return false; }
  // A macro ended on a hero WALKTO: stand him for his current direction.
  virtual void HeroStandPose() {}
  // The macro that took an element ended: the cursor's busy mark goes.
  virtual void ClearTakenBusy() {}
  // StopOutMacros: restore the walking-turns-off flag; set the hero's frame delay.
  virtual void RestoreWalkingTurns() {}
  virtual void SetHeroFrameDelay(int /*ticks*/) {}
  // Shows the unknown-command line and waits for a typed key.
  virtual void ReportUnknownCommand(const std::string& /*text*/) {}
};

}  // namespace vv::script
