// "vvtool movie sync": the offsets between a played movie's sync marks in
// its sound and in its presented pictures.
#pragma once

#include "tools/command.h"

namespace vv::tools {

int MovieSync(Args& args);

}  // namespace vv::tools
