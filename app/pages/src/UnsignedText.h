// A number typed by the user as C's wcstoul reads it with base 0 (decimal, "0x" hexadecimal, a
// leading 0 octal; a leading minus negates in unsigned arithmetic; no digits give 0).
#pragma once

#include "Mfc/Afx.h"

#include <cwchar>
#include <string>

namespace Velmora {

inline unsigned long ReadUnsignedText(const CString& text) {
    const std::u16string units = text.Str();
    const std::wstring wide(units.begin(), units.end());
    return std::wcstoul(wide.c_str(), nullptr, 0);
}

} // namespace Velmora
