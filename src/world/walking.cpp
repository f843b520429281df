// The hero's and the persons' walks and steps, stepping aside, footsteps.
#include "world/walking.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/effects.h"
#include "gfx/display.h"
#include "scene/scene_state.h"
#include "script/interpreter.h"
#include "world/character_draw.h"
#include "world/directions.h"
#include "world/turns.h"
#include "world/world.h"
#include "world/world_state.h"

namespace vv::world {
namespace {

// Moves the hero and the persons of the scene step by step, gives them their shadows and
// footsteps, and makes the hero give way to a person coming at him. A hero's walk is a list of
// waypoints: the start routines fill it and register its owner, HeadForWaypoint passes over the
// points already reached, and WalkTowards sets target, velocity and facing for the next one.
// HeroWalkStep then moves him until the last point, where FinishWalk releases the owner. Persons
// have no path: PersonWalkTo aims them straight at one point and PersonWalkStep takes them there.
// Everything works on the one shared world state, and an old walk must be ended before a new owner
// is registered.
constexpr double kPi = 3.141592;
constexpr double kVertical = 0.3;
constexpr int kScreenWidth = 640;

WalkHooks g_hooks;

HeroState& Hero() { return World().hero; }
HeroWalk& Walk() { return World().walk.hero; }

Point16 At(float x, float y) { return {Coord16(x), Coord16(y)}; }

void Trace(const std::string& line) {
  if (g_hooks.trace) g_hooks.trace(line);
}

std::string PointText(Point16 p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

void TraceWaypoint() {
  const HeroWalk& w = Walk();
  if (!g_hooks.trace || w.waypoint < 0 || w.waypoint >= w.path.count) return;
  Trace("walk waypoint " + std::to_string(w.waypoint) + " " + PointText(w.path.points[static_cast<size_t>(w.waypoint)]));
}

bool MacroActive(int m) {
  const script::ScriptTables& t = script::Script();
  return m >= 0 && m < t.macro_count && t.macros[m].active;
}

// Velocity of `speed` pixels per step along the angle (vertical x 0.3).
void VelocityOf(std::optional<int> angle, int speed, float* vx, float* vy) {
  // Without an angle there is no direction to move in, so both parts are set to zero instead of
  // keeping the last walk's velocity.
  if (!angle) {
    *vx = *vy = 0.0f;
    return;
  }
  // Speed 10 at 90 degrees gives vx near 0 and vy 3, since the vertical part shrinks to 0.3; at 0
  // degrees it gives vx 10 and vy 0. The character's scale is not in here yet; each step
  // multiplies by it.
  const double a = *angle * kPi / 180.0;
  *vx = static_cast<float>(speed * std::cos(a));
  *vy = static_cast<float>(speed * std::sin(a) * kVertical);
}

// The walk is over at its last waypoint (or before it began): the owner is
// released, and a hero whose issuing macro has ended stands.
void FinishWalk() {
  // Copied before EndHeroWalk, which calls into the script layer, so the test below is about the
  // macro of the walk that just ended. A walk without an owner has issuer -1, which never counts
  // as active, so the hero then stands.
  const int16_t issuer = Walk().issuer;
  EndHeroWalk();
  if (!MacroActive(issuer)) StandHero();
}

// From the current waypoint on: the first one the hero is not at already
// gets him walking; past the last the walk is over.
void HeadForWaypoint() {
  HeroWalk& w = Walk();
  TraceWaypoint();
  // WalkTowards returns true when the hero is within reach of the point and has been put on it, so
  // the loop may skip several close waypoints in one call. It ends because the index grows up to
  // path.count. The caller must have filled the path and set a valid index.
  while (WalkTowards(w.path.points[static_cast<size_t>(w.waypoint)].x, w.path.points[static_cast<size_t>(w.waypoint)].y)) {
    if (w.waypoint + 1 >= w.path.count) {
      Trace("walk end " + PointText(At(Hero().x, Hero().y)));
      FinishWalk();
      return;
    }
    ++w.waypoint;
    TraceWaypoint();
  }
}

void BeginWalk(int16_t issuer) {
  HeroWalk& w = Walk();
  w.active = true;
  w.issuer = issuer;
  // Cleared so that EndHeroWalk restores the walking-turns setting only if this walk itself has
  // saved it.
  w.turns_forced_off = false;
}

void ForceTurnsOff() {
  HeroWalk& w = Walk();
  w.turns_forced_off = true;
  // The old setting must be saved before it is overwritten. A second call within one walk would
  // save the forced value and leave the turns off for good, so HeroWalkTo calls this once, after
  // the previous walk has restored its own.
  w.walking_turns_before = Hero().walking_turns_off;
  Hero().walking_turns_off = true;
}

void TraceSearch(const WalkSearchLog& log) {
  if (!g_hooks.trace) return;
  Trace("walk search " + PointText(log.from) + " " + PointText(log.to) + " mode " + std::to_string(log.mode) +
        " visits " + std::to_string(log.report.visits) + " cut " + SearchCutName(log.report.cut) + " raw" +
        PathText(log.raw) + " planned" + PathText(log.planned));
}

// The hero's first walk in a scene turns him toward its target at once.
void FaceFirstWalk(int x, int y) {
  HeroWalk& w = Walk();
  // Later walks leave the facing to WalkTowards, which queues a turn; the mark lasts until the
  // scene reset builds a new HeroWalk.
  if (w.walked_in_scene) return;
  w.walked_in_scene = true;
  FaceTowards(Hero(), x, y, true);
}

int Scroll() { return gfx::Display().view_offset_x; }

// Keeps the last step's values and a running count; PlayStepSound calls it for silent steps too.
void LogStep(int sound, float k, int left, int right) {
  SoundLog& log = World().sounds;
  ++log.footsteps;
  log.last_footstep_scale = k;
  log.last_footstep_sound = sound;
  log.last_footstep_left = left;
  log.last_footstep_right = right;
}

// Distance on the floor with the vertical part weighted three times: dx 40 and dy 10 give the root
// of 1600 + 900, which is 50.
double PerspectiveLength(double dx, double dy) { return std::sqrt(dx * dx + 9.0 * dy * dy); }

}  // namespace

WalkHooks& Walking() { return g_hooks; }

std::string PathText(const Path& path) {
  std::string out;
  // Each point brings its own leading space, so the text can follow a word directly, and an empty
  // path adds nothing.
  for (const Point16& p : path.View()) out += " " + PointText(p);
  return out;
}

void SetWalkLocked(bool locked) { World().walk.locked = locked; }
bool WalkLocked() { return World().walk.locked; }

bool HeroWalkActive() { return Walk().active; }

void EndHeroWalk() {
  HeroWalk& w = Walk();
  HeroState& h = Hero();
  if (!w.active) return;
  // Cleared before EndAction at the bottom, so a second call returns early and the owner is
  // released once per walk.
  w.active = false;
  h.walking = false;
  h.stepping_aside = false;
  w.remembered_ax = w.remembered_ay = kFarAway;
  if (w.turns_forced_off) h.walking_turns_off = w.walking_turns_before;
  w.turns_forced_off = false;
  script::EndAction(script::ActionKind::HeroWalk, 0);
}

void StopHeroWalk() {
  if (Walk().active) {
    Trace("walk stop " + PointText(At(Hero().x, Hero().y)));
    EndHeroWalk();
  }
  // Also done without an active walk, because WalkTowards sets this flag by itself. Unlike
  // FinishWalk, this does not make the hero stand.
  Hero().walking = false;
}

void HeroWalkTo(int x, int y, int mode, int caller, script::Step* owner) {
  script::StopOutMacros(caller);
  // The old walk must end before BeginAction: both use the same action key (HeroWalk, 0), so
  // ending it later would release the new owner.
  StopHeroWalk();
  if (owner) script::BeginAction(*owner, script::ActionKind::HeroWalk, 0, true, owner->cmd.mode == '-');
  BeginWalk(owner ? static_cast<int16_t>(owner->macro) : int16_t{-1});

  WalkSearchLog& log = World().walk.last;
  HeroState& h = Hero();
  const Point16 own = At(h.x, h.y);
  ++log.searches;
  PlanWalk(SceneWalkMap(), own, {Coord16(x), Coord16(y)}, mode, &log);
  HeroWalk& w = Walk();
  // With no walkable point near him he keeps his facing, and the scene's first walk still counts
  // as not taken.
  if (!log.no_walk) FaceFirstWalk(x, y);
  TraceSearch(log);
  // Fewer than two points leave nothing to walk to. The walk was already begun, so it has to be
  // finished here for its owner to be released.
  if (log.planned.count < 2) {
    FinishWalk();
    return;
  }
  w.path = log.planned;
  // Point 0 is where the hero stands, so the first goal is point 1.
  w.waypoint = 1;
  // A path with more than one leg is walked without walking turns. This comes before
  // HeadForWaypoint, which may queue a turn at once, or end the walk and restore the setting.
  if (w.path.count > 2) ForceTurnsOff();
  HeadForWaypoint();
}

void PlanWalk(const WalkMap& map, Point16 own, Point16 to, int mode, WalkSearchLog* log) {
  log->from = own;
  log->to = to;
  log->mode = mode;
  log->start_moved = false;
  log->no_walk = false;
  log->detours = {};
  // Emptied first, so that the early return for no_walk leaves a path of no points, which
  // HeroWalkTo takes as a walk already over.
  log->planned.count = 0;
  log->found = FindPath(map, own, to, &log->raw, &log->report);
  if (!log->found) {
    const std::optional<Point16> near = NearestWalkablePoint(map, own.x, own.y);
    if (!near) {
      log->no_walk = true;
      return;
    }
    // If the nearest walkable point is the hero's own, a second search would only repeat the
    // failed one.
    if (near->x != own.x || near->y != own.y) {
      log->start_moved = true;
      log->from = *near;
      // Kept across the second search so the report holds the sum of both: 120 visits and then 80
      // are logged as 200.
      const int visits = log->report.visits;
      log->found = FindPath(map, *near, to, &log->raw, &log->report);
      log->report.visits += visits;
    }
  }
  // Reached when the last search made has failed. The line starts at the hero's own position even
  // if the search was moved, and no detours are planned for it. With two points it is a single
  // leg, so walking turns stay as they are.
  if (!log->found) {
    // No path: straight toward the point.
    log->planned.Insert(0, std::array<Point16, 2>{own, to});
    return;
  }
  log->planned = log->raw;
  log->detours = PlanDetours(map, log->planned, mode);
  // Added after the detours, so they are planned without this leg. With the hero's position as
  // point 0, the nearest walkable point becomes waypoint 1 and he really walks there first.
  if (log->start_moved && log->planned.count > 0) log->planned.Insert(0, {&own, 1});
}

void HeroWalkStraight(int x, int y, int facing_code, script::Step* owner) {
  StopHeroWalk();
  if (owner) script::BeginAction(*owner, script::ActionKind::HeroWalk, 0, true, owner->cmd.mode == '-');
  BeginWalk(owner ? static_cast<int16_t>(owner->macro) : int16_t{-1});
  HeroState& h = Hero();
  // The test is on having been drawn, not on having walked: a hero already visible does not snap
  // round here.
  if (!h.drawn_in_scene) FaceTowards(h, x, y, true);
  // Set even when he was not turned, so a later planned walk in this scene does not snap his
  // facing.
  Walk().walked_in_scene = true;
  HeroWalk& w = Walk();
  w.path.count = 0;
  w.path.Insert(0, std::array<Point16, 2>{At(h.x, h.y), Point16{Coord16(x), Coord16(y)}});
  w.waypoint = 1;
  // Holds just for the call to HeadForWaypoint, where WalkTowards picks the facing; left on, it
  // would also fix the facing of later walks.
  h.fixed_direction = true;
  h.fixed_facing = static_cast<int16_t>(facing_code);
  HeadForWaypoint();
  h.fixed_direction = false;
}

void ClickWalkTo(int x, int y) {
  if (!WalkLocked()) HeroWalkTo(x, y, kWalkToPoint, -1);
}

bool WalkTowards(int x, int y) {
  HeroState& h = Hero();
  HeroWalk& w = Walk();
  const Facing before{h.view, h.sign};
  // Read before the two flags are set below, since QueueTurn needs to know whether he was already
  // moving.
  const bool moving = h.walking || h.stepped_since_standing;
  h.previous_sign = h.sign;
  h.target_x = Coord16(x);
  h.target_y = Coord16(y);
  h.sign = 1;
  const std::optional<int> angle = AngleOf(x - static_cast<double>(h.x), y - static_cast<double>(h.y));
  Facing f = before;
  // When he is exactly on the point there is no angle; a fixed facing is then looked up from its
  // code, otherwise the old facing stays.
  if (angle) f = ChooseHeroFacing(h, *angle);
  else if (h.fixed_direction) f = FacingFromCode(h.fixed_facing);
  h.view = f.view;
  h.sign = f.sign;
  VelocityOf(angle, h.speed, &h.vx, &h.vy);
  // The window shrinks with the hero. At scale 0.5 it is 7.5 by 3 pixels, so 7 across and 2 down
  // counts as arrived, while 8 across does not. Both directions must fit.
  if (std::abs(TruncInt(x - static_cast<double>(h.x))) < kHeroArriveX * h.scale &&
      std::abs(TruncInt(y - static_cast<double>(h.y))) < kHeroArriveY * h.scale) {
    h.x = static_cast<float>(x);
    h.y = static_cast<float>(y);
    h.sign = h.previous_sign;
    h.view = before.view;
    return true;
  }
  // Distances remembered from the last waypoint could be smaller than the way to this one, and the
  // first step would then be taken for passing it.
  w.remembered_ax = w.remembered_ay = kFarAway;
  h.walking = true;
  h.stepped_since_standing = true;
  QueueTurn(h, f.view, f.sign, before.view, before.sign, moving);
  return false;
}

void HeroWalkStep() {
  WorldState& ws = World();
  HeroState& h = ws.hero;
  HeroWalk& w = ws.walk.hero;
  // The countdown is reloaded first, so it is set again whichever way this step returns.
  ws.counters.hero.store(HeroStepReload(h));
  const int ax = std::abs(TruncInt(static_cast<double>(h.x) - h.target_x));
  const int ay = std::abs(TruncInt(static_cast<double>(h.y) - h.target_y));
  const int nx = std::abs(TruncInt(h.x + kPassLookahead * static_cast<double>(h.vx) * h.scale - h.target_x));
  const int ny = std::abs(TruncInt(h.y + kPassLookahead * static_cast<double>(h.vy) * h.scale - h.target_y));
  // Compares the distance four steps ahead with the one stored at the previous step. Toward x 120
  // with steps of 10: at 100 the stored distance is 30 and he would reach 140, 20 away, so he goes
  // on; at 110 the stored one is 20 and he would reach 150, 30 away, so the waypoint counts as
  // passed.
  if (nx > w.remembered_ax || ny > w.remembered_ay) {
    // He would pass the waypoint within four steps.
    if (!w.active || w.waypoint + 1 >= w.path.count) {
      // At the end he is put exactly on the target, and the script variables follow before the
      // walk's owner is released.
      h.x = h.target_x;
      h.y = h.target_y;
      SetHeroPositionVariables();
      Trace("walk end " + PointText(At(h.x, h.y)));
      if (w.active) FinishWalk();
      else h.walking = false;
      return;
    }
    // At a waypoint in between he is not put on the point but heads for the next one from where he
    // is. This call takes no step, so the countdown is set to 0 and the next step need not wait.
    ++w.waypoint;
    HeadForWaypoint();
    ws.counters.hero.store(0);
    return;
  }
  w.remembered_ax = ax;
  w.remembered_ay = ay;
  // The scale is renewed before the move, so the step's length fits the place he leaves: vx 8 at
  // scale 0.5 moves him 4 pixels.
  RecomputeHeroScale(h);
  h.x += h.vx * h.scale;
  h.y += h.vy * h.scale;
  SetHeroPositionVariables();
  if (g_hooks.hero_stepped) g_hooks.hero_stepped(h.x);
  else ++ws.seams.scroll_margin_tests;
  const int frame = h.walk_frame;
  DrawHeroWalkFrame();
  HeroShadowCall shadow;
  shadow.view = h.view;
  shadow.sign = h.sign;
  shadow.x = TruncInt(h.x);
  shadow.y = TruncInt(h.y);
  DrawHeroShadow(shadow);
  // Two footfalls per walk cycle, at its start and its middle, tested on the frame number read
  // before drawing.
  if (frame == 0 || frame == kWalkFrames / 2) PlayHeroFootstep(h.scale);
  h.walk_frame = frame >= kWalkFrames - 1 ? 0 : frame + 1;
}

void SetHeroPositionVariables() {
  scene::VariableTable& v = scene::Scenes().variables;
  scene::SetVariableAt(v, v.builtIn.vaskX, static_cast<int16_t>(Coord16(Hero().x)));
  scene::SetVariableAt(v, v.builtIn.vaskY, static_cast<int16_t>(Coord16(Hero().y)));
}

void PersonWalkTo(int p, int x, int y, int direction, script::Step* owner) {
  WorldState& ws = World();
  const scene::PersonTable& table = scene::Scenes().persons;
  // Both counts are checked because the moving person and its pictures come from two different
  // tables.
  if (p < 0 || p >= ws.person_count || p >= table.count) return;
  Person& r = ws.persons[p];
  if (owner) {
    script::BeginAction(*owner, script::ActionKind::PersonWalk, p, true, owner->cmd.mode == '-');
    r.waiting_macro = static_cast<int16_t>(owner->macro);
  }
  r.target_x = Coord16(x);
  r.target_y = Coord16(y);
  r.walking = true;
  const std::optional<int> angle = AngleOf(x - static_cast<double>(r.x), y - static_cast<double>(r.y));
  const scene::Person& pictures = table.persons[static_cast<size_t>(p)];
  // A forced direction chooses the pictures alone; the velocity below still follows the angle.
  // With neither, the old direction stays and the velocity is zero, and the first step finds the
  // person arrived.
  if (direction >= 0 && direction < scene::kPersonDirections) PersonDirectionWithFallbacks(r, pictures, direction);
  else if (angle) PersonDirectionFromAngle(r, pictures, *angle);
  VelocityOf(angle, r.speed, &r.vx, &r.vy);
}

namespace {

void PersonArrives(int p) {
  Person& r = World().persons[p];
  r.walking = false;
  r.waiting_macro = -1;
  script::EndAction(script::ActionKind::PersonWalk, p);
}

// The step would take the person to or beyond its target: a step wider
// than the arrival window would otherwise walk on past it for ever.
bool StepPassesTarget(const Person& r) {
  const double tx = r.target_x - static_cast<double>(r.x), ty = r.target_y - static_cast<double>(r.y);
  const double sx = static_cast<double>(r.vx) * r.scale, sy = static_cast<double>(r.vy) * r.scale;
  // A zero step would make the sum below 0 and look like a passed target.
  if (sx == 0.0 && sy == 0.0) return false;
  // Positive while the target still lies ahead after the step. With the target 12 to the right and
  // a step of 15 it is (12 - 15) x 15 = -45, so it is passed; with the target 30 away it is 15 x
  // 15 = 225, so it is not.
  return (tx - sx) * sx + (ty - sy) * sy <= 0.0;
}

}  // namespace

void AdvancePersonFrame(Person& r) {
  // At least one frame, so that a person without frames stays at 0. With 4 frames, 3 goes on to 0,
  // and backward 0 goes to 3.
  const int n = std::max<int>(r.frames_per_direction, 1);
  if (r.backward) r.current_frame = static_cast<int16_t>(r.current_frame <= 0 ? n - 1 : r.current_frame - 1);
  else r.current_frame = static_cast<int16_t>(r.current_frame + 1 >= n ? 0 : r.current_frame + 1);
}

namespace {

// A walking person's shadow sits at its feet moved by SHIFTSHADOWP's offset.
void DrawPersonWalkShadow(int p) {
  const Person& r = World().persons[p];
  float dx = 0.0f, dy = 0.0f;
  PersonShadowOffset(p, &dx, &dy);
  DrawPersonShadow(p, TruncInt(r.x + dx * static_cast<double>(r.scale)), TruncInt(r.y + dy * static_cast<double>(r.scale)));
}

}  // namespace

void PersonWalkStep(int p) {
  WorldState& ws = World();
  Person& r = ws.persons[p];
  ws.counters.person[p].store(r.step_delay);
  // This needs no walk and moves nothing; clearing the flag afterwards keeps it to a single
  // drawing.
  if (r.showing_fixed_frame) {
    // A fixed frame is drawn once where the person stands.
    RecomputePersonScale(r, 0.01f);
    DrawPersonFrame(p);
    DrawPersonWalkShadow(p);
    r.showing_fixed_frame = false;
    return;
  }
  const int ax = std::abs(TruncInt(r.target_x - static_cast<double>(r.x)));
  const int ay = std::abs(TruncInt(r.target_y - static_cast<double>(r.y)));
  bool arrived = ax < kPersonArriveX && ay < kPersonArriveY;
  // Needed before StepPassesTarget, which multiplies the velocity by this scale just as the move
  // below does.
  RecomputePersonScale(r, 0.01f);
  if (!arrived && StepPassesTarget(r)) arrived = true;
  if (arrived) PersonArrives(p);  // it still takes this step
  // The last step is not cut to fit: a person 12 pixels short with a step of 15 ends 3 beyond its
  // target.
  r.x += r.vx * r.scale;
  r.y += r.vy * r.scale;
  if (r.checks_hero) AvoidPerson(p);
  DrawPersonFrame(p);
  DrawPersonWalkShadow(p);
  if (r.current_frame >= 0 && r.current_frame < kMaxPersonFrames && r.step_sounds[static_cast<size_t>(r.current_frame)] >= 0)
    PlayStepSound(r.step_sounds[static_cast<size_t>(r.current_frame)], r.scale, r.x);
  AdvancePersonFrame(r);
}

void AvoidPerson(int p) {
  WorldState& ws = World();
  HeroState& h = ws.hero;
  const Person& r = ws.persons[p];
  // One sidestep at a time; EndHeroWalk clears the flag.
  if (h.stepping_aside) return;
  float sdx = 0.0f, sdy = 0.0f;
  PersonShadowOffset(p, &sdx, &sdy);
  // Distances are measured from where the person's shadow falls, not from its drawn position.
  const double rx = r.x + sdx * static_cast<double>(r.scale), ry = r.y + sdy * static_cast<double>(r.scale);
  const double reach = kAsideReach * h.scale;
  const double now = PerspectiveLength(rx - h.x, ry - h.y);
  if (!(now < reach)) return;
  const double next = PerspectiveLength(rx + r.vx * static_cast<double>(r.scale) - h.x,
                                        ry + r.vy * static_cast<double>(r.scale) - h.y);
  // Strictly less: a person whose step leaves the distance equal is treated like one coming
  // nearer.
  if (now < next) {
    // Going away: he need not move, but he stops where he is.
    if (HeroWalkActive()) StandHero();
    return;
  }
  struct Place {
    double x, y, distance;
  };
  std::array<Place, 4> places;
  // Gives the place at the full reach from the hero along (u, w). Dividing the vertical part by 3
  // makes PerspectiveLength of the offset equal to the reach. Zero parts become 1, so the length
  // is never zero.
  const auto across = [&](int u, int w) {
    if (u == 0) u = 1;
    if (w == 0) w = 1;
    const double len = std::sqrt(static_cast<double>(u) * u + static_cast<double>(w) * w);
    const double x = h.x + u * reach / len, y = h.y + w * reach / (3.0 * len);
    return Place{x, y, PerspectiveLength(x - rx, y - ry)};
  };
  // The two directions at right angles to the person's velocity. With velocity (4, 0) and scale 1
  // they are (1, 4) and (1, -4), about 49 pixels right and 65 down or up.
  places[0] = across(TruncInt(-r.vy), TruncInt(r.vx));
  places[1] = across(TruncInt(r.vy), TruncInt(-r.vx));
  const double side = kAsideSideways * h.scale;
  places[2] = {h.x - side, h.y, side};
  places[3] = {h.x + side, h.y, side};
  // Farthest first. The sort is stable and both sideways places have the same distance, so left is
  // tried before right.
  std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.distance > b.distance; });
  const WalkMap& map = SceneWalkMap();
  // The first place outside the obstacles and inside the walk area is taken; if none fits, the
  // hero carries on as he was.
  for (const Place& pl : places) {
    const int x = TruncInt(pl.x), y = TruncInt(pl.y);
    if (PointInObstacle(map, x, y) >= 0 || PointInWalkArea(map, x, y) == 0) continue;
    // The person's macro is passed as the caller, so starting this walk does not stop the macro
    // that moves the person.
    HeroWalkTo(x, y, kWalkAside, r.waiting_macro);
    // Set after HeroWalkTo, which ends the old walk and clears the flag. If the new walk is over
    // at once it must stay false, since nothing would clear it and he would ignore persons from
    // then on.
    if (HeroWalkActive()) h.stepping_aside = true;
    return;
  }
}

void FootstepVolumes(float k, float x, int scroll, int* left, int* right) {
  // The sides share 64 x k by position. At scale 1 without scroll, x 160 gives right 16 and left
  // 48; with scroll 320 the span is 960, and x 480 gives 32 each.
  const double span = scroll + kScreenWidth;
  if (span <= 0) {
    *left = *right = 0;
    return;
  }
  *right = std::clamp(TruncInt(kMaxFootstepVolume * static_cast<double>(k) * x / span), 0, kMaxFootstepVolume);
  *left = std::clamp(TruncInt(kMaxFootstepVolume * static_cast<double>(k) * (kScreenWidth - x + scroll) / span), 0,
                     kMaxFootstepVolume);
}

void PlayStepSound(int sound, float k, float x) {
  int left = 0, right = 0;
  FootstepVolumes(k, x, Scroll(), &left, &right);
  LogStep(sound, k, left, right);
  // A negative number means no sound; the step has been logged by then.
  if (sound < 0) return;
  audio::PlayEffect(2, sound, right, 0);
  audio::PlayEffect(1, sound, left, 0);
}

void PlayHeroFootstep(float k) {
  WalkState& ws = World().walk;
  const int sound = ws.hero_step_sounds[static_cast<size_t>(ws.hero.footstep)];
  // The two sounds alternate across walks too; a scene reset starts again with the first.
  ws.hero.footstep = (ws.hero.footstep + 1) % kHeroStepSounds;
  PlayStepSound(sound, k, Hero().x);
}

void SetHeroStepSound(int slot, int sound) {
  if (slot >= 0 && slot < kHeroStepSounds) World().walk.hero_step_sounds[static_cast<size_t>(slot)] = static_cast<int16_t>(sound);
}

void SetPersonStepSound(int p, int slot, int sound) {
  // The limit is the table's size, not the scene's count of persons; numbers outside it are
  // ignored.
  if (p < 0 || p >= kMaxPersons || slot < 0 || slot >= kPersonStepSounds) return;
  World().persons[p].step_sounds[static_cast<size_t>(slot)] = static_cast<int16_t>(sound);
}

}  // namespace vv::world
