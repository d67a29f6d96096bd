// The component object model: HRESULT values, IUnknown, apartments of the calling thread and new GUIDs.
#pragma once

#include "COM/ComExport.h"
#include "os/Win32Records.h"

#include <cstdint>

namespace Velmora {

// A COM result: negative values are failures.
using HRESULT = int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
// The thread is already in an apartment of the other kind.
constexpr HRESULT RPC_E_CHANGED_MODE = static_cast<HRESULT>(0x80010106u);

constexpr bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr) {
    return hr < 0;
}

// A Win32 error number as a failure HRESULT of the Win32 facility (0x8007xxxx); 0 (and a value that
// is already an HRESULT failure) stays as it is.
constexpr HRESULT HRESULT_FROM_WIN32(uint32_t error) {
    return static_cast<int32_t>(error) <= 0 ? static_cast<HRESULT>(error)
                                            : static_cast<HRESULT>((error & 0xFFFFu) | 0x80070000u);
}

// Wide characters of the COM interfaces.
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using REFGUID = const GUID&;

// {00000000-0000-0000-0000-000000000000}
constexpr GUID GUID_NULL{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

inline bool IsEqualGUID(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) {
        return false;
    }
    for (int i = 0; i < 8; ++i) {
        if (a.Data4[i] != b.Data4[i]) {
            return false;
        }
    }
    return true;
}
inline bool operator==(const GUID& a, const GUID& b) {
    return IsEqualGUID(a, b);
}
inline bool operator!=(const GUID& a, const GUID& b) {
    return !IsEqualGUID(a, b);
}

// {00000000-0000-0000-C000-000000000046}
constexpr IID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The root of every COM interface: reference counting and interface queries. An object ends itself
// when its count drops to 0.
class IUnknown {
public:
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    IUnknown() = default;
    IUnknown(const IUnknown&) = default;
    IUnknown& operator=(const IUnknown&) = default;
    ~IUnknown() = default;
};

// Apartment kinds of CoInitializeEx.
enum COINIT : uint32_t {
    COINIT_MULTITHREADED = 0x0,
    COINIT_APARTMENTTHREADED = 0x2,
};

// Enters the calling thread into an apartment of the kind `flags` names (bit 2: single-threaded,
// else multithreaded). S_OK for the first entry, S_FALSE for a further entry of the same kind (each
// counted, each to be matched by CoUninitialize), RPC_E_CHANGED_MODE (nothing counted) when the
// thread is in an apartment of the other kind. The reserved pointer must be null (E_INVALIDARG).
// Each thread has its own apartment state; nothing is shared between threads.
COM_API HRESULT CoInitializeEx(void* reserved, uint32_t flags);
// CoInitializeEx(reserved, COINIT_APARTMENTTHREADED).
COM_API HRESULT CoInitialize(void* reserved);
// Leaves one entry of the calling thread's apartment; the thread is out of it after the last. A call
// without an entry does nothing.
COM_API void CoUninitialize();

// The apartment kind of the calling thread: -1 none, else the COINIT value; and its entry count.
COM_API int32_t CurrentApartmentKind();
COM_API uint32_t CurrentApartmentEntries();

// A new random (version 4) GUID from libuuid; E_POINTER for a null output.
COM_API HRESULT CoCreateGuid(GUID* guid);

// The braced text of `guid` ("{22690B40-DDE0-402D-8E82-59B06678B17B}", upper case) with its NUL in
// `text`; the characters written with the NUL (39), or 0 when `capacity` is too small for them.
COM_API int StringFromGUID2(REFGUID guid, LPOLESTR text, int capacity);
// The braced text as a GUID, either case; CO_E_CLASSSTRING when it does not parse (the output is
// then GUID_NULL), E_POINTER for a null output.
COM_API HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
// The text is not a class identifier.
constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);

} // namespace Velmora
