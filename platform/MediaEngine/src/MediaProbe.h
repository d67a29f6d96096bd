// MediaProbe: reads an opened input into a media object of the engine.
#pragma once

#include "MediaEngine/IQivMediaObject.h"
#include "MediaObjects.h"

#include <optional>

namespace Velmora {

class FormatInput;

// What the probe read of an input: the description every media object has, and an MPEG object's.
struct ProbedMedia {
    QivMediaDescription description;
    std::optional<QivMpegDescription> mpeg;
};

// What the input holds, or nothing when it holds no movie or sound the engine knows (still
// pictures, subtitles only, ...). Reads a bounded number of packets from the input.
std::optional<ProbedMedia> ProbeMedia(FormatInput& input);
// A new media object (reference count 1) of what a probe read.
IQivMediaObject* NewMediaObject(const ProbedMedia& probed);

// A new media object (reference count 1) for the input, or null when the input holds no movie or
// sound the engine knows (still pictures, subtitles only, ...). Reads a bounded number of packets
// from the input.
IQivMediaObject* ProbeMediaObject(FormatInput& input);

} // namespace Velmora
