// LAudioDeviceChecker: asks a fresh device list for a 24-bit output.
#include "CoreKit/LAudioDeviceChecker.h"

#include "CKsAudioDeviceList.h"
#include "SystemSource.h"

namespace Velmora {

bool LAudioDeviceChecker::Has24bitAudio() {
    try {
        CKsAudioDeviceList list;
        if (list.Build(GetSystemSource()) != CKsAudioDeviceList::kOk) {
            return true; // a machine whose devices cannot be examined counts as capable
        }
        return list.Has24bitDevice();
    } catch (...) {
        return true;
    }
}

} // namespace Velmora
