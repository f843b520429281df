// Drawing characters: the light factor and the brightened palette, the
// placement by hotspot, sign and scale, pre-scaled or scaled by the sprite
// layer, the standing pose, pictures outside the tables, and draw objects
// or buffers that do not fit.
#include <gtest/gtest.h>

#include <cmath>

#include <vector>

#include "world_fixture.h"

namespace vv::world {
namespace {

using testing::Packed;

TEST(LightFactor, TheNearestLightPointWithinReachBrightens) {
  // The reach is 300 pixels times the scale, and a light adds 1 - distance / reach. Height counts
  // three times: the light at (300, 430) is 90 away and loses to the one at (260, 400), 40 away,
  // which adds 260 / 300. At scale 0.001 the reach is so small that even a light at distance 0
  // adds nothing, which avoids dividing by a vanishing reach.
  struct Case {
    const char* name;
    std::vector<scene::Point16> lights;
    float brightness;
    float scale;
    float expected;
  };
  // The character stands at (300, 400).
  const Case cases[] = {
      {"no lights: the brightness alone", {}, 0.6f, 1.0f, 0.6f},
      {"on the light", {{300, 400}}, 0.6f, 1.0f, 1.6f},
      {"150 to the side of 300", {{150, 400}}, 0.5f, 1.0f, 1.0f},
      {"200 to the side", {{100, 400}}, 0.5f, 1.0f, 0.5f + 100.0f / 300},
      {"100 above counts 300: out of reach", {{300, 300}}, 0.5f, 1.0f, 0.5f},
      {"the reach shrinks with the scale", {{200, 400}}, 0.5f, 0.5f, 0.5f + 50.0f / 150},
      {"the nearest of several", {{0, 0}, {260, 400}, {300, 430}}, 0.2f, 1.0f, 0.2f + 260.0f / 300},
      {"a vanishing scale reaches nothing", {{300, 400}}, 0.7f, 0.001f, 0.7f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(LightFactor(300, 400, c.scale, c.brightness, c.lights), c.expected, 1e-5) << c.name;
}

TEST(BrightenFrame, ScalesEveryPaletteColourKeepingTransparencyAndVisibility) {
  std::vector<uint8_t> picture = Packed(4, 4, 0xFFFF);
  // The palette starts at byte 4 with two bytes a colour; its 128 entries end at byte 260, where
  // the pixel stream begins. Halving r 1, g 2, b 1 gives 0, 1, 0, and the zeros are raised to 1,
  // so that a visible colour cannot turn into 0, the transparent one.
  testing::Put16(picture, 4 + 2 * 5, 0x0841);   // r 1, g 2, b 1
  testing::Put16(picture, 4 + 2 * 127, 0xF800);  // the last entry
  std::vector<uint8_t> copy = picture;
  EXPECT_FLOAT_EQ(BrightenFrame(copy, 0, 0, 1.0f, 0.5f, {}), 0.5f);
  auto entry = [&](int i) { return static_cast<uint16_t>(copy[4 + 2 * i] | copy[5 + 2 * i] << 8); };
  EXPECT_EQ(entry(0), 0);                                // zero stays zero
  EXPECT_EQ(entry(1), (15 << 11) | (31 << 5) | 15);     // trunc(v x 0.5)
  EXPECT_EQ(entry(5), (1 << 11) | (1 << 5) | 1);        // raised back to 1
  EXPECT_EQ(entry(127), (15 << 11) | (1 << 5) | 1);
  EXPECT_EQ(std::vector<uint8_t>(copy.begin() + 260, copy.end()),
            std::vector<uint8_t>(picture.begin() + 260, picture.end()));

  // Factors of 1 or more leave the bytes alone: light can lift the darkness but not push colours
  // beyond the stored ones. NaN takes the same way out.
  for (float untouched : {1.0f, 1.5f, std::nanf("")}) {
    copy = picture;
    BrightenFrame(copy, 0, 0, 1.0f, untouched, {});
    EXPECT_EQ(copy, picture) << untouched;
  }
  copy = picture;
  BrightenFrame(copy, 0, 0, 1.0f, -3.0f, {});  // below zero: as dark as it gets
  EXPECT_EQ(entry(1), (1 << 11) | (1 << 5) | 1);
}

class Drawing : public testing::WorldTest {
 protected:
  // Tests that add elements or persons call StartScene again, as this one has run before they add
  // anything.
  void SetUp() override {
    WorldTest::SetUp();
    picture = Packed(16, 24, kRight, kLeft);
    StartScene();
    id = EnsureHeroDrawObject();
  }
  static constexpr uint16_t kLeft = 0xF800, kRight = 0x001F;
  std::vector<uint8_t> picture;
  int id = -1;
  // The first offset serves sign 1, the second sign -1, and the third is the foot line: at scale
  // 0.5, x 100 gives 98 or 94.
  const gfx::FrameHotspot hot{4, 12, 23};
};

TEST_F(Drawing, TheHotspotLandsOnTheFootPointForEitherSign) {
  ASSERT_TRUE(DrawCharacterFrame(id, picture, hot, 100, 200, 1, 0.5f, {&World().hero_frame, &World().hero_scaled},
                                 nullptr));
  const gfx::DrawObject* o = Object(id);
  EXPECT_EQ(o->x, 98);   // 100 - 0.5 x 4
  EXPECT_EQ(o->y, 188);  // trunc(200 - 0.5 x 23)
  EXPECT_EQ(o->w, 8);
  EXPECT_EQ(o->h, 12);
  EXPECT_EQ(o->image16.pixels[5 * 8 + 0], kLeft);
  EXPECT_EQ(o->image16.pixels[5 * 8 + 7], kRight);

  // The pointer o stays in use: the second call must redraw the same object in place, not make a
  // new one.
  ASSERT_TRUE(DrawCharacterFrame(id, picture, hot, 100, 200, -1, 0.5f, {&World().hero_frame, &World().hero_scaled},
                                 nullptr));
  EXPECT_EQ(o->x, 94);  // the mirrored offset
  EXPECT_EQ(o->image16.pixels[5 * 8 + 0], kRight);
  EXPECT_EQ(o->image16.pixels[5 * 8 + 7], kLeft);
  // The first row is transparent; with two rows a box, the colour survives.
  EXPECT_EQ(o->image16.pixels[0], kRight);
}

TEST_F(Drawing, WithoutPreScalingTheSpriteLayerScalesAndMirrors) {
  SetScaledDrawing(false);
  // Pre-scaling was on when SetUp made its object, so the id is requested again after the switch.
  id = EnsureHeroDrawObject();
  ASSERT_TRUE(DrawCharacterFrame(id, picture, hot, 100, 200, -1, 0.5f, {&World().hero_frame, &World().hero_scaled},
                                 nullptr));
  const gfx::DrawObject* o = Object(id);
  EXPECT_EQ(o->kind, gfx::kKindImage8);
  EXPECT_TRUE(o->step.Mirrored());
  // The step through the source is 16.16 fixed point: at scale 0.5 it is 1 / 0.5 = 2 source pixels
  // per screen pixel, while the image keeps its full width of 16.
  EXPECT_EQ(o->step.Fixed(), 2u << 16);
  EXPECT_EQ(o->image8.width, 16);
  EXPECT_EQ(o->x, 94);
}

TEST_F(Drawing, TheSceneLightDarkensTheDrawnColours) {
  SetBrightness(0.5f);
  ASSERT_TRUE(DrawCharacterFrame(id, picture, hot, 100, 200, 1, 1.0f, {&World().hero_frame, &World().hero_scaled},
                                 &World().hero.light_factor));
  EXPECT_FLOAT_EQ(World().hero.light_factor, 0.5f);
  // Row 5, column 0 lies in the red left half and clear of the transparent first row: 31 x 0.5 is
  // cut to 15.
  EXPECT_EQ(Object(id)->image16.pixels[16 * 5], (15 << 11) | (1 << 5) | 1);  // empty channels raised to 1
  // The picture itself is not changed.
  EXPECT_EQ(picture[6 + 2], kLeft & 0xFF);
}

TEST_F(Drawing, CharactersLieAboveTheElements) {
  AddElement("KISTE", 16, 0, 0, testing::Picture16(4, 4, 0x1234));
  AddPerson("WIRT", 1, {0});
  StartScene();
  // FindDrawObject turns an id into a position in the sprite list; the positions, not the ids, are
  // compared.
  const int hero = gfx::FindDrawObject(World().hero.draw_object);
  const int person = gfx::FindDrawObject(World().persons[0].draw_object);
  const int element = gfx::FindDrawObject(Desc().elements[0].drawObject);
  EXPECT_GT(hero, element);
  EXPECT_GT(person, element);
  EXPECT_EQ(gfx::Sprites().objects[hero].depth, kCharacterDepth);
  EXPECT_EQ(gfx::IsDrawObjectShown(World().persons[0].draw_object), 0);  // out of sight until drawn
}

TEST_F(Drawing, AViewOrWalkFrameOutsideTheTablesShowsTheStandIn) {
  LoadHero();
  HeroState& h = World().hero;
  h.x = 300, h.y = 470, h.scale = 1.0f;
  // Views run from 0 to 4, so 5 is the first outside the table. For walk frames that is 12, with
  // 11 the last good one.
  h.view = 5;
  DrawHeroWalkFrame();
  EXPECT_EQ(World().bad_frame_reports, 1);
  EXPECT_FALSE(h.drawn_in_scene);  // no stand-in picture handed over yet

  const std::vector<uint8_t> stand_in = Packed(6, 6, 0x07E0);
  SetBadFramePicture(stand_in);
  h.view = 0;
  h.walk_frame = 12;
  DrawHeroWalkFrame();
  EXPECT_EQ(World().bad_frame_reports, 2);
  EXPECT_EQ(Object(h.draw_object)->w, 6);
  h.walk_frame = 11;
  DrawHeroWalkFrame();
  EXPECT_EQ(World().bad_frame_reports, 2);
  EXPECT_EQ(Object(h.draw_object)->w, 20);
}

TEST_F(Drawing, StandingUsesTheStandingPictureAndItsSizeFactor) {
  LoadHero();
  HeroState& h = World().hero;
  h.x = 300, h.y = 335, h.scale = 0.5f;
  h.view = 4, h.sign = -1;
  h.walking = true, h.stepped_since_standing = true, h.walk_frame = 8;
  StandHero();
  const gfx::DrawObject* o = Object(h.draw_object);
  EXPECT_EQ(o->w, 12);  // trunc(24 x 0.5 x 1.015)
  EXPECT_EQ(o->h, 20);
  // Sign -1 uses the mirrored offset: (24 - 46) x 0.5075 = -11.165, cut to -11, so the picture
  // starts at 311, right of the foot point.
  EXPECT_EQ(o->x, 300 - static_cast<int>(0.5f * 1.015f * (24 - 46)));
  EXPECT_FALSE(h.walking);
  EXPECT_FALSE(h.stepped_since_standing);
  EXPECT_EQ(h.walk_frame, 3);
  EXPECT_FLOAT_EQ(h.scale, 0.5f);  // the perspective scale is kept
  EXPECT_TRUE(h.drawn_in_scene);
  // Full size leaves the perspective scale out of the drawn size, so the width goes from 12 to 24.
  h.full_size = true;
  StandHero();
  EXPECT_EQ(o->w, 24);
}

TEST_F(Drawing, ARefusedDrawObjectLeavesTheCharacterUndrawn) {
  AddPerson("WIRT", 1, {0});
  // Fill the sprite layer before the scene creates the characters' objects.
  std::vector<uint8_t> tiny = testing::Picture16(2, 2, 0x1111);
  while (gfx::Sprites().count < gfx::kMaxDrawObjects)
    gfx::CreateDrawObject(View16(tiny), 1, 0, 0, 640, 480, 0);
  StartScene();
  EXPECT_EQ(World().persons[0].draw_object, kNoDrawObject);
  // Set by hand so that the step has something to clear: a person without a draw object cannot go
  // on showing a frame.
  World().persons[0].showing_fixed_frame = true;
  StepPersons();
  EXPECT_FALSE(World().persons[0].showing_fixed_frame);
  EXPECT_FALSE(DrawCharacterFrame(-1, picture, hot, 0, 0, 1, 1.0f, {&World().hero_frame, &World().hero_scaled},
                                  nullptr));
}

TEST_F(Drawing, AFrameLargerThanThePersonsDrawBufferGetsOneThatFits) {
  const int p = AddPerson("WIRT", 1, {0}, 1);  // 20 bytes for a 16 x 24 frame
  StartScene();
  Person& r = World().persons[p];
  EXPECT_EQ(r.draw_buffer.size(), 20u);
  r.x = 200, r.y = 400;
  r.current_frame = 0;
  r.showing_fixed_frame = true;
  StepPersons();
  // The frame needs 260 bytes of header and palette plus one byte per pixel, 644 here; a larger
  // buffer is fine.
  EXPECT_GE(r.draw_buffer.size(), 260u + 16 * 24);
  const gfx::DrawObject* o = Object(r.draw_object);
  EXPECT_EQ(o->shown, 1);
  EXPECT_EQ(o->x, static_cast<int>(200 - r.scale * 8));
}

TEST_F(Drawing, PicturesThatAreNoPicturesAreNotDrawn) {
  // The last case sets the high bytes, making both sides 0xFF04. Their product, 4,262,000,656,
  // does not fit a signed 32-bit int, so the size has to be checked in a wider type or by its
  // sides.
  const std::vector<std::vector<uint8_t>> bad = {
      {},
      std::vector<uint8_t>(100, 0),                       // shorter than the header
      [] { auto b = Packed(4, 4, 1); b[0] = b[1] = 0; return b; }(),         // no width
      [] { auto b = Packed(4, 4, 1); b[1] = 0xFF; b[3] = 0xFF; return b; }(),  // 65,284 x 65,284
  };
  for (const auto& b : bad)
    EXPECT_FALSE(DrawCharacterFrame(id, b, hot, 0, 0, 1, 1.0f, {&World().hero_frame, &World().hero_scaled}, nullptr));
  // A stream that ends early leaves the rest transparent.
  std::vector<uint8_t> cut = Packed(16, 24, kRight);
  // Keeps the header, the palette and 40 bytes of pixel stream.
  cut.resize(300);
  EXPECT_TRUE(DrawCharacterFrame(id, cut, hot, 50, 50, 1, 1.0f, {&World().hero_frame, &World().hero_scaled}, nullptr));
}

}  // namespace
}  // namespace vv::world
