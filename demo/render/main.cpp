// vv_demo_render: draws, synthesizes and writes every source of the demo
// game, plus one recipe list per archive that the packing step turns into
// game files with vvtool.
//   vv_demo_render --out DIR --scenes DIR --story FILE [--no-speech]
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "crosscheck.h"
#include "hero_sets.h"
#include "interface_art.h"
#include "movie_art.h"
#include "output.h"
#include "scene_art.h"
#include "story.h"
#include "synth.h"

namespace fs = std::filesystem;
using namespace demo;

namespace {

// Parses the command line, reads the story, then lets the emitters write their sources through one
// shared Output, which gathers recipe lines as it goes. Run fixes the order: emitters first, then
// CrossCheck, and WriteLists last, because until that call the recipes exist only in memory.
// Exceptions thrown on the way, for instance by a missing input or a member made twice, end in
// main, which prints them and picks the exit code.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  std::ostringstream s;
  // For an empty file this insertion sets the failbit of s, but str() still returns an empty
  // string, so empty inputs are accepted.
  s << in.rdbuf();
  return s.str();
}

// Returns a reference into the story, so it must not outlive it. Use this for required parts;
// optional ones need a files.count() check first, since a missing name throws.
const std::vector<std::string>& StoryPart(const Story& story, const std::string& name) {
  auto it = story.files.find(name);
  if (it == story.files.end()) throw std::runtime_error("the story has no part \"" + name + "\"");
  return it->second;
}

// Scene sounds: the SSD names "X.SND", stored as "X.PSD"; one file of each
// compressed type so that every decoder meets real data.
void EmitSceneSounds(Output& out, const std::string& scene, const std::string& ssd) {
  static const std::map<std::string, std::pair<Effect, const char*>> kSounds = {
      {"KROK1", {Effect::Step1, "snd50"}}, {"KROK2", {Effect::Step2, "snd50"}}, {"DRZWI", {Effect::Door, "snd52"}},
      {"SCHUSS", {Effect::Shot, "snd53"}}, {"GLAS", {Effect::Glass, "snd50"}},  {"KISTE", {Effect::Crate, "snd52"}},
      {"TOR", {Effect::Gate, "snd53"}}};
  std::istringstream words(ssd);
  std::string w;
  while (words >> w) {
    // Without a dot, find gives npos and the whole word is kept. "KROK1.SND" becomes "KROK1", is
    // looked up case-sensitively, and is stored as "KROK1.PSD".
    const std::string base = w.substr(0, w.find('.'));
    auto it = kSounds.find(base);
    if (it == kSounds.end()) throw std::runtime_error(scene + ".SSD: no recipe for the sound " + w);
    // A sound listed twice in one SSD stops the run here, because Output refuses a second member
    // of the same name.
    out.Sound(scene, base + ".PSD", SynthEffect(it->second.first), kEffectRate, 1, it->second.second);
  }
}

void EmitMusic(Output& out) {
  const std::pair<const char*, Mood> tracks[] = {
      {"TR02", Mood::Menu}, {"TR202", Mood::Journey}, {"TR34", Mood::Courtyard}, {"TR35", Mood::Night}};
  for (const auto& [name, mood] : tracks) {
    const auto pcm = SynthMusic(mood);
    // The loop end counts stereo frames, while pcm holds left and right samples in turn, hence the
    // halving: 88200 samples give "--loop 0:44100".
    out.Sound("LOOSE", std::string("MUSIC/") + name + "-22.PMS", pcm, kMusicRate, 2, "pms",
              "--loop 0:" + std::to_string(pcm.size() / 2));
  }
}

void Run(const fs::path& root, const fs::path& scenes, const fs::path& story_path, bool speech) {
  Output out(root.string());
  const Story story = ReadStory(story_path.string());

  EmitMenuArchive(out);

  EmitResourceInterface(out);
  EmitHeroShadowsAndFaces(out);
  // The last argument picks the recipe: false gives "copy", true gives "scramble". The source file
  // on disk is plain text either way.
  out.Text("RESOURCE", "VARIABLE.ALL", ReadText(scenes / "VARIABLE.ALL"), false);
  std::string elements, credits;
  // Story text is converted from UTF-8 to code page 437 line by line, and each line, the last
  // included, ends in CR LF.
  for (const auto& l : StoryPart(story, "ELEM.LST")) elements += ToCodePage437(l) + "\r\n";
  for (const auto& l : StoryPart(story, "TEKST.COD")) credits += ToCodePage437(l) + "\r\n";
  out.Text("RESOURCE", "ELEM.LST", elements, true);
  out.Text("RESOURCE", "TEKST.COD", credits, true);
  out.Sound("RESOURCE", "SFX.S16", SynthEffect(Effect::SliderSfx), kEffectRate, 1, "s16");
  out.Sound("RESOURCE", "TALK.S16", SynthEffect(Effect::SliderTalk), kEffectRate, 1, "s16");

  EmitHeroOutfit(out, 0);
  EmitHeroOutfit(out, 1);
  EmitGestures(out);
  EmitInventoryScreens(out);
  EmitGlobalFilm(out);
  out.Text("GLOBAL", "GLOBAL.FCM", ReadText(scenes / "GLOBAL.FCM"), true);
  out.Sound("GLOBAL", "PICK.S16", SynthEffect(Effect::Pick), kEffectRate, 1, "s16");
  EmitDefaultReplies(out, StoryPart(story, "DEFAULT"), story.language, speech);

  EmitCourtyard(out);
  EmitAlley(out);
  EmitPanorama(out);
  for (const char* scene : {"SC034", "SC035", "SC008B"}) {
    // Each entry of the scene's folder becomes a member under its own file name, so a file added
    // there is packed without a change here.
    for (const auto& entry : fs::directory_iterator(scenes / scene)) {
      const std::string member = entry.path().filename().string();
      const std::string text = ReadText(entry.path());
      out.Text(scene, member, text, true);
      // The sound list is both a member itself and the source of the scene's sounds, which is why
      // its text is used twice.
      if (member == std::string(scene) + ".SSD") EmitSceneSounds(out, scene, text);
    }
    // A scene without a DCN part simply gets no talk; the test keeps StoryPart from throwing.
    if (story.files.count(std::string(scene) + ".DCN"))
      EmitTalk(out, scene, ParseTalk(StoryPart(story, std::string(scene) + ".DCN"), scene), story.language, speech);
  }

  EmitMusic(out);
  EmitMovies(out, story);

  CrossCheck(out, scenes);
  if (!out.WriteLists()) throw std::runtime_error("cannot write the recipe lists");
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, scenes, story;
  bool speech = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Advances the loop's own i, so the option and its value are both consumed before the next
    // round.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
      return argv[++i];
    };
    try {
      if (a == "--out") out = value();
      else if (a == "--scenes") scenes = value();
      else if (a == "--story") story = value();
      else if (a == "--no-speech") speech = false;
      else throw std::runtime_error("unknown argument " + a);
    } catch (const std::exception& e) {
      // Exit code 2 stands for a bad command line, 1 for a failure while rendering.
      std::fprintf(stderr, "vv_demo_render: %s\n", e.what());
      return 2;
    }
  }
  if (out.empty() || scenes.empty() || story.empty()) {
    std::fprintf(stderr, "usage: vv_demo_render --out DIR --scenes DIR --story FILE [--no-speech]\n");
    return 2;
  }
  try {
    Run(out, scenes, story, speech);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vv_demo_render: %s\n", e.what());
    return 1;
  }
  return 0;
}
