// The game's 8-bit code page (the Polish DOS page built on the PC page 437:
// national letters at their own codes) and conversion to and from UTF-8 for
// our tools, the platform's text input and its dialogs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vv::platform {

char32_t GameToUnicode(uint8_t code);
// 0 when the character has no code in the game's page.
uint8_t UnicodeToGame(char32_t ch);

std::string GameToUtf8(std::string_view game);
// Characters without a code become '?'.
std::string Utf8ToGame(std::string_view utf8);

// Decodes one UTF-8 sequence at *pos (advancing it); U+FFFD for bad bytes.
char32_t NextUtf8(std::string_view s, size_t* pos);
void AppendUtf8(std::string* out, char32_t ch);

}  // namespace vv::platform
