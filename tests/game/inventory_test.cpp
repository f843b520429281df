// The inventory's data: the two halves "MARZECZY" chooses, items made from
// scene elements of each picture kind, the held item and its way back.
#include <gtest/gtest.h>

#include "save_test_fixture.h"

namespace vv::game {
namespace {

using testing::SetVariables;
using testing::TestPicture;

class InventoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetInventory();
    ResetGame();
    SetVariables({});
    scene::Scenes().description.elementCount = 0;
  }
  void TearDown() override {
    scene::Scenes().variables = scene::VariableTable{};
    scene::Scenes().description.elementCount = 0;
    ResetInventory();
  }

  // Adds a scene element with the given picture bytes and kind.
  int AddElement(const char* name, int16_t kind, std::vector<uint8_t> image, bool from8bit = false) {
    scene::SceneDescription& d = scene::Scenes().description;
    scene::SceneElement& e = d.elements[d.elementCount];
    e = scene::SceneElement{};
    e.name.Set(name);
    e.kind = kind;
    e.from8Bit = from8bit;
    if (from8bit)
      e.image16 = std::move(image);
    else
      e.image = std::move(image);
    return d.elementCount++;
  }

  static std::vector<uint8_t> Image16Bytes(int w, int h, uint16_t first) {
    std::vector<uint8_t> b = {uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8)};
    for (int i = 0; i < w * h; ++i) {
      b.push_back(uint8_t(first + i));
      b.push_back(uint8_t((first + i) >> 8));
    }
    return b;
  }
};

TEST_F(InventoryTest, MarzeczyChoosesTheHalfItemsGoTo) {
  TestPicture picture(2, 2);
  EXPECT_EQ(AddItemPicture("A", picture.image), kSecondHalfStart);
  EXPECT_EQ(AddItemPicture("B", picture.image), kSecondHalfStart + 1);
  SetVariables({{"MARZECZY", 1}});
  EXPECT_EQ(AddItemPicture("C", picture.image), 0);
  // A full half loses the item; the other half's room does not help.
  for (int i = 1; i < kSecondHalfStart; ++i) ASSERT_EQ(AddItemPicture("X", picture.image), i);
  EXPECT_EQ(AddItemPicture("LOST", picture.image), -1);
  EXPECT_FALSE(HasItem("LOST"));
  SetVariables({});
  EXPECT_EQ(FirstFreeSlot(), kSecondHalfStart + 2);
}

TEST_F(InventoryTest, ItemsTakeTheElementsPictureInSixteenBits) {
  // 8-bit: a 2 x 1 picture whose bytes are offsets into its palette.
  std::vector<uint8_t> image8(260 + 2, 0);
  image8[0] = 2, image8[2] = 1;
  image8[4 + 6] = 0x34, image8[4 + 7] = 0x12;  // colour 3 = 0x1234
  image8[4 + 2] = 0xCD, image8[4 + 3] = 0xAB;  // colour 1 = 0xABCD
  image8[260] = 6, image8[261] = 2;
  const int e8 = AddElement("LAMPA", 8, image8);
  const int e16 = AddElement("KLUCZ", 16, Image16Bytes(3, 2, 0x100));
  const int converted = AddElement("BUTELKA", 16, Image16Bytes(1, 1, 0x7777), true);

  const int s8 = AddItem(e8);
  ASSERT_GE(s8, 0);
  gfx::Image16 p = Inventory().slots[s8].picture.View();
  ASSERT_EQ(p.width, 2);
  EXPECT_EQ(p.pixels[0], 0x1234);
  EXPECT_EQ(p.pixels[1], 0xABCD);
  EXPECT_EQ(Inventory().slots[s8].name, "LAMPA");

  const int s16 = AddItem(e16);
  p = Inventory().slots[s16].picture.View();
  ASSERT_EQ(p.width * p.height, 6);
  EXPECT_EQ(p.pixels[5], 0x105);
  const int sc = AddItem(converted);
  EXPECT_EQ(Inventory().slots[sc].picture.View().pixels[0], 0x7777);

  EXPECT_EQ(AddItem(-1), -1);
  EXPECT_EQ(AddItem(3), -1);  // no such element
  EXPECT_TRUE(HasItem("KLUCZ") && HasItem("BUTELKA") && HasItem("LAMPA"));
  EXPECT_FALSE(HasItem("klucz"));
}

TEST_F(InventoryTest, APictureTooLargeForASlotIsCutWithANote) {
  const int big = AddElement("PLAKAT", 16, Image16Bytes(50, 50, 1));
  ::testing::internal::CaptureStderr();
  const int slot = AddItem(big);
  const std::string note = ::testing::internal::GetCapturedStderr();
  ASSERT_GE(slot, 0);
  const gfx::Image16 p = Inventory().slots[slot].picture.View();
  EXPECT_EQ(p.width, 50);
  EXPECT_EQ(p.height, 35);  // the rows that fit 3,540 bytes
  EXPECT_EQ(p.pixels[50 * 34 + 49], 1 + 50 * 34 + 49);
  EXPECT_NE(note.find("PLAKAT"), std::string::npos) << note;
  EXPECT_EQ(std::count(note.begin(), note.end(), '\n'), 1);

  TestPicture wide(2000, 1);
  ::testing::internal::CaptureStderr();
  const int w = AddItemPicture("DRUT", wide.image);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Inventory().slots[w].picture.Width(), 1768);
}

TEST_F(InventoryTest, TheHeldItemGoesBackOrIsLost) {
  InventoryState& inv = Inventory();
  TestPicture picture(3, 3, 40);
  inv.heldItem = true;
  inv.heldItemName.Set("NOZ");
  inv.heldPicture.Set(picture.image);
  Game().cursorMode = 5;
  Game().selectedTool = 4;
  PutBackHeldItem();
  EXPECT_TRUE(HasItem("NOZ"));
  EXPECT_EQ(inv.slots[kSecondHalfStart].picture.bytes, inv.heldPicture.bytes);
  EXPECT_FALSE(inv.heldItem);
  EXPECT_TRUE(inv.heldItemName.empty());
  EXPECT_EQ(Game().cursorMode, 0);
  EXPECT_EQ(Game().selectedTool, 0);

  // Nothing held: nothing changes, not even the tool.
  Game().selectedTool = 2;
  PutBackHeldItem();
  EXPECT_EQ(Game().selectedTool, 2);

  // No room: the item is lost but the cursor lets go of it.
  for (int i = kSecondHalfStart; i < kInventorySlots; ++i) inv.slots[i].occupied = true;
  inv.heldItem = true;
  inv.heldItemName.Set("LINA");
  PutBackHeldItem();
  EXPECT_FALSE(HasItem("LINA"));
  EXPECT_FALSE(inv.heldItem);

  ClearInventory();
  for (const InventorySlot& s : inv.slots) EXPECT_FALSE(s.occupied);
}

}  // namespace
}  // namespace vv::game
