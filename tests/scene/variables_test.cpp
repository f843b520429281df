// Game variables: loading, duplicate names, the built-in indices and the
// "LAST" start argument.
#include <gtest/gtest.h>

#include "fixture.h"
#include "scene/variables.h"

namespace vv::scene {
namespace {

using testing::Files;

// A variable's index is its place in the file, and repeated names keep their own entries: GUN is
// 0, the DOORs are 2 and 3, MOUSEX is 4, and the count is 6.
TEST(Variables, LoadAndLookUps) {
  Files f;
  f.Plain("VARIABLE.ALL", "GUN 0\nLAST 5\nDOOR 1\nDOOR 2\nMOUSEX 0\r\nMENU -1\n");
  auto table = std::make_unique<VariableTable>();
  ASSERT_TRUE(LoadVariables(*table, f.source, std::nullopt).ok());
  ASSERT_EQ(table->count, 6);
  EXPECT_EQ(table->builtIn.gun, 0);
  EXPECT_EQ(table->builtIn.mouseX, 4);
  EXPECT_EQ(table->builtIn.mouseY, kSpareVariable);  // not in the file
  // RAND is not in the file either, but its index is then -1, not the spare variable used for
  // MOUSEY.
  EXPECT_EQ(table->builtIn.rand, -1);
  EXPECT_EQ(GetVariable(*table, "MENU"), -1);
  // A name standing twice: the first for look-ups and sets, the last for reads.
  EXPECT_EQ(FindVariable(*table, "DOOR"), 2);
  EXPECT_EQ(GetVariable(*table, "DOOR"), 2);
  SetVariable(*table, "DOOR", 9);
  EXPECT_EQ(table->variables[2].value, 9);
  // The set changed entry 2, while reads take entry 3, so the value read is still 2.
  EXPECT_EQ(GetVariable(*table, "DOOR"), 2);
  // Unknown names.
  EXPECT_EQ(GetVariable(*table, "NOPE"), 0);
  // Setting an unknown name has no effect and must not create an entry.
  SetVariable(*table, "NOPE", 3);
  EXPECT_EQ(FindVariable(*table, "NOPE"), -1);
  EXPECT_EQ(FindVariable(*table, "door"), -1);  // names compare exactly
}

// The start argument overrides the loaded value of LAST. The name stands at 0 and 2, and only
// entry 2 takes the 77.
TEST(Variables, StartArgumentLast) {
  Files f;
  f.Plain("VARIABLE.ALL", "LAST 1 X 0 LAST 2");
  auto table = std::make_unique<VariableTable>();
  ASSERT_TRUE(LoadVariables(*table, f.source, int16_t{77}).ok());
  EXPECT_EQ(table->variables[0].value, 1);
  EXPECT_EQ(table->variables[2].value, 77);  // the built-in index is the last "LAST"

  struct Case {
    std::vector<std::string> args;
    std::optional<int16_t> value;
  };
  // The keyword is accepted in all capitals or all small letters but not mixed, and without a
  // number after it there is no value.
  const Case cases[] = {
      {{"VaskVeltrix", "x", "LAST", "12"}, 12},
      {{"VaskVeltrix", "x", "last", "-3"}, -3},
      {{"VaskVeltrix", "x", "Last", "12"}, std::nullopt},
      {{"VaskVeltrix", "x", "LAST"}, std::nullopt},
      {{"VaskVeltrix"}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseStartArgumentLast(c.args), c.value) << c.args.size();
}

// The 501st variable makes the load fail. A last name without a value is kept and reads as 0.
TEST(Variables, LimitAndOddEnd) {
  Files f;
  std::string many;
  for (int i = 0; i < 501; ++i) many += "V" + std::to_string(i) + " 1\n";
  f.Plain("VARIABLE.ALL", many);
  auto table = std::make_unique<VariableTable>();
  EXPECT_EQ(LoadVariables(*table, f.source, std::nullopt).text, "Too many variables in VARIABLE.ALL (limit 500)");
  f.Plain("VARIABLE.ALL", "A 1 B");
  ASSERT_TRUE(LoadVariables(*table, f.source, std::nullopt).ok());
  EXPECT_EQ(table->count, 2);
  EXPECT_EQ(table->variables[1].value, 0);
}

}  // namespace
}  // namespace vv::scene
