// The DV splitter's class, its event and the format blocks of its connection and its outputs (the
// picture and sound blocks of its outputs are the graph layer's VIDEOINFOHEADER and WAVEFORMATEX).
#pragma once

#include "COM/ComBase.h"
#include "FilterGraph/DShowTypes.h"
#include "FilterGraph/Formats.h"

#include <cstdint>

namespace Velmora {

// {778C397E-8947-454C-80CC-46A86363F9CE}
constexpr CLSID CLSID_DVSplitter{
    0x778C397E, 0x8947, 0x454C, {0x80, 0xCC, 0x46, 0xA8, 0x63, 0x63, 0xF9, 0xCE}};

// The frames' video system changed: param1 1 for 625/50, 0 for 525/60; param2 0.
constexpr LONG EC_DVS_SYSTEM_CHANGED = 0x8069;

#pragma pack(push, 1)
// The format block of a DV connection (FORMAT_DvInfo): the packs of the stream's first frame.
struct DVINFO {
    uint32_t dwDVAAuxSrc;
    uint32_t dwDVAAuxCtl;
    uint32_t dwDVAAuxSrc1;
    uint32_t dwDVAAuxCtl1;
    uint32_t dwDVVAuxSrc;
    uint32_t dwDVVAuxCtl;
    uint32_t dwDVReserved[2];
};
static_assert(sizeof(DVINFO) == 32);

// FORMAT_WaveFormatEx with the extensible part (wFormatTag 0xFFFE, cbSize 22).
struct WAVEFORMATEXTENSIBLE {
    WAVEFORMATEX Format;
    uint16_t wValidBitsPerSample;
    uint32_t dwChannelMask;
    GUID SubFormat;
};
static_assert(sizeof(WAVEFORMATEXTENSIBLE) == 40);
#pragma pack(pop)

constexpr uint16_t WAVE_FORMAT_PCM = 1;
constexpr uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;
// 'dvsd' as a FOURCC.
constexpr uint32_t kDvsdFourCC = 0x64737664;

} // namespace Velmora
