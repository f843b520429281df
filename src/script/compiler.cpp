// The script compiler: macro headers, comments, keywords and their operands
// read in table order and resolved through ScriptNames, IF depth, limits.
#include "script/compiler.h"

#include <string_view>

#include "scene/fixed_name.h"
#include "scene/words.h"
#include "script/opcodes.h"

namespace vv::script {
namespace {

using scene::ParseFloat;
using scene::ParseShort;
using scene::UpperCase;

// Callers test IsArg first, since there is no range check here: Arg1 gives r.arg[0], Arg3 gives
// r.arg[2].
int16_t& ArgRef(CommandRecord& r, Field f) {
  // Arg1..Arg7 follow each other in the enumeration.
  return r.arg[static_cast<int>(f) - static_cast<int>(Field::Arg1)];
}

bool IsArg(Field f) { return f >= Field::Arg1 && f <= Field::Arg7; }

// A field other than Text1 or Text2 drops the word, so an operand kind that keeps no text can
// still call this.
void SetText(CommandRecord& r, Field f, std::string_view word) {
  if (f == Field::Text1) SetField(r.text1, word);
  else if (f == Field::Text2) SetField(r.text2, word);
}

// Fields outside Arg1..Arg7 are ignored, and the value is narrowed to 16 bits.
void SetArg(CommandRecord& r, Field f, int value) {
  if (IsArg(f)) ArgRef(r, f) = static_cast<int16_t>(value);
}

int GetArg(const CommandRecord& r, Field f) {
  return IsArg(f) ? r.arg[static_cast<int>(f) - static_cast<int>(Field::Arg1)] : 0;
}

class Compiler {
 public:
  Compiler(const uint8_t* data, size_t size, const ScriptNames& names, ScriptTables& out,
           std::vector<CompileNote>* notes)
      : reader_(data, size), names_(names), out_(out), notes_(notes) {}

  CompileResult Run();

 private:
  // The next word; false at the end of the data (the word is then empty).
  bool Read(std::string& word) {
    // An empty word is the signal for the end of the data, so nothing of the previous word may
    // stay behind.
    word.clear();
    reader_.ReadToken(word);
    return !word.empty();
  }
  // Skips to the word `closer`; false when the data ends first.
  bool SkipComment(std::string_view closer) {
    // The closer has to come back as a whole word. A local string is used so that the caller's
    // word survives the skipping.
    std::string w;
    while (Read(w))
      if (w == closer) return true;
    return false;
  }
  // The command index is the record being filled, because Run raises command_count after
  // FillOperands returns.
  void Note(CompileNote::Kind kind, std::string_view text) {
    if (notes_)
      notes_->push_back({kind, static_cast<int16_t>(out_.macro_count - 1), out_.command_count, std::string(text)});
  }
  void NoteIfMissing(int index, std::string_view word) {
    if (index < 0) Note(CompileNote::Kind::Unresolved, word);
  }
  bool StartMacro(std::string_view header);
  void EndMacro();
  // Fills record `r` for opcode `op`; false on an ENDIF without IF.
  bool FillOperands(CommandRecord& r, int op);
  // The numbers go into the message as they stand at the moment the limit was hit.
  CompileResult TableFull() const {
    return {CompileResult::Status::TableFull,
            "Macros Error\nKomend : " + std::to_string(out_.command_count) + "\nMakr   :"};
  }

  // The names and tables are held by reference, so both have to outlive the compiler object.
  scene::WordReader reader_;
  const ScriptNames& names_;
  ScriptTables& out_;
  std::vector<CompileNote>* notes_;
  // StartMacro leaves this one alone. With one IF left open in a macro, the first IF of the next
  // macro stores depth 1, and one extra ENDIF there is accepted.
  int if_depth_ = 0;        // over the whole file, as IF records store it
  int macro_if_depth_ = 0;  // blocks opened in the macro being compiled
  std::string word_;     // the keyword or header being read
  std::string operand_;  // the operand being read
};

// Opens the next macro record. It returns false before writing when the table has no free slot.
bool Compiler::StartMacro(std::string_view header) {
  if (out_.macro_count >= kMaxMacros) return false;
  MacroRecord& m = out_.macros[out_.macro_count];
  m = MacroRecord{};
  // The header's first and last characters are its brackets.
  std::string_view name = header.size() >= 2 ? header.substr(1, header.size() - 2) : std::string_view{};
  // The stored name is upper case: "[init]" becomes "INIT". A header of one character gives an
  // empty name.
  SetField(m.name, UpperCase(name));
  // Commands of successive macros lie one after another, so a macro is the range that starts here
  // and has command_count entries. Without commands the range is empty.
  m.first_command = out_.command_count;
  m.pc = m.first_command;
  ++out_.macro_count;
  macro_if_depth_ = 0;
  return true;
}

// Reports blocks left open in the macro that just ended. Command -1 means the note concerns the
// whole macro. The counter can be negative when the macro closed a block of an earlier one; that
// gives no note.
void Compiler::EndMacro() {
  if (macro_if_depth_ > 0 && notes_)
    notes_->push_back({CompileNote::Kind::OpenIf, static_cast<int16_t>(out_.macro_count - 1), -1,
                       std::string(FieldView(out_.macros[out_.macro_count - 1].name))});
}

// Reads headers and commands until the data ends or a limit is hit. Data without a single word
// gives status Ok and no macros.
CompileResult Compiler::Run() {
  out_.command_count = 0;
  out_.macro_count = 0;
  std::string header;
  if (!Read(header)) return {};
  // Before the first header only one comment of each form is skipped.
  if (header == "/" && (!SkipComment("/") || !Read(header))) return {};
  if (header == "/*" && (!SkipComment("*/") || !Read(header))) return {};

  // One pass compiles one macro. The inner loop leaves through break when it meets the next
  // header, which `header` carries back to StartMacro.
  for (;;) {
    if (!StartMacro(header)) return TableFull();
    MacroRecord& macro = out_.macros[out_.macro_count - 1];
    // FillOperands reads into operand_, so the keyword here stays intact while operands are read.
    std::string& k = word_;
    for (;;) {
      if (!Read(k)) {
        EndMacro();
        return {};
      }
      bool ended = false;
      // A loop, as several comments may follow each other. A comment still open at the end of the
      // data ends the compilation with status Ok.
      while (k == "/" || k == "/*") {
        if (!SkipComment(k == "/" ? "/" : "*/") || !Read(k)) {
          ended = true;
          break;
        }
      }
      if (ended) {
        EndMacro();
        return {};
      }
      // k is not empty here, so k[0] exists. A "[" is recognised where a keyword could stand;
      // FillOperands takes operand words as they come, without looking for headers.
      if (k[0] == '[') {
        EndMacro();
        header = k;
        break;
      }
      const std::string keyword = UpperCase(k);
      int op = FindKeyword(keyword);
      // FindKeyword gives 0 for an unknown word. The command still takes a slot in the table, and
      // the note keeps the spelling of the source.
      if (op == 0) {
        Note(CompileNote::Kind::UnknownKeyword, k);
        op = kOpDoNothing;
      }
      names_.TraceCommand(FieldView(macro.name), k);
      // The limit is tested after the count is raised, so this can reach index kCommandLimit; the
      // table needs a slot there.
      CommandRecord& r = out_.commands[out_.command_count];
      // Operands that find no word leave their fields untouched, so the record must not carry
      // values from an earlier compilation.
      r = CommandRecord{};
      r.opcode = static_cast<int16_t>(op);
      // The count has not been raised yet, so the failing command is not part of the table.
      if (!FillOperands(r, op)) return {CompileResult::Status::EndIfWithoutIf, "Brak If do EndIf"};
      ++out_.command_count;
      ++macro.command_count;
      // The macro limit is tested after a stored command, so headers without commands do not
      // trigger it; StartMacro guards the array itself.
      if (out_.command_count > kCommandLimit || out_.macro_count > kMacroLimit) return TableFull();
      if (reader_.AtEnd()) {
        EndMacro();
        return {};
      }
    }
  }
}

// Works through the operand table in order. The first switch handles kinds that take no word or
// may skip theirs; the second takes a word and resolves it. The order matters, because some kinds
// read fields that earlier operands filled: SpeakerPlace looks at text1, ElementObject at the
// argument named by s.extra, IntIfSequence at argument 3.
bool Compiler::FillOperands(CommandRecord& r, int op) {
  const OpcodeInfo& info = Opcodes()[static_cast<size_t>(op)];
  std::string& w = operand_;
  for (int i = 0; i < info.operand_count; ++i) {
    const OperandSpec& s = info.operands[static_cast<size_t>(i)];
    switch (s.kind) {
      // Takes no word. A speaker other than LEFT or RIGHT leaves the field as it was, which is 0
      // if no operand has set it.
      case Operand::SpeakerPlace: {
        const std::string_view speaker = FieldView(r.text1);
        if (speaker == "LEFT") SetArg(r, s.field, 1);
        else if (speaker == "RIGHT") SetArg(r, s.field, 2);
        continue;
      }
      // Takes no word. An element that did not resolve passes its -1 on without a lookup.
      case Operand::ElementObject: {
        const int element = GetArg(r, s.extra);
        SetArg(r, s.field, element >= 0 ? names_.ElementDrawObject(element) : -1);
        continue;
      }
      // Stores the depth before raising it: an outermost IF gets 0, an IF inside it gets 1.
      case Operand::IfDepth:
        SetArg(r, s.field, if_depth_);
        ++if_depth_;
        ++macro_if_depth_;
        continue;
      // Counts as an open block for ENDIF but stores no depth in the record.
      case Operand::IfOpen:
        ++if_depth_;
        ++macro_if_depth_;
        continue;
      case Operand::IfClose:
        --macro_if_depth_;
        // With no block open the depth goes from 0 to -1, and Run stops with EndIfWithoutIf.
        if (--if_depth_ < 0) return false;
        continue;
      // With argument 3 from 3 to 6 a number follows in the source. For 2 or 7 no word is read, so
      // the next word stays for the next operand or keyword.
      case Operand::IntIfSequence:
        if (r.Arg(3) < 3 || r.Arg(3) > 6) continue;
        break;
      // For the hero the source has no number here, and reading one would swallow the following
      // word.
      case Operand::IntUnlessHero:
        if (GetArg(r, s.extra) == kHeroPerson) continue;
        break;
      default:
        break;
    }
    // Every other kind reads one word; at the end of the data the fields
    // keep what they hold.
    if (!Read(w)) continue;
    switch (s.kind) {
      case Operand::Word:
      case Operand::Macro:
        SetText(r, s.text, w);
        break;
      case Operand::Int:
      case Operand::IntIfSequence:
      case Operand::IntUnlessHero:
        SetArg(r, s.field, ParseShort(w));
        break;
      // One word fills two fields with the same number.
      case Operand::IntAlso:
        SetArg(r, s.field, ParseShort(w));
        SetArg(r, s.extra, ParseShort(w));
        break;
      case Operand::Float:
        r.real = ParseFloat(w);
        break;
      case Operand::Mode:
        r.mode = w[0];
        break;
      // "R*" gives mode 'R' and 1 in the field, "R" gives mode 'R' and 0.
      case Operand::FaceMode:
        r.mode = w[0];
        SetArg(r, s.field, w.size() > 1 && w[1] == '*' ? 1 : 0);
        break;
      // Stores a number with a flag: "10" gives 10 and 0, "*X" gives the index of X and 1. ValueOf
      // in the interpreter takes such a pair. An unknown variable gives -1 and 1, which ValueOf
      // reads as 0.
      case Operand::Value:
        if (w[0] == '*') {
          const int index = names_.FindVariable(std::string_view(w).substr(1));
          NoteIfMissing(index, w);
          SetArg(r, s.field, index);
          SetArg(r, s.extra, 1);
        } else {
          SetArg(r, s.field, ParseShort(w));
          SetArg(r, s.extra, 0);
        }
        break;
      // The name is looked up as written, with no "*" removed and no flag stored.
      case Operand::Variable: {
        SetText(r, s.text, w);
        const int index = names_.FindVariable(w);
        NoteIfMissing(index, w);
        SetArg(r, s.field, index);
        break;
      }
      case Operand::Person:
      case Operand::PersonOrExtra: {
        SetText(r, s.text, w);
        int person;
        // "EXTRA" means -1 on purpose, so it gets no note. For the plain Person kind it is looked
        // up like other names.
        if (s.kind == Operand::PersonOrExtra && w == "EXTRA") person = -1;
        else if (w == "VASK") person = kHeroPerson;
        else NoteIfMissing(person = names_.FindPerson(w), w);
        SetArg(r, s.field, person);
        break;
      }
      // The three places get values below -1, which keeps them apart from person indices and from
      // the -1 of a name not found.
      case Operand::Speaker: {
        SetText(r, s.text, w);
        int speaker;
        if (w == "LEFT") speaker = -10;
        else if (w == "RIGHT") speaker = -11;
        else if (w == "POS") speaker = -12;
        else if (w == "VASK") speaker = kHeroPerson;
        else NoteIfMissing(speaker = names_.FindPerson(w), w);
        SetArg(r, s.field, speaker);
        break;
      }
      case Operand::Anima:
      case Operand::Element:
      case Operand::Sound:
      case Operand::Face:
      case Operand::ShadowPath: {
        SetText(r, s.text, w);
        int index = -1;
        switch (s.kind) {
          case Operand::Anima: index = names_.FindAnima(w); break;
          case Operand::Element: index = names_.FindElement(w); break;
          case Operand::Sound: index = names_.FindSound(w); break;
          case Operand::Face: index = names_.FindFace(w); break;
          // -2 is a local marker that tells "NULL" from a failed lookup. Both store -1, but the
          // failed lookup alone is noted.
          default: index = w == "NULL" ? -2 : names_.FindShadowPath(w); break;
        }
        if (index == -2) index = -1;  // "NULL" ends a shadow path on purpose
        else NoteIfMissing(index, w);
        SetArg(r, s.field, index);
        break;
      }
      case Operand::TalkText:
      case Operand::Dialog: {
        const int16_t number = ParseShort(w);
        int index = s.kind == Operand::TalkText ? names_.FindTalkText(number) : names_.FindDialog(number);
        // An unknown number becomes entry 0 instead of -1, so the record still points at an entry.
        if (index < 0) {
          Note(CompileNote::Kind::FirstEntry, w);
          index = 0;
        }
        SetArg(r, s.field, index);
        break;
      }
      // Takes two words, the number and then the name. The number is stored first, so it stays in
      // the field when the data ends or no area matches; otherwise the index replaces it.
      case Operand::Area: {
        const int16_t number = ParseShort(w);
        SetArg(r, s.field, number);
        if (!Read(w)) break;
        SetText(r, s.text, w);
        const int index = names_.FindArea(w, number);
        if (index >= 0) SetArg(r, s.field, index);
        else Note(CompileNote::Kind::AreaNumber, w);
        break;
      }
      case Operand::Insertion:
        // The record keeps the name alone; the result of the lookup is not stored.
        SetText(r, s.text, w);
        (void)names_.FindInsertion(w);
        break;
      case Operand::MusicName:
        SetText(r, s.text, MusicFileName(w));
        break;
      case Operand::TempoWord:
        SetText(r, s.text, w);
        SetArg(r, s.field, w == "FREE" ? 0 : 1);
        break;
      // The first letter decides: 'L' gives 0, other letters give 1.
      case Operand::ScrollSide:
        SetText(r, s.text, w);
        SetArg(r, s.field, w[0] == 'L' ? 0 : 1);
        break;
      // The first character decides, so "<=" counts as "<".
      case Operand::Operator:
        SetText(r, s.text, w);
        if (w[0] == '<') SetArg(r, s.field, 2);
        else if (w[0] == '=') SetArg(r, s.field, 1);
        else if (w[0] == '>') SetArg(r, s.field, 0);
        else {
          SetArg(r, s.field, -1);
          Note(CompileNote::Kind::UnknownOperator, w);
        }
        break;
      default:
        break;
    }
  }
  return true;
}

}  // namespace

const char* NoteKindName(CompileNote::Kind kind) {
  switch (kind) {
    case CompileNote::Kind::Unresolved: return "unresolved";
    case CompileNote::Kind::FirstEntry: return "first-entry";
    case CompileNote::Kind::AreaNumber: return "area-number";
    case CompileNote::Kind::UnknownKeyword: return "unknown-keyword";
    case CompileNote::Kind::UnknownOperator: return "unknown-operator";
    case CompileNote::Kind::OpenIf: return "open-if";
    case CompileNote::Kind::UnknownMacro: return "unknown-macro";
  }
  // Reached for a value that is none of the enumerators.
  return "?";
}

// "JAZZ-3" gives "JAZZ-22.PMS" and "JAZZ" gives "JAZZ22.PMS". A dash in first place does not cut:
// "-AB" gives "-AB22.PMS".
std::string MusicFileName(std::string_view name) {
  const size_t dash = name.size() > 1 ? name.find('-', 1) : std::string_view::npos;
  std::string out(dash == std::string_view::npos ? name : name.substr(0, dash + 1));
  return out + "22.PMS";
}

CompileResult CompileScript(const uint8_t* data, size_t size, const ScriptNames& names, ScriptTables& out,
                            std::vector<CompileNote>* notes) {
  // A new compiler object per call, so the IF depths start at 0.
  return Compiler(data, size, names, out, notes).Run();
}

CompileResult CompileScript(const std::string& text, const ScriptNames& names, ScriptTables& out,
                            std::vector<CompileNote>* notes) {
  return CompileScript(reinterpret_cast<const uint8_t*>(text.data()), text.size(), names, out, notes);
}

// Looks at commands whose first operand is a macro name. Headers were stored in upper case but
// operand words as written, and the comparison is exact, so "init" does not match a macro "INIT".
void CheckMacroReferences(const ScriptTables& t, std::vector<CompileNote>& notes) {
  for (int m = 0; m < t.macro_count; ++m) {
    const MacroRecord& macro = t.macros[m];
    for (int c = macro.first_command; c < macro.EndCommand() && c < t.command_count; ++c) {
      const CommandRecord& r = t.commands[c];
      const OpcodeInfo* info = FindOpcode(r.opcode);
      if (!info || info->operand_count == 0 || info->operands[0].kind != Operand::Macro) continue;
      const std::string_view name = FieldView(r.text1);
      // Blocking and unblocking accept "ALL" in place of a macro name.
      if ((r.opcode == kOpBlockMacro || r.opcode == kOpUnblockMacro) && name == "ALL") continue;
      bool found = false;
      for (int i = 0; i < t.macro_count && !found; ++i) found = FieldView(t.macros[i].name) == name;
      if (!found) notes.push_back({CompileNote::Kind::UnknownMacro, static_cast<int16_t>(m), static_cast<int16_t>(c),
                                   std::string(name)});
    }
  }
}

}  // namespace vv::script
