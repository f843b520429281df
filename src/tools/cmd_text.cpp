// vvtool text: scramble and unscramble the game's text data files, find the
// scramble key of a scene description, and show the word stream the game's
// tokenizer reads.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "io/text_reader.h"
#include "tools/command.h"

namespace vv::tools {
namespace {

// Runs whole text files through the io layer's scrambling: a file is read into memory, a key is
// chosen, and the bytes are changed in place before they are written out or split into words.
// Convert serves both directions, while Words feeds the result to the tokenizer instead of a file.
// Both get their key from ChooseKey, which prefers --key over the setting held in io; FindKey just
// reports what a search of the file yields.
constexpr const char* kUsage =
    "usage: vvtool text unscramble IN OUT [--key K]\n"
    "       vvtool text scramble IN OUT [--key K]\n"
    "       vvtool text find-key FILE\n"
    "       vvtool text words FILE [--key K] [--plain]\n"
    "\n"
    "K is the scramble constant, 0..255 or 0x00..0xFF. Without --key the setting\n"
    "\"ScrambleKey\" is used, else the build's constant; with the setting \"auto\",\n"
    "unscramble and words find the key in the file itself.\n"
    "find-key  prints the key under which a scrambled scene description holds\n"
    "          \"[grafiki]\" (as 0xNN)\n"
    "words     the words of the file as the game's tokenizer sees them, one a line;\n"
    "          --plain for files that are not scrambled (VARIABLE.ALL)\n";

std::string Hex(uint8_t key) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", key);
  return buf;
}

// The key: --key, else the setting or the build; a pending ("auto") setting
// is resolved from `data` when it holds the probe word.
bool ChooseKey(Args& args, const std::vector<uint8_t>* data, uint8_t* key) {
  // Only an unreadable --key makes this fail. If a pending setting finds no key in the data, *key
  // keeps the value from io::ScrambleKey() and the call still succeeds.
  std::string text;
  if (TakeOption(args, "--key", &text)) {
    auto k = io::ParseScrambleKey(text);
    if (!k) return false;
    *key = *k;
    return true;
  }
  *key = io::ScrambleKey();
  if (io::ScrambleKeySource() == io::KeySource::Pending && data) {
    if (auto k = io::FindScrambleKey(*data)) *key = *k;
  }
  return true;
}

int Convert(Args& args, bool scramble) {
  std::string key_text;
  const bool has_key = TakeOption(args, "--key", &key_text);
  if (args.size() != 2) return Fail(std::string("text ") + (scramble ? "scramble" : "unscramble") + " takes IN and OUT");
  std::vector<uint8_t> data;
  if (!ReadAll(args[0], &data)) return Fail("cannot read " + args[0]);
  // --key was already removed to count the file names, so it is packed up again in the form
  // ChooseKey takes.
  Args key_args;
  if (has_key) key_args = {"--key", key_text};
  uint8_t key = 0;
  // Scrambling passes no data: its input is still plain, so a search in it would tell nothing
  // about the key wanted.
  if (!ChooseKey(key_args, scramble ? nullptr : &data, &key)) return Fail("bad key '" + key_text + "' (0..255 or 0x00..0xFF)");
  if (scramble) {
    io::ScrambleBuffer(data.data(), data.size(), key);
  } else {
    io::UnscrambleBuffer(data.data(), data.size(), key);
  }
  // IN was read completely by now, so IN and OUT may name the same file.
  if (!WriteAll(args[1], data)) return Fail("cannot write " + args[1]);
  return 0;
}

int FindKey(Args& args) {
  if (args.size() != 1) return Fail("text find-key takes one FILE");
  std::vector<uint8_t> data;
  if (!ReadAll(args[0], &data)) return Fail("cannot read " + args[0]);
  auto key = io::FindScrambleKey(data);
  if (!key) return Fail(args[0] + ": holds \"" + io::kKeyProbeWord + "\" under no key (not a scene description?)");
  std::cout << Hex(*key) << "\n";
  return 0;
}

int Words(Args& args) {
  const bool plain = TakeFlag(args, "--plain");
  std::string key_text;
  const bool has_key = TakeOption(args, "--key", &key_text);
  if (args.size() != 1) return Fail("text words takes one FILE");
  std::vector<uint8_t> data;
  if (!ReadAll(args[0], &data)) return Fail("cannot read " + args[0]);
  // Checked before SetTextData, so that the tokenizer is not handed more than its buffer holds.
  if (data.size() > io::kTextBufferSize) {
    return Fail(args[0] + ": " + std::to_string(data.size()) + " bytes; the game's text buffer holds " +
                std::to_string(io::kTextBufferSize));
  }
  if (!plain) {
    Args key_args;
    if (has_key) key_args = {"--key", key_text};
    uint8_t key = 0;
    if (!ChooseKey(key_args, &data, &key)) return Fail("bad key '" + key_text + "' (0..255 or 0x00..0xFF)");
    io::UnscrambleBuffer(data.data(), data.size(), key);
  }
  io::SetTextData(data);
  // One byte more than the text buffer, so that even a file of one long word fits with its
  // terminator.
  std::vector<char> word(io::kTextBufferSize + 1);
  std::string out;
  while (!io::TextAtEnd()) {
    // Cleared before each read, so that a ReadToken call that stores nothing shows as an empty
    // word and ends the loop instead of repeating the previous word.
    word[0] = 0;
    io::ReadToken(word.data(), word.size());
    if (!word[0]) break;
    out += word.data();
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

int Run(const Args& args) {
  return RunSubcommands(args, "text", kUsage, {{"unscramble", [](Args& a) { return Convert(a, false); }},
                                                {"scramble", [](Args& a) { return Convert(a, true); }},
                                                {"find-key", &FindKey}, {"words", &Words}});
}

RegisterCommand reg({"text", "scramble, unscramble and tokenize text data files", &Run});

}  // namespace
}  // namespace vv::tools
