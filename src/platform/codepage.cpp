// Table of the upper half of the game's code page. The lower half is ASCII.
#include "platform/codepage.h"

namespace vv::platform {
namespace {

// Page 437 with the Polish letters placed over some of its accented letters
// and symbols; the German letters keep their 437 places.
constexpr char32_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x0105, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x0107, 0x00C4, 0x0104,  // 88
    0x0118, 0x0119, 0x0142, 0x00F4, 0x00F6, 0x0106, 0x00FB, 0x00F9,  // 90
    0x015A, 0x00D6, 0x00DC, 0x00A2, 0x0141, 0x00A5, 0x015B, 0x0192,  // 98
    0x0179, 0x017B, 0x00F3, 0x00D3, 0x0144, 0x0143, 0x017A, 0x017C,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

}  // namespace

// Maps single bytes of the game's page to Unicode through a 128-entry table and back by searching
// it, and builds the conversion of whole strings to and from UTF-8 on that. GameToUtf8 looks up
// each byte and appends its encoding; Utf8ToGame decodes one character at a time and looks up its
// code. Codes below 0x80 pass unchanged in both directions.
char32_t GameToUnicode(uint8_t code) {
  return code < 0x80 ? code : kHigh[code - 0x80];
}

uint8_t UnicodeToGame(char32_t ch) {
  if (ch < 0x80) return static_cast<uint8_t>(ch);
  for (int i = 0; i < 128; ++i) {
    // U+0105 stands at index 6, so its code is 0x86.
    if (kHigh[i] == ch) return static_cast<uint8_t>(0x80 + i);
  }
  // 0 is also the code of U+0000, so a caller has to look at ch to tell the two apart.
  return 0;
}

// *pos must be below s.size(), since the first byte is read without a check. Every path moves it
// on by at least one byte, so a loop over bad input still ends.
char32_t NextUtf8(std::string_view s, size_t* pos) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  size_t i = *pos;
  uint8_t b = byte(i);
  if (b < 0x80) {
    *pos = i + 1;
    return b;
  }
  int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
    *pos = i + 1;
    return 0xFFFD;
  }
  // Keeps the lead byte's payload: five, four or three bits for one, two or three following bytes.
  char32_t ch = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    uint8_t c = byte(i + static_cast<size_t>(k));
    // The byte that broke the sequence is not consumed; the next call starts on it.
    if ((c & 0xC0) != 0x80) {
      *pos = i + static_cast<size_t>(k);
      return 0xFFFD;
    }
    // C4 85 gives 0x04 first, then 0x04 << 6 | 0x05 = 0x105.
    ch = (ch << 6) | (c & 0x3F);
  }
  *pos = i + 1 + static_cast<size_t>(extra);
  return ch;
}

void AppendUtf8(std::string* out, char32_t ch) {
  if (ch < 0x80) {
    *out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    *out += static_cast<char>(0xC0 | (ch >> 6));
    *out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    *out += static_cast<char>(0xE0 | (ch >> 12));
    *out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (ch >> 18));
    *out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

std::string GameToUtf8(std::string_view game) {
  std::string out;
  out.reserve(game.size());
  for (char c : game) AppendUtf8(&out, GameToUnicode(static_cast<uint8_t>(c)));
  return out;
}

std::string Utf8ToGame(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t ch = NextUtf8(utf8, &pos);
    uint8_t code = UnicodeToGame(ch);
    // Code 0 means no match unless the character itself was U+0000, which is kept.
    out += static_cast<char>(code || ch == 0 ? code : '?');
  }
  return out;
}

}  // namespace vv::platform
