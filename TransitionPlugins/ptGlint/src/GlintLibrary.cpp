// The exports of ptGlint.so: Create and GetName over the effect table.
#include "GlintTransition.h"

namespace {
const auto& g_effects = Velmora::Glint::kGlintEffects;
} // namespace

PT_EFFECT_LIBRARY(g_effects)
