// The maker's filters that the HDV plug-in's graphs load from its folder, each a module of its own
// under its class identifier: the MPEG video decoder (libkmvd.so), the MPEG audio decoder
// (libkmadtn.so) and the video type change (libvtswap.so), with their control interfaces.
#pragma once

#include "COM/ComBase.h"
#include "os/Win32Types.h"

namespace Velmora {

constexpr CLSID CLSID_KovoMpegVideoDecoder{
    0x30146000, 0x87BF, 0x11D1, {0xBE, 0x74, 0xC9, 0x4E, 0x44, 0x92, 0x5F, 0x69}};
constexpr CLSID CLSID_KovoMpegAudioDecoder{
    0x08091097, 0x9634, 0x4D6B, {0xBE, 0x98, 0x75, 0xFE, 0xEE, 0x60, 0x72, 0x9E}};
constexpr CLSID CLSID_VideoTypeChange{
    0x594AE2B9, 0x994D, 0x4EFC, {0x90, 0x05, 0xF9, 0xFC, 0xA7, 0xC1, 0x63, 0xD4}};

// The video decoder's numbered properties.
enum : DWORD {
    KMVD_PROPERTY_DEINTERLACE = 0x401, // 1: the two fields of each picture are blended
    KMVD_PROPERTY_PICTURE_TYPES = 0x406, // 1 I pictures only, 3 I and P, 7 all
};

constexpr IID IID_IKovoVideoDecoder{0x00703520, 0xB199, 0x11CF, {0x84, 0x10, 0x00, 0xA0, 0x24, 0xEC, 0x9D, 0xA6}};
class IKovoVideoDecoder : public IUnknown {
public:
    virtual HRESULT Reserved1() = 0;
    virtual HRESULT Reserved2() = 0;
    virtual HRESULT GetProperty(DWORD property, DWORD* value) = 0;
    virtual HRESULT SetProperty(DWORD property, DWORD value) = 0;

protected:
    ~IKovoVideoDecoder() = default;
};

constexpr IID IID_IVideoTypeChange{0xC0946F8F, 0x5F9E, 0x4412, {0x84, 0x0B, 0x81, 0x55, 0x16, 0xEB, 0x8C, 0x72}};
class IVideoTypeChange : public IUnknown {
public:
    // 1 when de-interlacing is off: the pictures are passed on as progressive.
    virtual HRESULT SetProgressive(DWORD progressive) = 0;

protected:
    ~IVideoTypeChange() = default;
};

} // namespace Velmora
