// FCC reader.
#include "scene/faces.h"

#include <string>

#include "scene/raw_file.h"
#include "scene/text_file.h"
#include "scene/words.h"

namespace vv::scene {
namespace {

// Fills the face table from a scene's text file, loading each picture as its name is read. Per
// face the order is name, face picture, eye offset, eye frames, mouth offset, mouth frames, and
// the reads must keep to it because the words carry no labels. Eye and mouth file names are put in
// upper case, the face picture's name is not.
Status ReadFaceImage(WordReader& r, FileSource& source, std::string_view file, FaceImage& image, bool upper) {
  std::string name;
  r.ReadToken(name);
  if (upper) name = UpperCase(name);
  image.name.Set(name);
  return LoadRawFile(source, name, file, kMaxFaceImageSize, image.bytes);
}

}  // namespace

Status LoadFaceFile(FaceTable& faces, FileSource& source, std::string_view file_name) {
  // The hero's slots below kHeroFaces are left alone, so they outlast a change of scene.
  for (int i = kHeroFaces; i < kMaxFaces; ++i) faces.faces[i] = Face{};
  faces.count = kHeroFaces;
  std::vector<uint8_t> data;
  if (Status s = LoadTextFile(source, file_name, data, TextPresence::Optional); !s.ok()) return s;
  WordReader r(data.data(), data.size());
  std::string word;
  while (!r.AtEnd()) {
    r.ReadToken(word);
    // A last word with nothing after it cannot begin a face, since its picture names would have to
    // follow.
    if (r.AtEnd()) break;
    if (faces.count >= kMaxFaces)
      return Status::Fatal("Too many faces in " + std::string(file_name) + " (limit " + std::to_string(kMaxFaces) +
                           ")");
    Face& f = faces.faces[faces.count];
    // The name stands in brackets: its first and last characters go.
    f.name.Set(word.size() >= 2 ? std::string_view(word).substr(1, word.size() - 2) : std::string_view());
    if (Status s = ReadFaceImage(r, source, file_name, f.image, false); !s.ok()) return s;
    r.ReadShort(f.eyeOffset.x);
    r.ReadShort(f.eyeOffset.y);
    for (FaceImage& eye : f.eyeFrames)
      if (Status s = ReadFaceImage(r, source, file_name, eye, true); !s.ok()) return s;
    r.ReadShort(f.mouthOffset.x);
    r.ReadShort(f.mouthOffset.y);
    for (FaceImage& mouth : f.mouthFrames)
      if (Status s = ReadFaceImage(r, source, file_name, mouth, true); !s.ok()) return s;
    // Counted only when complete; a face that fails midway stays outside the count.
    ++faces.count;
  }
  return Status::Ok();
}

}  // namespace vv::scene
