// vvtool walk: the hero's path in a scene from one point to another, as the
// game searches and plans it, with the search's figures; optionally the
// scene's background with the walk-debug overlay as a PNG.
#include <memory>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "gfx/display.h"
#include "gfx/image.h"
#include "io/pak.h"
#include "io/text_reader.h"
#include "platform/png.h"
#include "scene/scene_loader.h"
#include "scene/scene_state.h"
#include "tools/command.h"
#include "tools/scene_archive.h"
#include "world/directions.h"
#include "world/walk_overlay.h"
#include "world/walking.h"
#include "world/world_state.h"

namespace vv::tools {
namespace {

// Plans one hero walk outside the running game and reports how it came about. Walk loads the scene
// into the shared scene state, sets up the hero in the shared world state, and has PlanWalk fill
// the world's own walk log. PrintLines and LogJson are two views of that log, and WritePicture
// draws over the background from the same shared state. The order therefore matters: key, scene,
// hero, plan, then output.
constexpr const char* kUsage =
    "usage: vvtool walk ARCHIVE SCENE --from X,Y --to X,Y [--mode 0|1] [--key K] [--json] [--png OUT]\n"
    "\n"
    "Loads scene SCENE from the scene archive ARCHIVE (as vvtool scene dump does)\n"
    "and plans the hero's walk from --from to --to the way the game does: the\n"
    "path search through the walk triangles (visits, and what cut it), then the\n"
    "planning round the footprints. Mode 0 is a walk to a point (a click,\n"
    "WALKTO), mode 1 stepping aside. Prints the raw and the planned path, one\n"
    "record a line, or one JSON document with --json. --png writes the scene's\n"
    "background with the walk-debug overlay (triangles, footprints, areas, lights,\n"
    "both paths). K is the scramble constant (0..255 or 0x..).\n";

// Both halves must be used up to the last character, which stoi reports through a and b. For
// "12,-7" the comma is at 2, so a must be 2 and b must be 5 - 2 - 1 = 2; "12x,5" fails because a
// is 2 and the comma is at 3.
bool ParsePoint(const std::string& text, world::Point16* out) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  // stoi throws when a half has no digits or does not fit an int; both count as a bad point here.
  try {
    size_t a = 0, b = 0;
    const int x = std::stoi(text.substr(0, comma), &a), y = std::stoi(text.substr(comma + 1), &b);
    // The range test comes before the casts, which would otherwise wrap a value such as 40000 to
    // -25536.
    if (a != comma || b != text.size() - comma - 1 || x < -32768 || x > 32767 || y < -32768 || y > 32767) return false;
    *out = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

nlohmann::json PathJson(const world::Path& path) {
  // Begun as an array, so an empty path prints as [] and not as null.
  nlohmann::json out = nlohmann::json::array();
  for (const world::Point16& p : path.View()) out.push_back({p.x, p.y});
  return out;
}

nlohmann::json LogJson(const world::WalkSearchLog& log) {
  // nlohmann::json makes an object of a list whose entries are all pairs starting with a string,
  // and an array of other lists, so "from" becomes [x, y]. The length is -1 when no path was
  // found.
  return {{"from", {log.from.x, log.from.y}},
          {"to", {log.to.x, log.to.y}},
          {"mode", log.mode},
          {"found", log.found},
          {"start_moved", log.start_moved},
          {"no_walk", log.no_walk},
          {"visits", log.report.visits},
          {"first_path_visits", log.report.first_path_visits},
          {"cut", world::SearchCutName(log.report.cut)},
          {"paths_found", log.report.paths_found},
          {"depth_limit_hits", log.report.depth_limit_hits},
          {"length", log.found ? log.report.length : -1},
          {"reversed", log.report.reversed},
          {"detours",
           {{"straightened", log.detours.straightened},
            {"detours", log.detours.detours},
            {"left_out", log.detours.left_out},
            {"smoothed", log.detours.smoothed},
            {"start_moved", log.detours.start_moved},
            {"end_moved", log.detours.end_moved},
            {"emptied", log.detours.emptied}}},
          {"raw", PathJson(log.raw)},
          {"planned", PathJson(log.planned)}};
}

// Prints a selection of what LogJson gives: first_path_visits, depth_limit_hits, reversed and the
// detours' start_moved, end_moved and emptied appear only there.
void PrintLines(const world::WalkSearchLog& log) {
  const auto yes = [](bool b) { return b ? "yes" : "no"; };
  std::cout << "walk from " << log.from.x << "," << log.from.y << " to " << log.to.x << "," << log.to.y << " mode "
            << log.mode << "\n";
  std::cout << "search found " << yes(log.found) << " start-moved " << yes(log.start_moved) << " no-walk "
            << yes(log.no_walk) << " visits " << log.report.visits << " cut " << world::SearchCutName(log.report.cut)
            << " paths " << log.report.paths_found << " length " << (log.found ? log.report.length : -1) << "\n";
  std::cout << "detours straightened " << log.detours.straightened << " detours " << log.detours.detours
            << " left-out " << log.detours.left_out << " smoothed " << log.detours.smoothed << "\n";
  std::cout << "raw" << world::PathText(log.raw) << "\n";
  std::cout << "planned" << world::PathText(log.planned) << "\n";
}

// The background with the overlay, the whole picture's width.
bool WritePicture(const std::string& path, std::string* error) {
  // Needs the scene loaded and the walk planned, because the overlay call below receives just the
  // target and takes what it draws from shared state.
  scene::SceneDescription& d = scene::Scenes().description;
  gfx::Image16 background;
  if (!gfx::ViewImage16(d.backgroundImage, d.backgroundName.str(), &background, error)) return false;
  // Works on a copy, so the overlay does not draw into the scene's own picture. Rows are packed
  // without gaps, which is why the width also serves as the stride below.
  std::vector<uint16_t> pixels(background.pixels, background.pixels + static_cast<size_t>(background.width) * background.height);
  world::DrawWalkOverlay({pixels.data(), background.width, background.width, background.height, 0, 0, false});
  if (!platform::WritePng16(path, pixels.data(), background.width, background.width, background.height,
                            platform::PixelFormat::Rgb565)) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

int Walk(Args& args) {
  std::string key_text, from_text, to_text, mode_text = "0", png;
  const bool json = TakeFlag(args, "--json");
  if (TakeOption(args, "--key", &key_text)) {
    const auto key = io::ParseScrambleKey(key_text);
    if (!key) return Fail("walk: bad key '" + key_text + "'");
    // Set before the archive is loaded: LoadSceneFromArchive takes no key, so the value has to be
    // in io already.
    io::SetScrambleKey(*key);
  }
  TakeOption(args, "--mode", &mode_text);
  TakeOption(args, "--png", &png);
  world::Point16 from{}, to{};
  if (!TakeOption(args, "--from", &from_text) || !ParsePoint(from_text, &from))
    return Fail("walk: --from X,Y is needed (see vvtool walk --help)");
  if (!TakeOption(args, "--to", &to_text) || !ParsePoint(to_text, &to))
    return Fail("walk: --to X,Y is needed (see vvtool walk --help)");
  if (mode_text != "0" && mode_text != "1") return Fail("walk: --mode is 0 or 1");
  if (args.size() != 2) return Fail("walk takes ARCHIVE and SCENE (see vvtool walk --help)");

  std::unique_ptr<scene::PakFileSource> source;
  const std::string load_error = LoadSceneFromArchive("walk", args[0], args[1], &source);
  if (!load_error.empty()) return Fail(load_error);
  scene::SceneState& state = scene::Scenes();

  // The hero at the start, with the scene's perspective, as a scene start leaves him.
  world::HeroState& hero = world::World().hero;
  const scene::Perspective& persp = state.description.perspective;
  hero.horizon_y = persp.horizonY;
  hero.base_y = persp.baseY;
  hero.base_scale = persp.baseScale;
  hero.x = from.x;
  hero.y = from.y;
  // Comes after the perspective and the position, since the hero record is all it is given.
  world::RecomputeHeroScale(hero);
  // A reference to the world's log, not a local one, so that the overlay can show this walk.
  world::WalkSearchLog& log = world::World().walk.last;
  log.searches = 1;
  world::PlanWalk(world::SceneWalkMap(), from, to, mode_text == "1" ? 1 : 0, &log);

  if (json) std::cout << LogJson(log).dump(2) << '\n';
  else PrintLines(log);
  std::string error;
  if (!png.empty() && !WritePicture(png, &error)) return Fail("walk: " + error);
  io::CloseAllPaks();
  return 0;
}

// With no subcommands to choose from, this handles help itself in the manner of RunSubcommands:
// standard output and exit 0 when asked, standard error and 2 when called bare.
int Run(const Args& args) {
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    }
  if (args.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  Args rest = args;
  return Walk(rest);
}

static RegisterCommand reg({"walk", "plan the hero's walk in a scene from one point to another", &Run});

}  // namespace
}  // namespace vv::tools
