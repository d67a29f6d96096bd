// The raw DV file writer filter of the server library libdvfilesink.so ("Kovo raw DV File Writer"):
// its class, its control interface (answered under four interface identifiers), its graph events
// and the blocks they carry. The writer answers IFileSinkFilter too; the file name is a printf-style
// pattern with one integer conversion for the file number ("cap-%03d.dv").
#pragma once

#include "COM/ComBase.h"
#include "os/Win32Types.h"

#include <cstdint>
#include <ctime>

namespace Velmora {

// {DE5FA120-37E3-11D4-A4E3-00E02921EA26}
constexpr CLSID CLSID_DVWriter{0xDE5FA120, 0x37E3, 0x11D4, {0xA4, 0xE3, 0x00, 0xE0, 0x29, 0x21, 0xEA, 0x26}};

// The four identifiers of IDVWriterControl.
// {6BE39DC0-3597-11D4-A4E3-00E02921EA26}
constexpr IID IID_IDVWriterControl{
    0x6BE39DC0, 0x3597, 0x11D4, {0xA4, 0xE3, 0x00, 0xE0, 0x29, 0x21, 0xEA, 0x26}};
// {3E0025C0-39B1-11D6-A4E5-00E02921EA26}
constexpr IID IID_IDVWriterControl2{
    0x3E0025C0, 0x39B1, 0x11D6, {0xA4, 0xE5, 0x00, 0xE0, 0x29, 0x21, 0xEA, 0x26}};
// {D7C5B6B2-9B4D-403A-9DDB-227FC671D759}
constexpr IID IID_IDVWriterControl3{
    0xD7C5B6B2, 0x9B4D, 0x403A, {0x9D, 0xDB, 0x22, 0x7F, 0xC6, 0x71, 0xD7, 0x59}};
// {765CBAA3-41B0-4B96-BB71-EE3F64D907AF}
constexpr IID IID_IDVWriterControl4{
    0x765CBAA3, 0x41B0, 0x4B96, {0xBB, 0x71, 0xEE, 0x3F, 0x64, 0xD9, 0x07, 0xAF}};

// Split reasons (SetSplitReasons, and the reason bits of EC_DVW_INFO kind 1).
constexpr int DVW_SPLIT_SCENE = 0x01;
constexpr int DVW_SPLIT_SOUND_FORMAT = 0x02;
constexpr int DVW_SPLIT_AUDIO_MODE = 0x04;
constexpr int DVW_SPLIT_VIDEO_SYSTEM = 0x08;
constexpr int DVW_SPLIT_FILE_SIZE = 0x10;
constexpr int DVW_SPLIT_ASPECT = 0x20;
constexpr int DVW_DEFAULT_SPLIT_REASONS = 0x3B;

// Accept flags (SetAcceptFlags).
constexpr int DVW_ACCEPT_525_60 = 0x01;
constexpr int DVW_ACCEPT_625_50 = 0x02;
constexpr int DVW_ACCEPT_NORMAL_SPEED = 0x04; // both SPEED fields 0x20
constexpr int DVW_ACCEPT_STILL = 0x08;        // both 0
constexpr int DVW_ACCEPT_SLOW = 0x10;         // both below 0x20
constexpr int DVW_ACCEPT_FAST = 0x20;         // both above 0x20
constexpr int DVW_DEFAULT_ACCEPT_FLAGS = 63;
constexpr int DVW_ACCEPT_STOP_ON_DATE_BREAK = 0x01000000;
constexpr int DVW_ACCEPT_ATN_RANGE = 0x02000000;

// Bit 31 of a track-number range word.
constexpr int DVW_ATN_FLAG = static_cast<int>(0x80000000u);

// Output modes (SetOutputMode).
constexpr int DVW_MODE_RAW = 1;
constexpr int DVW_MODE_MPEG2 = 2;
constexpr int DVW_MODE_MPEG2_WAV = 3;
constexpr int DVW_MODE_MPEG2_VARIANT_WAV = 4;
constexpr int DVW_MODE_AVI = 5;

// Graph events (IMediaEventEx::GetEvent). The names and blocks are task memory that belongs to the
// receiver: CoTaskMemFree each block's date, then the block and the name.
constexpr LONG EC_DVW_RECORD_START = 0x8064;   // tick count, 0
constexpr LONG EC_DVW_FILE_CLOSED = 0x8065;    // name (UTF-16), DvwFileBlock*
constexpr LONG EC_DVW_STATUS = 0x8066;         // DVW_STATUS_..., value
constexpr LONG EC_DVW_FRAMES_DROPPED = 0x8067; // DvwGapBlock*, 0
constexpr LONG EC_DVW_BUFFER_FULL = 0x8068;    // DvwGapBlock*, 0
constexpr LONG EC_DVW_WIDE_SCREEN = 0x806A;    // 1 for 16:9, 0
constexpr LONG EC_DVW_STOPPED = 0x806B;        // DVW_STOP_..., 0
constexpr LONG EC_DVW_INFO = 0x806C;           // 0: track number; 1: DvwSplitBlock*
constexpr LONG EC_DVW_FILE_COMPLETE = 0x806D;  // name, DvwFileBlock*
constexpr LONG EC_DVW_FILE_OPENED = 0x806E;    // name, DvwFileBlock*

constexpr LONG DVW_STATUS_WRITE_ERROR = 0x8082; // value: the Win32 error
constexpr LONG DVW_STATUS_FILE_EXISTS = 0x8083;
constexpr LONG DVW_STATUS_DISK_FULL = 0x8084;
constexpr LONG DVW_STOP_DATE_BREAK = 0x8086;
constexpr LONG DVW_STOP_END_REACHED = 0x8087;

#pragma pack(push, 4)
struct DvwFileBlock {
    int32_t fileNumber;
    std::tm* recordingDate; // the first frame's REC DATE and REC TIME; null when it had none
};
struct DvwGapBlock {
    int32_t fileNumber;
    int32_t count;     // frames missing (EC_DVW_FRAMES_DROPPED), 1 (EC_DVW_BUFFER_FULL)
    int32_t atn;       // the expected track number, or the current one
    uint8_t recapture; // 1 when a re-capture is asked for
};
struct DvwSplitBlock {
    int32_t fileNumber;
    int32_t frameIndex; // frames already in the file plus one, or 1 for a new file
    int32_t reasons;
};
#pragma pack(pop)

class IDVWriterControl : public IUnknown {
public:
    // S_FALSE when recording; E_FAIL when the space path's volume has no more than the reserve free.
    virtual HRESULT StartRecording() = 0;
    // Writes what is buffered and closes the file; returns when the writer thread is done.
    virtual HRESULT StopRecording() = 0;
    virtual HRESULT SetFileNumber(int number) = 0;
    // Bit 0 (scene) clears bit 2 (audio mode).
    virtual HRESULT SetSplitReasons(int mask) = 0;
    // The tick count of the last valid frame.
    virtual HRESULT GetLastFrameTime(int* ticks) = 0;
    // The path whose volume's free space is checked and whose sector size mode 1 writes in.
    virtual HRESULT SetSpacePath(LPCOLESTR path) = 0;
    // The next four: E_FAIL while recording.
    virtual HRESULT SetMaxFileSize(DWORD low, DWORD high) = 0;
    virtual HRESULT SetSpaceReserve(DWORD low, DWORD high) = 0;
    virtual HRESULT SetAcceptFlags(int flags) = 0;
    virtual HRESULT SetAtnRange(int start, int end) = 0;
    // The saved (last before the latest change) or the current frame's track number.
    virtual HRESULT GetAtn(int* atn, BOOL saved) = 0;
    // Whether the saved frame would begin a new file after the previous one.
    virtual HRESULT WouldSplit(BOOL* split) = 0;
    virtual HRESULT SetNotifyFlags(int flags) = 0;
    virtual HRESULT ResetAtn() = 0;
    // Mode 1 to 5 (E_INVALIDARG else); kind, bit rate and extra are kept for modes 2 to 4 only.
    virtual HRESULT SetOutputMode(int mode, int kind, int bitRate, int extra) = 0;
    virtual HRESULT Reserved(int value) = 0; // E_NOTIMPL
    virtual HRESULT SetRecaptureState(int state) = 0;
    virtual HRESULT SetSceneMode(int mode) = 0;

protected:
    ~IDVWriterControl() = default;
};

} // namespace Velmora
