// vvtool scene: loads a scene from its archive as the game does (pictures
// decoded, nothing drawn, no sound played) and prints every table.
#include <cstdio>
#include <memory>
#include <iostream>
#include <string>

#include "io/io_error.h"
#include "io/pak.h"
#include "io/text_reader.h"
#include "scene/scene_dump.h"
#include "scene/scene_loader.h"
#include "tools/command.h"
#include "tools/scene_archive.h"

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

// Takes the options out of args first, so the size check below counts just ARCHIVE and SCENE.
int Dump(Args& args) {
  std::string key_text;
  const bool json = TakeFlag(args, "--json");
  if (TakeOption(args, "--key", &key_text)) {
    const auto key = io::ParseScrambleKey(key_text);
    if (!key) return Fail("scene dump: bad key '" + key_text + "'");
    // The key has to be in place before LoadSceneFromArchive reads the archive. Without --key the
    // constant already in force stays.
    io::SetScrambleKey(*key);
  }
  if (args.size() != 2) return Fail("scene dump takes ARCHIVE and SCENE (see vvtool scene --help)");
  std::unique_ptr<scene::PakFileSource> source;
  // An empty string means success; otherwise the text is the message to report. The loader hands
  // the file source back through the last argument, and the local variable keeps it alive while
  // the tables are turned into JSON and printed.
  const std::string error = LoadSceneFromArchive("scene dump", args[0], args[1], &source);
  if (!error.empty()) return Fail(error);
  const scene::SceneState& state = scene::Scenes();
  // Both output forms are made from this one document, so a table added to SceneToJson reaches
  // --json, and WriteRecordLines gets the same data.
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
