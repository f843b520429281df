// Films: the window's place and bevel, the circle, the mirrored and
// positioned pieces, the event clock and the freeze, the frame reads of the
// two players, "GLOBAL.FCM", and the film commands.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gfx/display.h"
#include "gfx/pixels.h"
#include "scene/text_file.h"
#include "world/films.h"
#include "world_fixture.h"

namespace vv::world {
namespace {

using testing::Put16;
using testing::WorldTest;

constexpr uint16_t kScene = 0x1082;  // the fixture's background

// A ".PBM" of w x h whose pixel (x, y) has palette index pick(x, y)
// (0 transparent); index i is colour `colours[i]`.
std::vector<uint8_t> Pbm(int w, int h, const std::vector<uint16_t>& colours,
                           const std::function<int(int, int)>& pick) {
  // Pixel bytes hold twice the palette index, the byte offset of a two-byte colour, which is why
  // an index must stay below 128. The header has a fixed size whatever the number of colours, and
  // entries not given stay 0. The packed pixel stream follows it directly.
  std::vector<uint8_t> b(gfx::kImage8HeaderBytes, 0);
  Put16(b, 0, static_cast<uint16_t>(w));
  Put16(b, 2, static_cast<uint16_t>(h));
  for (size_t i = 0; i < colours.size(); ++i) Put16(b, 4 + 2 * i, colours[i]);
  std::vector<uint8_t> pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels.push_back(static_cast<uint8_t>(2 * pick(x, y)));
  const std::vector<uint8_t> stream = gfx::PackImage8Pixels(pixels.data(), pixels.size());
  b.insert(b.end(), stream.begin(), stream.end());
  return b;
}

std::vector<uint8_t> Plain(int w, int h, uint16_t colour) {
  return Pbm(w, h, {0, colour}, [](int, int) { return 1; });
}

// Runs the real shading on a single pixel, so the expected values follow its rounding and need no
// second formula here.
uint16_t Shaded(uint16_t c, int level) {
  uint16_t out = 0;
  gfx::ShadePixel(0, 0, level, 1, &c, 0, 0, 1, &out);
  return out;
}

uint16_t At(int x, int y) {
  const gfx::DisplayState& d = gfx::Display();
  return d.surface_pixels[static_cast<ptrdiff_t>(y) * d.surface_pitch + x];
}

// A film plays to its end inside one call, so the tests look at the screen from within: the
// players ask the frozen hook at a frame's start, Observe counts the question and hands it to the
// test's observer. Call n therefore sees frame n - 1, and the last frame is not seen this way.
// Returning true from the observer holds the film.
class FilmTest : public WorldTest {
 protected:
  // The base fixture comes first, then the scene is drawn straight to the surface, so that a test
  // can copy the screen before a film starts. The hooks are reset before frozen is set, so nothing
  // from an earlier test stays in them.
  void SetUp() override {
    WorldTest::SetUp();
    gfx::UseOffscreenWorkSurface(false);
    gfx::RedrawScene(0);
    scene::Scenes().sceneFiles = &files;
    scene::Scenes().globalFiles = &global;
    Films().hooks = FilmHooks{};
    Films().hooks.frozen = [] { return Observe(); };
    observer = nullptr;
    frozen_calls = 0;
  }
  // Observers capture locals of their test by reference while observer is static, so it must be
  // emptied before a later call could use those dead references.
  void TearDown() override {
    Films().hooks = FilmHooks{};
    observer = nullptr;
    WorldTest::TearDown();
  }

  // Called once at each frame's start (the players ask whether the game
  // is frozen): what is on the screen then shows the frame before.
  static bool Observe() {
    ++frozen_calls;
    return observer ? observer(frozen_calls) : false;
  }

  // A scene film of these frames (x and y for a positioned one).
  int AddFilm(const std::string& name, int delay, std::vector<scene::FilmFrame> frames, bool positioned = false,
              std::vector<scene::FilmSoundEvent> events = {}) {
    // The films share one frame table, so firstFrame is taken before the loop moves frameCount on.
    // The film count rises last, because the slot and index use its old value. Events are appended
    // to whatever the slot already holds, so reusing a slot needs a fresh table.
    scene::FilmTable& t = scene::Scenes().films;
    scene::Film& f = t.films[size_t(t.count)];
    f.name.Set(name);
    f.delay = static_cast<int16_t>(delay);
    f.positioned = positioned;
    f.firstFrame = t.frameCount;
    f.frameCount = static_cast<int16_t>(frames.size());
    f.index = t.count;
    for (const scene::FilmFrame& fr : frames) t.frames[size_t(t.frameCount++)] = fr;
    for (const scene::FilmSoundEvent& e : events) f.events[size_t(f.eventCount++)] = e;
    return t.count++;
  }
  static scene::FilmFrame F(const char* image, int x = 0, int y = 0) {
    scene::FilmFrame f;
    f.image.Set(image);
    f.x = static_cast<int16_t>(x);
    f.y = static_cast<int16_t>(y);
    return f;
  }
  static scene::FilmSoundEvent Event(int frame, int sound) {
    scene::FilmSoundEvent e;
    e.frame = static_cast<int16_t>(frame);
    e.sound = static_cast<int16_t>(sound);
    e.channel = 1;
    e.volume = 40;
    return e;
  }

  std::vector<uint16_t> Screen() {
    const gfx::DisplayState& d = gfx::Display();
    return {d.surface_pixels, d.surface_pixels + static_cast<size_t>(d.surface_pitch) * 480};
  }

  scene::MemoryFileSource files;
  inline static std::function<bool(int)> observer;
  inline static int frozen_calls = 0;
};

TEST(FilmWindow, CentredAndHeldInsideTheView) {
  struct Case {
    const char* name;
    int x, y, w, h, scroll;
    int left, top;
  };
  const Case cases[] = {
      {"centred", 320, 240, 160, 120, 0, 240, 180},
      {"odd sizes halve down", 100, 100, 21, 11, 0, 90, 95},
      {"right edge: ScrollX + 630 - w", 620, 240, 160, 120, 0, 470, 180},
      {"right edge of a scrolled view", 1000, 240, 160, 120, 376, 846, 180},
      {"bottom: 470 - h", 320, 470, 160, 120, 0, 240, 350},
      {"left and top: at least 6", 10, 10, 160, 120, 0, 6, 6},
      {"a scrolled view keeps 6 in scene coordinates", 300, 240, 160, 120, 376, 220, 180},
      {"wider than the view: the left edge wins", 320, 240, 700, 120, 0, 6, 180},
  };
  for (const Case& c : cases) {
    // The window is centred first, then held to the right and bottom limits, then to the minimum
    // of 6. At scroll 376, x 1000 asks for 920 and gets 376 + 630 - 160 = 846. At width 700 the
    // right limit is -70, and applying the minimum last brings it to 6. The frame is 8 wider and
    // higher than the film, four pixels on each side.
    const FilmWindow w = PlaceFilmWindow(c.x, c.y, c.w, c.h, c.scroll);
    EXPECT_EQ(w.left, c.left) << c.name;
    EXPECT_EQ(w.top, c.top) << c.name;
    EXPECT_EQ(w.frame_w, c.w + 8) << c.name;
    EXPECT_EQ(w.frame_h, c.h + 8) << c.name;
  }
}

TEST(FilmWindow, BevelShadesFiveRingsLightTopLeftDarkBottomRight) {
  constexpr int w = 24, h = 18;
  constexpr uint16_t c = 0xFFFF;
  std::vector<uint16_t> p(w * h, c);
  ShadeBevel(w, h, p.data());
  struct Case {
    const char* name;
    int x, y, level;  // 0: untouched
  };
  // Top and left lines are light, right and bottom ones dark, and the top-right and bottom-left
  // pixels, where the two meet, have a level of their own. Ring 5 starts at offset 4, so its
  // corner is at w - 5 and (5, 5) is the first untouched pixel.
  const Case cases[] = {
      {"top line", 0, 0, kBevelLight},
      {"top line's last pixel", w - 2, 0, kBevelLight},
      {"top-right corner", w - 1, 0, kBevelCorner},
      {"bottom-left corner", 0, h - 1, kBevelCorner},
      {"left column", 0, 1, kBevelLight},
      {"right column", w - 1, 1, kBevelDark},
      {"right column's last", w - 1, h - 2, kBevelDark},
      {"bottom line", 1, h - 1, kBevelDark},
      {"bottom-right", w - 1, h - 1, kBevelDark},
      {"fifth ring top", 4, 4, kBevelLight},
      {"fifth ring right", w - 5, 5, kBevelDark},
      {"fifth ring corner", w - 5, 4, kBevelCorner},
      {"inside the rings", 5, 5, 0},
      {"the window's middle", w / 2, h / 2, 0},
  };
  for (const Case& k : cases)
    EXPECT_EQ(p[size_t(k.y * w + k.x)], k.level ? Shaded(c, k.level) : c) << k.name;
}

TEST(FilmWindow, SmallestWindowBevelStaysInside) {
  // A 1 x 1 film: a 9 x 9 frame whose innermost ring has no columns.
  std::vector<uint16_t> p(9 * 9 + 1, 0xFFFF);
  p.back() = 0x1234;
  ShadeBevel(9, 9, p.data());
  EXPECT_EQ(p.back(), 0x1234);
  // Ring 5 shrinks to the one pixel (4, 4), which is both its top-right and its bottom-left corner
  // and so is shaded twice.
  EXPECT_EQ(p[4 * 9 + 4], Shaded(Shaded(0xFFFF, kBevelCorner), kBevelCorner)) << "both corners of ring 5";
}

TEST(FilmCircle, SizeIndexFromTheWidth) {
  // The widths form a list, not a formula: 250 lies between two entries and gives 0, as do 0 and a
  // negative width.
  const std::pair<int, int> cases[] = {{220, 0}, {240, 1}, {260, 2}, {280, 3}, {300, 4},
                                       {310, 5}, {316, 6}, {250, 0}, {0, 0},   {-240, 0}};
  for (auto [w, k] : cases) EXPECT_EQ(CircleSizeIndex(w), k) << w;
}

TEST(FilmCircle, CornersClearedCentreKept) {
  struct Case {
    const char* name;
    int w, h;
    uint16_t value;  // every mask row
  };
  const Case cases[] = {
      {"a round mask", 16, 16, 0},
      {"values beyond w/2 are kept to w/2", 10, 6, 400},
      {"more rows than the mask's 160", 8, 330, 3},
      {"a frame of one row", 8, 1, 3},
  };
  for (const Case& c : cases) {
    // A row's value is how many pixels are cleared at both of its ends, and row r of the mask
    // serves the frame's row r counted from the top and from the bottom. Value 0 in the table
    // picks a round shape instead: 6, 5, 4 and so on down to 0.
    gfx::CircleMask m;
    for (int r = 0; r < gfx::kCircleMaskRows; ++r)
      m.rows[r] = c.value ? c.value : static_cast<uint16_t>(std::max(0, 6 - r));
    std::vector<uint16_t> p(size_t(c.w * c.h) + 2, 0x7777);
    ClearOutsideCircle(m, c.w, c.h, p.data());
    EXPECT_EQ(p[size_t(c.w * c.h)], 0x7777) << c.name << ": nothing written behind the frame";
    // 400 is cut to w / 2 = 5, which clears a row of 10 completely without running into the next.
    const int v0 = std::min<int>(m.rows[0], c.w / 2);
    if (c.h >= 2) {
      EXPECT_EQ(p[0], v0 ? 0 : 0x7777) << c.name;                          // top-left
      EXPECT_EQ(p[size_t(c.w - 1)], v0 ? 0 : 0x7777) << c.name;            // top-right
      EXPECT_EQ(p[size_t((c.h - 1) * c.w)], v0 ? 0 : 0x7777) << c.name;    // bottom-left
      EXPECT_EQ(p[size_t(c.h * c.w - 1)], v0 ? 0 : 0x7777) << c.name;      // bottom-right
    }
    // Of 330 rows, 0 to 159 take the mask from the top and 170 to 329 from the bottom, leaving ten
    // rows in the middle untouched.
    if (c.h >= 2 * gfx::kCircleMaskRows + 2) {
      EXPECT_EQ(p[size_t(gfx::kCircleMaskRows * c.w)], 0x7777) << c.name << ": row 160 untouched";
    }
    if (c.value == 0) {
      EXPECT_EQ(p[size_t(8 * c.w + 8)], 0x7777) << "the centre";
    }
  }
}

TEST(FilmPieces, MirroredPieceComesFromTheOtherSide) {
  EXPECT_EQ(BackdropPieceX(20, 50, 200, false), 20);
  // 200 - 50 - 20 = 130; a piece as wide as the backdrop stays at 0.
  EXPECT_EQ(BackdropPieceX(20, 50, 200, true), 130);
  EXPECT_EQ(BackdropPieceX(0, 200, 200, true), 0);
}

TEST_F(FilmTest, FramedFilmDrawsEachFrameInABevelledWindowAndLeavesNoTrace) {
  files.Add("A.PBM", Plain(40, 30, 0xF800));
  files.Add("B.PBM", Plain(40, 30, 0x07E0));
  // A, A, B, A makes three runs: a repeated name reuses the picture, but coming back to A after B
  // reads it again.
  AddFilm("OKNO", 10, {F("A.PBM"), F("A.PBM"), F("B.PBM"), F("A.PBM")});
  const std::vector<uint16_t> before = Screen();
  std::vector<uint16_t> seen;
  observer = [&](int call) {
    if (call > 1) seen.push_back(At(120, 115));  // the frame before
    if (call == 2) {
      EXPECT_EQ(At(100 - 4, 100 - 4), Shaded(kScene, kBevelLight)) << "the bevel's top-left";
      EXPECT_EQ(At(100 + 40 + 3, 100 + 30 + 3), Shaded(kScene, kBevelDark)) << "its bottom-right";
    }
    return false;
  };
  PlayFilm("OKNO", 120, 115, false);
  EXPECT_EQ(seen, (std::vector<uint16_t>{0xF800, 0xF800, 0x07E0}));
  const FilmLog& log = Films().log;
  EXPECT_EQ(log.file_reads, 3) << "one read per run of equal names";
  EXPECT_EQ(log.frames_shown, 4);
  EXPECT_EQ(log.last_window.left, 100);
  EXPECT_EQ(log.last_window.top, 100);
  EXPECT_EQ(Screen(), before) << "the window is recomposed away";
  EXPECT_TRUE(gfx::Sprites().cursor_draw_allowed);
}

TEST_F(FilmTest, FramedMirroredFilmShowsTheFrameTurnedAround) {
  // Left half red, right half transparent: mirrored, the right half is red
  // and the left shows the cleared scratch (black), not the scene.
  files.Add("H.PBM", Pbm(20, 10, {0, 0xF800}, [](int x, int) { return x < 10 ? 1 : 0; }));
  // The second frame is there to cause a second call, the one that can see the first.
  AddFilm("HALF", 10, {F("H.PBM"), F("H.PBM")});
  std::vector<std::pair<uint16_t, uint16_t>> seen;
  observer = [&](int call) {
    if (call == 2) seen.push_back({At(100, 100), At(119, 100)});
    return false;
  };
  PlayFilm("HALF", 110, 105, true);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, 0);
  EXPECT_EQ(seen[0].second, 0xF800);
}

TEST_F(FilmTest, PlacedPositionedFilmTakesItsPieceFromTheMirroredX) {
  // The backdrop is 100 wide: columns below 20 blue, the rest green. The
  // frame (20 x 10 at x 10) is transparent, so the window shows the piece
  // alone: columns 10-29, blue on the left and green on the right.
  files.Add("BG.PBM", Pbm(100, 10, {0, 0x001F, 0x07E0}, [](int x, int) { return x < 20 ? 1 : 2; }));
  files.Add("P.PBM", Pbm(20, 10, {0}, [](int, int) { return 0; }));
  // In a positioned film the first entry is the backdrop and the rest carry their place on it. The
  // window takes its size from the 20 x 10 frame, not from the backdrop.
  AddFilm("PLAKAT", 10, {F("BG.PBM"), F("P.PBM", 10, 0), F("P.PBM", 10, 0)}, true);
  struct Case {
    int mode;
    uint16_t left, right;  // the window's outer columns
  };
  // Mirrored, the backdrop is turned around and the piece comes from
  // x 70 of it: the same piece, turned around. (From x 10 of the turned
  // backdrop it would be green on both sides.)
  for (const Case& c : {Case{kFilmPlain, 0x001F, 0x07E0}, Case{kFilmMirrored, 0x07E0, 0x001F}}) {
    std::pair<uint16_t, uint16_t> seen{};
    observer = [&](int call) {
      if (call == 2) seen = {At(100, 100), At(119, 100)};
      return false;
    };
    frozen_calls = 0;
    // The turned backdrop is blue in columns 80 to 99, and the piece starts at 100 - 20 - 10 = 70,
    // so its columns 70 to 89 are green on the left and blue on the right.
    PlayFilmAt("PLAKAT", 110, 105, c.mode, false);
    EXPECT_EQ(seen.first, c.left) << "mode " << c.mode;
    EXPECT_EQ(seen.second, c.right) << "mode " << c.mode;
  }
}

TEST_F(FilmTest, CircularFilmIsClippedToItsCircleAndTinted) {
  // No frame picture for width 40 (size index 0): margin 0. The mask clears
  // four pixels at each end of rows 0-3: the corners keep the scene.
  files.Add("C.PBM", Plain(40, 40, 0xF800));
  AddFilm("MOND", 10, {F("C.PBM"), F("C.PBM"), F("C.PBM")});
  Films().hooks.circle_mask = [](int, gfx::CircleMask* m) {
    *m = gfx::CircleMask{};
    for (int r = 0; r < 4; ++r) m->rows[r] = 4;
    return true;
  };
  std::vector<uint16_t> corners, centres;
  observer = [&](int call) {
    if (call == 2) corners = {At(100, 100), At(139, 100), At(100, 139), At(139, 139)}, centres = {At(120, 120), At(104, 104)};
    return false;
  };
  PlayFilmAt("MOND", 120, 120, kFilmCircularMirrored, false);
  EXPECT_EQ(corners, (std::vector<uint16_t>(4, kScene)));
  EXPECT_EQ(centres, (std::vector<uint16_t>(2, 0xF800)));
  EXPECT_EQ(Films().log.last_window.margin, 0);
  EXPECT_EQ(Films().log.file_reads, 4) << "the placed player reads every frame (the window's size too)";
}

TEST_F(FilmTest, CircularFrameTintsTheSceneUnderItsPicture) {
  files.Add("C.PBM", Plain(40, 40, 0xF800));
  AddFilm("MOND", 10, {F("C.PBM"), F("C.PBM"), F("C.PBM")});
  // Static, since the hook captures nothing and the span it returns points into these bytes. (56 -
  // 40) / 2 = 8 gives the margin, so the picture's left column is at x 92.
  static std::vector<uint8_t> ring = Pbm(56, 56, {0, 0x001F}, [](int x, int) { return x < 2 ? 1 : 0; });
  Films().hooks.frame_picture = [](int) { return std::span<const uint8_t>(ring); };
  uint16_t edge = 0, inside = 0;
  observer = [&](int call) {
    if (call == 2) edge = At(100 - 8, 120), inside = At(100 - 8 + 3, 120);
    return false;
  };
  PlayFilmAt("MOND", 120, 120, kFilmCircular, false);
  EXPECT_EQ(Films().log.last_window.margin, 8);
  EXPECT_NE(edge, kScene) << "tinted by the picture's amount";
  EXPECT_EQ(inside, kScene) << "amount 0 leaves the scene";
  EXPECT_EQ(At(100 - 8, 120), kScene) << "and the frame goes with the window";
}

TEST_F(FilmTest, EventClockPlaysEachEventOnceAtItsFrame) {
  files.Add("A.PBM", Plain(8, 8, 0xF800));
  struct Case {
    const char* name;
    std::vector<int> event_frames;
    int frozen_first;  // frames the game stays frozen at the start
    int played;
    int frames_shown;
  };
  // Events count frames from 1. The clock must step over an event at frame 0, or the one at frame
  // 2 would wait behind it. Two frozen turns show a picture again without moving on, hence 3 + 2 =
  // 5 frames shown and still two sounds.
  const Case cases[] = {
      {"frames 1 to 3", {1, 2, 3}, 0, 3, 3},
      {"two events on one frame", {2, 2}, 0, 2, 3},
      {"frame 0 never plays and holds nothing up", {0, 2}, 0, 1, 3},
      {"past the last frame", {4}, 0, 0, 3},
      {"a freeze holds frame and clock", {1, 2}, 2, 2, 5},
  };
  for (const Case& c : cases) {
    // The film takes the name E and the first slot in every case; without a fresh table its events
    // would pile up.
    scene::Scenes().films = scene::FilmTable{};
    std::vector<scene::FilmSoundEvent> events;
    for (int f : c.event_frames) events.push_back(Event(f, 3));
    AddFilm("E", 10, {F("A.PBM"), F("A.PBM"), F("A.PBM")}, false, events);
    World().sounds = SoundLog{};
    frozen_calls = 0;
    const int frozen = c.frozen_first;
    observer = [frozen](int call) { return call <= frozen; };
    PlayFilm("E", 100, 100, false);
    EXPECT_EQ(World().sounds.played, c.played) << c.name;
    EXPECT_EQ(Films().log.frames_shown, c.frames_shown) << c.name;
  }
}

TEST_F(FilmTest, EmptyAndSingleFrameFilms) {
  files.Add("A.PBM", Plain(30, 20, 0xF800));
  AddFilm("NONE", 10, {});
  AddFilm("ONE", 10, {F("A.PBM")});
  const std::vector<uint16_t> before = Screen();
  for (bool placed : {false, true}) {
    if (placed) PlayFilmAt("NONE", 100, 100, kFilmPlain, false); else PlayFilm("NONE", 100, 100, false);
    EXPECT_EQ(Films().log.frames_shown, 0);
    EXPECT_EQ(Films().log.file_reads, 0) << "nothing read";
    EXPECT_EQ(Screen(), before);
  }
  uint16_t shown = 0;
  observer = nullptr;
  PlayFilmAt("ONE", 100, 100, kFilmPlain, false);
  shown = Films().log.frames_shown;
  EXPECT_EQ(shown, 1) << "a placed film of one frame shows it";
  EXPECT_EQ(Films().log.last_window.w, 30);
  EXPECT_EQ(Films().log.last_window.h, 20);
  EXPECT_EQ(Screen(), before);
}

TEST_F(FilmTest, FramesThatCannotBeShownEndTheFilmCleanly) {
  files.Add("A.PBM", Plain(30, 20, 0xF800));
  files.Add("HUGE.PBM", Plain(700, 2, 0xF800));
  files.Add("BAD.PBM", std::vector<uint8_t>{1, 2, 3});
  // MISSING and BAD fail at their second frame, with a picture already on the screen; HUGE fails
  // at its first. Either way the exit has to restore the scene and give the cursor back its
  // drawing permission.
  AddFilm("MISSING", 10, {F("A.PBM"), F("NOPE.PBM"), F("A.PBM")});
  AddFilm("HUGE", 10, {F("HUGE.PBM")});
  AddFilm("BAD", 10, {F("A.PBM"), F("BAD.PBM")});
  const std::vector<uint16_t> before = Screen();
  for (const char* name : {"MISSING", "HUGE", "BAD"}) {
    PlayFilm(name, 100, 100, false);
    EXPECT_EQ(Screen(), before) << name;
    PlayFilmAt(name, 100, 100, kFilmCircular, false);
    EXPECT_EQ(Screen(), before) << name;
    EXPECT_TRUE(gfx::Sprites().cursor_draw_allowed) << name;
  }
}

TEST_F(FilmTest, FindFilmIsExactAndCaseSensitive) {
  AddFilm("OKNO", 10, {F("A.PBM")});
  EXPECT_TRUE(FindFilm("OKNO", false));
  // A missing film ends the process with code 1. EXPECT_EXIT runs the call in a child process, so
  // the test itself goes on.
  EXPECT_EXIT(FindFilm("okno", false), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(FindFilm("OKN", false), ::testing::ExitedWithCode(1), "");
}

std::vector<uint8_t> Scrambled(const std::string& text) {
  std::vector<uint8_t> b(text.begin(), text.end());
  // GLOBAL.FCM is stored scrambled, so plain text has to go through this before the loader can
  // read it.
  scene::ScrambleText(b.data(), b.size());
  return b;
}

TEST_F(FilmTest, GlobalFilmHasRoomBeyondTheScenesTables) {
  // The delay line -50 marks a positioned film with delay 50. The EFFECT line follows one frame,
  // so its event gets frame 1, and the sound's .SND becomes .S16.
  std::string fcm = "[OTHER]\n10\nX.PBM\n[STERN]\n-50\nBG.PBM\nEFFECT PICK.SND 0 0 48\nS1.PBM 1 2\nS2.PBM 3 4\n[LAST]\n5\n";
  global.Add("GLOBAL.FCM", Scrambled(fcm));
  // The scene's tables are full.
  scene::FilmTable& t = scene::Scenes().films;
  // Raising the counts is enough to make the tables look full; a loader that appended there would
  // write past their end.
  t.count = scene::kMaxFilms;
  t.frameCount = scene::kMaxFilmFrames;
  LoadGlobalFilm("STERN");
  const scene::Film& g = Films().global_entry;
  EXPECT_EQ(g.frameCount, 3);
  EXPECT_TRUE(g.positioned);
  EXPECT_EQ(g.delay, 50);
  EXPECT_EQ(g.index, scene::kMaxFilms);
  EXPECT_EQ(g.eventCount, 1);
  EXPECT_EQ(g.events[0].soundName.view(), "PICK.S16");
  EXPECT_EQ(g.events[0].frame, 1);
  EXPECT_EQ(Films().global_frames[2].image.view(), "S2.PBM");
  EXPECT_EQ(Films().global_frames[2].x, 3);
  ASSERT_TRUE(FindFilm("STERN", true));
  EXPECT_EQ(Films().play.end - Films().play.frame, 3);
  EXPECT_EQ(t.frameCount, scene::kMaxFilmFrames) << "the scene's table is untouched";

  // STERN is still loaded at this point, so a failed search must empty the entry and not leave the
  // old film.
  LoadGlobalFilm("NONE");
  EXPECT_EQ(Films().global_entry.frameCount, 0) << "a name the file lacks plays nothing";

  std::string longer = "[LONG]\n10\n";
  for (int i = 0; i < kGlobalFilmFrames + 5; ++i) longer += "F.PBM\n";
  global.Add("GLOBAL.FCM", Scrambled(longer));
  LoadGlobalFilm("LONG");
  EXPECT_EQ(Films().global_entry.frameCount, kGlobalFilmFrames) << "a longer film is cut";
}

TEST_F(FilmTest, CommandsCloseTheRingAndRememberTheHerosPlace) {
  files.Add("A.PBM", Plain(8, 8, 0xF800));
  AddFilm("OKNO", 10, {F("A.PBM")});
  global.Add("GLOBAL.FCM", Scrambled("[STERN]\n10\nS.PBM\nS.PBM\n"));
  global.Add("S.PBM", Plain(30, 20, 0x07E0));
  static int rings = 0;
  // The hook's lambda captures nothing, so the counter is static; the assignment resets it if the
  // test runs again in the same process.
  rings = 0;
  Films().hooks.close_action_ring = [] { ++rings; };
  Hero().x = 400.7f, Hero().y = 300.2f;
  // In the global command, -100 -100 stands for the hero's place: x 400, and y 300 - 100 = 200.
  // Those numbers are written into the command record, and a 30 x 20 picture centred there starts
  // at (385, 190).
  Compile("[GO]\nRUNFILM OKNO 100 100 0\nRUNFILMP OKNO 100 100 1\nRUNGLOBALFILMP STERN -100 -100 0\n");
  Start("GO");
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(rings, 2) << "the global film leaves the ring alone";
  const script::CommandRecord& c = script::Script().commands[2];
  EXPECT_EQ(c.Arg(1), 400);
  EXPECT_EQ(c.Arg(2), 200);
  EXPECT_EQ(Films().log.last_name, "STERN");
  EXPECT_EQ(Films().log.last_window.left, 400 - 15);
  EXPECT_EQ(Films().log.last_window.top, 200 - 10);
}

}  // namespace
}  // namespace vv::world
