// The outside libraries loaded beside the capsule plug-in: the event utility ("NlEvKit.dll") and the
// picture decoder ("NolmQivEdit.dll"), in the slot order the plug-in calls them.
#pragma once

#include "Nolm/NolmInterfaces.h"

#include <cstring>

namespace Velmora::NolmVideoCapsule {

// The event utility of "NlEvKit.dll": {7DEA1318-0B8E-4778-849C-1F443269E889}.
constexpr CLSID CLSID_NlEvKit{0x7DEA1318, 0x0B8E, 0x4778, {0x84, 0x9C, 0x1F, 0x44, 0x32, 0x69, 0xE8, 0x89}};
constexpr IID IID_INlEvKit{0xDCC1B435, 0x2AE4, 0x4BF6, {0xA0, 0x28, 0xDF, 0xC6, 0xE5, 0x97, 0xA8, 0xAE}};
class INlEvKit : public IUnknown {
public:
    virtual HRESULT SetCapsule(const char16_t* path) = 0;
    virtual HRESULT Commit() = 0;

protected:
    ~INlEvKit() = default;
};

// The picture decoder of "NolmQivEdit.dll": {94625A28-D704-4944-ABC6-AC26AFFC5474}.
constexpr CLSID CLSID_NolmQivEdit{0x94625A28, 0xD704, 0x4944, {0xAB, 0xC6, 0xAC, 0x26, 0xAF, 0xFC, 0x54, 0x74}};
constexpr IID IID_INolmQivEdit{0x13DE1811, 0x3956, 0x4B7D, {0x97, 0x74, 0xF1, 0xD4, 0xA7, 0xBF, 0x03, 0x49}};
class INolmQivEdit : public IUnknown {
public:
    virtual HRESULT OpenMovie(const char16_t* path) = 0;
    virtual HRESULT CloseMovie() = 0;
    virtual HRESULT Reserved() = 0;
    // The picture at `timeLow`/`timeHigh` ms as a DIB block in task memory.
    virtual HRESULT DecodeFrame(ULONG timeLow, LONG timeHigh, LONG* size, BYTE** picture) = 0;
    virtual HRESULT SetOutputSize(LONG width, LONG height) = 0;

protected:
    ~INolmQivEdit() = default;
};

// The 40-byte BITMAPINFOHEADER of a `width` x `height` picture of 24-bit pixels, rows top-down, at
// `block`; `imageBytes` its pixel bytes.
inline void WriteDibHeader(BYTE* block, int32_t width, int32_t height, uint32_t imageBytes) {
    std::memset(block, 0, 40);
    const int32_t head[] = {40, width, -height};
    const uint16_t planes = 1;
    const uint16_t bits = 24;
    std::memcpy(block, head, sizeof head);
    std::memcpy(block + 12, &planes, 2);
    std::memcpy(block + 14, &bits, 2);
    std::memcpy(block + 20, &imageBytes, 4);
}

} // namespace Velmora::NolmVideoCapsule
