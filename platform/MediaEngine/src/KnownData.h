// The known-data gate: whether the leading bytes of a file are media or a still the engine reads.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Velmora {

// True when the bytes start a movie, sound file or still picture of a kind the engine knows.
// Looks only at the bytes given (callers pass the first 1024 bytes of a file, or all of a shorter
// one); fewer than 12 bytes are never enough.
bool IsKnownMediaData(const uint8_t* bytes, size_t length);

} // namespace Velmora
