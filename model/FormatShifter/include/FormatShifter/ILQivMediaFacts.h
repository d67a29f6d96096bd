// ILQivMediaFacts: the media engine's description of an opened file, as LQivUtility reads it.
#pragma once

#include <cstdint>

namespace Velmora {

// The few facts of a media-engine media object that the codec translation needs. The engine's media
// objects are seen through this view (an adapter over the engine's object implements it), so the
// translation does not depend on the engine's own classes. Implementations answer from memory and
// never throw.
class ILQivMediaFacts {
public:
    ILQivMediaFacts() = default;
    ILQivMediaFacts(const ILQivMediaFacts&) = default;
    ILQivMediaFacts& operator=(const ILQivMediaFacts&) = default;
    virtual ~ILQivMediaFacts() = default;

    // The engine's media type: 1 MPEG, 2 raw DV, 3 DV in AVI, 4 other AVI, others.
    virtual int GetMediaType() const = 0;
    // For an MPEG object: its kind (0 MPEG-1 program, 1 MPEG-2 program, 2 transport stream, ...);
    // -1 for other objects.
    virtual int GetMpegKind() const = 0;
    // For an MPEG object: the stream type of its first audio stream (5 is AC-3), 0 when it has none.
    virtual int GetMpegAudioKind() const = 0;
    // The media object's aspect pair (first, second).
    virtual void GetAspect(uint32_t& first, uint32_t& second) const = 0;
    // For an MPEG object: the MPEG object's own aspect pair (first, second); zeros otherwise.
    virtual void GetMpegAspect(uint32_t& first, uint32_t& second) const = 0;
};

} // namespace Velmora
