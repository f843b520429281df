// The interim behaviours behind the loop's seams, for the table's defaults
// (loop_seams.cpp). A module that fills a slot deletes its interim here.
#pragma once

#include <string>
#include <string_view>

#include "game/loop_seams.h"

namespace vv::game::interim {

// The hero's insertions and default reply (interim_actors.cpp).
bool HeroLastAnimationFinished();
void PlayHeroAnimation(const char* name);
void GiveDefaultReply(int clicked_x);

// Items (interim_interface.cpp).
bool HeldItemClick();
bool RunInventoryScreen();
void ShowNameLabel(int y, std::string_view text);
void StepNameLabel();
bool NameLabelShown();
void StampElementShadow(int element, int dx, int dy, int darkness);

// A working interim version: the scene's first drawing without a
// cross-fade (refresh_scene.cpp).
void RefreshSceneAtOnce();

}  // namespace vv::game::interim
