// vvtool settings: inspect and edit the settings store that the game and the
// launcher share (the registry key of the original platform).
#include <cstdio>
#include <cctype>
#include <cstdlib>

#include "platform/settings.h"
#include "tools/command.h"

namespace vv::tools {
namespace {

using platform::SettingValue;

const char* kHelp =
    "usage: vvtool settings COMMAND\n"
    "  show                      print the key (exit 1 when it does not exist)\n"
    "  create [--directory DIR]  create the key as an installer does: \"Directory\" (default:\n"
    "                            the current directory), \"InWindow\" 1 and \"EasyVer\" 0\n"
    "  remove                    delete the whole key\n"
    "  get NAME                  print one value\n"
    "  set NAME string|int|binary VALUE   binary values in hexadecimal (\"0100ff...\")\n"
    "  delete NAME               delete one value\n"
    "The store is $VASK_REGISTRY, else ~/.config/vaskveltrix/registry.ini.\n";

// Begins with the type word that the set command takes. Integers are shown unsigned, so a value
// stored from -1 reads 4294967295 (0xffffffff).
std::string ValueText(const SettingValue& v) {
  switch (v.type) {
    case SettingValue::Type::String: return "string " + v.text;
    case SettingValue::Type::Int32: {
      // The longest text, int 4294967295 (0xffffffff), is 27 characters and a closing zero, so it
      // fits.
      char buf[48];
      std::snprintf(buf, sizeof buf, "int %u (0x%08x)", v.number, v.number);
      return buf;
    }
    case SettingValue::Type::Binary: {
      std::string s = "binary ";
      char buf[4];
      for (uint8_t b : v.bytes) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        s += buf;
      }
      return s + " (" + std::to_string(v.bytes.size()) + " bytes)";
    }
  }
  // Reached only for a type outside the three cases, as each of them returns.
  return "";
}

int Run(const Args& in) {
  Args args = in;
  if (args.empty() || TakeFlag(args, "--help")) {
    std::fputs(kHelp, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  const std::string cmd = args[0];
  // Drops the command word, so the size checks below count just its operands.
  args.erase(args.begin());
  const std::string path = platform::SettingsPath();
  if (cmd == "show") {
    auto key = platform::ReadSettingsKey();
    if (!key) return Fail("the settings key does not exist (" + path + ")");
    std::printf("# %s\n", path.c_str());
    for (const auto& [name, value] : *key) std::printf("%s = %s\n", name.c_str(), ValueText(value).c_str());
    return 0;
  }
  if (cmd == "create") {
    std::string dir;
    if (!TakeOption(args, "--directory", &dir)) {
      // The default directory comes from the PWD variable of the environment, or is "." when that
      // is not set.
      char* cwd = ::getenv("PWD");
      dir = cwd ? cwd : ".";
    }
    platform::SettingsKey key;
    // Starts from the existing key, if there is one, so create can be repeated without losing
    // other values.
    if (auto existing = platform::ReadSettingsKey()) key = *existing;
    SettingValue d;
    d.type = SettingValue::Type::String;
    d.text = dir;
    // Directory is overwritten on each create, while InWindow and EasyVer below are written only
    // when absent and so keep a player's choice.
    key["Directory"] = d;
    SettingValue one;
    one.type = SettingValue::Type::Int32;
    one.number = 1;
    if (!key.count("InWindow")) key["InWindow"] = one;
    // The same object serves for both values. The map holds its own copy, so the change to 0 does
    // not touch InWindow.
    one.number = 0;
    if (!key.count("EasyVer")) key["EasyVer"] = one;
    if (!platform::WriteSettingsKey(key)) return Fail("cannot write " + path);
    std::printf("created %s\n", path.c_str());
    return 0;
  }
  if (cmd == "remove") {
    // Tested apart from the removal, so that a missing key and a failed removal give different
    // messages.
    if (!platform::SettingsKeyExists()) return Fail("the settings key does not exist (" + path + ")");
    if (!platform::RemoveSettingsKey()) return Fail("cannot remove " + path);
    return 0;
  }
  if (cmd == "get") {
    if (args.size() != 1) return Fail("usage: vvtool settings get NAME");
    auto v = platform::GetSetting(args[0]);
    if (!v) return Fail("no value \"" + args[0] + "\"");
    std::printf("%s\n", ValueText(*v).c_str());
    return 0;
  }
  if (cmd == "set") {
    if (args.size() != 3) return Fail("usage: vvtool settings set NAME string|int|binary VALUE");
    SettingValue v;
    const std::string& type = args[1];
    const std::string& text = args[2];
    if (type == "string") {
      v.type = SettingValue::Type::String;
      v.text = text;
    } else if (type == "int") {
      char* end = nullptr;
      // Base 0 takes the form from the prefix: 0x10 is 16, a plain 10 is ten, and a leading zero
      // means octal, so 010 is 8.
      long long n = std::strtoll(text.c_str(), &end, 0);
      // Accepts the signed and the unsigned 32-bit range together. -1 and 4294967295 are stored as
      // the same bits, 0xffffffff.
      if (!end || *end || n < -2147483648LL || n > 4294967295LL) return Fail("not a 32-bit integer: " + text);
      v.type = SettingValue::Type::Int32;
      v.number = static_cast<uint32_t>(n);
    } else if (type == "binary") {
      v.type = SettingValue::Type::Binary;
      std::string hex;
      // Spaces, commas and colons are skipped, so "01 00:ff" becomes 0100ff and then the bytes 01,
      // 00 and ff. Any other character that is not a hexadecimal digit is refused.
      for (char c : text) {
        if (c == ' ' || c == ',' || c == ':') continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) return Fail("not hexadecimal: " + text);
        hex += c;
      }
      // Counted after the separators are gone, so "1 0" is one byte, 0x10. An empty text passes
      // and gives a value of no bytes.
      if (hex.size() % 2) return Fail("odd number of hexadecimal digits");
      for (size_t i = 0; i < hex.size(); i += 2) {
        // stoi cannot throw here: hex holds hexadecimal digits only, taken two at a time.
        v.bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
      }
    } else {
      return Fail("unknown type " + type + " (string, int or binary)");
    }
    // set does not make the key itself; it asks for create, which also fills in the values an
    // installed game has. The check comes after the value is parsed, so a badly written value is
    // reported first.
    if (!platform::SettingsKeyExists()) return Fail("the settings key does not exist; 'vvtool settings create' makes it");
    if (!platform::SetSetting(args[0], v)) return Fail("cannot set \"" + args[0] + "\"");
    return 0;
  }
  if (cmd == "delete") {
    if (args.size() != 1) return Fail("usage: vvtool settings delete NAME");
    if (!platform::DeleteSetting(args[0])) return Fail("no value \"" + args[0] + "\"");
    return 0;
  }
  return Fail("unknown settings command '" + cmd + "' (see vvtool settings --help)");
}

RegisterCommand reg({"settings", "inspect and edit the settings store (the registry key)", &Run});

}  // namespace
}  // namespace vv::tools
