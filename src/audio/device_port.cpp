// The program's audio port: the platform backend's audio device and the
// refill worker in timing slot 0.
#include "audio/sound_device.h"
#include "platform/platform.h"
#include "shell/timing.h"

namespace vv::audio {
namespace {

void (*g_refill)() = nullptr;

AudioPort PlatformPort() {
  AudioPort port;
  port.open = [](int rate, platform::AudioCallback callback) {
    return platform::Get().OpenAudio(rate, std::move(callback));
  };
  port.pause = [](bool paused) { platform::Get().PauseAudio(paused); };
  port.close = [] { platform::Get().CloseAudio(); };
  port.timers_running = [] { return shell::TimersRunning(); };
  port.start_refill = [](void (*routine)()) {
    g_refill = routine;
    return shell::StartWorker(shell::kSlotSoundRefill, kRefillPeriodMs, [] { g_refill(); }, 0) == 0;
  };
  port.stop_refill = [] { shell::StopWorker(shell::kSlotSoundRefill); };
  return port;
}

}  // namespace

int OpenSoundDevice(PumpRoutine pump, uint32_t rate) { return OpenSoundDeviceOn(PlatformPort(), pump, rate); }

}  // namespace vv::audio
