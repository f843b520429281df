// MapLookup over small hand-written maps in the linker's layout.
#include "shell/map_lookup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace vv::shell {
namespace {

// Equals the AppWin address in kSymbols. Passed as the anchor, it means the program runs where the
// map says, so addresses are looked up unshifted. Change the two together.
constexpr uint64_t kMapAppWin = 0x00413010;

// The words "Class" and "Address" matter here: UnusableMapGivesEmptyText shows that a header
// without either one yields no location.
const std::string kHeader =
    " Game\n\n"
    " Timestamp is 3a8c1234 (Sat Jan 01 00:00:00 2000)\n\n"
    " Preferred load address is 00400000\n\n"
    " Start         Length     Name                   Class\n"
    " 0001:00000000 00010000H .text                   CODE\n"
    " 0002:00000000 00002000H .rdata                  DATA\n"
    " 0003:00000000 00001000H .data                   DATA\n\n"
    "  Address         Publics by Value              Rva+Base     Lib:Object\n\n";

// Each address is a segment base plus the offset in the first column. Segment 1 starts at
// 0x401000, so offset 0x100 is 0x401100; segment 3 starts at 0x413000, which puts AppWin at
// 0x413010.
const std::string kSymbols =
    " 0001:00000000       _WinMain@16                00401000 f   main.obj\n"
    " 0001:00000100       ?DrawScene@@YAXXZ          00401100 f   scene.obj\n"
    " 0001:00000200       _PlaySound                 00401200 f   sound.obj\n"
    " 0003:00000010       ?AppWin@@3PAUHWND__@@A     00413010     main.obj\n";

// Closes the symbol list. A map whose symbols end without this line gives an empty text.
const std::string kEntry = "\n entry point at        0001:00000000\n\n";

const std::string kLines =
    "Line numbers for main.obj(C:\\src\\main.cpp) segment .text\n\n"
    "    10 0001:00000000    11 0001:00000010    12 0001:00000020\n\n"
    "Line numbers for scene.obj(C:\\src\\scene.cpp) segment .text\n\n"
    "    40 0001:00000100    41 0001:00000120    42 0001:00000180\n";

const std::string kMap = kHeader + kSymbols + kEntry + kLines;

// Both prefixes end in two blanks. A decorated name brings a third one of its own, which is why
// the expected texts below write " DrawScene" but "_PlaySound".
const char* const kMain = "At: main.obj(C:\\src\\main.cpp)\nIn Function:  ";
const char* const kScene = "At: scene.obj(C:\\src\\scene.cpp)\nIn Function:  ";

class MapLookupTest : public ::testing::Test {
 protected:
  // The process id keeps test processes that run at the same time from overwriting each other's
  // map.
  std::string path_ = ::testing::TempDir() + "vmap_test_" + std::to_string(::getpid()) + ".map";

  void TearDown() override { std::remove(path_.c_str()); }

  // Writes `map` to the test's file, replacing the previous one, and returns the text
  // MapLookupFile makes for `address`. The default anchor means no relocation for maps that hold
  // kSymbols.
  std::string Lookup(const std::string& map, uint64_t address, uint64_t anchor = kMapAppWin) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the lookup opens the file.
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << map;
    char out[kLocationTextSize];
    // Filling the buffer first keeps leftover zero bytes from passing for a terminator or an empty
    // text.
    std::memset(out, 'x', sizeof out);
    MapLookupFile(path_.c_str(), anchor, address, out, sizeof out);
    return out;
  }
};

struct LookupCase {
  const char* what;
  std::string map;
  uint64_t anchor;
  uint64_t address;
  std::string expected;
};

TEST_F(MapLookupTest, NamesFunctionSourceAndLine) {
  const LookupCase cases[] = {
      {"decorated name: a blank and the identifier up to the at sign", kMap, kMapAppWin, 0x401125,
       std::string(kScene) + " DrawScene,  Line: 41"},
      {"plain name kept whole; the nearest line below may lie in another object", kMap,
       kMapAppWin, 0x401234, std::string(kScene) + "_PlaySound,  Line: 42"},
      {"exact address of a symbol and a line", kMap, kMapAppWin, 0x401100,
       std::string(kScene) + " DrawScene,  Line: 40"},
      {"the program loaded 0x20000 higher than the map says", kMap, kMapAppWin + 0x20000,
       0x421105, std::string(kScene) + " DrawScene,  Line: 40"},
      {"address before the first symbol: the first symbol, section 0, line 0", kMap, kMapAppWin,
       0x400500, std::string(kMain) + "_WinMain,  Line: 0"},
      {"no AppWin entry: no relocation",
       kHeader + " 0001:00000100 ?DrawScene@@YAXXZ 00401100 f scene.obj\n" + kEntry + kLines,
       0x7000000, 0x401190, std::string(kScene) + " DrawScene,  Line: 42"},
      {"lower-case hexadecimal fields",
       kHeader + " 0001:000001a0 _Lower 004011a0 f low.obj\n" + kEntry +
           "Line numbers for low.obj(low.c) segment .text\n 7 0001:000001a0\n",
       kMapAppWin, 0x4011af, "At: low.obj(low.c)\nIn Function:  _Lower,  Line: 7"},
      {"64-bit addresses with sixteen digits",
       kHeader + " 0001:00001050 ?Tick@@_Z4Tickv 0000555500001050 f tick.o\n" + kEntry +
           "Line numbers for tick.o(tick.cpp) segment .text\n 3 0001:00001050 4 0001:00001058\n",
       kMapAppWin, 0x55550000105A, "At: tick.o(tick.cpp)\nIn Function:   Tick,  Line: 4"},
      {"no line sections: section and line left empty", kHeader + kSymbols + kEntry, kMapAppWin,
       0x401125, "At: \nIn Function:   DrawScene,  Line: 0"},
  };
  for (const LookupCase& c : cases) {
    EXPECT_EQ(Lookup(c.map, c.address, c.anchor), c.expected) << c.what;
  }
}

TEST_F(MapLookupTest, SegmentAboveFourIsIgnored) {
  // Without the rule the segment-5 line (base 0x401110 + 0x5) would be
  // nearer to the address than line 40 at 0x401100.
  const std::string map = kHeader + kSymbols +
                          " 0005:00000000       _HookStart                 00401110 f   hook.obj\n" +
                          kEntry + kLines +
                          "\nLine numbers for hook.obj(hook.cpp) segment .hook\n\n"
                          "    99 0005:00000005\n";
  EXPECT_EQ(Lookup(map, 0x401118), std::string(kScene) + "_HookStart,  Line: 40");
}

// The blank that replaces the question mark counts towards kMapNameChars, which leaves room for
// one N less. The line number must still be found after the oversized section heading.
TEST_F(MapLookupTest, LongNamesAreCut) {
  const std::string long_name(300, 'N');
  const std::string long_section(5000, 'S');
  const std::string map = kHeader + " 0001:00000100 ?" + long_name + " 00401100 f x.obj\n" + kEntry +
                          "Line numbers for " + long_section + " segment .text\n 5 0001:00000100\n";
  const std::string expected = "At: " + std::string(kMapSectionChars, 'S') +
                               "\nIn Function:   " + std::string(kMapNameChars - 1, 'N') +
                               ",  Line: 5";
  EXPECT_EQ(Lookup(map, 0x401100), expected);
}

// The noise case passes its length, 19, because the string starts with a zero byte and would
// otherwise be empty.
TEST_F(MapLookupTest, UnusableMapGivesEmptyText) {
  const struct {
    const char* what;
    std::string map;
  } cases[] = {
      {"empty file", ""},
      {"no Class in the header", " Game\n Start Length Name\n"},
      {"no Address after the segments", kHeader.substr(0, kHeader.find("  Address"))},
      {"symbols end without an entry line", kHeader + kSymbols},
      {"binary noise", std::string("\x00\xff\x10 Class\x01\x02 Address", 19)},
  };
  for (const auto& c : cases) EXPECT_EQ(Lookup(c.map, 0x401125), "") << c.what;

  // The old content shows that a failed open still clears the caller's buffer.
  char out[kLocationTextSize] = "stale";
  MapLookupFile((path_ + ".missing").c_str(), kMapAppWin, 0x401125, out, sizeof out);
  EXPECT_STREQ(out, "") << "no map file";
}

TEST_F(MapLookupTest, TruncatedMapNeverFaults) {
  // Every cut of the map reads safely: an empty text, or a location as far
  // as the map went.
  for (size_t cut = 0; cut <= kMap.size(); ++cut) {
    std::string text = Lookup(kMap.substr(0, cut), 0x401125);
    EXPECT_TRUE(text.empty() || text.rfind("At: ", 0) == 0) << "cut at " << cut << ": " << text;
  }
}

TEST_F(MapLookupTest, CorruptMapsNeverFault) {
  // Bytes of the map changed at random (fixed seed), favouring the
  // characters that steer the reader: blanks, colons, digits, letters.
  const char steer[] = " \n:0F9@?LineClass";
  // The standard fixes the sequence of mt19937 for a given seed, so a failing round number can be
  // reproduced.
  std::mt19937 random(1234);
  for (int round = 0; round < 400; ++round) {
    std::string map = kMap;
    const int changes = 1 + static_cast<int>(random() % 8);
    for (int k = 0; k < changes; ++k) {
      char& c = map[random() % map.size()];
      // Half of the changes take a steering character, the other half any byte value. The size is
      // reduced by one to leave out the terminator of `steer`.
      c = random() % 2 ? steer[random() % (sizeof steer - 1)] : static_cast<char>(random());
    }
    // The address moves too, from 0x401125 up to 0x401324, so that different symbols and lines are
    // searched for.
    std::string text = Lookup(map, 0x401125 + random() % 0x200);
    EXPECT_TRUE(text.empty() || text.rfind("At: ", 0) == 0) << "round " << round << ": " << text;
  }
}

// Writes the map itself because Lookup uses a full-size buffer. Sixteen bytes hold fifteen
// characters and the terminator, which cuts the section name after "(C".
TEST_F(MapLookupTest, TextIsCutToTheCallersBuffer) {
  std::ofstream(path_, std::ios::binary | std::ios::trunc) << kMap;
  char out[16];
  MapLookupFile(path_.c_str(), kMapAppWin, 0x401125, out, sizeof out);
  EXPECT_STREQ(out, "At: scene.obj(C");
}

}  // namespace
}  // namespace vv::shell
