// Anima playback over the scene's anima table.
#include "world/animas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/effects.h"
#include "gfx/pixels.h"
#include "gfx/sprites.h"
#include "scene/scene_state.h"
#include "script/interpreter.h"
#include "world/directions.h"
#include "world/world_state.h"

namespace vv::world {
namespace {

// Frames of 8-bit origin are composed over the scene up to this depth, or
// only over the background and the lowest layer in the panorama scenes.
constexpr int kComposeDepth = 1000;
constexpr int kPanoramaComposeDepth = 1;

scene::SceneDescription& Desc() { return scene::Scenes().description; }

// One-shot modes run to an end, and EndAnima reports just these to the script. A loop that is
// ended makes no such report.
bool Counted(int mode) { return mode == kModeOnce || mode == kModeSequenceOnce || mode == kModeStreamOnce; }

// Low byte first: the bytes 0x40, 0x01 give 0x140, or 320.
int Word(const uint8_t* p) { return p[0] | (p[1] << 8); }

bool PanoramaScene() {
  const std::string& name = scene::Scenes().sceneName;
  return name == "SC000D.CCG" || name == "SC008B.CCG";
}

// The frame that sequence q shows at position p (|entry| - 1), or false when
// the position, the entry or the frame is outside what the anima has.
bool SequenceFrame(const scene::Anima& sa, int q, int p, int* frame, bool* negative) {
  if (q < 0 || q >= kMaxSequences) return false;
  // The length comes with the scene data, so it is clamped to the table before it bounds an index.
  const int length = std::clamp<int>(sa.sequenceLengths[q], 0, scene::kMaxSequenceLength);
  if (p < 0 || p >= length) return false;
  const int v = sa.sequences[q][p];
  // Entries count from 1 so that the sign can carry a mark: 5 gives frame 4, -5 gives frame 4 with
  // *negative set, and 0 gives -1, which the next check rejects.
  const int f = (v < 0 ? -v : v) - 1;
  // The outputs are written only on success, so after a false the caller still has its own values.
  if (f < 0 || f >= sa.frameCount) return false;
  *frame = f;
  *negative = v < 0;
  return true;
}

// A sequence number outside the table has length 0. A backward start then asks for position -1,
// which SequenceFrame refuses.
int SequenceLength(const scene::Anima& sa, int q) {
  if (q < 0 || q >= kMaxSequences) return 0;
  return std::clamp<int>(sa.sequenceLengths[q], 0, scene::kMaxSequenceLength);
}

// Takes the snapshot that ContinueAnima restores, with what is left of the countdown. The sequence
// number is clamped only to pick a position; it is saved as it stands, so ContinueAnima checks it
// again.
void Save(int a) {
  AnimaState& s = World().animas[a];
  const int q = std::clamp<int>(s.sequence, 0, kMaxSequences - 1);
  s.saved = {s.delay, World().counters.anima[a].load(), s.mode, s.step, s.frame, s.sequence, s.positions[q]};
}

// The picture bytes of frame f as loaded (frame 0: the element's own).
std::vector<uint8_t>* FrameBytes(int a, int f) {
  scene::SceneDescription& d = Desc();
  scene::Anima& sa = d.animas[a];
  if (f < 0 || f >= std::min<int>(sa.frameCount, scene::kMaxAnimaFrames)) return nullptr;
  if (f > 0) return &sa.frames[f];
  scene::SceneElement& e = d.elements[sa.element];
  // An element with a film slot has no picture of its own to offer as frame 0.
  return e.filmSlot ? nullptr : &e.image;
}

// Decoded size of a packed 8-bit frame, 0 when it is no picture we draw.
size_t Decoded8Size(const std::vector<uint8_t>& bytes, int* width, int* height) {
  if (bytes.size() < gfx::kImage8HeaderBytes) return 0;
  *width = Word(bytes.data());
  *height = Word(bytes.data() + 2);
  // Both sides are bounded before they are multiplied, so a damaged header cannot ask for a huge
  // buffer.
  if (*width <= 0 || *height <= 0 || *width > kMaxDrawnSide || *height > kMaxDrawnSide) return 0;
  return gfx::kImage8HeaderBytes + static_cast<size_t>(*width) * static_cast<size_t>(*height);
}

// Decodes frame f into `out` (grown to fit); false when it is no picture.
bool Decode8(int a, int f, std::vector<uint8_t>& out, gfx::Image8* image, bool may_grow) {
  const std::vector<uint8_t>* bytes = FrameBytes(a, f);
  if (!bytes) return false;
  int w = 0, h = 0;
  const size_t need = Decoded8Size(*bytes, &w, &h);
  if (need == 0) return false;
  // Growing may move the storage and leave a draw object pointing at the old place. Callers whose
  // buffer may be on show pass may_grow as false and get a refusal instead.
  if (out.size() < need) {
    if (!may_grow) return false;
    out.resize(need);
  }
  if (!gfx::DecodeImage8(*bytes, out)) return false;
  std::string unused;
  // The buffer may still be larger from an earlier frame, so only the first `need` bytes are
  // viewed.
  return gfx::ViewImage8({out.data(), need}, "", image, &unused);
}

// The table entries are already shifted to their places in the 5-6-5 colour, so joining them with
// OR is enough.
uint16_t DarkenWith(const DarkTable& t, uint16_t c) {
  return static_cast<uint16_t>(t.red[c >> 11] | t.green[(c >> 5) & 0x3F] | t.blue[c & 0x1F]);
}

// 16-bit picture in a byte buffer: header (w, h), then the pixels.
gfx::Image16 Image16In(std::vector<uint8_t>& buffer, int w, int h) {
  const size_t need = gfx::kImage16HeaderBytes + 2 * static_cast<size_t>(w) * static_cast<size_t>(h);
  // The buffer only grows. The returned picture points into it and is valid until the next resize.
  if (buffer.size() < need) buffer.resize(need);
  buffer[0] = static_cast<uint8_t>(w);
  buffer[1] = static_cast<uint8_t>(w >> 8);
  buffer[2] = static_cast<uint8_t>(h);
  buffer[3] = static_cast<uint8_t>(h >> 8);
  return {w, h, reinterpret_cast<uint16_t*>(buffer.data() + gfx::kImage16HeaderBytes)};
}

// The packed frame is decoded into the shared work buffer, while the finished 16-bit picture is
// built in the anima's own decodeBuffer, which goes to its draw object. The work buffer is
// therefore free again for the next anima.
bool Draw8BitOrigin(int a, int f, int x, int y) {
  WorldState& w = World();
  scene::Anima& sa = Desc().animas[a];
  gfx::Image8 frame;
  if (!Decode8(a, f, w.anima_work, &frame, true)) return false;
  const gfx::Image16 out = Image16In(sa.decodeBuffer, frame.width, frame.height);
  const int depth = PanoramaScene() ? kPanoramaComposeDepth : kComposeDepth;
  // The scene behind the frame goes into the picture first. The loop below then overwrites just
  // the pixels the frame covers.
  gfx::ComposeRegion(x, y, frame.width, frame.height, depth, 0, 0, frame.width, out.pixels, sa.drawObject, true);
  const AnimaState& s = w.animas[a];
  const size_t n = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
  for (size_t i = 0; i < n; ++i) {
    // The test is on the colour and not on the palette index: any index whose colour is 0 lets the
    // composed scene show through.
    const uint16_t c = frame.Colour(frame.pixels[i]);
    if (c != 0) out.pixels[i] = s.darkened ? DarkenWith(s.dark, c) : c;
  }
  gfx::PlaceDrawObject(sa.drawObject, x, y, out);
  return true;
}

// Modes 3 and 4 move along the current sequence; a position that shows no
// frame counts as the sequence's end. A stop request takes effect once the
// frame it stops on has been drawn, so that the anima holds that frame.
void AdvanceSequence(int a) {
  AnimaState& s = World().animas[a];
  const scene::Anima& sa = Desc().animas[a];
  const int q = s.sequence;
  const int length = SequenceLength(sa, q);
  // This is only a candidate position. It is stored further down, once it is known to show a
  // frame.
  int p = (q >= 0 && q < kMaxSequences ? s.positions[q] : 0) + s.step;
  bool stop = false;
  // Tested before the range, so a stop one past the end still counts as a stop: with 5 entries and
  // stop_position 5, p = 5 shows no frame and the anima stands at once instead of ending or
  // wrapping.
  if (s.stop_at_position && p == s.stop_position) {
    s.stop_at_position = false;
    stop = true;
  } else if (p >= length || p < 0) {
    if (s.mode == kModeSequenceOnce) {
      EndAnima(a);
      return;
    }
    // With 5 entries, going forward from 4 gives 5 and wraps to 0; going backward from 0 gives -1
    // and wraps to 4.
    p = s.step > 0 ? 0 : length - 1;
  }
  int frame = 0;
  bool negative = false;
  if (!SequenceFrame(sa, q, p, &frame, &negative)) {
    if (stop) {
      s.running = false;
      Save(a);
      return;
    }
    if (s.mode == kModeSequenceOnce) {
      EndAnima(a);
      return;
    }
    // A loop that cannot show this position starts over once; when that
    // shows nothing either, it stands.
    p = s.step > 0 ? 0 : length - 1;
    if (!SequenceFrame(sa, q, p, &frame, &negative)) {
      s.running = false;
      return;
    }
  }
  // SequenceFrame has accepted q and p by now, so the index is within the table.
  s.positions[q] = static_cast<int16_t>(p);
  s.frame = static_cast<int16_t>(frame);
  // The request is used up by the first negative entry reached. It stays armed when a position
  // stop has already claimed this frame.
  if (negative && s.stop_at_negative && !stop) {
    s.stop_at_negative = false;
    stop = true;
  }
  // StepAnima reads this at its next step, after drawing the frame chosen here.
  s.stop_after_draw = stop;
}

void AdvanceFrames(int a) {
  AnimaState& s = World().animas[a];
  const int count = Desc().animas[a].frameCount;
  // With 4 frames, 3 + 1 = 4 ends a one-shot or wraps a loop to 0; backward, 0 - 1 = -1 ends it or
  // wraps to 3.
  const int next = s.frame + s.step;
  if (next >= count) {
    if (s.mode == kModeOnce) return EndAnima(a);
    s.frame = 0;
  } else if (next < 0) {
    if (s.mode == kModeOnce) return EndAnima(a);
    s.frame = static_cast<int16_t>(count - 1);
  } else {
    s.frame = static_cast<int16_t>(next);
  }
}

bool StreamMode(int mode) { return mode == kModeStreamOnce || mode == kModeStreamLoop; }

void FireSoundTrigger(int a) {
  const AnimaState& s = World().animas[a];
  // What a trigger's frame number is compared with depends on the mode: the frame index in modes 1
  // and 2, the position within the sequence in 3 and 4, the stream's count of played frames in 5
  // and 6.
  int at = s.frame;
  if (s.mode == kModeSequenceOnce || s.mode == kModeSequenceLoop)
    at = s.sequence >= 0 && s.sequence < kMaxSequences ? s.positions[s.sequence] : 0;
  else if (StreamMode(s.mode))
    at = World().film.anima == a ? World().film.stream.frames_played : 0;
  for (int i = 0; i < s.trigger_count; ++i) {
    const SoundTrigger& t = s.triggers[i];
    // The first match wins: a second trigger for the same frame and sequence stays silent.
    if (t.frame != at || t.sequence != s.sequence) continue;
    PlayAnimaSound(t.channel, t.sound, t.volume);
    return;
  }
}

}  // namespace

bool ValidAnima(int a) {
  const scene::SceneDescription& d = Desc();
  if (a < 0 || a >= d.animaCount || a >= kMaxAnimas) return false;
  // Drawing indexes the element table with this number, so an anima without a real element is
  // refused here once for all callers.
  const int e = d.animas[a].element;
  return e >= 0 && e < d.elementCount;
}

void PlayAnimaSound(int channel, int sound, int volume) {
  if (sound < 0) return;
  SoundLog& log = World().sounds;
  // Logged before the split into channels, so a sound on channel 0 counts once although it plays
  // twice.
  ++log.played;
  log.last_channel = channel;
  log.last_sound = sound;
  log.last_volume = volume;
  if (channel == 0) {
    audio::PlayEffect(1, sound, volume, 0);
    audio::PlayEffect(2, sound, volume, 0);
  } else {
    audio::PlayEffect(channel, sound, volume, 0);
  }
}

bool StartAnima(int a, bool backward, int delay, int mode, int q) {
  if (!ValidAnima(a) || mode < kModeOnce || mode > kModeStreamLoop) return false;
  WorldState& w = World();
  AnimaState& s = w.animas[a];
  const scene::Anima& sa = Desc().animas[a];
  // Film animas hold streams, the others pictures: neither plays the other.
  if (StreamMode(mode) != sa.film) return false;
  s.running = true;
  s.stop_after_draw = false;
  s.delay = static_cast<int16_t>(delay);
  // The first step waits for the countdown to fall below 1; with a delay of 0 the next StepAnima
  // acts at once.
  w.counters.anima[a].store(static_cast<int16_t>(delay));
  s.mode = static_cast<int16_t>(mode);
  s.step = backward ? -1 : 1;
  s.frame = backward ? static_cast<int16_t>(sa.frameCount - 1) : 0;
  if (StreamMode(mode)) {
    s.sequence = static_cast<int8_t>(std::clamp(q, -128, 127));
    if (!StartFilmStream(a, q)) {
      s.running = false;
      return false;
    }
    return true;
  }
  if (mode == kModeSequenceOnce || mode == kModeSequenceLoop) {
    // A backward start begins at the last entry: position 4 in a sequence of 5.
    const int p = backward ? SequenceLength(sa, q) - 1 : 0;
    int frame = 0;
    bool negative = false;
    if (!SequenceFrame(sa, q, p, &frame, &negative)) {
      s.running = false;
      return false;
    }
    s.sequence = static_cast<int8_t>(q);
    s.positions[q] = static_cast<int16_t>(p);
    s.frame = static_cast<int16_t>(frame);
  }
  return true;
}

void EndAnima(int a) {
  AnimaState& s = World().animas[a];
  // The anima is at rest and its stream closed before the script hears of the end.
  s.running = false;
  if (World().film.anima == a) CloseFilmStream();
  if (Counted(s.mode)) script::EndAction(script::ActionKind::Anima, a);
}

// Unlike EndAnima this reports nothing to the script, and it keeps a snapshot to resume from.
void StopAnima(int a) {
  if (!ValidAnima(a)) return;
  World().animas[a].running = false;
  Save(a);
}

void ContinueAnima(int a) {
  if (!ValidAnima(a)) return;
  WorldState& w = World();
  AnimaState& s = w.animas[a];
  // While a stop at a negative entry is still pending, continuing merely withdraws that request:
  // nothing is restored and `running` stays as it is.
  if (!s.stop_at_negative) {
    const AnimaSaved& v = s.saved;
    s.delay = v.delay;
    // The wait goes on where it was cut: stopped with 4 ticks left of a delay of 10, it waits
    // those 4.
    w.counters.anima[a].store(v.countdown);
    s.mode = v.mode;
    s.step = v.step;
    s.frame = v.frame;
    s.sequence = v.sequence;
    s.stop_after_draw = false;
    if (v.sequence >= 0 && v.sequence < kMaxSequences) s.positions[v.sequence] = v.position;
    // A stream resumes only while it is still the one that plays.
    s.running = !StreamMode(v.mode) || w.film.anima == a;
  }
  s.stop_at_negative = false;
}

void StepAnima(int a) {
  WorldState& w = World();
  AnimaState& s = w.animas[a];
  if (!s.running || w.counters.anima[a].load() >= 1) return;
  // Fired before the advance, so the sound goes with the frame this step draws and not with the
  // following one.
  FireSoundTrigger(a);
  w.counters.anima[a].store(s.delay);
  if (StreamMode(s.mode)) {
    StepFilmStream(a);
    return;
  }
  if (s.frame != s.last_drawn) DrawAnimaFrame(a, s.frame);
  // Noted even when drawing failed, so a frame that cannot be drawn is not tried again at each
  // step.
  s.last_drawn = s.frame;
  if (s.stop_after_draw) {
    s.stop_after_draw = false;
    s.running = false;
    Save(a);
    return;
  }
  // The advance comes after the draw, so between steps s.frame already holds the frame to be drawn
  // next.
  if (s.mode == kModeOnce || s.mode == kModeLoop)
    AdvanceFrames(a);
  else
    AdvanceSequence(a);
}

void StepAnimas() {
  const int count = std::min<int>(Desc().animaCount, kMaxAnimas);
  for (int a = 0; a < count; ++a)
    if (ValidAnima(a)) StepAnima(a);
}

bool DrawAnimaFrame(int a, int f) {
  if (!ValidAnima(a)) return false;
  scene::SceneDescription& d = Desc();
  scene::Anima& sa = d.animas[a];
  if (sa.film || f < 0 || f >= sa.frameCount) return false;
  const scene::SceneElement& e = d.elements[sa.element];
  const scene::Point16 offset = sa.frameOffsets[static_cast<size_t>(f)];
  const int x = e.x + offset.x, y = e.y + offset.y;
  if (sa.kind == 8) {
    gfx::Image8 image;
    if (!Decode8(a, f, sa.decodeBuffer, &image, true)) return false;
    // A scale of 0 or less counts as unset and draws at full size.
    gfx::PlaceDrawObject(sa.drawObject, x, y, image, e.scale > 0.0f ? e.scale : 1.0f);
    return true;
  }
  if (sa.from8Bit) return Draw8BitOrigin(a, f, x, y);
  std::vector<uint8_t>* bytes = FrameBytes(a, f);
  if (!bytes) return false;
  gfx::Image16 image;
  std::string unused;
  if (!gfx::ViewImage16(*bytes, "", &image, &unused)) return false;
  gfx::PlaceDrawObject(sa.drawObject, x, y, image);
  return true;
}

void SetAnimaFrame(int a, int q, int position) {
  if (!ValidAnima(a)) return;
  AnimaState& s = World().animas[a];
  scene::Anima& sa = Desc().animas[a];
  if (sa.kind != 8) {
    // The number is stored unchecked; DrawAnimaFrame tests its range when the frame comes to be
    // drawn.
    s.frame = static_cast<int16_t>(position);
    return;
  }
  if (s.mode == kModeSequenceOnce || s.mode == kModeSequenceLoop) {
    int frame = 0;
    bool negative = false;
    if (!SequenceFrame(sa, q, position, &frame, &negative)) return;
    s.positions[q] = static_cast<int16_t>(position);
    s.frame = static_cast<int16_t>(frame);
  } else {
    s.frame = static_cast<int16_t>(position);
  }
  // The draw object may show this buffer: it is decoded into only when the
  // frame fits what the scene start made room for.
  gfx::Image8 unused;
  // A frame number outside the table is refused before the buffer is touched, so the old picture
  // stays.
  Decode8(a, s.frame, sa.decodeBuffer, &unused, false);
}

void SetAnimaDarkness(int a, float factor) {
  if (!ValidAnima(a)) return;
  AnimaState& s = World().animas[a];
  // Written as a negation so that NaN becomes 0 as well as negative factors.
  if (!(factor >= 0.0f)) factor = 0.0f;
  auto channel = [factor](int v, int max) {
    // The product is capped before rounding so that a huge factor cannot overflow the conversion.
    // With 0.5, red 31 gives 15.5, rounded to 16.
    return std::min(TruncInt(std::lround(std::min(static_cast<double>(v) * factor, 1e6))), max);
  };
  for (int v = 0; v < 32; ++v) {
    s.dark.red[v] = static_cast<uint16_t>(channel(v, 31) << 11);
    // With blue at least 1 a darkened colour is never 0, the value that stands for see-through.
    s.dark.blue[v] = static_cast<uint16_t>(std::max(channel(v, 31), 1));
  }
  for (int v = 0; v < 64; ++v) s.dark.green[v] = static_cast<uint16_t>(channel(v, 63) << 5);
  s.darkened = true;
}

void AddSoundTrigger(int a, const SoundTrigger& trigger) {
  if (!ValidAnima(a)) return;
  AnimaState& s = World().animas[a];
  if (s.trigger_count >= kMaxSoundTriggers) return;
  s.triggers[s.trigger_count++] = trigger;
}

void ClearAnimaBuffer(int a) {
  if (!ValidAnima(a)) return;
  std::vector<uint8_t>& b = Desc().animas[a].decodeBuffer;
  // Zeroed at its present size, so the storage does not move.
  std::fill(b.begin(), b.end(), uint8_t{0});
}

void ResetAnimasForScene() {
  WorldState& w = World();
  CloseFilmStream();
  scene::SceneDescription& d = Desc();
  w.anima_count = std::min<int>(d.animaCount, kMaxAnimas);
  // Every slot is cleared, beyond this scene's count too, so no state of an earlier scene remains.
  for (int a = 0; a < kMaxAnimas; ++a) {
    w.animas[a] = AnimaState{};
    w.counters.anima[a].store(0);
  }
  // Make room in each 8-bit anima's decode buffer for its largest frame, so
  // that SETANIMAFRAME can decode without moving a buffer a draw object shows.
  for (int a = 0; a < w.anima_count; ++a) {
    if (!ValidAnima(a) || d.animas[a].kind != 8) continue;
    size_t need = 0;
    for (int f = 0; f < d.animas[a].frameCount && f < scene::kMaxAnimaFrames; ++f) {
      const std::vector<uint8_t>* bytes = FrameBytes(a, f);
      int fw = 0, fh = 0;
      // The largest frame counts: 40 x 50 and 60 x 30 need the header plus 2000 bytes. A frame
      // that is no picture adds 0.
      if (bytes) need = std::max(need, Decoded8Size(*bytes, &fw, &fh));
    }
    if (d.animas[a].decodeBuffer.size() < need) d.animas[a].decodeBuffer.resize(need);
  }
}

}  // namespace vv::world
