// The compiler: operand resolution per command, comments and headers, IF
// depth, limits, and what it tells a script author.
#include <array>
#include <string>

#include "script/opcodes.h"
#include "script_fixture.h"

namespace vv::script::testing {
namespace {

// One script source and the complete record expected from one of its commands. Fields a command
// does not use are expected to be 0 or empty, so a stray write also fails the case.
struct RecordCase {
  const char* name;
  const char* source;
  // Not always 0. In FOO WALKTO VASK 10 the unknown FOO takes WALKTO as its number, VASK becomes
  // the next unknown keyword, and that record 1 takes the 10.
  int command;  // index of the record looked at
  int16_t opcode;
  // Names are stored as table indices, with -1 for one that is not found. In LET Z *Y the star
  // means the value of a variable, so the record holds source index 1, target index 2 and a 1 in
  // the fifth place to mark the star.
  std::array<int16_t, 7> args;
  const char* text1;
  const char* text2;
  // The sign or letter that closes some commands, such as - or + or the L and R of SHOWFACE. It is
  // 0 for commands without one and when the source ends before it.
  char mode;
};

// ScriptTest is already a test fixture, so the parameter comes in through the interface class and
// not through a second fixture base.
class CompilerRecords : public ScriptTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(CompilerRecords, FillsTheRecord) {
  const RecordCase& c = GetParam();
  Compile(c.source);
  // Stops the test if the source gave fewer records than expected, before a record beyond the
  // count is read.
  ASSERT_LT(c.command, Script().command_count);
  const CommandRecord& r = Script().commands[c.command];
  EXPECT_EQ(r.opcode, c.opcode) << OpcodeName(r.opcode);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(r.arg[i], c.args[static_cast<size_t>(i)]) << "Arg" << i + 1;
  EXPECT_EQ(FieldView(r.text1), c.text1);
  EXPECT_EQ(FieldView(r.text2), c.text2);
  EXPECT_EQ(r.mode, c.mode);
}

// Lookups differ in what a miss means: persons, variables and elements give -1, an unknown talk
// text falls back to entry 0, and an area number without a match is kept as written. The hero is
// 102 only when written VASK in capitals. MUSIC names are cut after a dash and get 22.PMS, so
// TR202-XYZ becomes TR202-22.PMS; a dash in first place does not count. The IFF operators >, = and
// < are stored as 0, 1 and 2, others as -1. A 43-letter word is cut to 39.
const RecordCase kRecords[] = {
    {"LowerCaseKeyword", "[A] let X 5", 0, kOpLet, {5, 0, 0, 0, 0, 0, 0}, "X", "", 0},
    {"HeroWord", "[A] WALKTO VASK 10 20 -", 0, kOpWalkTo, {10, 20, 102, 0, 0, 0, 0}, "VASK", "", '-'},
    {"LowerCaseHeroIsNoHero", "[A] walkto vask 10 20 -", 0, kOpWalkTo, {10, 20, -1, 0, 0, 0, 0}, "vask", "", '-'},
    {"PersonsAsWritten", "[A] WALKTO Cook *X 7 +", 0, kOpWalkTo, {0, 7, 1, 0, 1, 0, 0}, "Cook", "", '+'},
    {"LetStarTargetIsNoVariable", "[A] LET *X 5", 0, kOpLet, {5, -1, 0, 0, 0, 0, 0}, "*X", "", 0},
    {"LetCopiesVariable", "[A] LET Z *Y", 0, kOpLet, {1, 2, 0, 0, 1, 0, 0}, "Z", "", 0},
    {"LetUnknownSourceVariable", "[A] LET Z *NOPE", 0, kOpLet, {-1, 2, 0, 0, 1, 0, 0}, "Z", "", 0},
    {"UnknownKeywordTakesNumber", "[A] JUMP 4", 0, kOpDoNothing, {4, 0, 0, 0, 0, 0, 0}, "", "", 0},
    {"UnknownKeywordSwallowsWalkTo", "[A] FOO WALKTO VASK 10 20 -", 1, kOpDoNothing,
     {10, 0, 0, 0, 0, 0, 0}, "", "", 0},
    {"TalkLeftPlacesBox", "[A] TALK LEFT 101 7 -", 0, kOpTalk, {1, 1, -10, 0, 0, 0, 0}, "LEFT", "", '-'},
    {"TalkRightPlacesBox", "[A] TALK RIGHT 100 7 +", 0, kOpTalk, {0, 2, -11, 0, 0, 0, 0}, "RIGHT", "", '+'},
    {"TalkPosKeepsNumber", "[A] TALK POS 205 7 -", 0, kOpTalk, {2, 7, -12, 0, 0, 0, 0}, "POS", "", '-'},
    {"TalkUnknownTextIsFirst", "[A] TALK GUARD 999 3 -", 0, kOpTalk, {0, 3, 0, 0, 0, 0, 0}, "GUARD", "", '-'},
    {"TalkRandomIndexLeft", "[A] TALKRANDOMINDEX LEFT 8 4 9 -", 0, kOpTalkRandomIndex,
     {1, 1, -10, 4, 0, 0, 0}, "LEFT", "", '-'},
    {"EffectCopiesVolume", "[A] EFFECT BELL 1 2 3", 0, 30, {1, 2, 3, 3, 0, 0, 0}, "BELL", "", 0},
    {"EffectVolumeCopies", "[A] EFFECTVOLUME BELL 9 40", 0, 32, {40, 2, 40, 0, 0, 0, 0}, "BELL", "", 0},
    {"AnimaLoopReadsNoSequence", "[A] ANIMA DOOR 0 5 2 -", 0, kOpAnima, {0, 5, 2, 0, 0, 0, 0}, "DOOR", "", '-'},
    {"AnimaSequenceMode", "[A] ANIMA FLAG 1 5 4 3 -", 0, kOpAnima, {1, 5, 4, 1, 3, 0, 0}, "FLAG", "", '-'},
    {"AnimaModeSevenReadsNoSequence", "[A] ANIMA FLAG 1 5 7 +", 0, kOpAnima, {1, 5, 7, 1, 0, 0, 0}, "FLAG", "", '+'},
    {"WalkEffectHeroReadsLess", "[A] WALKEFFECT VASK 1 BELL INC X", 1, kOpInc, {0, 0, 0, 0, 0, 0, 0}, "X", "", 0},
    {"WalkEffectPerson", "[A] WALKEFFECT GUARD 3 BELL 4 1 6", 0, 66, {3, 4, 1, 0, 2, 6, 0}, "GUARD", "BELL", 0},
    {"TakeKeepsDrawObject", "[A] TAKE KEY", 0, kOpTake, {44, 4, 0, 0, 0, 0, 0}, "KEY", "", 0},
    {"TakeUnknownElement", "[A] TAKE SPOON", 0, kOpTake, {-1, -1, 0, 0, 0, 0, 0}, "SPOON", "", 0},
    {"MusicDashRewritten", "[A] MUSIC TR202-XYZ 1 0", 0, 63, {1, 0, 0, 0, 0, 0, 0}, "TR202-22.PMS", "", 0},
    {"MusicWithoutDash", "[A] MUSIC TRACK 0 0", 0, 63, {0, 0, 0, 0, 0, 0, 0}, "TRACK22.PMS", "", 0},
    {"MusicLeadingDashSkipped", "[A] MUSIC -AB-C 0 0", 0, 63, {0, 0, 0, 0, 0, 0, 0}, "-AB-22.PMS", "", 0},
    {"TempoFree", "[A] VASKTEMPO FREE", 0, 132, {0, 0, 0, 0, 0, 0, 0}, "FREE", "", 0},
    {"TempoOther", "[A] VASKTEMPO free", 0, 132, {1, 0, 0, 0, 0, 0, 0}, "free", "", 0},
    {"ScrollPointLeft", "[A] SETPOSSCROLL LEWY 10 20", 0, 150, {10, 20, 0, 0, 0, 0, 0}, "LEWY", "", 0},
    {"ScrollPointRight", "[A] SETPOSSCROLL PRAWY 10 20", 0, 150, {10, 20, 1, 0, 0, 0, 0}, "PRAWY", "", 0},
    {"ShowShadowExtra", "[A] SHOWSHADOW EXTRA 1 2 0.5", 0, 155, {-1, 1, 2, 0, 0, 0, 0}, "EXTRA", "", 0},
    {"HideShadowPerson", "[A] HIDESHADOW Cook", 0, 157, {1, 0, 0, 0, 0, 0, 0}, "Cook", "", 0},
    {"IffLess", "[A] IFF X < 3", 0, kOpIff, {3, 0, 0, 2, 0, 0, 0}, "X", "<", 0},
    {"IffEqual", "[A] IFF X = 3", 0, kOpIff, {3, 0, 0, 1, 0, 0, 0}, "X", "=", 0},
    {"IffGreater", "[A] IFF X > 3", 0, kOpIff, {3, 0, 0, 0, 0, 0, 0}, "X", ">", 0},
    {"IffOtherOperator", "[A] IFF X ! 3", 0, kOpIff, {3, 0, 0, -1, 0, 0, 0}, "X", "!", 0},
    {"ShowFaceOtherForm", "[A] SHOWFACE HERO L*", 0, 24, {1, 1, 0, 0, 0, 0, 0}, "HERO", "", 'L'},
    {"ShowFacePlain", "[A] SHOWFACE HERO R", 0, 24, {1, 0, 0, 0, 0, 0, 0}, "HERO", "", 'R'},
    {"AreaByNameAndNumber", "[A] SETAREA 6 WINDOW 0", 0, 85, {1, 0, 0, 0, 0, 0, 0}, "WINDOW", "", 0},
    {"AreaNumberKeptWhenNoMatch", "[A] SETAREA 9 WINDOW 1", 0, 85, {9, 1, 0, 0, 0, 0, 0}, "WINDOW", "", 0},
    {"PinAreaOperands", "[A] PINAREA VASK 5 DOOR R", 0, kOpPinArea, {102, 0, 3, 0, 0, 0, 0}, "R", "", 0},
    {"ShadowPathNull", "[A] ANIMASHADOW FLAG VASK NULL 1", 0, 142, {1, 102, -1, 1, 0, 0, 0}, "NULL", "", 0},
    {"ShadowPathFound", "[A] ANIMASHADOW FLAG VASK SHAD0 0", 0, 142, {1, 102, 2, 0, 0, 0, 0}, "SHAD0", "", 0},
    {"DialogNumber", "[A] DIALOG Q 8", 0, kOpDialog, {1, 0, 0, 0, 0, 0, 0}, "Q", "", 0},
    {"IfAnswerOperands", "[A] IFANSWER 8 2 ENDIF", 0, kOpIfAnswer, {2, 0, 1, 0, 0, 0, 0}, "", "", 0},
    {"SetPositionEMix", "[A] SETPOSITIONEMIX DOOR 16 *Y 30 KEY", 0, 164, {1, 30, 3, 1, 0, 16, 4}, "KEY", "", 0},
    {"ActiveMacroAnima", "[A] ACTIVEMACROANIMA OPEN FLAG 2 15", 0, kOpActiveMacroAnima,
     {15, 1, 2, 0, 0, 0, 0}, "OPEN", "FLAG", 0},
    {"NumbersTruncatedTo16Bits", "[A] DONOTHING 70000", 0, kOpDoNothing, {4464, 0, 0, 0, 0, 0, 0}, "", "", 0},
    {"NonNumberReadsZero", "[A] DONOTHING abc", 0, kOpDoNothing, {0, 0, 0, 0, 0, 0, 0}, "", "", 0},
    {"LongWordCut", "[A] GOTOSCENE ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJXYZ", 0, kOpGotoScene,
     {0, 0, 0, 0, 0, 0, 0}, "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHI", "", 0},
    {"TruncatedOperandsKeepFields", "[A] WALKTO VASK 10", 0, kOpWalkTo, {10, 0, 102, 0, 0, 0, 0}, "VASK", "", 0},
};

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Commands, CompilerRecords, ::testing::ValuesIn(kRecords),
                         [](const auto& info) { return std::string(info.param.name); });

class CompilerTest : public ScriptTest {
 protected:
  // The brackets make an empty macro name visible as [] in the result.
  std::string MacroNames() {
    std::string s;
    for (int m = 0; m < Script().macro_count; ++m) s += "[" + std::string(FieldView(Script().macros[m].name)) + "]";
    return s;
  }
  int Notes(CompileNote::Kind kind) {
    int n = 0;
    for (auto& note : notes) n += note.kind == kind;
    return n;
  }
};

// A header is simply the word where a macro name is expected, and it loses its first and last
// character unchecked: FIRST becomes IRS. Names are stored in capitals. A comment that is never
// closed swallows the rest of the source, so the INC Y behind one is not compiled.
TEST_F(CompilerTest, MacroHeadersAndComments) {
  struct Case {
    const char* source;
    const char* macros;
    int commands;
  } cases[] = {
      {"", "", 0},
      {" \r\n\t ", "", 0},
      {"[intro] INC X [Two] INC Y INC Z", "[INTRO][TWO]", 3},
      {"/ written by me / [A] INC X", "[A]", 1},
      {"/* header */ [A] INC X", "[A]", 1},
      {"/ one / /* two */ [A] INC X", "[A]", 1},
      // A second comment of the same form is a header: "/" loses both ends.
      {"/ one / / two / [A] INC X", "[][A]", 2},
      {"[A] INC X / note / INC Y /* more */ INC Z", "[A]", 3},
      {"[A] INC X / never closed INC Y", "[A]", 1},
      {"[A] INC X /* never closed", "[A]", 1},
      {"/ only a comment", "", 0},
      {"FIRST INC X", "[IRS]", 1},
      {"[A] [B]", "[A][B]", 0},
  };
  for (const Case& c : cases) {
    // The cases share one script, so each compile has to start again from empty tables.
    Compile(c.source);
    EXPECT_EQ(MacroNames(), c.macros) << c.source;
    EXPECT_EQ(Script().command_count, c.commands) << c.source;
  }
}

// A macro is a start index and a length in the common command table. The empty macro B starts at 2
// with length 0, and C therefore starts at 2 as well.
TEST_F(CompilerTest, MacroBoundsFollowSourceOrder) {
  Compile("[A] INC X INC Y [B] [C] LET X 1");
  const MacroRecord* m = Script().macros;
  EXPECT_EQ(m[0].first_command, 0);
  EXPECT_EQ(m[0].command_count, 2);
  EXPECT_EQ(m[1].first_command, 2);
  EXPECT_EQ(m[1].command_count, 0);
  EXPECT_EQ(m[2].first_command, 2);
  EXPECT_EQ(m[2].command_count, 1);
}

// Of the 70 letters 59 are kept, in capitals.
TEST_F(CompilerTest, LongMacroNameIsCut) {
  Compile("[" + std::string(70, 'q') + "] INC X");
  EXPECT_EQ(FieldView(Script().macros[0].name), std::string(59, 'Q'));
}

// A block opener stores how many blocks were open before it, and a new header does not reset that
// count. A leaves two open, so the IFF in B stores 2. Its own ENDIF and two more bring the count
// back to 0 for the last IF.
TEST_F(CompilerTest, IfDepthCountsOpenBlocksOfTheWholeFile) {
  Compile("[A] IF X 1 IFMOUSEXM 5 [B] IFF Y = 2 ENDIF ENDIF ENDIF IF Z 0 ENDIF");
  const CommandRecord* c = Script().commands;
  EXPECT_EQ(c[0].Arg(2), 0);  // IF in A
  EXPECT_EQ(c[2].Arg(2), 2);  // IFF in B sees both blocks of A
  EXPECT_EQ(c[6].Arg(2), 0);
  // A leaves two blocks open but gets a single note. B closes more than it opens and gets none.
  EXPECT_EQ(Notes(CompileNote::Kind::OpenIf), 1);  // macro A
}

TEST_F(CompilerTest, EndIfWithoutIfEndsTheProgram) {
  // CompileScript is called directly where a test needs the status and message of a failed
  // compile.
  const CompileResult r = CompileScript("[A] IF X 1 ENDIF ENDIF", names, Script());
  EXPECT_EQ(r.status, CompileResult::Status::EndIfWithoutIf);
  EXPECT_EQ(r.message, "Brak If do EndIf");
}

// One macro with n one-operand commands, so the command table fills up long before the macro
// table.
std::string Commands(int n) {
  std::string s = "[A]";
  for (int i = 0; i < n; ++i) s += " INC X";
  return s;
}

// 1499 commands are the most that fit. The 1500th is refused, and the message gives that count.
TEST_F(CompilerTest, CommandTableLimit) {
  Compile(Commands(1499));
  EXPECT_EQ(Script().command_count, 1499);
  const CompileResult r = CompileScript(Commands(1500), names, Script());
  EXPECT_EQ(r.status, CompileResult::Status::TableFull);
  EXPECT_EQ(r.message, "Macros Error\nKomend : 1500\nMakr   :");
}

// The limit is reached in the same way as for commands: 149 macros fit and the 150th is refused.
// The 150 in the message stands after Komend, and as each macro has one command, it matches the
// command count too.
TEST_F(CompilerTest, MacroTableLimit) {
  std::string ok, full, headers;
  for (int i = 0; i < 149; ++i) ok += "[M" + std::to_string(i) + "] INC X ";
  full = ok + "[LAST] INC X";
  // Headers without commands leave the command count at 0, so only the check on macros can stop
  // them.
  for (int i = 0; i < 400; ++i) headers += "[H" + std::to_string(i) + "] ";
  Compile(ok);
  EXPECT_EQ(Script().macro_count, 149);
  CompileResult r = CompileScript(full, names, Script());
  EXPECT_EQ(r.status, CompileResult::Status::TableFull);
  EXPECT_EQ(r.message, "Macros Error\nKomend : 150\nMakr   :");
  // Headers alone never write past the table.
  r = CompileScript(headers, names, Script());
  EXPECT_EQ(r.status, CompileResult::Status::TableFull);
  EXPECT_LE(Script().macro_count, kMaxMacros);
}

// The second script puts shorter commands into records 0 and 1. The window name, the extra
// operands and the closing - of the first script must be gone, since those fields are not written
// again.
TEST_F(CompilerTest, RecompilingClearsOldFields) {
  Compile("[A] CHWINDOW W 1 2 3 4 ANIMA FLAG 1 2 3 4 -");
  Compile("[A] EXTRA 9 DONOTHING 1");
  EXPECT_EQ(FieldView(Script().commands[0].text1), "");
  EXPECT_EQ(Script().commands[0].Arg(2), 0);
  EXPECT_EQ(Script().commands[1].Arg(5), 0);
  EXPECT_EQ(Script().commands[1].mode, 0);
}

// Doubtful source still compiles and leaves notes. The script holds one example of each kind
// counted below, along with forms that must stay silent: NULL as a shadow path and ALL as a macro
// name.
TEST_F(CompilerTest, NotesForTheScriptAuthor) {
  Compile(
      "[A] WALKTO NOBODY 1 2 - TALK GUARD 555 1 - FROB 1 IFF X ? 2 ENDIF SETAREA 9 WINDOW 0 "
      "ANIMASHADOW FLAG VASK NULL 0 IF X 1 ACTIVEMACRO B ACTIVEMACRO MISSING BLOCKMACRO ALL [B] INC X");
  // Macro names are checked after the whole script is compiled, because a macro may be used before
  // its header, as B is here. This check adds its notes at the end, so MISSING is the last one.
  CheckMacroReferences(Script(), notes);
  EXPECT_EQ(Notes(CompileNote::Kind::Unresolved), 1);  // NOBODY; NULL is deliberate
  EXPECT_EQ(Notes(CompileNote::Kind::FirstEntry), 1);
  EXPECT_EQ(Notes(CompileNote::Kind::UnknownKeyword), 1);
  EXPECT_EQ(Notes(CompileNote::Kind::UnknownOperator), 1);
  EXPECT_EQ(Notes(CompileNote::Kind::AreaNumber), 1);
  EXPECT_EQ(Notes(CompileNote::Kind::OpenIf), 1);
  ASSERT_EQ(Notes(CompileNote::Kind::UnknownMacro), 1);
  EXPECT_EQ(notes.back().text, "MISSING");
  // The note belongs to the macro that holds the reference, here A at index 0.
  EXPECT_EQ(notes.back().macro, 0);
}

TEST(OpcodeTable, KeywordsAndNumbersAgree) {
  int keywords = 0;
  // Numbering starts at 1, because FindKeyword returns 0 for a word that is no keyword.
  for (int op = 1; op < kOpcodeSlots; ++op) {
    const OpcodeInfo* info = FindOpcode(op);
    if (!info) continue;
    ++keywords;
    // Going from number to keyword and back would fail if two numbers shared a keyword, since the
    // search can return only one of them.
    EXPECT_EQ(FindKeyword(info->keyword), op) << info->keyword;
  }
  // 164 numbers, of which eight have no keyword.
  EXPECT_EQ(keywords, 156);
  for (int op : {31, 36, 53, 78, 79, 105, 107, 127}) EXPECT_EQ(FindOpcode(op), nullptr) << op;
  EXPECT_EQ(FindKeyword("walkto"), 0);  // the compiler upper-cases first
}

}  // namespace
}  // namespace vv::script::testing
