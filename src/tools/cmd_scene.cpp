// vvtool scene: loads a scene from its archive as the game does (pictures
// decoded, nothing drawn, no sound played) and prints every table.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "io/io_error.h"
#include "io/pak.h"
#include "io/text_reader.h"
#include "scene/scene_dump.h"
#include "scene/scene_loader.h"
#include "tools/command.h"

namespace vv::tools {
namespace {

constexpr const char* kUsage =
    "usage: vvtool scene dump ARCHIVE SCENE [--key K] [--json]\n"
    "\n"
    "Loads scene SCENE (\"SC034\" or \"SC034.CCG\") from the scene archive ARCHIVE\n"
    "(an \"ACTION\\*.PHK\" file) the way the game does and prints its tables:\n"
    "description, perspective, elements, light points, walk triangles, animas,\n"
    "shadow paths, areas, talk texts, dialogues, faces, persons, sounds,\n"
    "insertions and films. Text output is one record a line\n"
    "(\"TABLE INDEX field=value ...\", values as JSON); --json prints one JSON\n"
    "document. K is the scramble constant (0..255 or 0x..).\n";

// Archive failures give up at once: the loader then names the file in the
// tool's one error line instead of a dialog.
uint8_t GiveUp(int, const char*) { return 0; }

int Dump(Args& args) {
  std::string key_text;
  const bool json = TakeFlag(args, "--json");
  if (TakeOption(args, "--key", &key_text)) {
    const auto key = io::ParseScrambleKey(key_text);
    if (!key) return Fail("scene dump: bad key '" + key_text + "'");
    io::SetScrambleKey(*key);
  }
  if (args.size() != 2) return Fail("scene dump takes ARCHIVE and SCENE (see vvtool scene --help)");
  const std::filesystem::path archive(args[0]);
  if (!std::filesystem::is_regular_file(archive)) return Fail("scene dump: no file " + args[0]);
  // Archives open by data paths relative to the data root: the archive's folder.
  std::error_code ec;
  const std::filesystem::path folder = archive.has_parent_path() ? archive.parent_path() : ".";
  std::filesystem::current_path(folder, ec);
  if (ec) return Fail("scene dump: cannot enter " + folder.string());
  io::SetPakErrorHandler(&GiveUp);
  const int index = io::OpenPak(archive.filename().string().c_str(), &GiveUp);
  if (index < 0) {
    const std::string why = io::Paks().last_error;
    return Fail("scene dump: " + args[0] + " is not a readable PAK archive" + (why.empty() ? "" : " (" + why + ")"));
  }

  scene::PakFileSource source(index);
  scene::SceneState& state = scene::Scenes();
  state.sceneFiles = &source;
  state.useDevices = false;
  const scene::Status status = scene::LoadSceneInto(state, args[1]);
  if (!status.ok()) {
    std::string line = status.text;
    for (char& c : line)
      if (c == '\n') c = ' ';
    return Fail("scene dump: " + line);
  }
  const auto document = scene::SceneToJson(state);
  if (json)
    std::cout << document.dump(2) << '\n';
  else
    scene::WriteRecordLines(document, std::cout);
  io::CloseAllPaks();
  return 0;
}

int Run(const Args& args) {
  return RunSubcommands(args, "scene", kUsage, {{"dump", &Dump}});
}

static RegisterCommand reg({"scene", "dump a scene's tables from its archive", &Run});

}  // namespace
}  // namespace vv::tools
