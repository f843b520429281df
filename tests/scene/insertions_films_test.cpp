// Insertion files (scene and "GLOBAL.ICS") and film files.
#include <gtest/gtest.h>

#include "fixture.h"
#include "scene/films.h"
#include "scene/insertions.h"

namespace vv::scene {
namespace {

using testing::Files;

// Checks the loaders for insertion files, the global insertion file and film files against a table
// of two known sounds. A sound line names its sound; the loader looks the name up and attaches the
// result to the next frame. Insertions and films do not own their frames: each is a start and a
// count into one shared table. `LoadGlobalInsertion` works on a table that `LoadInsertionFile` has
// filled, since it writes behind the scene's own entries.
std::unique_ptr<SoundTable> TwoSounds() {
  auto sounds = std::make_unique<SoundTable>();
  sounds->count = 2;
  sounds->sounds[0].name.Set("HIT.SND");
  sounds->sounds[1].name.Set("CLICK.SND");
  return sounds;
}

TEST(InsertionFile, LinesSoundsAndHeaders) {
  Files f;
  f.Text("S.ICS", "[pickup]\n EFFECT hit.snd 2 0 90\n p1.pbm 1 2 3 4 5 1000 0\n p2.pbm 0 0 0 0 0 0 0\n"
                  "[give] g1.pbm 9 8 7 6 5 4 3 EFFECT hit.snd 1 0 10 EFFECT click.snd 3 0 20 g2.pbm 0 0 0 0 0 0 0\n");
  auto sounds = TwoSounds();
  auto table = std::make_unique<InsertionTable>();
  ASSERT_TRUE(LoadInsertionFile(*table, *sounds, f.source, "S.ICS").ok());
  ASSERT_EQ(table->count, 2);
  EXPECT_EQ(table->insertions[0].name.view(), "PICKUP");
  EXPECT_EQ(table->insertions[0].firstLine, 0);
  EXPECT_EQ(table->insertions[0].lineCount, 2);
  EXPECT_EQ(table->insertions[1].firstLine, 2);
  EXPECT_EQ(table->insertions[1].lineCount, 2);
  ASSERT_EQ(table->lineCount, 4);
  const InsertionLine& first = table->lines[0];
  EXPECT_EQ(first.frame.view(), "P1.PBM");
  EXPECT_EQ(first.sound, 0);  // the sound line belongs to the first frame
  // Of the numbers `2 0 90` behind the sound name, the first is the channel and the last the
  // volume.
  EXPECT_EQ(first.channel, 2);
  EXPECT_EQ(first.volume, 90);
  EXPECT_EQ(first.shadow2X, kNoShadow);
  // A sound is used up by the frame it precedes and does not carry over to the next one.
  EXPECT_EQ(table->lines[1].sound, -1);
  EXPECT_EQ(table->lines[2].sound, -1);
  EXPECT_EQ(table->lines[3].sound, 1);  // the second sound line replaced the first
  EXPECT_EQ(table->lines[3].volume, 20);
  EXPECT_EQ(table->lines[4].sound, -1);  // behind the last
  EXPECT_EQ(FindInsertion(*table, "give"), 1);
}

TEST(InsertionFile, Errors) {
  struct Case {
    const char* name;
    std::string text;
    Status::Exit exit;
    std::string error;
  };
  std::string lines = "[a]";
  // The thousandth line is already refused, so a table takes at most 999.
  for (int i = 0; i < 1000; ++i) lines += " f 0 0 0 0 0 0 0";
  std::string sixty;
  // One line per insertion keeps the line count far below its own limit, so the insertion limit is
  // the one reached.
  for (int i = 0; i < 60; ++i) sixty += "[i" + std::to_string(i) + "] f 0 0 0 0 0 0 0 ";
  // An unknown sound ends in a fatal data error, while the two table limits end in a plain
  // message.
  const Case cases[] = {
      {"unknown sound", "[a] EFFECT boom.snd 1 0 1 f 0 0 0 0 0 0 0", Status::Exit::FatalData,
       "No SOUND boom.snd in INS file"},
      {"1000 lines", lines, Status::Exit::Message, "Too many lines in INS file"},
      {"60 insertions", sixty, Status::Exit::Message, "Too many insertions in INS file"},
  };
  for (const Case& c : cases) {
    Files f;
    f.Text("S.ICS", c.text);
    auto table = std::make_unique<InsertionTable>();
    // The temporary sound table is destroyed at the end of this statement, so the loader may use
    // it during the call but the result must not depend on it afterwards.
    const Status s = LoadInsertionFile(*table, *TwoSounds(), f.source, "S.ICS");
    EXPECT_EQ(s.exit, c.exit) << c.name;
    EXPECT_EQ(s.text, c.error) << c.name;
  }
}

TEST(InsertionFile, HeaderAloneAndMissingFile) {
  Files f;
  f.Text("S.ICS", "[only]");
  // The table is reused for the missing file below, so the final count of 0 shows that loading
  // resets it.
  auto table = std::make_unique<InsertionTable>();
  ASSERT_TRUE(LoadInsertionFile(*table, *TwoSounds(), f.source, "S.ICS").ok());
  EXPECT_EQ(table->count, 1);
  EXPECT_EQ(table->insertions[0].lineCount, 0);
  Files none;
  ASSERT_TRUE(LoadInsertionFile(*table, *TwoSounds(), none.source, "S.ICS").ok());
  EXPECT_EQ(table->count, 0);
}

TEST(GlobalInsertion, ReadBehindTheSceneLines) {
  Files scene;
  scene.Text("S.ICS", "[a] f1 0 0 0 0 0 0 0 f2 0 0 0 0 0 0 0");
  Files global;
  global.Text("GLOBAL.ICS", "[PICKUP] EFFECT one.snd 1 0 50 p1 1 1 1 1 1 1 1 EFFECT two.snd 2 0 60 p2 0 0 0 0 0 0 0 "
                            "[SHOOT] s1 0 0 0 0 0 0 0");
  auto table = std::make_unique<InsertionTable>();
  ASSERT_TRUE(LoadInsertionFile(*table, *TwoSounds(), scene.source, "S.ICS").ok());
  bool found = false;
  ASSERT_TRUE(LoadGlobalInsertion(*table, global.source, "pickup", found).ok());
  ASSERT_TRUE(found);
  // The counts still describe the scene alone. The global entry sits just past them, at index
  // `count`, so the next global load overwrites it instead of adding another.
  EXPECT_EQ(table->count, 1);
  const Insertion& entry = table->insertions[1];
  EXPECT_EQ(entry.firstLine, 2);
  EXPECT_EQ(entry.lineCount, 2);
  EXPECT_EQ(table->lineCount, 2);
  EXPECT_EQ(table->lines[2].sound, 0);
  EXPECT_EQ(table->lines[3].sound, 0);
  EXPECT_EQ(table->globalSoundName.view(), "TWO.SND");  // the last one read plays on both frames

  // One line replaces the two of PICKUP in the same slot.
  ASSERT_TRUE(LoadGlobalInsertion(*table, global.source, "SHOOT", found).ok());
  EXPECT_EQ(table->insertions[1].lineCount, 1);
  // An unknown name is not an error. `found` is still true from the call before, so the loader has
  // to set it to false itself.
  ASSERT_TRUE(LoadGlobalInsertion(*table, global.source, "WAVE", found).ok());
  EXPECT_FALSE(found);
}

TEST(FilmFile, PlainAndPositionedFilms) {
  Files f;
  // The INCLUDE words stand ahead of the first header and must not become a film or a frame.
  f.Text("S.FCM", "INCLUDE other.fcm\n"
                  "[intro] 100 EFFECT hit.snd 0 0 200 a.bm b.bm EFFECT gone.snd 2 0 5 c.bm\n"
                  "[pos] -3 back.bm EFFECT click.snd 1 0 7 d.bm 10 20 e.bm 30 40\n");
  auto table = std::make_unique<FilmTable>();
  ASSERT_TRUE(LoadFilmFile(*table, *TwoSounds(), f.source, "S.FCM").ok());
  ASSERT_EQ(table->count, 2);
  const Film& intro = table->films[0];
  EXPECT_EQ(intro.name.view(), "INTRO");
  EXPECT_FALSE(intro.positioned);
  EXPECT_EQ(intro.delay, 100);
  // Sound lines are not counted as frames: a.bm, b.bm and c.bm make three.
  EXPECT_EQ(intro.frameCount, 3);
  ASSERT_EQ(intro.eventCount, 2);
  EXPECT_EQ(intro.events[0].frame, 0);
  EXPECT_EQ(intro.events[0].sound, 0);
  EXPECT_EQ(intro.events[0].volume, 200);
  EXPECT_EQ(intro.events[1].frame, 2);
  // Unlike in an insertion file, an unknown sound is accepted here; its event is kept with sound
  // -1.
  EXPECT_EQ(intro.events[1].sound, -1);
  // The event list ends with a frame of -1, so a reader can stop there without the count.
  EXPECT_EQ(intro.events[2].frame, -1);
  const Film& pos = table->films[1];
  // The minus sign in front of the delay marks a positioned film, and the delay itself is stored
  // as 3. Its first picture is a background without coordinates; the later ones are followed by x
  // and y.
  EXPECT_TRUE(pos.positioned);
  EXPECT_EQ(pos.delay, 3);
  EXPECT_EQ(pos.index, 1);
  // The first film took frames 0 to 2 of the shared table. Event frames, in contrast, count from
  // the start of their own film.
  EXPECT_EQ(pos.firstFrame, 3);
  EXPECT_EQ(pos.frameCount, 3);
  EXPECT_EQ(table->frames[3].image.view(), "back.bm");
  EXPECT_EQ(pos.events[0].frame, 1);  // the background counts as a frame
  EXPECT_EQ(table->frames[4].x, 10);
  EXPECT_EQ(table->frames[5].y, 40);
  EXPECT_EQ(table->frameCount, 6);
  EXPECT_EQ(FindFilm(*table, "pos"), 1);
}

TEST(FilmFile, LimitsAndMissingFile) {
  std::string many_frames = "[a] 1";
  // 601 frames and 21 films are each one above their limit.
  for (int i = 0; i < 601; ++i) many_frames += " f";
  std::string many_films;
  for (int i = 0; i < 21; ++i) many_films += "[f" + std::to_string(i) + "] 1 a ";
  Files f;
  auto table = std::make_unique<FilmTable>();
  f.Text("S.FCM", many_frames);
  EXPECT_EQ(LoadFilmFile(*table, *TwoSounds(), f.source, "S.FCM").text, "Too many film frames in S.FCM (limit 600)");
  f.Text("S.FCM", many_films);
  EXPECT_EQ(LoadFilmFile(*table, *TwoSounds(), f.source, "S.FCM").text, "Too many films in S.FCM (limit 20)");
  Files none;
  ASSERT_TRUE(LoadFilmFile(*table, *TwoSounds(), none.source, "S.FCM").ok());
  EXPECT_EQ(table->count, 0);
  // The end mark is set even when no film was read, so slot 0 shows an empty event list.
  EXPECT_EQ(table->films[0].events[0].frame, -1);
}

}  // namespace
}  // namespace vv::scene
