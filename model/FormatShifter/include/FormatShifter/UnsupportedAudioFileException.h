// UnsupportedAudioFileException: a conversion asked for an item that no converter accepts.
#pragma once

#include "CoreKit/Exceptions.h"

#include <stdexcept>

namespace Velmora {

// Thrown by ILFormatShifterManager::Convert ("FormatShifterManager::Convert") when the caller gave no
// observer to receive the failure report.
VELMORA_DECLARE_EXCEPTION(UnsupportedAudioFileException, std::runtime_error);

} // namespace Velmora
