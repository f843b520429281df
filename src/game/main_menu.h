// The main menu and title sequence: logos, the title picture dissolving in
// under its music, the growing panel with its four buttons, the blinking
// overlay, the looping animation, the leaning pointer, and the way out.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/image.h"
#include "shell/config.h"

namespace vv::game {

// RunMainMenu's results (`MainMenuResult`).
inline constexpr int kMenuQuit = 1;
inline constexpr int kMenuNewGame = 2;
inline constexpr int kMenuLoad = 3;

inline constexpr int kMenuPanelX = 205;
inline constexpr int kMenuPanelY = 190;
inline constexpr int kMenuPanelWidth = 230;
inline constexpr int kMenuPanelHeight = 235;
inline constexpr uint16_t kMenuPanelTint = 0x001F;
inline constexpr int kMenuPanelTintLevel = 2;
inline constexpr int kMenuButtonY[4] = {60, 98, 136, 174};
inline constexpr int kMenuButtonWidth = 180;
inline constexpr int kMenuButtonHeight = 34;
inline constexpr int kGrowSteps = 11;
inline constexpr int kGrowLevelStep = 3;
// Grow and shrink compose only the bare title picture under the panel.
inline constexpr int kPanelComposeDepth = 16;

inline constexpr uint32_t kMenuTickMs = 17;
inline constexpr int kFirstAnimationCountdown = 10;
inline constexpr int kAnimationEvery = 3;
inline constexpr size_t kAnimationRestartPosition = 20;
inline constexpr int kBlinkShow = 6;
inline constexpr int kBlinkPeriod = 12;
inline constexpr int kLeanPeriod = 7;
inline constexpr int kWindowCheckPeriod = 3;
inline constexpr int kMenuPointerFrames = 9;
inline constexpr int kPointerRestFrame = 4;
inline constexpr int kMenuDiscFrames = 40;

inline constexpr int kPointerDepth = 1950;
inline constexpr int kAnimationDepth = 1800;
inline constexpr int kOverlayDepth = 1750;
inline constexpr int kLoadingDepth = 18;
inline constexpr int kOverlayX = 0, kOverlayY = 323;
inline constexpr int kLoadingX = 215, kLoadingY = 200;

// The buffers the menu's members are loaded into; a larger member is a
// fatal error naming it.
inline constexpr size_t kMenuPictureBytes = 1230000;
inline constexpr size_t kLogoPictureBytes = 614404;
inline constexpr size_t kOverlayBytes = 256004;  // up to 640 x 200
inline constexpr size_t kLoadingBytes = 160004;  // up to 400 x 200
inline constexpr size_t kPointerFrameBytes = 1000;
inline constexpr size_t kDiscFrameBytes = 1800;

inline constexpr uint32_t kLogoFadeInMs = 50;
inline constexpr uint32_t kLogoFadeOutMs = 30;
inline constexpr uint32_t kLogoHoldMs = 500;
inline constexpr int kFadeSteps = 32;

// The whole-screen walks: 49 and 307,200 share no factor, so k -> 49 k
// reaches every pixel of the screen exactly once.
inline constexpr int kDissolveStride = 49;
inline constexpr int kScreenPixels = 640 * 480;
inline constexpr int kDissolveInPause = 6400;
inline constexpr int kDissolveOutPause = 3840;

// The menu's texts for the build's language, in the fonts' code page.
struct MenuTexts {
  std::string title, intro, new_game, load_game, exit, ok, intro_unavailable;
};
MenuTexts MenuTextsFor(char language);

// Everything the menu's tick, its presentation hook and the main thread
// share is a whole word, read without locks.
struct MainMenuState {
  std::atomic<int> in_main_menu{0};      // `InMainMenu`
  std::atomic<int> menu_active{0};       // `MenuActive`
  std::atomic<int> step_pending{0};      // `MenuStepPending`
  std::atomic<int> animation_enabled{0};  // `MenuAnimationEnabled`
  // `CursorDrawAllowed` as the tick sees it (the sprite layer's own flag is
  // the main thread's).
  std::atomic<int> drawing_allowed{1};
  std::atomic<int> anim_countdown{0};    // `MenuAnimCountdown`
  std::atomic<int> blink_counter{0};     // `BlinkCounter`
  std::atomic<int> overlay_shown{0};     // `OverlayShown`: kept across visits
  std::atomic<int> pointer_lean{0};      // `PointerLean`
  std::atomic<int> last_pointer_x{0};
  std::atomic<int> lean_counter{0};
  std::atomic<int> window_check_counter{0};
  std::atomic<int> pointer_frame{0};     // the pointer picture shown
  std::atomic<int> full_screen{0};       // the display's mode, for the tick
  bool music_allowed = false;
  char language = shell::kLanguage;      // the build's; tests choose others
  int archive = -1;                      // `MenuArchive`
  int dialog = 0;                        // `MenuDialog`
  int (*wait)() = nullptr;
  MenuTexts texts;

  // Draw objects.
  int pointer_object = -1, animation_object = -1, overlay_object = -1, loading_object = -1;
  // Buffers, allocated by each visit and freed at its end.
  std::vector<uint8_t> menu_picture, logo_picture, overlay_picture, loading_picture;
  std::array<std::vector<uint8_t>, kMenuPointerFrames> pointer_pictures;
  std::array<std::vector<uint8_t>, kMenuDiscFrames> disc_pictures;
  std::vector<uint16_t> panel_copy;
  gfx::Image16 menu, logo, overlay, loading, panel_copy_view;
  std::array<gfx::Image16, kMenuPointerFrames> pointers;
};

MainMenuState& MainMenu();
// Back to the state of a program that never showed the menu (tests).
void ResetMainMenu();

// Returns kMenuQuit, kMenuNewGame or kMenuLoad. `sound` is 1 when the sound
// device is up; `wait` is the routine every waiting loop turns, non-zero
// when the program must end.
int RunMainMenu(int sound, int (*wait)());

// The menu's cursor hook, on the main thread at every presentation.
void MenuPresentHook();
// Worker slot 1's routine while the menu runs, every 17 ms.
void MenuTick();

// Column and row of the k-th pixel of the dissolves.
inline void DissolvePixel(int k, int* column, int* row) {
  const int64_t q = static_cast<int64_t>(kDissolveStride) * k;
  *row = static_cast<int>((q / 640) % 480);
  *column = static_cast<int>(q % 640);
}
void CurtainToBlack();
void DissolveIn();
void DissolveToBlack();

void StartMenuMusic(const std::string& path, int fade_out_step, int fade_in_step);
void StopMenuMusic(int fade_out_step);

}  // namespace vv::game
