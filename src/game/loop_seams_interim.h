// The interim behaviours behind the loop's seams, for the table's defaults
// (loop_seams.cpp). A module that fills a slot deletes its interim here.
#pragma once

#include <string>
#include <string_view>

#include "game/loop_seams.h"

namespace vv::game::interim {

// The hero's walking and insertions, and talking (interim_actors.cpp).
bool HeroLastAnimationFinished();
void HeroWalkTo(int x, int y);
void PlayHeroAnimation(const char* name);
TalkShown NothingShown();
void FinishEndedTalk();
void StepTalk();
void HideSubtitle();
void GiveDefaultReply(int clicked_x);

// Items, cursor, menus and dialogs (interim_interface.cpp).
bool ActionRingOpen();
void OpenToolChooser();
void HandleActionRing();
void CloseActionRing();
bool HeldItemClick();
bool RunInventoryScreen();
void ShowNameLabel(int y, std::string_view text);
void StepNameLabel();
bool NameLabelShown();
void UpdateCursor();
bool CursorMorphing();
void DrawCursor();
MenuOutcome RunIngameMenu();
bool ShowSaveDialog();
bool ShowLoadDialog();
int ChooseGameOverEntry();
void StampElementShadow(int element, int dx, int dy, int darkness);

// Working interim versions: the platform's message box asks the quit
// question (quit_prompt_box.cpp); the scene's first drawing without a
// cross-fade (refresh_scene.cpp).
bool QuitPromptBox();
void RefreshSceneAtOnce();

}  // namespace vv::game::interim
