// The settings file: "Name = type:value" lines under one "[key]" header.
// Writes go to a temporary file that is renamed over the old one, so a crash
// never leaves half a store behind.
#include "platform/settings.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace vv::platform {
namespace {

// Turns the settings key into text and back, and moves that text between memory and disk. Reading,
// setting or deleting one value loads the whole file through ReadSettingsKey; a change is then
// made in the map and handed to WriteSettingsKey, which formats it all and swaps the file. No
// values are cached between calls, so another process's change shows at the next read.
// FormatSettingsKey and ParseSettingsKey mirror each other, with Escape and Unescape doing the
// same for string data.
constexpr size_t kMaxSettingsFile = 1 << 20;  // far above any real store

// Carriage returns go too, so lines ending in CRLF parse like the others; a string of nothing but
// blanks gives an empty one.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Keeps a string on one line, as the line-based parser needs: a newline becomes \n, a tab \x09,
// and a backslash is doubled so that Unescape can tell it from an escape. Bytes from 0x80 up pass
// unchanged; the unsigned loop variable keeps them from comparing below 0x20.
std::string Escape(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reverses Escape. A lone backslash at the end, an unknown escape or a bad hex digit fails, and
// *out then holds just the part decoded so far.
bool Unescape(const std::string& s, std::string* out) {
  out->clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      *out += s[i];
      continue;
    }
    if (++i >= s.size()) return false;
    switch (s[i]) {
      case '\\': *out += '\\'; break;
      case 'n': *out += '\n'; break;
      case 'x': {
        // Here i stands on the x, and both digits must still be inside the string: in \x09, four
        // characters long, i is 1 and the last digit has index 3.
        if (i + 2 >= s.size()) return false;
        int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        *out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

// An = inside a name would split its line too early, outer blanks would be lost to Trim on reading
// back, and a leading # would turn the line into a comment.
bool ValidName(const std::string& name) {
  if (name.empty() || name.size() > 255) return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == '=' || c == '[' || c == 0x7F) return false;
  }
  return name.front() != ' ' && name.back() != ' ' && name.front() != '#';
}

}  // namespace

std::string SettingsPath() {
  // A variable that is set but empty counts as unset, here and below.
  if (const char* env = std::getenv(kSettingsEnv); env && *env) return env;
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.config";
  } else {
    base = ".";
  }
  return base + "/vaskveltrix/registry.ini";
}

std::string FormatSettingsKey(const SettingsKey& key) {
  std::ostringstream out;
  out << "# Vask Veltrix settings: the registry key the game and the launcher share.\n";
  out << "# One value a line: Name = string:TEXT | dword:HEX | hex:BYTES\n";
  out << "[" << kSettingsKeyName << "]\n";
  // The map iterates in name order, so equal keys give identical text.
  for (const auto& [name, value] : key) {
    out << name << " = ";
    switch (value.type) {
      case SettingValue::Type::String: out << "string:" << Escape(value.text); break;
      case SettingValue::Type::Int32: {
        char buf[16];
        std::snprintf(buf, sizeof buf, "dword:%08x", value.number);
        out << buf;
        break;
      }
      case SettingValue::Type::Binary: {
        out << "hex:";
        for (size_t i = 0; i < value.bytes.size(); ++i) {
          char buf[4];
          // The comma precedes every byte but the first; a piece such as ",ff" fills the four
          // characters together with its terminator.
          std::snprintf(buf, sizeof buf, "%s%02x", i ? "," : "", value.bytes[i]);
          out << buf;
        }
        break;
      }
    }
    out << "\n";
  }
  return out.str();
}

std::optional<SettingsKey> ParseSettingsKey(const std::string& text, std::string* error) {
  SettingsKey key;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  bool header = false;
  auto fail = [&](const std::string& why) -> std::optional<SettingsKey> {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    ++number;
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#' || t[0] == ';') continue;
    if (t[0] == '[') {
      if (t != std::string("[") + kSettingsKeyName + "]") return fail("unknown key " + t);
      header = true;
      continue;
    }
    if (!header) return fail("value before the key header");
    size_t eq = t.find('=');
    if (eq == std::string::npos) return fail("no '='");
    std::string name = Trim(t.substr(0, eq));
    std::string rest = Trim(t.substr(eq + 1));
    if (!ValidName(name)) return fail("bad value name");
    size_t colon = rest.find(':');
    if (colon == std::string::npos) return fail("no type in value of " + name);
    std::string type = rest.substr(0, colon);
    std::string data = rest.substr(colon + 1);
    SettingValue v;
    if (type == "string") {
      v.type = SettingValue::Type::String;
      // Leading blanks of a string survive: only the separator's blank was trimmed.
      size_t raw = line.find(':', line.find('=')) + 1;
      // Taken from the untrimmed line, so trailing blanks of the string survive as well.
      std::string rawdata = line.substr(raw);
      // This is the line end of a CRLF file; a carriage return belonging to the text is written as
      // \x0d and is not lost here.
      if (!rawdata.empty() && rawdata.back() == '\r') rawdata.pop_back();
      if (!Unescape(rawdata, &v.text)) return fail("bad escape in " + name);
    } else if (type == "dword") {
      // Eight hex digits fill 32 bits, so the sum below cannot overflow; "1f" gives 1 * 16 + 15 =
      // 31.
      if (data.empty() || data.size() > 8) return fail("bad dword in " + name);
      uint32_t n = 0;
      for (char c : data) {
        int d = HexDigit(c);
        if (d < 0) return fail("bad dword in " + name);
        n = n * 16 + static_cast<uint32_t>(d);
      }
      v.type = SettingValue::Type::Int32;
      v.number = n;
    } else if (type == "hex") {
      v.type = SettingValue::Type::Binary;
      std::string digits;
      for (char c : data) {
        // Separators are dropped before the digits are paired, so "0a,ff" and "0aff" both give the
        // bytes 10 and 255.
        if (c == ',' || c == ' ') continue;
        if (HexDigit(c) < 0) return fail("bad hex in " + name);
        digits += c;
      }
      if (digits.size() % 2) return fail("odd hex digits in " + name);
      for (size_t i = 0; i < digits.size(); i += 2) {
        v.bytes.push_back(static_cast<uint8_t>(HexDigit(digits[i]) * 16 + HexDigit(digits[i + 1])));
      }
    } else {
      return fail("unknown type " + type);
    }
    // A name that occurs twice keeps its later value.
    key[name] = std::move(v);
  }
  // An empty file fails here, while a header alone gives a key that exists and has no values.
  if (!header) return fail("no key header");
  return key;
}

// Looks at the file's presence, not its content, so this can be true while ReadSettingsKey returns
// nullopt for a corrupt file.
bool SettingsKeyExists() {
  std::error_code ec;
  return std::filesystem::is_regular_file(SettingsPath(), ec);
}

std::optional<SettingsKey> ReadSettingsKey() {
  const std::string path = SettingsPath();
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text;
  // The one byte above the limit tells a file that is too large from one exactly at the limit.
  text.resize(kMaxSettingsFile + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  std::string error;
  std::optional<SettingsKey> key;
  if (text.size() > kMaxSettingsFile) {
    error = "file too large";
  } else {
    key = ParseSettingsKey(text, &error);
  }
  if (!key) {
    // Said once per damage, not at every read (the launcher reads twice a second).
    static std::mutex mutex;
    static std::string last_warning;
    const std::lock_guard<std::mutex> lock(mutex);
    std::string warning = path + ": " + error;
    if (warning != last_warning) {
      std::fprintf(stderr, "settings: %s is corrupt (%s); treating the key as absent\n", path.c_str(), error.c_str());
      last_warning = warning;
    }
  }
  return key;
}

bool WriteSettingsKey(const SettingsKey& key) {
  const std::string path = SettingsPath();
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // The temporary file lies in the same directory, so the rename stays within one file system; the
  // process id keeps two processes from writing to the same one.
  const std::string tmp = path + ".tmp." + std::to_string(::getpid());
  const std::string text = FormatSettingsKey(key);
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Each call stands before the && so that it runs even after an earlier failure, and the file is
  // closed in any case. The fsync comes before the rename so that the final name does not point at
  // data still on its way to the disk.
  ok = (std::fflush(f) == 0) && ok;
  ok = (::fsync(fileno(f)) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

bool RemoveSettingsKey() {
  return std::remove(SettingsPath().c_str()) == 0;
}

std::optional<SettingValue> GetSetting(const std::string& name) {
  auto key = ReadSettingsKey();
  if (!key) return std::nullopt;
  auto it = key->find(name);
  if (it == key->end()) return std::nullopt;
  return it->second;
}

bool SetSetting(const std::string& name, const SettingValue& value) {
  if (!ValidName(name)) return false;
  // A corrupt file also reads as no key, so a set fails there instead of overwriting the damaged
  // text.
  auto key = ReadSettingsKey();
  if (!key) return false;  // a value never creates the key
  (*key)[name] = value;
  return WriteSettingsKey(*key);
}

bool DeleteSetting(const std::string& name) {
  auto key = ReadSettingsKey();
  // Erasing an absent name returns 0, which ends the call before the file is rewritten.
  if (!key || !key->erase(name)) return false;
  return WriteSettingsKey(*key);
}

}  // namespace vv::platform
