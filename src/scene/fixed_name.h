// Fixed-length zero-terminated names as the scene tables keep them: a word
// longer than its field is cut to the field's length.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace vv::scene {

template <size_t N>
struct FixedName {
  std::array<char, N + 1> text{};

  void Set(std::string_view s) {
    const size_t n = std::min(s.size(), N);
    if (n > 0) std::memcpy(text.data(), s.data(), n);
    text[n] = '\0';
  }
  void Clear() { text[0] = '\0'; }
  std::string_view view() const { return {text.data(), std::strlen(text.data())}; }
  std::string str() const { return std::string(view()); }
  bool empty() const { return text[0] == '\0'; }
  bool operator==(std::string_view s) const { return view() == s; }
};

// Upper-cases ASCII letters only, as every name comparison of the game does.
inline std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

inline bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The text between the first "[" and the following "]" (or the word's end);
// the whole word when it has no "[".
inline std::string_view BracketedName(std::string_view word) {
  const size_t open = word.find('[');
  if (open != std::string_view::npos) word = word.substr(open + 1);
  return word.substr(0, word.find(']'));
}

}  // namespace vv::scene
