// Configuration on the settings store: what a missing key, a missing or
// mis-sized "Config" and odd switch values do.
#include <gtest/gtest.h>

#include "platform/settings.h"
#include "shell/config.h"
#include "support/test_backends.h"

namespace vv::shell {
namespace {

using platform::SettingValue;

// The tests put a settings key into a temporary store, load the configuration from it, and check
// both the values in memory and the bytes in the store. TempSettings has to come first, so that
// MakeKey writes to the temporary store; ResetConfig then clears the configuration shared by the
// whole process before LoadConfiguration fills it.
SettingValue Int(uint32_t n) {
  SettingValue v;
  v.type = SettingValue::Type::Int32;
  v.number = n;
  return v;
}

// No config_size leaves "Config" out altogether, while 0 stores an empty block. The bytes are all
// 7, a value that none of the expected defaults has, so stored and default contents can be told
// apart.
void MakeKey(std::optional<size_t> config_size, uint32_t in_window = 1, uint32_t easy = 0) {
  platform::SettingsKey key;
  SettingValue dir;
  dir.type = SettingValue::Type::String;
  dir.text = "/games/vask";
  key["Directory"] = dir;
  key["InWindow"] = Int(in_window);
  key["EasyVer"] = Int(easy);
  if (config_size) {
    SettingValue cfg;
    cfg.type = SettingValue::Type::Binary;
    cfg.bytes.assign(*config_size, 7);
    key["Config"] = cfg;
  }
  ASSERT_TRUE(platform::WriteSettingsKey(key));
}

TEST(Configuration, AbsentKeyCreatesNothingAndLeavesEverythingOff) {
  testing::TempSettings temp;
  ResetConfig();
  EXPECT_EQ(LoadConfiguration(), 0);
  EXPECT_FALSE(platform::SettingsKeyExists());
  for (auto w : {kCfgMusicVol, kCfgSFXVol, kCfgTalkVol, kCfgTalkOnOff, kCfgDialogOnOff}) {
    EXPECT_EQ(ConfigWord(w), 0) << int(w);
  }
  EXPECT_EQ(Config().in_window, 0);
  EXPECT_EQ(Config().easy_version, 0u);
}

TEST(Configuration, MissingOrMisSizedBlockIsReplacedByDefaults) {
  for (std::optional<size_t> size : {std::optional<size_t>{}, std::optional<size_t>{37}, std::optional<size_t>{39}, std::optional<size_t>{0}}) {
    // A store for each size: the load writes defaults back, and the next case must not find them.
    testing::TempSettings temp;
    MakeKey(size);
    ResetConfig();
    EXPECT_EQ(LoadConfiguration(), 1);
    EXPECT_EQ(ConfigWord(kCfgMusicVol), 35);
    EXPECT_EQ(ConfigWord(kCfgSFXVol), 32);
    EXPECT_EQ(ConfigWord(kCfgTalkVol), 64);
    EXPECT_EQ(ConfigWord(kCfgIntroPending), 1);
    EXPECT_EQ(ConfigWord(kCfgRevStereoOnOff), 0);
    // The defaults go to the store as well as to memory, so the next load finds a block of the
    // right size.
    auto stored = platform::GetSetting("Config");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->bytes.size(), kConfigBlockSize);
    EXPECT_EQ(stored->bytes[kCfgMusicVol], 35);
  }
}

TEST(Configuration, StoredBlockIsReadAsIs) {
  testing::TempSettings temp;
  MakeKey(kConfigBlockSize);
  ResetConfig();
  EXPECT_EQ(LoadConfiguration(), 1);
  // Two bytes of 7 make the word 0x0707, or 1799; a block of the right size is taken without
  // limiting its values.
  EXPECT_EQ(ConfigWord(kCfgMusicVol), 0x0707);
  EXPECT_EQ(Config().install_directory, "/games/vask");
  EXPECT_EQ(Config().data_root, "/games/vask\\");
  EXPECT_EQ(Config().media_root, "C:\\");
}

TEST(Configuration, SwitchesKeepTheirLowBitsOrTruth) {
  struct Case {
    uint32_t in_window, easy;
    uint16_t want_window;
    uint32_t want_easy;
  } cases[] = {{0x10000, 0, 0, 0}, {0x10001, 5, 1, 1}, {1, 0xFFFFFFFF, 1, 1}};
  for (const auto& c : cases) {
    testing::TempSettings temp;
    MakeKey(kConfigBlockSize, c.in_window, c.easy);
    ResetConfig();
    LoadConfiguration();
    EXPECT_EQ(Config().in_window, c.want_window) << c.in_window;
    EXPECT_EQ(Config().easy_version, c.want_easy) << c.easy;
  }
}

TEST(Configuration, SaveWritesTheOptionsAndTheMediaRoot) {
  testing::TempSettings temp;
  MakeKey(kConfigBlockSize);
  ResetConfig();
  LoadConfiguration();
  Config().media_root = ".\\";
  SetConfigWord(kCfgMusicVol, 12);
  EXPECT_EQ(SaveConfiguration(), 1);
  auto stored = platform::GetSetting("Config");
  ASSERT_TRUE(stored.has_value());
  ASSERT_EQ(stored->bytes.size(), kConfigBlockSize);
  EXPECT_EQ(stored->bytes[kCfgMusicVol], 12);
  EXPECT_EQ(stored->bytes[kCfgMediaRoot], '.');
  EXPECT_EQ(stored->bytes[kCfgMediaRoot + 1], '\\');
  // The block was filled with 7, so a 0 here shows that the end of the string was written too.
  EXPECT_EQ(stored->bytes[kCfgMediaRoot + 2], 0);
}

}  // namespace
}  // namespace vv::shell
