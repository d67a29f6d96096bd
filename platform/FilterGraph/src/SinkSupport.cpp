// The sinks' file name and position pass-through.
#include "FilterGraph/SinkSupport.h"

#include "COM/TaskMemory.h"
#include "FilterGraph/PosPassThru.h"
#include "FilterGraph/Win32File.h"

#include <new>
#include <string_view>

namespace Velmora {

// Supports filters that write files: it checks numbered file name patterns, keeps the chosen name
// and creates the seeking helper when first asked for. CFileSinkObject joins these parts under one
// COM identity, sending each interface query to itself, to its inner filter or to the helper. The
// helper depends on the pin, so position queries fail while there is none.
bool IsFileNumberPattern(const std::u16string& pattern) {
    int conversions = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != u'%') {
            continue;
        }
        ++i;
        // A doubled percent sign is literal text and takes no number: "50%%_%d" has one
        // conversion.
        if (i < pattern.size() && pattern[i] == u'%') {
            continue;
        }
        while (i < pattern.size() &&
               std::u16string_view(u"-+ 0#").find(pattern[i]) != std::u16string_view::npos) {
            ++i;
        }
        while (i < pattern.size() && pattern[i] >= u'0' && pattern[i] <= u'9') {
            ++i;
        }
        if (i < pattern.size() && pattern[i] == u'.') {
            ++i;
            while (i < pattern.size() && pattern[i] >= u'0' && pattern[i] <= u'9') {
                ++i;
            }
        }
        if (i < pattern.size() && (pattern[i] == u'h' || pattern[i] == u'l')) {
            ++i;
        }
        // Flags, width, precision and one size letter have been passed: in "%05d" the 0 is a flag
        // and the 5 a width. What follows must be an integer conversion, so "%s", "%*d", "%lld"
        // and a lone "%" at the end are refused.
        if (i >= pattern.size() ||
            std::u16string_view(u"diuxXo").find(pattern[i]) == std::u16string_view::npos) {
            return false;
        }
        ++conversions;
    }
    // Exactly one number fits in: "a.bmp" has none and "%d_%d" has two, so both fail.
    return conversions == 1;
}

HRESULT CFileSinkName::Set(LPCOLESTR name) {
    if (name == nullptr) {
        return E_POINTER;
    }
    const std::u16string text(name);
    if (text.size() > kMaxSinkFileName) {
        return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    }
    try {
        m_name = text;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Set after the copy has succeeded; a refused name leaves the earlier one in force.
    m_set = true;
    return S_OK;
}

HRESULT CFileSinkName::Get(LPOLESTR* name, AM_MEDIA_TYPE* mediaType) const {
    if (name == nullptr) {
        return E_POINTER;
    }
    *name = nullptr;
    // Before a name is set, the call still succeeds, with a null name. Otherwise the caller gets a
    // copy of its own to free with CoTaskMemFree.
    if (m_set) {
        *name = CoTaskMemDuplicateString(m_name.c_str());
        if (*name == nullptr) {
            return E_OUTOFMEMORY;
        }
    }
    if (mediaType != nullptr) {
        *mediaType = AM_MEDIA_TYPE{};
    }
    return S_OK;
}

CSinkPosition::~CSinkPosition() {
    delete m_pPosition;
}

HRESULT CSinkPosition::QueryInterface(IUnknown* owner, IPin* pin, REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (!IsPositionInterface(iid)) {
        return E_NOINTERFACE;
    }
    std::lock_guard lock(m_mutex);
    if (m_pPosition == nullptr) {
        HRESULT hr = S_OK;
        m_pPosition = new (std::nothrow) CPosPassThru(u"Sink position", owner, &hr, pin);
        if (m_pPosition == nullptr) {
            return E_OUTOFMEMORY;
        }
        // A half-built helper is removed, so a later query can try again.
        if (FAILED(hr)) {
            delete m_pPosition;
            m_pPosition = nullptr;
            return hr;
        }
    }
    // The helper is aggregated, so its ordinary QueryInterface would go to the owner, which would
    // send the query back here.
    return m_pPosition->NonDelegatingQueryInterface(iid, object);
}

CFileSinkObject::CFileSinkObject(const char16_t* name, IUnknown* outer, HRESULT* hr)
    : CUnknown(name, outer, hr) {}

CFileSinkObject::~CFileSinkObject() {
    m_pin.reset();
    m_filter.reset();
}

HRESULT CFileSinkObject::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (iid == IID_IFileSinkFilter) {
        return GetInterface(static_cast<IFileSinkFilter*>(this), object);
    }
    if (iid == IID_IBaseFilter || iid == IID_IMediaFilter || iid == IID_IPersist) {
        // The non-delegating form asks the inner filter itself, not the shared outer identity that
        // is already handling this query.
        return m_filter != nullptr ? m_filter->NonDelegatingQueryInterface(iid, object) : E_NOINTERFACE;
    }
    if (CSinkPosition::IsPositionInterface(iid)) {
        return m_pin != nullptr ? m_position.QueryInterface(GetOwner(), m_pin.get(), iid, object)
                                : E_NOINTERFACE;
    }
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}

HRESULT CFileSinkObject::SetFileName(LPCOLESTR fileName, const AM_MEDIA_TYPE*) {
    return m_fileName.Set(fileName);
}

HRESULT CFileSinkObject::GetCurFile(LPOLESTR* fileName, AM_MEDIA_TYPE* mediaType) {
    return m_fileName.Get(fileName, mediaType);
}

} // namespace Velmora
