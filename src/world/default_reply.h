// The hero's default reply: what he says when the player uses an item on
// something that has no reaction to it. Three replies in turn, each with its
// subtitle width and its voice.
#pragma once

#include <string_view>

#include "world/insertion_state.h"

namespace vv::world {

struct DefaultReplyLine {
  std::string_view text;
  int box_width = 0;
};

// The reply after the one given last, said from the side opposite the
// click (the left side for a click right of the view's middle) with the
// face of the hero's outfit. Nothing while a line is under way or a choice
// is open. Returns the reply index said, or -1.
int GiveDefaultReply(const DefaultReplyLine (&replies)[kDefaultReplyCount], int clicked_x, int scroll_x);

// The voice of reply 0..2: "N010.SND", "N020.SND", "N030.SND".
const char* DefaultReplyVoice(int index);

}  // namespace vv::world
