// The in-game dialogs in a running game session: the menu and its answers,
// a new game, the quit prompt, the option dialogs and what they store, the
// music volume's rules, a volume slider heard in the sound, the credits, the
// text list of tools and GAMEOVER's list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "audio/adpcm_encode.h"
#include "audio/music.h"
#include "audio/sound_device.h"
#include "audio/wav.h"
#include "game/about_box.h"
#include "game/ingame_menu.h"
#include "game/interface_seams.h"
#include "game/widget_boxes.h"
#include "game/widgets.h"
#include "platform/settings.h"
#include "scene/variables.h"
#include "session_fixture.h"
#include "shell/timing.h"
#include "world/world_state.h"

namespace vv::game {
namespace {

using testing::SessionUiTest;

// The in-game menu, centred: buttons 370 wide from x 134; their middles.
constexpr int kMenuX = 320;
// The replay scripts repeat these heights as plain numbers, such as 343 in the quit test, so a
// moved button means changing both.
constexpr int kNewGameY = 121, kQuitY = 343, kResumeY = 391;

// Each test first hands over a script of timed input and any timed callbacks, then calls the
// dialog, which runs until the script closes it. Times are in milliseconds. Checks on an open
// dialog therefore belong in a callback, and checks on what it left behind come after the call.
class IngameTest : public SessionUiTest {};

TEST_F(IngameTest, TheMenuLooksAsDrawnAndResumes) {
  StartSession("900 click 320 391\n");
  At(600, [] {
    EXPECT_EQ(IngameMenu().menu_open, 1);
    ExpectGolden("ingame_menu", Screen());
  });
  EXPECT_EQ(RunIngameMenu(), MenuOutcome::Resumed);
  EXPECT_EQ(IngameMenu().menu_open, 0);
  EXPECT_EQ(Widgets().open_count, 0);
  EXPECT_FALSE(IngameMenu().new_game_requested);
}

// Esc counts as Resume, not as Quit, and must leave the quit flag unset.
TEST_F(IngameTest, AClosedMenuResumes) {
  StartSession("800 keydown ESCAPE\n");
  EXPECT_EQ(RunIngameMenu(), MenuOutcome::Resumed);
  EXPECT_EQ(Widgets().open_count, 0);
  EXPECT_FALSE(IngameMenu().quit_confirmed);
}

// Everything a new game resets is first given another value, so the checks can't pass on a fresh
// state. GUN starts at 1 in both rounds: the normal game must clear it, while the easy one must
// end with it set and the gun cursor in use.
TEST_F(IngameTest, ANewGameResetsAndTheEasyVersionGetsTheGun) {
  for (const bool easy : {false, true}) {
    SCOPED_TRACE(easy ? "easy" : "normal");
    StartSession("900 click 320 121\n");
    shell::Config().easy_version = easy ? 1 : 0;
    scene::SetVariable(scene::Scenes().variables, "GUN", 1);
    scene::SetVariable(scene::Scenes().variables, "DONE", 5);
    AddItemPicture("KLUCZ", {2, 2, std::vector<uint16_t>(4, 0xFFFF).data()});
    world::World().hero.outfit = 1;
    EXPECT_EQ(RunIngameMenu(), MenuOutcome::NewGame);
    EXPECT_TRUE(IngameMenu().new_game_requested);
    EXPECT_FALSE(HasItem("KLUCZ"));
    EXPECT_EQ(scene::GetVariable(scene::Scenes().variables, "DONE"), 0) << "the variables are read again";
    EXPECT_EQ(world::World().hero.outfit, 0);
    EXPECT_EQ(scene::GetVariable(scene::Scenes().variables, "GUN"), easy ? 1 : 0);
    EXPECT_EQ(Assets().cursorSet.gun, easy);
    // Two sessions run in one test body, so the fixture is taken down and set up by hand between
    // them. The last SetUp is matched by the TearDown that the test framework runs itself.
    TearDown();
    SetUp();
  }
}

TEST_F(IngameTest, TheFirstQuitClosesTheMenuAndTheSecondEndsTheProgram) {
  StartSession("900 click 320 343\n");
  // The prompt is the second dialog here, above the menu; below, where it opens alone, the click
  // names 1. The menu's Quit is clicked at 900 and the picture compared at 1300, so this click has
  // to come later still.
  ClickControl(1500, 2, "BtOk");
  At(1300, [] { ExpectGolden("quit_prompt", Screen()); });
  EXPECT_EQ(RunIngameMenu(), MenuOutcome::QuitConfirmed);
  EXPECT_TRUE(IngameMenu().quit_confirmed);
  EXPECT_TRUE(IngameMenu().quit_requested);
  EXPECT_EQ(Widgets().open_count, 0);
  // In this style the child process runs the test again from its start, so the first quit is
  // already confirmed when it reaches the prompt. It sends standard output to standard error
  // because only the latter is matched, and it replaces the used schedule with a click 300 ms
  // ahead.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        dup2(2, 1);
        testing::Schedule() = testing::PumpSchedule{};
        ClickControl(testing::NowMs() + 300, 1, "BtOk");
        QuitPrompt();
      },
      ::testing::ExitedWithCode(1), "OK. Bye!");
}

TEST_F(IngameTest, NoToTheQuitQuestionChangesNothing) {
  StartSession("");
  ClickControl(600, 1, "BtCl");
  EXPECT_FALSE(QuitPrompt());
  EXPECT_FALSE(IngameMenu().quit_confirmed);
  EXPECT_FALSE(IngameMenu().quit_requested);
}

// The option words as the test sets them, and the block as stored.
void SetOptions() {
  // The starting values leave room for each case below to change its word: switches go from 1 to 0
  // or 0 to 1, and the sliders stand where the scripts grab them.
  const std::pair<shell::ConfigWordOffset, uint16_t> words[] = {
      {shell::kCfgTalkOnOff, 1},        {shell::kCfgDialogOnOff, 1},  {shell::kCfgWalkSpeed, 3},
      {shell::kCfgBulletOnOff, 0},      {shell::kCfgMusicVol, 35},    {shell::kCfgSFXVol, 32},
      {shell::kCfgTalkVol, 64},         {shell::kCfgRevStereoOnOff, 0}, {shell::kCfgSurroundOnOff, 1},
      {shell::kCfgMusDownOnOff, 1},
  };
  for (const auto& [offset, value] : words) shell::SetConfigWord(offset, value);
}

// A missing setting gives an empty vector, which the size check in the option test then catches.
std::vector<uint8_t> StoredConfig() {
  const auto v = platform::GetSetting("Config");
  return v ? v->bytes : std::vector<uint8_t>{};
}

TEST_F(IngameTest, EachOptionChangesOnlyItsWordOfTheStoredConfig) {
  struct Case {
    const char* name;
    bool audio;
    std::string replay;
    shell::ConfigWordOffset word;
    uint16_t want;
  };
  const std::string game_done = "1500 click 320 355\n", audio_done = "1500 click 320 396\n";
  // The slider cases follow from the drag. The effects volume goes 30 pixels left, from 32 to 18;
  // the talk volume goes 10 left, from 64 to 59; the walking speed goes 25 right, from 3 to 4.
  const Case cases[] = {
      {"TalkOnOff", false, "600 click 349 211\n" + game_done, shell::kCfgTalkOnOff, 0},
      {"DialogOnOff", false, "600 click 349 255\n" + game_done, shell::kCfgDialogOnOff, 0},
      {"BulletOnOff", false, "600 click 349 299\n" + game_done, shell::kCfgBulletOnOff, 1},
      {"WalkSpeed", false, "600 down left 423 177\n700 move 435 177\n800 move 448 177\n900 up left\n" + game_done,
       shell::kCfgWalkSpeed, 4},
      {"SFXVol", true, "600 down left 433 184\n700 move 418 184\n800 move 403 184\n900 up left\n" + audio_done,
       shell::kCfgSFXVol, 18},
      {"TalkVol", true, "600 down left 503 228\n700 move 493 228\n800 up left\n" + audio_done, shell::kCfgTalkVol,
       59},
      {"RevStereoOnOff", true, "600 click 456 262\n" + audio_done, shell::kCfgRevStereoOnOff, 1},
      {"SurroundOnOff", true, "600 click 456 306\n" + audio_done, shell::kCfgSurroundOnOff, 0},
      {"MusDownOnOff", true, "600 click 456 352\n" + audio_done, shell::kCfgMusDownOnOff, 0},
      {"closed by Esc, still stored", false, "600 click 349 211\n1000 keydown ESCAPE\n", shell::kCfgTalkOnOff, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartSession(c.replay);
    // The key is emptied and the known options saved before the block is read back, so the
    // expected bytes hold nothing from an earlier case.
    ASSERT_TRUE(platform::WriteSettingsKey({}));
    SetOptions();
    shell::SaveConfiguration();
    std::vector<uint8_t> want = StoredConfig();
    ASSERT_EQ(want.size(), shell::kConfigBlockSize);
    // The word's enum value is its byte offset in the block, low byte first: 18 is stored as 18,
    // 0. Comparing the whole block afterwards shows that no other option was touched.
    want[c.word] = static_cast<uint8_t>(c.want);
    want[c.word + 1] = static_cast<uint8_t>(c.want >> 8);
    // The sound device's own state is noted before the dialog opens, since only two cases may
    // alter it: reversed stereo flips bit 1 of `swap`, and switching surround off sets `surround`
    // to 0.
    const int swap = audio::Sound().swap, surround = audio::Sound().surround;
    if (c.audio) RunAudioControls();
    else RunGameControls();
    EXPECT_EQ(StoredConfig(), want);
    EXPECT_EQ(audio::Sound().swap, std::string(c.name) == "RevStereoOnOff" ? (swap ^ 2) : swap);
    if (std::string(c.name) == "SurroundOnOff") {
      EXPECT_EQ(audio::Sound().surround, 0);
    } else {
      EXPECT_EQ(audio::Sound().surround, surround);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(IngameTest, TheOptionDialogsLookAsDrawn) {
  // One script serves both dialogs in turn. The click at 700 closes the game controls, so the
  // audio controls are up for the picture at 1500 and end with Esc at 1700.
  StartSession("700 click 320 355\n1700 keydown ESCAPE\n");
  ASSERT_TRUE(platform::WriteSettingsKey({}));
  SetOptions();
  At(500, [] { ExpectGolden("game_controls", Screen()); });
  At(1500, [] { ExpectGolden("audio_controls", Screen()); });
  RunGameControls();
  RunAudioControls();
}

TEST_F(IngameTest, TheListsLookAsDrawn) {
  // The tool list at (73, 237), 240 wide: its fourth entry ("look") is
  // clicked; GAMEOVER's list is closed with Esc.
  StartSession("700 click 185 363\n1700 keydown ESCAPE\n1800 keyup ESCAPE\n");
  scene::SetVariable(scene::Scenes().variables, "GUN", 1);
  shell::Window().pointer_x = 200;
  shell::Window().pointer_y = 300;
  At(500, [] { ExpectGolden("tool_list", Screen()); });
  At(1500, [] { ExpectGolden("episode_menu", Screen()); });
  // The order of the two calls follows the script. The fourth entry gives tool 1, so a tool's
  // number is not its place in the list. Esc then makes the episode menu return 0.
  ChooseToolFromList();
  EXPECT_EQ(Game().selectedTool, 1);
  EXPECT_EQ(EpisodeMenu(), 0);
  EXPECT_EQ(Widgets().open_count, 0);
}

// Writes 44100 stereo frames of one sine, the same on both sides. The loop points span the whole
// track, so it can go on playing after its end.
void WriteTrack(const std::string& path) {
  std::vector<int16_t> lr(44100 * 2);
  for (size_t i = 0; i < 44100; ++i) lr[2 * i] = lr[2 * i + 1] = int16_t(6000 * std::sin(i * 0.03));
  const auto track = audio::EncodeAdpcmStereoFile(lr, audio::LoopPoints{0, 44100});
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(track.data()), long(track.size()));
}

TEST_F(IngameTest, MusicBelowFiveStopsAndAboveFiveStartsTheTrackAgain) {
  StartSession(
      "500 down left 440 140\n600 move 400 140\n700 move 357 140\n800 up left\n"
      "1200 down left 363 140\n1300 move 383 140\n1400 move 403 140\n1500 up left\n"
      "2000 click 320 396\n",
      true);
  WriteTrack("MUSIC/TR02-22.PMS");
  ASSERT_TRUE(platform::WriteSettingsKey({}));
  SetOptions();
  // The track's name and its file name differ, TR202-22 against TR02-22. The name must still be
  // the same after the slider has stopped the music and started it again.
  audio::Music().current_track = "TR202-22.PMS";
  audio::Music().enabled = true;
  ASSERT_EQ(audio::StartTrack(audio::MusicPath("TR02-22.PMS"), "TR202-22.PMS", 0), 0);
  // Each flag starts at the value that fails its check, so a callback that never runs can't pass
  // unnoticed.
  bool stopped_playing = true, stopped_enabled = true, again_playing = false;
  // At 1000 the first drag, down to the low end, is over and the second has not begun. The check
  // at 1900 falls between the end of the upward drag at 1500 and the closing click at 2000.
  At(1000, [&] {
    stopped_playing = audio::ChannelPlaying(audio::kMusicChannel);
    stopped_enabled = audio::Music().enabled;
  });
  At(1900, [&] { again_playing = audio::ChannelPlaying(audio::kMusicChannel); });
  RunAudioControls();
  EXPECT_FALSE(stopped_playing);
  EXPECT_FALSE(stopped_enabled);
  EXPECT_TRUE(again_playing);
  EXPECT_TRUE(audio::Music().enabled);
  EXPECT_EQ(audio::Music().current_track, "TR202-22.PMS");
  EXPECT_EQ(shell::ConfigWord(shell::kCfgMusicVol), 18);
}

TEST_F(IngameTest, MovingTheEffectsSliderIsHeard) {
  StartSession("1000 down left 433 184\n1100 move 418 184\n1200 move 403 184\n1300 up left\n2500 click 320 396\n",
               true);
  ASSERT_TRUE(platform::WriteSettingsKey({}));
  SetOptions();
  RunAudioControls();
  // The recording is read only after the backend has finished.
  platform::Get().Finish();
  std::ifstream in(WavPath(), std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  audio::WavData wav;
  std::string error;
  ASSERT_TRUE(audio::ParseWav(bytes, &wav, &error)) << error;
  // Finds the highest level between two times. Seconds become whole frames before the channel
  // count is applied, so a range starts on the first channel: 0.2 s at 44100 Hz in stereo is
  // sample 17640. A recording that ends too early gives 0 and fails the second check.
  auto loudest = [&](double from_s, double to_s) {
    int peak = 0;
    const size_t a = size_t(from_s * wav.rate) * wav.channels, b = size_t(to_s * wav.rate) * wav.channels;
    for (size_t i = a; i < b && i < wav.samples.size(); ++i) peak = std::max(peak, std::abs(int(wav.samples[i])));
    return peak;
  };
  // The slider is grabbed at 1.0 s and let go at 1.3 s, so the first range ends before the grab
  // and the second takes in the release.
  EXPECT_EQ(loudest(0.2, 0.9), 0) << "silent before the slider moves";
  EXPECT_GT(loudest(1.2, 1.6), 1000) << "the effect bank at the new volume";
}

TEST_F(IngameTest, TheCreditsScrollAfterTheirPause) {
  StartSession("8000 key RETURN\n");
  At(1500, [] { ExpectGolden("credits_early", Screen()); });
  At(7500, [] { ExpectGolden("credits_late", Screen()); });
  RunAboutBox();
  // Closing the box must free its timer slot and its sprite; otherwise a later tick would go on
  // scrolling credits that are gone.
  EXPECT_EQ(shell::Timing().slots[shell::kSlotCredits].id, shell::kFreeSlot);
  EXPECT_EQ(Widgets().open_count, 0);
  EXPECT_EQ(AboutBox().sprite, -1);
}

}  // namespace
}  // namespace vv::game
