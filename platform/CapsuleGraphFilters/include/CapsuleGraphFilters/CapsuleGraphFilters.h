// The maker's filters of the capsule plug-in's playback graph, each a module of its own under its
// class identifier, loaded from the plug-in's folder: the MPEG feed source (libMpegFeedSrc.so), the
// rating filter (libRatingGate.so), the deinterlace filter (libzjeDeinterlace.so), the MPEG audio
// decoder (libKMAD.so), the caption mixer (libCapMixer.so), the resize filter (libYUY2_Scale.so) and
// the menu-background filter (libPageBack.so), with their control interfaces.
#pragma once

#include "COM/ComBase.h"
#include "FilterGraph/DShowTypes.h"
#include "os/Win32Handles.h"
#include "os/Win32Types.h"

namespace Velmora {

// The MPEG feed source ("Mpeg Feed Source"): a capsule's main file (an MPEG program stream, also
// while it is still recorded) as its video elementary stream (pin "Video") and its MPEG audio (pin
// "Audio"), seekable through the pins' IMediaSeeking.
constexpr CLSID CLSID_MpegFeedSource{0xC14479EE, 0x1A53, 0x480B, {0x88, 0xC4, 0x2E, 0x92, 0xC0, 0x66, 0x3F, 0x54}};

// The side files of the capsule: the first word is kept as it is; both paths are the caller's for
// the duration of the call.
struct FeedSideFiles {
    ULONG reserved;
    LPCWSTR indexPath;    // ".nlix"
    LPCWSTR bookmarkPath; // ".nlbm"
};

constexpr IID IID_IMpegFeedControl{0x2837A273, 0xC5C6, 0x469D, {0xA8, 0x8F, 0x6C, 0xB7, 0x91, 0x0C, 0xD2, 0x82}};
class IMpegFeedControl : public IUnknown {
public:
    // Copies the two paths (either may be null). E_POINTER for a null record.
    virtual HRESULT SetSideFiles(const FeedSideFiles* files) = 0;
    virtual HRESULT Reserved4() = 0;
    virtual HRESULT Reserved5() = 0;
    // 1 while the capsule is still recorded: the bookmark file's status (11181) reads 0 or 7; 0 once
    // it ended, failed, or when no bookmark file is given or it cannot be read.
    virtual HRESULT GetGrowing(DWORD* growing) = 0;

protected:
    ~IMpegFeedControl() = default;
};

// The rating filter ("Rating Decoder Filter"): line-21 data passes through; the rating code at the
// stream time of each sample comes from the script named by VELMORA_RATING_SCRIPT.
constexpr CLSID CLSID_RatingGate{0x3670041F, 0xE2FB, 0x4E10, {0xA9, 0xF3, 0x68, 0x4C, 0x13, 0x2F, 0xCC, 0xD4}};
constexpr IID IID_IRatingGate{0x6C260D2B, 0xE8C6, 0x4478, {0xA9, 0x94, 0xE7, 0x3A, 0x55, 0xCD, 0x4C, 0xF3}};
// The event the rating filter hands out (`GetEvent`'s kind).
constexpr DWORD RATING_EVENT_CHANGE = 6;
class IRatingGate : public IUnknown {
public:
    // With `kind` RATING_EVENT_CHANGE: an auto-reset event (the filter's, not to be closed) signalled
    // whenever the rating code changes. E_INVALIDARG for another kind, E_POINTER for null.
    virtual HRESULT GetEvent(DWORD kind, HANDLE* event) = 0;
    // The current rating code (0 before any sample).
    virtual HRESULT GetRatingCode(DWORD* code) = 0;

protected:
    ~IRatingGate() = default;
};

// The deinterlace filter ("ZJE Deinterlace Filter"): 32-bit pictures pass through, the two fields of
// each blended while its mode is not 0.
constexpr CLSID CLSID_ZjeDeinterlace{0xCF9E8E1B, 0x0240, 0x47C4, {0xA9, 0x62, 0xED, 0x38, 0x55, 0x81, 0x74, 0x78}};
constexpr IID IID_IZjeDeinterlace{0xDEA7ECED, 0x0EC7, 0x40AA, {0x83, 0xB7, 0xD6, 0x2C, 0x69, 0x2E, 0xBC, 0x9E}};
class IZjeDeinterlace : public IUnknown {
public:
    virtual HRESULT GetMode(DWORD* mode) = 0;
    // 0 pictures pass unchanged; any other mode blends the fields.
    virtual HRESULT SetMode(DWORD mode) = 0;

protected:
    ~IZjeDeinterlace() = default;
};

// The capsule's MPEG audio decoder ("Kovo Mpeg Audio Decoder"): the HDV audio decoder with a mix.
constexpr CLSID CLSID_KovoCapsuleAudioDecoder{
    0xE1F79440, 0x812F, 0x11D1, {0xBF, 0xA2, 0x00, 0xA0, 0x24, 0xEC, 0x9D, 0xA6}};
constexpr IID IID_IKovoAudioSettings{0x0ACCCDA0, 0x1DA1, 0x11D2, {0x90, 0xFD, 0x00, 0xC0, 0x6C, 0x60, 0x2E, 0x5F}};
// The decoder's mix values.
enum : DWORD {
    KMAD_MIX_STEREO = 0, // every channel as it is
    KMAD_MIX_LEFT = 1,   // the first channel on every output channel (a bilingual programme's main sound)
    KMAD_MIX_RIGHT = 2,  // the second channel on every output channel
};
class IKovoAudioSettings : public IUnknown {
public:
    virtual HRESULT GetMix(DWORD* mix) = 0;
    // E_INVALIDARG for a value other than the three.
    virtual HRESULT SetMix(DWORD mix) = 0;

protected:
    ~IKovoAudioSettings() = default;
};

// The caption mixer ("CC Mix Filter"): inputs "Caption" (the Line 21 decoder's pictures) and "Video"
// (32-bit pictures), output "Output": the video, with the latest caption picture drawn over it while
// the captions are visible.
constexpr CLSID CLSID_CaptionMixer{0x993BEB8E, 0x164E, 0x49D7, {0xA7, 0x39, 0x72, 0x53, 0x37, 0x6A, 0x6B, 0xBB}};
constexpr IID IID_ICaptionMixer{0x07526A49, 0x9DFA, 0x4890, {0x95, 0x43, 0xF4, 0xAB, 0x3A, 0xA4, 0x5B, 0xA9}};
class ICaptionMixer : public IUnknown {
public:
    // Forgets the caption picture held (a seek, a new caption service).
    virtual HRESULT Reset() = 0;
    virtual HRESULT SetVisible(DWORD visible) = 0;
    virtual HRESULT GetVisible(DWORD* visible) = 0;

protected:
    ~ICaptionMixer() = default;
};

// The resize filter ("Resize Filter"): 32-bit pictures of any size into 32-bit pictures of its output
// size. The settings count when its output connects.
constexpr CLSID CLSID_ResizeFilter{0xA7AD17EF, 0x140B, 0x483B, {0x83, 0xD0, 0x59, 0x46, 0x73, 0x40, 0x3F, 0xEE}};
constexpr IID IID_IResizeSettings{0xAB99D1B8, 0x941A, 0x4F17, {0x81, 0xB0, 0x14, 0x44, 0xD9, 0x8F, 0xB9, 0xD8}};
enum : DWORD {
    RESIZE_FILL = 1,        // the picture fills the output
    RESIZE_KEEP_ASPECT = 2, // the picture keeps its shape, centred, the rest the border colour
};
class IResizeSettings : public IUnknown {
public:
    // E_INVALIDARG outside 16 x 16 to 4096 x 4096.
    virtual HRESULT SetOutputSize(LONG width, LONG height) = 0;
    virtual HRESULT GetOutputSize(LONG* width, LONG* height) = 0;
    virtual HRESULT Reserved5() = 0;
    virtual HRESULT Reserved6() = 0;
    // RESIZE_FILL or RESIZE_KEEP_ASPECT, else E_INVALIDARG.
    virtual HRESULT SetMode(DWORD mode) = 0;
    virtual HRESULT GetMode(DWORD* mode) = 0;
    // The picture's display aspect (width by height) kept with the output (4 by 3 at first).
    virtual HRESULT SetAspect(LONG x, LONG y) = 0;
    virtual HRESULT GetAspect(LONG* x, LONG* y) = 0;
    // The border colour (0x00RRGGBB).
    virtual HRESULT SetBorderColour(DWORD colour) = 0;

protected:
    ~IResizeSettings() = default;
};

// The menu-background filter ("Custom Filter PageBack"): the capsule's pictures pass through on
// their way to the renderer of the menu-background path.
constexpr CLSID CLSID_PageBackFilter{0x4C3D6E2A, 0x9B71, 0x4F05, {0x8E, 0x2D, 0x6A, 0x51, 0x0C, 0x93, 0xB7, 0x28}};

} // namespace Velmora
