// The hero's gestures and the commands that play them.
#include "world/gesture.h"

#include <array>
#include <cstdio>

#include "scene/scene_state.h"
#include "scene/variables.h"
#include "world/commands.h"
#include "world/hero_sprites.h"
#include "world/insertion.h"
#include "world/insertion_internal.h"
#include "world/world_state.h"

namespace vv::world {
namespace {

using script::Step;

constexpr int kViews = 5;

// Views 1, 3 and 4 have the shooting and punching gestures; their names by
// view, the first for mirror sign +1, the second for -1.
struct SignedNames {
  const char* plus;
  const char* minus;
};
// A null pair marks a view without the gesture; GestureName turns it into an empty name, and
// nothing starts.
constexpr std::array<SignedNames, kViews> kShootNames{{
    {nullptr, nullptr}, {"PRL", "PRP"}, {nullptr, nullptr}, {"SPL", "SPP"}, {"STP", "STL"}}};
// Unlike the shooting names, these do not depend on the mirror sign.
constexpr std::array<const char*, kViews> kSlapNames{nullptr, "PRO", nullptr, "34P", "34T"};
constexpr std::array<const char*, kViews> kPickupFirst{"PP_D", "PP_L", "PP_U", "SC34P", "PP_RU"};
constexpr std::array<const char*, kViews> kPickupSecond{"PM_D", "PM_L", "PM_U", "PM_LD", "PM_RU"};
constexpr std::array<const char*, kViews> kGiveViews{"D", "L", "U", "LD", "RU"};
// The order is that of the command's argument; a number outside 0 to 3 picks the last.
constexpr std::array<const char*, 4> kGiveKinds{"DAJE_DO_WYC_", "CHOWA_WYC_", "STAY_DO_WYC_", "OPUSZCZA_WYC_"};

InsertionState& State() { return World().insertions; }

bool ValidView(int view) { return view >= 0 && view < kViews; }

// A number the row does not list gives its last variant.
int Variant(int n, int last) { return n >= 0 && n <= last ? n : last; }

void SetVariable(const char* name, int16_t value) { scene::SetVariable(scene::Scenes().variables, name, value); }

// The idle mark is set only after the gesture has begun, so a failed start leaves it as it was.
bool StartIdle(std::string_view name) {
  if (name.empty() || !StartGesture(name, World().hero.sign, 1.0f)) return false;
  State().gesture_idle = true;
  return true;
}

// The command stays and runs again next frame; false inside "PRE".
bool Stay(Step& step) { return script::RepeatStep(step); }

// Runs once per frame for as long as the command repeats itself. The first run starts the gesture
// and sets Playing, later runs only repeat the step, and the run that finds Ended sets Idle and
// returns without repeating, which lets the macro go on.
void WaitingGesture(Step& step, GestureCommand command) {
  InsertionState& st = State();
  const HeroState& h = World().hero;
  switch (st.gesture_state) {
    case GestureState::Playing:
      Stay(step);
      return;
    case GestureState::Ended:
      st.gesture_state = GestureState::Idle;
      return;
    case GestureState::Idle:
    // A held pose does not block a new gesture; it is treated like Idle and replaced.
    case GestureState::HeldPose: {
      const std::string name = GestureName(command, h.view, h.outfit, h.sign, step.cmd.Arg(1));
      // A gesture that cannot start lets its macro go on.
      if (name.empty() || !StartGesture(name, h.sign, 1.0f)) return;
      st.gesture_state = GestureState::Playing;
      st.gesture_waited = true;
      Stay(step);
      return;
    }
  }
}

// Variants 0 and 2 hold the macro until the gesture ends, while variant 1 leaves the hero in a
// held pose and lets the macro go on at once.
void SlapF(Step& step) {
  InsertionState& st = State();
  const HeroState& h = World().hero;
  const int n = Variant(step.cmd.Arg(1), 2);
  // In a view without a slap the command ends here, whatever the gesture state, and leaves that
  // state alone.
  if (GestureName(GestureCommand::SlapF, h.view, h.outfit, h.sign, n).empty()) return;
  switch (st.gesture_state) {
    case GestureState::Playing:
      Stay(step);
      return;
    case GestureState::Ended:
      st.gesture_state = GestureState::Idle;
      return;
    case GestureState::Idle:
    case GestureState::HeldPose: {
      if (!StartGesture(GestureName(GestureCommand::SlapF, h.view, h.outfit, h.sign, n), h.sign, 1.0f)) {
        // A failed start also gives up a held pose, where WaitingGesture would leave the state as
        // it is.
        st.gesture_state = GestureState::Idle;
        return;
      }
      // Set at the start of the slap and not at its end. The repeated runs return from the Playing
      // case, so one command sets it once.
      SetVariable("SLAP", 1);
      if (n == 1) {
        st.gesture_state = GestureState::HeldPose;
        return;
      }
      st.gesture_state = GestureState::Playing;
      st.gesture_waited = true;
      Stay(step);
      return;
    }
  }
}

// Starts the gesture and returns without repeating the step or touching the gesture state, so the
// macro does not wait. The variable is set only if the gesture really started. The 0 has no
// effect, as Shoot and Slap names carry no number.
void OnePhase(GestureCommand command, const char* variable) {
  const HeroState& h = World().hero;
  const std::string name = GestureName(command, h.view, h.outfit, h.sign, 0);
  if (!name.empty() && StartGesture(name, h.sign, 1.0f)) SetVariable(variable, 1);
}

// These wrappers give each command the signature Install takes; RunGestureCommand reaches the same
// code by enum value.
void Pickup(Step& step) { WaitingGesture(step, GestureCommand::Pickup); }
void Give(Step& step) { WaitingGesture(step, GestureCommand::Give); }
void ShootF(Step& step) { WaitingGesture(step, GestureCommand::ShootF); }
void Shoot(Step&) { OnePhase(GestureCommand::Shoot, "SHOOT"); }
void Slap(Step&) { OnePhase(GestureCommand::Slap, "SLAP"); }

}  // namespace

// Builds the name from tables by view, outfit and variant, and returns an empty string when there
// is no such gesture. Outfit 1 selects the second set, any other value the first.
std::string GestureName(GestureCommand command, int view, int outfit, int sign, int n) {
  if (!ValidView(view)) return {};
  const size_t v = static_cast<size_t>(view);
  const bool second = outfit == 1;
  switch (command) {
    case GestureCommand::Pickup:
      // View 1 in the first outfit with n 0 gives "PP_L0"; every other n ends in "1".
      return std::string(second ? kPickupSecond[v] : kPickupFirst[v]) + (n == 0 ? "0" : "1");
    case GestureCommand::Give:
      // View 3, outfit 1 and n 7 give "OPUSZCZA_WYC_DM_LD", since 7 falls back to the last kind.
      return std::string(kGiveKinds[static_cast<size_t>(Variant(n, 3))]) + (second ? "DM_" : "DP_") + kGiveViews[v];
    case GestureCommand::ShootF:
    case GestureCommand::Shoot: {
      // A sign of 0 counts as plus. View 1, outfit 1, sign -1 and n 5 give "SWPRP1" for ShootF and
      // "SWPRP" for Shoot.
      const char* name = sign < 0 ? kShootNames[v].minus : kShootNames[v].plus;
      if (!name) return {};
      std::string out = std::string(second ? "SW" : "SP") + name;
      if (command == GestureCommand::ShootF) out += std::to_string(Variant(n, 1));
      return out;
    }
    case GestureCommand::SlapF:
    case GestureCommand::Slap: {
      if (!kSlapNames[v]) return {};
      std::string out = std::string(second ? "BW" : "BO") + kSlapNames[v];
      // View 3 in the first outfit with n 2 gives "BO34P2" here, while Slap stops at "BO34P".
      if (command == GestureCommand::SlapF) out += std::to_string(Variant(n, 2));
      return out;
    }
  }
  return {};
}

bool StartGesture(std::string_view name, int facing, float size_factor) {
  scene::SceneState& s = scene::Scenes();
  if (!s.globalFiles) return false;
  bool found = false;
  // Loading comes before the hero's current insertion is replaced, so an unknown name leaves that
  // one untouched.
  if (!scene::LoadGlobalInsertion(s.insertions, *s.globalFiles, name, found).ok() || !found) return false;
  // The loaded entry sits one past the scene's own insertions, at index `count`, which is not
  // raised here.
  const scene::Insertion& entry = s.insertions.insertions[static_cast<size_t>(s.insertions.count)];
  ReplaceHeroInsertion();
  BeginHeroLines(entry.firstLine, entry.lineCount, facing, size_factor);
  InsertionState& st = State();
  st.gesture_global = true;
  ++st.log.gestures_started;
  // A string_view need not end in a zero, hence the explicit length. A name too long for the field
  // is cut, and the hero's copy below is cut from this one.
  std::snprintf(st.log.last_gesture, sizeof st.log.last_gesture, "%.*s", static_cast<int>(name.size()), name.data());
  std::snprintf(st.hero.name, sizeof st.hero.name, "%s", st.log.last_gesture);
  return true;
}

// The name is built anew from the hero's present view, outfit and sign, with 1 as the variant
// SlapF holds. The gesture state is not changed.
void RestartHeldPose() {
  const HeroState& h = World().hero;
  const std::string name = GestureName(GestureCommand::SlapF, h.view, h.outfit, h.sign, 1);
  if (!name.empty()) StartGesture(name, h.sign, 1.0f);
}

void RunGestureCommand(Step& step, GestureCommand command) {
  switch (command) {
    case GestureCommand::Pickup:
    case GestureCommand::Give:
    case GestureCommand::ShootF: WaitingGesture(step, command); return;
    case GestureCommand::SlapF: SlapF(step); return;
    case GestureCommand::Shoot: OnePhase(command, "SHOOT"); return;
    case GestureCommand::Slap: OnePhase(command, "SLAP"); return;
  }
}

void PlayIdleGesture(std::string_view name) {
  InsertionLog& log = State().log;
  ++log.idle_requests;
  std::snprintf(log.last_idle, sizeof log.last_idle, "%.*s", static_cast<int>(name.size()), name.data());
  // The request is already counted and logged here; if the hero is busy it is dropped, not kept
  // for later.
  if (HeroInsertionPlays()) return;
  StartIdle(name);
}

// `number` matters only for views 0 and 3 of the first outfit. The second outfit has a single
// gesture, in view 3, and does nothing in the others.
void ExtraIdleGesture(int number) {
  const HeroState& h = World().hero;
  const bool nine = number == 9;
  if (h.outfit == 1) {
    if (h.view == 3) StartIdle("MOW34");
    return;
  }
  switch (h.view) {
    case 0:
      if (nine) StartIdle("KOLT");
      else StartIdle(script::NextRandom() % 2 == 0 && scene::GetVariable(scene::Scenes().variables, "GUN") != 0
                         ? "KOLT"
                         : "KLFR");
      return;
    case 1: StartIdle("KLPRO"); return;
    case 2: StartIdle("KLTYL"); return;
    case 3: StartIdle(nine ? "MONETA" : "34PKL"); return;
    case 4: StartIdle("34TKL"); return;
    default: return;
  }
}

void WearSecondOutfit() {
  // The test avoids loading an outfit the hero already wears.
  if (World().hero.outfit == 0) LoadHeroOutfit(1);
}

void WearFirstOutfit() {
  if (World().hero.outfit == 1) LoadHeroOutfit(0);
}

bool HeroLastAnimationFinished() { return !HeroInsertionPlays(); }

void InstallGestureCommands() {
  Install("PICKUP", Pickup);
  Install("GIVE", Give);
  Install("SHOOTF", ShootF);
  Install("SLAPF", SlapF);
  Install("SHOOT", Shoot);
  Install("SLAP", Slap);
}

}  // namespace vv::world
