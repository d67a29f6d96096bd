// The DV description a camcorder source gives its connection: a frame's AAUX and VAUX packs in DVINFO.
#pragma once

#include "dvaudio/DvPacks.h"
#include "dvdemux/DvSplitter.h"

#include <cstdint>

namespace Velmora {

inline DVINFO DvInfoFromPacks(const uint8_t* frame, bool is625) {
    DvSystemData record;
    int code = 1;
    AUXPACKS_GetSystemData(frame, is625 ? 1 : 0, &record, &code);
    DVINFO info{};
    info.dwDVAAuxSrc = record.aauxSource1;
    info.dwDVAAuxCtl = record.aauxControl1;
    info.dwDVAAuxSrc1 = record.aauxSource2;
    info.dwDVAAuxCtl1 = record.aauxControl2;
    info.dwDVVAuxSrc = record.vauxSource;
    info.dwDVVAuxCtl = record.vauxControl;
    return info;
}

} // namespace Velmora
