// The settings store: typed values survive a round trip, the key is never
// created by a value write, and a damaged file reads as an absent key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/settings.h"
#include "support/test_backends.h"

namespace vv::platform {
namespace {

// Writes, reads and damages a settings store on disk and checks what the settings functions
// return. Each test first declares a `TempSettings`, whose path is the file the store uses, and
// must keep it in scope while it calls them. The three small builders make one value of each type,
// filling just the field that belongs to it. Whether the key exists decides the outcome: with no
// key, single-value calls fail, and a file that cannot be parsed counts as no key.
SettingValue Str(const std::string& s) {
  SettingValue v;
  v.type = SettingValue::Type::String;
  v.text = s;
  return v;
}
SettingValue Int(uint32_t n) {
  SettingValue v;
  v.type = SettingValue::Type::Int32;
  v.number = n;
  return v;
}
SettingValue Bin(std::vector<uint8_t> b) {
  SettingValue v;
  v.type = SettingValue::Type::Binary;
  v.bytes = std::move(b);
  return v;
}

TEST(Settings, EveryTypeSurvivesTheFile) {
  testing::TempSettings temp;
  SettingsKey key;
  // Backslashes, an equals sign, brackets, a line break and a trailing space could each be
  // mistaken for file syntax. The literal `\x41` must come back as four characters, not as the
  // letter A.
  key["Directory"] = Str("/home/p/Vask Veltrix\\data \\x41 = [x]\n second line ");
  key["InWindow"] = Int(0x10000);
  // The largest 32-bit value shows that the number is not squeezed through a signed type.
  key["EasyVer"] = Int(0xFFFFFFFF);
  key["Config"] = Bin({0, 1, 2, 0xFF, 0x80});
  // An empty binary value is still an entry, so the size check below counts it.
  key["Empty"] = Bin({});
  ASSERT_TRUE(WriteSettingsKey(key));
  auto back = ReadSettingsKey();
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->size(), key.size());
  EXPECT_EQ(back->at("Directory").text, key["Directory"].text);
  EXPECT_EQ(back->at("InWindow").number, 0x10000u);
  EXPECT_EQ(back->at("EasyVer").number, 0xFFFFFFFFu);
  EXPECT_EQ(back->at("Config").bytes, key["Config"].bytes);
  EXPECT_TRUE(back->at("Empty").bytes.empty());
  // Nothing but the store itself is left behind by the atomic write.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(temp.dir())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST(Settings, AbsentKeyIsNeverCreatedByAValue) {
  testing::TempSettings temp;
  EXPECT_FALSE(SettingsKeyExists());
  EXPECT_FALSE(ReadSettingsKey().has_value());
  EXPECT_FALSE(SetSetting("InWindow", Int(1)));
  EXPECT_FALSE(SettingsKeyExists());
  EXPECT_FALSE(GetSetting("InWindow").has_value());
  EXPECT_FALSE(DeleteSetting("InWindow"));
}

TEST(Settings, ValuesAreSetAndDeletedInAnExistingKey) {
  testing::TempSettings temp;
  // Writing an empty map creates the key without values, which is what lets `SetSetting` succeed
  // here.
  ASSERT_TRUE(WriteSettingsKey({}));
  EXPECT_TRUE(SetSetting("InWindow", Int(1)));
  EXPECT_EQ(GetSetting("InWindow")->number, 1u);
  EXPECT_TRUE(DeleteSetting("InWindow"));
  EXPECT_FALSE(GetSetting("InWindow").has_value());
  // The file separates name and value with an equals sign, so a name containing one is refused
  // even though the key exists.
  EXPECT_FALSE(SetSetting("bad=name", Int(1)));
}

// One malformed value is enough to make the whole key read as absent: a bad number, an odd count
// of hex digits, an unknown escape or a missing type. A well-formed file for a different key
// counts as absent as well.
TEST(Settings, DamagedFilesReadAsAnAbsentKey) {
  const char* cases[] = {
      "garbage without a header\n",
      "[Software\\Kestrun\\Vask Veltrix Demo]\nInWindow = dword:xyz\n",
      "[Software\\Kestrun\\Vask Veltrix Demo]\nConfig = hex:0\n",
      "[Software\\Kestrun\\Vask Veltrix Demo]\nDirectory = string:\\q\n",
      "[Software\\Kestrun\\Vask Veltrix Demo]\nNoType = 12\n",
      "[Another\\Key]\nInWindow = dword:1\n",
      "",
  };
  for (const char* text : cases) {
    testing::TempSettings temp;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // read.
    std::ofstream(temp.path()) << text;
    EXPECT_FALSE(ReadSettingsKey().has_value()) << text;
  }
}

}  // namespace
}  // namespace vv::platform
