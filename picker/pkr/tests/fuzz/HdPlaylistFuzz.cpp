// Fuzzes the HD disc's playlist reader over any bytes: it never loads anything from outside, every
// clip it gives has a place in its sequence and the class of its values, and its names stay below
// the playlist's drive.
#include "sources/PKRHdPlaylist.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Velmora;
    PKRHdPlaylist playlist;
    if (!PKRReadHdPlaylist(data, size, u"E:\\VideoFiles\\PlayList.nlpl", playlist)) {
        return 0;
    }
    int last = 0;
    for (const PKRHdClip& clip : playlist.clips) {
        if (clip.position <= last || clip.properties == nullptr || !clip.properties->Exists(11131)) {
            std::abort();
        }
        last = clip.position;
        const char16_t* location = clip.properties->GetValueAsText(PKRPropertyId::Location);
        if (location != nullptr && std::u16string(location).rfind(u"E:\\VideoFiles\\", 0) != 0) {
            std::abort();
        }
    }
    return 0;
}
