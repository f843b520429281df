// The story file of one language: talk lines, dialogues, item names, credits
// and movie subtitles, turned into the game's text files and speech.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "output.h"

namespace demo {

struct Story {
  std::string language = "de";
  std::map<std::string, std::vector<std::string>> files;  // "= NAME" blocks, lines as written
};

Story ReadStory(const std::string& path);

// UTF-8 to the game's code page 437 (the German letters and a few more).
std::string ToCodePage437(const std::string& utf8);

struct Line {
  int number = 0;
  std::string speaker;  // "vask", a person, or "-" for no voice
  std::string text;     // UTF-8
};

struct Dialogue {
  int number = 0;
  std::vector<Line> lines;
};

struct TalkFile {
  std::vector<Line> singles;
  std::vector<Dialogue> dialogues;
};

TalkFile ParseTalk(const std::vector<std::string>& lines, const std::string& name);

// Emits a scene's DCN member and one voice file per spoken line.
void EmitTalk(Output& out, const std::string& scene, const TalkFile& talk, const std::string& language, bool speech);
// Emits the default replies "N010.SND" .. into the global archive.
void EmitDefaultReplies(Output& out, const std::vector<std::string>& lines, const std::string& language, bool speech);

// Speech through espeak-ng (22,050 Hz mono) or, without it, synthesized babble.
std::vector<int16_t> Speak(const std::string& text, const std::string& voice, const std::string& language, bool speech,
                           const std::string& scratch_wav);

}  // namespace demo
