// An empty pop-up dialog template (DLGTEMPLATE, no controls, no menu, class or title) for the tests
// that place their controls in pixels on a modeless dialog.
#pragma once

#include "os/Win32Types.h"

#include <cstdint>
#include <vector>

namespace Velmora {

inline std::vector<uint8_t> UiEmptyDialogTemplate(DWORD style) {
    std::vector<uint8_t> bytes;
    auto put = [&bytes](uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            bytes.push_back(i < 4 ? static_cast<uint8_t>(value >> (8 * i)) : uint8_t{0});
        }
    };
    put(style, 4);
    put(0, 4); // extended style
    put(0, 2); // no controls
    put(0, 8); // x, y, cx, cy
    put(0, 6); // no menu, class or title
    return bytes;
}

} // namespace Velmora
