// FCM reader.
#include "scene/films.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "scene/text_file.h"
#include "scene/words.h"

namespace vv::scene {
namespace {

// Reads a scene's films into two tables: the films, and one run of frames shared by all of them.
// Each film owns the frameCount entries from its firstFrame on, which holds because AddFrame
// appends to the shared table and raises the film's own count together. Sound events are resolved
// against the sound table during reading, so that table must be filled first.
Status TooMany(std::string_view what, std::string_view file, int limit) {
  return Status::Fatal("Too many " + std::string(what) + " in " + std::string(file) + " (limit " +
                       std::to_string(limit) + ")");
}

Status AddFrame(FilmTable& t, Film& film, const std::string& image, std::string_view file) {
  if (t.frameCount >= kMaxFilmFrames) return TooMany("film frames", file, kMaxFilmFrames);
  FilmFrame& f = t.frames[t.frameCount++];
  f = FilmFrame{};
  f.image.Set(image);
  ++film.frameCount;
  return Status::Ok();
}

}  // namespace

// Stored names are already in upper case, so only the wanted one is converted; the first match
// wins.
int FindFilm(const FilmTable& table, std::string_view name) {
  const std::string wanted = UpperCase(name);
  for (int i = 0; i < table.count; ++i)
    if (table.films[i].name == wanted) return i;
  return -1;
}

Status LoadFilmFile(FilmTable& table, const SoundTable& sounds, FileSource& source, std::string_view file_name) {
  for (Film& film : table.films) {
    film = Film{};
  }
  table.count = 0;
  table.frameCount = 0;
  std::vector<uint8_t> data;
  if (Status s = LoadTextFile(source, file_name, data, TextPresence::Optional); !s.ok()) return s;
  if (data.empty()) return Status::Ok();
  WordReader r(data.data(), data.size());
  std::string word;
  r.ReadToken(word);
  // The word after INCLUDE is skipped, and the one after that becomes the first film's header.
  if (UpperCase(word) == "INCLUDE") {  // nothing is included
    r.ReadToken(word);
    if (r.AtEnd()) return Status::Ok();
    r.ReadToken(word);
  }
  for (;;) {
    if (table.count >= kMaxFilms) return TooMany("films", file_name, kMaxFilms);
    Film& film = table.films[table.count];
    film.name.Set(UpperCase(BracketedName(word)));
    film.index = table.count;
    // The next free shared frame: if the films before used 12 frames, this one starts at index 12.
    film.firstFrame = table.frameCount;
    ++table.count;
    int16_t n = 0;
    r.ReadShort(n);
    // The sign is a flag: -5 means a delay of 5 with a background image first and a position after
    // each later image, 5 the same delay with neither.
    film.positioned = n < 0;
    film.delay = static_cast<int16_t>(std::abs(int{n}));
    if (film.positioned) {
      std::string background;
      r.ReadToken(background);
      if (Status s = AddFrame(table, film, background, file_name); !s.ok()) return s;
    }
    bool next_film = false;
    while (!r.AtEnd()) {
      r.ReadToken(word);
      // The header stays in word, where the next round of the outer loop takes the film's name
      // from it.
      if (word[0] == '[') {
        next_film = true;
        break;
      }
      if (UpperCase(word) == "EFFECT") {
        if (film.eventCount >= kMaxFilmSoundEvents)
          return TooMany("sound events in film " + film.name.str(), file_name, kMaxFilmSoundEvents);
        FilmSoundEvent& e = film.events[film.eventCount++];
        std::string name;
        int16_t unused = 0, volume = 0;
        r.ReadToken(name);
        e.soundName.Set(UpperCase(name));
        r.ReadShort(e.channel);
        r.ReadShort(unused);
        r.ReadShort(volume);
        e.volume = static_cast<uint8_t>(volume);
        // The event belongs to the frame that comes next: after two frames it gets 2, the index of
        // the third. In a positioned film the background counts as frame 0.
        e.frame = film.frameCount;
        e.sound = static_cast<int16_t>(FindSound(sounds, name));
        continue;
      }
      if (Status s = AddFrame(table, film, word, file_name); !s.ok()) return s;
      if (film.positioned) {
        FilmFrame& f = table.frames[table.frameCount - 1];
        r.ReadShort(f.x);
        r.ReadShort(f.y);
      }
    }
    if (!next_film) break;
  }
  return Status::Ok();
}

}  // namespace vv::scene
