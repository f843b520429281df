// Volume and pan conversions.
#include "audio/volume.h"

#include <algorithm>
#include <cmath>

namespace vv::audio {

// Levels and pan positions become hundredths of a decibel, which ChannelGains adds together before
// DbToGain makes the linear factors. For example, volume 64 gives -1096.
int32_t VolumeToDb(int volume) {
  if (volume < 1) return -10000;
  volume = std::min(volume, 127);
  return int32_t(std::trunc(std::log(volume * 0.007874) * 1600));
}

int32_t PanToDb(int pan) {
  if (pan < 1) pan = 1;
  pan = std::min(pan, 255);
  // The centre needs its own case, as the formula below would give -12 for 128.
  if (pan == 128) return 0;
  if (pan < 128) return int32_t(std::trunc(std::log(pan * 0.007874) * 1600));
  // Mirrors the left side with the sign turned: 192 gives +1096 where 64 gives -1096.
  return int32_t(std::trunc(std::log((256 - pan) * 0.007874) * -1600));
}

int32_t DbToGain(int32_t db) {
  if (db <= -10000) return 0;
  if (db >= 0) return 32768;
  return int32_t(std::lround(32768.0 * std::pow(10.0, db / 2000.0)));
}

void ChannelGains(int32_t volume_db, int32_t pan_db, int32_t* left, int32_t* right) {
  // A positive pan lowers only the left side, a negative one only the right.
  const int32_t l = volume_db + std::min(0, -pan_db);
  const int32_t r = volume_db + std::min(0, pan_db);
  *left = DbToGain(std::max(l, -10000));
  *right = DbToGain(std::max(r, -10000));
}

}  // namespace vv::audio
