// Every table of a loaded scene (and the variables) as JSON, with the field
// names of the tables, and as text lines of one record each.
#pragma once

#include <ostream>

#include <nlohmann/json.hpp>

#include "scene/scene_state.h"
#include "scene/variables.h"

namespace vv::scene {

nlohmann::ordered_json SceneToJson(const SceneState& state);
nlohmann::ordered_json VariablesToJson(const VariableTable& table);

// Text form: a top-level object is one line "key field=value ...", an array
// of records one line per record "key index field=value ...", a plain value
// "key=value". Values are written as compact JSON.
void WriteRecordLines(const nlohmann::ordered_json& document, std::ostream& out);

}  // namespace vv::scene
