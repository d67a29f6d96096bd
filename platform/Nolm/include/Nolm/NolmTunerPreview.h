// The preview side of the platform's tuner device: the device's video interface and the four renderer
// interfaces it hands out, each of which draws the tuner's pictures into an owner window.
#pragma once

#include "Nolm/NolmInterfaces.h"

namespace Velmora {

// The video format object of the device video interface: property 0 the width, 1 the height.
class INolmTunerVideoFormat : public IUnknown {
public:
    virtual HRESULT GetProperty(LONG id, LONG* value) = 0;

protected:
    ~INolmTunerVideoFormat() = default;
};

// {15C05966-6784-4604-96F0-0B6A641C843A}
constexpr IID IID_INolmTunerVideo{0x15C05966, 0x6784, 0x4604, {0x96, 0xF0, 0x0B, 0x6A, 0x64, 0x1C, 0x84, 0x3A}};
class INolmTunerVideo : public IUnknown {
public:
    virtual HRESULT Open(LONG reserved) = 0;
    // The event of device event `id` (0 to 10); null when the device has none for it.
    virtual HRESULT GetEventHandle(LONG id, HANDLE* event) = 0;
    // The device's last error and a second value; 0x8007F001: the device is broken.
    virtual HRESULT GetLastError(HRESULT* error, LONG* detail) = 0;
    // The input audio information (three values) and the output audio information (two values;
    // VFW_E_NOT_RUNNING while stopped).
    virtual HRESULT GetInputAudioInfo(LONG* first, LONG* second, LONG* third) = 0;
    virtual HRESULT GetOutputAudioInfo(LONG* first, LONG* second) = 0;
    virtual HRESULT Unused8() = 0;
    // The auxiliary stream interface and the renderer interfaces.
    virtual HRESULT GetStreamInterface(REFIID iid, void** object) = 0;
    virtual HRESULT GetFormat(INolmTunerVideoFormat** format) = 0;
    virtual HRESULT Unused11() = 0;
    // The audio interface.
    virtual HRESULT GetAudioInterface(REFIID iid, void** object) = 0;
    virtual HRESULT Unused13() = 0;
    virtual HRESULT Run(LONG option) = 0;
    virtual HRESULT Unused15() = 0;
    virtual HRESULT Stop(LONG reserved) = 0;
    // A filter state: 0 stopped, 1 paused, 2 running.
    virtual HRESULT GetState(LONG* state) = 0;
    virtual HRESULT Close(LONG reserved) = 0;

protected:
    ~INolmTunerVideo() = default;
};

// {E920E5B3-62AF-46E7-97F0-9E989C723AE4}
constexpr IID IID_INolmTunerAudio{0xE920E5B3, 0x62AF, 0x46E7, {0x97, 0xF0, 0x9E, 0x98, 0x9C, 0x72, 0x3A, 0xE4}};
// The device's audio interface, from the video interface: its two audio switches (each 0 off,
// 1 on), balance and volume.
class INolmTunerAudio : public IUnknown {
public:
    virtual HRESULT Open(LONG reserved) = 0;
    virtual HRESULT Unused4() = 0;
    virtual HRESULT Unused5() = 0;
    virtual HRESULT Unused6() = 0;
    virtual HRESULT GetSwitches(LONG* first, LONG* second) = 0;
    virtual HRESULT PutSwitches(LONG first, LONG second) = 0;
    virtual HRESULT GetBalance(LONG* balance) = 0;
    virtual HRESULT PutBalance(LONG balance) = 0;
    virtual HRESULT GetVolume(LONG* volume) = 0;
    virtual HRESULT PutVolume(LONG volume) = 0;
    virtual HRESULT Close(LONG reserved) = 0;

protected:
    ~INolmTunerAudio() = default;
};

// {07DAC05D-EF57-46E0-9B0F-CF980FC06D34}
constexpr IID IID_INolmTunerAuxStream{0x07DAC05D, 0xEF57, 0x46E0, {0x9B, 0x0F, 0xCF, 0x98, 0x0F, 0xC0, 0x6D, 0x34}};
// The device's auxiliary stream, from the video interface's GetStreamInterface.
class INolmTunerAuxStream : public IUnknown {
public:
    virtual HRESULT Open(LONG reserved) = 0;
    virtual HRESULT Start(LONG reserved) = 0;
    virtual HRESULT Stop(LONG reserved) = 0;
    virtual HRESULT Unused6() = 0;
    virtual HRESULT Close(LONG reserved) = 0;

protected:
    ~INolmTunerAuxStream() = default;
};

// {0B13265D-BC79-419F-AAA2-7893B033E30E}
constexpr IID IID_INolmTunerCaption{0x0B13265D, 0xBC79, 0x419F, {0xAA, 0xA2, 0x78, 0x93, 0xB0, 0x33, 0xE3, 0x0E}};
// The device's closed captions: the service shown and whether they are visible (0 or 1).
class INolmTunerCaption : public IUnknown {
public:
    virtual HRESULT Open(LONG reserved) = 0;
    virtual HRESULT Close(LONG reserved) = 0;
    virtual HRESULT Unused5() = 0;
    virtual HRESULT Unused6() = 0;
    virtual HRESULT GetCurrentService(LONG* service) = 0;
    virtual HRESULT PutCurrentService(LONG service) = 0;
    virtual HRESULT GetVisible(LONG* visible) = 0;
    virtual HRESULT PutVisible(LONG visible) = 0;

protected:
    ~INolmTunerCaption() = default;
};

// {9115F4C6-3ADF-4D5E-BBDB-64A0FEF2C5F3}
constexpr IID IID_INolmTunerDevice2{0x9115F4C6, 0x3ADF, 0x4D5E, {0xBB, 0xDB, 0x64, 0xA0, 0xFE, 0xF2, 0xC5, 0xF3}};
// The device's second interface: the closed-caption interface and the raw rating code of what is on.
class INolmTunerDevice2 : public IUnknown {
public:
    virtual HRESULT Unused3() = 0;
    virtual HRESULT Unused4() = 0;
    virtual HRESULT Unused5() = 0;
    virtual HRESULT Unused6() = 0;
    virtual HRESULT Unused7() = 0;
    virtual HRESULT Unused8() = 0;
    virtual HRESULT Unused9() = 0;
    virtual HRESULT Unused10() = 0;
    virtual HRESULT Unused11() = 0;
    virtual HRESULT Unused12() = 0;
    virtual HRESULT Unused13() = 0;
    virtual HRESULT Unused14() = 0;
    virtual HRESULT Unused15() = 0;
    virtual HRESULT Unused16() = 0;
    virtual HRESULT Unused17() = 0;
    virtual HRESULT Unused18() = 0;
    virtual HRESULT Unused19() = 0;
    virtual HRESULT Unused20() = 0;
    virtual HRESULT Unused21() = 0;
    virtual HRESULT GetCaptionInterface(REFIID iid, void** object) = 0;
    virtual HRESULT GetRating(LONG* code) = 0;

protected:
    ~INolmTunerDevice2() = default;
};

// {608C1C1D-626C-4533-8B03-97AE9225D9A6}
constexpr IID IID_INolmTunerOutput{0x608C1C1D, 0x626C, 0x4533, {0x8B, 0x03, 0x97, 0xAE, 0x92, 0x25, 0xD9, 0xA6}};
// The device's output interface: its output states (type 2 the one the preview reports).
class INolmTunerOutput : public IUnknown {
public:
    virtual HRESULT Unused3() = 0;
    virtual HRESULT Unused4() = 0;
    virtual HRESULT Unused5() = 0;
    virtual HRESULT Unused6() = 0;
    virtual HRESULT Unused7() = 0;
    virtual HRESULT Unused8() = 0;
    virtual HRESULT Unused9() = 0;
    virtual HRESULT Unused10() = 0;
    virtual HRESULT Unused11() = 0;
    virtual HRESULT Unused12() = 0;
    virtual HRESULT Unused13() = 0;
    virtual HRESULT Unused14() = 0;
    virtual HRESULT Unused15() = 0;
    virtual HRESULT Unused16() = 0;
    virtual HRESULT Unused17() = 0;
    virtual HRESULT Unused18() = 0;
    virtual HRESULT Unused19() = 0;
    virtual HRESULT GetOutputState(LONG type, LONG* state) = 0;

protected:
    ~INolmTunerOutput() = default;
};

// The operations every renderer offers after its initialise (and, for the custom ones, after
// GetCustomInterface).
#define NOLM_TUNER_RENDERER_DRAWING                                                                        \
    virtual HRESULT PutOwner(NolmWindow window) = 0;                                                       \
    virtual HRESULT PutVideoPosition(const NolmRect* source, const NolmRect* destination) = 0;             \
    virtual HRESULT GetColorKey(LONG* first, LONG* second, LONG* third, LONG* key) = 0;                    \
    virtual HRESULT RePaint(NolmWindow window, NolmDc dc) = 0;                                             \
    virtual HRESULT DisplayModeChanged(NolmWindow window) = 0;                                             \
    virtual HRESULT GetCurrentImage(LONG* size, BYTE** image) = 0;

// {2049D48E-A28B-40C1-80DB-7EF7D50A06F2}
constexpr IID IID_INolmTunerRenderer{0x2049D48E, 0xA28B, 0x40C1, {0x80, 0xDB, 0x7E, 0xF7, 0xD5, 0x0A, 0x06, 0xF2}};
class INolmTunerRenderer : public IUnknown {
public:
    virtual HRESULT Initialize(LONG flags) = 0;
    NOLM_TUNER_RENDERER_DRAWING
    virtual HRESULT Close(LONG reserved) = 0;

protected:
    ~INolmTunerRenderer() = default;
};

// {CE4157D1-71FD-4D17-9294-782CA6B6EA6D}
constexpr IID IID_INolmTunerCustomRenderer{0xCE4157D1, 0x71FD, 0x4D17, {0x92, 0x94, 0x78, 0x2C, 0xA6, 0xB6, 0xEA, 0x6D}};
class INolmTunerCustomRenderer : public IUnknown {
public:
    virtual HRESULT Initialize(LONG flags, GUID component, BSTR name) = 0;
    virtual HRESULT GetCustomInterface(REFIID iid, void** object) = 0;
    NOLM_TUNER_RENDERER_DRAWING
    virtual HRESULT Close(LONG reserved) = 0;

protected:
    ~INolmTunerCustomRenderer() = default;
};

// {10774E15-FBDC-4301-BA75-F20CDBAEE680}
constexpr IID IID_INolmTunerPalvoRenderer{0x10774E15, 0xFBDC, 0x4301, {0xBA, 0x75, 0xF2, 0x0C, 0xDB, 0xAE, 0xE6, 0x80}};
class INolmTunerPalvoRenderer : public IUnknown {
public:
    virtual HRESULT Initialize(LONG flags) = 0;
    NOLM_TUNER_RENDERER_DRAWING
    virtual HRESULT PutZoomMode(LONG mode) = 0;
    virtual HRESULT GetZoomMode(LONG* mode) = 0;
    virtual HRESULT Close(LONG reserved) = 0;

protected:
    ~INolmTunerPalvoRenderer() = default;
};

// {5582B7C7-3F3E-40ED-A0F9-5F7C1F5950D5}
constexpr IID IID_INolmTunerCustomPalvoRenderer{0x5582B7C7, 0x3F3E, 0x40ED, {0xA0, 0xF9, 0x5F, 0x7C, 0x1F, 0x59, 0x50, 0xD5}};
class INolmTunerCustomPalvoRenderer : public IUnknown {
public:
    virtual HRESULT Initialize(LONG flags, GUID component, BSTR name) = 0;
    virtual HRESULT GetCustomInterface(REFIID iid, void** object) = 0;
    NOLM_TUNER_RENDERER_DRAWING
    virtual HRESULT PutZoomMode(LONG mode) = 0;
    virtual HRESULT GetZoomMode(LONG* mode) = 0;
    virtual HRESULT Close(LONG reserved) = 0;

protected:
    ~INolmTunerCustomPalvoRenderer() = default;
};

#undef NOLM_TUNER_RENDERER_DRAWING

} // namespace Velmora
