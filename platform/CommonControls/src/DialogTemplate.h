// A dialog template read into fields: DLGTEMPLATE or DLGTEMPLATEEX, with its items.
#pragma once

#include "os/Win32Types.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Velmora::Controls {

struct DialogItem {
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    std::u16string className; // an ordinal 0x80..0x85 becomes its class's name
    std::u16string text;
    WORD textOrdinal = 0;      // set when the text is an ordinal (an icon or bitmap's id)
    std::vector<uint8_t> data; // creation data
};

struct DialogLayout {
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units, or pixels when `pixels`
    bool pixels = false;
    std::u16string className; // empty: the dialog class
    std::u16string caption;
    int pointSize = 0; // with DS_SETFONT
    int weight = 400;
    bool italic = false;
    std::u16string face;
    std::vector<DialogItem> items;
};

// Reads a template of at most `size` bytes (SIZE_MAX when the caller does not know); nothing when it
// is malformed or runs past its end.
std::optional<DialogLayout> ReadDialogTemplate(const void* bytes, size_t size);

} // namespace Velmora::Controls
