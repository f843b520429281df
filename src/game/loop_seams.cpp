// The stand-ins behind the game loop's seams.
#include "game/loop_seams.h"

#include <cstdio>

#include "game/game_commands.h"
#include "game/save_chooser.h"
#include "game/widget_boxes.h"
#include "gfx/image.h"
#include "gfx/sprites.h"
#include "gfx/surface.h"
#include "scene/scene_state.h"
#include "scene/variables.h"
#include "script/interpreter.h"

namespace vv::game {
namespace {

StandInHero g_hero;

}  // namespace

StandInHero& HeroStandIn() { return g_hero; }
void ResetHeroStandIn() { g_hero = StandInHero{}; }

HeroPose HeroPoseNow() { return g_hero.pose; }

void PlaceHeroAt(float x, float y) {
  g_hero.pose.x = x;
  g_hero.pose.y = y;
}

void RestoreHeroPose(const HeroPose& pose) { g_hero.pose = pose; }

void ParkHeroDrawObject() { g_hero.drawObjectParked = true; }

void HideHero() { g_hero.hidden = true; }

void MatchHeroOutfit() {
  const bool second = scene::GetVariable(scene::Scenes().variables, "VASKISWOJ") != 0;
  g_hero.outfit = second ? 1 : 0;
}

void LoadHeroSpriteSets() {}

void ResetSceneActors() { g_hero.hidden = false; }

void StepActorsStandIn() { script::EndAllActions(); }

void DrawSceneStart() {
  scene::SceneDescription& d = scene::Scenes().description;
  GameState& g = Game();
  g.scrollX = static_cast<int16_t>(d.initialScrollX);
  if (!gfx::Sprites().background.Empty()) gfx::DrawImage16(0, 0, gfx::Sprites().background);
  for (int i = 0; i < d.elementCount && i < scene::kMaxElements; ++i) {
    scene::SceneElement& e = d.elements[size_t(i)];
    const std::span<const uint8_t> image = scene::ElementDrawImage(d, i);
    // The loader checked these pictures; the sprite layer only reads them.
    std::span<uint8_t> bytes(const_cast<uint8_t*>(image.data()), image.size());
    if (e.kind == 8) {
      gfx::Image8 view;
      if (gfx::ViewImage8(bytes, e.name.view(), &view, nullptr))
        gfx::PlaceDrawObject(e.drawObject, e.x, e.y, view, gfx::kKeepScale);
    } else {
      gfx::Image16 view;
      if (gfx::ViewImage16(bytes, e.name.view(), &view, nullptr)) gfx::PlaceDrawObject(e.drawObject, e.x, e.y, view);
    }
  }
}

bool PlayEndMovie(const std::string&) { return false; }

int ChooseGameOverEntry() {
  // The list answers 1 for "CONTINUE" and 2-5 for the episodes; "Exit" or a
  // closed list go on as "CONTINUE" does. "EXIT PROGRAM" ends the program there.
  const int answer = EpisodeMenu();
  return answer >= 2 ? kGameOverEpisode1 + (answer - 2) : kGameOverContinue;
}

void OpenLoadChooser() {
  Game().loadDialogRequested = false;
  ShowLoadDialog();
}

}  // namespace vv::game
