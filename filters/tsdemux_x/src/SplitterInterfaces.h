// The filter-graph interfaces and identifiers the splitter answers beyond the layer's own: push-source
// and latency, the filter's miscellaneous flags (its property pages' interface is FilterGraphPages'),
// the MPEG-2 video format block and the sub-types of its outputs.
#pragma once

#include "COM/ComBase.h"
#include "FilterGraph/DShowTypes.h"
#include "FilterGraphPages/PropertyPages.h" // ISpecifyPropertyPages

#include <cstddef>
#include <cstdint>

namespace Velmora {

// {62EA93BA-EC62-11D2-B770-00C04FB6BD3D}
constexpr IID IID_IAMLatency{0x62EA93BA, 0xEC62, 0x11D2, {0xB7, 0x70, 0x00, 0xC0, 0x4F, 0xB6, 0xBD, 0x3D}};
// {F185FE76-E64E-11D2-B76E-00C04FB6BD3D}
constexpr IID IID_IAMPushSource{0xF185FE76, 0xE64E, 0x11D2, {0xB7, 0x6E, 0x00, 0xC0, 0x4F, 0xB6, 0xBD, 0x3D}};
// {2DD74950-A890-11D1-ABE8-00A0C905F375}
constexpr IID IID_IAMFilterMiscFlags{
    0x2DD74950, 0xA890, 0x11D1, {0xAB, 0xE8, 0x00, 0xA0, 0xC9, 0x05, 0xF3, 0x75}};

// {E06D80E3-DB46-11CF-B4D1-00805F6CBBEA}
constexpr GUID FORMAT_MPEG2Video{
    0xE06D80E3, 0xDB46, 0x11CF, {0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA}};
// {00000050-0000-0010-8000-00AA00389B71}: MPEG-1 audio by its wave format tag.
constexpr GUID MEDIASUBTYPE_MPEG1AudioPayload{
    0x00000050, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
// {E436EB81-524F-11CE-9F53-0020AF0BA770}
constexpr GUID MEDIASUBTYPE_MPEG1Payload{
    0xE436EB81, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};

constexpr DWORD AM_FILTER_MISC_FLAGS_IS_RENDERER = 1;
constexpr DWORD AM_FILTER_MISC_FLAGS_IS_SOURCE = 2;

// The answer of a rate other than the normal one.
constexpr HRESULT kUnsupportedRate = static_cast<HRESULT>(0x8004025Cu);

class IAMLatency : public IUnknown {
public:
    virtual HRESULT GetLatency(REFERENCE_TIME* latency) = 0;

protected:
    ~IAMLatency() = default;
};

class IAMPushSource : public IAMLatency {
public:
    virtual HRESULT GetPushSourceFlags(ULONG* flags) = 0;
    virtual HRESULT SetPushSourceFlags(ULONG flags) = 0;
    virtual HRESULT SetStreamOffset(REFERENCE_TIME offset) = 0;
    virtual HRESULT GetStreamOffset(REFERENCE_TIME* offset) = 0;
    virtual HRESULT GetMaxStreamOffset(REFERENCE_TIME* offset) = 0;
    virtual HRESULT SetMaxStreamOffset(REFERENCE_TIME offset) = 0;

protected:
    ~IAMPushSource() = default;
};

class IAMFilterMiscFlags : public IUnknown {
public:
    virtual ULONG GetMiscFlags() = 0;

protected:
    ~IAMFilterMiscFlags() = default;
};

// The MPEG-2 video format block: VIDEOINFOHEADER2, then the sequence header's description, then the
// sequence header and its extension (132 bytes before them).
namespace Mpeg2VideoInfoLayout {
constexpr size_t kSource = 0;           // RECT
constexpr size_t kBitRate = 32;         // DWORD
constexpr size_t kAvgTimePerFrame = 40; // REFERENCE_TIME
constexpr size_t kInterlaceFlags = 48;
constexpr size_t kPictAspectX = 56;
constexpr size_t kPictAspectY = 60;
constexpr size_t kBitmapHeader = 72; // BITMAPINFOHEADER, 40 bytes
constexpr size_t kStartTimeCode = 112;
constexpr size_t kSequenceHeaderLength = 116;
constexpr size_t kProfile = 120;
constexpr size_t kLevel = 124;
constexpr size_t kFlags = 128;
constexpr size_t kSequenceHeader = 132;
} // namespace Mpeg2VideoInfoLayout

} // namespace Velmora
