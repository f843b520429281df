// Renders a command record operand by operand from the command table.
#include "script/disassembly.h"

#include <cstdio>

#include "script/opcodes.h"

namespace vv::script {
namespace {

// Fields outside Arg1..Arg7 read as 0.
int ArgOf(const CommandRecord& c, Field f) {
  return f >= Field::Arg1 && f <= Field::Arg7 ? c.arg[static_cast<int>(f) - static_cast<int>(Field::Arg1)] : 0;
}

std::string TextOf(const CommandRecord& c, Field f) {
  if (f == Field::Text1) return std::string(FieldView(c.text1));
  if (f == Field::Text2) return std::string(FieldView(c.text2));
  return {};
}

}  // namespace

// Follows the same operand table as the compiler, so the tokens come out in source order. An
// opcode without a table entry gives "?" and its number.
std::string DescribeCommand(const CommandRecord& c) {
  const OpcodeInfo* info = FindOpcode(c.opcode);
  if (!info) return "?" + std::to_string(c.opcode);
  std::string out = info->keyword;
  for (int i = 0; i < info->operand_count; ++i) {
    const OperandSpec& s = info->operands[static_cast<size_t>(i)];
    std::string token;
    switch (s.kind) {
      case Operand::Word:
      case Operand::Macro:
      case Operand::Insertion:
      case Operand::MusicName:
        token = TextOf(c, s.text);
        break;
      case Operand::Int:
      case Operand::IntAlso:
        token = std::to_string(ArgOf(c, s.field));
        break;
      // Same range as in the compiler: outside 3..6 no word was read, so the token stays empty and
      // is dropped below.
      case Operand::IntIfSequence:
        if (c.Arg(3) >= 3 && c.Arg(3) <= 6) token = std::to_string(ArgOf(c, s.field));
        break;
      case Operand::IntUnlessHero:
        if (ArgOf(c, s.extra) != kHeroPerson) token = std::to_string(ArgOf(c, s.field));
        break;
      case Operand::Float: {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(c.real));
        token = buf;
        break;
      }
      case Operand::Mode:
      case Operand::FaceMode:
        // A mode never set is a zero character, shown as two quotes so that its place stays
        // visible.
        token = c.mode ? std::string(1, c.mode) : std::string("''");
        if (s.kind == Operand::FaceMode && ArgOf(c, s.field)) token += '*';
        break;
      case Operand::Value:
        // A plain 3 shows as "3", variable number 3 as "*#3".
        token = ArgOf(c, s.extra) ? "*#" + std::to_string(ArgOf(c, s.field)) : std::to_string(ArgOf(c, s.field));
        break;
      case Operand::TalkText:
      case Operand::Dialog:
        token = "#" + std::to_string(ArgOf(c, s.field));
        break;
      case Operand::IfDepth:
        token = "depth=" + std::to_string(ArgOf(c, s.field));
        break;
      // These took no word from the source, so there is nothing to show.
      case Operand::SpeakerPlace:
      case Operand::ElementObject:
      case Operand::IfOpen:
      case Operand::IfClose:
        continue;
      // Tempo, scroll side and operator words land here too: a kept "<" shows as "<->2". If no
      // text field is kept, the token starts with "->".
      default:  // names resolved to an index
        token = TextOf(c, s.text) + "->" + std::to_string(ArgOf(c, s.field));
        break;
    }
    // Keeps a skipped operand from leaving a double space.
    if (token.empty()) continue;
    out += ' ';
    out += token;
  }
  return out;
}

}  // namespace vv::script
