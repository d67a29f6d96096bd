// The items of a list and the case-insensitive searches lists and combo boxes share.
#pragma once

#include "os/Win32Types.h"

#include <string>
#include <vector>

namespace Velmora::Controls {

struct ListItem {
    std::u16string text;
    ULONG_PTR data = 0;
    bool selected = false;
    int height = 0; // owner-drawn variable rows
};

int CompareNoCase(const std::u16string& a, const std::u16string& b);
bool StartsWithNoCase(const std::u16string& text, const std::u16string& prefix);
// The first item after index `after` (from the start for -1 or past the end), wrapping, whose text
// begins with `text` (or is `text`, exact), in any case; LB_ERR (-1) when none.
LRESULT FindItem(const std::vector<ListItem>& items, LRESULT after, const std::u16string& text, bool exact);

} // namespace Velmora::Controls
