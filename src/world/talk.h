// Characters speaking: a line's subtitle box, its voice, the mouth of the
// face that says it, the end of the line that lets its macro go on, the
// face panels and the dialogue choice list. What the main loop and the
// hero's default replies call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "script/script_tables.h"

namespace vv::world {

// Where a line is said (the compiled speaker of TALK): the screen's left
// or right edge with that side's face, the point SETPOSXY set, the hero
// (102) or a person (0..16).
inline constexpr int kSpeakLeft = -10;
inline constexpr int kSpeakRight = -11;
inline constexpr int kSpeakAtPoint = -12;
inline constexpr int kSpeakHero = script::kHeroPerson;

inline constexpr int kSubtitleDepth = 990;
inline constexpr int kSubtitleComposeLimit = 1500;  // the scene a box's shadow copies
inline constexpr int kSideBoxBottom = 140;          // LEFT and RIGHT boxes end here
inline constexpr int kBoxAboveCharacter = 10;
inline constexpr int kTalkVolume = 64;
// A volume above this is volume - 100 with the voice looked for in the
// global archive first.
inline constexpr int kGlobalVoiceVolume = 100;
inline constexpr size_t kSpeechBufferBytes = 560000;
inline constexpr int kTicksPerCharacter = 3;
inline constexpr int kExtraMessageTicks = 200;

struct SpeakRequest {
  std::string_view text;
  int box_width = 0;
  std::string_view voice;  // a sound member, e.g. "V100.SND"
  int channel = 1;
  int volume = kTalkVolume;
  int position = kSpeakHero;
};

// Speaks one line. A line still under way ends first (its waiting macro
// goes on). The caller records the macro that waits on it (TALK does).
void Speak(const SpeakRequest& request);
// Ends the line under way: its box goes, its voice stops, the muted
// channels and the music come back, its waiting macro goes on and a
// pending HIDEFACEAT hides its panel. Nothing when no line is under way.
void EndTalk();

bool TalkActive();       // a spoken line is under way
bool SubtitleShown();
bool FaceTalkRunning();  // a line's mouth sequence is running
bool FaceShown();        // a face panel shows a face
bool ChoiceOpen();

// What a frame's input means to talking. Pointer in scene coordinates.
struct TalkInput {
  int pointer_x = 0;
  int pointer_y = 0;
  bool left_pressed = false;  // a new press of the left button
  bool skip_allowed = false;  // the loop lets clicks cut lines short
};

// A line timed by its countdown alone has ended: the talk closes.
void FinishEndedTalk();
// The choice list's hover and click, the mouth of the talking face, the
// blinking of the faces.
void StepTalking(const TalkInput& input);

// DIALOG: the group's lines not switched off, narrowest first. False when
// no line is on: nothing opens and nothing is answered.
bool OpenChoice(int dialog, std::string_view word);
// IFANSWER: the line (its index in the group) chosen in that dialogue.
bool DialogAnswerIs(int dialog, int answer);
// SETDIALOG: a line of a group on or off in later choice lists.
void SetDialogLine(int dialog, int line, bool on);

// Face panels ('L' or 'R').
void ShowFace(int face, char side, bool no_mirror);
void HideFace(char side);
void HideFaceAt(char side);  // when the line under way ends (now when none is)

// SETPOSXY: the place of lines said at the point (scene coordinates).
void SetTalkPoint(int x, int y);

// Scene start and end: no line, no choice, no faces, no answers.
void ResetTalkForScene();

// The game tick's counters (timer thread).
void TickTalkClock();
void TickMessageCountdown();

// The view's scroll position, which boxes and panels follow. Until it is
// set, the display's view offset.
void SetTalkScrollSource(int (*scroll_x)());


}  // namespace vv::world
