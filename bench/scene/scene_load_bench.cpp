// Loading a whole scene of demo size from an archive on disk: every file,
// pictures decoded, sounds decoded, element draw objects registered.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/sprites.h"
#include "io/pak.h"
#include "io/pak_format.h"
#include "scene/scene_loader.h"
#include "scene/text_file.h"
#include "script/scene_names.h"

namespace {

using namespace vv::scene;

// Builds a synthetic scene in memory, packs it into an archive on disk and times loading it again
// and again. Small generators make the raw pictures, packed pictures, sounds and scrambled texts,
// and DemoSizedScene() ties them together by file name, so a name in a text has to match the
// member it stands for. The benchmark writes the archive once, outside the timed loop, then points
// the global scene state at it and at the script compiler. Each pass clears the sprite layer and
// loads the scene into that same state.
std::vector<uint8_t> Image16(int w, int h) {
  std::vector<uint8_t> b(4 + size_t(w) * h * 2, 0x21);
  b[0] = uint8_t(w), b[1] = uint8_t(w >> 8), b[2] = uint8_t(h), b[3] = uint8_t(h >> 8);
  return b;
}

// A packed picture with a mix of literals and runs, as drawn sprites have.
std::vector<uint8_t> Packed8(int w, int h) {
  // The header is 260 bytes: width and height as little-endian 16-bit values, then 256 bytes of
  // filler pattern.
  std::vector<uint8_t> b(260, 0);
  b[0] = uint8_t(w), b[1] = uint8_t(w >> 8), b[2] = uint8_t(h), b[3] = uint8_t(h >> 8);
  for (int i = 4; i < 260; ++i) b[i] = uint8_t(i * 7);
  // Counts pixels still to be covered, not bytes, so the stream ends at exactly w * h pixels.
  size_t left = size_t(w) * h;
  for (size_t k = 0; left > 0; ++k) {
    // The low bit tells the two forms apart: an even byte is one literal pixel, an odd byte is
    // followed by a run length. One literal and two runs of 40 cover 81 pixels in 5 bytes, so 120
    // x 150 takes 222 such rounds, then a literal and a run of 17.
    if (k % 3 == 0) {
      b.push_back(uint8_t((k * 2) & 0xFE));
      --left;
    } else {
      // The cap keeps the length within its single byte, and the last run shrinks to what is left.
      const size_t n = left < 40 ? left : 40;
      b.push_back(uint8_t(((k * 2) & 0xFE) | 1));
      b.push_back(uint8_t(n));
      left -= n;
    }
  }
  return b;
}

std::vector<uint8_t> Sound(uint32_t pcm_bytes) {
  // One coded byte stands for four PCM bytes, so 60000 PCM bytes give a member of 36 + 15000
  // bytes. The fill covers the header too, which is why it is zeroed next.
  std::vector<uint8_t> b(36 + pcm_bytes / 4, 0x35);
  std::fill(b.begin(), b.begin() + 36, 0);
  b[0] = 50;
  // The PCM length goes in twice, little-endian, at offsets 8 and 24.
  for (int i = 0; i < 4; ++i) b[8 + i] = uint8_t(pcm_bytes >> (8 * i)), b[24 + i] = uint8_t(pcm_bytes >> (8 * i));
  return b;
}

vv::io::PakMemberSource Text(const std::string& name, const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  // Scrambling happens in place on the copy, so the caller's text stays readable.
  ScrambleText(bytes.data(), bytes.size());
  return {name, bytes};
}

// SC050: wide background, 40 elements, 10 animas of 12 frames, 3 persons of
// 8 directions x 12 frames, 12 sounds, 300 talk texts, insertions and films.
std::vector<vv::io::PakMemberSource> DemoSizedScene() {
  std::vector<vv::io::PakMemberSource> m;
  std::string ccg = "[grafiki] BG.BM+ 100\n";
  m.push_back({"BG.BM", Image16(1016, 480)});
  // Even elements are raw 16-bit .BM pictures and odd ones packed 8-bit .PBM; the depth written in
  // the text has to follow the same parity as the member's data.
  for (int i = 0; i < 40; ++i) {
    const std::string name = "E" + std::to_string(i) + (i % 2 ? ".PBM" : ".BM");
    ccg += name + (i % 2 ? " 8 " : " 16 ") + std::to_string(i * 20) + " 100 0.8 0 0 0 40 0 40 40 0 40\n";
    m.push_back({name, i % 2 ? Packed8(120, 150) : Image16(80, 90)});
  }
  ccg += "[perspektywa] 320 150 480 1.0 [swiatlo] 100 100 500 200 [obszar_chodu] 40\n";
  for (int i = 0; i < 40; ++i) ccg += std::to_string(i * 20) + " 300 " + std::to_string(i * 20 + 40) + " 300 300 470\n";
  ccg += "[kolor_liter] 1 -32 1 -2056 1 -2056\n";
  m.push_back(Text("SC050.CCG", ccg));

  std::string aci;
  // Animas belong to the odd elements E1 to E19, because only those exist as .PBM. The numbers 1
  // to 12 in the first REC list match the twelve frame lines that follow.
  for (int a = 0; a < 10; ++a) {
    aci += "[E" + std::to_string(a * 2 + 1) + ".PBM] 100 REC 1 2 3 4 5 6 7 8 9 10 11 12 END REC -12 11 10 END\n";
    for (int f = 0; f < 12; ++f) {
      const std::string frame = "A" + std::to_string(a) + "_" + std::to_string(f) + ".PBM";
      aci += frame + " 1 2\n";
      m.push_back({frame, Packed8(120, 150)});
    }
  }
  m.push_back(Text("SC050.ACI", aci));

  std::string pcs;
  // This makes 3 x 8 x 12 = 288 pictures of 80 x 250, the largest group in the archive.
  for (int p = 0; p < 3; ++p) {
    pcs += "[P" + std::to_string(p) + "] 200 12 2 0.5 1\n";
    for (int g = 0; g < 8; ++g) {
      pcs += std::to_string(g);
      for (int f = 0; f < 12; ++f) {
        const std::string frame = "P" + std::to_string(p) + "_" + std::to_string(g) + "_" + std::to_string(f) + ".PBM";
        pcs += " " + frame + " 40 40 250";
        m.push_back({frame, Packed8(80, 250)});
      }
      pcs += "\n";
    }
  }
  m.push_back(Text("SC050.PCS", pcs));

  std::string ssd;
  for (int s = 0; s < 12; ++s) {
    // The names run KROK1, KROK2, then S2 to S11. The text lists them as .SND while the members
    // are stored as .PSD.
    const std::string name = s < 2 ? "KROK" + std::to_string(s + 1) : "S" + std::to_string(s);
    ssd += name + ".SND\n";
    m.push_back({name + ".PSD", Sound(s < 2 ? 8000 : 60000)});
  }
  m.push_back(Text("SC050.SSD", ssd));

  std::string dcn;
  // Thirty questions of five lines give 150 texts, and the single remarks below add the other 150.
  for (int d = 0; d < 30; ++d) {
    dcn += "Q " + std::to_string(100 + d * 10) + " 5";
    for (int k = 0; k < 5; ++k) dcn += " Line_of_dialogue_number_" + std::to_string(k) + " 200 V" + std::to_string(d) + ".SND";
    dcn += "\n";
  }
  for (int t = 0; t < 150; ++t) dcn += std::to_string(t) + " A_single_remark_of_some_length 180 N" + std::to_string(t) + ".SND\n";
  m.push_back(Text("SC050.DCN", dcn));
  m.push_back(Text("SC050.ACE", "3 [LEWO] 1 0 0 50 0 0 480 [DOOR] 2 100 100 200 100 100 300 200 100 200 300 100 300 [DOOR] 0"));
  std::string ics;
  for (int i = 0; i < 10; ++i) {
    ics += "[INS" + std::to_string(i) + "] EFFECT S5.SND 3 0 100\n";
    for (int f = 0; f < 8; ++f) ics += "I" + std::to_string(f) + ".PBM 1 2 3 4 5 1000 0\n";
  }
  m.push_back(Text("SC050.ICS", ics));
  std::string mcc = "/ the scene's script, compiled as part of the load /\n[INIT] SETPOSITION VASK 320 420 STAYDEF\n";
  // The TALK numbers 0 to 39 stay within the remarks 0 to 149 written to SC050.DCN.
  for (int k = 0; k < 40; ++k) {
    mcc += "[PATRZENIE-DOOR" + std::to_string(k) + "] WALKTO VASK 300 400 - TALK P0 " + std::to_string(k) +
           " 1 - IF DOOROPEN 1 ANIMA E1.PBM 0 3 1 + ENDIF LET DOOROPEN 1 EFFECT S3 1 0 40\n";
  }
  m.push_back(Text("SC050.MCC", mcc));
  m.push_back(Text("SC050.FCM", "[INTRO] 80 EFFECT S3.SND 0 0 200 F1.BM F2.BM F3.BM [POS] -60 BACK.BM F1.BM 10 20 F2.BM 30 40"));
  return m;
}

uint8_t GiveUp(int, const char*) { return 0; }

void BM_LoadDemoSizedScene(benchmark::State& st) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vv_scene_bench";
  std::filesystem::create_directories(dir);
  // The archive is written and opened by bare name, so the working directory has to change first.
  std::filesystem::current_path(dir);
  std::vector<uint8_t> image;
  std::string error;
  if (!vv::io::BuildPakImage(DemoSizedScene(), &image, &error)) {
    st.SkipWithError(error.c_str());
    return;
  }
  std::ofstream("SC050.PHK", std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
  vv::io::ResetPaks();
  const int archive = vv::io::OpenPak("SC050.PHK", &GiveUp);
  PakFileSource source(archive);
  SceneState& s = Scenes();
  // The scene state keeps a pointer to this local, so source must outlive every load in the loop.
  s.sceneFiles = &source;
  s.hooks.compile_script = &vv::script::CompileSceneScriptHook;
  for (auto _ : st) {
    // Loading registers draw objects, so each pass first drops those of the pass before. The reset
    // is inside the loop and counts in the measured time.
    vv::gfx::ResetSpriteLayer();
    const Status status = LoadSceneInto(s, "SC050");
    if (!status.ok()) {
      st.SkipWithError(status.text.c_str());
      break;
    }
    benchmark::DoNotOptimize(s.description.elementCount);
  }
  st.counters["archiveMB"] = double(image.size()) / 1e6;
  vv::io::ResetPaks();
}
BENCHMARK(BM_LoadDemoSizedScene)->Unit(benchmark::kMillisecond);

}  // namespace
