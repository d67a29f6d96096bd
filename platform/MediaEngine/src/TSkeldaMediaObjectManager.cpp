// The media-object manager: opens files with FFmpeg and hands out the probe's media objects.
#include "MediaEngine/TSkeldaMediaObjectManager.h"

#include "FormatInput.h"
#include "MediaProbe.h"

#include "os/Path.h"

#include <new>

namespace Velmora {

TSkeldaMediaObjectManager& TSkeldaMediaObjectManager::Instance() {
    static TSkeldaMediaObjectManager manager;
    return manager;
}

IQivMediaObject* TSkeldaMediaObjectManager::CreateMediaObject(const char16_t* path, int32_t* result) {
    int32_t ignored = 0;
    int32_t& code = result ? *result : ignored;
    if (!path) {
        code = QIV_E_INVALIDARG;
        return nullptr;
    }
    try {
        std::unique_ptr<FormatInput> input = FormatInput::OpenFile(Os::ToNativePath(path));
        IQivMediaObject* object = input ? ProbeMediaObject(*input) : nullptr;
        code = object ? QIV_S_OK : QIV_E_UNSUPPORTED;
        return object;
    } catch (const std::bad_alloc&) {
        code = QIV_E_OUTOFMEMORY;
        return nullptr;
    }
}

} // namespace Velmora
