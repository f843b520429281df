// vvtool save: a saved game's contents as the game reads them, and the saves
// in a SAVEGAME folder as the save chooser lists them.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/saves.h"
#include "scene/scene_dump.h"
#include "tools/command.h"

namespace vv::tools {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kUsage =
    "usage: vvtool save dump FILE [--json]\n"
    "       vvtool save list DIR [--json]\n"
    "\n"
    "dump checks FILE as the game does before loading it and prints its fields:\n"
    "the version, music, scene, the variable values (as many as the file counts),\n"
    "one line per item (slot, name, picture size), the clock and the hero. A file\n"
    "the game would refuse fails with the reason.\n"
    "list prints the saves of DIR (a SAVEGAME folder), newest first, as the save\n"
    "chooser shows them: \".sav\" files of the normal and \".svl\" files of the\n"
    "easy version, without \"tempjs\". --json prints one JSON document.\n";

// Any value other than Light reads as "normal".
const char* VersionName(game::SaveVersion v) { return v == game::SaveVersion::Light ? "light" : "normal"; }

// Builds the one document behind both output forms. The ordered JSON type keeps keys as they are
// set here, so moving an assignment changes the order of the output.
Json SaveToJson(const game::SavedGame& g, game::SaveVersion version) {
  Json doc;
  doc["save"] = {{"version", VersionName(version)},
                 {"music", g.music},
                 {"scene", g.scene},
                 {"variableCount", g.variableCount},
                 {"itemCount", g.items.size()}};
  Json values = Json::array();
  // Stops at the file's own count, which must not exceed what values holds. So g has to come from
  // a DecodeSave that returned Ok, as in Dump.
  for (int i = 0; i < g.variableCount; ++i) values.push_back(g.values[i]);
  doc["values"] = values;
  Json items = Json::array();
  // The name is read as a C string, up to its first zero byte, so whatever follows in the array is
  // not shown. For the picture just its size is given.
  for (const game::SavedItem& item : g.items)
    items.push_back({{"slot", item.slot},
                     {"name", std::string(item.name.data())},
                     {"width", item.picture.Width()},
                     {"height", item.picture.Height()}});
  doc["items"] = items;
  doc["clock"] = {{"restart", g.clockRestart}, {"maximum", g.clockMaximum}, {"variable", g.clockVariable}};
  doc["hero"] = {{"restore", g.restore},
                 {"x", g.hero.x},
                 {"y", g.hero.y},
                 {"scale", g.hero.scale},
                 {"view", g.hero.view},
                 {"sign", g.hero.sign}};
  return doc;
}

void Print(const Json& doc, bool json) {
  if (json)
    std::cout << doc.dump(2) << '\n';
  else
    scene::WriteRecordLines(doc, std::cout);
}

int Dump(Args& args) {
  const bool json = TakeFlag(args, "--json");
  if (args.size() != 1) return Fail("save dump takes FILE (see vvtool save --help)");
  std::vector<uint8_t> bytes;
  if (!ReadAll(args[0], &bytes)) return Fail("save dump: cannot read " + args[0]);
  // The version comes first because DecodeSave needs to be told which one to expect. A file
  // without one is refused here, with a message of its own; later refusals carry the reason
  // DecodeSave puts in why.
  const std::optional<game::SaveVersion> version = game::HeaderVersion(bytes);
  if (!version) return Fail("save dump: " + args[0] + ": no save header");
  game::SavedGame saved;
  std::string why;
  if (game::DecodeSave(bytes, *version, &saved, &why) != game::SaveCheck::Ok)
    return Fail("save dump: " + args[0] + ": " + why);
  Print(SaveToJson(saved, *version), json);
  return 0;
}

int List(Args& args) {
  const bool json = TakeFlag(args, "--json");
  if (args.size() != 1) return Fail("save list takes DIR (see vvtool save --help)");
  std::error_code ec;
  // With ec, a missing or unreadable path gives false instead of an exception.
  if (!std::filesystem::is_directory(args[0], ec)) return Fail("save list: " + args[0] + " is no folder");
  std::vector<game::SaveListing> saves;
  // ListSaves handles one version at a time, so the two results are joined here and need the sort
  // below to become a single list.
  for (game::SaveVersion v : {game::SaveVersion::Normal, game::SaveVersion::Light}) {
    std::vector<game::SaveListing> some = game::ListSaves(args[0], v);
    saves.insert(saves.end(), some.begin(), some.end());
  }
  // Newest first. The sort is stable, so saves with equal times keep the order they were gathered
  // in: normal saves at 5 and 9 and a light one at 9 come out as normal 9, light 9, normal 5.
  std::stable_sort(saves.begin(), saves.end(),
                   [](const game::SaveListing& a, const game::SaveListing& b) { return a.fileTime > b.fileTime; });
  Json list = Json::array();
  for (const game::SaveListing& s : saves)
    list.push_back({{"name", s.name}, {"scene", s.scene}, {"version", VersionName(s.version)}, {"time", s.fileTime}});
  Json doc;
  // A folder without saves gives an empty array and status 0, not an error.
  doc["saves"] = list;
  Print(doc, json);
  return 0;
}

int Run(const Args& args) { return RunSubcommands(args, "save", kUsage, {{"dump", &Dump}, {"list", &List}}); }

static RegisterCommand reg({"save", "show a saved game, or the saves of a SAVEGAME folder", &Run});

}  // namespace
}  // namespace vv::tools
