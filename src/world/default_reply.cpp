// The hero's default reply.
#include "world/default_reply.h"

#include "world/talk.h"
#include "world/world_state.h"

namespace vv::world {
namespace {

constexpr int kViewHalf = 320;
constexpr int kHeroFace = 0;  // the panel shows the face of his outfit
// Above 100: volume 64 with the voice looked for in the global archive too.
constexpr int kReplyVolume = kGlobalVoiceVolume + kTalkVolume;
constexpr const char* kVoices[kDefaultReplyCount] = {"N010.SND", "N020.SND", "N030.SND"};

}  // namespace

const char* DefaultReplyVoice(int index) {
  return index >= 0 && index < kDefaultReplyCount ? kVoices[index] : kVoices[0];
}

int GiveDefaultReply(const DefaultReplyLine (&replies)[kDefaultReplyCount], int clicked_x, int scroll_x) {
  if (TalkActive() || ChoiceOpen()) return -1;
  InsertionState& st = World().insertions;
  const bool left = clicked_x > scroll_x + kViewHalf;
  ShowFace(kHeroFace, left ? 'L' : 'R', false);
  st.reply_index = static_cast<int16_t>((st.reply_index + 1) % kDefaultReplyCount);
  const DefaultReplyLine& reply = replies[st.reply_index];
  SpeakRequest r;
  r.text = reply.text;
  r.box_width = reply.box_width;
  r.voice = DefaultReplyVoice(st.reply_index);
  r.channel = left ? 1 : 2;
  r.volume = kReplyVolume;
  r.position = left ? kSpeakLeft : kSpeakRight;
  Speak(r);
  ++st.log.default_replies;
  return st.reply_index;
}

}  // namespace vv::world
