// The scene-end movie (a door opening onto a corridor) and the outro (the
// alley under the moon, then "ENDE"), with their subtitles and side pictures.
#include "movie_art.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "synth.h"

namespace demo {
namespace {

constexpr int kW = 640, kH = 480, kFps = 12, kFrames = 96;
constexpr float kPi = 3.14159265f;
// The door knocks once a second: every 12 frames a click in the sound and,
// on the same frame, a white square in the top-left corner (the sync marks
// the A/V drift check looks for).
constexpr int kKnockFrames = 12, kKnockShown = 3, kKnockSquare = 24;
// The outro's sequences (frames each): the first two carry its subtitles,
// the credits show through its sky once 4 are finished, the cycle pictures
// run while 7 to 18 are finished (the eighth stays still for 74 frames),
// and the sound fades out over the last.
const std::vector<int> kOutroSequences = {40, 30, 12, 12, 18, 18, 18, 80, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 24};

// The built-in picture font has capitals only and no umlauts.
std::string Capitals(const std::string& utf8) {
  std::string s = ToCodePage437(utf8), out;
  for (char c : s) {
    switch (static_cast<unsigned char>(c)) {
      case 0x84: case 0x8E: out += "AE"; break;
      case 0x94: case 0x99: out += "OE"; break;
      case 0x81: case 0x9A: out += "UE"; break;
      case 0xE1: out += "SS"; break;
      default: out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
  }
  return out;
}

Canvas DoorFrame(int f) {
  Canvas c(kW, kH);
  const float open = std::min(1.f, f / 60.f);
  c.Fill({120, 90, 70});
  c.Rect(200, 80, 240, 400, {20, 15, 25});
  for (int k = 0; k < 6; ++k) {  // the corridor's receding frames
    const float s = 1 - k * 0.14f;
    c.Frame(static_cast<int>(320 - 110 * s), static_cast<int>(280 - 190 * s), static_cast<int>(220 * s),
            static_cast<int>(380 * s), 4, Shade({200, 170, 120}, 1 - k * 0.12f));
  }
  const float door_w = 240 * std::cos(open * kPi / 2.2f);
  c.Polygon({{200, 80}, {200 + door_w, 80 + 40 * open}, {200 + door_w, 480 - 40 * open}, {200, 480}}, {120, 75, 40});
  c.Rect(0, 0, kW, 16, {60, 40, 30});
  if (f % kKnockFrames < kKnockShown) c.Rect(0, 0, kKnockSquare, kKnockSquare, {255, 255, 255});
  return c;
}

// The alley at night with the sky left see-through: the outro's background
// (and the credits drawn into it) shows there.
Canvas OutroFrame(int f) {
  Canvas c(kW, kH);
  c.Ellipse(500, 110 + f * 0.2f, 44, 44, {240, 235, 200});
  for (int i = 0; i < 8; ++i) c.Rect(i * 80, 330 - (i % 3) * 40, 72, 160, {20, 20, 30});
  c.Rect(0, 450, kW, 30, {35, 30, 40});
  if (f > 200) {
    const int scale = 2 + std::min(8, (f - 200) / 8);
    c.Text((kW - Canvas::TextWidth("ENDE", scale)) / 2, 380 - 7 * scale, "ENDE", scale, {240, 200, 90});
  }
  return c;
}

Canvas SubtitlePicture(const std::string& text) {
  const std::string caps = Capitals(text);
  Canvas c(Canvas::TextWidth(caps, 2) + 8, 22);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) c.Text(4 + dx, 4 + dy, caps, 2, {10, 10, 10});
  c.Text(4, 4, caps, 2, {250, 240, 200});
  return c;
}

// Quiet music under loud knocks, so the knocks stand out in the sound.
std::vector<int16_t> KnockSound(int frames) {
  std::vector<int16_t> pcm = SynthMusic(Mood::Movie, static_cast<float>(frames) / kFps - 0.5f);
  pcm.resize(static_cast<size_t>(frames) * kMusicRate / kFps * 2, 0);
  for (auto& v : pcm) v = static_cast<int16_t>(v / 4);
  for (int f = 0; f < frames; f += kKnockFrames) {
    const size_t at = static_cast<size_t>(f) * kMusicRate / kFps;
    for (size_t i = 0; i < 441 && at + i < pcm.size() / 2; ++i) {
      const float env = std::exp(-static_cast<float>(i) / 120.f);
      const int16_t v = static_cast<int16_t>((i / 22 % 2 ? -30000 : 30000) * env);
      pcm[2 * (at + i)] = pcm[2 * (at + i) + 1] = v;
    }
  }
  return pcm;
}

std::string FramePath(Output& out, const std::string& name, int f) {
  char file[32];
  std::snprintf(file, sizeof file, "%s_%03d.png", name.c_str(), f);
  return out.SourcePath("LOOSE", file);
}

void Movie(Output& out, const std::string& name, Canvas (*frame)(int), const std::vector<std::string>& subtitles,
           int frames, const std::vector<int16_t>& sound, const std::string& extra) {
  std::vector<std::string> sources;
  for (int f = 0; f < frames; ++f) {
    const std::string path = FramePath(out, name, f);
    frame(f).SavePng(path);
    sources.push_back(path);
  }
  const std::string wav = out.SourcePath("LOOSE", name + "_sound.wav");
  WriteWav(wav, sound, kMusicRate, 2);
  std::string options = "--fps " + std::to_string(kFps) + " --sound " + wav + extra;
  if (!subtitles.empty()) {
    std::string list;
    int i = 0;
    for (const auto& line : subtitles) {
      std::istringstream in(line);
      int first = 0, end = 0;
      std::string text;
      in >> first >> end;
      std::getline(in >> std::ws, text);
      const Canvas pic = SubtitlePicture(text);
      // The text's hash in the picture's name: the list changes whenever a subtitle does.
      const std::string file = name + "_sub" + std::to_string(++i) + "_" + std::to_string(std::hash<std::string>{}(text) % 1000000007) + ".png";
      pic.SavePng(out.SourcePath("LOOSE", file));
      list += std::to_string(first) + " " + std::to_string(end) + " " + std::to_string((640 - pic.width()) / 2) + " 440 " + file + "\n";
    }
    const std::string list_path = out.SourcePath("LOOSE", name + "_subtitles.txt");
    std::ofstream(list_path) << list;
    options += " --subtitles " + list_path;
  }
  out.Recipe("LOOSE", "avx", "MOVIES/" + name + "16.AVX", sources, options);
}

}  // namespace

void EmitMovies(Output& out, const Story& story) {
  auto subs = [&](const char* n) {
    auto it = story.files.find(n);
    return it == story.files.end() ? std::vector<std::string>{} : it->second;
  };
  Movie(out, "DEMO", DoorFrame, subs("DEMO16.DLG"), kFrames, KnockSound(kFrames), "");
  int outro_frames = 0;
  std::string lengths;
  for (int n : kOutroSequences) {
    outro_frames += n;
    lengths += (lengths.empty() ? "" : ",") + std::to_string(n);
  }
  std::vector<int16_t> outro_sound = SynthMusic(Mood::Movie, static_cast<float>(outro_frames) / kFps - 0.5f);
  Movie(out, "OUTRO", OutroFrame, subs("OUTRO16.DLG"), outro_frames, outro_sound,
        " --see-through --sequence-frames " + lengths);

  Canvas backdrop(640, 480);  // behind the outro's credits and cycles
  backdrop.VerticalGradient(0, 0, 640, 480, {5, 5, 30}, {40, 20, 50}, 16);
  backdrop.Frame(8, 8, 624, 464, 3, {200, 160, 80});
  out.Picture("LOOSE", "MOVIES/OUTRO16.BM", backdrop, "bm");

  Canvas credits(400, 300);  // drawn opaque into the background: a panel
  credits.Fill({15, 10, 35});
  credits.Frame(0, 0, 400, 300, 2, {200, 160, 80});
  int y = 20;
  for (const auto& line : subs("TEKST.COD")) {
    const std::string text = Capitals(line.size() > 2 ? line.substr(2) : line);
    const int scale = line[0] == '=' ? 2 : 1;
    credits.Text((400 - Canvas::TextWidth(text, scale)) / 2, y, text, scale, line[0] == '=' ? Rgb{240, 200, 90} : Rgb{230, 230, 230});
    y += 12 * scale + 6;
  }
  out.Picture("LOOSE", "MOVIES/credits.pbm", credits, "pbm");
  for (int k = 1; k <= 3; ++k) {
    Canvas cyc(320, 240);
    cyc.VerticalGradient(0, 0, 320, 240, {10, 10, 40}, {60, 30, 60}, 8);
    cyc.Ellipse(160, 120, 30.f + k * 20, 30.f + k * 20, Mix({240, 200, 90}, {200, 80, 60}, k / 3.f));
    cyc.Text(160 - Canvas::TextWidth(std::to_string(k), 4) / 2, 106, std::to_string(k), 4, {20, 10, 30});
    out.Picture("LOOSE", "MOVIES/cykl" + std::to_string(k) + ".bm", cyc, "image8");
  }
}

}  // namespace demo
