// The world's state, its resets, and the scene loader's hooks.
#include "world/world_state.h"

#include "world/shadow_state.h"

#include <algorithm>

#include "gfx/sprites.h"
#include "platform/settings.h"
#include "scene/scene_state.h"
#include "world/animas.h"
#include "world/character_draw.h"
#include "world/directions.h"
#include "world/films.h"
#include "world/insertion.h"
#include "world/world.h"

namespace vv::world {
namespace {

// Holds the single world state that the actors share, and brings it back to a known start.
// ResetWorld clears everything, including the hero's sprites, while ResetWorldForScene keeps the
// hero's sprites and pace but rebuilds what depends on the loaded scene, so the scene tables must
// be filled before it runs. The draw objects tie both to the sprite layer: they have to be deleted
// or dropped while their ids are still stored, before the character structs are overwritten.
WorldState g_world;

constexpr int kParkX = 0;
constexpr int kParkY = 500;

void DeletePersonObjects() {
  WorldState& w = World();
  // Goes over every slot, not just the persons in use, and resets the id, so calling it twice
  // deletes nothing twice.
  for (Person& p : w.persons) {
    if (p.draw_object >= 0) gfx::DeleteDrawObject(p.draw_object);
    p.draw_object = kNoDrawObject;
  }
}

int CreateCharacterObject() {
  const auto& clip = scene::Scenes().description.sceneClip;
  // The image type is fixed when the object is created, so a change of this setting needs new
  // objects; see SetScaledDrawing.
  if (World().scaled_drawing)
    return gfx::CreateDrawObject(gfx::Image16{}, kCharacterDepth, clip[0], clip[1], clip[2], clip[3], 0);
  return gfx::CreateDrawObject(gfx::Image8{}, kCharacterDepth, 1.0f, clip[0], clip[1], clip[2], clip[3], 0);
}

void RecreatePersonObjects() {
  DeletePersonObjects();
  WorldState& w = World();
  for (int p = 0; p < w.person_count; ++p) w.persons[p].draw_object = CreateCharacterObject();
}

void ResetHeroForScene() {
  WorldState& w = World();
  HeroState& h = w.hero;
  const scene::Perspective& persp = scene::Scenes().description.perspective;
  h.walking = false;
  h.stepped_since_standing = false;
  h.turning = false;
  h.queue_count = 0;
  h.queue_position = 0;
  h.current_turn = {};
  h.drawn_turn = {};
  h.first_step_mark = false;
  h.fixed_direction = false;
  h.walking_turns_off = false;
  h.point_rotate = 0;
  h.drawn_in_scene = false;
  h.light_factor = 1.0f;
  h.stepping_aside = false;
  h.keeps_draw_order = true;
  h.horizon_y = persp.horizonY;
  h.base_y = persp.baseY;
  h.base_scale = persp.baseScale;
  h.no_perspective = false;
  h.full_size = false;
  // Comes after the perspective values and switches above, so the scale does not rest on those of
  // the last scene.
  RecomputeHeroScale(h);
  w.counters.hero.store(0);
  // The object must exist before its clip is set below, since the hero may not have one yet.
  EnsureHeroDrawObject();
  const auto& clip = scene::Scenes().description.sceneClip;
  gfx::SetDrawObjectClip(h.draw_object, clip[0], clip[1], clip[2], clip[3]);
}

void RebuildPersons() {
  WorldState& w = World();
  // Must run first: the loop below overwrites each Person, and with it the only id by which the
  // old object could be deleted.
  DeletePersonObjects();
  const scene::SceneState& s = scene::Scenes();
  // The scene's count is held within the fixed table, so a negative one gives no persons and a
  // larger one fills the table and no more.
  w.person_count = std::clamp<int>(s.persons.count, 0, kMaxPersons);
  // Clears all slots, so persons of a fuller scene before this one leave nothing behind.
  for (int p = 0; p < kMaxPersons; ++p) {
    w.persons[p] = Person{};
    w.counters.person[p].store(0);
  }
  for (int p = 0; p < w.person_count; ++p) {
    const scene::Person& from = s.persons.persons[p];
    Person& r = w.persons[p];
    r.frames_per_direction = from.framesPerDirection;
    r.scalable = from.scalable != 0;
    r.horizon_y = from.horizonY;
    r.base_y = s.description.perspective.baseY;
    r.base_scale = s.description.perspective.baseScale;
    // The person gets its own zeroed buffer of the same size; the scene's bytes are not taken
    // over.
    r.draw_buffer.assign(from.drawBuffer.size(), 0);
    r.draw_object = CreateCharacterObject();
  }
}

}  // namespace

WorldState& World() { return g_world; }

void ResetWorld() {
  WorldState& w = World();
  // The characters' draw objects show the buffers that go now.
  if (w.hero.draw_object >= 0) gfx::DropDrawObject(w.hero.draw_object);
  for (Person& p : w.persons)
    if (p.draw_object >= 0) gfx::DropDrawObject(p.draw_object);
  w.sprites = HeroSpriteSet{};
  w.hero = HeroState{};
  // The countdowns live apart from the persons, so each is cleared along with its slot.
  for (int p = 0; p < kMaxPersons; ++p) {
    w.persons[p] = Person{};
    w.counters.person[p].store(0);
  }
  w.person_count = 0;
  for (int a = 0; a < kMaxAnimas; ++a) {
    w.animas[a] = AnimaState{};
    w.counters.anima[a].store(0);
  }
  w.anima_count = 0;
  w.film.anima = -1;
  w.film.stream.bytes = {};
  w.film.fade = false;
  w.film.fade_level = 0;
  w.film.fade_step = 0;
  w.counters.hero.store(0);
  w.brightness = 1.0f;
  // A plain default; the stored setting is read at the scene start.
  w.scaled_drawing = true;
  w.frame_copy.clear();
  // Unlike the buffers around it, which are emptied, this one gets its full size at once.
  w.hero_frame.assign(kHeroFrameBytes, 0);
  w.hero_scaled.clear();
  w.anima_work.clear();
  w.bad_frame_picture = {};
  w.bad_frame_reports = 0;
  w.walk = WalkState{};
  w.insertions = InsertionState{};
  w.counters.path_clock.store(0);
  w.seams = SeamLog{};
  ResetShadows();
  w.sounds = SoundLog{};
  ResetFilms();
}

namespace {

// The hero's walk ends with the scene; its owner went with the macros.
void ResetWalkForScene() {
  WalkState& walk = World().walk;
  // Replaced without EndHeroWalk, so no action is ended here. It also clears walked_in_scene, so
  // the first walk in the new scene faces its target at once.
  walk.hero = HeroWalk{};
  walk.last = WalkSearchLog{};
  walk.locked = false;
  const scene::SoundTable& sounds = scene::Scenes().sounds;
  walk.hero_step_sounds = {sounds.footstep1, sounds.footstep2};
}

}  // namespace

void ResetWorldForScene() {
  WorldState& w = World();
  ResetWalkForScene();
  w.brightness = 1.0f;
  // Read before the hero and the persons are reset, because their draw objects are created to suit
  // this setting.
  w.scaled_drawing = ReadScaledDrawingSetting();
  ResetHeroForScene();
  RebuildPersons();
  ResetShadowsForScene();
  ResetAnimasForScene();
  ResetInsertionsForScene();
}

void PlaceHero(float x, float y) {
  // Sets the position alone; target, velocity and scale stay as they were.
  HeroState& h = World().hero;
  h.x = x;
  h.y = y;
}

void ParkHeroDrawObject() {
  const int id = EnsureHeroDrawObject();
  // The id is not an index into the sprite list, so it is looked up; a negative result means it is
  // not there.
  const int index = gfx::FindDrawObject(id);
  // An object that never showed a picture is out of sight already.
  if (index >= 0 && gfx::Sprites().objects[index].HasImage()) gfx::MoveDrawObject(id, kParkX, kParkY);
}

void SetBrightness(float factor) { World().brightness = factor; }

bool ReadScaledDrawingSetting() {
  const std::optional<platform::SettingValue> v = platform::GetSetting("ScaledDrawing");
  // A missing setting, or one that is not an Int32, counts as on; a stored 0 turns it off.
  if (!v || v->type != platform::SettingValue::Type::Int32) return true;
  return v->number != 0;
}

void SetScaledDrawing(bool on) {
  WorldState& w = World();
  // The flag is changed first, since the calls below create objects by it. The hero's is looked
  // after only if he has one, while all persons get new ones.
  w.scaled_drawing = on;
  if (w.hero.draw_object >= 0) EnsureHeroDrawObject();
  RecreatePersonObjects();
}

void SetBadFramePicture(std::span<const uint8_t> picture) { World().bad_frame_picture = picture; }

}  // namespace vv::world
