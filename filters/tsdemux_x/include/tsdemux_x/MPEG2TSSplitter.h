// The MPEG-2 transport-stream splitter of the server library libtsdemux_x.so ("KOVO MPEG2 TS Splitter
// Ex"): its classes, its settings interface and the two records that interface passes by address
// between libraries (their layouts are fixed), the notification flags and the graph event it sends.
#pragma once

#include "COM/ComBase.h"
#include "os/Win32Types.h"

#include <cstddef>
#include <cstdint>

namespace Velmora {

// {21E7C720-3A33-11D7-A4E5-00E02921EA26}
constexpr CLSID CLSID_MPEG2TSSplitter{
    0x21E7C720, 0x3A33, 0x11D7, {0xA4, 0xE5, 0x00, 0xE0, 0x29, 0x21, 0xEA, 0x26}};
constexpr CLSID CLSID_TsDemuxPropertyPage{
    0x21E7C721, 0x3A33, 0x11D7, {0xA4, 0xE5, 0x00, 0xE0, 0x29, 0x21, 0xEA, 0x26}};
constexpr CLSID CLSID_TsDemuxVideoPropertyPage{
    0x21E7C722, 0x3A33, 0x11D7, {0xA4, 0xE5, 0x00, 0xE0, 0x29, 0x21, 0xEA, 0x26}};
constexpr CLSID CLSID_TsDemuxAudioPropertyPage{
    0x21E7C723, 0x3A33, 0x11D7, {0xA4, 0xE5, 0x00, 0xE0, 0x29, 0x21, 0xEA, 0x26}};
// {31A3E0AF-AF9C-4AA5-B271-8EFFD6201D4F}
constexpr IID IID_IMPEG2TSSplitter{
    0x31A3E0AF, 0xAF9C, 0x4AA5, {0xB2, 0x71, 0x8E, 0xFF, 0xD6, 0x20, 0x1D, 0x4F}};

// The video format as the settings interface passes it (148 bytes: natural alignment, two bytes of
// tail padding).
struct MPEG2TSVideoInfo {
    uint8_t profile;       // 1 High, 2 Spatial, 3 SNR, 4 Main, 5 Simple
    uint8_t level;         // 4 High, 6 High-1440, 8 Main, 10 Low
    uint8_t aspectRatio;   // aspect_ratio_information
    uint8_t frameRateCode; // frame_rate_code
    uint16_t width;        // with the size extension
    uint16_t height;
    uint32_t bitRate;  // bits per second, 0 for a variable rate
    uint32_t vbvBytes; // vbv_buffer_size_value x 2048
    uint8_t loadIntraMatrix;
    uint8_t intraMatrix[64]; // in the order the sequence header carries it
    uint8_t loadNonIntraMatrix;
    uint8_t nonIntraMatrix[64];
};
// What the splitter found in the stream (12 bytes, one of tail padding).
struct MPEG2TSStreamInfo {
    uint16_t pmtPid;
    uint16_t videoPid;
    uint16_t audioPid;
    uint8_t broadcast;   // the SIT carried descriptor 0xC2
    uint8_t selfEncoded; // the PMT carried the registration "TSMV"
    uint8_t recMode;     // 1 LP, 0 SP
    uint8_t playMode;    // 0 normal, 5 slow, 6 pause, 7 search
    uint8_t videoSystem; // 1 PAL, 0 NTSC
};
static_assert(sizeof(MPEG2TSVideoInfo) == 148);
static_assert(offsetof(MPEG2TSVideoInfo, width) == 4 && offsetof(MPEG2TSVideoInfo, bitRate) == 8);
static_assert(offsetof(MPEG2TSVideoInfo, loadIntraMatrix) == 16 &&
              offsetof(MPEG2TSVideoInfo, loadNonIntraMatrix) == 81);
static_assert(sizeof(MPEG2TSStreamInfo) == 12);
static_assert(offsetof(MPEG2TSStreamInfo, broadcast) == 6 && offsetof(MPEG2TSStreamInfo, videoSystem) == 10);

// Notification flags (SetNotifyFlags).
constexpr DWORD TSF_PARSE_INPUT = 0x1;
constexpr DWORD TSF_NOTIFY_DIT = 0x2;
constexpr DWORD TSF_NOTIFY_SELFENC = 0x4;
constexpr DWORD TSF_NOTIFY_NTSC_PAL = 0x8;
constexpr DWORD TSF_NOTIFY_REC_MODE = 0x10;
constexpr DWORD TSF_NOTIFY_PLAY_MODE = 0x20;
constexpr DWORD TSF_NOTIFY_AUDIO_CHANGE = 0x40;
constexpr DWORD TSF_NOTIFY_VIDEO_CHANGE = 0x80;
constexpr DWORD TSF_NOTIFY_BROADCAST = 0x400;
constexpr DWORD TSF_NOTIFY_ASPECT_CHANGE = 0x800;
constexpr DWORD TSF_NOTIFY_DISCONTINUITY = 0x1000;

// The graph event: parameter 1 the kind, parameter 2 its value.
constexpr LONG EC_MPEG2TS_NOTIFY = 0x800D;
enum : LONG {
    TSN_DIT = 0,
    TSN_STREAMS_FOUND = 1,
    TSN_PINS_CREATED = 2,
    TSN_SELFENC = 3,
    TSN_VIDEO_SYSTEM = 4,
    TSN_REC_MODE = 5,
    TSN_PLAY_MODE = 6,
    TSN_AUDIO_CHANGE = 7,
    TSN_VIDEO_CHANGE = 8,
    TSN_BROADCAST = 9,
    TSN_DISCONTINUITY = 10,
    TSN_ASPECT_CHANGE = 11,
};

class IMPEG2TSSplitter : public IUnknown {
public:
    virtual HRESULT GetVideoInfo(MPEG2TSVideoInfo* info) = 0;
    virtual HRESULT SetVideoInfo(const MPEG2TSVideoInfo* info) = 0;
    // The four audio header bytes in stream order, the first the lowest.
    virtual HRESULT GetAudioHeader(DWORD* header) = 0;
    virtual HRESULT SetAudioHeader(const DWORD* header) = 0;
    virtual HRESULT SetNotifyFlags(DWORD flags) = 0;
    virtual HRESULT GetNotifyFlags(DWORD* flags) = 0;
    virtual HRESULT GetStreamInfo(MPEG2TSStreamInfo* info) = 0;

protected:
    ~IMPEG2TSSplitter() = default;
};

} // namespace Velmora
