// VARIANT values as the media-platform objects pass properties: empty, 32-bit and 64-bit integers and
// BSTR texts, with the allocation functions of BSTRs.
#pragma once

#include "COM/ComBase.h"
#include "COM/ComExport.h"

#include <cstdint>

namespace Velmora {

// A length-prefixed wide text whose pointer is its first character; made by SysAllocString.
using BSTR = char16_t*;

// A new BSTR holding a copy of the NUL-terminated `text` (an empty one for null); null when memory runs
// out. Freed with SysFreeString.
COM_API BSTR SysAllocString(const char16_t* text);
// Frees a BSTR of SysAllocString; null does nothing.
COM_API void SysFreeString(BSTR text);
// The characters of a BSTR, without the terminating NUL; 0 for null.
COM_API uint32_t SysStringLen(BSTR text);

using VARTYPE = uint16_t;
constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_I8 = 20;

// One value and its type. A VARIANT owns the BSTR it holds: VariantClear frees it.
struct VARIANT {
    VARTYPE vt;
    union {
        int32_t lVal;
        int64_t llVal;
        BSTR bstrVal;
    };
};

// Empty (VT_EMPTY, no value).
COM_API void VariantInit(VARIANT* value);
// Frees what the value owns and leaves it empty; S_OK, E_POINTER for null.
COM_API HRESULT VariantClear(VARIANT* value);
// `target` cleared, then a copy of `source` (a new BSTR for a text); E_OUTOFMEMORY when the text
// cannot be copied (`target` then empty), E_POINTER for null.
COM_API HRESULT VariantCopy(VARIANT* target, const VARIANT* source);

} // namespace Velmora
