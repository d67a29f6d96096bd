// LQivMpegEndCollect: gives an MPEG program-stream file that a recording left without a proper end
// its program end code.
#pragma once

#include "Utility/UtilityExport.h"

#include <cstddef>
#include <cstdint>

namespace Velmora {

class LString;

class UTILITY_API LQivMpegEndCollect {
public:
    // 1 the file already ends with 00 00 01 B9 (unchanged); 0 repaired; -1 no read buffer; -2 empty
    // path or the file cannot be opened; -3 neither step found what it needs; -4 the tail could not
    // be read; -5 the file could not be cut; -999 the size, a seek or a write failed.
    static int DoCollect(const LString& path);

protected:
    // Cuts the file after the first end code that stands at a pack or packet boundary of its last
    // MiB; 1, 0 or -3 (nothing found), or a failure code.
    static int cutAfterEndCode(const LString& path);
    // Ends the stream in the last pack of the tail that holds a sequence header.
    static int appendEndCode(const LString& path);

private:
    // Sets the position of file `handle` by `distance` from `method` (SEEK_SET, SEEK_CUR, SEEK_END);
    // the new position or -1.
    static int64_t fileSeek(int handle, int64_t distance, int method);
    // The first 00 00 01 B9 in `buffer`: its address, with the bytes left from there in `remaining`;
    // null when there is none.
    static const uint8_t* findProgramEndCode(const uint8_t* buffer, size_t length, size_t& remaining);
    // The first (or, with `last`, the last) occurrence of `pattern` in `buffer`; null when none.
    static const uint8_t* findStartCode(const uint8_t* buffer, size_t length, const uint8_t* pattern,
                                        size_t patternLength, bool last);
};

} // namespace Velmora
