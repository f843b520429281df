// The command set: one table of opcode numbers, keywords and the operands
// each command reads, in source order, with the record fields they fill.
// The compiler, the disassembler and the interpreter's dispatch all read it.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace vv::script {

inline constexpr int kOpcodeSlots = 165;  // opcodes 1..164; 0 is never compiled

// Opcode numbers the script layer itself refers to.
enum Op : int16_t {
  kOpAnima = 5,
  kOpWalkTo = 7,
  kOpRunInsertion = 8,
  kOpTalk = 11,
  kOpDialog = 12,
  kOpActiveMacro = 13,
  kOpIfAnswer = 14,
  kOpEndIf = 15,
  kOpGotoScene = 20,
  kOpWalkToDir = 23,
  kOpLet = 26,
  kOpIf = 27,
  kOpTalkRandom = 33,
  kOpTake = 34,
  kOpIfMouseXM = 45,
  kOpIfMouseXW = 46,
  kOpDeactiveSelf = 61,
  kOpActiveMacroAt = 69,
  kOpInc = 72,
  kOpWaitWhile = 73,
  kOpStay = 74,
  kOpUnlock = 82,
  kOpOutMacro = 89,
  kOpNormalMacro = 90,
  kOpIff = 91,
  kOpAutoIncRange = 92,
  kOpLock = 94,
  kOpInclude = 96,
  kOpGetPersonX = 98,
  kOpGetPersonY = 99,
  kOpIncC = 100,
  kOpMessage = 108,
  kOpDoNothing = 111,
  kOpActiveMacroAnima = 115,
  kOpPause = 116,
  kOpRotateTo = 119,
  kOpMacroDestructor = 120,
  kOpBlockMacro = 121,
  kOpUnblockMacro = 122,
  kOpPinArea = 123,
  kOpRandom = 125,
  kOpDeactiveMacro = 126,
  kOpPointInSecArea = 135,
  kOpTalkRandomIndex = 136,
  kOpReactiveSelf = 149,
  kOpChkDistance = 151,
  kOpPointInWalkArea = 152,
  kOpItemPresent = 159,
  kOpAnyKey = 163,
};

// The record field an operand fills.
enum class Field : uint8_t {
  None, Text1, Text2, Arg1, Arg2, Arg3, Arg4, Arg5, Arg6, Arg7, Real, Mode,
};

// How one operand is read and resolved. Kinds marked "no word" read nothing
// from the source: they are compile-time effects at that place in the list.
enum class Operand : uint8_t {
  Word,          // text
  Int,           // field
  IntAlso,       // field, and the same number copied to `extra`
  IntIfSequence, // field, read only when Arg3 is 3..6 (ANIMA)
  IntUnlessHero, // field, read only when the person in `extra` is not the hero
  Float,         // Real
  Mode,          // Mode: first character
  FaceMode,      // Mode; field := 1 when the second character is "*"
  Value,         // field and flag field `extra`; "*NAME" is a variable
  Variable,      // text, field := variable index
  Person,        // text, field := person (VASK 102)
  PersonOrExtra, // as Person, "EXTRA" gives -1
  Speaker,       // text, field := speaker code
  SpeakerPlace,  // no word: field := 1 / 2 for a LEFT / RIGHT speaker in Text1
  Anima,
  ShadowPath,    // "NULL" gives -1
  Element,
  ElementObject, // no word: field := draw object of the element index in `extra`
  Sound,
  TalkText,      // field := index of the text with that number (0 if none)
  Dialog,        // field := index of the dialogue with that number (0 if none)
  Face,
  Area,          // number into field, then name into text; field := area index
  Macro,         // text, resolved when the command runs
  Insertion,     // text, looked up, result unused
  MusicName,     // text, rewritten to the track file name
  TempoWord,     // text; field := 0 for "FREE", else 1
  ScrollSide,    // text; field := 0 when it begins with "L", else 1
  Operator,      // text; field := 2 "<", 1 "=", 0 ">"
  IfDepth,       // no word: field := IF depth, then the depth goes up
  IfOpen,        // no word: the depth goes up
  IfClose,       // no word: the depth goes down ("Brak If do EndIf" below 0)
};

struct OperandSpec {
  Operand kind;
  Field text = Field::None;   // where the word is kept
  Field field = Field::None;  // the number or index it gives
  Field extra = Field::None;  // flag field, copy target or source index
};

inline constexpr int kMaxOperands = 8;

struct OpcodeInfo {
  int16_t number = 0;
  const char* keyword = nullptr;  // nullptr: a number without a command
  std::array<OperandSpec, kMaxOperands> operands{};
  uint8_t operand_count = 0;

  constexpr OpcodeInfo() = default;
  constexpr OpcodeInfo(int16_t n, const char* kw, std::initializer_list<OperandSpec> ops)
      : number(n), keyword(kw) {
    for (const auto& o : ops) operands[operand_count++] = o;
  }
};

// Indexed by opcode number, 0..164; entries without a keyword have none.
const std::array<OpcodeInfo, kOpcodeSlots>& Opcodes();
const OpcodeInfo* FindOpcode(int opcode);
// The opcode of an upper-case keyword, or 0.
int16_t FindKeyword(std::string_view upper_keyword);
const char* OpcodeName(int opcode);  // "?" for numbers without a keyword

// Whether the opcode opens or closes an IF block at run time.
inline bool OpensIf(int op) {
  return op == kOpIf || op == kOpIff || op == kOpIfAnswer || op == kOpIfMouseXM || op == kOpIfMouseXW;
}

}  // namespace vv::script
