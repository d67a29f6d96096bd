// LAudioDeviceChecker: whether the machine can play audio samples of 24 bits.
#pragma once

#include "CoreKit/CoreKitExport.h"

namespace Velmora {

class COREKIT_API LAudioDeviceChecker {
public:
    LAudioDeviceChecker() = default;
    ~LAudioDeviceChecker() = default;

    // True when an audio output device of the machine plays samples of 24 bits or more, and also
    // when the machine's audio devices cannot be listed at all (so that such a machine counts as
    // capable). Reads the sound cards that the kernel lists in /proc/asound: the PCM formats of
    // their HD-audio output converters and of their USB playback streams. Opens no device; never
    // throws; any thread (each call builds its own list). Ask once per authoring job.
    static bool Has24bitAudio();
};

} // namespace Velmora
