// The checks a damaged disc's information files meet before libdvdread reads them: the fuzz input is
// split into the video manager's and the first title set's information file (a two-byte length
// first), and each is checked as either kind. libdvdread itself is left out: on some damaged program
// chains it frees a block twice, which no caller can prevent short of parsing every table itself.
#include "ZidInfoChecks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

using namespace Velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const size_t split = std::min<size_t>(size - 2, (data[0] << 8 | data[1]));
    const uint8_t* body = data + 2;
    const size_t bodySize = size - 2;
    const std::vector<uint8_t> manager(body, body + split);
    const std::vector<uint8_t> titleSet(body + split, body + bodySize);
    for (const std::vector<uint8_t>* file : {&manager, &titleSet}) {
        ZidInfo::TitleTableFits(*file);
        ZidInfo::TablesFit(*file, 0);
        ZidInfo::TablesFit(*file, 1);
    }
    return 0;
}
