// Checks of the built demo data (build/data): every file and archive member
// the engine opens is there, in the layout and within the size its reader
// allows, and the scenes load and compile cleanly under vvtool.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "io/pak_format.h"
#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(VV_BINARY_DIR) / "data";
const fs::path kVvtool = fs::path(VV_BINARY_DIR) / "bin" / "vvtool";

// A file that is missing or can't be opened gives an empty vector, not an error; Load relies on
// this to tell that the data was not built.
std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The whole archive in memory with its directory by name. The entries hold offsets into `image`,
// not pointers, so they stay valid when an Archive is moved into the cache. The accessors use
// at(), which throws for a name that is not a member.
struct Archive {
  std::vector<uint8_t> image;
  std::map<std::string, vv::io::PakDirEntry> members;

  const uint8_t* Data(const std::string& name) const { return image.data() + members.at(name).offset; }
  uint32_t Size(const std::string& name) const { return members.at(name).size; }
  // A picture starts with its width and height as 16-bit little-endian numbers: the bytes 80 02 E0
  // 01 mean 640 x 480.
  int Width(const std::string& name) const { return Data(name)[0] | Data(name)[1] << 8; }
  int Height(const std::string& name) const { return Data(name)[2] | Data(name)[3] << 8; }
};

// Loads an archive of the data folder once; skips the test when the data was not built.
const Archive* Load(const std::string& relative) {
  // Shared by all tests of the process. A std::map never moves its nodes, so the pointers handed
  // out stay valid when further archives are added.
  static std::map<std::string, Archive> cache;
  if (auto it = cache.find(relative); it != cache.end()) return &it->second;
  Archive a;
  a.image = ReadAll(kData / relative);
  // Null without a recorded failure lets the caller skip. Nothing is cached, so the next call
  // tries the file again.
  if (a.image.empty()) return nullptr;
  std::vector<vv::io::PakDirEntry> dir;
  std::string error;
  // A file that exists but does not parse is a failure. The caller then runs into GTEST_SKIP as
  // well, but googletest reports a test with a recorded failure as failed, not as skipped.
  if (!vv::io::ParsePakImage(a.image, &dir, &error)) {
    ADD_FAILURE() << relative << ": " << error;
    return nullptr;
  }
  for (auto& e : dir) a.members.emplace(e.name, e);
  return &cache.emplace(relative, std::move(a)).first->second;
}

// Declares `var` in the caller's scope and leaves the calling function when the archive is absent.
// It therefore works only in functions returning void, and it expands to several statements, so it
// must not be the unbraced body of an if or a loop. Inside a loop over archives, the first absent
// one ends the whole test.
#define LOAD_OR_SKIP(var, path)                                                          \
  const Archive* var = Load(path);                                                       \
  if (!var) GTEST_SKIP() << (kData / path).string() << " is not built (target demo_data)"

// `digits` is a minimum width filled with zeros: 3 with two digits gives "03", while 12 with one
// digit stays "12".
std::string Num(const std::string& prefix, int n, int digits, const std::string& ext) {
  char b[16];
  std::snprintf(b, sizeof b, "%0*d", digits, n);
  return prefix + b + ext;
}

// Both ends are included, and a range with `from` above `to` adds nothing.
void AddRange(std::vector<std::string>& v, const std::string& prefix, int from, int to, int digits, const std::string& ext) {
  for (int i = from; i <= to; ++i) v.push_back(Num(prefix, i, digits, ext));
}

// The members the engine loads unconditionally (or on a gesture it can play).
std::vector<std::string> MenuMembers() {
  std::vector<std::string> m = {"VASK2.BM", "_SAMOCH1.BM", "D1.FLX", "LADEN.BM", "LOGOQN.BM", "LOGO.BM", "LOGORZ.BM"};
  AddRange(m, "WSK", 0, 8, 2, ".BM");
  AddRange(m, "CD", 0, 39, 2, ".BM");
  return m;
}

std::vector<std::string> ResourceMembers() {
  std::vector<std::string> m = {"WSK.BM", "WSK_PLUS.BM", "WSK_MIN.BM", "ELEM.LST", "TOPMGR.BM", "OPTGR.BM", "L_ARROW.BM",
                                "R_ARROW.BM", "BELKA.BM", "RAMKA.BM", "SPLUWA_2.BM", "CIEN1.BM", "RAMA.BM", "SUWAK.BM",
                                "SFX.S16", "TALK.S16", "VARIABLE.ALL", "VASBM.BM", "COPBM.BM", "TEKST.COD", "FACEV.PBM",
                                "FACEVAW.PBM", "POCISK.BM", "POCISK2.BM"};
  // Only the even numbers are required here, CD00 to CD38, whereas MENU.PAK needs all forty.
  for (int i = 0; i <= 38; i += 2) m.push_back(Num("CD", i, 2, ".BM"));
  // Makes eight names, from STRZA_1.BM to LUPA_2.BM.
  for (const char* tool : {"STRZA_", "REKA_", "PIESC_", "LUPA_"})
    for (int set = 1; set <= 2; ++set) m.push_back(tool + std::to_string(set) + ".BM");
  AddRange(m, "KOLT", 1, 4, 2, ".BM");
  AddRange(m, "WSK", 0, 8, 2, ".BM");
  AddRange(m, "FIS", 0, 9, 2, ".BM");
  AddRange(m, "HAN", 1, 10, 2, ".BM");
  AddRange(m, "LUPA", 1, 9, 2, ".BM");
  AddRange(m, "BLIR", 0, 4, 2, ".BM");
  AddRange(m, "MASKA", 1, 9, 2, ".BM");
  AddRange(m, "M", 0, 4, 2, ".BM");
  // The second value is the width of the frame number, which differs by prefix: STDN0001.BM,
  // LEFT001.BM, RIGHT01.BM.
  const std::pair<const char*, int> exits[] = {{"STDN", 4}, {"STUP", 4}, {"LEFT", 3}, {"RIGHT", 2},
                                               {"TOIN", 4}, {"TOUT", 4}, {"SCLF", 4}, {"SCRG", 4}};
  for (auto [prefix, digits] : exits) AddRange(m, prefix, 1, 15, digits, ".BM");
  for (int w : {220, 240, 260, 280, 300, 310, 316}) m.push_back("CM" + std::to_string(w) + ".BIN");
  for (int w : {240, 260, 280, 300, 312}) m.push_back("IM" + std::to_string(w) + ".PBM");
  AddRange(m, "OCVA", 1, 3, 1, ".PBM");
  AddRange(m, "USVA", 1, 5, 1, ".PBM");
  AddRange(m, "OVAW", 1, 3, 1, ".PBM");
  AddRange(m, "UVAW", 1, 5, 1, ".PBM");
  // Twelve frames for each of the five prefixes, numbered with two digits, as in SH_FR01.PBM.
  for (const char* s : {"SH_FR", "SH_PR", "SH_BA", "SHSFR", "SHSBA"}) AddRange(m, s, 1, 12, 2, ".PBM");
  AddRange(m, "SHROT", 1, 17, 2, ".PBM");
  return m;
}

std::vector<std::string> GlobalMembers() {
  std::vector<std::string> m = {"GLOBAL.ICS", "GLOBAL.FCM", "SSFR2.PBM", "SSPR2.PBM", "SSBA2.PBM", "SSSP2.PBM", "SSST2.PBM",
                                "STFRW13.PBM", "STPRW13.PBM", "STBAW13.PBM", "STSFW13.PBM", "STSBW13.PBM",
                                "ROTP.SFB", "ROTW.SFB", "PROPRO.SFB", "OBPLBF.SFB", "OBPLFB.SFB",
                                "N010.SND", "N020.SND", "N030.SND"};
  // Each prefix comes plain and with a W added, and each of the two has twelve frames and one .SFB
  // table. These frame numbers have no leading zero: FRON1.PBM to FRON12.PBM.
  for (const char* v : {"FRON", "PROF", "BACK", "SKFR", "SKBA"}) {
    AddRange(m, v, 1, 12, 1, ".PBM");
    AddRange(m, std::string(v) + "W", 1, 12, 1, ".PBM");
    m.push_back(std::string(v) + ".SFB");
    m.push_back(std::string(v) + "W.SFB");
  }
  // The 32 frames agree with the eight tables of the next line, at the four records a table that
  // FixedSizesAndRecordCounts expects of the first and last.
  AddRange(m, "OBPL", 1, 32, 2, ".PBM");
  AddRange(m, "OBPL_", 0, 7, 1, ".SFB");
  for (const char* t : {"PROPRO", "OBPLBF", "OBPLFB"}) AddRange(m, t, 1, 8, 1, ".PBM");
  AddRange(m, "ROTP", 1, 17, 2, ".PBM");
  AddRange(m, "ROTW", 1, 17, 2, ".PBM");
  // Combines seven stems with two suffixes into fourteen names, such as INV_C.BM and OPT2_M.BM.
  for (const char* o : {"_C", "_M"})
    for (const char* p : {"INV", "A_UP1", "A_DN1", "OPT1", "A_UP2", "A_DN2", "OPT2"}) m.push_back(std::string(p) + o + ".BM");
  AddRange(m, "FIR", 0, 31, 2, ".BM");
  return m;
}

// Every scene needs its .CCG and .MCC member. The longer list applies to SC034 alone, so a new
// scene is held to the two basic members until it is added here.
std::vector<std::string> SceneMembers(const std::string& scene) {
  std::vector<std::string> m = {scene + ".CCG", scene + ".MCC"};
  if (scene == "SC034")
    for (const char* ext : {".DCN", ".FCC", ".PCS", ".ACE", ".ACI", ".SSD", ".ICS", ".FCM"}) m.push_back(scene + ext);
  if (scene == "SC034")
    for (const char* s : {"KROK1.PSD", "KROK2.PSD"}) m.push_back(s);
  return m;
}

TEST(DemoData, EveryArchiveMemberTheEngineLoadsIsPresent) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"MENU.PAK", MenuMembers()},
      {"RESOURCE/RESOURCE.PAK", ResourceMembers()},
      {"GLOBAL.PAK", GlobalMembers()},
      {"ACTION/SC034.PHK", SceneMembers("SC034")},
      {"ACTION/SC035.PHK", SceneMembers("SC035")},
      {"ACTION/SC008B.PHK", SceneMembers("SC008B")},
  };
  for (const auto& [path, members] : cases) {
    // An absent archive skips the rest of the loop too, so the archives after it go unchecked in
    // that run.
    LOAD_OR_SKIP(archive, path);
    for (const auto& name : members) EXPECT_TRUE(archive->members.count(name)) << path << " lacks " << name;
    // This goes over everything in the archive, not just the required names, so that extra members
    // follow the upper-case rule as well.
    for (const auto& [name, entry] : archive->members) {
      std::string upper = name;
      // UpperAscii changes its argument in place, hence the copy; the key of the map stays as it
      // was read.
      vv::io::UpperAscii(&upper);
      EXPECT_EQ(name, upper) << path << ": a lower-case member can never be found";
    }
  }
}

TEST(DemoData, LooseFilesAndFoldersArePresent) {
  // MENU.PAK stands for the whole data set: without it the test is skipped, and once it exists any
  // other absent file is a failure. The names are checked in exactly this spelling, which matters
  // on a case-sensitive file system.
  if (!fs::exists(kData / "MENU.PAK")) GTEST_SKIP() << "the demo data is not built (target demo_data)";
  for (const char* f : {"MUSIC/TR02-22.PMS", "MUSIC/TR202-22.PMS", "MOVIES/DEMO16.AVX", "MOVIES/DEMO16.DLG",
                        "MOVIES/OUTRO16.AVX", "MOVIES/OUTRO16.DLG", "MOVIES/OUTRO16.BM", "MOVIES/credits.pbm",
                        "MOVIES/cykl1.bm", "MOVIES/cykl2.bm", "MOVIES/cykl3.bm"})
    EXPECT_TRUE(fs::is_regular_file(kData / f)) << f;
  EXPECT_TRUE(fs::is_directory(kData / "SAVEGAME"));
}

// Size limits of the buffers the engine loads these files into.
TEST(DemoData, SizeCapsHold) {
  // A cap applies to every member that starts with `prefix` and ends with `suffix`; an empty
  // string matches everything. The limit itself is still allowed.
  struct Cap {
    const char* archive;
    std::string prefix, suffix;  // every member matching both
    uint32_t max_bytes;
    const char* why;
  };
  // One member may fall under several rows and must satisfy each of them. SSFR2.PBM, for example,
  // is held to 14000 bytes by the "SS" row and to 200000 by the row for every .PBM.
  const Cap caps[] = {
      {"MENU.PAK", "WSK", ".BM", 1000, "menu pointer frames"},
      {"MENU.PAK", "CD", ".BM", 1800, "menu disc frames"},
      {"MENU.PAK", "D1.FLX", "", 830000, "menu animation"},
      {"GLOBAL.PAK", "SS", "2.PBM", 14000, "standing images"},
      {"GLOBAL.PAK", "ST", "W13.PBM", 14000, "standing images, second outfit"},
      {"GLOBAL.PAK", "INV_", ".BM", 400000, "inventory background region"},
      {"GLOBAL.PAK", "", ".PBM", 200000, "gesture and film frames go through the load buffer"},
      {"GLOBAL.PAK", "GLOBAL.", "", 200000, "text buffer"},
      {"ACTION/SC034.PHK", "KLUCZ", "", 3540, "inventory item picture"},
      {"ACTION/SC034.PHK", "FONTANNA", "", 78000, "kind 8 element staging buffer"},
      {"ACTION/SC035.PHK", "LATERNE", "", 78000, "kind 8 element staging buffer"},
      {"ACTION/SC034.PHK", "", ".PSD", 200000, "compressed scene sounds"},
      {"ACTION/SC034.PHK", "TLO", ".BM", 975364, "background buffer"},
      {"ACTION/SC035.PHK", "TLO", ".BM", 975364, "background buffer"},
      {"RESOURCE/RESOURCE.PAK", "", ".COD", 200000, "text buffer"},
  };
  for (const Cap& c : caps) {
    LOAD_OR_SKIP(archive, c.archive);
    int matched = 0;
    for (const auto& [name, e] : archive->members) {
      // The length test comes before the comparison because the subtraction is unsigned and would
      // wrap for a name shorter than the suffix.
      if (name.rfind(c.prefix, 0) != 0 || name.size() < c.suffix.size() ||
          name.compare(name.size() - c.suffix.size(), c.suffix.size(), c.suffix) != 0)
        continue;
      ++matched;
      EXPECT_LE(e.size, c.max_bytes) << c.archive << " " << name << " (" << c.why << ")";
    }
    // Without this count a renamed member or a mistyped pattern would match nothing and the cap
    // would pass unnoticed.
    EXPECT_GT(matched, 0) << c.archive << ": nothing matches " << c.prefix << "*" << c.suffix;
  }
  // Absent files are passed over here, since LooseFilesAndFoldersArePresent already reports them.
  for (const auto& [file, cap] : std::vector<std::pair<std::string, uintmax_t>>{
           {"MOVIES/credits.pbm", 320000}, {"MOVIES/cykl1.bm", 116000}, {"MOVIES/cykl2.bm", 116000},
           {"MOVIES/cykl3.bm", 116000}, {"MOVIES/DEMO16.DLG", 409600}, {"MOVIES/OUTRO16.DLG", 409600}})
    if (fs::exists(kData / file)) {
      EXPECT_LE(fs::file_size(kData / file), cap) << file;
    }
}

// Full-screen pictures are copied into 640 x 480 buffers; hotspot tables are read by record count.
TEST(DemoData, FixedSizesAndRecordCounts) {
  LOAD_OR_SKIP(menu, "MENU.PAK");
  for (const char* n : {"VASK2.BM", "LOGOQN.BM", "LOGO.BM", "LOGORZ.BM"}) {
    EXPECT_EQ(menu->Width(n), 640) << n;
    EXPECT_EQ(menu->Height(n), 480) << n;
  }
  LOAD_OR_SKIP(global, "GLOBAL.PAK");
  // The second number counts records of six bytes each, so FRON.SFB must be 72 bytes and ROTP.SFB
  // 102. The counts match the frames listed in GlobalMembers: twelve for FRON, seventeen for ROTP,
  // eight for PROPRO.
  const std::pair<std::string, uint32_t> tables[] = {
      {"FRON.SFB", 12}, {"PROF.SFB", 12}, {"BACK.SFB", 12}, {"SKFR.SFB", 12}, {"SKBA.SFB", 12},
      {"FRONW.SFB", 12}, {"PROFW.SFB", 12}, {"BACKW.SFB", 12}, {"SKFRW.SFB", 12}, {"SKBAW.SFB", 12},
      {"OBPL_0.SFB", 4}, {"OBPL_7.SFB", 4}, {"PROPRO.SFB", 8}, {"OBPLBF.SFB", 8}, {"OBPLFB.SFB", 8},
      {"ROTP.SFB", 17}, {"ROTW.SFB", 17}};
  for (const auto& [name, records] : tables) EXPECT_EQ(global->Size(name), 6 * records) << name;
  LOAD_OR_SKIP(res, "RESOURCE/RESOURCE.PAK");
  // The size is 320 bytes whatever width the name carries.
  for (int w : {220, 240, 260, 280, 300, 310, 316}) EXPECT_EQ(res->Size("CM" + std::to_string(w) + ".BIN"), 320u);
}

// Every 16-bit picture is exactly header + pixels, every packed picture
// unpacks to exactly width x height pixels: a wrong layout would draw garbage.
TEST(DemoData, PicturesAreWellFormed) {
  // These .BM members hold one byte per pixel after 260 bytes, while the other .BM members hold
  // two bytes per pixel after four. The suffix can't tell them apart, so a new picture of the
  // first kind has to be listed here.
  const std::set<std::string> image8 = {"CIEN1.BM", "MASKA01.BM", "MASKA02.BM", "MASKA03.BM", "MASKA04.BM", "MASKA05.BM",
                                        "MASKA06.BM", "MASKA07.BM", "MASKA08.BM", "MASKA09.BM", "M00.BM", "M01.BM",
                                        "M02.BM", "M03.BM", "M04.BM"};
  for (const char* path : {"MENU.PAK", "RESOURCE/RESOURCE.PAK", "GLOBAL.PAK", "ACTION/SC034.PHK", "ACTION/SC035.PHK"}) {
    LOAD_OR_SKIP(archive, path);
    for (const auto& [name, e] : archive->members) {
      // Computed for every member, but it means something only for pictures; the suffix tests
      // below decide whether it is used. The cast makes the multiplication run in size_t.
      const size_t pixels = static_cast<size_t>(archive->Width(name)) * archive->Height(name);
      // The size check keeps the subtraction from wrapping. A .PBM name does not count as .BM,
      // because its last three characters are "PBM" without the dot.
      const bool bm = name.size() > 3 && name.compare(name.size() - 3, 3, ".BM") == 0;
      const bool pbm = name.size() > 4 && name.compare(name.size() - 4, 4, ".PBM") == 0;
      if (bm && image8.count(name)) {
        EXPECT_EQ(e.size, 260 + pixels) << path << " " << name;
      } else if (bm) {
        // A 640 x 480 picture comes to 4 + 2 * 307200 = 614404 bytes.
        EXPECT_EQ(e.size, 4 + 2 * pixels) << path << " " << name;
      } else if (pbm) {
        const uint8_t* p = archive->Data(name);
        // Counts the pixels the packed stream would give without storing them. An even byte is one
        // pixel; an odd byte is followed by a count and stands for that many. The bytes 03 05 04
        // make 5 + 1 = 6 pixels.
        size_t at = 260, made = 0;
        while (made < pixels && at < e.size) {
          const uint8_t b = p[at++];
          // If the stream ends right after an odd byte, nothing is added and the loop stops, so
          // the read stays inside the member.
          if (b & 1) made += at < e.size ? p[at++] : 0;
          else ++made;
        }
        // Catches both directions: a stream that ends early makes too few pixels, and a last run
        // that goes past the picture makes too many.
        EXPECT_EQ(made, pixels) << path << " " << name << ": packed stream size";
      }
    }
  }
}

// VARIABLE.ALL names every built-in variable the engine addresses by index.
TEST(DemoData, VariablesDefineTheBuiltIns) {
  LOAD_OR_SKIP(res, "RESOURCE/RESOURCE.PAK");
  // The length is given explicitly, so the member needs no terminating zero.
  const std::string text(reinterpret_cast<const char*>(res->Data("VARIABLE.ALL")), res->Size("VARIABLE.ALL"));
  std::set<std::string> names;
  size_t i = 0;
  // Returns the next run of bytes above 32 and moves `i` past it; an empty result means the end of
  // the text. The casts keep bytes from 128 up from turning negative where char is signed, which
  // would make them count as blanks.
  auto word = [&]() {
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) ++i;
    const size_t s = i;
    while (i < text.size() && static_cast<unsigned char>(text[i]) > 32) ++i;
    return text.substr(s, i - s);
  };
  // The text is read as pairs: the first word is the name, the second is read and dropped. Without
  // the second call the words that follow the names would enter the set too.
  for (std::string n = word(); !n.empty(); n = word()) {
    names.insert(n);
    word();
  }
  for (const char* n : {"GUN", "LAST", "RAND", "MOUSEX", "MOUSEY", "VASKX", "VASKY", "MENU", "SHOOT", "SLAP", "SHIFTX",
                        "LANVER", "ISSOUND", "LIGHTVER", "VASKISMENU", "VASKISWOJ", "MARZECZY", "OCHR"})
    EXPECT_TRUE(names.count(n)) << n;
}

// Runs vvtool in the data folder, as the game runs there (archive paths are
// relative to it); returns its exit code and output, -1 when the command does not exist.
int Vvtool(const std::string& args, std::string* output) {
  // Standard error is merged into the output so that an "unknown command" message is seen wherever
  // the tool prints it. The quotes keep paths with blanks whole, and && keeps the tool from
  // running in the wrong folder if cd fails.
  const std::string cmd = "cd '" + kData.string() + "' && '" + kVvtool.string() + "' " + args + " 2>&1";
  const vv::testing::CommandResult r = vv::testing::RunCommand(cmd);
  output->append(r.out);
  // The search covers all of `output`, including text from before this call, because the output is
  // appended. Callers have to clear the string between commands.
  if (output->find("unknown command") != std::string::npos) return -1;
  return r.status;
}

// The parameter is the scene name, used both for the archive file and for the scene inside it.
// Each scene is a test of its own, so skipping one leaves the others running.
class DemoScene : public ::testing::TestWithParam<const char*> {};

TEST_P(DemoScene, LoadsAndCompilesCleanly) {
  const std::string scene = GetParam();
  const std::string archive = "ACTION/" + scene + ".PHK";
  if (!fs::exists(kData / archive)) GTEST_SKIP() << archive << " is not built (target demo_data)";
  if (!fs::exists(kVvtool)) GTEST_SKIP() << "vvtool is not built";
  const std::string key = "--key " VV_DEMO_KEY;
  std::string out;
  const int dump = Vvtool("scene dump " + archive + " " + scene + " " + key, &out);
  // Tested before the exit code is compared, so that a tool without this command skips the test
  // instead of failing it.
  if (dump == -1) GTEST_SKIP() << "vvtool scene dump does not exist yet";
  EXPECT_EQ(dump, 0) << out;
  // Keeps the messages of the dump out of the next command's search for "unknown command" and out
  // of its failure text.
  out.clear();
  // Needs RESOURCE.PAK besides the scene's archive; both paths are relative to the data folder,
  // where Vvtool runs the command.
  const int check = Vvtool("script check " + archive + " " + scene + " " + key + " --resource RESOURCE/RESOURCE.PAK", &out);
  if (check == -1) GTEST_SKIP() << "vvtool script check does not exist yet";
  EXPECT_EQ(check, 0) << out;
}

// A scene added here also needs its archive in the lists of the tests above, which name their
// archives one by one.
INSTANTIATE_TEST_SUITE_P(AllScenes, DemoScene, ::testing::Values("SC034", "SC035", "SC008B"));

}  // namespace
