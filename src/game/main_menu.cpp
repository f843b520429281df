// RunMainMenu from the first curtain to the last, its presentation hook and
// its 17-ms tick. The tick only counts and chooses pictures; every drawing
// happens on the main thread.
#include "game/main_menu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>

#include "game/widget_boxes.h"
#include "game/widgets.h"
#include "gfx/display.h"
#include "gfx/pixels.h"
#include "gfx/sprites.h"
#include "gfx/surface.h"
#include "io/pak.h"
#include "movie/menu_animation.h"
#include "platform/platform.h"
#include "shell/app.h"
#include "shell/config.h"
#include "shell/timing.h"
#include "shell/window.h"

namespace vv::game {
namespace {

// Runs the main menu as one blocking call, from loading its pictures and fading the logos to
// returning the player's choice. Three routines share g_menu: RunMainMenu sets the stages,
// MenuTick counts on a worker, and MenuPresentHook turns those counts into changes of draw objects
// at each presentation. The flags menu_active and drawing_allowed hold the other two back while
// the panel is being changed. The hook has to be installed before the panel grows, and it has to
// be replaced before the objects and buffers go.
constexpr uint8_t kUnloadedPixelByte = 0xC8;

MainMenuState g_menu;

// Without a wait function nothing asks the menu to stop. Otherwise a nonzero answer ends the loop
// that asked.
bool Stop() { return g_menu.wait ? g_menu.wait() != 0 : false; }

[[noreturn]] void MemberError(const std::string& member, const std::string& why) {
  shell::FatalExit("MENU.PAK: " + member + " " + why);
}

// Loads a member into its buffer: one larger than the buffer is a fatal
// error naming it, as is a picture that is not one.
size_t LoadMember(const std::string& member, std::vector<uint8_t>& buffer) {
  const int64_t size = io::PakFileSize(g_menu.archive, member.c_str());
  if (size > static_cast<int64_t>(buffer.size()))
    MemberError(member, "is larger than its buffer (" + std::to_string(buffer.size()) + " bytes)");
  // A negative size passes the test above and is caught here, so the cast below only sees a real
  // length.
  if (io::LoadPakFile(g_menu.archive, member.c_str(), buffer.data(), 0) != 0 || size < 0)
    MemberError(member, "could not be read");
  return static_cast<size_t>(size);
}

gfx::Image16 LoadPicture(const std::string& member, std::vector<uint8_t>& buffer, bool full_screen) {
  const size_t size = LoadMember(member, buffer);
  gfx::Image16 view;
  std::string error;
  if (!gfx::ViewImage16(std::span<uint8_t>(buffer.data(), size), member, &view, &error))
    shell::FatalExit("MENU.PAK: " + error);
  // LogoFade hands a logo and the title picture to FadeStep as a pair, so both are held to the
  // same screen size.
  if (full_screen && (view.width != gfx::kScreenWidth || view.height != gfx::kScreenHeight))
    MemberError(member, "is not a 640 x 480 picture");
  return view;
}

// Numbers are padded to two digits: "WSK" and 3 give "WSK03.BM".
std::string Numbered(const char* prefix, int n) {
  char name[16];
  std::snprintf(name, sizeof name, "%s%02d.BM", prefix, n);
  return name;
}

void AllocateBuffers() {
  MainMenuState& m = g_menu;
  m.menu_picture.assign(kMenuPictureBytes, 0);
  m.logo_picture.assign(kLogoPictureBytes, 0);
  m.overlay_picture.assign(kOverlayBytes, 0);
  m.loading_picture.assign(kLoadingBytes, 0);
  for (auto& p : m.pointer_pictures) p.assign(kPointerFrameBytes, 0);
  for (auto& p : m.disc_pictures) p.assign(kDiscFrameBytes, 0);
  // The title picture's place: 640 x 480 of 0xC8 until it is loaded.
  const uint16_t header[2] = {gfx::kScreenWidth, gfx::kScreenHeight};
  std::memcpy(m.menu_picture.data(), header, sizeof header);
  std::memset(m.menu_picture.data() + gfx::kImage16HeaderBytes, kUnloadedPixelByte,
              static_cast<size_t>(gfx::kScreenWidth) * gfx::kScreenHeight * 2);
  // This view points into menu_picture, so it is valid only until that buffer is freed or
  // reallocated.
  m.menu = {gfx::kScreenWidth, gfx::kScreenHeight,
            reinterpret_cast<uint16_t*>(m.menu_picture.data() + gfx::kImage16HeaderBytes)};
}

// Swapping with empty vectors gives the memory back at once. The views are cleared along with it,
// since they would otherwise point at freed pixels. Draw objects and the scene background must
// have let go of the pictures before this runs.
void FreeBuffers() {
  MainMenuState& m = g_menu;
  for (auto* v : {&m.menu_picture, &m.logo_picture, &m.overlay_picture, &m.loading_picture}) std::vector<uint8_t>().swap(*v);
  for (auto& p : m.pointer_pictures) std::vector<uint8_t>().swap(p);
  for (auto& p : m.disc_pictures) std::vector<uint8_t>().swap(p);
  std::vector<uint16_t>().swap(m.panel_copy);
  m.menu = m.logo = m.overlay = m.loading = m.panel_copy_view = {};
  m.pointers = {};
}

// A member that is missing, too large or malformed ends the program here, so the later steps need
// no checks of their own.
void LoadMembers() {
  MainMenuState& m = g_menu;
  m.menu = LoadPicture("VASK2.BM", m.menu_picture, true);
  m.overlay = LoadPicture("_SAMOCH1.BM", m.overlay_picture, false);
  std::vector<uint8_t> flx(movie::kMaxMenuAnimationBytes);
  const size_t flx_size = LoadMember("D1.FLX", flx);
  std::string error;
  if (!movie::LoadMenuAnimation(std::span<const uint8_t>(flx.data(), flx_size), "D1.FLX", &error))
    shell::FatalExit("MENU.PAK: " + error);
  for (int i = 0; i < kMenuPointerFrames; ++i) m.pointers[i] = LoadPicture(Numbered("WSK", i), m.pointer_pictures[i], false);
  for (int i = 0; i < kMenuDiscFrames; ++i) LoadPicture(Numbered("CD", i), m.disc_pictures[i], false);
  m.loading = LoadPicture("LADEN.BM", m.loading_picture, false);
}

void FillMenuPicture(uint16_t colour) {
  gfx::Image16& p = g_menu.menu;
  std::fill(p.pixels, p.pixels + static_cast<size_t>(p.width) * p.height, colour);
}

// The title picture serves as the canvas: it starts black and is stepped toward the logo, then it
// is blackened again as the target while the logo is stepped toward it. Both buffers are therefore
// used up afterwards, and the next logo has to be loaded afresh.
void LogoFade(const char* member) {
  MainMenuState& m = g_menu;
  m.logo = LoadPicture(member, m.logo_picture, true);
  FillMenuPicture(0);
  for (int i = 0; i < kFadeSteps; ++i) {
    // The mark comes before the blending and drawing, so the wait at the end of the step is
    // measured from here.
    shell::MarkTime();
    gfx::FadeStep(m.logo, m.menu);
    gfx::DrawImage16(0, 0, m.menu);
    // A stop ends only this loop. The hold and the fade to black still follow, with a test of
    // their own.
    if (Stop()) break;
    shell::WaitSinceMark(kLogoFadeInMs);
  }
  shell::Wait(kLogoHoldMs);
  FillMenuPicture(0);
  for (int i = 0; i < kFadeSteps; ++i) {
    shell::MarkTime();
    gfx::FadeStep(m.menu, m.logo);
    gfx::DrawImage16(0, 0, m.logo);
    if (Stop()) break;
    shell::WaitSinceMark(kLogoFadeOutMs);
  }
}

// Keeps the menu's own flag, which the hook and the tick read, in step with the sprite layer's
// cursor flag.
void SetDrawingAllowed(bool allowed) {
  g_menu.drawing_allowed = allowed ? 1 : 0;
  gfx::Sprites().cursor_draw_allowed = allowed;
}

gfx::Image16 PanelPicture() {
  // With no dialog open the result is an empty picture, which PanelStep takes as nothing to do.
  Dialog* d = GetDialog(g_menu.dialog);
  return d ? d->Picture() : gfx::Image16{};
}

// One grow or shrink step: the bare title under the panel, blended toward
// the finished panel by `level`, shown by the next presentation.
void PanelStep(int level, int pending) {
  MainMenuState& m = g_menu;
  gfx::Image16 panel = PanelPicture();
  if (panel.Empty()) return;
  // The live panel pixels are rewritten below. Until that is finished, the hook returns early and
  // must not present a half-built step.
  SetDrawingAllowed(false);
  gfx::ComposeRegion(kMenuPanelX, kMenuPanelY, panel.width, panel.height, kPanelComposeDepth, 0, 0, panel.width,
                     panel.pixels, -1, false);
  // The finished panel comes from the copy made by CopyPanel, because the live pixels have just
  // been overwritten. Each step starts again from the bare background, so blends do not pile up.
  gfx::Translucent16(level, m.panel_copy_view,
                     std::span<uint16_t>(panel.pixels, static_cast<size_t>(panel.width) * panel.height));
  // Drawing has to be allowed before the step is announced. The hook returns early while it is
  // barred and would never clear step_pending.
  SetDrawingAllowed(true);
  m.step_pending = pending;
  // The hook sets step_pending to 0 once it has shown the step, which ends this loop. A stop from
  // the wait function ends it too.
  while (m.step_pending == pending)
    if (Stop()) break;
}

void CopyPanel() {
  MainMenuState& m = g_menu;
  // The steps draw into the live picture.
  KeepWholePlain(m.dialog);
  const gfx::Image16 panel = PanelPicture();
  // A real copy is needed, since every step writes over the pixels it is taken from.
  m.panel_copy.assign(panel.pixels, panel.pixels + static_cast<size_t>(panel.width) * panel.height);
  m.panel_copy_view = {panel.width, panel.height, m.panel_copy.data()};
}

void BuildPanel() {
  MainMenuState& m = g_menu;
  m.dialog = CreateDialog(kMenuPanelX, kMenuPanelY, kMenuPanelWidth, kMenuPanelHeight, false);
  TintDialog(m.dialog, kMenuPanelTint, kMenuPanelTintLevel);
  const int x = CentreOffset(kMenuPanelWidth, kMenuButtonWidth) - 1;
  AddLabel(m.dialog, true, 0, 16, kLabelOutline, kTitleBody, 0, "%s", m.texts.title.c_str());
  const std::string* captions[4] = {&m.texts.intro, &m.texts.new_game, &m.texts.load_game, &m.texts.exit};
  // These fixed names are what ControlIs compares later, while the captions change with the
  // language. They must match the names in IsChoice and RunMainMenu.
  const char* names[4] = {"Intro", "Start", "Load", "Quit"};
  for (int i = 0; i < 4; ++i)
    AddButton(m.dialog, x, kMenuButtonY[i], kMenuButtonWidth, kMenuButtonHeight, kButtonFramed, 0, *captions[i],
              names[i]);
}

bool IsChoice(const std::string& choice) {
  for (const char* name : {"Intro", "Start", "Quit", "Load"})
    if (ControlIs(g_menu.dialog, choice, name)) return true;
  return false;
}

// Returns when the dialog has stopped running, when a deciding button was chosen, or when the wait
// function asks to stop. The caller must look at dialog_running again, as the returned name alone
// does not prove a choice. "Intro" only shows a message and then runs the dialog once more.
std::string ChoiceLoop() {
  MainMenuState& m = g_menu;
  for (;;) {
    const std::string choice = RunDialog(m.dialog);
    const bool running = Widgets().dialog_running != 0;
    if (running && ControlIs(m.dialog, choice, "Intro")) {
      // Holds the blinking and the animation still while the message box is open.
      m.menu_active = 0;
      InfoBox(m.texts.intro_unavailable, 1, true, m.texts.ok, kLabelOutline, kTitleBody);
      m.menu_active = 1;
      continue;
    }
    if (!running || IsChoice(choice)) return choice;
    if (Stop()) return choice;
  }
}

void CreateObjects() {
  MainMenuState& m = g_menu;
  auto create = [](const gfx::Image16& picture, int depth) {
    return gfx::CreateDrawObject(picture, depth, 0, 0, gfx::kRedrawRight, gfx::kRedrawBottom, 0);
  };
  m.pointer_object = create(m.pointers[0], kPointerDepth);
  m.animation_object = create(movie::MenuAnimationPicture(), kAnimationDepth);
  m.overlay_object = create(m.overlay, kOverlayDepth);
  m.loading_object = create(m.loading, kLoadingDepth);
}

void DeleteObjects() {
  MainMenuState& m = g_menu;
  for (int* id : {&m.pointer_object, &m.animation_object, &m.overlay_object, &m.loading_object}) {
    gfx::DeleteDrawObject(*id);
    *id = -1;
  }
}

// Has to run before the worker starts, because MenuTick changes these counters from then on.
// Setting animation_enabled is essential: without it the hook returns early and no panel step
// would finish.
void ResetVisitState() {
  MainMenuState& m = g_menu;
  m.anim_countdown = kFirstAnimationCountdown;
  m.lean_counter = 0;
  m.blink_counter = 0;
  m.pointer_lean = 0;
  m.last_pointer_x = 0;
  m.pointer_frame = 0;
  m.step_pending = 0;
  m.animation_enabled = 1;
}

// Takes the place of the menu's hook afterwards, so the display still has a function to call.
void DoNothing() {}

}  // namespace

MainMenuState& MainMenu() { return g_menu; }

// Forgets the object numbers, the archive and the dialog without deleting or closing them;
// RunMainMenu does that itself on its way out. It is therefore meant for times when no menu is
// running.
void ResetMainMenu() {
  MainMenuState& m = g_menu;
  m.in_main_menu = m.menu_active = m.step_pending = m.animation_enabled = 0;
  m.drawing_allowed = 1;
  m.anim_countdown = m.blink_counter = m.overlay_shown = 0;
  m.pointer_lean = m.last_pointer_x = m.lean_counter = m.window_check_counter = m.pointer_frame = 0;
  m.music_allowed = false;
  m.language = shell::kLanguage;
  m.archive = -1;
  m.dialog = 0;
  m.wait = nullptr;
  m.pointer_object = m.animation_object = m.overlay_object = m.loading_object = -1;
  FreeBuffers();
}

// Returns kMenuNewGame, kMenuLoad or kMenuQuit. The wait function is called through Stop in the
// fades, the panel steps and the choice loop.
int RunMainMenu(int sound, int (*wait)()) {
  MainMenuState& m = g_menu;
  // 1-2.
  m.wait = wait;
  shell::SetConfigWord(shell::kCfgSoundAvailable, sound ? 1 : 0);
  m.in_main_menu = 1;
  m.music_allowed = sound != 0;
  m.texts = MenuTextsFor(m.language);
  m.full_screen = gfx::DisplayFullScreen() ? 1 : 0;
  CurtainToBlack();
  // 3-4.
  AllocateBuffers();
  // The background can be set before the title picture is loaded, because AllocateBuffers has
  // already given m.menu a valid placeholder of full size.
  gfx::SetSceneBackground(m.menu);
  m.archive = io::OpenPak((shell::Config().data_root + "MENU.PAK").c_str());
  LoadMembers();
  // 5-7.
  ResetVisitState();
  CreateObjects();
  // Started only after the counters are reset. While the logos play, the tick can already follow
  // the pointer, but blinking waits for menu_active.
  shell::StartWorker(shell::kSlotGameTick, kMenuTickMs, &MenuTick, 1);
  shell::SetConfigWord(shell::kCfgIntroPending, 0);
  // 8-10. The logos overwrite the title picture, which is loaded again.
  LogoFade("LOGOQN.BM");
  // Language 'P' shows two logos, the others three.
  if (m.language != 'P') LogoFade("LOGO.BM");
  LogoFade("LOGORZ.BM");
  m.menu = LoadPicture("VASK2.BM", m.menu_picture, true);
  movie::StepMenuAnimation();
  // 11-13.
  StartMenuMusic(shell::Config().data_root + "MUSIC\\TR02-22.PMS", 0, 1);
  DissolveIn();
  gfx::PlaceDrawObject(m.overlay_object, kOverlayX, kOverlayY, m.overlay);
  // The menu draws its own pointer: the system's one goes while it runs.
  platform::Get().SetSystemCursorVisible(false);
  // Installed once the objects exist and the overlay is placed. The panel steps below depend on
  // it, since they wait for the hook to clear step_pending.
  gfx::Display().cursor_draw_hook = &MenuPresentHook;
  // 14-16.
  BuildPanel();
  // Must come before the first grow step, which overwrites the live panel.
  CopyPanel();
  m.menu_active = 0;
  // Set again because m.menu has been assigned a new view since the first call.
  gfx::SetSceneBackground(m.menu);
  // 17-18.
  for (int step = 0; step < kGrowSteps; ++step) {
    // The pending value is the level plus 2, since 0 would mean that no step is waiting. The first
    // step has level 0 and pending 2.
    const int level = step * kGrowLevelStep;
    PanelStep(level, level + 2);
  }
  m.menu_active = 1;
  // 19-20.
  const std::string choice = ChoiceLoop();
  // 21.
  CopyPanel();
  m.menu_active = 0;
  // The panel was copied again just above, so it shrinks from the look it has now. The levels run
  // down to 0, and the pending value of the last step is 1.
  for (int step = kGrowSteps - 1; step >= 0; --step) {
    const int level = step * kGrowLevelStep;
    PanelStep(level, level + 1);
  }
  // 22-24.
  const bool running = Widgets().dialog_running != 0;
  // Quit is the default, so a dialog that stopped running counts as quitting whatever name it
  // returned. The name is compared before CloseDialog, while the dialog still exists.
  int result = kMenuQuit;
  if (running && ControlIs(m.dialog, choice, "Start")) result = kMenuNewGame;
  else if (running && ControlIs(m.dialog, choice, "Load")) result = kMenuLoad;
  CloseDialog(m.dialog);
  m.dialog = 0;
  StopMenuMusic(2);
  io::ClosePak(m.archive);
  m.archive = -1;
  // Stopped before the objects and buffers go, so the counters rest during the rest of the
  // teardown.
  shell::StopWorker(shell::kSlotGameTick);
  // 25. The animation's last frame and, when a game follows, the loading
  // picture stay on the screen until the game draws its first scene.
  gfx::HideDrawObject(m.pointer_object);
  gfx::HideDrawObject(m.overlay_object);
  // Keeps the hook out while the animation's object is hidden and its last frame is drawn straight
  // to the screen instead.
  SetDrawingAllowed(false);
  gfx::HideDrawObject(m.animation_object);
  const gfx::Image16 frame = movie::MenuAnimationPicture();
  if (!frame.Empty())
    gfx::DrawBufferTransparent(movie::kMenuAnimationX, movie::kMenuAnimationY, frame.width, frame.height,
                               frame.width, 0, 0, frame.pixels);
  if (result != kMenuQuit) gfx::DrawImage16(kLoadingX, kLoadingY, m.loading);
  // 26. Nothing may point at the freed buffers afterwards.
  SetDrawingAllowed(true);
  // Replaced before DeleteObjects and FreeBuffers, because MenuPresentHook uses the object numbers
  // and the pointer pictures.
  gfx::Display().cursor_draw_hook = &DoNothing;
  // The game's cursor takes over; the system's arrow only for a system dialog.
  platform::Get().SetSystemCursorVisible(shell::Window().system_cursor_mode != 0);
  // The users of the pictures go first and the buffers last: objects, then background, then
  // animation, then the memory itself.
  DeleteObjects();
  gfx::SetSceneBackground({});
  movie::ResetMenuAnimation();
  FreeBuffers();
  m.in_main_menu = 0;
  // 27.
  if (result == kMenuQuit) CurtainToBlack();
  return result;
}

// Does the drawing that MenuTick only asks for. When it returns early, step_pending stays set and
// PanelStep goes on waiting.
void MenuPresentHook() {
  MainMenuState& m = g_menu;
  m.full_screen = gfx::DisplayFullScreen() ? 1 : 0;
  if (!m.drawing_allowed || !m.animation_enabled) return;
  // 1. The overlay blinks.
  const int shown = gfx::IsDrawObjectShown(m.overlay_object);
  if (m.overlay_shown && shown == 0) gfx::ShowDrawObject(m.overlay_object);
  else if (!m.overlay_shown && shown == 1) gfx::HideDrawObject(m.overlay_object);
  // 2. The animation's next frame.
  if (!Widgets().widget_drawing && m.anim_countdown == 0 && m.menu_active) {
    m.anim_countdown = kAnimationEvery;
    movie::MenuAnimationState& a = movie::MenuAnimation();
    // Past the last frame, both the read position and the counter go back together, so the
    // animation loops.
    if (a.frame_counter >= a.header.frame_count) {
      a.position = kAnimationRestartPosition;
      a.frame_counter = 0;
    }
    movie::StepMenuAnimation();
    gfx::PlaceDrawObject(m.animation_object, movie::kMenuAnimationX, movie::kMenuAnimationY,
                         movie::MenuAnimationPicture());
  }
  // 3. A grow or shrink step is shown by moving the panel in place.
  const bool step = m.step_pending != 0;
  if (step)
    if (Dialog* d = GetDialog(m.dialog)) gfx::MoveDrawObject(d->sprite, kMenuPanelX, kMenuPanelY);
  // 4. The pointer.
  if (!shell::Window().game_cursor_shown) {
    gfx::HideDrawObject(m.pointer_object);
  } else {
    // The tick may change the frame meanwhile, so it is read once, and the clamp keeps the index
    // inside the pointer pictures.
    const int frame = std::clamp(m.pointer_frame.load(), 0, kMenuPointerFrames - 1);
    gfx::PlaceCursorObject(m.pointer_object, shell::Window().pointer_x, shell::Window().pointer_y,
                           m.pointers[frame]);
  }
  if (step) m.step_pending = 0;
}

// Counts blinking, the animation's delay and the pointer's lean, and leaves the results for
// MenuPresentHook. The pointer check at the end lies outside the drawing test, so it also works
// while drawing is barred.
void MenuTick() {
  MainMenuState& m = g_menu;
  if (m.drawing_allowed && m.animation_enabled) {
    if (!Widgets().widget_drawing && m.menu_active) {
      const int blink = m.blink_counter + 1;
      m.blink_counter = blink;
      // Stops at 0 and stays there until the hook has drawn the next frame.
      if (m.anim_countdown > 0) m.anim_countdown = m.anim_countdown - 1;
      // The overlay comes on at kBlinkShow and goes off at kBlinkPeriod, where the count starts
      // again.
      if (blink == kBlinkShow) m.overlay_shown = 1;
      if (blink == kBlinkPeriod) {
        m.overlay_shown = 0;
        m.blink_counter = 0;
      }
    }
    if (++m.lean_counter == kLeanPeriod) {
      m.lean_counter = 0;
      const int x = shell::Window().pointer_x, last = m.last_pointer_x;
      int lean = m.pointer_lean;
      // The lean changes by one picture per period and stops at the first and last ones. A pointer
      // going from x 180 to 200 raises it, the way back lowers it, and a resting pointer lets it
      // return step by step to kPointerRestFrame.
      if (x > last) lean = std::min(lean + 1, kMenuPointerFrames - 1);
      else if (x < last) lean = std::max(lean - 1, 0);
      else if (lean > kPointerRestFrame) --lean;
      else if (lean < kPointerRestFrame) ++lean;
      m.pointer_lean = lean;
      m.last_pointer_x = x;
      m.pointer_frame = lean;
    }
  }
  // The windowed pointer check, every third call: outside the window the
  // game's pointer goes and the buttons are forgotten.
  shell::WindowState& w = shell::Window();
  // In full screen there is no outside, so the game's pointer is shown at every call.
  if (m.full_screen) {
    w.game_cursor_shown = 1;
    return;
  }
  if (++m.window_check_counter % kWindowCheckPeriod != 0) return;
  if (platform::Get().PointerInWindow()) {
    w.game_cursor_shown = 1;
    return;
  }
  w.game_cursor_shown = 0;
  // Clearing the buttons keeps a press begun inside the window from staying held after the pointer
  // has left.
  w.mouse_buttons = 0;
  w.left_button = w.right_button = w.middle_button = 0;
}

}  // namespace vv::game
