// Bind contexts and display-name parsing: CreateBindCtx, MkParseDisplayName over the parsers that
// the layers above register for a display-name prefix ("@device:" for the system's devices), and over
// the class objects (IParseDisplayName) of the classes whose ProgID begins a name ("ProgID:...").
#pragma once

#include "COM/ComBase.h"
#include "COM/ComExport.h"
#include "os/Win32Types.h"

#include <functional>
#include <string>

namespace Velmora {

class IMoniker; // the device moniker of FilterGraph/Interfaces.h

constexpr IID IID_IBindCtx{0x0000000E, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID IID_IParseDisplayName{
    0x0000011A, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

constexpr HRESULT MK_S_REDUCED_TO_SELF = static_cast<HRESULT>(0x000401E2);
constexpr HRESULT MK_E_UNAVAILABLE = static_cast<HRESULT>(0x800401E3u);
constexpr HRESULT MK_E_SYNTAX = static_cast<HRESULT>(0x800401E4u);
constexpr HRESULT MK_E_NOSTORAGE = static_cast<HRESULT>(0x800401EDu);
constexpr DWORD MKSYS_NONE = 0;

// The context of one bind or parse. It carries nothing the parsers here need; it is passed through.
class IBindCtx : public IUnknown {
protected:
    ~IBindCtx() = default;
};

class IParseDisplayName : public IUnknown {
public:
    // The moniker of `displayName` (AddRef'd) and how many characters were taken.
    virtual HRESULT ParseDisplayName(IBindCtx* context, LPOLESTR displayName, ULONG* eaten,
                                     IMoniker** moniker) = 0;

protected:
    ~IParseDisplayName() = default;
};

// What the running object table compares monikers by.
constexpr IID IID_IROTData{0xF29F6BC0, 0x5021, 0x11CE, {0xAA, 0x15, 0x00, 0x00, 0x69, 0x01, 0x29, 0x3F}};
class IROTData : public IUnknown {
public:
    virtual HRESULT GetComparisonData(BYTE* data, ULONG capacity, ULONG* length) = 0;

protected:
    ~IROTData() = default;
};

COM_API HRESULT CreateBindCtx(DWORD reserved, IBindCtx** context);

// A parser of the display names that begin with a prefix.
using DisplayNameParser = std::function<HRESULT(IBindCtx* context, const std::u16string& displayName,
                                                ULONG* eaten, IMoniker** moniker)>;
// Names beginning with `prefix` (compared with case) go to `parser` from now on; the answer is the
// registration's cookie. Thread-safe.
COM_API DWORD RegisterDisplayNameParser(const std::u16string& prefix, DisplayNameParser parser);
COM_API void RevokeDisplayNameParser(DWORD cookie);

// MkParseDisplayName: a registered prefix's parser, else the class object (IParseDisplayName) of the
// class whose ProgID is the text before the first colon, found in the registry's class table.
// MK_E_SYNTAX when nothing takes the name; `*eaten` is then 0 and `*moniker` null.
COM_API HRESULT MkParseDisplayName(IBindCtx* context, LPCOLESTR displayName, ULONG* eaten,
                                   IMoniker** moniker);

} // namespace Velmora
