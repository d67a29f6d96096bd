// What the OLE tests share: global blocks of bytes and text, and a data object that tells when it
// is let go.
#pragma once

#include "Ole/Ole.h"

#include <cstring>
#include <string>

namespace Velmora::OleTest {

inline HGLOBAL BlockOf(const void* bytes, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    return block;
}

inline HGLOBAL TextBlock(const std::u16string& text) {
    return BlockOf(text.c_str(), (text.size() + 1) * sizeof(char16_t));
}

inline std::u16string TextOf(HGLOBAL block) {
    const auto* text = static_cast<const char16_t*>(GlobalLock(block));
    std::u16string copy = text != nullptr ? std::u16string(text) : std::u16string();
    GlobalUnlock(block);
    return copy;
}

inline FORMATETC Format(CLIPFORMAT format) {
    return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

} // namespace Velmora::OleTest
