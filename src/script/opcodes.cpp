// The command table: every opcode with its keyword and operands. The one list
// of commands in the program; compiler, disassembler and dispatch read it.
#include "script/opcodes.h"

#include <algorithm>
#include <cstring>

namespace vv::script {
namespace {

using F = Field;
using K = Operand;

// Short field names keep a table row on one line. Real and Mode have none because only the helpers
// Real() and ModeChar() below fill them.
constexpr F T1 = F::Text1, T2 = F::Text2;
constexpr F A1 = F::Arg1, A2 = F::Arg2, A3 = F::Arg3, A4 = F::Arg4, A5 = F::Arg5, A6 = F::Arg6,
            A7 = F::Arg7;

// The helpers fill an OperandSpec by position: kind, text, field, extra. A kind that keeps no word
// must pass F::None for the text; without it the field would land in the text slot and the number
// would have nowhere to go.
constexpr OperandSpec Word(F t) { return {K::Word, t}; }
constexpr OperandSpec Int(F f) { return {K::Int, F::None, f}; }
// The copy replaces what an earlier operand left in that field. "EFFECT name 10 20 30" first sets
// Arg3 to 20, then IntAlso(A4, A3) puts 30 into both Arg4 and Arg3, so 20 is gone at the end.
constexpr OperandSpec IntAlso(F f, F copy) { return {K::IntAlso, F::None, f, copy}; }
constexpr OperandSpec Real() { return {K::Float, F::None, F::Real}; }
constexpr OperandSpec ModeChar() { return {K::Mode, F::None, F::Mode}; }
// The flag field tells a plain number from a variable's index, as both end up in the same value
// field. Each Value in a row therefore needs a flag field that no other operand of the row fills.
constexpr OperandSpec Value(F f, F flag) { return {K::Value, F::None, f, flag}; }
constexpr OperandSpec Var(F t, F f) { return {K::Variable, t, f}; }
constexpr OperandSpec Person(F t, F f) { return {K::Person, t, f}; }
constexpr OperandSpec Anima(F t, F f) { return {K::Anima, t, f}; }
constexpr OperandSpec Element(F t, F f) { return {K::Element, t, f}; }
constexpr OperandSpec Sound(F t, F f) { return {K::Sound, t, f}; }
constexpr OperandSpec Dialog(F f) { return {K::Dialog, F::None, f}; }
constexpr OperandSpec Area(F t, F f) { return {K::Area, t, f}; }
// Keeps only the name and no index, so a script may name a macro that is defined further down.
constexpr OperandSpec Macro() { return {K::Macro, T1}; }
// Always Text1 and Arg3, because SpeakerPlace looks for LEFT or RIGHT in Text1. In a row, Speaker
// has to come before SpeakerPlace.
constexpr OperandSpec Speaker() { return {K::Speaker, T1, A3}; }
// Shares Arg2 with the Int(A2) that stands before it in the talk rows. The number read from the
// source stays for ordinary speakers, and 1 or 2 replaces it for LEFT or RIGHT; with the two
// operands swapped, the number would overwrite the side.
constexpr OperandSpec SpeakerPlace() { return {K::SpeakerPlace, F::None, A2}; }
// The depth goes into Arg2 in each row that uses this, so IF, IFF and IFANSWER keep their own
// operands in other fields. The mouse conditions use IfOpen instead, which raises the depth
// without storing it.
constexpr OperandSpec IfDepth() { return {K::IfDepth, F::None, A2}; }

// Spreads the rows over slots indexed by opcode. It runs while the program is being compiled, so a
// row numbered outside 0..164 or with more than kMaxOperands operands breaks the build instead of
// writing past an array. A number used twice is not noticed: the later row wins.
constexpr std::array<OpcodeInfo, kOpcodeSlots> BuildTable() {
  std::array<OpcodeInfo, kOpcodeSlots> t{};
  // Operands stand in the order of the words in the script, while the field each one fills is a
  // separate choice: SETPOSITION reads its person first but keeps it in Arg3. The handlers read
  // those fields, so a changed field must be changed there too. An operand that depends on another
  // comes after it: TAKE needs the element index in Arg2 before ElementObject, ANIMA needs Arg3
  // before IntIfSequence, and WALKEFFECT needs the person in Arg4 before IntUnlessHero. Where
  // several operands share Text1, as in PINAREA, only their index fields stay apart.
  const OpcodeInfo list[] = {
      {1, "CHWINDOW", {Word(T1), Int(A1), Int(A2), Int(A3), Int(A4)}},
      {2, "SETPOSITION", {Person(T1, A3), Value(A1, A5), Value(A2, A4)}},
      {3, "INITFIRST", {Person(T1, A2), {K::Insertion, T2}, Int(A1)}},
      {4, "SETPERSONDATA", {Person(T1, A4), Int(A1), Real(), Int(A2), Int(A3)}},
      {5, "ANIMA", {Anima(T1, A4), Int(A1), Int(A2), Int(A3), {K::IntIfSequence, F::None, A5}, ModeChar()}},
      {6, "STOPANIMA", {Anima(T1, A4)}},
      {7, "WALKTO", {Person(T1, A3), Value(A1, A5), Value(A2, A4), ModeChar()}},
      {8, "RUNINSERTION", {Person(T1, A2), Word(T2), Real(), Int(A1), ModeChar()}},
      {9, "RUNFILM", {Word(T1), Int(A1), Int(A2), Int(A3)}},
      {10, "HIDE", {Person(T1, A1)}},
      {11, "TALK", {Speaker(), {K::TalkText, F::None, A1}, Int(A2), SpeakerPlace(), ModeChar()}},
      {12, "DIALOG", {Word(T1), Dialog(A1)}},
      {13, "ACTIVEMACRO", {Macro()}},
      {14, "IFANSWER", {Dialog(A3), Int(A1), IfDepth()}},
      {15, "ENDIF", {{K::IfClose}}},
      {16, "SHOWFRAME", {Person(T1, A2), Int(A1)}},
      {17, "HIDETALK", {}},
      {18, "SHADOWBY", {Word(T1), Int(A1), Int(A2), Int(A3)}},
      {19, "SETSHADOW", {Person(T1, A2), Int(A1)}},
      {20, "GOTOSCENE", {Word(T1)}},
      {21, "PUNDERP", {Person(T1, A1), Person(T2, A2)}},
      {22, "PUNDERE", {Person(T1, A1), Element(T2, A2)}},
      {23, "WALKTODIR", {Person(T1, A4), Value(A1, A5), Value(A2, A6), Int(A3), ModeChar()}},
      {24, "SHOWFACE", {{K::Face, T1, A1}, {K::FaceMode, F::None, A2}}},
      {25, "HIDEFACE", {ModeChar()}},
      {26, "LET", {Var(T1, A2), Value(A1, A5)}},
      {27, "IF", {Var(T1, A3), Int(A1), IfDepth()}},
      {28, "SHOWANIMAFRAME", {Anima(T1, A4), Int(A1)}},
      {29, "POVERE", {Person(T1, A1), Element(T2, A2)}},
      {30, "EFFECT", {Sound(T1, A2), Int(A1), Int(A3), IntAlso(A4, A3)}},
      {32, "EFFECTVOLUME", {Sound(T1, A2), Int(A1), IntAlso(A3, A1)}},
      {33, "TALKRANDOM", {Speaker(), Dialog(A1), Int(A2), SpeakerPlace(), ModeChar()}},
      {34, "TAKE", {Element(T1, A2), {K::ElementObject, F::None, A1, A2}}},
      {35, "RUNFILMP", {Word(T1), Int(A1), Int(A2), Int(A3)}},
      {37, "EXTRA", {Int(A1)}},
      {38, "MOVEAR", {Person(T1, A3), Int(A1), Int(A2), Int(A4)}},
      {39, "SETFRAME", {Person(T1, A3), Int(A1), Int(A2)}},
      {40, "NOHAVE", {}},
      {41, "HIDEE", {Element(T1, A1)}},
      {42, "SHOWE", {Element(T1, A1)}},
      {43, "SETSHIFTX", {Int(A1)}},
      {44, "SETPOSITIONE", {Element(T1, A3), Value(A1, A4), Value(A2, A5)}},
      {45, "IFMOUSEXM", {Int(A1), {K::IfOpen}}},
      {46, "IFMOUSEXW", {Int(A1), {K::IfOpen}}},
      {47, "SCROLLLEFT", {}},
      {48, "SCROLLRIGHT", {}},
      {49, "SETSCROLLX1", {Int(A1)}},
      {50, "SETSCROLLX2", {Int(A1)}},
      {51, "SETPOSXY", {Int(A1), Int(A2)}},
      {52, "SETCHKPRIOR", {Person(T1, A2), Int(A1)}},
      {54, "BRIGHTNESS", {Real()}},
      {55, "SETPERSPY", {Person(T1, A2), Int(A1)}},
      {56, "MOVEP", {Person(T1, A3), Int(A1), Int(A2)}},
      {57, "STOPANIMAFRAME", {Anima(T1, A4), Int(A1)}},
      {58, "SETDIALOG", {Dialog(A1), Int(A2), Int(A3)}},
      {59, "STOPANIMANEG", {Anima(T1, A4)}},
      {60, "SETANIMAFRAME", {Anima(T1, A4), Int(A1), Int(A2)}},
      {61, "DEACTIVESELF", {}},
      {62, "EOVERE", {Element(T1, A1), Element(T2, A2)}},
      {63, "MUSIC", {{K::MusicName, T1}, Int(A1), Int(A2)}},
      {64, "MOVEE", {Element(T1, A3), Int(A1), Int(A2)}},
      {65, "BRIGHTNESSE", {Element(T1, A1), Real()}},
      {66, "WALKEFFECT",
       {Person(T1, A4), Int(A1), Sound(T2, A5), {K::IntUnlessHero, F::None, A2, A4},
        {K::IntUnlessHero, F::None, A3, A4}, {K::IntUnlessHero, F::None, A6, A4}}},
      {67, "HAVEGUN", {}},
      {68, "NOHAVEGUN", {}},
      {69, "ACTIVEMACROAT", {Macro(), Int(A1)}},
      {70, "HAVETOOL", {Element(T1, A1)}},
      {71, "NOHAVETOOL", {Word(T1)}},
      {72, "INC", {Var(T1, A2)}},
      {73, "WAITWHILE", {Var(T1, A2), Int(A1)}},
      {74, "STAY", {Word(T1)}},
      {75, "GAMEOVER", {}},
      {76, "MOVEEP", {Element(T1, A3), Int(A1), Int(A2)}},
      {77, "WAITWHILEANIMA", {Anima(T1, A4)}},
      {80, "SHOWFRAMEDIR", {Person(T1, A2), Int(A1), Int(A3)}},
      {81, "STAYDEF", {}},
      {82, "UNLOCK", {}},
      {83, "CURSORAS", {Word(T1)}},
      {84, "ANIMAEFFECT", {Anima(T1, A4), Int(A6), Int(A1), Sound(T2, A5), Int(A2), Int(A3), Int(A7)}},
      {85, "SETAREA", {Area(T1, A1), Int(A2)}},
      {86, "WAITTOANIMAFRAME", {Anima(T1, A4), Int(A1)}},
      {87, "SCROLLMARGINL", {Int(A1)}},
      {88, "SCROLLMARGINR", {Int(A1)}},
      {89, "OUTMACRO", {}},
      {90, "NORMALMACRO", {}},
      {91, "IFF", {Var(T1, A3), {K::Operator, T2, A4}, Int(A1), IfDepth()}},
      {92, "AUTOINCRANGE", {Var(T1, A3), Int(A1), Int(A2)}},
      {93, "CONTINUEANIMA", {Anima(T1, A4)}},
      {94, "LOCK", {}},
      {95, "HIDEFACEAT", {ModeChar()}},
      {96, "INCLUDE", {Word(T1)}},
      {97, "LOOKTO", {Value(A1, A3), Value(A2, A4)}},
      {98, "GETPERSONX", {Person(T1, A1), Var(T2, A2)}},
      {99, "GETPERSONY", {Person(T1, A1), Var(T2, A2)}},
      {100, "INCC", {Var(T1, A2), Int(A1)}},
      {101, "LOCKWALK", {}},
      {102, "UNLOCKWALK", {}},
      {103, "WAITWHILEEFFECT", {Sound(T1, A2)}},
      {104, "SETDARKNESSANIMA", {Anima(T1, A4), Real()}},
      {106, "SETDIRWALK", {Person(T1, A3), Int(A1)}},
      {108, "MESSAGE", {Word(T1)}},
      {109, "POINTROTATE", {Int(A1)}},
      {110, "RUNGLOBALFILMP", {Word(T1), Int(A1), Int(A2), Int(A3)}},
      {111, "DONOTHING", {Int(A1)}},
      {112, "SETPOSITIONEV", {Element(T1, A3), Int(A1), Int(A2)}},
      {113, "SLAP", {}},
      {114, "SHOOT", {}},
      {115, "ACTIVEMACROANIMA", {Macro(), Anima(T2, A2), Int(A3), Int(A1)}},
      {116, "PAUSE", {}},
      {117, "EXITGAME", {}},
      {118, "SETSPECAREA", {Area(T1, A1), Int(A2)}},
      {119, "ROTATETO", {Value(A1, A3), Value(A2, A4)}},
      {120, "MACRODESTRUCTOR", {Macro()}},
      {121, "BLOCKMACRO", {Macro()}},
      {122, "UNBLOCKMACRO", {Macro()}},
      {123, "PINAREA", {Person(T1, A1), Area(T1, A2), Var(T1, A3)}},
      {124, "ANIMADELAY", {Anima(T1, A1), Int(A2)}},
      {125, "RANDOM", {Var(T1, A1), Int(A2), Int(A3)}},
      {126, "DEACTIVEMACRO", {Macro()}},
      {128, "MIXING", {Int(A1)}},
      {129, "REFRESHSCREEN", {}},
      {130, "CLEARANIMABUFFER", {Anima(T1, A4)}},
      {131, "RUNAVX", {Word(T1), Word(T2)}},
      {132, "VASKTEMPO", {{K::TempoWord, T1, A1}}},
      {133, "CLEARMENUBAR", {Int(A1)}},
      {134, "UNLOCKCANAL", {Int(A1)}},
      {135, "POINTINSECAREA", {Var(T1, A1), Var(T1, A2), Var(T1, A3)}},
      {136, "TALKRANDOMINDEX", {Speaker(), Dialog(A1), Int(A4), Int(A2), SpeakerPlace(), ModeChar()}},
      {137, "MOUSETOTOOL", {}},
      {138, "RELATIVEMULP", {Person(T1, A1), Real()}},
      {139, "MINSHADOW", {Person(T1, A2), Int(A3), Int(A1)}},
      {140, "MAXSHADOW", {Person(T1, A2), Int(A3), Int(A1)}},
      {141, "PUTSHADOW", {Int(A1), Int(A2), Real()}},
      {142, "ANIMASHADOW", {Anima(T1, A1), Person(T1, A2), {K::ShadowPath, T1, A3}, Int(A4)}},
      {143, "SHIFTSHADOWP", {Person(T1, A1), Int(A2), Int(A3)}},
      {144, "PICKUP", {Int(A1)}},
      {145, "MUSICVOLUME", {Real()}},
      {146, "GIVE", {Int(A1)}},
      {147, "SHOOTF", {Int(A1)}},
      {148, "SLAPF", {Int(A1)}},
      {149, "REACTIVESELF", {}},
      {150, "SETPOSSCROLL", {{K::ScrollSide, T1, A3}, Int(A1), Int(A2)}},
      {151, "CHKDISTANCE", {Person(T1, A1), Int(A2)}},
      {152, "POINTINWALKAREA", {Var(T1, A1), Var(T1, A2), Var(T1, A3)}},
      {153, "SETSCROLL", {Int(A1)}},
      {154, "SETSPECSHADOW", {Person(T1, A1), Element(T1, A2)}},
      {155, "SHOWSHADOW", {{K::PersonOrExtra, T1, A1}, Int(A2), Int(A3), Real()}},
      {156, "SHADOWSTATUS", {Person(T1, A1), Int(A2)}},
      {157, "HIDESHADOW", {{K::PersonOrExtra, T1, A1}}},
      {158, "SHADOWONE", {Element(T1, A1)}},
      {159, "ITEMPRESENT", {Word(T1), Var(T2, A1)}},
      {160, "IGNOREAREA", {Area(T1, A1)}},
      {161, "SAVEABLE", {Int(A1)}},
      {162, "EXITTODOS", {}},
      {163, "ANYKEY", {Var(T2, A1)}},
      {164, "SETPOSITIONEMIX", {Element(T1, A3), Int(A6), Value(A1, A4), Value(A2, A5), Element(T1, A7)}},
  };
  // The slot comes from the row's number, not its place in the list: SETVOLUME-like gaps are
  // allowed, so the row after 30 goes to slot 32 and slot 31 keeps a null keyword.
  for (const auto& info : list) t[static_cast<size_t>(info.number)] = info;
  // Unused slots get their number too, so an entry's number equals its index throughout the table,
  // 0 and 31 included.
  for (size_t i = 0; i < t.size(); ++i) t[i].number = static_cast<int16_t>(i);
  return t;
}

// Being constexpr, the table exists before any dynamic initialisation runs, and pointers to its
// entries and keywords stay valid for the whole program.
constexpr std::array<OpcodeInfo, kOpcodeSlots> kTable = BuildTable();

// Keywords sorted for a binary search, built once.
struct KeywordIndex {
  // Only the first `count` entries are meaningful. The rest stay 0, an opcode whose keyword is
  // null, so a search must not reach them.
  std::array<int16_t, kOpcodeSlots> order{};
  int count = 0;
  // Collects the opcodes that have a keyword, then sorts them. Slots without one have to be left
  // out, as strcmp may not be given a null pointer.
  KeywordIndex() {
    for (int i = 0; i < kOpcodeSlots; ++i)
      if (kTable[static_cast<size_t>(i)].keyword) order[static_cast<size_t>(count++)] = static_cast<int16_t>(i);
    // strcmp and the string_view comparison in FindKeyword order words alike: by unsigned bytes, a
    // prefix before the longer word, so IF comes before IFANSWER and IFF. The binary search relies
    // on both using the same order.
    std::sort(order.begin(), order.begin() + count, [](int16_t a, int16_t b) {
      return std::strcmp(kTable[static_cast<size_t>(a)].keyword, kTable[static_cast<size_t>(b)].keyword) < 0;
    });
  }
};

}  // namespace

// Hands out the unused slots as well, so a caller that walks the table has to test the keyword for
// null.
const std::array<OpcodeInfo, kOpcodeSlots>& Opcodes() { return kTable; }

// Null stands for both kinds of bad number: outside the table, such as 0 or 165, and inside it but
// without a command, such as 31. The range test comes first because the index is used unchecked
// after it.
const OpcodeInfo* FindOpcode(int opcode) {
  if (opcode < 1 || opcode >= kOpcodeSlots) return nullptr;
  const OpcodeInfo& info = kTable[static_cast<size_t>(opcode)];
  return info.keyword ? &info : nullptr;
}

// The match is exact and case-sensitive. 0 can mean "not found" because no command has that
// number.
int16_t FindKeyword(std::string_view word) {
  // Built on the first call, which the language makes thread-safe; later calls only read it.
  static const KeywordIndex index;
  // The end is taken from `count`, not from the array, to keep the zero tail out of the search.
  auto begin = index.order.begin(), end = index.order.begin() + index.count;
  // Gives the first keyword that is not less than the word, which need not be equal to it.
  auto it = std::lower_bound(begin, end, word, [](int16_t op, std::string_view w) {
    return std::string_view(kTable[static_cast<size_t>(op)].keyword) < w;
  });
  // An unknown word stops at its neighbour: "IFX" lands on IGNOREAREA and the comparison turns it
  // into 0. A word behind the last keyword, such as "ZOOM", gives `end`, which must be ruled out
  // before it is dereferenced.
  if (it != end && std::string_view(kTable[static_cast<size_t>(*it)].keyword) == word) return *it;
  return 0;
}

// Never returns null, so the result can go straight into formatted text, even for a number read
// from a damaged record.
const char* OpcodeName(int opcode) {
  const OpcodeInfo* info = FindOpcode(opcode);
  return info ? info->keyword : "?";
}

}  // namespace vv::script
