// What the layout tells about a key fed in.
#pragma once

#include "os/Win32Types.h"

namespace Velmora::Ui {

struct KeyFacts {
    UINT sided = 0;   // VK_LSHIFT rather than VK_SHIFT, and so on
    UINT generic = 0; // the key messages' VK_SHIFT, VK_CONTROL, VK_MENU
    WORD scan = 0;
    bool extended = false;
};
// The facts of a virtual key (or, for key 0, of a scan code) on the US layout.
KeyFacts KeyFactsOf(UINT key, WORD scan, bool extended);

} // namespace Velmora::Ui
