// Once a game session has installed its command handlers, every command the
// compiler accepts has its own effect: none is left on the interim handler
// that only counts it. INCLUDE alone has no handler: running it reports an
// unknown command, as the original engine does. EXTRA has its handler; the
// numbers it gives no meaning are counted by that handler, not here.
#include <gtest/gtest.h>

#include <string>

#include "game/session.h"
#include "game_fixture.h"
#include "script/commands_placeholder.h"
#include "script/opcodes.h"

namespace vv::game {
namespace {

class Handlers : public testing::GameTest {
 protected:
  void TearDown() override {
    EndGameSession();
    GameTest::TearDown();
  }
};

TEST_F(Handlers, NoCommandIsLeftOnThePlaceholderOnceTheSessionHasBegun) {
  // Before the session only the script layer's own groups are installed.
  script::ResetInterpreter();
  EXPECT_TRUE(script::IsPlaceholderCommand(script::Interp().handlers[script::kOpWalkTo]));

  WriteGame();
  BeginGameSession();
  std::string left, unhandled;
  for (const script::OpcodeInfo& info : script::Opcodes()) {
    if (!info.keyword) continue;
    const script::CommandHandler h = script::Interp().handlers[info.number];
    if (!h) unhandled += std::string(" ") + info.keyword;
    else if (script::IsPlaceholderCommand(h)) left += std::string(" ") + info.keyword;
  }
  EXPECT_EQ(left, "") << "commands still on the placeholder";
  EXPECT_EQ(unhandled, " INCLUDE");
}

}  // namespace
}  // namespace vv::game
