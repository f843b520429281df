// What the player draws: each frame onto the work surface (over the
// background in the outro), the outro's credits and cycle pictures, the
// subtitles, and the whole picture again from the index frame.
#include <algorithm>

#include "audio/sound_device.h"
#include "gfx/display.h"
#include "gfx/pixels.h"
#include "gfx/surface.h"
#include "movie/player.h"
#include "movie/player_internal.h"
#include "shell/config.h"

namespace vv::movie {
namespace {

using gfx::kScreenHeight;
using gfx::kScreenWidth;
using gfx::kWorkHeight;
using gfx::kWorkWidth;

bool SurfaceUp() {
  const gfx::DisplayState& d = gfx::Display();
  return d.surface_pixels != nullptr && d.surface_pitch >= kScreenWidth;
}

// The picture's palette in the screen's form, as a copy.
gfx::Image8 OnScreenPalette(gfx::Image8 image, uint16_t* palette) {
  for (int i = 0; i < gfx::kPaletteColours; ++i)
    palette[i] = gfx::Display().format555 ? gfx::To555(image.palette[i]) : image.palette[i];
  image.palette = palette;
  return image;
}

void CreditsIntoBackground(MovieState& s) {
  const gfx::PackedImage8& packed = s.outro->credits_view;
  const size_t bytes = gfx::DecodedImage8Bytes(packed);
  if (!gfx::DecodeImage8(packed, s.decode.delta.first(bytes))) return;
  gfx::Image8 credits;
  std::string error;
  if (!gfx::ViewImage8(s.decode.delta.first(bytes), "credits.pbm", &credits, &error)) return;
  uint16_t palette[gfx::kPaletteColours];
  credits = OnScreenPalette(credits, palette);
  gfx::DrawScaled8(std::min(credits.width, kWorkWidth), std::min(credits.height, kWorkHeight), gfx::kStepOne, 0, 0,
                   credits, kWorkWidth, 0, 0, s.outro->background.get());
}

void CycleIntoBackground(MovieState& s) {
  uint16_t palette[gfx::kPaletteColours];
  const gfx::Image8 cycle = OnScreenPalette(s.outro->cycle_views[0], palette);
  gfx::DrawScaled8Transparent(std::min(cycle.width, kWorkWidth - kCycleX), std::min(cycle.height, kWorkHeight),
                              gfx::kStepOne, 0, 0, cycle, kWorkWidth, kCycleX, 0, s.outro->background.get());
}

// Draws the rectangle from the index frame: rows of the sequence's width,
// index 0 showing the background in the outro; what the movie's picture
// does not cover is background (outro) or black.
void RedrawRect(const MovieState& s, int x0, int y0, int x1, int y1) {
  if (!SurfaceUp()) return;
  const gfx::DisplayState& d = gfx::Display();
  const int width = s.decode.sequence.width;
  const uint16_t* palette = s.decode.palette;
  const uint16_t* back = s.outro ? s.outro->background.get() : nullptr;
  const std::span<const uint8_t> index = s.decode.index_frame;
  for (int y = y0; y < y1; ++y) {
    uint16_t* dst = d.surface_pixels + static_cast<ptrdiff_t>(y) * d.surface_pitch;
    const uint16_t* bg = back ? back + static_cast<ptrdiff_t>(y) * kWorkWidth : nullptr;
    int covered = 0;
    if (width > 0 && width <= d.surface_pitch && (static_cast<size_t>(y) + 1) * width <= index.size())
      covered = std::clamp(width, x0, x1);
    const uint8_t* row = index.data() + static_cast<size_t>(y) * static_cast<size_t>(std::max(width, 0));
    for (int x = x0; x < covered; ++x) dst[x] = bg && row[x] == 0 ? bg[x] : palette[row[x]];
    for (int x = covered; x < x1; ++x) dst[x] = bg ? bg[x] : 0;
  }
}

// The subtitle's rectangle on the visible screen.
struct Area {
  int x0, y0, x1, y1;
};
Area OnScreen(const PictureSubtitle& r) {
  return {std::min<int>(r.x, kScreenWidth), std::min<int>(r.y, kScreenHeight),
          std::min(r.x + r.width, kScreenWidth), std::min(r.y + r.height, kScreenHeight)};
}

void DrawSubtitle(const PictureSubtitle& r) {
  if (!SurfaceUp()) return;
  const gfx::DisplayState& d = gfx::Display();
  const Area a = OnScreen(r);
  for (int y = a.y0; y < a.y1; ++y) {
    const uint8_t* src = r.pixels.data() + 2 * (static_cast<size_t>(y - r.y) * r.width);
    uint16_t* dst = d.surface_pixels + static_cast<ptrdiff_t>(y) * d.surface_pitch;
    for (int x = a.x0; x < a.x1; ++x) {
      const uint16_t c = ReadLe16(src + 2 * (x - r.x));
      if (c != 0) dst[x] = d.format555 ? gfx::To555(c) : c;
    }
  }
}

}  // namespace

int DecodeMovieFrame(const MovieFrame& frame) {
  MovieState& s = Player();
  gfx::DisplayState& d = gfx::Display();
  d.view_offset_x = 0;
  const bool outro = s.mode == MovieMode::Outro && s.outro;
  if (frame.has_sequence) {
    s.frame_period = kTicksPerSecondX40 / frame.sequence.fps;  // the parser keeps fps in 1..200
    if (outro && s.finished == kCreditsAfter) CreditsIntoBackground(s);
    if (outro && s.finished == kCyclesFrom) CycleIntoBackground(s);
  }
  const int before = frame.has_sequence ? 0 : s.decode.number;
  FrameDraw draw;
  const FrameDraw* target = nullptr;
  if (d.surface_pixels && d.surface_pitch > 0) {
    draw.target = PixelTarget{d.surface_pixels, d.surface_pitch, kWorkHeight};
    if (outro && d.surface_pitch == kWorkWidth) draw.background = s.outro->background.get();
    target = &draw;
  }
  // The first frames while 7 sequences are finished leave the cycle
  // pictures alone; the index frame follows all the same.
  if (outro && s.finished == kCyclesFrom && before >= 1 && before <= kQuietFramesTo) target = nullptr;
  std::string why;
  if (!ApplyMovieFrame(s.decode, frame, d.format555, target, &why))
    return MovieBroken("block " + std::to_string(s.played_block) + ": " + why);
  if (outro && s.finished >= kCyclesFrom && s.finished <= kCyclesTo) {
    const gfx::Image8& cycle = s.outro->cycle_views[s.decode.number % kOutroCycles];
    gfx::DrawScaled8Surface(kCycleX, 0, cycle.width, cycle.height, gfx::kStepOne, 0, 0, cycle);
  }
  if (outro && s.finished == kFadeDuring && s.sound_playing) {
    const int count = s.decode.sequence.frame_count;
    const int music = shell::ConfigWord(shell::kCfgMusicVol);
    audio::SetRawChannelVolume(kMovieChannel, 2 * music * std::max(count - s.decode.number, 0) / count);
  }
  return 0;
}

void DrawMovieSubtitles() {
  MovieState& s = Player();
  if (!s.subtitles_left) return;
  const int number = s.decode.number;
  if (s.subtitle_shown && number == s.subtitle.end_frame) {
    s.subtitle_shown = false;
    // Frames draw only what changes: without this the subtitle would stay
    // wherever the picture stands still.
    const Area a = OnScreen(s.subtitle);
    RedrawRect(s, a.x0, a.y0, a.x1, a.y1);
    s.subtitle_at += kSubtitleHeaderBytes + s.subtitle.pixels.size();
    std::string why;
    s.subtitles_left = ReadSubtitleRecord(s.buffers.subtitles.first(s.subtitle_bytes), s.subtitle_at, &s.subtitle,
                                          &why) == SubtitleRead::Record;
    if (!s.subtitles_left) return;
  }
  if (!s.subtitle_shown && number == s.subtitle.first_frame) s.subtitle_shown = true;
  if (s.subtitle_shown) DrawSubtitle(s.subtitle);
}

int RedrawMovieFrame() {
  const MovieState& s = Player();
  if (!s.open) return 1;
  gfx::Display().view_offset_x = 0;
  RedrawRect(s, 0, 0, kScreenWidth, kScreenHeight);
  return 0;
}

}  // namespace vv::movie
