// DCN reader: "Q"/"R" dialogues of n lines and single numbered talk texts.
#include "scene/talk_texts.h"

#include <algorithm>
#include <string>
#include <vector>

#include "scene/text_file.h"
#include "scene/words.h"

namespace vv::scene {
namespace {

// Turns the words of a dialogue file into two linked tables. A record whose first word starts with
// Q or R adds a dialogue and then its lines; in other records the first word is itself the number
// of a single line. Both kinds append through the same helper, so a dialogue's lines sit next to
// each other and an index plus a count is enough to find them.
Status ReadLine(TalkTextTable& texts, WordReader& r, int16_t number, std::string_view file) {
  if (texts.count >= kMaxTalkTexts)
    return Status::Fatal("Too many talk texts in " + std::string(file) + " (limit " + std::to_string(kMaxTalkTexts) +
                         ")");
  TalkText& t = texts.texts[texts.count++];
  // Wipes what an earlier load left in the slot, since a read at the end of the data leaves its
  // field unchanged.
  t = TalkText{};
  std::string text, voice;
  r.ReadToken(text);
  std::replace(text.begin(), text.end(), '_', ' ');
  t.text.Set(text);
  r.ReadShort(t.boxWidth);
  r.ReadToken(voice);
  t.voice.Set(voice);
  t.number = number;
  return Status::Ok();
}

}  // namespace

Status LoadDialogueFile(TalkTextTable& texts, DialogTable& dialogs, FileSource& source, std::string_view file_name) {
  texts.count = 0;
  dialogs.count = 0;
  std::vector<uint8_t> data;
  if (Status s = LoadTextFile(source, file_name, data, TextPresence::Optional); !s.ok()) return s;
  WordReader r(data.data(), data.size());
  std::string word;
  while (!r.AtEnd()) {
    r.ReadToken(word);
    if (r.AtEnd()) break;  // a lone word where a record would start
    if (word[0] == 'Q' || word[0] == 'R') {
      if (dialogs.count >= kMaxDialogs)
        return Status::Fatal("Too many dialogues in " + std::string(file_name) + " (limit " +
                             std::to_string(kMaxDialogs) + ")");
      Dialog& d = dialogs.dialogs[dialogs.count++];
      d = Dialog{};
      int16_t lines = 0;
      r.ReadInt(d.number);
      r.ReadShort(lines);
      // Must be taken before the lines below are read, because each of them advances texts.count.
      d.firstText = texts.count;
      d.lineCount = std::max<int16_t>(lines, 0);
      for (int k = 0; k < d.lineCount; ++k) {
        // Lines are numbered upward from the dialogue's number, wrapped to 16 bits: dialogue 120
        // with 3 lines gives 120, 121 and 122.
        const auto number = static_cast<int16_t>(static_cast<uint16_t>(d.number + k));
        if (Status s = ReadLine(texts, r, number, file_name); !s.ok()) return s;
      }
    } else {
      if (Status s = ReadLine(texts, r, ParseShort(word), file_name); !s.ok()) return s;
    }
  }
  return Status::Ok();
}

}  // namespace vv::scene
