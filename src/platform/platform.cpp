// The installed backend. A headless one with default options serves until
// the program installs its own, so tests and tools always have a backend.
#include "platform/platform.h"

#include "platform/headless/headless_backend.h"
#include "platform/settings.h"

namespace vv::platform {
namespace {
std::unique_ptr<Backend>& Slot() {
  static std::unique_ptr<Backend> backend;
  return backend;
}
}  // namespace

Backend& Get() {
  auto& slot = Slot();
  if (!slot) {
    HeadlessOptions options;
    options.idle_close_ms = ~0ull / 1000 - 1;  // never closes by itself
    slot = MakeHeadlessBackend(options, nullptr);
  }
  return *slot;
}

void Install(std::unique_ptr<Backend> backend) { Slot() = std::move(backend); }

int CompatibleDesktopDepth() {
  auto v = GetSetting("Force555");
  return v && v->type == SettingValue::Type::Int32 && v->number ? 15 : 16;
}

}  // namespace vv::platform
