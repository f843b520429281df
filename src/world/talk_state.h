// The talking module's one state: the line under way with its box, voice
// and mouth sequence, the two face panels, the choice list and the answers
// given. The two counters the game tick moves are atomic.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "gfx/image.h"
#include "scene/faces.h"
#include "scene/scene_description.h"
#include "scene/talk_texts.h"
#include "script/script_tables.h"
#include "world/subtitles.h"
#include "world/talk_mouth.h"

namespace vv::world {

inline constexpr int kFacePanelSize = 132;
inline constexpr int kFacePanelTop = 2;
inline constexpr int kLeftPanelX = 2;     // from the scroll position
inline constexpr int kRightPanelX = 506;
// Below the subtitle box (990): a LEFT or RIGHT line's box ends at y 140,
// over the panel's lower part, and its text must stay readable.
inline constexpr int kFacePanelDepth = 985;
inline constexpr int kFacePictures = 1 + scene::kEyeFrames + scene::kMouthFrames;
inline constexpr int kTalkBlinkEvery = 100;  // mouth steps
inline constexpr int kIdleBlinkLeft = 160;   // frames
inline constexpr int kIdleBlinkRight = 150;
inline constexpr int kIdleBlinkFrames = 25;
inline constexpr int kMaxChoiceOptions = 8;
inline constexpr int kChoiceDepth = 1600;
inline constexpr int kChoiceLeft = 6;
inline constexpr int kChoiceBase = 467;
inline constexpr int kChoiceHeight = 25;
inline constexpr int kChoiceStep = 24;
inline constexpr int kChoiceFont = 0;

enum PanelSide : int { kLeftPanel = 0, kRightPanel = 1, kNoPanel = -1 };

struct FacePanel {
  int16_t face = -1;  // index in the scene's face table, -1 none
  bool no_mirror = false;
  int draw_object = -1;
  std::vector<uint16_t> pixels;  // kFacePanelSize squared
  // The face's pictures unpacked: base, three eyes, five mouths.
  std::array<std::vector<uint8_t>, kFacePictures> decoded;
  std::array<gfx::Image8, kFacePictures> pictures{};
  scene::Point16 eyes, mouth;  // offsets in the face
  int idle_frames = 0;
  int idle_blink = -1;  // frame of an idle blink, -1 none
  bool hide_at_end = false;
};

struct ChoiceOption {
  int16_t line = 0;   // index in its group
  int16_t width = 0;
  int16_t x = 0, y = 0;
  int draw_object = -1;
  bool highlighted = false;
  std::vector<uint16_t> pixels;  // width x kChoiceHeight
};

struct ChoiceState {
  bool open = false;
  int16_t dialog = -1;
  int count = 0;
  std::array<ChoiceOption, kMaxChoiceOptions> options;
  std::array<char, script::kTextField> word{};
};

struct TalkingState {
  bool talking = false;
  std::array<char, scene::kTalkTextLength + 1> text{};
  int text_length = 0;
  int subtitle_object = -1;
  std::vector<uint16_t> box;        // kMaxBoxWidth x kMaxBoxHeight
  std::vector<uint16_t> box_scene;  // the scene under the box
  std::atomic<int32_t> message_countdown{0};
  std::atomic<int32_t> talk_clock{0};

  // The line's mouth: timed on the talk clock even where no face moves.
  std::atomic<bool> face_talk{false};
  int face_side = kNoPanel;  // the panel whose mouth moves
  MouthSequence mouth;
  int mouth_index = 0;
  float interval = 0.0f;
  float next_step = 0.0f;
  int blink_step = -1;  // mouth steps into a blink, -1 none

  int speech_channel = 0;
  std::vector<uint8_t> voice_file;
  std::vector<uint8_t> speech;  // decoded, kSpeechBufferBytes at most

  int hero_side = kLeftPanel;  // the panel the hero's lines go to
  std::array<FacePanel, 2> panels;
  scene::Point16 talk_point{320, 240};
  ChoiceState choice;
  std::array<int16_t, scene::kMaxDialogs> answers{};

  int (*scroll_x)() = nullptr;

  // Seen by tests.
  int lines_spoken = 0;
  int voices_played = 0;
  int panel_recompositions = 0;
};

TalkingState& Talking();
// Forgets everything: no line, no panels, no answers (draw objects left
// alone: the sprite layer is reset with it in tests).
void ResetTalking();

// The scroll position boxes and panels follow.
int TalkScrollX();
// Panels: draws the face with the given mouth shape (-1: base) and eye
// frame (-1: none) and places the panel.
void RecomposePanel(int side, int mouth_shape, int eye_frame);
void HidePanel(int side);
void StepIdleBlinks();
// The choice list: its hover and click.
void StepChoice(const struct TalkInput& input);
void CloseChoice();

}  // namespace vv::world
