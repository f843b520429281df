// The parts of a spoken line that need no scene: the mouth tables and
// their timing, the wrapping and placing of a subtitle box, and the order
// of a choice list against the lines' places in their group.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/text.h"
#include "world/dialog_choice.h"
#include "world/subtitles.h"
#include "world/talk_mouth.h"

namespace vv::world {
namespace {

// Only the first count entries belong to the sequence; the rest of the array is left out of the
// comparison.
std::vector<int> Shapes(const MouthSequence& m) { return {m.shapes.begin(), m.shapes.begin() + m.count}; }

// Letter sequences are framed by two zeros in front and kMouthTrailingZeros behind, so the cases
// below list only what the letters themselves give.
std::vector<int> WithZeros(std::vector<int> middle) {
  std::vector<int> v{0, 0};
  v.insert(v.end(), middle.begin(), middle.end());
  v.insert(v.end(), kMouthTrailingZeros, 0);
  return v;
}

// Characters differ in how many steps they give: in "Tak." the T gives a single 1 and the a gives
// 4 twice, while unlisted characters give one 0 each. An empty line still gets the zeros around
// it, unlike the pattern mouth below, which then has no steps at all.
TEST(Mouth, FromLetters) {
  const struct {
    const char* name;
    std::string text;
    std::vector<int> middle;
  } cases[] = {
      {"short word", "Tak.", {1, 4, 4, 1, 0, 0}},
      {"vowels and closed lips", "aUi bM", {4, 4, 3, 3, 2, 2, 0, 0, 0, 0}},
      {"half vowels and equals", "dL=", {2, 2, 0, 0}},
      {"national letters", "\xA2\x8F\xA8\x88\xE3", {4, 4, 4, 0, 0, 2, 1}},
      {"unlisted characters", "7!\xFF", {0, 0, 0}},
      {"empty line", "", {}},
  };
  for (const auto& c : cases) {
    MouthSequence m;
    BuildLetterMouth(c.text, &m);
    EXPECT_EQ(Shapes(m), WithZeros(c.middle)) << c.name;
  }
}

TEST(Mouth, LongestLineFitsWithItsZeros) {
  // Every character of the longest line doubled, plus the zeros around it.
  MouthSequence m;
  BuildLetterMouth(std::string(400, 'a'), &m);
  EXPECT_EQ(static_cast<size_t>(m.count), kMaxMouthSteps);
  // The last step before the trailing zeros must still be a letter's 4: the zeros follow the text
  // and do not overwrite its end.
  EXPECT_EQ(m.shapes[kMaxMouthSteps - kMouthTrailingZeros - 1], 4);
  EXPECT_EQ(m.shapes[kMaxMouthSteps - 1], 0);
}

TEST(Mouth, PatternWithoutVoice) {
  MouthSequence m;
  BuildPatternMouth(std::string(25, 'x'), &m);
  // One step per character from a pattern of ten (0 2 4 3 1 2 4 3 1 3), started again after every
  // tenth. The last step is 0 whatever the pattern says, so that the mouth closes: step 25 would
  // otherwise be 1.
  EXPECT_EQ(Shapes(m), (std::vector<int>{0, 2, 4, 3, 1, 2, 4, 3, 1, 3, 0, 2, 4, 3, 1, 2, 4, 3, 1, 3, 0, 2, 4, 3, 0}));
  BuildPatternMouth("", &m);
  EXPECT_EQ(m.count, 0);
  // Longer text is cut at kTalkTextLength steps.
  BuildPatternMouth(std::string(1000, 'x'), &m);
  EXPECT_EQ(static_cast<size_t>(m.count), scene::kTalkTextLength);
}

TEST(Mouth, Interval) {
  // Seconds are turned into units of 0.014 s and shared among the steps: 2.5 s over 25 steps is
  // 2.5 / 0.35, about 7.14 units each.
  EXPECT_NEAR(MouthInterval(2.5f, 25), 2.5 / (25 * 0.014), 1e-4);
  EXPECT_NEAR(MouthInterval(1.0f, 18), 1.0 / (18 * 0.014), 1e-4);
  // Nothing to divide by: the line ends at its first step.
  EXPECT_EQ(MouthInterval(2.0f, 0), 0.0f);
  EXPECT_EQ(MouthInterval(0.0f, 10), 0.0f);
}

// The layout needs the text again to give its lines, so it must be the same text that was wrapped.
std::vector<std::string> Lines(const std::string& text, int width) {
  const SubtitleLayout l = WrapSubtitle(text, width);
  std::vector<std::string> out;
  for (int i = 0; i < l.count; ++i) out.emplace_back(l.Line(text, i));
  return out;
}

TEST(Subtitle, Wrap) {
  // Measured with the subtitle font itself, so the two cases around this width test the exact
  // limit whatever the letters' sizes are. A line has to stay below the width: equal is already
  // too wide.
  const int two = gfx::TextWidth(kSubtitleFont, "aa aa");
  using V = std::vector<std::string>;
  const struct {
    const char* name;
    std::string text;
    int width;
    V lines;
  } cases[] = {
      {"a word joins below the width", "aa aa aa", two + 1, V{"aa aa", "aa"}},
      {"not at the width itself", "aa aa aa", two, V{"aa", "aa", "aa"}},
      {"a line's first word is always taken", "aaaaaaaaaa aa", 3, V{"aaaaaaaaaa", "aa"}},
      {"five lines at most", "a b c d e f g", 1, V{"a", "b", "c", "d", "e"}},
      {"trailing blank cut", "aa ", 640, V{"aa"}},
      {"nothing to say", "", 640, V{}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.name;
}

// The box is centred on centre_x and stands on bottom_y with 24 pixels a line: 400 - 100 = 300 and
// 300 - 48 = 252. Then it is pushed back to keep one pixel from each screen edge. With scroll 100
// the left limit is 101 and a box 200 wide may start at 100 + 639 - 200 = 539 at most; two lines
// may start at 479 - 48 = 431 at the lowest.
TEST(Subtitle, PlaceKeepsTheBoxOnTheVisibleScreen) {
  const struct {
    const char* name;
    int centre_x, bottom_y, width, lines, scroll;
    int x, y;
  } cases[] = {
      {"in the middle", 400, 300, 200, 2, 0, 300, 252},
      {"near the left edge of a scrolled view", 120, 300, 200, 1, 100, 101, 276},
      {"past the right edge", 700, 300, 200, 1, 100, 539, 276},
      {"at the left edge (LEFT)", 0, 140, 300, 3, 0, 1, 68},
      {"at the right edge (RIGHT)", 640, 140, 300, 3, 0, 339, 68},
      {"above the top", 320, 30, 100, 2, 0, 270, 1},
      {"below the bottom", 320, 500, 100, 2, 0, 270, 431},
  };
  for (const auto& c : cases) {
    const BoxPlace p = PlaceSubtitleBox(c.centre_x, c.bottom_y, c.width, c.lines, c.scroll);
    EXPECT_EQ(p.x, c.x) << c.name;
    EXPECT_EQ(p.y, c.y) << c.name;
  }
  // Widths are held between 1 and kMaxBoxWidth, so zero or negative input still gives a box that
  // can be drawn.
  EXPECT_EQ(BoxWidth(0), 1);
  EXPECT_EQ(BoxWidth(-5), 1);
  EXPECT_EQ(BoxWidth(5000), kMaxBoxWidth);
}

TEST(Subtitle, LinesStayInsideTheBox) {
  // A first word wider than the box is drawn cut, never past the picture.
  const std::string text = "Wwwwwwwwwwwwwwwwwww aa bb";
  const int w = 20, h = 3 * kSubtitleLineHeight, pad = 16;
  const uint16_t canary = 0xBEEF;
  std::vector<uint16_t> px(static_cast<size_t>(w + 2 * pad) * (h + 2 * pad), canary);
  const int pitch = w + 2 * pad;
  // The box starts 16 pixels in from each side of a larger buffer, so drawing that strays a little
  // past an edge hits the canary and is seen.
  uint16_t* box = &px[static_cast<size_t>(pad) * pitch + pad];
  // No pitch is passed for the scene, so it is laid out with the same row length as the box's
  // buffer.
  std::vector<uint16_t> scene(static_cast<size_t>(pitch) * (h + 2 * pad), 0x7BEF);
  // The inside starts at 0, so each pixel that is not 0 afterwards counts as drawn.
  for (int y = 0; y < h; ++y) std::fill_n(box + y * pitch, w, 0);
  const SubtitleLayout layout = WrapSubtitle(text, w);
  DrawSubtitleLines(layout, text, gfx::TextTarget{box, pitch, w, h},
                    &scene[static_cast<size_t>(pad) * pitch + pad], 0x0001, 0xFFFF);
  int drawn = 0;
  for (int y = -pad; y < h + pad; ++y)
    for (int x = -pad; x < w + pad; ++x) {
      const uint16_t v = box[y * pitch + x];
      if (x < 0 || y < 0 || x >= w || y >= h) ASSERT_EQ(v, canary) << x << "," << y;
      else drawn += v != 0;
    }
  // Without this the test would also pass if no text were drawn at all.
  EXPECT_GT(drawn, 0);
}

// A group of lines of the given lengths (in 'a's), the ones in `off`
// switched off.
struct Group {
  scene::TalkTextTable texts;
  scene::DialogTable dialogs;
  Group(const std::vector<int>& lengths, const std::vector<int>& off = {}) {
    // Text 0 lies outside the group, so line k of the group is text 1 + k. Mixing up the two
    // indices therefore shows in the results.
    texts.texts[0].text.Set("not in the group");
    texts.count = 1;
    for (int n : lengths) texts.texts[static_cast<size_t>(texts.count++)].text.Set(std::string(static_cast<size_t>(n), 'a'));
    for (int k : off) texts.texts[static_cast<size_t>(1 + k)].switchedOff = true;
    dialogs.count = 1;
    dialogs.dialogs[0] = {7, 1, static_cast<int16_t>(lengths.size())};
  }
  std::vector<int> Order() const {
    const ChoiceOrder o = OrderChoice(dialogs, texts, 0, 0);
    std::vector<int> out;
    for (int i = 0; i < o.count; ++i) out.push_back(o.lines[static_cast<size_t>(i)].line);
    return out;
  }
};

TEST(Choice, OrderIsNarrowestFirstWithTheGroupIndex) {
  using V = std::vector<int>;
  const struct {
    const char* name;
    V lengths, off, order;
  } cases[] = {
      {"by width", V{12, 6, 9}, V{}, V{1, 2, 0}},
      {"equal widths keep their order", V{5, 3, 5, 3}, V{}, V{1, 3, 0, 2}},
      {"lines switched off are left out", V{12, 6, 9}, V{1}, V{2, 0}},
      {"eight at most, the first ones on", V{9, 8, 7, 6, 5, 4, 3, 2, 1, 10}, V{0}, V{8, 7, 6, 5, 4, 3, 2, 1}},
      {"all off", V{4, 4}, V{0, 1}, V{}},
  };
  for (const auto& c : cases) EXPECT_EQ(Group(c.lengths, c.off).Order(), c.order) << c.name;
}

TEST(Choice, WidthIsTheTextWidthPlusFourMadeEven) {
  Group g({1, 2, 3});
  const ChoiceOrder o = OrderChoice(g.dialogs, g.texts, 0, 0);
  for (int i = 0; i < o.count; ++i) {
    const ChoiceLine& line = o.lines[static_cast<size_t>(i)];
    const int text = gfx::TextWidth(0, g.texts.texts[static_cast<size_t>(1 + line.line)].text.view());
    EXPECT_EQ(line.width % 2, 0);
    // The width is rounded up to even: a text of 12 gives 16, one of 13 gives 17 and so 18, which
    // is the text plus 5.
    EXPECT_TRUE(line.width == text + 4 || line.width == text + 5) << line.width << " for " << text;
  }
}

TEST(Choice, GroupsOutsideTheTablesGiveNoOptions) {
  Group g({3, 4});
  // The group is asked for by its index in the dialogue table, not by its number 7; with one
  // group, 1 and -1 are both outside.
  EXPECT_EQ(OrderChoice(g.dialogs, g.texts, 1, 0).count, 0);
  EXPECT_EQ(OrderChoice(g.dialogs, g.texts, -1, 0).count, 0);
  g.texts.count = 2;  // the group runs past the texts read
  EXPECT_EQ(g.Order(), (std::vector<int>{0}));
}

}  // namespace
}  // namespace vv::world
