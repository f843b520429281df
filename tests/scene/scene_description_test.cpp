// The scene description file: sections, elements of every kind, the wide
// scene's scroll values, kept sections and the fatal errors.
#include <gtest/gtest.h>

#include "fixture.h"
#include "scene/scene_description.h"

namespace vv::scene {
namespace {

using testing::Files;
using testing::Image16;
using testing::NewScene;
using testing::Packed8;

// A scene archive with the pictures the descriptions below name.
Files SceneFiles(int background_width = 640) {
  // The background width is a parameter because the scroll tests need other sizes. FLXA exists as
  // a picture so that a test can tell a film slot, which ignores the file, from an element that
  // loads it.
  Files f;
  f.Binary("BG.BM", Image16(background_width, 480));
  f.Binary("DOOR.BM", Image16(20, 30));
  f.Binary("LAMP.PBM", Packed8(10, 12));
  f.Binary("FLXA", Image16(8, 8));
  return f;
}

// Four corners of a 10 x 10 square in screen clockwise order. The leading space lets the text be
// appended directly to an element entry.
constexpr const char* kFootprint = " 0 0 10 0 10 10 0 10";

TEST(SceneDescription, ElementsOfEveryKind) {
  Files f = SceneFiles();
  // An entry reads name, kind, x, y, two decimal values and four footprint corners. The same
  // packed picture is listed as kind 8 and as kind -8 to compare the two ways of loading it.
  f.Text("SC001.CCG", std::string("[GRAFIKI] bg.bm\n") + "door.bm 16 100 200 1.0 0.5" + kFootprint + "\n" +
                          "lamp.pbm 8 5 6 -0.5 2" + kFootprint + "\n" + "lamp.pbm -8 1 2 1 0" + kFootprint + "\n" +
                          "flxa 16 3 4 1 0" + kFootprint + "\n" + "[elementy]\nflxa 16 7 8 1 0" + kFootprint +
                          "\n[perspektywa] 1 2 3 0.25\n");
  auto scene = NewScene();
  ASSERT_TRUE(LoadSceneDescription(*scene, f.source, "SC001.CCG").ok());
  EXPECT_EQ(scene->backgroundName.view(), "bg.bm");
  // Four of the five elements come from the first section; the one listed under [elementy] raises
  // only `elementCount`.
  EXPECT_EQ(scene->graphicsCount, 4);
  ASSERT_EQ(scene->elementCount, 5);

  const SceneElement& door = scene->elements[0];
  EXPECT_EQ(door.name.view(), "DOOR.BM");
  EXPECT_EQ(door.kind, 16);
  EXPECT_EQ(door.x, 100);
  EXPECT_EQ(door.y, 200);
  EXPECT_FLOAT_EQ(door.secondFloat, 0.5f);
  EXPECT_EQ(door.footprint[2].x, 10);
  // The buffer holds a 4-byte size header, two bytes per pixel and two bytes more: 4 + 1200 + 2 =
  // 1206.
  EXPECT_EQ(door.image.size(), 4u + 20 * 30 * 2 + 2);

  const SceneElement& lamp = scene->elements[1];
  EXPECT_EQ(lamp.kind, 8);
  EXPECT_FLOAT_EQ(lamp.scale, -0.5f);
  EXPECT_EQ(lamp.image.size(), 260u + 10 * 12);  // decoded
  // One byte per pixel follows the 260 bytes of header and palette, and the packed run in the test
  // picture stands for value 2.
  EXPECT_EQ(lamp.image[260], 2);

  const SceneElement& converted = scene->elements[2];
  // Kind -8 is stored as 16, so `from8Bit` is what still tells where the picture came from.
  EXPECT_EQ(converted.kind, 16);
  EXPECT_TRUE(converted.from8Bit);
  ASSERT_EQ(ElementDrawImage(*scene, 2).size(), 4u + 10 * 12 * 2);
  // The first pixel starts behind the 4-byte header with its low byte, so 0x07E0 shows up as 0xE0.
  EXPECT_EQ(ElementDrawImage(*scene, 2)[4], 0xE0);  // palette colour 0x07E0

  const SceneElement& film = scene->elements[3];
  EXPECT_TRUE(film.filmSlot);
  EXPECT_TRUE(film.image.empty());
  // A film slot has no image of its own, but `ElementImage` still returns a small one, 4 wide and
  // 1 high: 4 + 4 * 2 + 2 = 14 bytes.
  EXPECT_EQ(ElementImage(*scene, 3).size(), 14u);
  EXPECT_EQ(ElementImage(*scene, 3)[0], 4);
  EXPECT_EQ(ElementImage(*scene, 3)[2], 1);
  // The text gives this entry the same square as the others, but a film slot keeps a zero
  // footprint.
  for (const Point16& p : film.footprint) EXPECT_EQ(p.x | p.y, 0);

  const SceneElement& loaded_flx = scene->elements[4];  // [elementy] loads FLX names from files
  EXPECT_FALSE(loaded_flx.filmSlot);
  EXPECT_EQ(loaded_flx.image.size(), 4u + 8 * 8 * 2 + 2);

  EXPECT_EQ(scene->perspective.horizonY, 2);
  EXPECT_FLOAT_EQ(scene->perspective.baseScale, 0.25f);
  EXPECT_EQ(FindElement(*scene, "door.bm"), 0);
  EXPECT_EQ(FindElement(*scene, "nothing"), -1);
}

TEST(SceneDescription, ScrollValues) {
  struct Case {
    const char* name;
    const char* background;
    int width;
    bool wide;
    uint16_t initial;
    int16_t max;
    int16_t clip_right;
  };
  // A plus sign behind the background name makes the scene wide, and the number after it is the
  // initial scroll. That value is rounded down to a multiple of 4, so 375 gives 372, and stops at
  // 376; -4 read as unsigned 16-bit is 65532 and stops there too. The largest scroll of a wide
  // scene is the width minus 640, also rounded: 802 gives 162, then 160. A 600 wide picture gives
  // -40, which is kept.
  const Case cases[] = {
      {"normal scene", "bg.bm", 640, false, 0, 376, 640},
      {"initial 375 rounds down", "bg.bm+ 375", 1016, true, 372, 376, 1016},
      {"initial 400 stops at 376", "bg.bm+ 400", 1016, true, 376, 376, 1016},
      {"negative initial read unsigned", "bg.bm+ -4", 1016, true, 376, 376, 1016},
      {"802 wide gives 160", "bg.bm+ 0", 802, true, 0, 160, 1016},
      {"600 wide gives -40", "bg.bm+ 0", 600, true, 0, -40, 1016},
  };
  for (const Case& c : cases) {
    Files f = SceneFiles(c.width);
    f.Text("S.CCG", std::string("[grafiki] ") + c.background + " [kolor_liter] 1 2 3 4 5 6");
    auto scene = NewScene();
    ASSERT_TRUE(LoadSceneDescription(*scene, f.source, "S.CCG").ok()) << c.name;
    EXPECT_EQ(scene->wideScene, c.wide) << c.name;
    EXPECT_EQ(scene->initialScrollX, c.initial) << c.name;
    EXPECT_EQ(scene->maxScrollX, c.max) << c.name;
    EXPECT_EQ(scene->sceneClip[2], c.clip_right) << c.name;
    // Neither the plus sign nor the initial scroll may be taken for an element, and the stored
    // name loses the plus.
    EXPECT_EQ(scene->graphicsCount, 0) << c.name;
    EXPECT_EQ(scene->backgroundName.view(), "bg.bm") << c.name;
  }
}

TEST(SceneDescription, AbsentSectionsKeepThePreviousScene) {
  Files f = SceneFiles();
  f.Text("A.CCG",
         "[grafiki] bg.bm [swiatlo] 1 2 3 4 [obszar_chodu] 1 0 0 10 50 20 -5 [kolor_liter] 9 8 7 6 5 4 "
         "[perspektywa] 300 200 400 0.5 [end]");
  f.Text("B.CCG", "[grafiki] bg.bm [obszar_chodu] 0 [end]");
  f.Text("C.CCG", "[grafiki] bg.bm [end]");
  auto scene = NewScene();
  // These are the values of a new scene, before a file has set them.
  EXPECT_EQ(scene->textColours[1], -32);
  EXPECT_EQ(scene->perspective.baseY, 480);
  ASSERT_TRUE(LoadSceneDescription(*scene, f.source, "A.CCG").ok());
  // Four numbers make two light points.
  ASSERT_EQ(scene->lightCount, 2);
  EXPECT_EQ(scene->lightPoints[1].y, 4);
  ASSERT_EQ(scene->walkTriangleCount, 1);
  // The section starts with the number of triangles, followed by the corners (0,0), (10,50) and
  // (20,-5), whose y values range from -5 to 50.
  EXPECT_EQ(scene->walkTriangles[0].lowestY, -5);
  EXPECT_EQ(scene->walkTriangles[0].highestY, 50);

  // This file has just a background, so the lights, triangles, colours and perspective of the
  // first one stay.
  ASSERT_TRUE(LoadSceneDescription(*scene, f.source, "C.CCG").ok());
  EXPECT_EQ(scene->lightCount, 2);
  EXPECT_EQ(scene->walkTriangleCount, 1);
  EXPECT_EQ(scene->walkTriangles[0].highestY, 50);
  EXPECT_EQ(scene->textColours[0], 9);
  EXPECT_EQ(scene->perspective.vanishingX, 300);

  // A section that is present with a count of 0 does clear its table, unlike a section that is
  // absent.
  ASSERT_TRUE(LoadSceneDescription(*scene, f.source, "B.CCG").ok());
  EXPECT_EQ(scene->walkTriangleCount, 0);
  EXPECT_EQ(scene->lightCount, 2);
}

TEST(SceneDescription, FatalErrors) {
  struct Case {
    const char* name;
    std::string text;
    std::string error;
  };
  std::string sixty_one = "[grafiki] bg.bm\n";
  // 61 elements are one above the limit; the film slots below go one above theirs with 11.
  for (int i = 0; i < 61; ++i) sixty_one += "door.bm 16 0 0 1 0" + std::string(kFootprint) + "\n";
  std::string eleven_flx = "[grafiki] bg.bm\n";
  for (int i = 0; i < 11; ++i) eleven_flx += "flx" + std::to_string(i) + " 16 0 0 1 0" + kFootprint + "\n";
  // Element names are reported in capitals, but a background name appears as it was written. A
  // header that is the last word of the file counts as no header.
  const Case cases[] = {
      {"header as last word", "x [grafiki]", "NO [graphisc] SECTION S.CCG"},
      {"no header", "[elementy] a 16", "NO [graphisc] SECTION S.CCG"},
      {"empty file", "", "Error dlugosci: S.CCG "},
      {"unknown kind", "[grafiki] bg.bm door.bm 12 0 0 1 0 0 0 0 0 0 0 0 0",
       "Element DOOR.BM in S.CCG has kind 12 (8, 16 or -8 expected)"},
      {"missing picture", "[grafiki] bg.bm nothing.bm 16", "Image NOTHING.BM in S.CCG cannot be read"},
      {"missing background", "[grafiki] none.bm", "Image none.bm in S.CCG cannot be read"},
      {"truncated picture", "[grafiki] bg.bm short.bm 16", "Image SHORT.BM in S.CCG is not a whole 16-bit image"},
      {"background too wide", "[grafiki] wide.bm", "Image wide.bm in S.CCG is not a 16-bit background of at most 1016 x 480 pixels"},
      {"too many elements", sixty_one, "Too many elements in S.CCG (limit 60)"},
      {"too many film slots", eleven_flx, "Too many FLX elements in S.CCG (limit 10)"},
      {"too many light points", "[grafiki] bg.bm [swiatlo] 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9 10 10 11 11 12 12 13 13 14 14 15 15 16 16",
       "Too many light points in S.CCG (limit 15)"},
      {"too many walk triangles", "[grafiki] bg.bm [obszar_chodu] 101 [x]", "Too many walk triangles in S.CCG (limit 100)"},
  };
  for (const Case& c : cases) {
    Files f = SceneFiles();
    // The header asks for 10 x 10 pixels, 200 bytes, and just three follow.
    f.Binary("SHORT.BM", std::vector<uint8_t>{10, 0, 10, 0, 1, 2, 3});
    // The width alone breaks the limit here, 1020 against 1016; the height of 4 is well within it.
    f.Binary("WIDE.BM", Image16(1020, 4));
    f.Text("S.CCG", c.text);
    // Loading keeps values of the previous scene, so each case starts with a new one.
    auto scene = NewScene();
    const Status s = LoadSceneDescription(*scene, f.source, "S.CCG");
    EXPECT_EQ(s.exit, Status::Exit::FatalData) << c.name;
    EXPECT_EQ(s.text, c.error) << c.name;
  }
}

TEST(SceneDescription, MissingFileIsTheMissingSection) {
  Files f;
  auto scene = NewScene();
  // A missing file gives the same message as a file without the section, while an empty file has a
  // length error of its own.
  EXPECT_EQ(LoadSceneDescription(*scene, f.source, "SC404.CCG").text, "NO [graphisc] SECTION SC404.CCG");
}

TEST(SceneDescription, EntryCutOffByTheEndKeepsZeros) {
  Files f = SceneFiles();
  // The text stops after x, so y and the fields behind it have no words to read and must come out
  // as zero.
  f.Text("S.CCG", "[grafiki] bg.bm door.bm 16 12");
  auto scene = NewScene();
  ASSERT_TRUE(LoadSceneDescription(*scene, f.source, "S.CCG").ok());
  ASSERT_EQ(scene->elementCount, 1);
  EXPECT_EQ(scene->elements[0].x, 12);
  EXPECT_EQ(scene->elements[0].y, 0);
}

TEST(Footprints, ValidityCentreAndNudging) {
  struct Case {
    const char* name;
    std::array<Point16, 4> corners;
    bool valid;
    Point16 centre;
    std::array<Point16, 4> after;
  };
  // The centre is where the diagonals cross, taken before the corners are moved: the square gives
  // (5,5), while its moved corners would cross at (6,5). Moving each corner of the square by one
  // pixel leaves no edge exactly horizontal or vertical. The diamond has no such edge, so its
  // corners stay, but its vertical diagonal has no finite slope and needs its own handling.
  const Case cases[] = {
      {"clockwise on screen", {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, true, {5, 5},
       {{{1, 0}, {10, 1}, {11, 10}, {0, 11}}}},
      {"counter-clockwise is invalid and kept", {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}}, false, {5, 5},
       {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}}},
      {"vertical diagonal", {{{10, 0}, {20, 10}, {10, 20}, {0, 10}}}, true, {10, 10},
       {{{10, 0}, {20, 10}, {10, 20}, {0, 10}}}},
      {"flat outline has no crossing", {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}}, false, {0, 0},
       {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}}},
  };
  for (const Case& c : cases) {
    auto scene = NewScene();
    scene->elementCount = 1;
    scene->elements[0].footprint = c.corners;
    PrepareFootprints(*scene);
    const SceneElement& e = scene->elements[0];
    // Winding decides validity: the reversed square is refused and its corners are left alone,
    // although its centre is still worked out.
    EXPECT_EQ(e.footprintValid, c.valid) << c.name;
    EXPECT_EQ(e.footprintCentre.x, c.centre.x) << c.name;
    EXPECT_EQ(e.footprintCentre.y, c.centre.y) << c.name;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(e.footprint[i].x, c.after[i].x) << c.name << " corner " << i;
      EXPECT_EQ(e.footprint[i].y, c.after[i].y) << c.name << " corner " << i;
    }
  }
}

TEST(Footprints, FilmSlotIsNeverValid) {
  auto scene = NewScene();
  scene->elementCount = 1;
  scene->elements[0].filmSlot = true;
  // The same square is valid for an ordinary element, so `filmSlot` alone causes the refusal.
  scene->elements[0].footprint = {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
  PrepareFootprints(*scene);
  EXPECT_FALSE(scene->elements[0].footprintValid);
}

}  // namespace
}  // namespace vv::scene
