// MediaAcceptance: the check that a movie or audio file holds media the engine knows.
#pragma once

namespace Velmora {

class LString;

// True for a ".pcm" file (any case, not read), for a file that cannot be mapped, and for a file
// whose first 1024 bytes (or all of a shorter one) the media engine's known-data gate accepts.
bool IsAcceptedMediaFile(const LString& path);

} // namespace Velmora
