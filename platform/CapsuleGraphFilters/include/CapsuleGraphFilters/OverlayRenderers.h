// The overlay renderers the capsule graph's overlay render paths draw with, registered classes of the
// PC's video hardware (none ship here: tests register stand-ins), their sound renderer and the probes
// of their hardware. Each renderer is windowless as the Video Mixing Renderer is (IVMRFilterConfig,
// IVMRWindowlessControl) with the interfaces below.
#pragma once

#include "FilterGraph/DShowTypes.h"

namespace Velmora {

constexpr CLSID CLSID_PalvoRenderer{0x5475DD08, 0x5F7A, 0x46C1, {0xA2, 0x84, 0xB5, 0x7A, 0xC8, 0x45, 0x40, 0x0A}};
constexpr CLSID CLSID_CitrelRenderer{0xE32D59C1, 0x0EFA, 0x11D4, {0xA5, 0x7A, 0x00, 0x40, 0x05, 0x41, 0xC5, 0xCE}};
constexpr CLSID CLSID_HydrelRenderer{0xB1E39656, 0xABCE, 0x4B23, {0xA6, 0xFB, 0x67, 0x76, 0xC7, 0x39, 0x9B, 0x1E}};
// The sound renderer that goes with the Citrel renderer.
constexpr CLSID CLSID_CitrelAudioRenderer{
    0x6E73A21F, 0x541C, 0x484C, {0xBF, 0xFC, 0x6C, 0xAD, 0x5F, 0x10, 0x86, 0x23}};

// The zoom of the Palvo and Hydrel renderers.
constexpr IID IID_IOverlayZoom{0x5475DD04, 0x5F7A, 0x46C1, {0xA2, 0x84, 0xB5, 0x7A, 0xC8, 0x45, 0x40, 0x0A}};
class IOverlayZoom : public IUnknown {
public:
    virtual HRESULT PutZoomMode(DWORD mode) = 0;
    virtual HRESULT GetZoomMode(DWORD* mode) = 0;

protected:
    ~IOverlayZoom() = default;
};

// The output control of the Citrel and Palvo renderers; the paths switch its output on (1).
constexpr IID IID_IOverlayOutput{0xE32D59C8, 0x0EFA, 0x11D4, {0xA5, 0x7A, 0x00, 0x40, 0x05, 0x41, 0xC5, 0xCE}};
class IOverlayOutput : public IUnknown {
public:
    virtual HRESULT Reserved3() = 0;
    virtual HRESULT Reserved4() = 0;
    virtual HRESULT Reserved5() = 0;
    virtual HRESULT Reserved6() = 0;
    virtual HRESULT Reserved7() = 0;
    virtual HRESULT Reserved8() = 0;
    virtual HRESULT Reserved9() = 0;
    virtual HRESULT Reserved10() = 0;
    virtual HRESULT SetOutput(DWORD on) = 0;
    virtual HRESULT GetOutput(DWORD* on) = 0;

protected:
    ~IOverlayOutput() = default;
};

// The Hydrel renderer's parameter (two numbers the client hands through the graph).
constexpr IID IID_IHydrelParameter{0xC7B22CE0, 0xDBAF, 0x45CD, {0xB5, 0x3E, 0x9D, 0x05, 0xD4, 0xFB, 0xFA, 0x3D}};
class IHydrelParameter : public IUnknown {
public:
    virtual HRESULT SetParameter(LONG value1, LONG value2) = 0;
    virtual HRESULT GetParameter(LONG* value1, LONG* value2) = 0;

protected:
    ~IHydrelParameter() = default;
};

// The Hydrel renderer's output switch; the path switches it on (1).
constexpr IID IID_IHydrelOutput{0x0BFCDB05, 0xE318, 0x4887, {0xA2, 0x06, 0x36, 0x2B, 0x0B, 0xB5, 0xA7, 0xDF}};
class IHydrelOutput : public IUnknown {
public:
    virtual HRESULT SetOutput(DWORD on) = 0;
    virtual HRESULT GetOutput(DWORD* on) = 0;

protected:
    ~IHydrelOutput() = default;
};

// The probes of the PC's overlay hardware: an object of the class can be made (with the interface
// below) where the Palvo or the Hydrel renderer can draw.
constexpr CLSID CLSID_PalvoProbe{0xCE337231, 0x1FCE, 0x443C, {0x80, 0x19, 0x11, 0x8F, 0xD5, 0xDA, 0xFC, 0x01}};
constexpr CLSID CLSID_HydrelProbe{0x191331D4, 0xD4C8, 0x43D5, {0xBA, 0xE9, 0xD2, 0x39, 0xB7, 0x3E, 0x10, 0xB8}};
constexpr IID IID_IOverlayProbe{0xFB66C6A6, 0x9005, 0x49E2, {0x98, 0xA7, 0xD3, 0x7C, 0x8A, 0x52, 0x19, 0x65}};
class IOverlayProbe : public IUnknown {
protected:
    ~IOverlayProbe() = default;
};

} // namespace Velmora
