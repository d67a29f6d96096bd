// Generating one media fixture from its recipe with FFmpeg's synthetic sources and encoders.
#pragma once

#include "Recipes.h"

#include <string>

namespace MediaFixtures {

// Writes the file of `recipe` at `path` (replacing it): deterministic, one thread, bit-exact.
// Throws std::runtime_error naming the recipe and the failed FFmpeg call.
void WriteFixture(const Recipe& recipe, const std::string& path);

} // namespace MediaFixtures
