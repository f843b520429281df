// Playing insertions: the hero's scene insertions and gestures, the
// persons' insertions, and the commands that start them.
#include "world/insertion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/effects.h"
#include "gfx/sprites.h"
#include "scene/scene_state.h"
#include "scene/variables.h"
#include "script/interpreter.h"
#include "world/animas.h"
#include "world/character_draw.h"
#include "world/commands.h"
#include "world/directions.h"
#include "world/draw_order.h"
#include "world/gesture.h"
#include "world/insertion_internal.h"
#include "world/walking.h"
#include "world/world_state.h"

namespace vv::world {
namespace {

using script::ActionKind;

constexpr int kShadowFrame = 3;

InsertionState& State() { return World().insertions; }

// The precision is needed because a string_view need not end in a zero byte. A name too long for
// the field is cut, and the result is always terminated.
void SetName(CharacterInsertion& ins, std::string_view name) {
  std::snprintf(ins.name, sizeof ins.name, "%.*s", static_cast<int>(name.size()), name.data());
}

bool IsPerson(int p) { return p >= 0 && p < World().person_count; }

CharacterInsertion* InsertionOf(int character) {
  if (character == kInsertionHero) return &State().hero;
  if (IsPerson(character)) return &State().persons[character];
  return nullptr;
}

// Checks against the table's capacity, not an insertion's own range; the callers compare with
// ins.end first. An insertion running past the table gets null here and ends as if its lines were
// used up.
const scene::InsertionLine* LineAt(int index) {
  const scene::InsertionTable& t = scene::Scenes().insertions;
  if (index < 0 || index >= scene::kMaxInsertionLines) return nullptr;
  return &t.lines[static_cast<size_t>(index)];
}

// The frame file of a line into the insertion buffer; false when it cannot
// be read (the archive layer has reported it).
bool LoadFrame(const scene::InsertionLine& line, bool global) {
  const scene::SceneState& s = scene::Scenes();
  scene::FileSource* source = global ? s.globalFiles : s.sceneFiles;
  // The hero and all persons share this one buffer, so a frame must be drawn before the next one
  // is loaded. On failure it is emptied, so that no other character's picture remains in it.
  std::vector<uint8_t>& frame = State().frame;
  if (!source || source->Load(line.frame.view(), frame, kInsertionFrameBytes) != scene::LoadOutcome::Ok) {
    frame.clear();
    return false;
  }
  return true;
}

void PlaySceneSound(const scene::InsertionLine& line) {
  if (line.sound < 0) return;
  ++State().log.sounds_played;
  PlayAnimaSound(line.channel, line.sound, line.volume);
}

// A gesture's lines all play the one sound name its section named last.
void PlayGestureSound(const scene::InsertionLine& line) {
  // For a gesture the line's sound number only says whether to play at all; the data comes from
  // the section's sound name. It is loaded again for each line that plays it.
  if (line.sound < 0) return;
  InsertionState& st = State();
  const scene::SceneState& s = scene::Scenes();
  if (!s.globalFiles ||
      s.globalFiles->Load(s.insertions.globalSoundName.view(), st.sound, kGestureSoundBytes) != scene::LoadOutcome::Ok)
    return;
  ++st.log.sounds_played;
  // Channel 0 means both effect channels, so the sound is started on 1 and on 2.
  if (line.channel == 0) {
    audio::PlayGlobalEffect(1, st.sound, line.volume);
    audio::PlayGlobalEffect(2, st.sound, line.volume);
  } else {
    audio::PlayGlobalEffect(line.channel, st.sound, line.volume);
  }
}

// The facing has already picked the x, so both x fields get the same value and the mirrored one
// cannot differ.
gfx::FrameHotspot HotspotOf(const scene::InsertionLine& line, int facing) {
  const int16_t x = facing > 0 ? line.xRight : line.xLeft;
  return {x, x, line.y};
}

// The insertion's frame drawn with draw object `id`, the cursor not drawn
// while the object moves.
bool DrawInsertionFrame(int id, const gfx::FrameHotspot& hotspot, float x, float y, int facing, float scale,
                        CharacterBuffers buffers, float* light) {
  gfx::SpriteLayerState& layer = gfx::Sprites();
  // The old flag is saved and put back rather than set to true, so a cursor that was already
  // barred stays barred.
  const bool cursor_allowed = layer.cursor_draw_allowed;
  layer.cursor_draw_allowed = false;
  const bool drawn = DrawCharacterFrame(id, State().frame, hotspot, x, y, facing, scale, buffers, light);
  layer.cursor_draw_allowed = cursor_allowed;
  if (drawn) ++State().log.frames_drawn;
  return drawn;
}

// A shadow point of a line, from the foot point, mirrored with the facing
// and scaled with the character.
void ShadowPoint(int px, int py, int facing, float scale, float foot_x, float foot_y, int* x, int* y) {
  // With facing -1, px 20, scale 0.5 and a foot at x 300, the shadow lands at 290. Only x is
  // mirrored.
  const float dx = static_cast<float>(facing < 0 ? -px : px), dy = static_cast<float>(py);
  *x = TruncInt(foot_x + dx * scale);
  *y = TruncInt(foot_y + dy * scale);
}

void DrawHeroShadows(const scene::InsertionLine& line, CharacterInsertion& ins, float scale) {
  const HeroState& h = World().hero;
  const int points[2][2] = {{line.shadow1X, line.shadow1Y}, {line.shadow2X, line.shadow2Y}};
  // An x of kNoShadow or more marks an absent shadow point; y is not tested.
  const bool both = points[0][0] < scene::kNoShadow && points[1][0] < scene::kNoShadow;
  for (int which = 0; which < 2; ++which) {
    const bool present = points[which][0] < scene::kNoShadow;
    if (!present) {
      // Hidden only if an earlier line of this insertion showed it, so a run of lines without a
      // shadow hides it once.
      if (ins.shadow_shown[which]) HideHeroShadow(which);
      ins.shadow_shown[which] = false;
      continue;
    }
    HeroShadowCall call;
    call.view = h.view;
    call.sign = ins.facing;
    call.which = which;
    call.frame = kShadowFrame;
    // A lone first shadow is drawn at 0.7; with both, and always for the
    // second, at full factor.
    call.both_shadows = both || which == 1;
    ShadowPoint(points[which][0], points[which][1], ins.facing, h.full_size ? 1.0f : scale, h.x, h.y, &call.x,
                &call.y);
    DrawHeroShadow(call);
    ins.shadow_shown[which] = true;
  }
}

// The two kinds of insertion report their end differently. A scene insertion ends the macro's
// action, while a gesture sets gesture_state, and only if a command waited on it. A held pose
// takes precedence and starts again. The gesture flags are cleared before RestartHeldPose, and
// nothing is written after it, so whatever it sets up stays.
void EndHeroInsertion() {
  InsertionState& st = State();
  st.hero.playing = false;
  ++st.log.ends;
  if (!st.gesture_global) {
    script::EndAction(ActionKind::HeroInsertion, 0);
    return;
  }
  st.gesture_global = false;
  st.gesture_idle = false;
  scene::VariableTable& vars = scene::Scenes().variables;
  scene::SetVariable(vars, "SLAP", 0);
  scene::SetVariable(vars, "SHOOT", 0);
  const bool waited = st.gesture_waited;
  st.gesture_waited = false;
  if (st.gesture_state == GestureState::HeldPose) RestartHeldPose();
  else if (waited) st.gesture_state = GestureState::Ended;
}

}  // namespace

// Codes 0..2 work for everyone; the rest fall back to `current` for a person. For a hero with sign
// 1 and previous sign -1, code 3 gives -1, code 4 gives -1 and code -3 gives 1.
int InsertionFacing(int code, int sign, int previous_sign, bool hero, int current) {
  switch (code) {
    case 0: return 1;
    case 1: return -1;
    case 2: return sign < 0 ? -1 : 1;
    default: break;
  }
  if (!hero) return current;
  switch (code) {
    case 3: return sign > 0 && previous_sign > 0 ? 1 : -1;
    case 4: return previous_sign > 0 ? 1 : -1;
    case -3: return sign < 0 || previous_sign < 0 ? 1 : -1;
    default: return current;
  }
}

// Cuts the hero's insertion short so that another can take its place. Whatever waited on it is
// released, but a held pose is not restarted, unlike at a normal end.
void ReplaceHeroInsertion() {
  InsertionState& st = State();
  if (!st.hero.playing) return;
  st.hero.playing = false;
  if (!st.gesture_global) {
    script::EndAction(ActionKind::HeroInsertion, 0);
  } else if (st.gesture_waited) {
    // The command waiting on the gesture must not wait for ever.
    st.gesture_state = GestureState::Ended;
  }
  st.gesture_waited = false;
  st.gesture_global = false;
  st.gesture_idle = false;
}

void BeginHeroLines(int first, int count, int facing, float size_factor) {
  InsertionState& st = State();
  CharacterInsertion& ins = st.hero;
  ins.playing = true;
  ins.played = true;
  ins.line = static_cast<int16_t>(first);
  ins.end = static_cast<int16_t>(first + std::max(count, 0));
  ins.facing = static_cast<int16_t>(facing < 0 ? -1 : 1);
  ins.size_factor = size_factor;
  // The countdown starts at the full step delay, so the first frame comes one delay after the
  // start.
  World().counters.hero.store(World().hero.step_delay);
}

bool StartInsertion(int character, std::string_view name, int facing, float size_factor) {
  CharacterInsertion* ins = InsertionOf(character);
  if (!ins) return false;
  const scene::InsertionTable& t = scene::Scenes().insertions;
  const int index = scene::FindInsertion(t, name);
  // The name is looked up before anything is stopped, so an unknown name leaves the current
  // insertion playing.
  if (index < 0 || index >= std::min<int>(t.count, scene::kMaxInsertions)) return false;
  const scene::Insertion& entry = t.insertions[static_cast<size_t>(index)];
  if (character == kInsertionHero) {
    // This must come before BeginHeroLines: it clears `playing` and would otherwise stop the
    // insertion just begun.
    ReplaceHeroInsertion();
    BeginHeroLines(entry.firstLine, entry.lineCount, facing, size_factor);
    SetName(*ins, entry.name.view());
    return true;
  }
  // The replaced insertion never reaches its own end, so its action is closed here, or its macro
  // would keep waiting.
  if (ins->playing) script::EndAction(ActionKind::PersonInsertion, character);
  ins->playing = true;
  ins->played = true;
  ins->line = entry.firstLine;
  ins->end = static_cast<int16_t>(entry.firstLine + std::max<int16_t>(entry.lineCount, 0));
  ins->facing = static_cast<int16_t>(facing < 0 ? -1 : 1);
  ins->size_factor = 1.0f;
  SetName(*ins, entry.name.view());
  World().counters.person[character].store(World().persons[character].step_delay);
  return true;
}

void StepHeroInsertion() {
  WorldState& w = World();
  InsertionState& st = w.insertions;
  CharacterInsertion& ins = st.hero;
  if (!ins.playing || w.counters.hero.load() >= 1) return;
  HeroState& h = w.hero;
  const bool global = st.gesture_global;
  const scene::InsertionLine* line = ins.line < ins.end ? LineAt(ins.line) : nullptr;
  // Only a line of this insertion plays its sound: the line behind the last
  // belongs to the next insertion.
  if (line) global ? PlayGestureSound(*line) : PlaySceneSound(*line);
  w.counters.hero.store(h.step_delay);
  if (!line) {
    EndHeroInsertion();
    return;
  }
  if (LoadFrame(*line, global)) {
    float scale = h.full_size ? 1.0f : h.scale;
    // Only scene insertions use the size factor. A scale of 0.8 with factor 1.5 gives 1.2 and is
    // held at 1.0; very small results are held at 0.1.
    if (!global && !h.full_size) scale = std::clamp(scale * ins.size_factor, 0.1f, 1.0f);
    const int id = EnsureHeroDrawObject();
    if (DrawInsertionFrame(id, HotspotOf(*line, ins.facing), h.x, h.y, ins.facing, scale,
                           {&w.hero_frame, &w.hero_scaled}, &h.light_factor)) {
      h.drawn_in_scene = true;
      if (h.keeps_draw_order) KeepDrawOrder(kInsertionHero);
    }
    if (!(global && st.gesture_idle)) DrawHeroShadows(*line, ins, scale);
  }
  // Advances even when the frame could not be read, so a bad file skips a picture instead of
  // stalling the insertion and the macro behind it.
  ++ins.line;
}

void StepPersonInsertions() {
  WorldState& w = World();
  for (int p = 0; p < w.person_count; ++p) {
    CharacterInsertion& ins = w.insertions.persons[p];
    if (!ins.playing || w.counters.person[p].load() >= 1) continue;
    Person& r = w.persons[p];
    const scene::InsertionLine* line = ins.line < ins.end ? LineAt(ins.line) : nullptr;
    // Runs before the position is used for drawing, so any change it makes shows in this same
    // frame. It is left out while a film anima is set and on the closing step.
    if (line && w.film.anima < 0 && r.checks_hero) AvoidPerson(p);
    if (line) PlaySceneSound(*line);
    w.counters.person[p].store(r.step_delay);
    if (!line) {
      ins.playing = false;
      ++w.insertions.log.ends;
      script::EndAction(ActionKind::PersonInsertion, p);
      continue;
    }
    if (LoadFrame(*line, false)) {
      // A person who cannot be scaled is drawn at full size. Neither the size factor nor the
      // hero's clamp applies here.
      const float scale = r.full_size || !r.scalable ? 1.0f : r.scale;
      if (DrawInsertionFrame(r.draw_object, HotspotOf(*line, ins.facing), r.x, r.y, ins.facing, scale,
                             {&r.draw_buffer, &r.scaled}, &r.light_factor) &&
          r.keeps_draw_order)
        KeepDrawOrder(p);
      // Persons use only the first shadow point of a line.
      if (line->shadow1X < scene::kNoShadow) {
        int x = 0, y = 0;
        ShadowPoint(line->shadow1X, line->shadow1Y, ins.facing, scale, r.x, r.y, &x, &y);
        DrawPersonShadow(p, x, y);
      }
    }
    AdvancePersonFrame(r);
    ++ins.line;
  }
}

bool HeroInsertionPlays() { return World().insertions.hero.playing; }

bool PersonInsertionPlays(int person) { return IsPerson(person) && World().insertions.persons[person].playing; }

// No action is ended here, unlike when an insertion is replaced: the state is simply cleared. The
// loaded frame, the sound data and the log are kept.
void ResetInsertionsForScene() {
  InsertionState& st = World().insertions;
  st.hero = CharacterInsertion{};
  for (CharacterInsertion& p : st.persons) p = CharacterInsertion{};
  st.gesture_global = st.gesture_idle = st.gesture_waited = false;
  st.gesture_state = GestureState::Idle;
}

namespace {

using script::Step;

// Zero, negative, infinite and NaN factors become 1. A NaN would otherwise pass through the later
// std::clamp unchanged.
float Factor(float f) { return std::isfinite(f) && f > 0.0f ? f : 1.0f; }

// `character` indexes the person arrays unchecked, so callers must test it first. An unknown code
// keeps the facing of the character's last insertion.
int FacingFor(int character, int code) {
  const WorldState& w = World();
  if (character == kInsertionHero)
    return InsertionFacing(code, w.hero.sign, w.hero.previous_sign, true, w.insertions.hero.facing);
  const Person& r = w.persons[character];
  return InsertionFacing(code, r.sign, r.previous_sign, false, w.insertions.persons[character].facing);
}

void RunInsertion(Step& step) {
  const script::CommandRecord& c = step.cmd;
  const int who = c.Arg(2);
  if (who == kInsertionHero ? script::HeroCommandSkipped(step, who) : !IsPerson(who)) return;
  const float factor = who == kInsertionHero ? Factor(c.real) : 1.0f;
  // Starting comes before BeginAction because it may end the action of the insertion it replaces;
  // the other way round it could end the new one. Returning on failure keeps the macro from
  // waiting for an insertion that never began.
  if (!StartInsertion(who, script::FieldView(c.text2), FacingFor(who, c.Arg(1)), factor)) return;
  if (who == kInsertionHero) script::BeginAction(step, ActionKind::HeroInsertion, 0, true, c.mode == '-');
  else script::BeginAction(step, ActionKind::PersonInsertion, who, true, c.mode == '-');
}

// Starts an insertion as RUNINSERTION does but begins no action, so the macro does not wait on it.
// The size factor is 1 even for the hero.
void InitFirst(Step& step) {
  const script::CommandRecord& c = step.cmd;
  const int who = c.Arg(2);
  if (who == kInsertionHero ? script::HeroCommandSkipped(step, who) : !IsPerson(who)) return;
  StartInsertion(who, script::FieldView(c.text2), FacingFor(who, c.Arg(1)), 1.0f);
}

}  // namespace

void InstallInsertionCommands() {
  Install("RUNINSERTION", RunInsertion);
  Install("INITFIRST", InitFirst);
  InstallGestureCommands();
}

}  // namespace vv::world
