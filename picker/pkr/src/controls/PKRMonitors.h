// The process's table of display monitors: the primary monitor's record and the largest monitor's
// size, built on first use and again after PKRInvalidateMonitorTable (the selection windows call it
// on WM_DISPLAYCHANGE). UI thread only.
#pragma once

#include "UiRuntime/Handles.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

#include <string>

namespace Velmora {

struct PKRMonitorInfo {
    virtual ~PKRMonitorInfo() = default;
    HMONITOR monitor = nullptr;
    HDC dc = nullptr;
    RECT rect{};
    RECT work{};
    bool primary = false;
    std::u16string device;
};

bool PKRGetPrimaryMonitorInfo(PKRMonitorInfo* info);
// The largest monitor's size (0 x 0 while no table could be built); false for a null output.
bool PKRGetLargestMonitorSize(SIZE* size);
void PKRInvalidateMonitorTable();

} // namespace Velmora
