// The script's talking commands: lines said by a speaker or at random from
// a group, the box taken away, the choice list and its lines, the face
// panels and the place of lines said at a point. TALK and its variants
// make their macro wait with "-"; DIALOG always does.
#include <string_view>

#include "scene/scene_state.h"
#include "scene/variables.h"
#include "script/interpreter.h"
#include "world/commands.h"
#include "world/talk.h"

namespace vv::world {
namespace {

using script::Step;

// Says talk text `index` at `speaker` on `channel`; the macro waits with "-".
void SayText(Step& step, int index, int speaker, int channel) {
  const scene::TalkTextTable& texts = scene::Scenes().talkTexts;
  if (index < 0 || index >= texts.count) return;
  const scene::TalkText& line = texts.texts[static_cast<size_t>(index)];
  SpeakRequest r;
  r.text = line.text.view();
  r.box_width = line.boxWidth;
  r.voice = line.voice.view();
  r.channel = channel;
  r.position = speaker;
  Speak(r);
  script::BeginAction(step, script::ActionKind::Talk, 0, false, step.cmd.mode == '-');
}

// A line of a dialogue group by its index there; RAND := that index.
void SayGroupLine(Step& step, int dialog, int line) {
  const scene::SceneState& s = scene::Scenes();
  if (dialog < 0 || dialog >= s.dialogs.count) return;
  const scene::Dialog& d = s.dialogs.dialogs[static_cast<size_t>(dialog)];
  if (line < 0 || line >= d.lineCount) return;
  scene::VariableTable& v = scene::Scenes().variables;
  scene::SetVariableAt(v, v.builtIn.rand, static_cast<int16_t>(line));
  SayText(step, d.firstText + line, step.cmd.Arg(3), step.cmd.Arg(2));
}

void Talk(Step& step) { SayText(step, step.cmd.Arg(1), step.cmd.Arg(3), step.cmd.Arg(2)); }

void TalkRandom(Step& step) {
  const scene::SceneState& s = scene::Scenes();
  const int dialog = step.cmd.Arg(1);
  if (dialog < 0 || dialog >= s.dialogs.count) return;
  const int count = s.dialogs.dialogs[static_cast<size_t>(dialog)].lineCount;
  if (count < 1) return;
  SayGroupLine(step, dialog, script::NextRandom() % count);
}

void TalkRandomIndex(Step& step) { SayGroupLine(step, step.cmd.Arg(1), step.cmd.Arg(4)); }

void HideTalk(Step&) { EndTalk(); }

void Dialog(Step& step) {
  if (OpenChoice(step.cmd.Arg(1), script::FieldView(step.cmd.text1)))
    script::BeginAction(step, script::ActionKind::Choice, 0, false, true);
}

void SetDialog(Step& step) { SetDialogLine(step.cmd.Arg(1), step.cmd.Arg(2), step.cmd.Arg(3) != 0); }

// A face shows only between two lines: while a mouth moves the command
// comes back.
void ShowFaceCmd(Step& step) {
  if (FaceTalkRunning() && script::RepeatStep(step)) return;
  ShowFace(step.cmd.Arg(1), step.cmd.mode, step.cmd.Arg(2) != 0);
}

void HideFaceCmd(Step& step) { HideFace(step.cmd.mode); }
void HideFaceAtCmd(Step& step) { HideFaceAt(step.cmd.mode); }
void SetPosXY(Step& step) { SetTalkPoint(step.cmd.Arg(1), step.cmd.Arg(2)); }

}  // namespace

void InstallTalkCommands() {
  Install("TALK", Talk);
  Install("TALKRANDOM", TalkRandom);
  Install("TALKRANDOMINDEX", TalkRandomIndex);
  Install("HIDETALK", HideTalk);
  Install("DIALOG", Dialog);
  Install("SETDIALOG", SetDialog);
  Install("SHOWFACE", ShowFaceCmd);
  Install("HIDEFACE", HideFaceCmd);
  Install("HIDEFACEAT", HideFaceAtCmd);
  Install("SETPOSXY", SetPosXY);
}

}  // namespace vv::world
