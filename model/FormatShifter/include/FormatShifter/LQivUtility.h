// LQivUtility: the media engine's description of a file translated into the suite's codec numbers.
#pragma once

#include "FormatShifter/FormatShifterExport.h"

#include <cstdint>

namespace Velmora {

class ILQivMediaFacts;

// All static; nothing throws; a null media object gives -1 (codecs) or 0 (aspect).
class FORMATSHIFTER_API LQivUtility {
public:
    // The VIDEO_CODEC of the file: media type 2 gives 0, 3 gives 1, 4 gives 2, MPEG the code of its
    // kind (0 gives 3, 1 gives 5, 2 gives 6), anything else -1.
    static int GetVideoFormat(const ILQivMediaFacts* media);
    // The AUDIO_CODEC: media type 2 gives 0, 3 gives 1, 4 gives 2; MPEG kind 0 gives 3, kind 1 gives 11
    // when its audio is of kind 5 (AC-3) and 4 otherwise, kind 2 gives 5; anything else -1.
    static int GetAudioFormat(const ILQivMediaFacts* media);
    // The second value of the aspect pair (of the MPEG object's own pair for a transport stream). Note
    // that the names are the reverse of what they return: callers take the first value as the aspect
    // X and the second as Y.
    static uint32_t GetAspectNum(const ILQivMediaFacts* media);
    // The first value of the aspect pair (the MPEG object's own pair for a transport stream).
    static uint32_t GetAspectDen(const ILQivMediaFacts* media);

private:
    static int getMpegVideoFormat(int mpegKind);
};

} // namespace Velmora
