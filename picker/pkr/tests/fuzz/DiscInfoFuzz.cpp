// Fuzzes the disc information reader: any bytes load or fail without reading past them; a record that
// loads holds only what its lines said (a failed load leaves it cleared).
#include "sources/PKRDiscInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Velmora;
    PKRDiscInfo info;
    if (!info.LoadBytes(data, size)) {
        if (info.GetDiscNo() != 0 || info.GetTotalSize() != 0 || !info.GetPlaylistFileName().empty()) {
            std::abort();
        }
        return 0;
    }
    // A value never holds a line break: each is the rest of one line.
    for (const std::u16string* text : {&info.GetProjectTitle(), &info.GetPlaylistFileName(), &info.GetProjectFileName()}) {
        if (text->find(u'\n') != std::u16string::npos) {
            std::abort();
        }
    }
    return 0;
}
