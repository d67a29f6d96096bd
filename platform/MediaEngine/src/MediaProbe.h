// MediaProbe: reads an opened input into a media object of the engine.
#pragma once

#include "MediaEngine/IQivMediaObject.h"

namespace Velmora {

class FormatInput;

// A new media object (reference count 1) for the input, or null when the input holds no movie or
// sound the engine knows (still pictures, subtitles only, ...). Reads a bounded number of packets
// from the input.
IQivMediaObject* ProbeMediaObject(FormatInput& input);

} // namespace Velmora
