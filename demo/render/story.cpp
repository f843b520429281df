// Reading the story file and writing talk texts, dialogues and speech.
#include "story.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "synth.h"

namespace demo {

// Splits a story file into named blocks of raw lines, parses talk lines into single lines and
// dialogues, and writes a scene's talk text with a sound for each voiced line. A block from
// ReadStory goes through ParseTalk to EmitTalk, while EmitDefaultReplies splits its raw lines
// itself. Text stays UTF-8 for speech and is converted only for the talk file. An unreadable story
// file, a malformed talk line or a letter outside the conversion table throws.
Story ReadStory(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  Story story;
  std::string line, current;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("language ", 0) == 0) {
      story.language = line.substr(9);
    } else if (line.rfind("= ", 0) == 0) {
      current = line.substr(2);
      // The bare lookup creates the block, so a heading without lines still exists as an empty
      // entry. A repeated heading continues the earlier block.
      story.files[current];
    } else if (!current.empty()) {
      // Lines before the first heading belong to no block and are dropped.
      story.files[current].push_back(line);
    }
  }
  return story;
}

std::string ToCodePage437(const std::string& s) {
  struct Map {
    const char* utf8;
    char cp;
  };
  static const Map kMap[] = {{"ä", '\x84'}, {"ö", '\x94'}, {"ü", '\x81'}, {"Ä", '\x8E'}, {"Ö", '\x99'}, {"Ü", '\x9A'},
                             {"ß", '\xE1'}, {"é", '\x82'}, {"è", '\x8A'}, {"à", '\x85'}, {"ç", '\x87'}, {"ñ", '\xA4'}};
  std::string out;
  for (size_t i = 0; i < s.size();) {
    bool done = false;
    for (const auto& m : kMap) {
      const size_t n = std::strlen(m.utf8);
      // Matches whole UTF-8 sequences: the two bytes of "ü" become the single byte 0x81. A
      // sequence cut off at the end of the string does not match.
      if (s.compare(i, n, m.utf8) == 0) {
        out += m.cp, i += n, done = true;
        break;
      }
    }
    if (done) continue;
    // The cast matters where char is signed, since bytes from 0x80 up would compare as negative.
    if (static_cast<unsigned char>(s[i]) >= 0x80) throw std::runtime_error("no code page 437 letter for text: " + s);
    out += s[i++];
  }
  return out;
}

namespace {

Line ParseLine(const std::string& text, const std::string& name) {
  std::istringstream in(text);
  Line l;
  if (!(in >> l.number >> l.speaker)) throw std::runtime_error(name + ": bad line: " + text);
  // Takes the rest of the line with its inner blanks: "12 vask Guten Tag" gives 12, "vask" and
  // "Guten Tag".
  std::getline(in >> std::ws, l.text);
  if (l.text.empty()) throw std::runtime_error(name + ": line without text: " + text);
  return l;
}

// Words of a talk text: blanks become underscores, the tokenizer's separators.
std::string AsWord(const std::string& text) {
  std::string w = ToCodePage437(text);
  for (char& c : w)
    if (c == ' ') c = '_';
  return w;
}

// Seven pixels a byte: 20 bytes give 140, up to 17 give the minimum 120, and from 43 on the
// maximum 300.
int BoxWidth(const std::string& text) { return std::clamp(static_cast<int>(text.size()) * 7, 120, 300); }

std::string VoiceName(const Line& l) {
  if (l.speaker == "-") return "NOVOICE.SND";
  char b[16];
  std::snprintf(b, sizeof b, "V%03d.SND", l.number);
  return b;
}

// Speak appends this directly to the language, giving for example "de+m3".
std::string VoiceFor(const std::string& speaker) { return speaker == "vask" ? "+m3" : "+m7"; }

}  // namespace

TalkFile ParseTalk(const std::vector<std::string>& lines, const std::string& name) {
  TalkFile t;
  Dialogue* open = nullptr;
  for (const auto& raw : lines) {
    if (raw.rfind("Q ", 0) == 0) {
      t.dialogues.push_back({std::atoi(raw.c_str() + 2), {}});
      // Taken afresh after each push_back, which may move the dialogues and leave an older pointer
      // dangling.
      open = &t.dialogues.back();
      continue;
    }
    Line l = ParseLine(raw, name);
    if (open && l.number == open->number + static_cast<int>(open->lines.size())) {
      open->lines.push_back(l);
    } else {
      open = nullptr;
      t.singles.push_back(l);
    }
  }
  return t;
}

std::vector<int16_t> Speak(const std::string& text, const std::string& voice, const std::string& language, bool speech,
                           const std::string& scratch) {
  if (speech) {
    std::string quoted = "'";
    // A quote inside the text closes the quoted string, adds an escaped quote and opens it again,
    // so the shell passes the text as one argument.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    const std::string cmd = "espeak-ng -v " + language + voice + " -s 150 -w '" + scratch + "' " + quoted + " 2>/dev/null";
    if (std::system(cmd.c_str()) == 0) {
      std::ifstream in(scratch, std::ios::binary);
      std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // espeak-ng writes a canonical 44-byte header, 22,050 Hz mono 16-bit.
      if (bytes.size() > 44) {
        // Integer division drops an odd last byte. The copy takes the samples in host byte order,
        // which has to be little-endian like WAV.
        std::vector<int16_t> pcm((bytes.size() - 44) / 2);
        std::memcpy(pcm.data(), bytes.data() + 44, pcm.size() * 2);
        return pcm;
      }
    }
    // Also reached when the command succeeds but leaves no samples. With speech on there is no
    // fallback to babble.
    throw std::runtime_error("espeak-ng failed on: " + text);
  }
  return SynthBabble(text);
}

void EmitTalk(Output& out, const std::string& scene, const TalkFile& talk, const std::string& language, bool speech) {
  std::string dcn;
  auto voice = [&](const Line& l) {
    // No sound is made, but the text line still names NOVOICE.SND.
    if (l.speaker == "-") return;
    const std::string name = VoiceName(l);
    const std::string scratch = out.SourcePath(scene, name + ".espeak.wav");
    out.Sound(scene, name, Speak(l.text, VoiceFor(l.speaker), language, speech, scratch), kEffectRate, 1, "snd50");
  };
  for (const Line& l : talk.singles) {
    dcn += std::to_string(l.number) + " " + AsWord(l.text) + " " + std::to_string(BoxWidth(l.text)) + " " + VoiceName(l) + "\n";
    voice(l);
  }
  for (const Dialogue& d : talk.dialogues) {
    // The header carries the first number and the line count, so the lines below go without
    // numbers: ParseTalk has ensured that they are consecutive.
    dcn += "Q " + std::to_string(d.number) + " " + std::to_string(d.lines.size()) + "\n";
    for (const Line& l : d.lines) {
      dcn += AsWord(l.text) + " " + std::to_string(BoxWidth(l.text)) + " " + VoiceName(l) + "\n";
      voice(l);
    }
  }
  out.Text(scene, scene + ".DCN", dcn, true);
}

void EmitDefaultReplies(Output& out, const std::vector<std::string>& lines, const std::string& language, bool speech) {
  for (const auto& raw : lines) {
    std::istringstream in(raw);
    std::string name, speaker, text;
    in >> name >> speaker;
    // Each line reads name, speaker, text. Only the sound is written here, not the text.
    std::getline(in >> std::ws, text);
    const std::string scratch = out.SourcePath("GLOBAL", name + ".espeak.wav");
    out.Sound("GLOBAL", name + ".SND", Speak(text, VoiceFor(speaker), language, speech, scratch), kEffectRate, 1, "snd50");
  }
}

}  // namespace demo
