// ICS reader and the on-demand reader of "GLOBAL.ICS".
#include "scene/insertions.h"

#include <string>
#include <vector>

#include "scene/text_file.h"
#include "scene/words.h"

namespace vv::scene {
namespace {

// Reads insertion sections into the table: a bracketed header word, then frame lines, each
// optionally preceded by an EFFECT line. ReadLines parses one section for both loaders, appending
// at the table's line count and handing back the header it ran into, because that word has already
// been consumed. LoadInsertionFile resets the table and fills it from the scene's file, so it has
// to run before LoadGlobalInsertion. The latter places a single insertion behind the scene's
// entries and lines without raising either count, so the next global one overwrites it.
enum class Origin { Scene, Global };

struct LinesEnd {
  std::string nextHeader;  // empty when the data ended
};

// `sounds` may be null for Origin::Global, where no look-up is made; Origin::Scene dereferences
// it.
Status ReadLines(InsertionTable& t, const SoundTable* sounds, WordReader& r, Origin origin, LinesEnd& end) {
  std::string word, sound_name;
  for (;;) {
    if (r.AtEnd()) return Status::Ok();
    r.ReadToken(word);
    word = UpperCase(word);
    // The slot is filled in place but counts only after the increment at the bottom, so a line
    // abandoned at a header or at the end of data stays outside the count.
    InsertionLine& line = t.lines[t.lineCount];
    line = InsertionLine{};
    // A sound line belongs to the frame line behind it; a second one replaces it.
    while (word == "EFFECT") {
      r.ReadToken(sound_name);
      if (origin == Origin::Scene) {
        const int index = FindSound(*sounds, sound_name);
        if (index < 0) return Status::Fatal("No SOUND " + sound_name + " in INS file");
        line.sound = static_cast<int16_t>(index);
      } else {
        // The table has one global sound name, so a later EFFECT in the section replaces the name
        // that earlier lines with sound 0 refer to.
        t.globalSoundName.Set(UpperCase(sound_name));
        line.sound = 0;
      }
      int16_t unused = 0;
      r.ReadShort(line.channel);
      r.ReadShort(unused);
      r.ReadShort(line.volume);
      // A sound line with no frame behind it has nothing to belong to.
      if (r.AtEnd()) {
        line.sound = -1;
        return Status::Ok();
      }
      r.ReadToken(word);
      word = UpperCase(word);
    }
    if (word[0] == '[') {
      end.nextHeader = word;
      return Status::Ok();
    }
    line.frame.Set(word);
    r.ReadShort(line.xRight);
    r.ReadShort(line.xLeft);
    r.ReadShort(line.y);
    r.ReadShort(line.shadow1X);
    r.ReadShort(line.shadow1Y);
    r.ReadShort(line.shadow2X);
    r.ReadShort(line.shadow2Y);
    // Reaching the limit is itself refused: a file that loads has at most 999 lines, which keeps
    // lines[lineCount] a valid slot for the blank line and for a global insertion.
    if (++t.lineCount >= kMaxInsertionLines) return Status::Message("Too many lines in INS file");
  }
}

}  // namespace

int FindInsertion(const InsertionTable& table, std::string_view name) {
  const std::string wanted = UpperCase(name);
  for (int i = 0; i < table.count; ++i)
    if (table.insertions[i].name == wanted) return i;
  return -1;
}

Status LoadInsertionFile(InsertionTable& table, const SoundTable& sounds, FileSource& source,
                         std::string_view file_name) {
  table.count = 0;
  table.lineCount = 0;
  table.lines[0] = InsertionLine{};
  std::vector<uint8_t> data;
  if (Status s = LoadTextFile(source, file_name, data, TextPresence::Optional); !s.ok()) return s;
  if (data.empty()) return Status::Ok();
  WordReader r(data.data(), data.size());
  std::string header;
  r.ReadToken(header);
  for (;;) {
    if (table.count >= kMaxInsertions) return Status::Message("Too many insertions in INS file");
    Insertion& ins = table.insertions[table.count];
    ins.name.Set(UpperCase(BracketedName(header)));
    ins.firstLine = table.lineCount;
    LinesEnd end;
    if (Status s = ReadLines(table, &sounds, r, Origin::Scene, end); !s.ok()) return s;
    // Lines of a section are contiguous: with firstLine 12 and a table count of 17 afterwards, the
    // insertion has 5.
    ins.lineCount = static_cast<int16_t>(table.lineCount - ins.firstLine);
    ++table.count;
    if (end.nextHeader.empty()) break;
    header = end.nextHeader;
  }
  // Fails on a full table as well, so 59 scene insertions are the most accepted and the last entry
  // stays free for the global one.
  if (table.count >= kMaxInsertions) return Status::Message("Too many insertions in INS file");
  table.lines[table.lineCount] = InsertionLine{};
  return Status::Ok();
}

Status LoadGlobalInsertion(InsertionTable& table, FileSource& global, std::string_view name, bool& found) {
  found = false;
  if (table.count >= kMaxInsertions) return Status::Message("Too many insertions in INS file");
  std::vector<uint8_t> data;
  if (Status s = LoadTextFile(global, kGlobalInsertionFile, data, TextPresence::Optional); !s.ok()) return s;
  WordReader r(data.data(), data.size());
  const std::string upper = UpperCase(name);
  if (!r.FindSection("[" + upper + "]")) return Status::Ok();
  const int16_t scene_lines = table.lineCount;
  LinesEnd end;
  Status status = ReadLines(table, nullptr, r, Origin::Global, end);
  Insertion& entry = table.insertions[table.count];
  entry.name.Set(upper);
  entry.firstLine = scene_lines;
  entry.lineCount = static_cast<int16_t>(table.lineCount - scene_lines);
  // Restored on failure too. With 40 scene lines and a global insertion of 6, the entry has
  // firstLine 40 and lineCount 6 while the table's count returns to 40.
  table.lineCount = scene_lines;
  found = status.ok();
  return status;
}

}  // namespace vv::scene
