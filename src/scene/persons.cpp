// PCS reader: one section per person, directions until the next header.
#include "scene/persons.h"

#include <string>

#include "scene/raw_file.h"
#include "scene/text_file.h"
#include "scene/words.h"

namespace vv::scene {
namespace {

// Fills the person table from the words of a PCS file and loads each frame's image as it goes.
// LoadPersonFile clears the table, then takes one section per pass: buffer and shadow settings
// first, then groups of a direction number followed by that direction's frames. The inner loop
// finds the end of a section by consuming the next header, so it passes that word on to the next
// pass in `header`. A person is counted once its section is complete; an error returns at once and
// leaves the persons before it counted.
bool IsHeader(const std::string& w) { return !w.empty() && w[0] == '['; }

Status Refuse(const Person& p, std::string_view file, const std::string& what) {
  return Status::Fatal("Person " + p.name.str() + " in " + std::string(file) + " " + what);
}

}  // namespace

Status LoadPersonFile(PersonTable& persons, const Perspective& perspective, FileSource& source,
                      std::string_view file_name) {
  // Goes over the whole array rather than the counted part, because a load that failed leaves a
  // partly filled person behind the count.
  for (Person& p : persons.persons) p = Person{};
  persons.count = 0;
  persons.globalHorizonY = perspective.horizonY;
  std::vector<uint8_t> data;
  if (Status s = LoadTextFile(source, file_name, data, TextPresence::Optional); !s.ok()) return s;
  WordReader r(data.data(), data.size());
  std::string header;
  if (!r.AtEnd()) r.ReadToken(header);
  while (!r.AtEnd()) {
    if (persons.count >= kMaxPersons)
      return Status::Fatal("Too many persons in " + std::string(file_name) + " (limit " +
                           std::to_string(kMaxPersons) + ")");
    Person& p = persons.persons[persons.count];
    // Drops the first and last character, so "[ABC]" becomes "ABC"; a header shorter than two
    // characters gives an empty name.
    p.name.Set(header.size() >= 2 ? std::string_view(header).substr(1, header.size() - 2) : std::string_view());
    int16_t n = 0, d = 0, s = 0, scalable = 0;
    r.ReadShort(n);
    p.drawBuffer.assign(size_t(n < 0 ? 0 : n) * kDrawBufferUnit, 0);
    r.ReadShort(d);
    // Has to precede the frame loop, which indexes a fixed array of 18 frames per direction with
    // this count as its bound.
    if (d > kMaxPersonFrames)
      return Refuse(p, file_name,
                    "has " + std::to_string(d) + " frames per direction (limit " + std::to_string(kMaxPersonFrames) + ")");
    p.framesPerDirection = d < 0 ? 0 : d;
    r.ReadShort(s);
    // One number serves as kind or size. 0 and 1 are the kind itself, with the default buffer, and
    // negatives count as 0. From 2 up it is half the buffer size in bytes: 2 gives 4 bytes and
    // kind 0, 6000 gives 12000 bytes and kind 1.
    if (s < 2) {
      p.shadowBuffer.assign(kDefaultShadowBufferSize, 0);
      p.shadowKind = static_cast<uint8_t>(s < 0 ? 0 : s);
    } else {
      p.shadowBuffer.assign(size_t(s) * 2, 0);
      p.shadowKind = s == 2 ? 0 : 1;
    }
    r.ReadFloat(p.shadowParameter);
    r.ReadShort(scalable);
    p.scalable = static_cast<uint8_t>(scalable);
    p.horizonY = perspective.horizonY;
    header.clear();
    std::string word;
    while (!r.AtEnd()) {
      r.ReadToken(word);
      if (IsHeader(word)) {
        header = word;
        break;
      }
      // Directions may come in any order; a repeated one overwrites its frames and an absent one
      // keeps blank frames.
      const int16_t g = ParseShort(word);
      if (g < 0 || g >= kPersonDirections)
        return Refuse(p, file_name, "has direction " + std::to_string(g) + " (0 to 7)");
      for (int f = 0; f < p.framesPerDirection; ++f) {
        PersonFrame& frame = p.frames[g][f];
        std::string name;
        r.ReadToken(name);
        name = UpperCase(name);
        frame.name.Set(name);
        size_t size = 0;
        if (Status st = LoadRawFile(source, name, file_name, kMaxPersonFrameSize, frame.image, "Image", &size);
            !st.ok())
          return st;
        // Kept separately because the image buffer is padded and its length no longer tells the
        // file's size.
        frame.size = static_cast<int32_t>(size);
        r.ReadShort(frame.hotspotX);
        r.ReadShort(frame.hotspotXMirrored);
        r.ReadShort(frame.hotspotY);
      }
    }
    ++persons.count;
  }
  return Status::Ok();
}

}  // namespace vv::scene
