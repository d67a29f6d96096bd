// LMpegTranscodeSetting: whether the outside MPEG encoder can render MPEG-2, and whether the user
// prefers it for MPEG-to-MPEG and for DV-to-MPEG conversions.
#pragma once

#include "FormatShifter/FormatShifterExport.h"

namespace Velmora {

// All static. The answers are cached in process-wide values that no lock guards: callers use the
// class from one thread at a time (the conversion worker, or the settings page before conversions
// run). The preferences are the 32-bit registry values "SetPriorityToUseVbrFromMpegToMpeg" and
// "SetPriorityToUseVbrFromDvToMpeg" of "Kovo Corporation\Reelcraft 2\2.4\General": non-zero prefers
// the outside encoder, a missing value does not.
class FORMATSHIFTER_API LMpegTranscodeSetting {
public:
    static constexpr int USE_TMPEG_ENC = 1;
    static constexpr int USE_CUSTOME_ENC = 0;

    // Asks the media engine once whether its renderer has the outside encoder (capability bit 2)
    // and caches the answer; an exception inside the engine gives false and leaves the question open.
    static bool CanUseTmpegEnc();
    // The cached answer and the preference; neither probes the engine.
    static bool ShouldUseTmpegEncFromMpegConversion();
    static bool ShouldUseTmpegEncFromDvConversion();
    // The preferences, read from the registry on first use and remembered.
    static bool IsSetTmpegEncIfPossibleFromMpegConversion();
    static bool IsSetTmpegEncIfPossibleFromDvConversion();
    // Remember the preference and save it (1 or 0).
    static void SetTmpegEncIfPossibleFromMpegConversion(bool use);
    static void SetTmpegEncIfPossibleFromDvConversion(bool use);
    // Remembers the MPEG-to-MPEG preference for this process only; the registry is no longer read.
    static void SetTemporaryValueTpegEncIfPossibleFromMpegConversion(bool use);

    static bool m_canUseTmpegEnc;
    static bool m_setPriorityToUseTmpegEncFromMpegToMpeg;
    static bool m_setPriorityToUseTmpegEncFromDvToMpeg;
    static bool m_mpegToMpegPriorityInitialized;

private:
    static bool getMpegToMpegRegistry();
    static bool getDvToMpegRegistry();

    static bool m_probed;
    static bool m_dvToMpegPriorityInitialized;
};

} // namespace Velmora
