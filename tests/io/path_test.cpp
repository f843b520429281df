// Data paths: case-insensitive component matching and refusal of anything
// that could leave the data root.
#include "io/path.h"
#include "io_test_util.h"

namespace vv::io::test {
namespace {

// Creates real files below the test's data directory and asks ResolveDataPath for the host
// spelling of differently written data paths. Both slashes separate components, each component is
// matched by itself, and the result is either a host path or no value. The use passed along
// decides whether a missing last component is acceptable.
class PathTest : public IoTest {};

TEST_F(PathTest, RefusesPathsThatLeaveTheRoot) {
  WriteHostFile("A/B.TXT", std::string("x"));
  const char* refused[] = {"", "..\\A\\B.TXT", "A\\..\\A\\B.TXT", "A/../A/B.TXT", "\\A\\B.TXT",
                           "/etc/passwd", "C:\\A\\B.TXT", "c:A\\B.TXT", "A\\..", "..", "\\", "."};
  // Asking with PathUse::Create rules out a merely missing file as the reason for refusal.
  // "A\\..\\A\\B.TXT" would end at a file that exists, yet a ".." component is refused wherever it
  // stands.
  for (const char* p : refused) {
    EXPECT_FALSE(IsSafeDataPath(p)) << p;
    EXPECT_FALSE(ResolveDataPath(p, PathUse::Create).has_value()) << p;
  }
  EXPECT_EQ(FileExists("..\\etc\\passwd"), 0);
  EXPECT_EQ(FileExists("/etc/passwd"), 0);
}

TEST_F(PathTest, MatchesEachComponentWithoutRegardToCase) {
  WriteHostFile("Music/Track01.PMS", std::string("x"));
  WriteHostFile("SaveGame/old.sav", std::string("x"));
  struct Case { const char* data; const char* host; } cases[] = {
      {"MUSIC\\TRACK01.PMS", "Music/Track01.PMS"},
      {"music/track01.pms", "Music/Track01.PMS"},
      {".\\Music\\.\\TRACK01.pms", "Music/Track01.PMS"},
      {"MUSIC\\\\TRACK01.PMS", "Music/Track01.PMS"},
      {"MUSIC\\TRACK02.PMS", nullptr},
      {"MUSICX\\TRACK01.PMS", nullptr},
  };
  for (const auto& c : cases) {
    auto host = ResolveDataPath(c.data);
    // Stops the test on a mismatch, so the dereference below can't meet an empty result.
    ASSERT_EQ(host.has_value(), c.host != nullptr) << c.data;
    if (c.host) {
      EXPECT_EQ(*host, c.host) << c.data;
    }
  }
  // A new file goes into the existing directory; its own name is kept.
  EXPECT_EQ(ResolveDataPath("SAVEGAME\\NEW.sav", PathUse::Create), "SaveGame/NEW.sav");
  // Even for writing, an existing file is found under its own spelling, so saving does not create
  // a second file that differs only in case.
  EXPECT_EQ(ResolveDataPath("SAVEGAME\\OLD.SAV", PathUse::Create), "SaveGame/old.sav");
  // Only the last component may be missing; a missing directory gives no value.
  EXPECT_FALSE(ResolveDataPath("NODIR\\NEW.sav", PathUse::Create).has_value());
}

// Needs a host file system that tells upper from lower case, as the second write would otherwise
// replace the first file. In the last request "DATA" has no exact match and falls back to "data",
// while "x" is still matched exactly.
TEST_F(PathTest, ExactNameWinsOverOtherCases) {
  WriteHostFile("data/x", std::string("lower"));
  WriteHostFile("data/X", std::string("upper"));
  EXPECT_EQ(ResolveDataPath("data\\X"), "data/X");
  EXPECT_EQ(ResolveDataPath("data\\x"), "data/x");
  EXPECT_EQ(ResolveDataPath("DATA\\x"), "data/x");
}

}  // namespace
}  // namespace vv::io::test
