// The name look-ups the compiler resolves operands through. The scene loader
// binds them to the loaded scene tables (scene_names.h); tests and tools give
// small fixed tables.
#pragma once

#include <cstdint>
#include <string_view>

namespace vv::script {

class ScriptNames {
 public:
  virtual ~ScriptNames() = default;
  // Index in the table, or -1 when no entry has that exact name.
  virtual int FindPerson(std::string_view) const { return -1; }  // "VASK" is handled by the compiler
  virtual int FindAnima(std::string_view) const { return -1; }
  virtual int FindShadowPath(std::string_view) const { return -1; }
  virtual int FindElement(std::string_view) const { return -1; }
  virtual int FindSound(std::string_view) const { return -1; }
  virtual int FindFace(std::string_view) const { return -1; }
  virtual int FindVariable(std::string_view) const { return -1; }
  virtual int FindInsertion(std::string_view) const { return -1; }
  // Index of the entry whose name and number both match, or -1.
  virtual int FindArea(std::string_view, int16_t /*number*/) const { return -1; }
  // Index of the talk text / dialogue with that number, or -1 when none.
  virtual int FindTalkText(int16_t) const { return -1; }
  virtual int FindDialog(int16_t) const { return -1; }
  // The draw object of element `index` (TAKE keeps it in its record).
  virtual int16_t ElementDrawObject(int) const { return 0; }
  // Called before each command is compiled: the script author's trace.
  virtual void TraceCommand(std::string_view /*macro*/, std::string_view /*keyword*/) const {}
};

}  // namespace vv::script
