// A compiled command shown the way its source reads, from the command table:
// each operand in source order with what it resolved to.
#pragma once

#include <string>

#include "script/script_tables.h"

namespace vv::script {

// "WALKTO VASK->102 10 *X->0 -": resolved names as NAME->index, variable
// values as *NAME->index (or *#index when the name is not kept), talk texts
// and dialogues as #index, IF depths as depth=N.
std::string DescribeCommand(const CommandRecord& command);

}  // namespace vv::script
