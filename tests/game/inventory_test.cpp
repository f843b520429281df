// The inventory's data: the two halves "MARZECZY" chooses, items made from
// scene elements of each picture kind, the held item and its way back.
#include <gtest/gtest.h>

#include "game/inventory_screen.h"
#include "game/item_names.h"
#include "save_test_fixture.h"

namespace vv::game {
namespace {

using testing::SetVariables;
using testing::TestPicture;

class InventoryTest : public ::testing::Test {
 protected:
  // Inventory, game and variables are shared state. With no variables set MARZECZY counts as 0, so
  // a test that sets nothing works in the second half, from kSecondHalfStart on.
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
    // Setting elementCount to 0 leaves the old entries in place, so the entry is wiped before it
    // is filled. Otherwise a picture from an earlier test could remain in the field not set below.
    e = scene::SceneElement{};
    e.name.Set(name);
    e.kind = kind;
    e.from8Bit = from8bit;
    // The bytes go to one of two fields and the other stays empty, so AddItem cannot find the
    // picture by the kind alone: a 16-bit element may have it in either.
    if (from8bit)
      e.image16 = std::move(image);
    else
      e.image = std::move(image);
    return d.elementCount++;
  }

  // Width, height and pixels, each low byte first. The pixels count up from `first`, so each place
  // has its own value: 3 x 2 from 0x100 ends in 0x105.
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
  // Without MARZECZY the second half is active again. Filling the first half left its A and B
  // alone, so the first free slot is the third.
  SetVariables({});
  EXPECT_EQ(FirstFreeSlot(), kSecondHalfStart + 2);
}

TEST_F(InventoryTest, ItemsTakeTheElementsPictureInSixteenBits) {
  // 8-bit: a 2 x 1 picture whose bytes are offsets into its palette.
  std::vector<uint8_t> image8(260 + 2, 0);
  // Four bytes of size, 256 of palette, then the pixels from byte 260 on.
  image8[0] = 2, image8[2] = 1;
  image8[4 + 6] = 0x34, image8[4 + 7] = 0x12;  // colour 3 = 0x1234
  image8[4 + 2] = 0xCD, image8[4 + 3] = 0xAB;  // colour 1 = 0xABCD
  // Offset 6 is colour 3, at two bytes a colour. Taken as an index, 6 would read palette bytes 12
  // and 13, which are 0, and the check for 0x1234 would fail.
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

TEST_F(InventoryTest, APictureTooLargeForASlotIsShrunkWithANote) {
  // 50 x 50 of one colour: shrunk to the largest square that fits, same colour.
  std::vector<uint8_t> square = {50, 0, 50, 0};
  for (int i = 0; i < 2500; ++i) square.insert(square.end(), {0x34, 0x12});
  const int big = AddElement("PLAKAT", 16, square);
  ::testing::internal::CaptureStderr();
  const int slot = AddItem(big);
  const std::string note = ::testing::internal::GetCapturedStderr();
  ASSERT_GE(slot, 0);
  const gfx::Image16 p = Inventory().slots[slot].picture.View();
  // 42 x 42 is 1764 pixels where the element had 2500. Both sides shrink alike, so a square stays
  // a square.
  EXPECT_EQ(p.width, 42);
  EXPECT_EQ(p.height, 42);
  EXPECT_LE(size_t(p.width) * p.height, kMaxItemPixels);
  EXPECT_EQ(p.pixels[0], 0x1234);
  EXPECT_EQ(p.pixels[42 * 42 - 1], 0x1234);
  EXPECT_NE(note.find("PLAKAT"), std::string::npos) << note;
  EXPECT_EQ(std::count(note.begin(), note.end(), '\n'), 1);

  // Long and thin ones keep a pixel across and lose length.
  for (const auto& [w, h] : {std::pair{2000, 1}, std::pair{1, 5000}, std::pair{3000, 3}}) {
    // Shrinking both sides alike would take a side of one pixel below one and leave an empty
    // picture, so there the length has to give way alone.
    TestPicture long_one(w, h);
    ::testing::internal::CaptureStderr();
    const int s = AddItemPicture("DRUT", long_one.image);
    ::testing::internal::GetCapturedStderr();
    const ItemPicture& kept = Inventory().slots[s].picture;
    EXPECT_GE(kept.Width(), 1);
    EXPECT_GE(kept.Height(), 1);
    EXPECT_LE(size_t(kept.Width()) * kept.Height(), kMaxItemPixels) << w << "x" << h;
    ClearInventory();
  }
}

TEST_F(InventoryTest, RemovingAnItemPrefersTheHeldOne) {
  TestPicture picture(2, 2);
  AddItemPicture("NOZ", picture.image);
  AddItemPicture("NOZ", picture.image);
  InventoryState& inv = Inventory();
  // The held NOZ is set directly, beside the two in the slots, so three exist and each RemoveItem
  // takes one: first the held one, then the one in the lower slot.
  inv.heldItem = true;
  inv.heldItemName.Set("NOZ");
  RemoveItem("NOZ");
  EXPECT_FALSE(inv.heldItem);
  EXPECT_TRUE(inv.slots[kSecondHalfStart].occupied && inv.slots[kSecondHalfStart + 1].occupied);
  RemoveItem("NOZ");  // one slot at a time, the first
  EXPECT_FALSE(inv.slots[kSecondHalfStart].occupied);
  EXPECT_TRUE(inv.slots[kSecondHalfStart + 1].occupied);
  RemoveItem("LINA");  // not there: nothing
  EXPECT_TRUE(HasItem("NOZ"));
}

TEST_F(InventoryTest, CompactingMovesTheActiveHalfsItemsToItsFrontInOrder) {
  TestPicture picture(2, 2);
  InventoryState& inv = Inventory();
  auto put = [&](int slot, const char* name) {
    inv.slots[slot].occupied = true;
    inv.slots[slot].name.Set(name);
  };
  put(3, "OTHER");  // the first half, not active while "MARZECZY" is 0
  put(kSecondHalfStart + 2, "A");
  put(kSecondHalfStart + 5, "B");
  // There are gaps before A, between A and B and before C, and C sits in the last slot of all, so
  // compacting has to reach the very end of the array.
  put(kInventorySlots - 1, "C");
  CompactActiveHalf();
  EXPECT_EQ(inv.slots[kSecondHalfStart].name, "A");
  EXPECT_EQ(inv.slots[kSecondHalfStart + 1].name, "B");
  EXPECT_EQ(inv.slots[kSecondHalfStart + 2].name, "C");
  // A moved item's old slot must be freed, or the item would exist twice.
  for (int i = kSecondHalfStart + 3; i < kInventorySlots; ++i) EXPECT_FALSE(inv.slots[i].occupied) << i;
  EXPECT_TRUE(inv.slots[3].occupied);
  EXPECT_EQ(FirstFreeSlot(), kSecondHalfStart + 3);
}

TEST(ItemNames, ElementListEntries) {
  // An entry is a number, the shown name and the item's name. The fifth has no third word and no
  // line end, and must match neither "Rest" nor the empty name.
  const std::string list = "1 Alter_Schlüssel KLUCZ\r\n2 Flasche FLASZKA\r\n3 __ LEER\r\n4 KLUCZ2 X\r\n5 Rest";
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(list.data()), list.size());
  struct Case {
    const char* item;
    const char* shown;
  };
  const Case cases[] = {
      {"KLUCZ", "Alter Schlüssel"},  // "_" becomes a blank
      {"FLASZKA", "Flasche"},
      {"LEER", "  "},
      {"X", "KLUCZ2"},
      {"KLUCZ2", "???"},   // only the third word names an item
      {"Flasche", "???"},
      {"klucz", "???"},    // compared exactly
      {"Rest", "???"},     // an entry cut short names nothing
      {"", "???"},
  };
  for (const Case& c : cases) EXPECT_EQ(ItemDisplayName(c.item, bytes), c.shown) << c.item;
  EXPECT_EQ(ItemDisplayName("KLUCZ", {}), "???");
}

TEST(InventoryGrid, TheHitRule) {
  struct Case {
    int x, y;
    bool hit;
    int column, row;
  };
  // Cells are 48 wide from x = 86 and 52 tall from y = 174, and a point must lie past that edge:
  // 133 - 86 = 47 is column 0, 134 - 86 = 48 is column 1. Three columns and five rows end at 230
  // and 434, which are already outside.
  const Case cases[] = {
      {87, 175, true, 0, 0},   {86, 175, false, 0, 0},  {87, 174, false, 0, 0},  // the first pixel is out
      {133, 225, true, 0, 0},  {134, 225, true, 1, 0},  {133, 226, true, 0, 1},
      {229, 433, true, 2, 4},  {230, 433, false, 0, 0}, {229, 434, false, 0, 0},
      {-500, 200, false, 0, 0}, {50, 270, false, 0, 0},  // the up arrow is not a cell
  };
  for (const Case& c : cases) {
    int column = -1, row = -1;
    ASSERT_EQ(GridCellAt(c.x, c.y, &column, &row), c.hit) << c.x << "," << c.y;
    // The cell is compared only on a hit; for a miss the 0, 0 in the table means nothing.
    if (c.hit) {
      EXPECT_EQ(std::pair(column, row), std::pair(c.column, c.row)) << c.x << "," << c.y;
    }
  }
  EXPECT_EQ(SlotOfCell(0, 0, kSecondHalfPage), kSecondHalfStart);
  EXPECT_EQ(SlotOfCell(2, 4, kSecondHalfPage), 80);
  // Three slots to a row: page 16 begins at slot 48, and 48 + 4 * 3 + 2 = 62.
  EXPECT_EQ(SlotOfCell(2, 4, kLastPage), 62);
}

TEST(InventoryGrid, Pages) {
  struct Case {
    int page;
    PageRequest request;
    int after;
  };
  // A page is the number of its top row, from 0 to 16, and a step past either end stops there: 14
  // + 4 gives 16, 2 - 4 gives 0.
  const Case cases[] = {
      {0, PageRequest::RowDown, 1},   {16, PageRequest::RowDown, 16}, {0, PageRequest::RowUp, 0},
      {5, PageRequest::RowUp, 4},     {14, PageRequest::FourDown, 16}, {3, PageRequest::FourDown, 7},
      {2, PageRequest::FourUp, 0},    {9, PageRequest::FourUp, 5},    {3, PageRequest::Last, 16},
      {12, PageRequest::First, 0},    {7, PageRequest::None, 7},
  };
  for (const Case& c : cases) EXPECT_EQ(PageAfter(c.page, c.request), c.after) << c.page << " " << int(c.request);
}

TEST(InventoryGrid, AnItemsShadowIsTheBackgroundAtPlusThreeHalfAsBright) {
  std::vector<uint16_t> background(size_t(kScreenWidth) * kScreenHeight, 0xFFFF);
  background[size_t(13) * kScreenWidth + 23] = 0xF800;  // under item pixel (0, 0) at (20, 10)
  const uint16_t pixels[] = {0x1111, 0, 0x2222, 0x3333};
  ItemPicture shadow;
  MakeItemShadow(gfx::Image16{2, 2, const_cast<uint16_t*>(pixels)}, 20, 10, background, &shadow);
  const gfx::Image16 s = shadow.View();
  ASSERT_EQ(s.width, 2);
  // Each channel is halved by itself: 31 becomes 15, and the green 63 becomes 31. Shifting the
  // whole of 0xFFFF would give 0x7FFF, with bits of one channel fallen into the next, not 0x7BEF.
  EXPECT_EQ(s.pixels[0], 0x7800);  // red at half
  EXPECT_EQ(s.pixels[1], 0);       // transparent stays so
  EXPECT_EQ(s.pixels[2], 0x7BEF);  // white at half
  // An item at the picture's edge reads no further than its last pixel.
  MakeItemShadow(gfx::Image16{2, 2, const_cast<uint16_t*>(pixels)}, kScreenWidth - 1, kScreenHeight - 1, background,
                 &shadow);
  // Pixel (1, 1) plus three lies four columns and four rows beyond the last ones, so it takes the
  // white last pixel, halved.
  EXPECT_EQ(shadow.View().pixels[3], 0x7BEF);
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
  // The first half still has room, but only the active half counts.
  PutBackHeldItem();
  EXPECT_FALSE(HasItem("LINA"));
  EXPECT_FALSE(inv.heldItem);

  ClearInventory();
  for (const InventorySlot& s : inv.slots) EXPECT_FALSE(s.occupied);
}

}  // namespace
}  // namespace vv::game
