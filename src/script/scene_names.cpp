// Script look-ups and variables over the loaded scene tables, and the scene
// loader's compile step.
#include "script/scene_names.h"

#include <algorithm>

#include "gfx/text.h"
#include "input/keyboard.h"
#include "scene/text_file.h"
#include "shell/app.h"

namespace vv::script {
namespace {

// Linear search through a loaded table; `name_of` picks the name out of an entry. When a name
// occurs twice, the lower index wins.
template <typename Table, typename Get>
int FindIn(const Table& table, int count, Get name_of, std::string_view name) {
  // The loaded count is capped by the array's size, so a count that is too large cannot lead past
  // the end. A count of zero or less finds nothing.
  const int n = std::min<int>(count, static_cast<int>(table.size()));
  for (int i = 0; i < n; ++i)
    if (name_of(table[static_cast<size_t>(i)]) == name) return i;
  return -1;
}

// Whether (x, y) lies inside the convex quadrilateral `q` (either winding).
bool InsideQuad(const std::array<scene::Point16, 4>& q, int x, int y) {
  // The side of the edges on which the point lies; 0 until an edge has decided it.
  int sign = 0;
  for (int i = 0; i < 4; ++i) {
    const scene::Point16& a = q[static_cast<size_t>(i)];
    const scene::Point16& b = q[static_cast<size_t>((i + 1) % 4)];
    // The sign tells on which side of the edge from a to b the point lies. For the square (0,0),
    // (10,0), (10,10), (0,10), the point (15,5) gives 50 on the first edge and -50 on the second,
    // so it is outside; (5,5) gives a positive value on all four.
    const long cross = static_cast<long>(b.x - a.x) * (y - a.y) - static_cast<long>(b.y - a.y) * (x - a.x);
    // A point on the line through an edge leaves the decision to the other edges, so the border
    // counts as inside.
    if (cross == 0) continue;
    const int s = cross > 0 ? 1 : -1;
    // The first edge that decides sets the expected sign, which is why both windings work.
    if (sign == 0) sign = s;
    else if (s != sign) return false;
  }
  return true;
}

// The script author's trace: each command as it is compiled, while "M" is
// the last typed key.
class TracingSceneNames : public SceneNames {
 public:
  using SceneNames::SceneNames;
  void TraceCommand(std::string_view macro, std::string_view keyword) const override {
    if (input::LastTypedChar() != 'M') return;
    // A string_view need not end in a zero byte, but "%s" needs one, hence the copies.
    const std::string m(macro), k(keyword);
    gfx::DebugTextOut(10, 40, "%s ---> %s", m.c_str(), k.c_str());
  }
};

}  // namespace

int SceneNames::FindPerson(std::string_view name) const {
  return FindIn(s_.persons.persons, s_.persons.count, [](const auto& p) { return p.name.view(); }, name);
}

int SceneNames::FindAnima(std::string_view name) const { return scene::FindAnima(s_.description, name); }
int SceneNames::FindShadowPath(std::string_view name) const { return scene::FindShadowPath(s_.description, name); }
int SceneNames::FindElement(std::string_view name) const { return scene::FindElement(s_.description, name); }
int SceneNames::FindSound(std::string_view name) const { return scene::FindSound(s_.sounds, name); }

int SceneNames::FindFace(std::string_view name) const {
  return FindIn(s_.faces.faces, s_.faces.count, [](const auto& f) { return f.name.view(); }, name);
}

int SceneNames::FindVariable(std::string_view name) const { return scene::FindVariable(s_.variables, name); }
int SceneNames::FindInsertion(std::string_view name) const { return scene::FindInsertion(s_.insertions, name); }

int SceneNames::FindArea(std::string_view name, int16_t number) const {
  return scene::FindArea(s_.areas, name, number);
}

// Returns the position in the table, not the text's number. The first entry wins if a number is
// repeated.
int SceneNames::FindTalkText(int16_t number) const {
  const int n = std::min<int>(s_.talkTexts.count, scene::kMaxTalkTexts);
  for (int i = 0; i < n; ++i)
    if (s_.talkTexts.texts[static_cast<size_t>(i)].number == number) return i;
  return -1;
}

int SceneNames::FindDialog(int16_t number) const {
  const int n = std::min<int>(s_.dialogs.count, scene::kMaxDialogs);
  for (int i = 0; i < n; ++i)
    if (s_.dialogs.dialogs[static_cast<size_t>(i)].number == number) return i;
  return -1;
}

// Gives -1 for an index outside the loaded elements, including the -1 of a failed look-up, where
// the base class gives 0. The index must be below both the loaded count and the array's capacity.
int16_t SceneNames::ElementDrawObject(int index) const {
  if (index < 0 || index >= s_.description.elementCount || index >= scene::kMaxElements) return -1;
  return static_cast<int16_t>(s_.description.elements[static_cast<size_t>(index)].drawObject);
}

// Checks against the capacity, not the number of variables loaded. The pointer leads into the
// scene's own table, so a write through it changes the variable at once.
int16_t* SceneHost::Variable(int index) {
  if (index < 0 || index >= scene::kMaxVariables) return nullptr;
  return &s_.variables.variables[static_cast<size_t>(index)].value;
}

// Only records the settings in the variable table: `low` becomes the restart value and `high` the
// maximum.
void SceneHost::SetGameClock(int index, int16_t low, int16_t high) {
  s_.variables.clockVariable = static_cast<int16_t>(index);
  s_.variables.clockRestart = low;
  s_.variables.clockMaximum = high;
}

bool SceneHost::PointInElementFootprint(int x, int y) {
  const auto& d = s_.description;
  const int n = std::min<int>(d.elementCount, scene::kMaxElements);
  for (int i = 0; i < n; ++i) {
    const scene::SceneElement& e = d.elements[static_cast<size_t>(i)];
    // The flag is tested before the corners are used: four equal corners, for example, would make
    // InsideQuad true for every point.
    if (e.footprintValid && InsideQuad(e.footprint, x, y)) return true;
  }
  return false;
}

uint8_t GameScriptHost::LastTypedChar() { return input::LastTypedChar(); }

void GameScriptHost::ReportUnknownCommand(const std::string& text) {
  // The text goes through "%s" so that a percent sign in it is not taken as a format.
  gfx::DebugPrint(0, 300, "%s", text.c_str());
  input::WaitTypedChar();
}

namespace {

// The common part of both entry points, which differ in the look-ups they pass and in what they do
// with the result.
CompileResult CompileWith(scene::FileSource& source, std::string_view mcc_name, const ScriptNames& names,
                          ScriptTables& out, std::vector<CompileNote>* notes) {
  std::vector<uint8_t> text;
  const scene::Status status = scene::LoadTextFile(source, mcc_name, text, scene::TextPresence::Required);
  // A failed load goes to ExitOnError and is not reported through the CompileResult.
  if (!status.ok()) scene::ExitOnError(status);
  // An empty script still has to clear both counts, or `out` would keep the commands and macros of
  // the script compiled into it before.
  if (text.empty()) {
    out.command_count = 0;
    out.macro_count = 0;
    return {};
  }
  return CompileScript(text.data(), text.size(), names, out, notes);
}

}  // namespace

// Works on the given state and tables without the key trace, and leaves a failed compile to the
// caller. The look-up object is a temporary that lives just for this call.
CompileResult CompileSceneScript(scene::FileSource& source, std::string_view mcc_name, const scene::SceneState& state,
                                 ScriptTables& out, std::vector<CompileNote>* notes) {
  return CompileWith(source, mcc_name, SceneNames(state), out, notes);
}

// Compiles into the global tables against the current scene. Operand names turn into table indices
// here, so the scene's tables have to be loaded before this runs.
void CompileSceneScriptHook(scene::FileSource& source, std::string_view mcc_name) {
  const CompileResult result = CompileWith(source, mcc_name, TracingSceneNames(scene::Scenes()), Script(), nullptr);
  // The failing cases have no break because they leave through calls that end the program; a
  // returning ExitWithMessage would fall into the case below it.
  switch (result.status) {
    case CompileResult::Status::Ok:
      return;
    case CompileResult::Status::TableFull:
      // The table limit is a failure: the program ends with code 1.
      shell::ExitWithMessage(result.message);
    case CompileResult::Status::EndIfWithoutIf:
      shell::FatalExit(result.message);
  }
}

// Has to run before the first scene load that should compile its script. Calling it again just
// stores the same pointer.
void InstallSceneScriptHook() { scene::Scenes().hooks.compile_script = &CompileSceneScriptHook; }

}  // namespace vv::script
