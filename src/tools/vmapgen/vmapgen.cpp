// vmapgen: writes "vmap.map" for a linked program, from its ELF symbol table
// and its DWARF line table (as readelf decodes it), in the linker-map layout
// that the crash handler's MapLookup reads. A build tool; not in the game.
//
//   vmapgen PROGRAM OUTPUT [--source-root DIR] [--build-dir DIR] [--readelf PATH]
#include <elf.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "shell/map_lookup.h"

namespace {

// The map's segment numbers: the lookup keeps bases for 0..4 only, so the
// sections that matter get the low numbers.
struct SegmentChoice {
  const char* name;
  int number;
  const char* cls;
};
constexpr SegmentChoice kSegments[] = {
    {".text", 1, "CODE"}, {".rodata", 2, "DATA"}, {".data", 3, "DATA"}, {".bss", 4, "DATA"}};
constexpr int kFirstOtherSegment = 5;

// The relocation anchor of the running program (vv::shell::kMapAnchor); the
// lookup knows it by the name "AppWin".
constexpr const char* kAnchorSymbol = "_ZN2vv5shell10kMapAnchorE";

struct Section {
  std::string name;
  uint64_t addr = 0;
  uint64_t size = 0;
  bool alloc = false;
  bool exec = false;
  int segment = 0;  // 0: not listed
};

struct Symbol {
  uint64_t addr;
  int segment;
  uint64_t offset;
  std::string word;  // the name as the map writes it
  bool function;
};

struct LineRow {
  std::string section;  // "object(source)"
  int line;
};

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "vmapgen: %s\n", why.c_str());
  std::exit(1);
}

std::string Hex(uint64_t v, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*llX", digits, static_cast<unsigned long long>(v));
  return buf;
}

std::string Where(int segment, uint64_t offset) { return Hex(segment, 4) + ":" + Hex(offset, 8); }

std::string Basename(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One word of the map: blanks would split it.
std::string OneWord(std::string s) {
  std::replace_if(s.begin(), s.end(), [](unsigned char c) { return c <= ' '; }, '_');
  return s.empty() ? "_" : s;
}

// The demangled name without its parameter list (the last parenthesised
// group at the top level), e.g. "vv::shell::CrashTestRead".
std::string WithoutParameters(const std::string& name) {
  int angle = 0;
  int paren = 0;
  size_t last_open = std::string::npos;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c == '<') ++angle;
    else if (c == '>' && angle > 0) --angle;
    else if (c == '(') {
      if (paren == 0 && angle == 0) last_open = i;
      ++paren;
    } else if (c == ')' && paren > 0) {
      --paren;
    }
  }
  // "(anonymous namespace)" and the like are not a parameter list.
  if (last_open == std::string::npos || last_open == 0 || name[last_open - 1] == ':') return name;
  return name.substr(0, last_open);
}

// C++ names are written decorated, "?<name>@@<mangled>", as the lookup
// expects: it shows a blank and the name up to the first "@".
std::string MapWord(const std::string& mangled) {
  if (mangled == kAnchorSymbol) return "?AppWin@@" + mangled;
  if (mangled.rfind("_Z", 0) != 0) return OneWord(mangled);
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> plain(
      abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
  if (status != 0 || !plain) return OneWord(mangled);
  std::string name = OneWord(WithoutParameters(plain.get()));
  name.erase(std::remove(name.begin(), name.end(), '@'), name.end());
  return "?" + name + "@@" + mangled;
}

std::vector<char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot open " + path);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <typename T>
const T* At(const std::vector<char>& image, uint64_t offset, uint64_t count = 1) {
  if (offset > image.size() || count > (image.size() - offset) / sizeof(T)) {
    Fail("the program file is cut short or not a 64-bit ELF file");
  }
  return reinterpret_cast<const T*>(image.data() + offset);
}

struct Program {
  std::vector<Section> sections;
  std::vector<Symbol> symbols;
  uint64_t entry = 0;
};

Program ReadElf(const std::string& path) {
  std::vector<char> image = ReadFile(path);
  const auto* eh = At<Elf64_Ehdr>(image, 0);
  if (std::memcmp(eh->e_ident, ELFMAG, SELFMAG) != 0 || eh->e_ident[EI_CLASS] != ELFCLASS64) {
    Fail(path + " is not a 64-bit ELF file");
  }
  const auto* sh = At<Elf64_Shdr>(image, eh->e_shoff, eh->e_shnum);
  if (eh->e_shstrndx >= eh->e_shnum) Fail(path + ": no section names");
  const Elf64_Shdr& names = sh[eh->e_shstrndx];
  auto str = [&](const Elf64_Shdr& table, uint32_t index) -> std::string {
    if (index >= table.sh_size) return "";
    const uint64_t at = table.sh_offset + index;
    const char* s = At<char>(image, at);
    return std::string(s, strnlen(s, std::min<uint64_t>(table.sh_size - index, image.size() - at)));
  };

  Program p;
  p.entry = eh->e_entry;
  int next_segment = kFirstOtherSegment;
  for (int i = 0; i < eh->e_shnum; ++i) {
    Section s;
    s.name = str(names, sh[i].sh_name);
    s.addr = sh[i].sh_addr;
    s.size = sh[i].sh_size;
    s.alloc = (sh[i].sh_flags & SHF_ALLOC) != 0;
    s.exec = (sh[i].sh_flags & SHF_EXECINSTR) != 0;
    for (const SegmentChoice& c : kSegments) {
      if (s.name == c.name) s.segment = c.number;
    }
    p.sections.push_back(s);
  }
  for (Section& s : p.sections) {
    if (s.alloc && s.segment == 0 && s.addr != 0) s.segment = next_segment++;
  }

  for (int i = 0; i < eh->e_shnum; ++i) {
    if (sh[i].sh_type != SHT_SYMTAB || sh[i].sh_link >= eh->e_shnum) continue;
    const Elf64_Shdr& strings = sh[sh[i].sh_link];
    uint64_t count = sh[i].sh_entsize ? sh[i].sh_size / sh[i].sh_entsize : 0;
    const auto* syms = At<Elf64_Sym>(image, sh[i].sh_offset, count);
    for (uint64_t k = 0; k < count; ++k) {
      const Elf64_Sym& sym = syms[k];
      if (sym.st_shndx == SHN_UNDEF || sym.st_shndx >= p.sections.size()) continue;
      std::string name = str(strings, sym.st_name);
      bool function = ELF64_ST_TYPE(sym.st_info) == STT_FUNC;
      if (name.empty() || (!function && name != kAnchorSymbol)) continue;
      const Section& home = p.sections[sym.st_shndx];
      if (home.segment == 0) continue;
      p.symbols.push_back({sym.st_value, home.segment, sym.st_value - home.addr, MapWord(name),
                           function});
    }
  }
  std::stable_sort(p.symbols.begin(), p.symbols.end(),
                   [](const Symbol& a, const Symbol& b) { return a.addr < b.addr; });
  return p;
}

// Rows of `readelf -W --debug-dump=decodedline`: a "CU: <path>:" line opens
// a compilation unit, a "<path>:" line switches the file, and each row is
// "<file> <line> 0x<address> [view] [x]". The last row for an address wins,
// as it is the one that holds for the instruction there.
std::map<uint64_t, LineRow> ReadLines(const std::string& readelf, const std::string& program,
                                      const std::string& source_root, const std::string& build_dir,
                                      const Section& text) {
  std::map<uint64_t, LineRow> rows;
  std::string command = "'" + readelf + "' -W --debug-dump=decodedline '" + program + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return rows;
  auto relative = [&](std::string path) {
    // A compiler launcher may hand the compiler paths relative to the build
    // folder (ccache's base_dir does): resolve them before cutting the root.
    if (!build_dir.empty() && !path.empty() && path[0] != '/')
      path = (std::filesystem::path(build_dir) / path).lexically_normal().string();
    if (!source_root.empty() && path.rfind(source_root + "/", 0) == 0) {
      return path.substr(source_root.size() + 1);
    }
    return path;
  };
  std::string object = "unknown.o";
  std::string section = object + "(unknown)";
  std::string unit_section = section;  // the compilation unit's own source
  char buf[8192];
  while (fgets(buf, sizeof buf, pipe)) {
    std::string line(buf);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.empty()) continue;
    if (line.back() == ':' && line[0] != ' ' && line.rfind("Contents of", 0) != 0) {
      std::string path = line.substr(0, line.size() - 1);
      bool unit = path.rfind("CU: ", 0) == 0;
      if (unit) {
        path = path.substr(4);
        object = Basename(path) + ".o";
      }
      section = OneWord(object + "(" + relative(path) + ")");
      if (unit) unit_section = section;
      continue;
    }
    std::istringstream words(line);
    std::vector<std::string> w((std::istream_iterator<std::string>(words)),
                               std::istream_iterator<std::string>());
    // The end of a sequence ("-" for the line) returns to the unit's own
    // file, and readelf prints no file line for that.
    if (w.size() >= 2 && w[1] == "-") {
      section = unit_section;
      continue;
    }
    for (size_t i = 1; i < w.size(); ++i) {
      if (w[i].rfind("0x", 0) != 0 || w[i - 1].find_first_not_of("0123456789") != std::string::npos) {
        continue;
      }
      uint64_t addr = std::strtoull(w[i].c_str() + 2, nullptr, 16);
      if (addr >= text.addr && addr < text.addr + text.size) {
        rows[addr] = {section, std::atoi(w[i - 1].c_str())};
      }
      break;
    }
  }
  pclose(pipe);
  return rows;
}

std::string ObjectOf(const std::map<uint64_t, LineRow>& rows, uint64_t addr) {
  auto it = rows.upper_bound(addr);
  if (it == rows.begin()) return "unknown.o";
  const std::string& s = std::prev(it)->second.section;
  return s.substr(0, s.find('('));
}

void WriteMap(const std::string& out_path, const std::string& program_name, const Program& p,
              const std::map<uint64_t, LineRow>& rows) {
  std::ofstream out(out_path, std::ios::trunc);
  if (!out) Fail("cannot write " + out_path);
  out << " " << OneWord(program_name) << "\n\n";
  out << " Preferred load address is 0000000000000000\n\n";
  out << " Start         Length     Name                   Class\n";
  std::vector<const Section*> listed;
  for (const Section& s : p.sections) {
    if (s.segment != 0) listed.push_back(&s);
  }
  std::sort(listed.begin(), listed.end(),
            [](const Section* a, const Section* b) { return a->segment < b->segment; });
  const Section* text = nullptr;
  for (const Section* s : listed) {
    if (s->segment == 1) text = s;
    char line[160];
    std::snprintf(line, sizeof line, " %s %sH %-23s %s\n", Where(s->segment, 0).c_str(),
                  Hex(s->size, 8).c_str(), OneWord(s->name).c_str(), s->exec ? "CODE" : "DATA");
    out << line;
  }
  out << "\n  Address         Publics by Value              Rva+Base               Lib:Object\n\n";
  for (const Symbol& sym : p.symbols) {
    out << " " << Where(sym.segment, sym.offset) << "       " << sym.word << " " << Hex(sym.addr, 16)
        << (sym.function ? " f   " + ObjectOf(rows, sym.addr) : "     unknown.o") << "\n";
  }
  uint64_t entry_offset = text && p.entry >= text->addr ? p.entry - text->addr : 0;
  out << "\n entry point at        " << Where(1, entry_offset) << "\n";

  // One section per object and source file, in the order of first use.
  std::vector<std::string> order;
  std::unordered_map<std::string, std::vector<std::pair<int, uint64_t>>> by_section;
  for (const auto& [addr, row] : rows) {
    auto& list = by_section[row.section];
    if (list.empty()) order.push_back(row.section);
    list.emplace_back(row.line, addr - (text ? text->addr : 0));
  }
  for (const std::string& name : order) {
    out << "\nLine numbers for " << name << " segment .text\n\n";
    int column = 0;
    for (const auto& [line, offset] : by_section[name]) {
      char cell[48];
      std::snprintf(cell, sizeof cell, " %5d %s", line, Where(1, offset).c_str());
      out << cell << (++column % 4 == 0 ? "\n" : "");
    }
    if (column % 4 != 0) out << "\n";
  }
  if (!out.flush()) Fail("cannot write " + out_path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || std::strcmp(argv[1], "--help") == 0) {
    std::fprintf(stderr, "usage: vmapgen PROGRAM OUTPUT [--source-root DIR] [--build-dir DIR] [--readelf PATH]\n");
    return argc < 3 ? 1 : 0;
  }
  std::string program = argv[1];
  std::string output = argv[2];
  std::string source_root;
  std::string build_dir;
  std::string readelf = "readelf";
  for (int i = 3; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--source-root") == 0) source_root = argv[i + 1];
    else if (std::strcmp(argv[i], "--build-dir") == 0) build_dir = argv[i + 1];
    else if (std::strcmp(argv[i], "--readelf") == 0) readelf = argv[i + 1];
    else Fail(std::string("unknown option ") + argv[i]);
  }
  while (source_root.size() > 1 && source_root.back() == '/') source_root.pop_back();

  Program p = ReadElf(program);
  const Section* text = nullptr;
  for (const Section& s : p.sections) {
    if (s.segment == 1) text = &s;
  }
  if (!text) Fail(program + " has no .text section");
  auto rows = ReadLines(readelf, program, source_root, build_dir, *text);
  if (p.symbols.size() > static_cast<size_t>(vv::shell::kMaxMapSymbols)) {
    std::fprintf(stderr,
                 "vmapgen: warning: %zu public symbols, more than the %d a crash report reads; "
                 "reports will have no location\n",
                 p.symbols.size(), vv::shell::kMaxMapSymbols);
  }
  if (rows.empty()) std::fprintf(stderr, "vmapgen: no line table in %s; the map has no line numbers\n",
                                 program.c_str());
  WriteMap(output, Basename(program), p, rows);
  return 0;
}
