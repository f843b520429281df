// The anima file: REC blocks, frame lines, sections in element order, shadow
// paths and the limits.
#include <gtest/gtest.h>

#include "fixture.h"
#include "scene/scene_description.h"

namespace vv::scene {
namespace {

using testing::Files;
using testing::Image16;
using testing::NewScene;

// Loads anima text into a scene that already holds three elements, DOOR, BOX and FLXA at indices 0
// to 2, and inspects the resulting tables. `SetUp` has to load the scene description first,
// because sections are matched to elements by name and ordered by element index. `Load` scrambles
// the text, stores it as S.ACI and parses it into the same scene, so a later call within one test
// shows what a reload replaces. Animas and shadow paths share one array, with the shadow paths
// behind the animas.
class AnimaFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pictures differ in width, so the first byte of an image, the low byte of its width,
    // tells which one was loaded. Names are stored in capitals while the texts use small letters,
    // so the lookup has to ignore case.
    files.Binary("BG.BM", Image16(640, 480));
    files.Binary("DOOR", Image16(4, 4));
    files.Binary("BOX", Image16(4, 4));
    files.Binary("F1.BM", Image16(3, 3));
    files.Binary("F2.BM", Image16(5, 5));
    files.Text("S.CCG", "[grafiki] bg.bm door 16 100 50 1 0 0 0 0 0 0 0 0 0 box 16 0 0 1 0 0 0 0 0 0 0 0 0 "
                        "flxa 16 0 0 1 0 0 0 0 0 0 0 0 0");
    scene = NewScene();
    ASSERT_TRUE(LoadSceneDescription(*scene, files.source, "S.CCG").ok());
  }

  Status Load(const std::string& text) {
    // Storing under the same name again replaces the earlier text, which lets one test load
    // several variants.
    files.Text("S.ACI", text);
    return LoadAnimaFile(*scene, files.source, "S.ACI");
  }

  Files files;
  std::unique_ptr<SceneDescription> scene;
};

TEST_F(AnimaFile, SequencesFramesAndOrder) {
  // The box's section comes first in the file but the door is element 0.
  ASSERT_TRUE(Load("[BOX] 1 f1.bm 1 1\n"
                   "[DOOR] 3 REC -5 3 -2 END REC 1 END f1.bm 2 -3 REC 7 END f2.bm 4 5 REC -9 END\n")
                  .ok());
  ASSERT_EQ(scene->animaCount, 2);
  const Anima& door = scene->animas[0];
  EXPECT_EQ(door.name.view(), "DOOR");
  EXPECT_EQ(door.element, 0);
  EXPECT_EQ(door.mode, 3);
  EXPECT_EQ(door.darknessTable, -1);
  EXPECT_EQ(door.decodeBuffer.size(), 3u * 200 + 2);
  // Frame 0 is the element's own picture, and the two frame lines add frames 1 and 2.
  ASSERT_EQ(door.frameCount, 3);
  EXPECT_EQ(door.frameOffsets[1].x, 2);
  EXPECT_EQ(door.frameOffsets[1].y, -3);
  EXPECT_EQ(door.frameOffsets[2].y, 5);
  // Comparing the pointers shows that frame 0 refers to the element's own buffer and is not a
  // copy.
  EXPECT_EQ(AnimaFrameImage(*scene, 0, 0).data(), scene->elements[0].image.data());
  EXPECT_EQ(AnimaFrameImage(*scene, 0, 2)[0], 5);
  // Sequence 0: -5 3 -2 stored as 5 3 -2, then 7 appended after the first frame
  // line, then -9 appended after the second (stored as is: not first).
  ASSERT_EQ(door.sequenceLengths[0], 5);
  EXPECT_EQ(door.sequences[0][0], 5);
  EXPECT_EQ(door.sequences[0][1], 3);
  EXPECT_EQ(door.sequences[0][2], -2);
  EXPECT_EQ(door.sequences[0][3], 7);
  EXPECT_EQ(door.sequences[0][4], -9);
  // Block numbering starts over after a frame line. Just the second block ahead of f1.bm reaches
  // sequence 1; the blocks with 7 and -9 went to sequence 0.
  EXPECT_EQ(door.sequenceLengths[1], 1);
  EXPECT_TRUE(scene->elements[0].hasAnima);
  EXPECT_TRUE(scene->elements[1].hasAnima);
  EXPECT_FALSE(scene->elements[2].hasAnima);
  // BOX comes first in the text but gets index 1, because the animas follow the order of the
  // elements.
  EXPECT_EQ(FindAnima(*scene, "box"), 1);
}

TEST_F(AnimaFile, SequenceLengthLimits) {
  std::string values;
  // 299 positions are the most a sequence takes; the extra 1 added below makes 300 and is refused.
  for (int i = 0; i < 299; ++i) values += " 1";
  EXPECT_TRUE(Load("[DOOR] 1 REC" + values + " END").ok());
  EXPECT_EQ(scene->animas[0].sequenceLengths[0], 299);

  const Status too_many = Load("[DOOR] 1 REC" + values + " 1 END");
  EXPECT_EQ(too_many.exit, Status::Exit::FatalData);
  EXPECT_EQ(too_many.text, "Too many positions in 0 REC section");

  // Cut off before END: the last word repeats until the block is full.
  const Status cut = Load("[DOOR] 1 REC END REC 4 5");
  EXPECT_EQ(cut.text, "Too many positions in 1 REC section");
}

TEST_F(AnimaFile, ShadowPaths) {
  // A shadow path has no mode number in front: the six values are three x, y pairs, giving points
  // (1,2), (3,4) and (5,6).
  ASSERT_TRUE(Load("[SHAD2] 1 2 3 4 5 6").ok());
  EXPECT_EQ(scene->animaCount, 0);
  ASSERT_EQ(scene->shadowPathCount, 1);
  const Anima& path = scene->animas[0];
  EXPECT_EQ(path.name.view(), "SHAD2");
  EXPECT_EQ(path.frameCount, 3);
  EXPECT_EQ(path.frameOffsets[2].x, 5);
  EXPECT_EQ(path.frameOffsets[2].y, 6);
  EXPECT_EQ(FindShadowPath(*scene, "SHAD2"), 0);
  // The path sits in the same array that `FindAnima` searches, yet it must not be found as an
  // anima.
  EXPECT_EQ(FindAnima(*scene, "SHAD2"), -1);

  // With one anima loaded, the shadow paths take slots 1 and 2 in file order, even though SHAD0 is
  // written ahead of DOOR.
  ASSERT_TRUE(Load("[SHAD0] 1 1 [DOOR] 1 f1.bm 0 0 [SHAD3] 9 9").ok());
  EXPECT_EQ(scene->animaCount, 1);
  EXPECT_EQ(scene->shadowPathCount, 2);
  EXPECT_EQ(scene->animas[1].name.view(), "SHAD0");
  EXPECT_EQ(scene->animas[2].name.view(), "SHAD3");
}

TEST_F(AnimaFile, MissingOrEmptyFileClearsAnimas) {
  // Both counts are filled first, so the zeros below prove clearing and not just a fresh scene.
  ASSERT_TRUE(Load("[DOOR] 1 f1.bm 0 0 [SHAD1] 1 1").ok());
  ASSERT_TRUE(Load("").ok());
  EXPECT_EQ(scene->animaCount, 0);
  EXPECT_EQ(scene->shadowPathCount, 0);
  // This source holds no files at all; a missing anima file is a normal case and not an error.
  Files empty;
  ASSERT_TRUE(LoadAnimaFile(*scene, empty.source, "S.ACI").ok());
  EXPECT_EQ(scene->animaCount, 0);
}

TEST_F(AnimaFile, SectionsEndAtTheNextHeaderAfterABlock) {
  // Neither the next header nor the end of the data is taken for a frame file.
  ASSERT_TRUE(Load("[DOOR] 1 REC 1 END [BOX] 1 REC 2 END").ok());
  // The count of 1 is the element's own picture alone.
  EXPECT_EQ(scene->animas[0].frameCount, 1);
  EXPECT_EQ(scene->animas[1].frameCount, 1);
  EXPECT_EQ(scene->animas[1].sequences[0][0], 2);
}

TEST_F(AnimaFile, Errors) {
  struct Case {
    const char* name;
    std::string text;
    std::string error;
  };
  std::string sixteen_blocks;
  // Sixteen blocks are one more than the limit of 15.
  for (int i = 0; i < 16; ++i) sixteen_blocks += " REC 1 END";
  const Case cases[] = {
      {"missing frame", "[DOOR] 1 none.bm 0 0", "Image none.bm in S.ACI cannot be read"},
      {"short 16-bit frame", "[DOOR] 1 bad.bm 0 0", "Image bad.bm in S.ACI is not a whole 16-bit image"},
      {"too many sequences", "[DOOR] 1" + sixteen_blocks, "Too many REC sections in S.ACI (limit 15)"},
  };
  // The header promises 50 x 50 pixels, 5000 bytes, but no pixel data follows it.
  files.Binary("BAD.BM", std::vector<uint8_t>{50, 0, 50, 0});
  for (const Case& c : cases) {
    const Status s = Load(c.text);
    EXPECT_EQ(s.exit, Status::Exit::FatalData) << c.name;
    EXPECT_EQ(s.text, c.error) << c.name;
  }
}

TEST_F(AnimaFile, FilmElementFramesAreNotPictures) {
  // Three bytes could not pass as a picture. The load succeeds because FLXA is a film element,
  // whose frame files are not checked as images.
  files.Binary("STREAM.FLX", std::vector<uint8_t>{1, 2, 3});
  ASSERT_TRUE(Load("[FLXA] 4 stream.flx 0 0").ok());
  EXPECT_TRUE(scene->animas[0].film);
  EXPECT_EQ(scene->animas[0].frameCount, 2);
}

}  // namespace
}  // namespace vv::scene
