// vvtool movie: looks into ".AVX" movies (sequences, frames, sound,
// subtitles), decodes them to PNG frames, a WAV and subtitle pictures, and
// builds new ones from PNG frames and a WAV.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "audio/adpcm.h"
#include "audio/sound_format.h"
#include "audio/wav.h"
#include "movie/avx.h"
#include "movie/encode.h"
#include "movie/movie_decode.h"
#include "movie/subtitles.h"
#include "platform/png.h"
#include "tools/command.h"
#include "tools/movie_sync.h"

namespace vv::tools {
namespace {

// The movie's sound is 44,100 Hz interleaved stereo: mono is doubled, and
// 22,050 and 11,025 Hz are repeated up, so the source's samples stay exact.
bool ToMovieStereo(const audio::WavData& in, std::vector<int16_t>* out, std::string* error) {
  // Stays 0 for a rate that is not listed, which is what the refusal below tests. Otherwise it is
  // 44,100 divided by the rate, so each 11,025 Hz frame is written 4 times.
  int repeat = 0;
  if (in.rate == 44100) repeat = 1;
  else if (in.rate == 22050) repeat = 2;
  else if (in.rate == 11025) repeat = 4;
  if (!repeat) {
    *error = "sound at " + std::to_string(in.rate) + " Hz: give 44,100, 22,050 or 11,025 Hz";
    return false;
  }
  // Counted in frames, one sample per channel. The division rounds down, so samples left over
  // after the last whole frame are dropped.
  const size_t frames = in.samples.size() / in.channels;
  out->clear();
  out->reserve(frames * 2 * repeat);
  for (size_t f = 0; f < frames; ++f) {
    const int16_t l = in.samples[f * in.channels];
    // The last channel of the frame: with one channel the offset is 0 and r equals l, with two it
    // is 1, the right sample.
    const int16_t r = in.samples[f * in.channels + (in.channels - 1)];
    // The pair is repeated as a whole. Repeating each sample by itself would break the left, right
    // order of the output.
    for (int k = 0; k < repeat; ++k) {
      out->push_back(l);
      out->push_back(r);
    }
  }
  return true;
}

// The limits quoted here are enforced by the code below: the frame rate and sequence lengths in
// Encode, the sound rates in ToMovieStereo, the LIST lines in BuildSubtitles. Change the text
// together with them.
constexpr const char* kUsage =
    "usage: vvtool movie info FILE.AVX [--json]\n"
    "       vvtool movie decode FILE.AVX OUTDIR\n"
    "       vvtool movie encode OUT.AVX --fps N FRAMES.png... [--next FRAMES.png...]... [--sound S.wav]\n"
    "                           [--subtitles LIST] [--sequence-frames N[,N...]] [--see-through]\n"
    "       vvtool movie sync SOUND.wav FRAMES_DIR FRAME_TIMES [--mark X,Y,W,H] [--json]\n"
    "\n"
    "info    sequences (frames, size, frame rate, palette), sound length and the\n"
    "        subtitle records of the movie's DLG file, one record a line\n"
    "decode  writes OUTDIR/frame_00001.png ... (every frame), sound.wav (44,100 Hz\n"
    "        stereo) and, with a DLG file, subtitle_001.png ... and subtitles.txt\n"
    "encode  sequences of same-sized PNG frames at least 255 pixels wide (\"--next\"\n"
    "        starts the next sequence; --sequence-frames N starts one every N frames,\n"
    "        N,M,... makes sequences of these lengths, the last repeated),\n"
    "        each with its own 256-colour palette; --sound takes 8- or 16-bit PCM at 44,100, 22,050 or\n"
    "        11,025 Hz; LIST has lines \"FIRST END X Y PICTURE.png\" (paths relative\n"
    "        to LIST, as decode writes it) and becomes the DLG file beside OUT.AVX;\n"
    "        --see-through keeps the frames' transparent pixels as index 0, which\n"
    "        the outro shows its background through, and maps colours to 1-255\n"
    "sync    for a movie with sync marks played by \"VaskVeltrix --headless --movie\n"
    "        NAME --audio-out SOUND.wav --frames-dir FRAMES_DIR --frame-times\n"
    "        FRAME_TIMES\": pairs each click in the sound (from half the loudest\n"
    "        sample on) with the first presented frame showing the mark (the\n"
    "        rectangle, default 0,0,24,24, near white); prints one line a mark with\n"
    "        the picture's offset from the sound, then the spread\n";

// True for regular files alone: a folder with the wanted name counts as absent.
bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The digit count is a minimum width: ("frame", 7, 5) gives "frame_00007.png", and a number with
// more digits makes the name longer instead of being cut. Stems must be short enough for the
// 64-byte buffer.
std::string Numbered(const char* stem, size_t n, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s_%0*zu.png", stem, digits, n);
  return buf;
}

// Keeps the final slash, so a file name can be appended directly: "a/b/list.txt" gives "a/b/". A
// path without a slash gives an empty prefix, which leaves the name relative to the current
// directory.
std::string DirOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The DLG file beside the movie, if there is one; false only when it is
// there and broken.
bool LoadSubtitles(const std::string& movie, std::vector<uint8_t>* bytes, std::vector<movie::PictureSubtitle>* subs,
                   std::string* dlg, std::string* error) {
  *dlg = movie::SubtitlePathFor(movie);
  if (!Exists(*dlg)) {
    // The data's names are upper case; our own files may be lower case.
    std::string lower = *dlg;
    // Overwrites the last three characters, so the path must end in a three-letter extension. The
    // rest of the name keeps its case.
    lower.replace(lower.size() - 3, 3, "dlg");
    if (!Exists(lower)) {
      // An empty path together with success tells the callers that there is no subtitle file; subs
      // stays as they passed it in.
      dlg->clear();
      return true;
    }
    *dlg = lower;
  }
  if (!ReadAll(*dlg, bytes)) {
    *error = "cannot read " + *dlg;
    return false;
  }
  // The caller owns the bytes as well as the records, and both callers keep the two in scope
  // together while they use the records.
  return movie::ParseSubtitles(*bytes, *dlg, subs, error);
}

int Info(Args& args) {
  const bool json = TakeFlag(args, "--json");
  if (args.size() != 1) return Fail("movie info takes FILE.AVX");
  std::vector<uint8_t> file;
  if (!ReadAll(args[0], &file)) return Fail("cannot read " + args[0]);
  movie::AvxMovie m;
  std::string error;
  if (!movie::ParseAvx(file, args[0], &m, &error)) return Fail(error);
  std::vector<uint8_t> dlg_bytes;
  std::vector<movie::PictureSubtitle> subs;
  std::string dlg;
  if (!LoadSubtitles(args[0], &dlg_bytes, &subs, &dlg, &error)) return Fail(error);

  // The prologue's sound belongs to no sequence, so the total starts with it and then adds each
  // sequence's share. The sequences' own figures therefore add up to less than the movie's.
  uint64_t audio_bytes = movie::DecodedAudioBytes(movie::kPrologueAdpcmBytes);
  for (const auto& s : m.sequences) audio_bytes += movie::DecodedAudioBytes(s.audio_bytes);
  // A stereo frame of 16-bit samples takes 4 bytes. At 44,100 Hz that is 176,400 bytes a second,
  // so 352,800 bytes are 2 seconds.
  const double seconds = static_cast<double>(audio_bytes) / (4.0 * movie::kMovieRate);
  if (json) {
    nlohmann::json j;
    j["file"] = args[0];
    j["sequences"] = nlohmann::json::array();
    for (const auto& s : m.sequences)
      j["sequences"].push_back({{"frames", s.header.frame_count}, {"width", s.header.width},
                                {"height", s.header.height}, {"fps", s.header.fps},
                                {"palette", s.header.palette_kind == 0 ? "rgb" : "565"},
                                {"sound_bytes", movie::DecodedAudioBytes(s.audio_bytes)}});
    j["blocks"] = m.blocks.size();
    j["frames"] = m.frames.size();
    j["sound_bytes"] = audio_bytes;
    j["sound_seconds"] = seconds;
    // Empty when the movie has no DLG file. A file that exists but holds no records gives its path
    // here and an empty list below.
    j["subtitle_file"] = dlg;
    j["subtitles"] = nlohmann::json::array();
    for (const auto& s : subs)
      j["subtitles"].push_back({{"first", s.first_frame}, {"end", s.end_frame}, {"x", s.x}, {"y", s.y},
                                {"width", s.width}, {"height", s.height}});
    std::printf("%s\n", j.dump(1).c_str());
    return 0;
  }
  std::printf("movie %s sequences %zu blocks %zu frames %zu sound_bytes %llu sound_seconds %.3f\n", args[0].c_str(),
              m.sequences.size(), m.blocks.size(), m.frames.size(), static_cast<unsigned long long>(audio_bytes), seconds);
  for (size_t i = 0; i < m.sequences.size(); ++i) {
    const auto& s = m.sequences[i];
    std::printf("sequence %zu frames %u width %u height %u fps %u palette %s sound_bytes %zu\n", i + 1,
                s.header.frame_count, s.header.width, s.header.height, s.header.fps,
                s.header.palette_kind == 0 ? "rgb" : "565", movie::DecodedAudioBytes(s.audio_bytes));
  }
  for (const auto& s : subs)
    std::printf("subtitle first %u end %u x %u y %u width %u height %u\n", s.first_frame, s.end_frame, s.x, s.y,
                s.width, s.height);
  return 0;
}

int Decode(Args& args) {
  if (args.size() != 2) return Fail("movie decode takes FILE.AVX OUTDIR");
  // Ends in a slash from here on, because the output names are appended to it directly.
  const std::string dir = args[1] + (args[1].empty() || args[1].back() == '/' ? "" : "/");
  // The result is not looked at: the folder may already be there, and one that could not be made
  // shows up as a failed write later. Parent folders are not created.
  mkdir(args[1].c_str(), 0755);
  std::vector<uint8_t> file;
  if (!ReadAll(args[0], &file)) return Fail("cannot read " + args[0]);
  movie::AvxMovie m;
  std::string error;
  if (!movie::ParseAvx(file, args[0], &m, &error)) return Fail(error);

  // One state is carried through the whole loop and never reset, so the frames have to be applied
  // in movie order. The size, index picture and palette used for output are all read back from it.
  auto decode = std::make_unique<movie::OwnedMovieDecode>();
  movie::MovieDecodeState* state = &decode->state;
  std::vector<uint16_t> picture;
  size_t n = 0;
  for (const auto& info : m.frames) {
    if (!movie::ApplyMovieFrame(*state, info.frame, false, nullptr, &error))
      return Fail(args[0] + ": at byte " + std::to_string(info.offset) + ": " + error);
    // Read again for each frame, since sequences may differ in size.
    const int w = state->sequence.width, h = movie::SequenceRows(state->sequence);
    // Skipped frames do not advance n, so the file numbers have no gaps and the closing message
    // counts pictures written, not frames in the movie.
    if (w <= 0 || h <= 0) continue;
    picture.resize(static_cast<size_t>(w) * h);
    // Turns palette indices into 16-bit pixels row by row. Both buffers are packed without
    // padding: at width 320, row 2 starts at element 640 in each.
    for (int y = 0; y < h; ++y)
      movie::MapIndexRow(state->index_frame.data() + static_cast<size_t>(y) * w, picture.data() + static_cast<size_t>(y) * w,
                         state->palette, w);
    const std::string out = dir + Numbered("frame", ++n, 5);
    if (!platform::WritePng16(out, picture.data(), w, w, h, platform::PixelFormat::Rgb565))
      return Fail("cannot write " + out);
  }

  // Sound: the prologue, then each frame's record, one decoder state throughout.
  audio::SndHeader sh;
  audio::ParseSndHeader(m.sound_header, &sh);
  audio::AdpcmDecoder dec;
  audio::InitAdpcm(dec, sh, m.prologue, 2);
  // Sized in 16-bit samples, hence half the byte count, and then cut to the number of samples the
  // decoder says it made.
  std::vector<int16_t> pcm(movie::kPrologueDecodedBytes / 2);
  pcm.resize(audio::DecodeAdpcmStereo(dec, false, pcm.data(), pcm.size()));
  for (const auto& info : m.frames) {
    // Each ADPCM byte holds two 4-bit codes and each code gives one sample, so a record of 1,000
    // bytes asks for room for 2,000 samples, both channels together.
    const size_t want = info.frame.audio.size() * 2;
    // Remembers where this record's sound begins. The buffer grows by the most the record can
    // give, is filled from here, and is then trimmed to what was decoded.
    const size_t at = pcm.size();
    pcm.resize(at + want);
    // The input and read position are replaced, while the rest of the decoder carries over: ADPCM
    // codes are differences, so a record makes sense only after the one before it. Calling
    // InitAdpcm here would put a jump at each record.
    dec.data = info.frame.audio;
    dec.pos = 0;
    dec.loop_start = dec.loop_end = 0xFFFFFFFF;
    pcm.resize(at + audio::DecodeAdpcmStereo(dec, false, pcm.data() + at, want));
  }
  if (!WriteAll(dir + "sound.wav", audio::MakeWav({2, movie::kMovieRate, pcm}))) return Fail("cannot write " + dir + "sound.wav");

  std::vector<uint8_t> dlg_bytes;
  std::vector<movie::PictureSubtitle> subs;
  std::string dlg;
  // Comes after the pictures and the sound, so a broken DLG file makes the command fail but leaves
  // those already written.
  if (!LoadSubtitles(args[0], &dlg_bytes, &subs, &dlg, &error)) return Fail(error);
  if (!subs.empty()) {
    std::string list;
    for (size_t i = 0; i < subs.size(); ++i) {
      const auto& s = subs[i];
      // The width is widened first, so the product is computed as size_t: 65,535 x 65,535 would
      // not fit an int.
      std::vector<uint16_t> px(size_t{s.width} * s.height);
      // Pixels are stored as two bytes each, low byte first, so pixel k starts at byte 2k.
      for (size_t k = 0; k < px.size(); ++k) px[k] = movie::ReadLe16(s.pixels.data() + 2 * k);
      const std::string name = Numbered("subtitle", i + 1, 3);
      // A record with an empty picture gets no PNG, but it keeps its number and its line in the
      // list, so later records are numbered as in the DLG file.
      if (s.width && s.height &&
          !platform::WritePng16(dir + name, px.data(), s.width, s.width, s.height, platform::PixelFormat::Rgb565, true))
        return Fail("cannot write " + dir + name);
      // The line form BuildSubtitles reads, for example "10 45 100 400 subtitle_001.png". The bare
      // file name works there because it is looked up beside the list.
      list += std::to_string(s.first_frame) + " " + std::to_string(s.end_frame) + " " + std::to_string(s.x) + " " +
              std::to_string(s.y) + " " + name + "\n";
    }
    if (!WriteAll(dir + "subtitles.txt", std::vector<uint8_t>(list.begin(), list.end())))
      return Fail("cannot write " + dir + "subtitles.txt");
  }
  // pcm counts the samples of both channels, so a second is twice the rate: 88,200 samples at
  // 44,100 Hz.
  std::printf("%s: %zu frames, %.3f seconds of sound, %zu subtitles written to %s\n", args[0].c_str(), n,
              static_cast<double>(pcm.size()) / (2.0 * movie::kMovieRate), subs.size(), args[1].c_str());
  return 0;
}

bool ReadFrame(const std::string& path, int* w, int* h, std::vector<uint8_t>* rgba, std::string* error) {
  return platform::ReadPngRgba(path, rgba, w, h, error);
}

// "FIRST END X Y PICTURE.png" lines into DLG records.
bool BuildSubtitles(const std::string& list_path, std::vector<uint8_t>* out, std::string* error) {
  std::ifstream in(list_path);
  if (!in) {
    *error = "cannot read " + list_path;
    return false;
  }
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    // Empty lines and "#" lines are skipped after being counted, so an error names the line as an
    // editor shows it.
    if (line.empty() || line[0] == '#') continue;
    unsigned first, end, x, y;
    char name[1024];
    // All five fields must convert. The name stops at white space, so it cannot contain spaces,
    // and 1023 leaves room for the terminator. The bounds let the 16-bit casts below keep the
    // value; "-1" reads as a huge unsigned number and is refused as well.
    if (std::sscanf(line.c_str(), "%u %u %u %u %1023s", &first, &end, &x, &y, name) != 5 || first > 65535 ||
        end > 65535 || x > 65535 || y > 65535) {
      *error = list_path + ":" + std::to_string(line_no) + ": expected FIRST END X Y PICTURE.png";
      return false;
    }
    const std::string pic = name[0] == '/' ? name : DirOf(list_path) + name;
    int w, h;
    std::vector<uint8_t> rgba;
    if (!platform::ReadPngRgba(pic, &rgba, &w, &h, error)) return false;
    // Width and height are 16-bit in the record too, so a larger picture would lose its upper
    // bits.
    if (w > 65535 || h > 65535) {
      *error = pic + ": picture too large";
      return false;
    }
    std::vector<uint16_t> px(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < px.size(); ++i) {
      const uint8_t* p = rgba.data() + 4 * i;
      // The alpha byte picks between the two outcomes below: at 127 the pixel becomes 0 whatever
      // its colour, at 128 it keeps its colour, with a black that converts to 0 stored as 1.
      const uint16_t c = movie::RgbToScreen(p[0], p[1], p[2], false);
      // Opaque black would read as transparent: keep it just visible.
      px[i] = p[3] < 128 ? 0 : (c ? c : 0x0001);
    }
    movie::PictureSubtitle s;
    s.first_frame = uint16_t(first);
    s.end_frame = uint16_t(end);
    s.x = uint16_t(x);
    s.y = uint16_t(y);
    s.width = uint16_t(w);
    s.height = uint16_t(h);
    // Records are added behind what out already holds, in list order. After a failure on a later
    // line the earlier ones are still in out, so the caller must discard it.
    movie::AppendSubtitle(s, px, out);
  }
  return true;
}

int Encode(Args& args) {
  // Options are taken out of args first. What remains is OUT.AVX, the frames and the "--next"
  // marks, which the size check and the grouping below count on.
  std::string fps_text, sound_path, subs_path;
  if (!TakeOption(args, "--fps", &fps_text)) return Fail("movie encode needs --fps N");
  const bool has_sound = TakeOption(args, "--sound", &sound_path);
  const bool has_subs = TakeOption(args, "--subtitles", &subs_path);
  std::string per_text;
  const bool has_per = TakeOption(args, "--sequence-frames", &per_text);
  // "N" or "N,M,...": sequences of these lengths, the last one repeated.
  std::vector<size_t> lengths;
  // For "10,20", at goes 0, 3, 6 and the loop ends past the length of 5. The <= gives a trailing
  // comma one more round, whose empty item converts to 0 and is refused.
  for (size_t at = 0; has_per && at <= per_text.size();) {
    const size_t comma = std::min(per_text.find(',', at), per_text.size());
    const int n = std::atoi(per_text.substr(at, comma - at).c_str());
    if (n < 1) return Fail("movie encode: --sequence-frames takes counts of 1 or more, separated by commas");
    lengths.push_back(static_cast<size_t>(n));
    at = comma + 1;
  }
  const bool see_through = TakeFlag(args, "--see-through");
  if (args.size() < 2) return Fail("movie encode takes OUT.AVX and at least one frame");
  const int fps = std::atoi(fps_text.c_str());
  // Text that does not start with a number converts to 0 and is refused here too.
  if (fps < 1 || fps > movie::kMaxFps) return Fail("movie encode: --fps takes 1 to 200");
  const std::string out_path = args[0];
  std::string error;

  // Frames are split into sequences at each "--next"; every sequence gets
  // its own palette: pass 1 gathers its colours, pass 2 maps its frames.
  std::vector<std::vector<std::string>> groups(1);
  // Starts at 1 because args[0] is the output. One group is open from the start for the frames
  // before the first "--next"; a mark with no frames after it leaves an empty group behind.
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--next") {
      groups.emplace_back();
    } else {
      groups.back().push_back(args[i]);
    }
  }
  // Each "--next" group is cut by itself, starting again with the first length. With lengths 10,20
  // a group of 45 frames becomes 10, 20 and 15: the third piece repeats 20 and is cut off at the
  // group's end.
  if (!lengths.empty()) {
    std::vector<std::vector<std::string>> split;
    for (const auto& group : groups) {
      size_t k = 0;
      for (size_t i = 0; i < group.size(); ++k) {
        const size_t n = lengths[std::min(k, lengths.size() - 1)];
        split.emplace_back(group.begin() + static_cast<long>(i),
                           group.begin() + static_cast<long>(std::min(group.size(), i + n)));
        i += n;
      }
    }
    groups = std::move(split);
  }
  std::vector<movie::MovieSequenceInput> sequences;
  size_t frame_total = 0;
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  for (const auto& group : groups) {
    if (group.empty()) return Fail("movie encode: a sequence without frames (\"--next\" twice or at an end)");
    movie::ColourHistogram hist;
    for (size_t i = 0; i < group.size(); ++i) {
      int fw, fh;
      if (!ReadFrame(group[i], &fw, &fh, &rgba, &error)) return Fail(error);
      // The first frame fixes the size for this sequence alone; the next group may have another.
      // Pass 2 goes on using this w and h.
      if (i == 0) w = fw, h = fh;
      if (fw != w || fh != h)
        return Fail(group[i] + ": " + std::to_string(fw) + " x " + std::to_string(fh) +
                    ", the sequence's first frame is " + std::to_string(w) + " x " + std::to_string(h));
      hist.Add(rgba);
    }
    movie::MovieSequenceInput seq;
    seq.width = w;
    seq.height = h;
    seq.fps = fps;
    // See-through movies keep index 0 for the transparent pixels.
    std::vector<movie::Rgb> colours = hist.MedianCut(movie::kPaletteEntries - (see_through ? 1 : 0));
    // A sequence that yields no colour still gets one entry, so neither the mapper nor the palette
    // is empty.
    if (colours.empty()) colours.push_back({0, 0, 0});
    movie::PaletteMapper mapper(colours, see_through ? 1 : 0, see_through);
    seq.palette = colours;
    // The mapper above numbers its colours from 1 in this mode, so a filler entry has to go in
    // front: colours[0] then sits at palette index 1, where the mapped pixels expect it. One
    // colour fewer was asked for to leave room for it.
    if (see_through) seq.palette.insert(seq.palette.begin(), movie::Rgb{0, 0, 0});
    // The files are read a second time, because the palette is known only after the first pass.
    // This way one RGBA picture is held at a time, and what piles up is the index pictures.
    for (const auto& name : group) {
      int fw, fh;
      if (!ReadFrame(name, &fw, &fh, &rgba, &error)) return Fail(error);
      // Otherwise transparent pixels show as the colour under them: black.
      for (size_t k = 3; k < rgba.size() && !see_through; k += 4)
        if (rgba[k] < 128) rgba[k - 3] = rgba[k - 2] = rgba[k - 1] = 0, rgba[k] = 255;
      seq.frames.emplace_back(static_cast<size_t>(w) * h);
      mapper.Map(rgba, seq.frames.back());
    }
    // Counted before the move below, which takes the frames out of seq.
    frame_total += seq.frames.size();
    sequences.push_back(std::move(seq));
  }
  std::vector<int16_t> sound;
  // Without --sound the sample list stays empty and goes to EncodeAvx like that.
  if (has_sound) {
    std::vector<uint8_t> bytes;
    if (!ReadAll(sound_path, &bytes)) return Fail("cannot read " + sound_path);
    audio::WavData wav;
    if (!audio::ParseWav(bytes, &wav, &error)) return Fail(sound_path + ": " + error);
    if (!ToMovieStereo(wav, &sound, &error)) return Fail(sound_path + ": " + error);
  }
  std::vector<uint8_t> avx;
  if (!movie::EncodeAvx(sequences, sound, &avx, &error))
    return Fail("movie encode: " + error);
  std::vector<uint8_t> dlg;
  if (has_subs && !BuildSubtitles(subs_path, &dlg, &error)) return Fail(error);
  if (dlg.size() > movie::kSubtitleFileBytes) return Fail("movie encode: subtitles take more than 409,600 bytes");
  // Both files are complete in memory before the first write, so bad frames, sound or subtitles
  // leave existing output untouched.
  if (!WriteAll(out_path, avx)) return Fail("cannot write " + out_path);
  // The same path LoadSubtitles tries first, so info and decode find it. It is written even when
  // the list had no records.
  if (has_subs && !WriteAll(movie::SubtitlePathFor(out_path), dlg))
    return Fail("cannot write " + movie::SubtitlePathFor(out_path));
  std::printf("%s: %zu sequences, %zu frames at %d fps, %zu bytes%s%s\n", out_path.c_str(), sequences.size(),
              frame_total, fps, avx.size(), has_sound ? ", with sound" : ", silent", has_subs ? ", with subtitles" : "");
  return 0;
}

int Run(const Args& args) {
  return RunSubcommands(args, "movie", kUsage,
                        {{"info", &Info}, {"decode", &Decode}, {"encode", &Encode}, {"sync", &MovieSync}});
}

// Nothing refers to this object by name: constructing it at program start is what makes the
// command known.
static RegisterCommand reg({"movie", "inspect, decode and build .AVX movies", &Run});

}  // namespace
}  // namespace vv::tools
