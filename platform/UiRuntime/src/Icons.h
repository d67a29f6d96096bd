// Icons and cursors behind HICON and HCURSOR: a system cursor by number, or pixels with a mask and a
// hot spot.
#pragma once

#include "HandleTable.h"

#include "os/Win32Records.h"
#include "os/Win32Types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Velmora::Ui {

struct Icon : UiObject {
    Icon(WORD system, POINT spot) : UiObject(ObjectKind::Icon), systemId(system), hotSpot(spot) {}
    WORD systemId; // an IDC_ number for a system cursor, else 0
    POINT hotSpot;
    bool isIcon = false;
    bool shared = false; // a system icon or cursor: DestroyIcon leaves it
    int width = 0;
    int height = 0;
    std::vector<uint32_t> colour; // 0xAARRGGBB, top row first (straight alpha when `alpha`)
    std::vector<uint8_t> mask;    // 1 where the screen shows through
    bool alpha = false;
};

std::shared_ptr<Icon> FindIcon(uint32_t handle);

// A module's icon or cursor through the installed loader; null without one.
uint32_t LoadModulePicture(HINSTANCE module, const char16_t* name, bool cursor);

} // namespace Velmora::Ui
