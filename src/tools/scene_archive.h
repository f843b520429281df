// Loading one scene from a scene archive the way the game does, for the
// vvtool commands that look at a scene (scene dump, walk).
#pragma once

#include <memory>
#include <string>

#include "scene/file_source.h"

namespace vv::tools {

// Enters the archive's folder (archives open by data paths relative to the
// data root), opens it with failures giving up at once, and loads `scene`
// into scene::Scenes() without devices. The archive stays the scene's file
// source while `source` lives. Returns "" or the error line, beginning with
// `command` ("walk: ...").
std::string LoadSceneFromArchive(const std::string& command, const std::string& archive_path,
                                 const std::string& scene, std::unique_ptr<scene::PakFileSource>* source);

}  // namespace vv::tools
