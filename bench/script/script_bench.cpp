// Compiling scripts (the largest demo script when the demo data is built,
// and synthetic ones of growing size) and stepping 150 busy macros.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "script/compiler.h"
#include "script/interpreter.h"

namespace {

using namespace vv::script;

// Measures the script compiler on generated and demo scripts, and the interpreter on a full table
// of active macros. The compiler resolves names through BenchNames, a stub that knows a handful of
// them, and writes its result into the shared tables returned by Script(). The stepping benchmark
// compiles one macro into those tables, clones it by hand and then runs frames against BenchHost,
// which supplies the variables.
struct BenchNames : ScriptNames {
  int FindPerson(std::string_view n) const override { return n == "GUARD" ? 0 : -1; }
  int FindAnima(std::string_view n) const override { return n == "DOOR" ? 0 : -1; }
  int FindElement(std::string_view n) const override { return n == "DOOR" ? 1 : -1; }
  // A single letter maps to its distance from 'A', so "H" gives 7, an index into BenchHost's
  // array.
  int FindVariable(std::string_view n) const override { return n.size() == 1 ? n[0] - 'A' : -1; }
  // Every number resolves to some text, so 101 gives 1 and no TALK fails for want of one.
  int FindTalkText(int16_t number) const override { return number % 50; }
};

// Holds one variable for each letter A to Z and returns null for an index outside 0 to 25.
struct BenchHost : ScriptHost {
  int16_t vars[26] = {};
  int16_t* Variable(int i) override { return i >= 0 && i < 26 ? &vars[i] : nullptr; }
};

// A script of about `commands` commands in macros of 20, with the mix of a
// scene script: variables, conditions, walks, talks and animas.
std::string SyntheticScript(int commands) {
  // The table has twenty entries, one macro's worth, and closes both conditions it opens. A change
  // must keep that count, since the index is i % 20, and should keep the conditions closed where
  // the sizes used below cut the last macro short: 175 stops after 15 lines, 350 after 10.
  static const char* kLines[] = {
      "LET A 5", "IF B 1", "WALKTO VASK 320 *C -", "ENDIF", "TALK GUARD 101 1 -", "ANIMA DOOR 0 3 1 +",
      "INCC D 2", "IFF E > 3", "SETPOSITIONE DOOR 10 20", "ENDIF", "ACTIVEMACRO M3", "SHOWE DOOR",
      "DONOTHING 2", "MUSIC TR202-X 1 0", "EFFECT BELL 1 0 40", "HIDEE DOOR", "RANDOM F 1 6",
      "WAITWHILE G 1", "LOOKTO 100 200", "INC H"};
  std::string s = "/ synthetic scene script /\n";
  for (int i = 0; i < commands; ++i) {
    if (i % 20 == 0) s += "\n[M" + std::to_string(i / 20) + "]\n";
    s += kLines[i % 20];
    s += '\n';
  }
  return s;
}

void BM_CompileSynthetic(benchmark::State& state) {
  const std::string text = SyntheticScript(static_cast<int>(state.range(0)));
  BenchNames names;
  for (auto _ : state) {
    CompileResult r = CompileScript(text, names, Script());
    benchmark::DoNotOptimize(r);
  }
  // N is the number of commands, not bytes; the linear fit requested at registration uses it.
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CompileSynthetic)->Arg(175)->Arg(350)->Arg(700)->Arg(1400)->Complexity(benchmark::oN);

// The largest plain-text script under demo/ (files ending in ".MCC.txt" or
// ".mcc"), as the demo data is written before it is scrambled.
std::string LargestDemoScript(std::string* name) {
  // Stays empty if the folder is missing or nothing matches, and the caller then skips the
  // benchmark.
  std::string best;
  std::error_code ec;
  const std::filesystem::path root = std::filesystem::path(VV_SOURCE_DIR) / "demo";
  if (!std::filesystem::exists(root, ec)) return best;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::string file = it->path().filename().string();
    // Upper-casing lets one search find both spellings; the cast is needed because toupper() is
    // undefined for negative char values.
    for (char& c : file) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (file.find(".MCC") == std::string::npos || !it->is_regular_file()) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The strict comparison keeps the first of equally long scripts and never picks an empty one.
    if (text.size() > best.size()) {
      best = std::move(text);
      *name = it->path().string();
    }
  }
  return best;
}

void BM_CompileLargestDemoScript(benchmark::State& state) {
  std::string name;
  const std::string text = LargestDemoScript(&name);
  if (text.empty()) {
    state.SkipWithError("no demo script under demo/");
    return;
  }
  BenchNames names;
  for (auto _ : state) {
    CompileResult r = CompileScript(text, names, Script());
    benchmark::DoNotOptimize(r);
  }
  state.SetLabel(name);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CompileLargestDemoScript);

// 150 macros, all active, each looping over six commands, for 10,000 frames.
void BM_Step150MacrosFor10000Frames(benchmark::State& state) {
  BenchNames names;
  BenchHost host;
  ResetInterpreter();
  SetScriptHost(&host);
  CompileScript("[M] INC A IFF A > 100 LET A 0 ENDIF DONOTHING 1 REACTIVESELF", names, Script());
  ScriptTables& t = Script();
  const int per = t.macros[0].command_count;
  // Macro 0 is the template, so copying starts at 1. Each clone gets its own block of commands:
  // with six per macro, macro 3 starts at command 18.
  for (int m = 1; m < kMaxMacros; ++m) {
    for (int c = 0; c < per; ++c) t.commands[m * per + c] = t.commands[c];
    t.macros[m] = t.macros[0];
    t.macros[m].first_command = static_cast<int16_t>(m * per);
    // Activation goes by name, so each clone needs its own; macro 0 keeps the compiled name "M".
    SetField(t.macros[m].name, "M" + std::to_string(m));
  }
  t.macro_count = kMaxMacros;
  t.command_count = static_cast<int16_t>(kMaxMacros * per);
  for (auto _ : state) {
    // Run state is reset and every macro activated again in each pass, but the host's variables
    // carry over.
    ResetMacroRunState();
    for (int m = 0; m < kMaxMacros; ++m) ActivateMacroReady(FieldView(t.macros[m].name));
    for (int f = 0; f < 10000; ++f) RunMacroFrame();
    benchmark::DoNotOptimize(host.vars[0]);
  }
  // A step is one macro in one frame, 1.5 million per pass. The 150 is written out here and has to
  // agree with kMaxMacros.
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 150 * 10000,
                                                 benchmark::Counter::kIsRate);
  // The host is a local, so it is detached before it goes out of scope.
  SetScriptHost(nullptr);
}
BENCHMARK(BM_Step150MacrosFor10000Frames)->Unit(benchmark::kMillisecond);

}  // namespace
