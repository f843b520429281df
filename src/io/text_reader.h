// The shared text layer of every data file: the 200,000-byte TextBuffer with
// its length and read cursor, the de-scrambler and its key, and the word
// tokenizer (words are runs of bytes 33..255 separated by bytes 0..32).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vv::io {

inline constexpr size_t kTextBufferSize = 200000;
// Numeric words of the data are at most this many characters.
inline constexpr size_t kMaxNumberWord = 13;
// The word every scene description holds; it gives away the scramble key.
inline constexpr const char* kKeyProbeWord = "[grafiki]";

enum class KeySource : uint8_t {
  Build,      // the constant compiled in (VV_SCRAMBLE_KEY)
  Setting,    // the setting "ScrambleKey"
  Pending,    // setting "ScrambleKey" = "auto": found from the first scene description
  Found,      // found from a loaded file
  Explicit,   // SetScrambleKey (tools, tests)
};

struct TextState {
  uint8_t buffer[kTextBufferSize + 1] = {};  // one spare byte keeps a zero behind the data
  uint32_t length = 0;                       // TextLength
  uint32_t cursor = 0;                       // TextCursor
  uint8_t key = 0;
  KeySource key_source = KeySource::Build;
  bool key_initialised = false;
};

TextState& Text();
// Empties the buffer and forgets the key (it is read again on next use).
void ResetText();

// The compiled-in default key.
uint8_t BuildScrambleKey();
// The key in use: on first call taken from the setting "ScrambleKey" (a
// number, decimal or 0x-hexadecimal, or "auto"), else the build's.
uint8_t ScrambleKey();
KeySource ScrambleKeySource();
void SetScrambleKey(uint8_t key);
// Parses a key as the setting and the tools write it: "0..255", "0x.."; or
// nullopt.
std::optional<uint8_t> ParseScrambleKey(const std::string& text);

// In place: each byte b becomes ~(b - key).
void UnscrambleBuffer(uint8_t* data, size_t length);
void UnscrambleBuffer(uint8_t* data, size_t length, uint8_t key);
// The inverse, as the data tools write files: b becomes ~b + key.
void ScrambleBuffer(uint8_t* data, size_t length, uint8_t key);
// The key under which the scrambled bytes hold `probe` (letters in any
// case), or nullopt. Every scene description holds "[grafiki]".
std::optional<uint8_t> FindScrambleKey(std::span<const uint8_t> scrambled,
                                       const char* probe = kKeyProbeWord);

// Loads the whole member into TextBuffer, sets TextLength to its size and
// TextCursor to 0, and de-scrambles it when `scrambled`. With the key
// pending, the first file that reveals it fixes the key. Returns the size,
// or a negative IoError code after the archive's handler has been told (the
// buffer is then empty). A member larger than the buffer is a fatal data
// error naming the file.
int64_t LoadTextFile(int archive, const char* name, bool scrambled = true);
// Puts bytes into TextBuffer as a load would (no de-scrambling); returns
// false, leaving the buffer empty, when they do not fit.
bool SetTextData(std::span<const uint8_t> bytes);
bool SetTextData(const std::string& text);

// Next word into `dest` (capacity bytes, terminator included), cut to fit;
// at the end of the data `dest` is left unchanged. The cursor skips the
// white space behind the word, so TextCursor == TextLength right after the
// last word.
void ReadToken(char* dest, size_t capacity);
template <size_t N>
void ReadToken(char (&dest)[N]) { ReadToken(dest, N); }
// Next word as a decimal integer truncated to 16 bits / as a float;
// unchanged at the end of the data.
void ReadShortToken(int16_t& dest);
void ReadFloatToken(float& dest);
// From the start of the text, the first word equal to `header` (case
// ignored); true with the cursor behind it, false when absent or when it is
// the last word.
bool FindSection(const char* header);
// True when every word has been read.
bool TextAtEnd();

}  // namespace vv::io
