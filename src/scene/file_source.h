// Where the scene readers get their files: the scene's archive in the game,
// a table of named byte strings in tests and tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vv::scene {

enum class LoadOutcome { Ok, Missing, TooLarge, Failed };

class FileSource {
 public:
  virtual ~FileSource() = default;
  // Whether the member exists; never reports anything.
  virtual bool Exists(std::string_view name) = 0;
  // The whole member into `out`, refused without reading when it is larger
  // than `max_size`. A missing or unreadable member has already been
  // reported by the archive layer when this returns.
  virtual LoadOutcome Load(std::string_view name, std::vector<uint8_t>& out, size_t max_size) = 0;
  // A text data file, de-scrambled when `scrambled`, at most `max_size` bytes.
  virtual LoadOutcome LoadText(std::string_view name, std::vector<uint8_t>& out, size_t max_size, bool scrambled);
};

// Members of one open archive (an archive index of the archive layer).
class PakFileSource : public FileSource {
 public:
  explicit PakFileSource(int archive) : archive_(archive) {}
  int archive() const { return archive_; }
  bool Exists(std::string_view name) override;
  LoadOutcome Load(std::string_view name, std::vector<uint8_t>& out, size_t max_size) override;
  LoadOutcome LoadText(std::string_view name, std::vector<uint8_t>& out, size_t max_size, bool scrambled) override;

 private:
  int archive_;
};

// Members held in memory, looked up upper-case like archive members.
class MemoryFileSource : public FileSource {
 public:
  void Add(std::string_view name, std::string_view bytes);
  void Add(std::string_view name, std::vector<uint8_t> bytes);
  bool Exists(std::string_view name) override;
  LoadOutcome Load(std::string_view name, std::vector<uint8_t>& out, size_t max_size) override;

 private:
  std::map<std::string, std::vector<uint8_t>, std::less<>> files_;
};

}  // namespace vv::scene
