// The film commands: RUNFILM and RUNFILMP close an open action ring and
// play a scene film; RUNGLOBALFILMP plays one of "GLOBAL.FCM", at the
// hero's head when asked with -100, -100. The macro goes on when the film
// has ended (it plays inside the command).
#include "script/interpreter.h"
#include "script/script_tables.h"
#include "world/commands.h"
#include "world/films.h"
#include "world/world_state.h"

namespace vv::world {
namespace {

constexpr int kAtHero = -100;
constexpr int kAboveHero = 100;

void CloseRing() {
  if (Films().hooks.close_action_ring) Films().hooks.close_action_ring();
}

void RunFilm(script::Step& step) {
  const script::CommandRecord& c = step.cmd;
  CloseRing();
  PlayFilm(script::FieldView(c.text1), c.Arg(1), c.Arg(2), c.Arg(3) == 1);
}

void RunFilmP(script::Step& step) {
  const script::CommandRecord& c = step.cmd;
  CloseRing();
  PlayFilmAt(script::FieldView(c.text1), c.Arg(1), c.Arg(2), c.Arg(3), false);
}

void RunGlobalFilmP(script::Step& step) {
  script::ScriptTables& t = script::Script();
  if (step.pc >= 0 && step.pc < t.command_count) {
    // The first run's position stays in the record for later runs.
    script::CommandRecord& record = t.commands[step.pc];
    if (record.Arg(1) == kAtHero && record.Arg(2) == kAtHero) {
      const HeroState& hero = World().hero;
      record.Arg(1) = static_cast<int16_t>(hero.x);
      record.Arg(2) = static_cast<int16_t>(hero.y - kAboveHero);
    }
  }
  const script::CommandRecord& c = step.cmd;
  PlayFilmAt(script::FieldView(c.text1), c.Arg(1), c.Arg(2), c.Arg(3), true);
}

}  // namespace

void InstallFilmCommands() {
  Install("RUNFILM", &RunFilm);
  Install("RUNFILMP", &RunFilmP);
  Install("RUNGLOBALFILMP", &RunGlobalFilmP);
}

}  // namespace vv::world
