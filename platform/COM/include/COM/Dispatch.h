// IDispatch, the automation base of the interfaces that scripts may call. Nothing here has type
// information: the filter graph's automation interfaces answer its four calls with E_NOTIMPL.
#pragma once

#include "COM/ComBase.h"
#include "os/Win32Types.h"

namespace Velmora {

struct VARIANT;
class ITypeInfo;
struct DISPPARAMS;
struct EXCEPINFO;
using LCID = DWORD;
using DISPID = LONG;

// {00020400-0000-0000-C000-000000000046}
constexpr IID IID_IDispatch{0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class IDispatch : public IUnknown {
public:
    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
    virtual HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                           VARIANT* result, EXCEPINFO* exception, UINT* argumentError) = 0;

protected:
    ~IDispatch() = default;
};

} // namespace Velmora

// The four IDispatch calls of an interface without type information.
#define DECLARE_NO_DISPATCH                                                                                  \
    ::Velmora::HRESULT GetTypeInfoCount(::Velmora::UINT* count) override {                                   \
        if (count == nullptr) {                                                                              \
            return ::Velmora::E_POINTER;                                                                     \
        }                                                                                                    \
        *count = 0;                                                                                          \
        return ::Velmora::S_OK;                                                                              \
    }                                                                                                        \
    ::Velmora::HRESULT GetTypeInfo(::Velmora::UINT, ::Velmora::LCID, ::Velmora::ITypeInfo**) override {      \
        return ::Velmora::E_NOTIMPL;                                                                         \
    }                                                                                                        \
    ::Velmora::HRESULT GetIDsOfNames(::Velmora::REFIID, ::Velmora::LPOLESTR*, ::Velmora::UINT,               \
                                     ::Velmora::LCID, ::Velmora::DISPID*) override {                         \
        return ::Velmora::E_NOTIMPL;                                                                         \
    }                                                                                                        \
    ::Velmora::HRESULT Invoke(::Velmora::DISPID, ::Velmora::REFIID, ::Velmora::LCID, ::Velmora::WORD,        \
                              ::Velmora::DISPPARAMS*, ::Velmora::VARIANT*, ::Velmora::EXCEPINFO*,            \
                              ::Velmora::UINT*) override {                                                   \
        return ::Velmora::E_NOTIMPL;                                                                         \
    }
