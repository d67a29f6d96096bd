// LMpegParser: picture size, aspect ratio, video system and MPEG version from the first sequence
// header of an MPEG program or system stream file.
#pragma once

#include "Utility/UtilityExport.h"

#include <cstdint>

namespace Velmora {

class LResolutionSet;
class LString;

class UTILITY_API LMpegParser {
public:
    // True and `info` filled when the file is an MPEG-2 program stream (tried first) or an MPEG-1
    // system stream (tried second) with a sequence header; false otherwise, `info` then unchanged.
    // `share` opens the file in shared mode.
    static bool GetInfo(LResolutionSet& info, const LString& path, bool share);

    // The base of the two parsers: the pack-header pattern that a file must start with and the
    // reading of the four bytes after a sequence-header start code.
    class MpegChecker {
    public:
        MpegChecker(unsigned count, const uint8_t* expected, const uint8_t* mask);
        virtual ~MpegChecker();
        // Fills `info` from the four bytes that follow a sequence-header start code.
        virtual void SetResolution(LResolutionSet& info, const uint8_t* header) const = 0;
        // Runs the steps of GetInfo with this checker's pattern.
        bool Check(LResolutionSet& info, const LString& path, bool share) const;

    protected:
        unsigned m_count;
        const uint8_t* m_expected;
        const uint8_t* m_mask;
    };

    class Mpeg1Parser : public MpegChecker {
    public:
        Mpeg1Parser();
        void SetResolution(LResolutionSet& info, const uint8_t* header) const override;
    };

    class Mpeg2Parser : public MpegChecker {
    public:
        Mpeg2Parser();
        void SetResolution(LResolutionSet& info, const uint8_t* header) const override;
    };
};

} // namespace Velmora
