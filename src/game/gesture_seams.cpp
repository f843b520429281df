// The hero's idle animations and default reply behind the loop's slots: the
// replies' texts and box widths come from the language's text table.
#include "game/gesture_seams.h"

#include <cstring>

#include "game/game_state.h"
#include "game/ui_text.h"
#include "world/default_reply.h"
#include "world/gesture.h"

namespace vv::game::actors {
namespace {

void PlayIdleAnimation(const char* name) { world::PlayIdleGesture(name ? name : ""); }

void GiveDefaultReply(int clicked_x) {
  world::DefaultReplyLine lines[world::kDefaultReplyCount];
  for (int i = 0; i < world::kDefaultReplyCount && i < kDefaultReplies; ++i) {
    const DefaultReply& r = DefaultReplyText(i);
    lines[i] = {std::string_view(r.text.data(), strnlen(r.text.data(), r.text.size())), r.width};
  }
  world::GiveDefaultReply(lines, clicked_x, Game().scrollX);
}

}  // namespace

void FillGestureSlots(LoopSeams& s) {
  s.hero_last_animation_finished = &world::HeroLastAnimationFinished;
  s.play_hero_animation = &PlayIdleAnimation;
  s.give_default_reply = &GiveDefaultReply;
}

}  // namespace vv::game::actors
