// Walking ".AVX" files: header, sound prologue, blocks and frames, with every
// size checked against the frame, block and file that hold it.
#include "movie/avx.h"

namespace vv::movie {
namespace {

// Reads a movie held in memory into an index of its blocks, frames and sequences. ParseAvx walks
// the blocks and calls ParseMovieFrame for each frame, telling it whether a sequence header is
// due; the frame's parsed length then leads to the next one. Errors come back as text, to which
// ParseAvx adds the file name and byte offset.
void WriteLe16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

std::string At(std::string_view name, size_t offset) {
  return std::string(name) + ": at byte " + std::to_string(offset) + ": ";
}

}  // namespace

void ReadSequenceHeader(const uint8_t* p, SequenceHeader* out) {
  out->frame_count = ReadLe16(p + 4);
  out->width = ReadLe16(p + 6);
  out->height = ReadLe16(p + 8);
  out->fps = ReadLe16(p + 10);
  out->palette_kind = p[14];
}

void WriteSequenceHeader(const SequenceHeader& h, uint8_t* out20) {
  // Clears the whole header first, so that the bytes without a field below are written as zero.
  for (size_t i = 0; i < kSequenceHeaderBytes; ++i) out20[i] = 0;
  WriteLe16(out20 + 4, h.frame_count);
  WriteLe16(out20 + 6, h.width);
  WriteLe16(out20 + 8, h.height);
  WriteLe16(out20 + 10, h.fps);
  out20[14] = h.palette_kind;
}

// `bytes` is the rest of the block and may hold later frames too. On failure `why` is set and
// `out` may be partly filled.
bool ParseMovieFrame(std::span<const uint8_t> bytes, bool new_sequence, MovieFrame* out, std::string* why) {
  *out = MovieFrame{};
  if (bytes.size() < kFrameSizeBytes) {
    *why = "frame size field cut off";
    return false;
  }
  const uint32_t size = ReadLe32(bytes.data());
  // The size includes its own field. The lower bound keeps `pos` within the frame, so the unsigned
  // subtractions below cannot wrap.
  if (size < kFrameSizeBytes || size > bytes.size()) {
    *why = "frame of " + std::to_string(size) + " bytes does not fit the " + std::to_string(bytes.size()) +
           " bytes left in its block";
    return false;
  }
  const std::span<const uint8_t> frame = bytes.first(size);
  size_t pos = kFrameSizeBytes;
  if (new_sequence) {
    if (frame.size() - pos < kSequenceHeaderBytes) {
      *why = "sequence header runs past the frame";
      return false;
    }
    ReadSequenceHeader(frame.data() + pos, &out->sequence);
    out->has_sequence = true;
    // ParseAvx ends a sequence when its running number equals this count. With 0, the first
    // picture would step past it to 1.
    if (out->sequence.frame_count == 0) {
      *why = "sequence of 0 frames";
      return false;
    }
    if (out->sequence.fps < 1 || out->sequence.fps > kMaxFps) {
      *why = "frame rate " + std::to_string(out->sequence.fps) + " outside 1 to 200";
      return false;
    }
    pos += kSequenceHeaderBytes;
  }
  Chunk chunk;
  if (!ReadChunk(frame.subspan(pos), &chunk)) {
    *why = "chunk runs past its frame";
    return false;
  }
  // A type above kChunkRleDelta means an extra chunk stands before the picture chunk, so a second
  // chunk is read from behind it.
  if (chunk.type > kChunkRleDelta) {
    out->has_extra = true;
    out->extra = chunk;
    pos += chunk.size;
    if (!ReadChunk(frame.subspan(pos), &chunk)) {
      *why = "picture chunk runs past its frame";
      return false;
    }
  }
  out->picture = chunk;
  pos += chunk.size;
  if (frame.size() - pos < kAudioRecordHeaderBytes) {
    *why = "sound record runs past its frame";
    return false;
  }
  const uint32_t audio = ReadLe32(frame.data() + pos);
  // The record's size counts its own header; a record of just the header is valid and gives an
  // empty sound span.
  if (audio < kAudioRecordHeaderBytes || audio > frame.size() - pos) {
    *why = "sound record of " + std::to_string(audio) + " bytes runs past its frame";
    return false;
  }
  out->audio = frame.subspan(pos + kAudioRecordHeaderBytes, audio - kAudioRecordHeaderBytes);
  out->length = pos + audio;
  return true;
}

// The sound header, prologue and frame sound are views into `file`, so its bytes must outlive
// `out`. After a failure `out` keeps what was parsed up to then.
bool ParseAvx(std::span<const uint8_t> file, std::string_view name, AvxMovie* out, std::string* error) {
  *out = AvxMovie{};
  if (file.size() < kAvxHeaderBytes) {
    *error = std::string(name) + ": shorter than the 4-byte movie header";
    return false;
  }
  if (file[3] != kAvxMark) {
    *error = std::string(name) + ": not a movie (header byte 3 is " + std::to_string(file[3]) + ", not 16)";
    return false;
  }
  out->sequence_count = file[0];
  if (out->sequence_count == 0) {
    *error = std::string(name) + ": the header counts no sequences";
    return false;
  }
  if (file.size() < kAvxHeaderBytes + kSoundPrologueBytes) {
    *error = std::string(name) + ": the 110,272-byte sound prologue is cut off";
    return false;
  }
  out->sound_header = file.subspan(kAvxHeaderBytes, kSoundHeaderBytes);
  out->prologue = file.subspan(kAvxHeaderBytes + kSoundHeaderBytes, kPrologueAdpcmBytes);

  size_t pos = kAvxHeaderBytes + kSoundPrologueBytes;
  int finished = 0, number = 0, count = 0;
  while (finished < out->sequence_count) {
    if (file.size() - pos < 4) {
      *error = At(name, pos) + "the file ends after " + std::to_string(finished) + " of " +
               std::to_string(out->sequence_count) + " sequences";
      return false;
    }
    const uint32_t bsize = ReadLe32(file.data() + pos);
    // Comparing with the bytes left, instead of adding to `pos`, avoids overflow and keeps `pos`
    // within the file for the next round.
    if (bsize < 4 || bsize > file.size() - pos) {
      *error = At(name, pos) + "block of " + std::to_string(bsize) + " bytes runs past the end of the file";
      return false;
    }
    if (bsize - 4 > kMaxBlockBytes) {
      *error = At(name, pos) + "block of " + std::to_string(bsize) + " bytes is larger than the player's buffer";
      return false;
    }
    out->blocks.push_back(AvxBlock{pos, bsize});
    const size_t end = pos + bsize;
    size_t fp = pos + 4;
    // Stops at the last sequence's final picture even in mid-block; whatever follows is not
    // parsed.
    while (fp < end && finished < out->sequence_count) {
      AvxFrameInfo info;
      info.offset = fp;
      std::string why;
      // Both start at 0, so the first frame opens a sequence. With a count of 3, the frame after
      // the third picture is the next to carry a header.
      const bool new_sequence = number == count;
      if (!ParseMovieFrame(file.subspan(fp, end - fp), new_sequence, &info.frame, &why)) {
        *error = At(name, fp) + why;
        return false;
      }
      if (new_sequence) {
        number = 0;
        count = info.frame.sequence.frame_count;
        out->sequences.push_back(AvxSequenceInfo{info.frame.sequence, out->frames.size(), 0, 0});
      }
      // Only frames with a picture type up to kChunkRleDelta advance the number, while seq.frames
      // counts all. A sequence declared with 3 frames can therefore list 4.
      if (info.frame.picture.type <= kChunkRleDelta) ++number;
      AvxSequenceInfo& seq = out->sequences.back();
      ++seq.frames;
      seq.audio_bytes += static_cast<uint32_t>(info.frame.audio.size());
      info.sequence = static_cast<int>(out->sequences.size()) - 1;
      info.number = number;
      fp += info.frame.length;
      out->frames.push_back(info);
      if (number == count) ++finished;
    }
    // Overwritten for each block, so the last value marks where the final sequence ended, possibly
    // before its block does.
    out->played_end = fp;
    pos = end;
  }
  return true;
}

std::string SubtitlePathFor(std::string_view movie_path) {
  std::string p(movie_path);
  // Swaps the last three characters: "INTRO.AVX" becomes "INTRO.DLG". A shorter path is returned
  // unchanged.
  if (p.size() >= 3) p.replace(p.size() - 3, 3, "DLG");
  return p;
}

}  // namespace vv::movie
