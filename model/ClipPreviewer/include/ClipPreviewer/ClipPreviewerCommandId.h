// The command id and error block of the clip previewer's play-state records.
#pragma once

#include "Utility/LCommandId.h"

namespace Velmora {

inline constexpr LCommandId CLIPPREVIEWER_PLAY_STATE = static_cast<LCommandId>(2100);
// An error of the media engine's preview reaches the observers as this value plus the engine's code.
inline constexpr int32_t CLIPPREVIEWER_ENGINE_ERROR_BASE = 240000;

} // namespace Velmora
