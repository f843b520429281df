// What the player's save and load requests do: a name typed in the chooser,
// a save picked from its list, the quick save (F5) and the quick load (F6).
#include <dirent.h>

#include "game/loop_seams.h"
#include "game/saves.h"
#include "platform/platform.h"

namespace vv::game {
namespace {

bool EndsWithNoCase(const std::string& s, std::string_view end) {
  if (s.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i) {
    char a = s[s.size() - end.size() + i], b = end[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
    if (a != b) return false;
  }
  return true;
}

// The current state is saved only when the scene allows it and the hero is
// at rest; otherwise the save is the scene's start.
SaveOutcome SaveByRule(const std::string& name) {
  if (Game().quickSaveMode == 0 || !Seams().hero_last_animation_finished()) return CopySnapshot(name);
  return SaveGame(name, false);
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    ::closedir(dir);
  }
  return names;
}

}  // namespace

SaveOutcome SaveAs(const std::string& typed) {
  if (typed.size() > kMaxSaveNameBytes || !IsSaveName(typed)) return {SaveOutcome::OpenError, typed};
  const char* extension = SaveExtension(RunningVersion());
  return SaveByRule(EndsWithNoCase(typed, extension) ? typed : typed + extension);
}

SaveOutcome LoadChosen(const std::string& name) { return LoadGame(name); }

SaveOutcome QuickSave(const std::string& quick_save_text) {
  return SaveByRule(MakeQuickSaveName(quick_save_text, platform::Get().LocalNow(), RunningVersion()));
}

SaveOutcome QuickLoad(const std::string& quick_save_text) {
  const std::optional<std::string> folder = SaveFolder();
  if (!folder) return {SaveOutcome::Nothing, ""};
  const std::vector<std::string> names = FolderNames(*folder);
  const std::optional<std::string> newest = ChooseQuickLoad(names, quick_save_text, RunningVersion());
  if (!newest) return {SaveOutcome::Nothing, ""};
  return LoadGame(*newest);
}

}  // namespace vv::game
