// The maker's filters that the HDV plug-in's graphs load from its folder, each a module of its own
// under its class identifier: the MPEG video decoder (libkmvd.so), the MPEG audio decoder
// (libkmadtn.so), the video type change (libvtswap.so), the multi-file reader (libmultisrc.so), the
// KPH filter (libkph.so), the HDV scan filter (libHdvScanner.so) and the MPEG video thumbnail filter
// (libkmvdtn2.so), with their control interfaces.
#pragma once

#include "COM/ComBase.h"
#include "os/Win32Types.h"

#include <cstddef>
#include <cstdint>

namespace Velmora {

constexpr CLSID CLSID_KovoMpegVideoDecoder{
    0x30146000, 0x87BF, 0x11D1, {0xBE, 0x74, 0xC9, 0x4E, 0x44, 0x92, 0x5F, 0x69}};
constexpr CLSID CLSID_KovoMpegAudioDecoder{
    0x08091097, 0x9634, 0x4D6B, {0xBE, 0x98, 0x75, 0xFE, 0xEE, 0x60, 0x72, 0x9E}};
constexpr CLSID CLSID_VideoTypeChange{
    0x594AE2B9, 0x994D, 0x4EFC, {0x90, 0x05, 0xF9, 0xFC, 0xA7, 0xC1, 0x63, 0xD4}};

// De-interlacing of a picture of `height` rows of `stride` bytes: each pair of rows (the two fields'
// lines) becomes their mean.
inline void BlendFields(uint8_t* picture, int stride, int height) {
    for (int row = 0; row + 1 < height; row += 2) {
        uint8_t* upper = picture + static_cast<ptrdiff_t>(row) * stride;
        uint8_t* lower = upper + stride;
        for (int i = 0; i < stride; ++i) {
            const auto mean = static_cast<uint8_t>((upper[i] + lower[i] + 1) / 2);
            upper[i] = mean;
            lower[i] = mean;
        }
    }
}

// The video decoder's third pin "Line21 Out": the closed captions of field 1 that the pictures carry
// (their ATSC user data), one byte pair a sample (MEDIATYPE_AUXLine21Data of FilterGraph/Vmr.h).
constexpr GUID MEDIASUBTYPE_Line21_BytePair{0x6E8D4A22, 0x310C, 0x11D0, {0xB7, 0x9A, 0x00, 0xAA, 0x00, 0x37, 0x67, 0xA7}};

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

constexpr CLSID CLSID_KovoMultiFileReader{
    0x9D095885, 0xD589, 0x4380, {0xBA, 0xA9, 0x76, 0x20, 0xA3, 0x8B, 0x01, 0x8F}};
constexpr CLSID CLSID_KovoKphFilter{0x9DCE3112, 0x0EAE, 0x4024, {0x9C, 0x12, 0xC9, 0xAE, 0xCD, 0xD8, 0xA8, 0xD7}};

// The reader's file list: the files' transport streams go out in the order they were added.
constexpr IID IID_IMultiFileList{0xC9B16328, 0x72F3, 0x42A7, {0x96, 0xFD, 0x97, 0x2B, 0xDF, 0x83, 0x19, 0xED}};
class IMultiFileList : public IUnknown {
public:
    virtual HRESULT Reserved1() = 0;
    virtual HRESULT Reserved2() = 0;
    // `flag` is kept with the file (the reader reads every file alike). E_FAIL while running, for a
    // file that cannot be opened.
    virtual HRESULT AddFile(LPCOLESTR path, DWORD flag) = 0;
    virtual HRESULT ClearFiles() = 0;
    virtual HRESULT GetFileCount(DWORD* count) = 0;
    // The bytes sent so far and the bytes of all the files.
    virtual HRESULT GetProgress(LONGLONG* done, LONGLONG* total) = 0;

protected:
    ~IMultiFileList() = default;
};

// The KPH filter's settings: the maximum transmit rate, the stream rate (bits per second) and a
// third word kept as it is.
struct KphSettings {
    DWORD maxTransmitRate;
    DWORD streamRate;
    DWORD reserved;
};
constexpr IID IID_IKphSettings{0xCE523061, 0x0CE3, 0x11D5, {0xA6, 0x66, 0x00, 0x90, 0xFE, 0x01, 0x6A, 0x7C}};
class IKphSettings : public IUnknown {
public:
    virtual HRESULT Reserved1() = 0;
    virtual HRESULT Reserved2() = 0;
    virtual HRESULT GetSettings(KphSettings* settings) = 0;
    virtual HRESULT SetSettings(const KphSettings* settings) = 0;

protected:
    ~IKphSettings() = default;
};

// The HDV scan filter (libHdvScanner.so, "Kovo HDV Scan Filter"): passes the stream on and lists its
// recordings from the AUX-V records, with two pictures of each.
constexpr CLSID CLSID_KovoHdvScanFilter{
    0xC866E02F, 0x0E1B, 0x4BB1, {0x94, 0x79, 0x37, 0x04, 0xC3, 0xFC, 0x3B, 0x95}};
// Graph events of the scan filter: the tape should stop; the list changed.
constexpr LONG EC_HDVSCAN_STOP = 0x80C9;
constexpr LONG EC_HDVSCAN_PROGRESS = 0x80CA;

// One recording found, as the filter lists it (56 bytes).
#pragma pack(push, 4)
struct HdvScanEntry {
    uint32_t startTrack;
    uint32_t reserved0;
    uint64_t firstPicture; // the stream position of its first picture
    uint32_t endTrack;     // 0xFFFFFFFF while the recording is open
    uint32_t reserved1;
    uint64_t secondPicture;
    uint16_t year, month, dayOfWeek, day, hour, minute; // 0xFFFF unknown
    uint32_t reserved2;
    uint8_t systemCode; // 3: 60-field video
    uint8_t reserved3[7];
};
#pragma pack(pop)
static_assert(sizeof(HdvScanEntry) == 56);

constexpr IID IID_IHdvScanFilter{0x08F65311, 0x774E, 0x45FE, {0xBA, 0x91, 0x55, 0x2E, 0xBE, 0xEF, 0xBE, 0xCD}};
class IHdvScanFilter : public IUnknown {
public:
    virtual HRESULT Reserved1() = 0;
    virtual HRESULT Reserved2() = 0;
    // The tick count when the last packet came.
    virtual HRESULT GetLastDataTick(DWORD* tick) = 0;
    // The number of entries; with `entries` (room for `*count`) a copy of them.
    virtual HRESULT GetEntries(DWORD* count, HdvScanEntry* entries) = 0;
    virtual HRESULT Start(DWORD flag) = 0;
    // Forgets what an earlier scan found.
    virtual HRESULT Prepare() = 0;
    virtual HRESULT Reserved7() = 0;
    // The picture at `position` as bottom-up 24-bit rows of width × height (each padded to four
    // bytes); with a null `picture` only `*size`.
    virtual HRESULT GetPicture(ULONGLONG position, LONG width, LONG height, BYTE* picture, DWORD* size) = 0;
    virtual HRESULT ReleasePicture() = 0;

protected:
    ~IHdvScanFilter() = default;
};

// The MPEG video thumbnail filter (libkmvdtn2.so, "Kovo MPEG Video Thumbnail") of the MICROMV tape
// scan: the video decoder (its I pictures) on the splitter's video pin, which counts the recordings
// it sees and keeps two pictures of each: the first and the last it decoded. A recording begins with
// the first picture after a discontinuity of its input (the start of the stream, or the stream's
// discontinuity table between two recordings, which the splitter passes on as a discontinuity).
constexpr CLSID CLSID_KovoMpegVideoThumbnail{
    0x94121B67, 0x103F, 0x4C7E, {0xA2, 0x2D, 0x73, 0x32, 0xCD, 0x6E, 0x59, 0xBF}};
// Graph event of the thumbnail filter: parameter 1 the index (from 0) of a recording whose first
// picture is there.
constexpr LONG EC_THUMBNAIL_RECORDING = 0x8524;

constexpr IID IID_IMpegVideoThumbnail{
    0xD9A92F09, 0x4B6B, 0x465A, {0xA7, 0x35, 0x5E, 0x28, 0x0B, 0x63, 0x0F, 0xB1}};
class IMpegVideoThumbnail : public IUnknown {
public:
    virtual HRESULT Reserved1() = 0;
    virtual HRESULT Reserved2() = 0;
    // The pictures are the decoded ones divided by `factor` (2, 4 or 8) each way; `unit` is kept.
    virtual HRESULT SetScale(DWORD factor, DWORD unit) = 0;
    virtual HRESULT GetRecordingCount(DWORD* count) = 0;
    // Recording `index`'s first picture as a DIB (a BITMAPINFOHEADER, then bottom-up 24-bit rows,
    // each padded to four bytes): with a null `dib` only `*size`; `*value` the picture's place in its
    // recording (decoded pictures before it).
    virtual HRESULT GetFirstPicture(DWORD index, BYTE* dib, DWORD* size, DWORD* value) = 0;
    virtual HRESULT Reserved6() = 0;
    // Its last picture so far (the recording's last once the next one began), in the same form.
    virtual HRESULT GetOtherPicture(DWORD index, BYTE* dib, DWORD* size, DWORD* value) = 0;

protected:
    ~IMpegVideoThumbnail() = default;
};

} // namespace Velmora
