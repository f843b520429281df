// TextBuffer, the scramble key and where it comes from, the de-scrambler and
// the word tokenizer that every data-file parser reads through.
#include "io/text_reader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "io/pak.h"
#include "platform/settings.h"
#include "shell/app.h"

#ifndef VV_SCRAMBLE_KEY
#define VV_SCRAMBLE_KEY 0x5C
#endif

namespace vv::io {
namespace {

// The one text being parsed, shared by the loaders, the token readers and FindSection. Loading a
// new text replaces the old one and rewinds the cursor, so two texts cannot be read in turns.
TextState g_text;

constexpr const char* kKeySetting = "ScrambleKey";
// Buffer for a numeric word; longer words are cut (no number needs more).
constexpr size_t kNumberBuffer = 64;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Runs once, until ResetText clears the flag. The build key is stored first and stays in force
// when the setting is absent or unusable. With "auto" it also stays, but the source becomes
// Pending, which makes LoadTextFile search for the key.
void InitKey() {
  if (g_text.key_initialised) return;
  g_text.key_initialised = true;
  g_text.key = BuildScrambleKey();
  g_text.key_source = KeySource::Build;
  const auto value = platform::GetSetting(kKeySetting);
  if (!value) return;
  if (value->type == platform::SettingValue::Type::Int32 && value->number <= 255) {
    g_text.key = static_cast<uint8_t>(value->number);
    g_text.key_source = KeySource::Setting;
  } else if (value->type == platform::SettingValue::Type::String) {
    if (value->text == "auto") {
      g_text.key_source = KeySource::Pending;
    } else if (auto k = ParseScrambleKey(value->text)) {
      g_text.key = *k;
      g_text.key_source = KeySource::Setting;
    }
  }
}

// The next word, skipping white space on both sides; false at the end.
bool NextWord(std::string_view* word) {
  const uint8_t* b = g_text.buffer;
  const uint32_t n = std::min<uint32_t>(g_text.length, kTextBufferSize);
  uint32_t c = g_text.cursor;
  while (c < n && b[c] <= 32) ++c;
  if (c >= n) {
    g_text.cursor = n;
    return false;
  }
  // Bytes up to 32, zero included, separate words; the buffer is unsigned, so bytes from 128 up
  // belong to words. The view points into the shared buffer and holds only until that changes.
  const uint32_t start = c;
  while (c < n && b[c] > 32) ++c;
  *word = std::string_view(reinterpret_cast<const char*>(b + start), c - start);
  while (c < n && b[c] <= 32) ++c;
  // White space behind the word is already skipped, so TextAtEnd is true right after the last word
  // even if blank lines follow.
  g_text.cursor = c;
  return true;
}

// The word as a zero-terminated number text, cut to the buffer.
void NumberText(std::string_view word, char (&out)[kNumberBuffer]) {
  const size_t n = std::min(word.size(), kNumberBuffer - 1);
  if (n > 0) std::memcpy(out, word.data(), n);
  out[n] = 0;
}

}  // namespace

TextState& Text() { return g_text; }

void ResetText() {
  g_text.length = 0;
  g_text.cursor = 0;
  g_text.buffer[0] = 0;
  g_text.key_initialised = false;
}

uint8_t BuildScrambleKey() { return static_cast<uint8_t>(VV_SCRAMBLE_KEY); }

uint8_t ScrambleKey() {
  InitKey();
  return g_text.key;
}

KeySource ScrambleKeySource() {
  InitKey();
  return g_text.key_source;
}

// Marking the key as initialised keeps InitKey from replacing it with the build key or the
// setting.
void SetScrambleKey(uint8_t key) {
  g_text.key_initialised = true;
  g_text.key = key;
  g_text.key_source = KeySource::Explicit;
}

// Accepts "92" or "0x5C" and refuses "256", "0x" and "12a". Demanding a leading digit shuts out
// the signs and blanks strtoul would accept, and the 8-character cap keeps the value from
// overflowing. A leading zero does not mean octal: "010" is 10.
std::optional<uint8_t> ParseScrambleKey(const std::string& text) {
  if (text.empty() || text.size() > 8) return std::nullopt;
  char* end = nullptr;
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  if (!hex && (text[0] < '0' || text[0] > '9')) return std::nullopt;
  const unsigned long v = std::strtoul(text.c_str(), &end, hex ? 16 : 10);
  if (*end != 0 || v > 255) return std::nullopt;
  return static_cast<uint8_t>(v);
}

// Exact inverse of ScrambleBuffer, modulo 256. With key 3, 'A' (0x41) is stored as 0xBE + 3 =
// 0xC1; here 0xC1 - 3 = 0xBE, whose complement is 0x41 again.
void UnscrambleBuffer(uint8_t* data, size_t length, uint8_t key) {
  for (size_t i = 0; i < length; ++i) data[i] = static_cast<uint8_t>(~(data[i] - key));
}

void UnscrambleBuffer(uint8_t* data, size_t length) { UnscrambleBuffer(data, length, ScrambleKey()); }

void ScrambleBuffer(uint8_t* data, size_t length, uint8_t key) {
  for (size_t i = 0; i < length; ++i) data[i] = static_cast<uint8_t>(static_cast<uint8_t>(~data[i]) + key);
}

// Tries each position as the start of the probe. A byte 0xC1 against a probe starting with 'A'
// gives the key 0xC1 - 0xBE = 3. The first letter must occur in the probe's own case, since it
// determines the key; the others may differ in case. A one-letter probe would match at once, so
// longer ones are needed for a meaningful answer.
std::optional<uint8_t> FindScrambleKey(std::span<const uint8_t> scrambled, const char* probe) {
  const size_t len = std::strlen(probe);
  if (len == 0 || scrambled.size() < len) return std::nullopt;
  for (size_t i = 0; i + len <= scrambled.size(); ++i) {
    // The key that turns this byte into the probe's first character...
    const uint8_t key = static_cast<uint8_t>(scrambled[i] - static_cast<uint8_t>(~static_cast<uint8_t>(probe[0])));
    // ...must turn the following bytes into the rest of it.
    size_t j = 0;
    while (j < len) {
      const char plain = static_cast<char>(static_cast<uint8_t>(~(scrambled[i + j] - key)));
      if (Upper(plain) != Upper(probe[j])) break;
      ++j;
    }
    if (j == len) return key;
  }
  return std::nullopt;
}

// Data that is too large leaves an empty text, not a cut one. A text of exactly kTextBufferSize
// bytes puts the terminator at that index, so the buffer must have one byte more.
bool SetTextData(std::span<const uint8_t> bytes) {
  g_text.cursor = 0;
  if (bytes.size() > kTextBufferSize) {
    g_text.length = 0;
    return false;
  }
  if (!bytes.empty()) std::memcpy(g_text.buffer, bytes.data(), bytes.size());
  g_text.length = static_cast<uint32_t>(bytes.size());
  g_text.buffer[g_text.length] = 0;
  return true;
}

bool SetTextData(const std::string& text) {
  return SetTextData(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// Empties the text first, so after a failed load the token readers find no words rather than those
// of the previous file.
int64_t LoadTextFile(int archive, const char* name, bool scrambled) {
  g_text.length = 0;
  g_text.cursor = 0;
  g_text.buffer[0] = 0;
  const int64_t size = PakFileSize(archive, name);
  if (size < 0) return size;
  // Must be settled before LoadPakFile, which is given no limit (0) and writes the whole member
  // into the buffer.
  if (size > static_cast<int64_t>(kTextBufferSize)) {
    shell::FatalExit("Text file too large: " + std::string(name) + " (" + std::to_string(size) +
                     " bytes; at most " + std::to_string(kTextBufferSize) + ")");
  }
  const int r = LoadPakFile(archive, name, g_text.buffer, 0);
  if (r != 0) return r;
  g_text.length = static_cast<uint32_t>(size);
  g_text.buffer[g_text.length] = 0;
  if (scrambled) {
    InitKey();
    // The first file in which the probe turns up fixes the key for later loads. If it is not
    // found, this file is decoded with the build key and the next scrambled load searches again.
    if (g_text.key_source == KeySource::Pending) {
      if (auto key = FindScrambleKey(std::span<const uint8_t>(g_text.buffer, g_text.length))) {
        g_text.key = *key;
        g_text.key_source = KeySource::Found;
      }
    }
    UnscrambleBuffer(g_text.buffer, g_text.length, g_text.key);
  }
  return size;
}

void ReadToken(char* dest, size_t capacity) {
  std::string_view word;
  // The word is consumed even when capacity is 0. At the end of the text `dest` keeps its old
  // contents, so callers can preset a default. A word that is cut loses its tail, because the
  // cursor is already behind it.
  if (!NextWord(&word) || capacity == 0) return;
  const size_t n = std::min(word.size(), capacity - 1);
  if (n > 0) std::memcpy(dest, word.data(), n);
  dest[n] = 0;
}

void ReadShortToken(int16_t& dest) {
  std::string_view word;
  if (!NextWord(&word)) return;
  char text[kNumberBuffer];
  NumberText(word, text);
  const long v = std::strtol(text, nullptr, 10);
  // Keeps the low 16 bits instead of clamping: "65535" becomes -1 and "40000" becomes -25536. A
  // word that is no number gives 0.
  dest = static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned long>(v) & 0xFFFFu));
}

void ReadFloatToken(float& dest) {
  std::string_view word;
  if (!NextWord(&word)) return;
  char text[kNumberBuffer];
  NumberText(word, text);
  dest = std::strtof(text, nullptr);
}

// Searches from the start of the text, so sections may be requested in any order, and stops at the
// first equal word wherever it stands. On success the cursor is at the word behind the header; on
// failure it is at the end, and token reads then leave their destinations unchanged.
bool FindSection(const char* header) {
  std::string wanted(header ? header : "");
  for (char& ch : wanted) ch = Upper(ch);
  g_text.cursor = 0;
  bool matched = false;
  std::string_view word;
  while (NextWord(&word)) {
    if (word.size() == wanted.size()) {
      matched = true;
      for (size_t i = 0; i < word.size() && matched; ++i) matched = Upper(word[i]) == wanted[i];
      if (matched) break;
    }
    if (g_text.cursor >= g_text.length) break;
  }
  // A header that is the last word of the text counts as not found, as nothing follows it.
  return matched && g_text.cursor < g_text.length;
}

bool TextAtEnd() { return g_text.cursor >= g_text.length; }

}  // namespace vv::io
