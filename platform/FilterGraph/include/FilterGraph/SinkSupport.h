// What the file-writing sink filters share: the file name of IFileSinkFilter with its length rule, and
// the position pass-through of a sink's input pin, made on the first request.
#pragma once

#include "FilterGraph/FilterGraphExport.h"
#include "FilterGraph/Interfaces.h"

#include <mutex>
#include <string>

namespace Velmora {

class CPosPassThru;

// The longest name a sink takes (Win32's MAX_PATH).
constexpr size_t kMaxSinkFileName = 260;

// A sink's file name. Not locked: the sink serialises calls as it needs to.
class FILTERGRAPH_API CFileSinkName {
public:
    // E_POINTER for a null name. A name longer than 260 characters is refused with
    // HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE), 0x800700CE, and the name set before stays.
    HRESULT Set(LPCOLESTR name);
    // GetCurFile: E_POINTER for a null `name`; `*name` a task-memory copy (null when none is set); a
    // given media type zeroed.
    HRESULT Get(LPOLESTR* name, AM_MEDIA_TYPE* mediaType) const;
    bool IsSet() const { return m_set; }
    const std::u16string& Name() const { return m_name; }

private:
    std::u16string m_name;
    bool m_set = false;
};

// The pass-through of IMediaPosition and IMediaSeeking to the filter upstream of a sink's pin: a part of
// the sink's aggregate, made on the first request for either and kept until the holder goes.
class FILTERGRAPH_API CSinkPosition {
public:
    CSinkPosition() = default;
    CSinkPosition(const CSinkPosition&) = delete;
    CSinkPosition& operator=(const CSinkPosition&) = delete;
    ~CSinkPosition();

    static bool IsPositionInterface(REFIID iid) {
        return iid == IID_IMediaPosition || iid == IID_IMediaSeeking;
    }
    // The interface from the pass-through over `pin` owned by `owner` (the sink's controlling unknown).
    HRESULT QueryInterface(IUnknown* owner, IPin* pin, REFIID iid, void** object);

private:
    std::mutex m_mutex;
    CPosPassThru* m_pPosition = nullptr;
};

} // namespace Velmora
