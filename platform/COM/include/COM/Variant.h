// VARIANT values as the media-platform objects and the filters pass properties: empty, the integer,
// floating-point, boolean, date and currency kinds, BSTR texts and object references, with the
// allocation functions of BSTRs.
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
constexpr VARTYPE VT_I2 = 2;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_R4 = 4;
constexpr VARTYPE VT_R8 = 5;
constexpr VARTYPE VT_CY = 6;
constexpr VARTYPE VT_DATE = 7;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_BOOL = 11;
constexpr VARTYPE VT_UNKNOWN = 13;
constexpr VARTYPE VT_I1 = 16;
constexpr VARTYPE VT_UI1 = 17;
constexpr VARTYPE VT_UI2 = 18;
constexpr VARTYPE VT_UI4 = 19;
constexpr VARTYPE VT_I8 = 20;
constexpr VARTYPE VT_UI8 = 21;
constexpr VARTYPE VT_INT = 22;
constexpr VARTYPE VT_UINT = 23;

// VT_BOOL values: all bits set for true.
using VARIANT_BOOL = int16_t;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;
// An OLE date: days since 1899-12-30, the time of day as the fraction.
using DATE = double;
// Currency: the amount times 10000.
struct CY {
    int64_t int64;
};

// One value and its type. A VARIANT owns the BSTR it holds (VariantClear frees it) and a reference
// to the object of VT_UNKNOWN (VariantClear releases it).
struct VARIANT {
    VARTYPE vt;
    union {
        int8_t cVal;
        uint8_t bVal;
        int16_t iVal;
        uint16_t uiVal;
        int32_t lVal;
        uint32_t ulVal;
        int32_t intVal;
        uint32_t uintVal;
        int64_t llVal;
        uint64_t ullVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        DATE date;
        CY cyVal;
        BSTR bstrVal;
        IUnknown* punkVal;
    };
};

// Empty (VT_EMPTY, no value).
COM_API void VariantInit(VARIANT* value);
// Frees what the value owns and leaves it empty; S_OK, E_POINTER for null.
COM_API HRESULT VariantClear(VARIANT* value);
// `target` cleared, then a copy of `source` (a new BSTR for a text, a new reference for an object);
// E_OUTOFMEMORY when the text cannot be copied (`target` then empty), E_POINTER for null.
COM_API HRESULT VariantCopy(VARIANT* target, const VARIANT* source);

} // namespace Velmora
