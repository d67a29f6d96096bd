// VARIANT values and BSTR texts: a BSTR is a 32-bit byte length before its characters and a NUL.
#include "COM/Variant.h"

#include <cstdlib>
#include <cstring>

namespace Velmora {

namespace {

// A BSTR points at its first character, four bytes into its heap block, so freeing and measuring
// step back to the length first. A VARIANT owns its text or its object reference: VariantClear
// gives it up, and VariantCopy clears the target before duplicating the text or adding a
// reference. Both act on the type tag, so a target must be initialised first.
uint32_t* Header(BSTR text) { return reinterpret_cast<uint32_t*>(text) - 1; }

} // namespace

BSTR SysAllocString(const char16_t* text) {
    size_t length = 0;
    if (text != nullptr) {
        while (text[length] != 0) {
            ++length;
        }
    }
    const size_t bytes = length * sizeof(char16_t);
    // Keeps the byte count within the 32-bit prefix.
    if (bytes > UINT32_MAX - 16) {
        return nullptr;
    }
    auto* block = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) + bytes + sizeof(char16_t)));
    if (block == nullptr) {
        return nullptr;
    }
    block[0] = static_cast<uint32_t>(bytes);
    auto* characters = reinterpret_cast<char16_t*>(block + 1);
    if (bytes != 0) {
        std::memcpy(characters, text, bytes);
    }
    characters[length] = 0;
    return characters;
}

void SysFreeString(BSTR text) {
    if (text != nullptr) {
        std::free(Header(text));
    }
}

// The prefix counts bytes: 16 for "Sections", so 16 / 2 = 8 characters.
uint32_t SysStringLen(BSTR text) {
    return text != nullptr ? *Header(text) / static_cast<uint32_t>(sizeof(char16_t)) : 0;
}

void VariantInit(VARIANT* value) {
    if (value != nullptr) {
        value->vt = VT_EMPTY;
        value->llVal = 0;
    }
}

HRESULT VariantClear(VARIANT* value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    if (value->vt == VT_BSTR) {
        SysFreeString(value->bstrVal);
    } else if (value->vt == VT_UNKNOWN && value->punkVal != nullptr) {
        value->punkVal->Release();
    }
    VariantInit(value);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* target, const VARIANT* source) {
    if (target == nullptr || source == nullptr) {
        return E_POINTER;
    }
    if (target == source) {
        return S_OK;
    }
    // Must follow the self-copy check, or the text would be freed before it is copied.
    VariantClear(target);
    if (source->vt == VT_BSTR) {
        BSTR copy = SysAllocString(source->bstrVal);
        // A null source text yields an allocated empty one, so null here is a failure; the target
        // stays VT_EMPTY.
        if (copy == nullptr) {
            return E_OUTOFMEMORY;
        }
        target->vt = VT_BSTR;
        target->bstrVal = copy;
        return S_OK;
    }
    *target = *source;
    if (target->vt == VT_UNKNOWN && target->punkVal != nullptr) {
        target->punkVal->AddRef();
    }
    return S_OK;
}

} // namespace Velmora
