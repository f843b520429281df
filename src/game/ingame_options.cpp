// The game and audio option dialogs: every change goes into its word of
// the configuration block at once, and the block is stored when the dialog
// ends, however it ends.
#include <span>
#include <string>

#include "audio/music.h"
#include "audio/sound_device.h"
#include "game/ingame_menu.h"
#include "game/global_assets.h"
#include "game/ui_text.h"
#include "game/widgets.h"
#include "gfx/font.h"
#include "shell/config.h"

namespace vv::game {
namespace {

constexpr int kLabelX = 15;
constexpr int kSwitchWidth = 52;
constexpr int kSwitchHeight = 28;
constexpr int kMainMenuWidth = 160;
constexpr int kMainMenuHeight = 32;
constexpr int kTitleY = 16;
constexpr int kMusicOffBelow = 5;  // the music stops below this volume
constexpr int kVolumeMax = 64;
constexpr const char* kSavedTr02Name = "TR202-22.PMS";

// `name` does three jobs: it names the control in the dialog, it is the string RunDialog hands
// back for that row, and it is the key AudioChanged compares. Renaming a row therefore means
// renaming it in AudioChanged too. `maximum` is read only for sliders; a switch shows 1 for any
// nonzero word.
struct OptionRow {
  UiTextId label;
  int label_y;
  const char* name;
  bool slider;
  int y;
  int maximum;
  shell::ConfigWordOffset word;
};

constexpr OptionRow kGameRows[] = {
    {TextWalkSpeed, 68, "WalkSpeed", true, 75, 6, shell::kCfgWalkSpeed},
    {TextTalkInterrupt, 112, "TalkOnOff", false, 110, 1, shell::kCfgTalkOnOff},
    {TextSubtitles, 156, "DialogOnOff", false, 154, 1, shell::kCfgDialogOnOff},
    {TextShowBullet, 200, "BulletOnOff", false, 198, 1, shell::kCfgBulletOnOff},
};

constexpr OptionRow kAudioRows[] = {
    {TextMusicVolume, 68, "MusicVol", true, 75, kVolumeMax, shell::kCfgMusicVol},
    {TextSfxVolume, 112, "SFXVol", true, 119, kVolumeMax, shell::kCfgSFXVol},
    {TextTalkVolume, 156, "TalkVol", true, 163, kVolumeMax, shell::kCfgTalkVol},
    {TextReverseStereo, 200, "RevStereoOnOff", false, 198, 1, shell::kCfgRevStereoOnOff},
    {TextSurround, 244, "SurroundOnOff", false, 242, 1, shell::kCfgSurroundOnOff},
    {TextMusicDown, 288, "MusDownOnOff", false, 288, 1, shell::kCfgMusDownOnOff},
};

// `changed` may be null; the row's configuration word is then the only effect of a change.
struct OptionDialog {
  int width, height;
  UiTextId title;
  std::span<const OptionRow> rows;
  int slider_x, switch_x, button_y;
  void (*changed)(const OptionRow& row, int value);
};

// The music volume: below 5 the music stops; above 5 a stopped track starts
// again ("TR02..." as the looping "TR02-22.PMS").
void MusicVolumeChanged(int value) {
  audio::MusicState& m = audio::Music();
  m.current_volume = value;
  if (value < kMusicOffBelow && m.enabled) {
    audio::StopMusic();
    m.enabled = false;
    m.current_volume = 0;
  }
  // Exactly 5 neither stops nor starts anything: going down, 4 stops the music; going up, 5 leaves
  // it stopped and 6 starts it again.
  if (value > kMusicOffBelow && !m.enabled) {
    m.enabled = true;
    // A copy, so that both arguments stay as they were even if StartTrack rewrites the music
    // state.
    const std::string track = m.current_track;
    if (!track.empty()) {
      // "TR202-22.PMS" is the name saves give a "TR02" track: no such file.
      const bool tr02 = track.compare(0, 4, "TR02") == 0 || track == kSavedTr02Name;
      audio::StartTrack(audio::MusicPath(tr02 ? "TR02-22.PMS" : track), track, 0);
    }
    // Set again after StartTrack, so the state ends on the slider's value whatever starting the
    // track left there.
    m.current_volume = value;
  }
}

// Runs after the word has been stored and adds only the effects that must be heard at once. Rows
// without a branch here, such as "SFXVol" or "MusDownOnOff", change nothing but their word. The
// stereo flag is flipped rather than set from `value`, so this must be called once per change of
// that switch.
void AudioChanged(const OptionRow& row, int value) {
  const std::string name = row.name;
  if (name == "RevStereoOnOff") audio::FlipSwapFlag();
  else if (name == "SurroundOnOff") audio::SetSurroundFlag(value ? 1 : 0);
  else if (name == "MusicVol") MusicVolumeChanged(value);
}

// Builds one control per row from the stored words, then runs the dialog again after each change
// until "MainMenu" is chosen or the dialog is closed.
void RunOptions(const OptionDialog& o) {
  const int d = CreateDialog(0, 0, o.width, o.height, true);
  AddLabel(d, true, 0, kTitleY, kLabelOutline, kTitleBody, gfx::kLargeFont, "%s", std::string(UiText(o.title)).c_str());
  for (const OptionRow& row : o.rows) {
    AddLabel(d, false, kLabelX, row.label_y, kLabelOutline, kLabelBody, gfx::kLargeFont, "%s",
             std::string(UiText(row.label)).c_str());
    const int value = shell::ConfigWord(row.word);
    if (row.slider)
      AddSlider(d, o.slider_x, row.y, row.maximum, value, row.name);
    else
      AddSwitch(d, o.switch_x, row.y, kSwitchWidth, kSwitchHeight, value ? 1 : 0, kButtonFramed, 0, UiText(TextOff),
                UiText(TextOn), 0, row.name);
  }
  AddButton(d, CentreOffset(o.width, kMainMenuWidth), o.button_y, kMainMenuWidth, kMainMenuHeight, kButtonFramed,
            0, UiText(TextMainMenu), "MainMenu");
  for (;;) {
    const std::string choice = RunDialog(d);
    // Tested before the rows are searched, so a closed dialog never writes a word.
    if (!Widgets().dialog_running || choice == "MainMenu") break;
    for (const OptionRow& row : o.rows) {
      if (choice != row.name) continue;
      const int value = ControlValue(d, row.name);
      // The word is written before `changed` runs, so the callback already finds the new value in
      // the configuration.
      shell::SetConfigWord(row.word, static_cast<uint16_t>(value));
      if (o.changed) o.changed(row, value);
    }
  }
  // Both ways out of the loop come through here; there is no way to leave and discard the changes.
  shell::SaveConfiguration();
  CloseDialog(d);
}

// The slider's frame and the banks a moving volume slider plays come from
// the session's global assets.
gfx::Image16 AssetPicture(Asset& asset) {
  // The view holds only a pointer into the asset's bytes, so the asset has to stay loaded while a
  // slider uses the picture. Missing or unreadable bytes give an empty picture instead of an
  // error.
  gfx::Image16 view;
  std::string error;
  if (asset.bytes.empty() || !gfx::ViewImage16(asset.bytes, asset.name, &view, &error)) return {};
  return view;
}

// Must run before RunOptions builds its dialog, since the sliders draw from this shared widget
// state. Both dialogs have at least one slider, so both call it.
void PrepareSliders() {
  GlobalAssets& a = Assets();
  Widgets().slider_frame = AssetPicture(a.slider);
  Widgets().effect_bank = a.effectsBank.bytes;
  Widgets().speech_bank = a.talkBank.bytes;
}

}  // namespace

void RunGameControls() {
  PrepareSliders();
  RunOptions({500, 306, TextControlsTitle, kGameRows, 253, 253, 252, nullptr});
}

void RunAudioControls() {
  PrepareSliders();
  RunOptions({520, 380, TextAudioTitle, kAudioRows, 273, 370, 330, &AudioChanged});
}

}  // namespace vv::game
