// The MPEG-2 transport-stream file writer of the server library libtsfilesink.so ("Kovo MPEG2-TS
// Transform and File Writer"): its class, its control interface (answered under two interface
// identifiers), its graph events and the records they carry. A pass-through filter: every sample goes
// on downstream unchanged, and while writing its packets are stored in a chain of numbered files (the
// file name is a printf-style pattern with one integer conversion, "cap-%03d.m2t").
#pragma once

#include "COM/ComBase.h"
#include "os/Win32Types.h"

#include <cstdint>
#include <ctime>

namespace Velmora {

// {9FB34EA0-B3E8-11D4-A4E4-00E02921EA26}
constexpr CLSID CLSID_M2TSFileWriter{
    0x9FB34EA0, 0xB3E8, 0x11D4, {0xA4, 0xE4, 0x00, 0xE0, 0x29, 0x21, 0xEA, 0x26}};
// {54A03440-AB47-11D4-A4E4-00E02921EA26}
constexpr IID IID_IM2TSFileWriter{
    0x54A03440, 0xAB47, 0x11D4, {0xA4, 0xE4, 0x00, 0xE0, 0x29, 0x21, 0xEA, 0x26}};
// {4D0BA8FF-3769-44DE-8913-E3B61AA07A08}
constexpr IID IID_IM2TSFileWriter2{
    0x4D0BA8FF, 0x3769, 0x44DE, {0x89, 0x13, 0xE3, 0xB6, 0x1A, 0xA0, 0x7A, 0x08}};

// Split options (SetSplitOptions).
constexpr DWORD M2TS_SPLIT_BY_SIZE = 0x2;
constexpr DWORD M2TS_SPLIT_AT_BOUNDARY = 0x4;
constexpr DWORD M2TS_DEFAULT_SPLIT_OPTIONS = 3;
// Check flags (SetCheckFlags).
constexpr DWORD M2TS_CHECK_STOP_ON_DATE_BREAK = 0x01000000;
constexpr DWORD M2TS_CHECK_TIME_CODE_RANGE = 0x02000000;
constexpr DWORD M2TS_DEFAULT_CHECK_FLAGS = 0x3F;
// StartWritingEx flags.
constexpr DWORD M2TS_START_SKIP_MARKER = 0x1;
constexpr DWORD M2TS_START_STOP_AT_MARKER = 0x2;
// A time code word that is not set; bit 31 is masked off before use.
constexpr DWORD M2TS_NO_TIME_CODE = 0xFFFFFFFF;

// Graph events (IMediaEventEx::GetEvent). Names and records are task memory the receiver frees
// (CoTaskMemFree the record's date, then the record and the name).
constexpr LONG EC_M2TS_CONTENT_BEGUN = 0x8064; // tick count (ms), 0
constexpr LONG EC_M2TS_FILE_CLOSED = 0x8065;   // name (UTF-16), M2tsFileRecord*
constexpr LONG EC_M2TS_ERROR = 0x8066;         // M2TS_ERROR_..., Win32 error for M2TS_ERROR_WRITE
constexpr LONG EC_M2TS_STOPPED = 0x8067;       // M2TS_STOP_..., 0
constexpr LONG EC_M2TS_CONTINUITY = 0x8068;    // file index, 1
constexpr LONG EC_M2TS_OVERFLOW = 0x8069;      // file index, 1
constexpr LONG EC_M2TS_50HZ = 0x806A;          // 1 or 0, 0
constexpr LONG EC_M2TS_MV_FLAG = 0x806B;       // 1 or 0, 0
constexpr LONG EC_M2TS_DRAINED = 0x806C;       // 0, 0
constexpr LONG EC_M2TS_SPLIT = 0x806D;         // 1, M2tsSplitRecord*; or M2TS_STOP_AT_MARKER, 0
constexpr LONG EC_M2TS_FILE_COMPLETE = 0x806E; // name, M2tsFileRecord*
constexpr LONG EC_M2TS_FILE_OPENED = 0x806F;   // name, M2tsFileRecord*

constexpr LONG M2TS_ERROR_WRITE = 0x8082;
constexpr LONG M2TS_ERROR_FILE_EXISTS = 0x8083;
constexpr LONG M2TS_ERROR_DISK_FULL = 0x8084;
constexpr LONG M2TS_STOP_DATE_BREAK = 0x8086;
constexpr LONG M2TS_STOP_AT_MARKER = 0x8087;

// Split reasons.
constexpr uint32_t M2TS_REASON_MARKER = 1;
constexpr uint32_t M2TS_REASON_SIZE = 2;
constexpr uint32_t M2TS_REASON_BOUNDARY = 4;
constexpr uint32_t M2TS_REASON_LOSS = 8;
constexpr uint32_t M2TS_REASON_PCR_JUMP = 16;

// A file: its index and the first recording date seen in it (null when none).
struct M2tsFileRecord {
    uint32_t fileIndex;
    std::tm* date;
};

// A split: the new file's index, 1 and the reason; or for a boundary record passed without a split the
// current index, the frames since the boundary origin and M2TS_REASON_BOUNDARY.
struct M2tsSplitRecord {
    uint32_t fileIndex;
    uint32_t value;
    uint32_t reason;
};

class IM2TSFileWriter : public IUnknown {
public:
    // S_FALSE while writing; E_FAIL when the work folder's free bytes are not above the reserve.
    virtual HRESULT StartWriting() = 0;
    virtual HRESULT StartWritingEx(DWORD flags) = 0;
    // Closes the current file and waits (up to 10 s) for the writer to drain.
    virtual HRESULT StopWriting() = 0;
    virtual HRESULT SetFileIndex(DWORD index) = 0;
    virtual HRESULT SetSplitOptions(DWORD options) = 0;
    virtual HRESULT GetLastSequenceTime(DWORD* ticks) = 0;
    // The folder whose drive's free space and sector size are asked.
    virtual HRESULT SetWorkFolder(LPCOLESTR folder) = 0;
    // E_FAIL while writing.
    virtual HRESULT SetSplitSize(DWORD low, DWORD high) = 0;
    virtual HRESULT SetFreeSpaceReserve(DWORD low, DWORD high) = 0;
    virtual HRESULT SetHeaderValue(DWORD value) = 0;
    virtual HRESULT SetCheckFlags(DWORD flags) = 0;
    virtual HRESULT Reserved1(DWORD) = 0;
    virtual HRESULT Reserved2() = 0;
    virtual HRESULT SetTimeCodeRange(DWORD start, DWORD end) = 0;
    // The picture of the newest stored GOP scaled to width × height as bottom-up 24-bit BGR rows
    // (each padded to four bytes) and its time code. A null picture asks the size only; otherwise
    // `*size` must hold at least the picture's size (E_INVALIDARG, with the size written, when not).
    virtual HRESULT GetThumbnail(DWORD* timeCode, BYTE* picture, DWORD* size, int width, int height) = 0;

protected:
    ~IM2TSFileWriter() = default;
};

} // namespace Velmora
