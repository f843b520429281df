// Fails the data build on a dangling name: every picture, film stream and
// sound a scene's text files name must be made for that scene's archive
// (the game would look them up silently or stop with a dialog).
#pragma once

#include <filesystem>

#include "output.h"

namespace demo {

void CrossCheck(const Output& out, const std::filesystem::path& scenes);

}  // namespace demo
