// Talking behind the loop's seams: what is shown, the frame's step with the
// player's click, and the scene start.
#include "game/talk_seams.h"

#include "game/game_state.h"
#include "game/game_tick.h"
#include "game/loop_state.h"
#include "shell/window.h"
#include "world/talk.h"
#include "world/world.h"

namespace vv::game::talk {
namespace {

TalkShown Shown() {
  return {world::FaceTalkRunning(), world::ChoiceOpen(), world::TalkActive(), world::SubtitleShown()};
}

void Step() {
  const shell::WindowState& w = shell::Window();
  world::StepTalking({w.pointer_x.load(), w.pointer_y.load(), Loop().leftPressed, true});
}

void ResetSceneActors() {
  world::ResetWorldForScene();
  world::ResetTalkForScene();
}

int ScrollX() { return Game().scrollX; }

}  // namespace

void FillTalkSlots(LoopSeams& s) {
  s.talk_shown = &Shown;
  s.finish_ended_talk = &world::FinishEndedTalk;
  s.step_talk = &Step;
  s.hide_subtitle = &world::EndTalk;
  s.reset_scene_actors = &ResetSceneActors;
}

void InstallTalkHooks() {
  TickHooks& t = Ticks().hooks;
  t.talk_clock = &world::TickTalkClock;
  t.message_countdown = &world::TickMessageCountdown;
  world::SetTalkScrollSource(&ScrollX);
}

}  // namespace vv::game::talk
