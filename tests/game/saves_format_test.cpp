// The save file's bytes: the layout at its offsets, both headers, the music
// rule, round trips, and the files the check refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "game/saves.h"
#include "save_test_fixture.h"

namespace vv::game {
namespace {

using testing::TestPicture;

// The low byte comes first. The shift binds tighter than the or: bytes 0x58 and 0x1B give 88 + 27
// * 256 = 7000.
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
// Reads up to the first zero byte, so the field at this offset must be terminated.
std::string Text(const std::vector<uint8_t>& b, size_t at) { return reinterpret_cast<const char*>(b.data() + at); }
// Copied byte by byte because the floats of a save may lie at odd offsets, where a direct float
// read would be misaligned.
float F32(const std::vector<uint8_t>& b, size_t at) {
  float v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Pixels count up from slot * 100, so each item's picture can be told apart: slot 70 starts at
// 7000.
SavedItem Item(uint16_t slot, const char* name, int w, int h) {
  SavedItem item;
  item.slot = slot;
  std::strncpy(item.name.data(), name, kItemNameLength);
  TestPicture picture(w, h, static_cast<uint16_t>(slot * 100));
  item.picture.Set(picture.image);
  return item;
}

// The values run from -1000 to 2493 and so cover both signs. All of them are filled although the
// count says 312, because a save stores the whole table. The pose uses fractions that a float
// holds exactly, which lets the tests compare with plain equality.
SavedGame Sample(int items) {
  SavedGame g;
  g.music = "TR05-01.PMS";
  g.scene = "SC035.CCG";
  g.variableCount = 312;
  for (int i = 0; i < scene::kMaxVariables; ++i) g.values[i] = static_cast<int16_t>(i * 7 - 1000);
  for (int i = 0; i < items; ++i) g.items.push_back(Item(static_cast<uint16_t>(i), "ITEM", 40, 44));
  g.clockRestart = 3;
  g.clockMaximum = 60;
  g.clockVariable = 4;
  g.restore = 1;
  g.hero = {412.5f, 300.25f, 0.75f, 3, -1};
  return g;
}

void ExpectSame(const SavedGame& a, const SavedGame& b) {
  EXPECT_EQ(a.music, b.music);
  EXPECT_EQ(a.scene, b.scene);
  EXPECT_EQ(a.variableCount, b.variableCount);
  EXPECT_EQ(a.values, b.values);
  // Stops this helper before the loop could index past the shorter list; the calling test itself
  // goes on.
  ASSERT_EQ(a.items.size(), b.items.size());
  for (size_t i = 0; i < a.items.size(); ++i) {
    EXPECT_EQ(a.items[i].slot, b.items[i].slot);
    EXPECT_EQ(a.items[i].name, b.items[i].name);
    EXPECT_EQ(a.items[i].picture.bytes, b.items[i].picture.bytes) << "item " << i;
  }
  EXPECT_EQ(a.clockRestart, b.clockRestart);
  EXPECT_EQ(a.clockMaximum, b.clockMaximum);
  EXPECT_EQ(a.clockVariable, b.clockVariable);
  EXPECT_EQ(a.restore, b.restore);
  EXPECT_EQ(a.hero.x, b.hero.x);
  EXPECT_EQ(a.hero.y, b.hero.y);
  EXPECT_EQ(a.hero.scale, b.hero.scale);
  EXPECT_EQ(a.hero.view, b.hero.view);
  EXPECT_EQ(a.hero.sign, b.hero.sign);
}

TEST(SaveFormat, FieldsLieAtTheirOffsets) {
  SavedGame g = Sample(0);
  // Slot 70 stands before slot 5 to show that items are written in list order, not sorted by slot.
  g.items = {Item(70, "KLUCZ", 2, 3), Item(5, "BUTELKA", 1, 1)};
  const std::vector<uint8_t> b = EncodeSave(g, SaveVersion::Normal);
  // 1135 is 1112 bytes before the items plus 23 after them. One item takes 2 for the slot, 14 for
  // the name and 3540 for the picture field, together 3556.
  ASSERT_EQ(b.size(), 1135u + 2 * 3556u);
  EXPECT_EQ(Text(b, 0), "Vask Veltrix - normal ver");
  EXPECT_EQ(b[15], 'n');
  for (size_t i = 25; i < 80; ++i) ASSERT_EQ(b[i], 0) << "header padding at " << i;
  EXPECT_EQ(Text(b, 80), "TR05-01.PMS");
  EXPECT_EQ(Text(b, 93), "SC035.CCG");
  EXPECT_EQ(U16(b, 108), 312);
  EXPECT_EQ(static_cast<int16_t>(U16(b, 110)), -1000);
  EXPECT_EQ(static_cast<int16_t>(U16(b, 110 + 2 * 499)), 499 * 7 - 1000);
  EXPECT_EQ(U16(b, 1110), 2);
  // Items in the order given: slot, 14-byte name, picture (w, h, pixels, zeros).
  EXPECT_EQ(U16(b, 1112), 70);
  EXPECT_EQ(Text(b, 1114), "KLUCZ");
  EXPECT_EQ(U16(b, 1128), 2);
  EXPECT_EQ(U16(b, 1130), 3);
  // The 2 x 3 picture has six pixels, 7000 to 7005, in bytes 1132 to 1143; the rest of its field
  // is zero from 1144 on.
  EXPECT_EQ(U16(b, 1132), 7000);
  EXPECT_EQ(U16(b, 1132 + 2 * 5), 7005);
  EXPECT_EQ(b[1132 + 2 * 6], 0);
  EXPECT_EQ(U16(b, 1112 + 3556), 5);
  const size_t tail = 1112 + 2 * 3556;
  EXPECT_EQ(U16(b, tail), 3);
  EXPECT_EQ(U16(b, tail + 2), 60);
  EXPECT_EQ(U16(b, tail + 4), 4);
  EXPECT_EQ(b[tail + 6], 1);
  EXPECT_EQ(F32(b, tail + 7), 412.5f);
  EXPECT_EQ(F32(b, tail + 11), 300.25f);
  EXPECT_EQ(F32(b, tail + 15), 0.75f);
  EXPECT_EQ(U16(b, tail + 19), 3);
  EXPECT_EQ(static_cast<int16_t>(U16(b, tail + 21)), -1);
  EXPECT_EQ(tail + 23, b.size());

  const std::vector<uint8_t> light = EncodeSave(g, SaveVersion::Light);
  EXPECT_EQ(Text(light, 0), "Vask Veltrix - light ver");
  EXPECT_EQ(light[15], 'l');
  // The two versions differ only within the 80 header bytes.
  EXPECT_TRUE(std::equal(light.begin() + 80, light.end(), b.begin() + 80));
}

TEST(SaveFormat, TracksOfTheSecondChapterThemeAreStoredUnderOneName) {
  struct Case {
    const char* playing;
    // The longest stored name, "TR202-22.PMS", has 12 characters and with its final zero exactly
    // fills the 13 bytes from 80 to 92.
    const char* stored;
  } cases[] = {{"TR02-22.PMS", "TR202-22.PMS"}, {"TR021.PMS", "TR202-22.PMS"},
               {"TR05-01.PMS", "TR05-01.PMS"}, {"", ""}, {"XTR02.PMS", "XTR02.PMS"}};
  for (const Case& c : cases) {
    SavedGame g = Sample(0);
    g.music = c.playing;
    EXPECT_EQ(Text(EncodeSave(g, SaveVersion::Normal), 80), c.stored) << c.playing;
  }
}

TEST(SaveFormat, RoundTripsWithNoneOrEveryItemInBothVersions) {
  for (SaveVersion v : {SaveVersion::Normal, SaveVersion::Light}) {
    for (int items : {0, kInventorySlots}) {
      const SavedGame g = Sample(items);
      const std::vector<uint8_t> bytes = EncodeSave(g, v);
      ASSERT_EQ(bytes.size(), kSaveFixedBytes + size_t(items) * kSaveItemBytes);
      EXPECT_EQ(HeaderVersion(bytes), v);
      SavedGame back;
      ASSERT_EQ(DecodeSave(bytes, v, &back), SaveCheck::Ok) << items << " items";
      ExpectSame(g, back);
      const SaveVersion other = v == SaveVersion::Normal ? SaveVersion::Light : SaveVersion::Normal;
      // An intact save of the other version gets its own result, so a caller can tell it from a
      // damaged file.
      EXPECT_EQ(DecodeSave(bytes, other, &back), SaveCheck::OtherVersion);
    }
  }
}

TEST(SaveFormat, AFullSizedPictureFillsItsField) {
  SavedGame g = Sample(0);
  // A field of 3540 bytes holds 4 bytes of size and 1768 pixels. This picture is two pixels over
  // and comes out as 58 x 29, or 1682 pixels.
  g.items = {Item(0, "MAPA", 59, 30)};  // 1,770 pixels: 4 + 3,540 bytes would not fit
  EXPECT_EQ(g.items[0].picture.Width() * g.items[0].picture.Height(), 58 * 29);  // shrunk to fit
  g.items.push_back(Item(1, "KARTA", 34, 52));  // 1,768 pixels: exactly the field
  SavedGame back;
  ASSERT_EQ(DecodeSave(EncodeSave(g, SaveVersion::Normal), SaveVersion::Normal, &back), SaveCheck::Ok);
  ExpectSame(g, back);
}

// Each case breaks one thing of a good one-item save.
struct Broken {
  const char* what;
  std::function<void(std::vector<uint8_t>&)> damage;
};

void PutU16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Where the 23 bytes after the items begin in a save with exactly one item; the cases below hold
// only for such a save.
const size_t kTail = 1112 + 3556;

// The cases rely on Sample(1), whose restore flag is 1: without it a sign of 0 is accepted. Where
// a name has no end, the fill covers the whole field, 13 bytes for the music, 15 for the scene and
// 14 for the item.
const Broken kBroken[] = {
    {"empty", [](auto& b) { b.clear(); }},
    {"header only", [](auto& b) { b.resize(80); }},
    {"one byte short", [](auto& b) { b.pop_back(); }},
    {"one byte more", [](auto& b) { b.push_back(0); }},
    {"unknown header", [](auto& b) { b[0] = 'W'; }},
    {"header text runs on", [](auto& b) { b[25] = 'X'; }},
    {"more items than the file holds", [](auto& b) { PutU16(b, 1110, 2); }},
    {"fewer items than the file holds", [](auto& b) { PutU16(b, 1110, 0); }},
    {"85 items", [](auto& b) {
       // The file grows along with the count, so its size agrees with 85 items and a check of the
       // size alone would let it through.
       PutU16(b, 1110, 85);
       b.resize(1135 + 85 * 3556);
     }},
    {"501 variables", [](auto& b) { PutU16(b, 108, 501); }},
    {"music name without end", [](auto& b) { std::fill_n(b.begin() + 80, 13, 'M'); }},
    {"scene name without end", [](auto& b) { std::fill_n(b.begin() + 93, 15, 'S'); }},
    {"no scene name", [](auto& b) { b[93] = 0; }},
    {"a path as scene name", [](auto& b) { std::memcpy(b.data() + 93, "..\\X.CCG", 9); }},
    {"item name without end", [](auto& b) { std::fill_n(b.begin() + 1114, 14, 'N'); }},
    {"picture wider than its field", [](auto& b) { PutU16(b, 1128, 1769); PutU16(b, 1130, 1); }},
    {"picture larger than its field", [](auto& b) { PutU16(b, 1128, 60); PutU16(b, 1130, 30); }},
    {"clock variable 500", [](auto& b) { PutU16(b, kTail + 4, 500); }},
    {"clock variable -2", [](auto& b) { PutU16(b, kTail + 4, 0xFFFE); }},
    {"hero x not a number", [](auto& b) {
       const float nan = std::numeric_limits<float>::quiet_NaN();
       std::memcpy(b.data() + kTail + 7, &nan, 4);
     }},
    {"restored hero with view 5", [](auto& b) { PutU16(b, kTail + 19, 5); }},
    {"restored hero with sign 0", [](auto& b) { PutU16(b, kTail + 21, 0); }},
};

TEST(SaveFormat, RefusesBrokenFilesWithoutDecodingAnything) {
  const SavedGame good = Sample(1);
  const std::vector<uint8_t> bytes = EncodeSave(good, SaveVersion::Normal);
  for (const Broken& c : kBroken) {
    std::vector<uint8_t> b = bytes;
    c.damage(b);
    // The marker in the scene name shows whether a refused file wrote anything to the output.
    SavedGame out = Sample(0);
    out.scene = "UNTOUCHED";
    std::string why;
    EXPECT_EQ(DecodeSave(b, SaveVersion::Normal, &out, &why), SaveCheck::Corrupt) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
    EXPECT_EQ(out.scene, "UNTOUCHED") << c.what;
  }
}

TEST(SaveFormat, AcceptsWhatTheGameItselfMayWrite) {
  // A snapshot made before the hero was ever seen holds a zero pose without
  // the restore flag; an item from a slot a later build dropped is skipped
  // by a load, not refused.
  SavedGame g = Sample(0);
  g.restore = 0;
  // The same sign of 0 is refused when the restore flag is set, so the pose is only checked for a
  // hero that will be restored.
  g.hero = {0.0f, 0.0f, 0.0f, 0, 0};
  g.items = {Item(200, "STARY", 1, 1)};
  g.music.clear();
  SavedGame back;
  ASSERT_EQ(DecodeSave(EncodeSave(g, SaveVersion::Light), SaveVersion::Light, &back), SaveCheck::Ok);
  ExpectSame(g, back);
}

}  // namespace
}  // namespace vv::game
