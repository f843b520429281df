// A spoken line from its start to its end: the voice looked up and played,
// the mouth sequence and its timing, the subtitle box, the end that lets
// the waiting macro go on, and the counters of the game tick.
#include "world/talk.h"

#include <algorithm>
#include <memory>

#include "audio/decode_sound.h"
#include "audio/effects.h"
#include "audio/music.h"
#include "audio/sound_device.h"
#include "audio/sound_format.h"
#include "gfx/display.h"
#include "gfx/sprites.h"
#include "scene/scene_state.h"
#include "script/interpreter.h"
#include "shell/config.h"
#include "world/talk_state.h"
#include "world/world_state.h"

namespace vv::world {
namespace {

// Runs one spoken line at a time over a single shared TalkingState. Speak closes the previous
// line, then sets up voice, mouth sequence, timing and box. StepTalking moves the mouth on
// whenever the talk clock reaches the next step, and the last step calls EndTalk, which undoes the
// set-up and releases the waiting macro. The clock and the message countdown are moved by the tick
// functions on the timer thread, hence their atomics; the rest of the state has no such
// protection.
constexpr int kEyeSequence[] = {0, 1, 2, 1, 0};
constexpr int kBlinkSteps = static_cast<int>(std::size(kEyeSequence));

TalkingState& Storage() {
  static const auto state = std::make_unique<TalkingState>();
  return *state;
}

// The subtitle buffers get the largest size a box can have, 640 x 125 = 80000 pixels, so any width
// from BoxWidth and any line count from WrapSubtitle fits without resizing.
void SizeBuffers(TalkingState& t) {
  t.box.assign(static_cast<size_t>(kMaxBoxWidth) * kMaxBoxHeight, 0);
  t.box_scene.assign(t.box.size(), 0);
  for (FacePanel& p : t.panels) p.pixels.assign(static_cast<size_t>(kFacePanelSize) * kFacePanelSize, 0);
  for (ChoiceOption& o : t.choice.options) o.pixels.assign(static_cast<size_t>(kMaxBoxWidth) * kChoiceHeight, 0);
}

// ---------------------------------------------------------------------------
// The voice

// Reads and decodes `voice` from one archive; the decoded bytes, or empty.
bool LoadVoice(scene::FileSource* source, std::string_view voice, TalkingState& t) {
  if (!source || voice.empty() || !source->Exists(voice)) return false;
  if (source->Load(voice, t.voice_file, kSpeechBufferBytes) != scene::LoadOutcome::Ok) return false;
  const std::span<const uint8_t> file(t.voice_file);
  const size_t size = std::min(audio::DecodedSoundSize(file), kSpeechBufferBytes);
  // A sound no longer than its header has no samples and counts as no voice.
  if (size <= audio::kDecodedHeaderSize) return false;
  t.speech.resize(size);
  const audio::DecodeResult r = audio::DecodeSound(file, std::span<uint8_t>(t.speech));
  if (r.status != audio::DecodeStatus::Ok || r.bytes <= audio::kDecodedHeaderSize) return false;
  // Cut to what the decoder wrote, because FindVoice derives the line's length from the size of
  // this data.
  t.speech.resize(r.bytes);
  return true;
}

// The voice from the scene's archive, else the global one (the other way
// round for the global voices); its length in seconds, or a negative value
// when the line has none.
float FindVoice(std::string_view voice, bool global_first, TalkingState& t) {
  scene::SceneState& s = scene::Scenes();
  scene::FileSource* first = global_first ? s.globalFiles : s.sceneFiles;
  scene::FileSource* second = global_first ? s.sceneFiles : s.globalFiles;
  // The second archive is tried after any failure in the first, be it a missing member, a failed
  // load or a failed decode.
  if (!LoadVoice(first, voice, t) && !LoadVoice(second, voice, t)) return -1.0f;
  audio::DecodedView view;
  if (!audio::ViewDecodedSound(std::span<const uint8_t>(t.speech), &view)) return -1.0f;
  // 88200 bytes of samples give 2.0 seconds.
  return static_cast<float>(view.pcm.size()) / kVoiceBytesPerSecond;
}

// ---------------------------------------------------------------------------
// The box

void DeleteSubtitle(TalkingState& t) {
  // Object 0 is a valid one, so -1 marks "none"; resetting to it makes a second call do nothing.
  if (t.subtitle_object < 0) return;
  gfx::DeleteDrawObject(t.subtitle_object);
  t.subtitle_object = -1;
}

void ShowSubtitle(TalkingState& t, std::string_view text, int width, int centre_x, int bottom_y) {
  DeleteSubtitle(t);
  // With subtitles switched off only the box is left out: voice, mouth and timing run on, and the
  // old box is already gone.
  if (!shell::ConfigWord(shell::kCfgDialogOnOff)) return;
  const int w = BoxWidth(width);
  const SubtitleLayout layout = WrapSubtitle(text, w);
  if (layout.count == 0) return;
  const int h = layout.count * kSubtitleLineHeight;
  const BoxPlace at = PlaceSubtitleBox(centre_x, bottom_y, w, layout.count, TalkScrollX());
  const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
  // Rows are packed at the box's own width, not at 640, so the first w * h pixels are the whole
  // picture.
  std::fill_n(t.box.begin(), pixels, uint16_t{0});
  // The scene is copied before the new draw object exists and after the old one was deleted, so
  // neither box can be in its own shadow.
  gfx::ComposeRegion(at.x, at.y, w, h, kSubtitleComposeLimit, 0, 0, w, t.box_scene.data(), -1, false);
  const auto& colours = scene::Scenes().description.textColours;
  DrawSubtitleLines(layout, text, gfx::TextTarget{t.box.data(), w, w, h}, t.box_scene.data(),
                    static_cast<uint16_t>(colours[4]), static_cast<uint16_t>(colours[5]));
  const gfx::Image16 image{w, h, t.box.data()};
  t.subtitle_object =
      gfx::CreateDrawObject(image, kSubtitleDepth, 0, 0, gfx::kRedrawRight, gfx::kRedrawBottom, 0);
  if (t.subtitle_object >= 0) gfx::PlaceDrawObject(t.subtitle_object, at.x, at.y, image);
}

// Centre and bottom of a box over a character's draw object; false when it
// has none in the picture.
bool OverDrawObject(int id, int* centre_x, int* bottom_y) {
  // The outputs are written only on success, so a caller can try one character after another with
  // the same pointers.
  const int i = id >= 0 ? gfx::FindDrawObject(id) : -1;
  if (i < 0) return false;
  const gfx::DrawObject& o = gfx::Sprites().objects[i];
  if (!o.shown) return false;
  *centre_x = o.x + o.w / 2;
  *bottom_y = o.y - kBoxAboveCharacter;
  return true;
}

// Where the box of a line said at `position` goes, and which panel talks.
void BoxPlaceFor(int position, int* centre_x, int* bottom_y, int* side) {
  // The side cases give the view's very edge as centre and rely on PlaceSubtitleBox to press the
  // box inside: at scroll 0 a box 200 wide lands at x 1 on the left and at x 439 on the right.
  const int scroll = TalkScrollX();
  const WorldState& w = World();
  *side = kNoPanel;
  switch (position) {
    case kSpeakLeft:
      *centre_x = scroll, *bottom_y = kSideBoxBottom, *side = kLeftPanel;
      return;
    case kSpeakRight:
      *centre_x = scroll + kViewWidth, *bottom_y = kSideBoxBottom, *side = kRightPanel;
      return;
    case kSpeakAtPoint: {
      const TalkingState& t = Talking();
      *centre_x = t.talk_point.x, *bottom_y = t.talk_point.y;
      return;
    }
    default:
      break;
  }
  if (position >= 0 && position < w.person_count && OverDrawObject(w.persons[position].draw_object, centre_x, bottom_y))
    return;
  // Reached for the hero, and also for a person who has no shown draw object.
  if (OverDrawObject(w.hero.draw_object, centre_x, bottom_y)) return;
  // A speaker not in the picture: over where the hero stands.
  *centre_x = static_cast<int>(w.hero.x);
  *bottom_y = static_cast<int>(w.hero.y) - kSideBoxBottom;
}

// The hero's lines go to the panel that shows his face.
int ResolvePosition(int position) {
  // Only the hero's position is changed, and only if the panel on hero_side holds one of the
  // hero's faces; otherwise his box stays over his figure.
  if (position != kSpeakHero) return position;
  const TalkingState& t = Talking();
  const int face = t.panels[static_cast<size_t>(t.hero_side)].face;
  if (face < 0 || face >= scene::kHeroFaces) return position;
  return t.hero_side == kLeftPanel ? kSpeakLeft : kSpeakRight;
}

// ---------------------------------------------------------------------------
// The mouth

void FaceTalkStep(TalkingState& t) {
  MouthSequence& m = t.mouth;
  // Without a panel nothing is drawn, but the index below still advances, so a line with no face
  // lasts just as long.
  if (t.mouth_index < m.count && t.face_side != kNoPanel) {
    int eye = -1;
    // A blink starts at mouth step 100, 200 and so on and takes five steps: steps 100 to 104 show
    // eye frames 0, 1, 2, 1, 0.
    if (t.blink_step < 0 && t.mouth_index > 0 && t.mouth_index % kTalkBlinkEvery == 0) t.blink_step = 0;
    if (t.blink_step >= 0) {
      eye = kEyeSequence[t.blink_step];
      if (++t.blink_step >= kBlinkSteps) t.blink_step = -1;
    }
    RecomposePanel(t.face_side, m.shapes[static_cast<size_t>(t.mouth_index)] % kMouthShapes, eye);
  }
  ++t.mouth_index;
  // An empty sequence ends here on its first step, since the index is then 1 and the count 0.
  if (t.mouth_index >= m.count) EndTalk();
}

}  // namespace

TalkingState& Talking() { return Storage(); }

void ResetTalking() {
  TalkingState& t = Storage();
  const auto scroll = t.scroll_x;
  t.talking = false;
  t.text.fill(0);
  t.text_length = 0;
  t.subtitle_object = -1;
  t.message_countdown = 0;
  t.talk_clock = 0;
  t.face_talk = false;
  t.face_side = kNoPanel;
  t.mouth = {};
  t.mouth_index = 0;
  t.interval = t.next_step = 0.0f;
  t.blink_step = -1;
  t.speech_channel = 0;
  t.voice_file.clear();
  t.speech.clear();
  t.hero_side = kLeftPanel;
  for (FacePanel& p : t.panels) p = FacePanel{};
  t.talk_point = {320, 240};
  t.choice = ChoiceState{};
  t.answers.fill(-1);
  t.lines_spoken = t.voices_played = t.panel_recompositions = 0;
  // Must follow the panel and choice resets above, which leave those pixel buffers empty.
  SizeBuffers(t);
  t.scroll_x = scroll;
}

int TalkScrollX() {
  const TalkingState& t = Talking();
  return t.scroll_x ? t.scroll_x() : gfx::Display().view_offset_x;
}

void SetTalkScrollSource(int (*scroll_x)()) { Storage().scroll_x = scroll_x; }

void Speak(const SpeakRequest& request) {
  TalkingState& t = Talking();
  // Covers a first line spoken before ResetTalking has ever sized the buffers.
  if (t.box.empty()) SizeBuffers(t);
  // Comes before any field is overwritten, because EndTalk needs the old line's channel and panel.
  // SayText records its own wait after Speak returns, so this releases the previous macro and not
  // the new one.
  EndTalk();
  t.talking = true;
  ++t.lines_spoken;
  // The buffer has one more place than this limit, for the closing zero.
  const std::string_view text = request.text.substr(0, scene::kTalkTextLength);
  std::copy(text.begin(), text.end(), t.text.begin());
  t.text[text.size()] = '\0';
  t.text_length = static_cast<int>(text.size());
  // A text of 40 characters gives 3 * 40 + 200 = 320 ticks.
  t.message_countdown = kTicksPerCharacter * t.text_length + kExtraMessageTicks;

  // The voice, and from it the mouth and the line's length.
  int volume = request.volume;
  // A volume of 164 means global archive first at volume 64; exactly 100 is still an ordinary
  // volume.
  const bool global_first = volume > kGlobalVoiceVolume;
  if (global_first) volume -= kGlobalVoiceVolume;
  float seconds = FindVoice(request.voice, global_first, t);
  if (seconds >= 0.0f) {
    // Channel 0 means nothing was started; the mouth still follows the letters and the voice's
    // length.
    t.speech_channel = audio::PlaySpeech(request.channel, std::span<const uint8_t>(t.speech), volume);
    if (t.speech_channel) ++t.voices_played;
    BuildLetterMouth(text, &t.mouth);
  } else {
    // Without a voice, 40 characters last 4 seconds.
    seconds = static_cast<float>(t.text_length) / kCharactersPerSecond;
    BuildPatternMouth(text, &t.mouth);
  }
  t.interval = MouthInterval(seconds, t.mouth.count);
  t.next_step = t.interval;
  t.mouth_index = 0;
  t.blink_step = -1;
  t.talk_clock = 0;

  // The box and the face that says it.
  int centre_x = 0, bottom_y = 0, side = kNoPanel;
  BoxPlaceFor(ResolvePosition(request.position), &centre_x, &bottom_y, &side);
  t.face_side = side;
  // Set only after the clock and mouth are reset, because TickTalkClock starts counting as soon as
  // it sees this flag.
  t.face_talk = true;
  ShowSubtitle(t, text, request.box_width, centre_x, bottom_y);
  audio::MusicSpeechStarts();
}

void EndTalk() {
  TalkingState& t = Talking();
  if (!t.talking) return;
  t.talking = false;
  // Kept aside because face_side is cleared before the panel is redrawn below.
  const int side = t.face_side;
  t.face_talk = false;
  t.face_side = kNoPanel;
  DeleteSubtitle(t);
  if (t.speech_channel) audio::StopChannel(t.speech_channel);
  t.speech_channel = 0;
  audio::EndSpeechMutes();
  audio::MusicSpeechEnds();
  for (int s = kLeftPanel; s <= kRightPanel; ++s)
    if (t.panels[static_cast<size_t>(s)].hide_at_end) HidePanel(s);
  // The face rests with its mouth closed.
  if (side != kNoPanel && t.panels[static_cast<size_t>(side)].face >= 0) RecomposePanel(side, -1, -1);
  // Last, so the macro is released once box, voice and panels are dealt with.
  script::EndAction(script::ActionKind::Talk, 0);
}

bool TalkActive() { return Talking().talking; }
bool SubtitleShown() { return Talking().subtitle_object >= 0; }
bool FaceTalkRunning() { return Talking().face_talk; }
bool ChoiceOpen() { return Talking().choice.open; }

bool FaceShown() {
  for (const FacePanel& p : Talking().panels)
    if (p.face >= 0) return true;
  return false;
}

void FinishEndedTalk() {
  TalkingState& t = Talking();
  // While the mouth sequence runs it alone decides the end, and a countdown at zero is ignored.
  if (t.talking && !t.face_talk && t.message_countdown.load() <= 0) EndTalk();
}

void StepTalking(const TalkInput& input) {
  TalkingState& t = Talking();
  StepChoice(input);
  if (t.face_talk) {
    const bool skip = input.left_pressed && input.skip_allowed && shell::ConfigWord(shell::kCfgTalkOnOff) != 0;
    if (skip) {
      // With the index at the count, FaceTalkStep draws no shape and goes straight to EndTalk.
      t.mouth_index = t.mouth.count;
      FaceTalkStep(t);
    } else if (static_cast<float>(t.talk_clock.load()) >= t.next_step) {
      // Advances from the planned time, not from the clock, so late frames do not stretch the
      // line: at an interval of 7.14 the steps fall due at ticks 8, 15 and 22. One call takes one
      // step at most, and any backlog is made up in later calls.
      t.next_step += t.interval;
      FaceTalkStep(t);
    }
  }
  StepIdleBlinks();
}

void SetTalkPoint(int x, int y) {
  // Held in 16 bits, so coordinates must lie within -32768 to 32767.
  Talking().talk_point = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

void ResetTalkForScene() {
  TalkingState& t = Talking();
  // The line ends while the panels are still up, since EndTalk may redraw or hide them.
  EndTalk();
  CloseChoice();
  script::EndAction(script::ActionKind::Choice, 0);
  for (int s = kLeftPanel; s <= kRightPanel; ++s) HidePanel(s);
  t.answers.fill(-1);
  t.hero_side = kLeftPanel;
}

void TickTalkClock() {
  TalkingState& t = Talking();
  if (t.face_talk) t.talk_clock.fetch_add(1, std::memory_order_relaxed);
}

void TickMessageCountdown() {
  std::atomic<int32_t>& c = Talking().message_countdown;
  int32_t v = c.load(std::memory_order_relaxed);
  // Speak may store a new countdown between the load and the exchange. The exchange then fails and
  // reloads v, so a fresh 320 becomes 319 instead of being overwritten by the old count, and the
  // value never goes below zero.
  while (v > 0 && !c.compare_exchange_weak(v, v - 1, std::memory_order_relaxed)) {
  }
}

}  // namespace vv::world
