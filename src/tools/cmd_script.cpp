// vvtool script: compiles a scene's script as the game does and shows the
// compiled tables, lints the script, or runs its macros without actors.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "io/pak.h"
#include "io/text_reader.h"
#include "scene/scene_loader.h"
#include "scene/scene_state.h"
#include "script/compiler.h"
#include "script/disassembly.h"
#include "script/interpreter.h"
#include "script/opcodes.h"
#include "script/scene_names.h"
#include "platform/codepage.h"
#include "tools/command.h"

namespace vv::tools {
namespace {

using script::CompileNote;
using script::FieldView;
using script::Script;

constexpr const char* kUsage =
    "usage: vvtool script dump ARCHIVE SCENE [--key K] [--resource PAK] [--json]\n"
    "       vvtool script check ARCHIVE SCENE [--key K] [--resource PAK] [--json]\n"
    "       vvtool script run ARCHIVE SCENE --frames N [--click MACRO@FRAME]... [--key K] [--resource PAK]\n"
    "\n"
    "ARCHIVE is the scene archive (ACTION\\<scene>.PHK), SCENE the scene name (SC034).\n"
    "The scene's tables are loaded and its script compiled as the game does. Variable\n"
    "names come from VARIABLE.ALL in --resource, or in ../RESOURCE/RESOURCE.PAK beside\n"
    "the archive's folder when that exists.\n"
    "dump   the macro table and every command record (opcode, name, Text1, Text2,\n"
    "       Arg1..Arg7, Real, Mode), each followed by its operands as they resolved\n"
    "check  what a script author should look at: operands that resolved to nothing or to\n"
    "       a first-entry fall-back, unknown keywords, IF blocks open at a macro's end,\n"
    "       macro names that no macro has; exit code 1 when any is found\n"
    "run    runs PRE, then INIT and the scene's macros for N frames with no actors\n"
    "       (every action ends at once); --click starts a macro at a frame. Prints one\n"
    "       line per step (frame F step MACRO COMMAND KEYWORD) and per changed variable\n"
    "       (frame F var NAME OLD NEW); frame 0 is PRE\n";

// One executed command as the interpreter reports it. report() uses macro directly as an index
// into the macro table.
struct StepLine {
  int macro, command, opcode;
};

// What the engine's callbacks (plain function pointers) hand back to the
// command: the first archive failure, the compiled script, the steps run.
struct ToolState {
  std::string io_error;
  // Refilled by CompileHook at each compile; Check copies them and adds its own findings.
  std::vector<CompileNote> notes;
  script::CompileResult result;
  // Tells LoadScene whether the hook ran at all, since a result left at its defaults could not
  // show that.
  bool compiled = false;
  // ObserveStep appends here, and report() prints and empties the list once a frame.
  std::vector<StepLine> steps;
};

ToolState& State() {
  static ToolState state;
  return state;
}

// Archive failures are told once on standard error; the tool never retries.
uint8_t QuietIoError(int code, const char* name) {
  std::string& first = State().io_error;
  // Just the first failure is kept; later ones are dropped, so the message names where the trouble
  // began.
  if (first.empty())
    first = std::string(io::IoErrorMessage(code) ? "I/O error " : "error ") + std::to_string(code) + " on " +
            (name ? name : "?");
  return 0;
}

// The game session names the hero's two faces before any scene loads
// (game/global_assets.cpp); scripts name them in SHOWFACE.
constexpr const char* kHeroFaceNames[scene::kHeroFaces] = {"VASK", "VASKWOJ"};

// Installed as the scene loader's compile_script hook. It returns nothing, so the outcome goes
// into ToolState, where LoadScene reads it after the load; the compiled tables themselves are in
// Script().
void CompileHook(scene::FileSource& source, std::string_view mcc_name) {
  ToolState& tool = State();
  tool.notes.clear();
  tool.result = script::CompileSceneScript(source, mcc_name, scene::Scenes(), Script(), &tool.notes);
  tool.compiled = true;
}

struct Loaded {
  std::string scene;
};

// Opens the archives and loads the scene; returns 0 or the tool's exit code.
int LoadScene(Args& args, Loaded* out) {
  std::string key, resource;
  if (TakeOption(args, "--key", &key)) {
    auto k = io::ParseScrambleKey(key);
    if (!k) return Fail("bad --key '" + key + "' (0..255 or 0x00..0xFF)");
    io::SetScrambleKey(*k);
  }
  const bool has_resource = TakeOption(args, "--resource", &resource);
  // Made absolute now because opening the scene archive changes the working directory, and a
  // relative path would then be looked up from the wrong folder.
  if (has_resource) resource = std::filesystem::absolute(resource).string();
  if (args.size() != 2) return Fail("script takes ARCHIVE and SCENE (see vvtool script --help)");
  const std::string archive_path = args[0];
  out->scene = args[1];

  // Installed before the first archive is opened, so failures outside the OpenPak calls, which are
  // given the same handler, are recorded too.
  io::SetPakErrorHandler(&QuietIoError);
  // The game opens archives by data paths under its data root; a tool is
  // given paths of the machine, so it opens each archive from its own folder.
  auto open_from_folder = [](const std::filesystem::path& path) {
    // Makes the path absolute, moves the whole process into its folder and opens the archive by
    // bare file name. For /data/ACTION/SC034.PHK it moves to /data/ACTION and opens SC034.PHK. The
    // result is the archive handle, or a negative number on failure. The working directory stays
    // changed afterwards, which the code below relies on.
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    std::filesystem::current_path(absolute.parent_path(), ec);
    if (ec) return -1;
    return io::OpenPak(absolute.filename().string().c_str(), &QuietIoError);
  };
  const int archive = open_from_folder(archive_path);
  if (archive < 0) return Fail("cannot open archive " + archive_path);
  // The working directory is now the archive's folder. It is kept for the guess at RESOURCE.PAK
  // and for the way back after the resource archive is opened.
  const auto archive_folder = std::filesystem::current_path();

  // The reset comes before the file source, the hook and the face names are set, so they are put
  // on the fresh state.
  scene::ResetScene();
  scene::SceneState& state = scene::Scenes();
  // Static because the scene state keeps a plain pointer to the scene source. Commands go on using
  // that state after LoadScene returns, so a local owner would leave the pointer dangling.
  static std::unique_ptr<scene::PakFileSource> scene_files, resource_files;
  scene_files = std::make_unique<scene::PakFileSource>(archive);
  state.sceneFiles = scene_files.get();
  state.useDevices = false;
  state.hooks.compile_script = &CompileHook;
  for (int f = 0; f < scene::kHeroFaces; ++f) state.faces.faces[static_cast<size_t>(f)].name.Set(kHeroFaceNames[f]);

  if (!has_resource) {
    // With the archive in /data/ACTION this looks for /data/RESOURCE/RESOURCE.PAK. An error from
    // exists() counts as not found.
    const auto guess = archive_folder / ".." / "RESOURCE" / "RESOURCE.PAK";
    std::error_code ec;
    if (std::filesystem::exists(guess, ec)) resource = guess.string();
  }
  // When no resource archive was given or found, loading goes on without VARIABLE.ALL. A bad path
  // given with --resource, by contrast, ends the command.
  if (!resource.empty()) {
    const int res = open_from_folder(resource);
    std::error_code ec;
    // Goes back to the scene archive's folder before res is tested, so the directory is restored
    // on failure as well.
    std::filesystem::current_path(archive_folder, ec);
    if (res < 0) return Fail("cannot open resource archive " + resource);
    resource_files = std::make_unique<scene::PakFileSource>(res);
    // Variables are loaded before the scene, because the script is compiled during LoadSceneInto
    // and gets the scene state with its variable table.
    const scene::Status s = scene::LoadVariables(state.variables, *resource_files, std::nullopt);
    if (!s.ok()) return Fail(s.text);
  }

  ToolState& tool = State();
  tool.compiled = false;
  // Forgets failures met while opening archives, so that the test at the end of this function sees
  // those from the scene load alone.
  tool.io_error.clear();
  // Runs CompileHook on the way. The checks after it go from the general to the particular: the
  // load failed, no compile took place, a table ran over, another compile error, or nothing could
  // be read.
  const scene::Status s = scene::LoadSceneInto(state, out->scene);
  if (!s.ok()) return Fail(s.text);
  if (!tool.compiled) return Fail("the scene loader did not compile a script");
  if (tool.result.status == script::CompileResult::Status::TableFull) {
    // The counts where the compiler stopped, so the author sees which table
    // ran over and by how much at that point.
    return Fail(state.files.mcc + ": Macros Error: " + std::to_string(Script().command_count) + " commands, " +
                std::to_string(Script().macro_count) + " macros when the compiler stopped (at most " +
                std::to_string(script::kCommandLimit) + " commands and " + std::to_string(script::kMacroLimit) +
                " macros)");
  }
  if (!tool.result.ok()) {
    // Keeps the first line of the message. Without a line break find() gives npos, and substr then
    // takes the whole text.
    std::string first_line = tool.result.message.substr(0, tool.result.message.find('\n'));
    return Fail(state.files.mcc + ": " + first_line);
  }
  // A read failure alone is not fatal, since the script may have compiled all the same. It ends
  // the command just when no macro came out.
  if (!tool.io_error.empty() && Script().macro_count == 0) return Fail(state.files.mcc + ": " + tool.io_error);
  return 0;
}

// Converts from the game's code page to UTF-8 and writes a JSON string. Quotes and line breaks are
// escaped, so a value cannot break the one-record-a-line output.
std::string Quoted(std::string_view s) { return nlohmann::ordered_json(platform::GameToUtf8(s)).dump(); }

// A mode of 0 means none and becomes an empty string, not a string holding a zero byte.
std::string ModeText(char mode) { return mode ? std::string(1, mode) : std::string(); }

// The index must lie within the command table; it is not checked here. The ordered JSON type keeps
// the fields in the order they are set, so moving a line changes the output.
nlohmann::ordered_json CommandJson(int index) {
  const script::CommandRecord& c = Script().commands[index];
  nlohmann::ordered_json j;
  j["index"] = index;
  j["opcode"] = c.opcode;
  j["name"] = script::OpcodeName(c.opcode);
  j["text1"] = platform::GameToUtf8(FieldView(c.text1));
  j["text2"] = platform::GameToUtf8(FieldView(c.text2));
  j["args"] = std::vector<int>(c.arg, c.arg + 7);
  j["real"] = c.real;
  j["mode"] = ModeText(c.mode);
  j["source"] = script::DescribeCommand(c);
  return j;
}

// Prints the macros in table order, each with its own commands. Both output forms walk the same
// tables, so a change to the loop bounds belongs in both.
int Dump(Args& args) {
  const bool json = TakeFlag(args, "--json");
  Loaded loaded;
  if (int rc = LoadScene(args, &loaded)) return rc;
  const script::ScriptTables& t = Script();
  if (json) {
    nlohmann::ordered_json j;
    j["scene"] = scene::Scenes().sceneName;
    j["command_count"] = t.command_count;
    j["macros"] = nlohmann::ordered_json::array();
    for (int m = 0; m < t.macro_count; ++m) {
      const script::MacroRecord& macro = t.macros[m];
      nlohmann::ordered_json jm;
      jm["index"] = m;
      jm["name"] = platform::GameToUtf8(FieldView(macro.name));
      jm["first_command"] = macro.first_command;
      jm["command_count"] = macro.command_count;
      jm["commands"] = nlohmann::ordered_json::array();
      // The second limit stops the walk at the end of the filled command table, should a macro's
      // range reach past it. With 50 commands, a macro ending at 53 stops after number 49.
      for (int c = macro.first_command; c < macro.EndCommand() && c < t.command_count; ++c)
        jm["commands"].push_back(CommandJson(c));
      j["macros"].push_back(jm);
    }
    std::printf("%s\n", j.dump(2).c_str());
    return 0;
  }
  std::printf("# %s: %d macros, %d commands\n", scene::Scenes().sceneName.c_str(), t.macro_count, t.command_count);
  for (int m = 0; m < t.macro_count; ++m) {
    const script::MacroRecord& macro = t.macros[m];
    std::printf("macro %d [%s] first=%d count=%d\n", m, std::string(FieldView(macro.name)).c_str(),
                macro.first_command, macro.command_count);
    for (int i = macro.first_command; i < macro.EndCommand() && i < t.command_count; ++i) {
      const script::CommandRecord& c = t.commands[i];
      std::printf("  %4d %3d %-16s text1=%s text2=%s args=%d,%d,%d,%d,%d,%d,%d real=%g mode=%s ; %s\n", i, c.opcode,
                  script::OpcodeName(c.opcode), Quoted(FieldView(c.text1)).c_str(),
                  Quoted(FieldView(c.text2)).c_str(), c.arg[0], c.arg[1], c.arg[2], c.arg[3], c.arg[4], c.arg[5],
                  c.arg[6], static_cast<double>(c.real), Quoted(ModeText(c.mode)).c_str(),
                  script::DescribeCommand(c).c_str());
    }
  }
  return 0;
}

int Check(Args& args) {
  const bool json = TakeFlag(args, "--json");
  Loaded loaded;
  if (int rc = LoadScene(args, &loaded)) return rc;
  // A copy, so that the macro reference check can add its notes without changing those the compile
  // left behind.
  std::vector<CompileNote> notes = State().notes;
  script::CheckMacroReferences(Script(), notes);
  const script::ScriptTables& t = Script();
  // A note may carry an index outside the table; it then gets an empty name, where a direct lookup
  // would read past the filled entries.
  auto macro_name = [&](int m) {
    return m >= 0 && m < t.macro_count ? std::string(FieldView(t.macros[m].name)) : std::string();
  };
  auto keyword = [&](const CompileNote& n) {
    return n.command >= 0 && n.command < t.command_count ? script::OpcodeName(t.commands[n.command].opcode) : "";
  };
  if (json) {
    nlohmann::ordered_json j = nlohmann::ordered_json::array();
    for (const CompileNote& n : notes)
      j.push_back({{"kind", script::NoteKindName(n.kind)},
                   {"macro", macro_name(n.macro)},
                   {"command", n.command},
                   {"keyword", keyword(n)},
                   {"word", platform::GameToUtf8(n.text)}});
    std::printf("%s\n", j.dump(2).c_str());
  } else {
    for (const CompileNote& n : notes)
      std::printf("%s macro=%s command=%d %s %s\n", script::NoteKindName(n.kind), Quoted(macro_name(n.macro)).c_str(),
                  n.command, keyword(n), Quoted(n.text).c_str());
  }
  // A finding makes the exit code 1, so a build script can use the command as a test.
  return notes.empty() ? 0 : 1;
}

// A plain function, as the interpreter's observer needs, so it reaches the step list through
// State().
void ObserveStep(int macro, int command, int opcode) { State().steps.push_back({macro, command, opcode}); }

int Run(Args& args) {
  std::string frames_text;
  if (!TakeOption(args, "--frames", &frames_text)) return Fail("script run needs --frames N");
  char* end = nullptr;
  const long frames = std::strtol(frames_text.c_str(), &end, 10);
  // *end is not zero when text follows the digits, so "12x" is refused. A count of 0 is allowed
  // and leaves PRE as the only frame reported.
  if (!end || *end || frames < 0 || frames > 10'000'000) return Fail("bad --frames '" + frames_text + "'");
  // Ordered by frame. Several clicks may share a frame, and a multimap keeps those in the order of
  // the command line.
  std::multimap<long, std::string> clicks;
  std::string click;
  while (TakeOption(args, "--click", &click)) {
    // Splits at the last @, so a macro name may contain one: A@B@12 is macro A@B at frame 12.
    const size_t at = click.rfind('@');
    const long frame = at == std::string::npos ? -1 : std::strtol(click.c_str() + at + 1, &end, 10);
    // The order of tests matters: end is looked at just when there was an @ and strtol has run on
    // this text. Frame 0 belongs to PRE, so clicks start at 1.
    if (at == std::string::npos || at == 0 || *end || frame < 1) return Fail("bad --click '" + click + "' (MACRO@FRAME)");
    clicks.emplace(frame, click.substr(0, at));
  }
  Loaded loaded;
  if (int rc = LoadScene(args, &loaded)) return rc;

  scene::SceneState& state = scene::Scenes();
  script::SceneHost host(state);
  // The interpreter is reset first; the host and the observer are then attached to the fresh
  // state.
  script::ResetInterpreter();
  script::SetScriptHost(&host);
  script::Interp().step_observer = &ObserveStep;
  // Limited to the size of the variable array, so a larger count cannot send the loops below past
  // its end.
  const int var_count = std::min<int>(state.variables.count, scene::kMaxVariables);
  std::vector<int16_t> before(static_cast<size_t>(var_count));
  auto snapshot = [&] {
    for (int i = 0; i < var_count; ++i) before[static_cast<size_t>(i)] = state.variables.variables[static_cast<size_t>(i)].value;
  };
  // Prints the steps of the frame, then each variable whose value differs from the last snapshot.
  // Only the two ends are compared: a variable going from 3 to 5 and back to 3 within a frame
  // prints nothing.
  auto report = [&](long frame) {
    const script::ScriptTables& t = Script();
    for (const StepLine& s : State().steps)
      std::printf("frame %ld step %s %d %s\n", frame, std::string(FieldView(t.macros[s.macro].name)).c_str(),
                  s.command, script::OpcodeName(s.opcode));
    // Emptied so that the next frame does not print these steps again.
    State().steps.clear();
    for (int i = 0; i < var_count; ++i) {
      const int16_t now = state.variables.variables[static_cast<size_t>(i)].value;
      if (now != before[static_cast<size_t>(i)])
        std::printf("frame %ld var %s %d %d\n", frame, state.variables.variables[static_cast<size_t>(i)].name.str().c_str(),
                    before[static_cast<size_t>(i)], now);
    }
  };

  script::ResetMacroRunState();
  // Taken before PRE runs, so the lines of frame 0 show what PRE changed against the loaded
  // values.
  snapshot();
  script::RunPreMacro();
  script::EndAllActions();
  report(0);
  // Comes after report(0), so steps observed from here on are printed under frame 1.
  script::StartInitMacro();
  for (long f = 1; f <= frames; ++f) {
    // Taken before the clicks, so changes made while a clicked macro is activated count for this
    // frame.
    snapshot();
    auto range = clicks.equal_range(f);
    for (auto it = range.first; it != range.second; ++it) {
      // A negative result means that no macro was started. That is printed and the run goes on.
      if (script::ActivateMacroReady(it->second) < 0) std::printf("frame %ld click %s none\n", f, it->second.c_str());
    }
    script::TickPeriodicCounter();
    script::RunTimedMacros();
    script::RunMacroFrame();
    // Ends the actions begun in this frame, as there are no actors to finish them. It comes before
    // report(), so what it changes still belongs to this frame.
    script::EndAllActions();
    report(f);
  }
  // host is a local object, so the interpreter must let go of it before this function returns.
  script::SetScriptHost(nullptr);
  script::Interp().step_observer = nullptr;
  return 0;
}

int Main(const Args& args) {
  return RunSubcommands(args, "script", kUsage, {{"dump", &Dump}, {"check", &Check}, {"run", &Run}});
}

RegisterCommand reg({"script", "compile, lint and run a scene's script", &Main});

}  // namespace
}  // namespace vv::tools
