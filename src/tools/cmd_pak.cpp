// vvtool pak: list, extract and create PAK archives. Lookups behave as the
// game's (upper-cased request, first match wins); archives are written in the
// game's format with the directory in the order given.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "io/pak_format.h"
#include "tools/command.h"

namespace vv::tools {
namespace {

constexpr const char* kUsage =
    "usage: vvtool pak list ARCHIVE [--json]\n"
    "       vvtool pak extract ARCHIVE [NAME...] [-o DIR]\n"
    "       vvtool pak create ARCHIVE FILE...\n"
    "\n"
    "list     one line per directory record, in directory order: name, size, offset\n"
    "         (tab-separated), or a JSON array with --json\n"
    "extract  writes members into DIR (default: the current directory), looked up as\n"
    "         the game does (upper-cased, first match wins); without names every\n"
    "         member the game can reach\n"
    "create   writes an archive of the files, named by their upper-cased file names,\n"
    "         directory in the order given, data behind the directory\n";

// The directory holds records, not contents, so the stream stays open with it: ReadMember goes
// back to the file for each member.
struct Archive {
  std::ifstream file;
  std::vector<io::PakDirEntry> directory;
};

bool OpenArchive(const std::string& path, Archive* a, std::string* error) {
  a->file.open(path, std::ios::binary);
  std::error_code ec;
  // The error_code form reports a missing file through ec instead of throwing, so it shares one
  // message with a failed open.
  const auto size = std::filesystem::file_size(path, ec);
  if (!a->file || ec) {
    *error = "cannot open " + path;
    return false;
  }
  uint8_t header[io::kPakHeaderSize];
  uint32_t count = 0;
  // The header is parsed only after a full read, so a file shorter than a header gets the same
  // message as one with a wrong header.
  if (!a->file.read(reinterpret_cast<char*>(header), sizeof header) || !io::ParsePakHeader(header, &count)) {
    *error = path + ": not a PAK archive";
    return false;
  }
  // Reads on from where the stream stands, just behind the header. Nothing may move the stream
  // between the header read and ParsePakDirectory. A short read returns false.
  io::PakByteSource source = [&](uint8_t* out, size_t n) {
    return static_cast<bool>(a->file.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n)));
  };
  std::string why;
  if (!io::ParsePakDirectory(source, count, size, &a->directory, &why)) {
    *error = path + ": " + why;
    return false;
  }
  return true;
}

bool ReadMember(Archive& a, const io::PakDirEntry& e, std::vector<uint8_t>* out) {
  out->resize(e.size);
  // An earlier read that failed would leave its error flag set, and seekg does nothing on a stream
  // in that state.
  a.file.clear();
  a.file.seekg(e.offset);
  // True only when the full size was read; an empty member reads nothing and succeeds.
  return static_cast<bool>(a.file.read(reinterpret_cast<char*>(out->data()), e.size));
}

// A member name that is safe as a file name in the output directory.
bool SafeFileName(const std::string& name) {
  // Either kind of slash is refused, and so are the two folder names, because Extract joins the
  // name straight onto its output folder.
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

// Adds an error message to WriteAll and nothing else: how an existing file is replaced is up to
// WriteAll.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  if (WriteAll(path, bytes)) return true;
  *error = "cannot write " + path;
  return false;
}

int List(Args& args) {
  const bool json = TakeFlag(args, "--json");
  if (args.size() != 1) return Fail("pak list takes one ARCHIVE (see vvtool pak --help)");
  Archive a;
  std::string error;
  if (!OpenArchive(args[0], &a, &error)) return Fail(error);
  if (json) {
    auto list = nlohmann::ordered_json::array();
    for (const auto& e : a.directory) list.push_back({{"name", e.name}, {"size", e.size}, {"offset", e.offset}});
    // Names may hold bytes that are not UTF-8, on which dump would throw by default; here they
    // become replacement characters. The plain listing prints the bytes as they are.
    std::cout << list.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  } else {
    for (const auto& e : a.directory) std::cout << e.name << '\t' << e.size << '\t' << e.offset << '\n';
  }
  return 0;
}

int Extract(Args& args) {
  std::string dir = ".";
  TakeOption(args, "-o", &dir);
  if (args.empty()) return Fail("pak extract needs an ARCHIVE (see vvtool pak --help)");
  Archive a;
  std::string error;
  if (!OpenArchive(args[0], &a, &error)) return Fail(error);
  std::vector<int> chosen;
  if (args.size() > 1) {
    for (size_t i = 1; i < args.size(); ++i) {
      // All requested names are looked up before anything is written, so one unknown name stops
      // the command with no file extracted.
      const int k = io::FindPakMember(a.directory, args[i].c_str());
      if (k < 0) return Fail("no member " + args[i] + " in " + args[0]);
      chosen.push_back(k);
    }
  } else {
    // Later records with a name already seen are unreachable in the game.
    std::set<std::string> seen;
    for (size_t i = 0; i < a.directory.size(); ++i) {
      // insert reports true for a name's first appearance only: records A, B, A give indices 0 and
      // 1.
      if (seen.insert(a.directory[i].name).second) chosen.push_back(static_cast<int>(i));
    }
  }
  std::error_code ec;
  // The error is not examined; a folder that could not be made shows up at the first write.
  std::filesystem::create_directories(dir, ec);
  int status = 0;
  std::vector<uint8_t> bytes;
  for (int k : chosen) {
    const auto& e = a.directory[static_cast<size_t>(k)];
    if (!SafeFileName(e.name)) {
      // Remembers the failure and goes on, so the other members are still extracted but the exit
      // status reports the skipped one. Read and write errors end the command at once.
      status = Fail("member name '" + e.name + "' is not a plain file name; not extracted");
      continue;
    }
    if (!ReadMember(a, e, &bytes)) return Fail(args[0] + ": cannot read member " + e.name);
    if (!WriteFileAtomically(dir + "/" + e.name, bytes, &error)) return Fail(error);
    std::cout << e.name << '\n';
  }
  return status;
}

int Create(Args& args) {
  if (args.empty()) return Fail("pak create needs an ARCHIVE and its FILEs (see vvtool pak --help)");
  std::vector<io::PakMemberSource> members;
  std::set<std::string> names;
  for (size_t i = 1; i < args.size(); ++i) {
    io::PakMemberSource m;
    m.name = std::filesystem::path(args[i]).filename().string();
    // Requests are upper-cased before the search, so a stored lower-case name could not be found.
    // "art/logo.bmp" is stored as "LOGO.BMP".
    io::UpperAscii(&m.name);
    std::ifstream in(args[i], std::ios::binary);
    if (!in) return Fail("cannot read " + args[i]);
    m.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Compared after folders are cut off and case is raised, so "a/x.bmp" and "b/X.BMP" clash.
    // With the first match winning, the second could never be looked up.
    if (!names.insert(m.name).second) return Fail("two files give the member name " + m.name);
    members.push_back(std::move(m));
  }
  std::vector<uint8_t> image;
  std::string error;
  // The whole image is built in memory first, so a refused member list leaves an existing archive
  // alone.
  if (!io::BuildPakImage(members, &image, &error)) return Fail(error);
  if (!WriteFileAtomically(args[0], image, &error)) return Fail(error);
  return 0;
}

int Run(const Args& args) {
  return RunSubcommands(args, "pak", kUsage, {{"list", &List}, {"extract", &Extract}, {"create", &Create}});
}

RegisterCommand reg({"pak", "list, extract and create PAK archives", &Run});

}  // namespace
}  // namespace vv::tools
