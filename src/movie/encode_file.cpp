// The ".AVX" and ".FLX" writers.
#include <algorithm>

#include "movie/encode.h"

namespace vv::movie {
namespace {

// Serialises index pictures and sound into complete movie and animation files, held in one byte
// vector that grows at its end. EncodeAvx checks its input, writes the header and sound prologue,
// then builds each frame in a scratch vector and appends it to the current block; sizes known only
// afterwards start as zero and are patched. One SoundFeed and the running sound totals span all
// sequences, so frames must be encoded in playing order. EncodeFlx sends its pictures through the
// same BuildDeltaRecord and PictureChunk path, without sound or blocks.
void Append32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void Append16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

constexpr uint32_t kStereoAdpcmType = 51;
constexpr size_t kBlockTarget = 1000000;  // bytes; well inside the player's buffer
constexpr size_t kPrologueFrames = kPrologueAdpcmBytes;  // one byte per stereo frame

// Hands out the sound in pieces, silence once it has run out.
struct SoundFeed {
  std::span<const int16_t> pcm;  // interleaved stereo
  size_t pos = 0;                // stereo frames taken
  AdpcmEncoder encoder;
  std::vector<int16_t> piece;
  // The piece starts as zeros and only the remaining sound is copied over it: with 100 stereo
  // frames left and 216 asked for, 116 stay silent. The encoder's state carries over between
  // calls, so the prologue and the frame records form one continuous ADPCM stream. `frames` must
  // be a multiple of 8, the unit EncodeStereo packs.
  void Encode(size_t frames, std::vector<uint8_t>* out) {
    piece.assign(frames * 2, 0);
    const size_t have = pcm.size() / 2 > pos ? std::min(frames, pcm.size() / 2 - pos) : 0;
    std::copy(pcm.begin() + static_cast<long>(pos * 2), pcm.begin() + static_cast<long>((pos + have) * 2), piece.begin());
    pos += frames;
    encoder.EncodeStereo(piece.data(), frames, out);
  }
};

// These limits also keep later narrowing lossless, as width, height, rate and frame count go into
// 16-bit header fields. Lower bounds are tested before a value is cast to size_t or divided by, so
// a negative height or a zero rate stops here.
bool CheckSequence(const MovieSequenceInput& s, size_t n, std::string* error) {
  const std::string which = "sequence " + std::to_string(n + 1) + ": ";
  if (s.width < kMinFrameWidth || s.width > 1024) {
    *error = which + "frames must be 255 to 1024 pixels wide, not " + std::to_string(s.width);
    return false;
  }
  if (s.height < 1 || size_t(s.width) * size_t(s.height) > kIndexFrameBytes) {
    *error = which + "frame height " + std::to_string(s.height) + " does not fit the player's index frame";
    return false;
  }
  if (s.fps < 1 || s.fps > kMaxFps) {
    *error = which + "frame rate must be 1 to 200";
    return false;
  }
  if (s.frames.empty() || s.frames.size() > 65535) {
    *error = which + "needs 1 to 65,535 frames";
    return false;
  }
  if (s.palette.size() > kPaletteEntries) {
    *error = which + "palette of more than 256 colours";
    return false;
  }
  for (const auto& f : s.frames)
    if (f.size() != size_t(s.width) * size_t(s.height)) {
      *error = which + "frames differ in size";
      return false;
    }
  return true;
}

}  // namespace

bool EncodeAvx(std::span<const MovieSequenceInput> sequences, std::span<const int16_t> sound,
               std::vector<uint8_t>* out, std::string* error) {
  out->clear();
  if (sequences.empty() || sequences.size() > 255) {
    *error = "a movie has 1 to 255 sequences";
    return false;
  }
  for (size_t i = 0; i < sequences.size(); ++i)
    if (!CheckSequence(sequences[i], i, error)) return false;

  std::vector<uint8_t>& f = *out;
  f = {uint8_t(sequences.size()), 0, 0, kAvxMark};
  // Sound prologue: a type 51 header whose loop end (0) is never reached,
  // then the first 2.5 seconds.
  Append32(f, kStereoAdpcmType);
  Append32(f, 0);
  Append32(f, static_cast<uint32_t>(kPrologueDecodedBytes));
  for (int i = 0; i < 3; ++i) Append32(f, 0);
  SoundFeed feed;
  feed.pcm = sound;
  feed.Encode(kPrologueFrames, &f);

  double due = 0;  // stereo frames of sound due after the prologue
  size_t emitted = 0;
  size_t block_at = 0, block_frames = 0;
  // The size counts its own field, hence the distance from block_at. Zero block_frames means that
  // no block is open and nothing is patched.
  auto close_block = [&] {
    if (block_frames) Put32(f, block_at, static_cast<uint32_t>(f.size() - block_at));
    block_frames = 0;
  };
  std::vector<uint8_t> frame;
  for (const MovieSequenceInput& s : sequences) {
    for (size_t k = 0; k < s.frames.size(); ++k) {
      frame.assign(4, 0);
      if (k == 0) {
        SequenceHeader h{uint16_t(s.frames.size()), uint16_t(s.width), uint16_t(s.height), uint16_t(s.fps), 0};
        frame.resize(frame.size() + kSequenceHeaderBytes);
        WriteSequenceHeader(h, frame.data() + 4);
        frame.insert(frame.end(), {kChunkPalette, 0});
        Append32(frame, static_cast<uint32_t>(kChunkHeaderBytes + kRgbPaletteBytes));
        for (int i = 0; i < kPaletteEntries; ++i) {
          const Rgb c = i < static_cast<int>(s.palette.size()) ? s.palette[i] : Rgb{0, 0, 0};
          frame.insert(frame.end(), c.begin(), c.end());
        }
      }
      const std::vector<uint8_t> record =
          BuildDeltaRecord(k == 0 ? std::span<const uint8_t>() : std::span<const uint8_t>(s.frames[k - 1]), s.frames[k]);
      // A record of header size has no pairs, so the two pictures are equal. A sequence's first
      // frame never takes this branch, since its record sets every pixel.
      if (record.size() == kDeltaHeaderBytes) {
        frame.insert(frame.end(), {kChunkNoChange, 0});
        Append32(frame, static_cast<uint32_t>(kChunkHeaderBytes));
      } else {
        const std::vector<uint8_t> chunk = PictureChunk(record);
        frame.insert(frame.end(), chunk.begin(), chunk.end());
      }
      due += static_cast<double>(kMovieRate) / s.fps;
      // The running total is rounded down to whole 8-byte units and the frame gets the difference,
      // so rounding does not accumulate. At 15 fps, 2,940 stereo frames fall due per picture: the
      // first gets 2,936, the second 5,880 - 2,936 = 2,944. One ADPCM byte holds one stereo frame,
      // so n is both a frame count and a byte count.
      const size_t target = static_cast<size_t>(due) / kAudioUnitBytes * kAudioUnitBytes;
      const size_t n = target - emitted;
      emitted = target;
      Append32(frame, static_cast<uint32_t>(kAudioRecordHeaderBytes + n));
      feed.Encode(n, &frame);
      Put32(frame, 0, static_cast<uint32_t>(frame.size()));

      // A block ends after one second's worth of frames at the current rate, or earlier if this
      // frame would take it past the target. Testing block_frames first gives a frame larger than
      // the target a block of its own. A block may run across a sequence boundary.
      if (block_frames && (block_frames >= static_cast<size_t>(s.fps) || f.size() - block_at + frame.size() > kBlockTarget))
        close_block();
      if (!block_frames) {
        block_at = f.size();
        Append32(f, 0);
      }
      f.insert(f.end(), frame.begin(), frame.end());
      ++block_frames;
    }
  }
  close_block();
  return true;
}

bool EncodeFlx(const FlxHeader& header, std::span<const uint16_t> palette565, std::span<const FlxFrameInput> frames,
               std::vector<uint8_t>* out, std::string* error) {
  out->assign(kFlxHeaderBytes, 0);
  if (header.width == 0 || header.height == 0 || header.width > kMaxFilmWidth || header.height > kMaxFilmHeight) {
    *error = "animation pictures must be 1 to 1024 pixels each way";
    return false;
  }
  if (frames.empty() || frames.size() > 65535) {
    *error = "an animation has 1 to 65,535 frames";
    return false;
  }
  const size_t pixels = size_t(header.width) * header.height;
  for (const auto& fr : frames)
    if (fr.indexes.size() != pixels) {
      *error = "frames differ in size";
      return false;
    }
  FlxHeader h = header;
  h.frame_count = uint16_t(frames.size());
  WriteFlxHeader(h, out->data());
  std::vector<uint8_t>& f = *out;
  f.insert(f.end(), {kChunkPalette, 0});
  Append32(f, static_cast<uint32_t>(kChunkHeaderBytes + kWordPaletteBytes));
  // Missing entries become 0 and entries past the 256th are dropped, so the chunk size written
  // above holds for any palette length.
  for (int i = 0; i < kPaletteEntries; ++i) Append16(f, i < static_cast<int>(palette565.size()) ? palette565[i] : 0);
  for (size_t k = 0; k < frames.size(); ++k) {
    const FlxFrameInput& fr = frames[k];
    if (fr.placed) {
      f.insert(f.end(), {kChunkPlacement, 0});
      Append32(f, static_cast<uint32_t>(kChunkHeaderBytes + kPlacementBytes));
      for (int16_t v : {fr.placement.x, fr.placement.y, fr.placement.w, fr.placement.h}) Append16(f, uint16_t(v));
    }
    const std::vector<uint8_t> record =
        BuildDeltaRecord(k == 0 ? std::span<const uint8_t>() : std::span<const uint8_t>(frames[k - 1].indexes), fr.indexes);
    // An unchanged picture gets type 1 here because the raw form adds two bytes to the record and
    // the compressed form six.
    const std::vector<uint8_t> chunk = PictureChunk(record);
    f.insert(f.end(), chunk.begin(), chunk.end());
  }
  return true;
}

}  // namespace vv::movie
