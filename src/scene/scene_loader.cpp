// LoadScene: the scene's files in dependency order (description, talk,
// faces, persons, areas, animas, sounds, insertions, films, script).
#include "scene/scene_loader.h"

#include <cctype>

#include "audio/sound_device.h"
#include "gfx/sprites.h"
#include "scene/image_check.h"
#include "scene/words.h"

namespace vv::scene {
namespace {

// Sound channels a scene's own effects play on; a new scene silences them.
constexpr int kFirstSceneChannel = 1;
constexpr int kLastSceneChannel = 4;
constexpr int kParkX = 0;
constexpr int kParkY = 500;

// The view owns nothing: its pixels point into the given buffer, just behind the header. The
// buffer must hold a complete header and outlive the view.
vv::gfx::Image16 View16(uint8_t* bytes) {
  vv::gfx::Image16 image;
  image.width = ImageWidth(bytes);
  image.height = ImageHeight(bytes);
  image.pixels = reinterpret_cast<uint16_t*>(bytes + kImage16HeaderSize);
  return image;
}

// Here a palette of 16-bit colours starts at byte 4, after width and height, and the pixel bytes
// follow the whole header. Like View16 it only borrows the buffer.
vv::gfx::Image8 View8(uint8_t* bytes) {
  vv::gfx::Image8 image;
  image.width = ImageWidth(bytes);
  image.height = ImageHeight(bytes);
  image.palette = reinterpret_cast<uint16_t*>(bytes + 4);
  image.pixels = bytes + kImage8HeaderSize;
  return image;
}

// Read-only pictures seen through the sprite layer's views, which never write.
uint8_t* Bytes(std::span<const uint8_t> s) { return const_cast<uint8_t*>(s.data()); }

}  // namespace

std::string NormaliseSceneName(std::string_view scene_name) {
  std::string name = UpperCase(scene_name);
  if (name.find('.') == std::string::npos) name += ".CCG";
  // An empty argument has become ".CCG" by now and fails on its four characters. A dot in first
  // place leaves no base name and is refused as well.
  if (name.size() < 5 || name.find('.') < 1) return {};
  return name;
}

SceneFileNames BuildSceneFileNames(std::string_view scene_file_name) {
  // Only the three extension letters are cut and the dot stays: "SC034.CCG" gives "SC034.", then
  // "SC034.DCN" and so on.
  const std::string base(scene_file_name.substr(0, scene_file_name.size() >= 3 ? scene_file_name.size() - 3 : 0));
  SceneFileNames n;
  n.ccg = base + "CCG";
  n.dcn = base + "DCN";
  n.fcc = base + "FCC";
  n.pcs = base + "PCS";
  n.ace = base + "ACE";
  n.aci = base + "ACI";
  n.ssd = base + "SSD";
  n.ics = base + "ICS";
  n.fcm = base + "FCM";
  n.mcc = base + "MCC";
  n.dcg = base + "DCG";
  return n;
}

int SceneNumber(std::string_view scene_file_name) {
  // Skips the two leading letters; the min keeps substr from throwing on a shorter name.
  std::string_view digits = scene_file_name.substr(std::min<size_t>(2, scene_file_name.size()));
  digits = digits.substr(0, digits.find('.'));
  // One trailing letter marks a variant of a scene and is dropped: "SC005B.CCG" leaves "005B",
  // then "005", which is 5.
  if (!digits.empty() && !std::isdigit(static_cast<unsigned char>(digits.back()))) digits.remove_suffix(1);
  return ParseInt(digits);
}

int EpisodeOfScene(int scene_number) {
  if (scene_number < 31) return 1;
  if (scene_number < 75) return 2;
  if (scene_number < 100) return 3;
  if (scene_number < 200) return 4;
  return 2;
}

void RegisterElementDrawObjects(SceneDescription& scene) {
  const auto& clip = scene.sceneClip;
  for (int i = 0; i < scene.elementCount; ++i) {
    SceneElement& e = scene.elements[i];
    // ElementDrawImage rather than ElementImage, because an element of 8-bit origin may be drawn
    // through its 16-bit copy. The picture has to match the kind tested below.
    uint8_t* bytes = Bytes(ElementDrawImage(scene, i));
    int id = -1;
    if (e.kind == 8)
      id = vv::gfx::CreateDrawObject(View8(bytes), i, e.scale, clip[0], clip[1], clip[2], clip[3], 0);
    else
      id = vv::gfx::CreateDrawObject(View16(bytes), i, clip[0], clip[1], clip[2], clip[3], 0);
    e.drawObject = static_cast<uint16_t>(id);
    e.animaDrawObject = static_cast<uint16_t>(id);
  }
}

// Goes by the current elementCount and stored ids, so it has to run before LoadSceneDescription
// replaces them.
void UnregisterElementDrawObjects(SceneDescription& scene) {
  for (int i = 0; i < scene.elementCount; ++i) vv::gfx::DeleteDrawObject(scene.elements[i].drawObject);
}

// Stops at the first error and undoes nothing: tables loaded so far stay in the state, and once
// loading is set it stays true. Hooks that are not set are skipped, and useDevices decides whether
// the sprite and sound layers are touched.
Status LoadSceneInto(SceneState& state, std::string_view scene_name) {
  const std::string name = NormaliseSceneName(scene_name);
  if (name.empty()) return Status::Fatal("Bad scene name " + std::string(scene_name));
  if (!state.sceneFiles) return Status::Fatal("No scene archive for " + name);
  FileSource& files = *state.sceneFiles;
  SceneHooks& hooks = state.hooks;
  SceneDescription& scene = state.description;

  state.sceneName = name;
  if (hooks.place_hero) hooks.place_hero(kHeroStartX, kHeroStartY);
  state.loading = true;
  state.files = BuildSceneFileNames(name);
  std::string ccg = name;
  // Only the middle extension letter is forced, so "SC034.CXG" opens "SC034.CCG". The name has at
  // least five characters here, which keeps the index valid.
  ccg[ccg.size() - 2] = 'C';
  state.files.ccg = ccg;
  if (Status s = LoadSceneDescription(scene, files, ccg); !s.ok()) return s;
  if (state.useDevices) vv::gfx::SetSceneBackground(View16(scene.backgroundImage.data()));
  PrepareFootprints(scene);
  if (hooks.park_hero_draw_object) hooks.park_hero_draw_object();
  if (state.useDevices) RegisterElementDrawObjects(scene);

  const SceneFileNames& n = state.files;
  if (Status s = LoadDialogueFile(state.talkTexts, state.dialogs, files, n.dcn); !s.ok()) return s;
  if (Status s = LoadFaceFile(state.faces, files, n.fcc); !s.ok()) return s;
  // Persons take the perspective and animas the scene's elements, so the description must already
  // be loaded.
  if (Status s = LoadPersonFile(state.persons, scene.perspective, files, n.pcs); !s.ok()) return s;
  if (Status s = LoadAreaFile(state.areas, files, n.ace); !s.ok()) return s;
  if (Status s = LoadAnimaFile(scene, files, n.aci); !s.ok()) return s;

  if (hooks.park_hero_draw_object) hooks.park_hero_draw_object();
  // The channels are silenced before LoadSceneSounds throws away the previous scene's decoded
  // samples.
  if (state.useDevices)
    for (int c = kFirstSceneChannel; c <= kLastSceneChannel; ++c) vv::audio::StopChannel(c);

  if (Status s = LoadSceneSounds(state.sounds, files, n.ssd); !s.ok()) return s;
  // Insertions and films are given the sound table, so they can only be read after the sounds.
  if (Status s = LoadInsertionFile(state.insertions, state.sounds, files, n.ics); !s.ok()) return s;
  if (Status s = LoadFilmFile(state.films, state.sounds, files, n.fcm); !s.ok()) return s;

  if (hooks.compile_script) hooks.compile_script(files, n.mcc);

  // Set only now; earlier steps and hooks still see the previous number and episode. The music
  // hook needs the new episode.
  state.sceneNumber = SceneNumber(name);
  state.episode = EpisodeOfScene(state.sceneNumber);
  if (hooks.hand_scene_to_music) hooks.hand_scene_to_music(name, state.episode);

  state.loading = false;
  if (hooks.set_scroll_x) hooks.set_scroll_x(0);
  return Status::Ok();
}

void LoadScene(std::string_view scene_name) { ExitOnError(LoadSceneInto(Scenes(), scene_name)); }

void LoadVariables() {
  SceneState& s = Scenes();
  if (!s.resourceFiles) ExitOnError(Status::Fatal(std::string("No resource archive for ") + kVariableFile));
  ExitOnError(LoadVariables(s.variables, *s.resourceFiles, s.startArgumentLast));
}

bool LoadGlobalInsertion(std::string_view name) {
  SceneState& s = Scenes();
  // No global archive counts as not found, whereas an error while reading it ends the program.
  if (!s.globalFiles) return false;
  bool found = false;
  ExitOnError(LoadGlobalInsertion(s.insertions, *s.globalFiles, name, found));
  return found;
}

}  // namespace vv::scene
