// Case-insensitive resolution of the game's backslash paths against the disk,
// one component at a time, refusing anything that could climb out of the root.
#include "io/path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

namespace vv::io {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool EqualNoCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// Splits into components, dropping empty and "." ones. False when refused.
bool SplitSafe(const std::string& path, std::vector<std::string>* parts) {
  if (path.empty() || IsSeparator(path[0])) return false;
  if (path.find('\0') != std::string::npos) return false;
  // "C:" and the like: a drive, never inside the data root.
  if (path.size() >= 2 && path[1] == ':') return false;
  std::string part;
  auto flush = [&]() {
    if (part == "..") return false;
    if (!part.empty() && part != ".") parts->push_back(part);
    part.clear();
    return true;
  };
  for (char c : path) {
    if (IsSeparator(c)) {
      if (!flush()) return false;
    } else {
      part += c;
    }
  }
  if (!flush()) return false;
  return !parts->empty();
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The directory entry of `dir` matching `name` without regard to case.
std::optional<std::string> MatchInDirectory(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* e = ::readdir(d)) {
    if (!EqualNoCase(name, e->d_name)) continue;
    if (!best || std::strcmp(e->d_name, best->c_str()) < 0) best = e->d_name;
  }
  ::closedir(d);
  return best;
}

}  // namespace

bool IsSafeDataPath(const std::string& data_path) {
  std::vector<std::string> parts;
  return SplitSafe(data_path, &parts);
}

std::optional<std::string> ResolveDataPath(const std::string& data_path, PathUse use) {
  std::vector<std::string> parts;
  if (!SplitSafe(data_path, &parts)) return std::nullopt;
  std::string host;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string dir = host.empty() ? std::string(".") : host;
    std::string candidate = host.empty() ? parts[i] : host + "/" + parts[i];
    if (!Exists(candidate)) {
      auto match = MatchInDirectory(dir, parts[i]);
      if (match) {
        candidate = host.empty() ? *match : host + "/" + *match;
      } else if (!(use == PathUse::Create && i + 1 == parts.size())) {
        return std::nullopt;
      }
    }
    host = std::move(candidate);
  }
  return host;
}

}  // namespace vv::io
