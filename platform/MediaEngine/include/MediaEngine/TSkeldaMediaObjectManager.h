// TSkeldaMediaObjectManager: the door through which files are opened as media objects.
#pragma once

#include "MediaEngine/MediaEngineExport.h"

#include <cstdint>

namespace Velmora {

class IQivMediaObject;

// Result codes of the engine (HRESULT-style: negative is a failure).
constexpr int32_t QIV_S_OK = 0;
constexpr int32_t QIV_E_OUTOFMEMORY = static_cast<int32_t>(0x80000002u);
constexpr int32_t QIV_E_INVALIDARG = static_cast<int32_t>(0x80000003u);
constexpr int32_t QIV_E_UNSUPPORTED = static_cast<int32_t>(0x80004005u);

// The process-wide manager. Thread-safe: each call opens its own file.
class MEDIAENGINE_API TSkeldaMediaObjectManager {
public:
    static TSkeldaMediaObjectManager& Instance();

    // Opens the movie or sound file at `path` and reads what the media object reports. Returns a
    // new object (the caller releases it with Release) and QIV_S_OK in `*result`, or null and a
    // failure code: QIV_E_INVALIDARG for a null path, QIV_E_UNSUPPORTED for a file that cannot be
    // read or that holds no movie or sound the engine knows (still pictures included).
    // `result` may be null. A file named ".pcm" is read as raw 48 kHz 16-bit stereo little-endian PCM.
    IQivMediaObject* CreateMediaObject(const char16_t* path, int32_t* result);

    TSkeldaMediaObjectManager(const TSkeldaMediaObjectManager&) = delete;
    TSkeldaMediaObjectManager& operator=(const TSkeldaMediaObjectManager&) = delete;

private:
    TSkeldaMediaObjectManager() = default;
};

} // namespace Velmora
