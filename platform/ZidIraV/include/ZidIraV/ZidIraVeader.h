// The DVD reader of the ZidIraV kit: a COM-style reader of DVD-Video discs (a folder holding
// VIDEO_TS, an ISO image or an optical device, found through the drive map) and the callback through
// which a rip reports. The library libZidIraV.so exports CreateZidIraVeader alone; callers load it
// at run time and bind that one name.
#pragma once

#include "COM/ComBase.h"

#include <cstdint>

namespace Velmora {

// The reader's results: 0 success, else one of these.
enum ZidIraVError : int32_t {
    ZidOk = 0,
    ZidErrorFailed = 1,      // anything else
    ZidErrorNoFolder = 2,    // the rip's folder does not exist
    ZidErrorBadArgument = 3, // a title, cell or stream the disc does not hold, a null pointer
    ZidErrorNotReady = 4,    // no drive set, no disc information read yet
    ZidErrorBusy = 5,        // a rip runs already
    ZidErrorNoDisc = 6,      // the drive has no medium, or it is no DVD-Video
    ZidErrorRead = 7,        // a block could not be read
    ZidErrorWrite = 8,       // the output could not be written (the folder went)
    ZidErrorExists = 9,      // the output file exists
    ZidErrorDiskFull = 12,   // the output disk is full
    ZidErrorProtected = 14,  // the disc's title blocks are scrambled: this reader cannot read them
};

// A title of the video manager's title table.
struct ZidTitleInfo {
    uint32_t leaveOut = 0;  // not 0: a title the reader does not offer
    char16_t name[64] = {}; // the title's name (empty: the disc names none)
};

// One audio stream of a title set.
struct ZidAudioInfo {
    int32_t format = 0;       // 0 LPCM, 1 MPEG-1 audio, 2 AC-3, 3 DTS, 4 MPEG-2 audio, 5 other
    uint32_t sampleRate = 0;  // 48000 or 96000
    int32_t quantization = 0; // LPCM: 1 16-bit, 2 20-bit, 3 24-bit; 0 otherwise
    int32_t channels = 0;     // the channel count less one
    uint16_t language = 0;    // two ASCII letters, the first in the low byte; 0 none
};

constexpr int ZidMaxChapters = 99;
constexpr int ZidMaxAudio = 8;

// A cell of a title: one program chain of the title set.
struct ZidCellInfo {
    double seconds = 0; // playback time
    int64_t bytes = 0;  // the chain's sectors x 2048
    int32_t mpeg2 = 0;  // MPEG-2 video, else MPEG-1
    int32_t width = 0;
    int32_t height = 0;
    int32_t wide = 0; // 16:9
    int32_t ntsc = 0; // 29.97 frames per second, else 25
    int32_t restricted = 0;
    int32_t hidden1 = 0;
    int32_t hidden2 = 0;
    int32_t chapterCount = 0;
    double chapters[ZidMaxChapters] = {}; // each chapter's start in seconds
    int32_t audioCount = 0;
    ZidAudioInfo audio[ZidMaxAudio] = {};
};

// {9004CFD1-26D9-4077-985B-A463AFA789C0}
constexpr IID IID_IZidIraVeaderCallback{
    0x9004CFD1, 0x26D9, 0x4077, {0x98, 0x5B, 0xA4, 0x63, 0xAF, 0xA7, 0x89, 0xC0}};

// What a rip reports, on the reader's rip thread: progress per percent, an error (after which the rip
// ends), the end of a stopped rip, and the files written when it completes.
class IZidIraVeaderCallback : public IUnknown {
public:
    virtual void OnProgress(int32_t percent, int32_t reserved) = 0;
    virtual void OnStatus(int32_t code) = 0;
    virtual void OnFinished() = 0;
    virtual void OnFilesReady(int32_t count, const char16_t* const* paths, int32_t reserved) = 0;

protected:
    IZidIraVeaderCallback() = default;
    ~IZidIraVeaderCallback() = default;
};

// The reader. Drive indices count from 0 for A:. Paths are of the Win32 form "D:\VIDEO_TS".
class IZidIraVeader : public IUnknown {
public:
    virtual int32_t Reserved0() = 0;
    virtual int32_t Initialize() = 0;
    virtual int32_t Finalize() = 0;
    // Takes drive `index` of the drive map: its folder when a medium is mounted, else its image file
    // or device.
    virtual int32_t SetDrive(int32_t index) = 0;
    virtual int32_t Reserved1() = 0;
    virtual int32_t Reserved2() = 0;
    // 0 when the file is on the disc of the drive set.
    virtual int32_t FileExists(const char16_t* path) = 0;
    virtual int32_t SetFolder(const char16_t* path) = 0;
    // Reads the disc's information files; afterwards the titles and cells can be asked for.
    virtual int32_t GetDvdInformation() = 0;
    virtual int32_t GetTitleCount(int32_t* count) = 0;
    virtual int32_t GetTitleInfo(int32_t title, ZidTitleInfo* info) = 0;
    virtual int32_t GetCellCount(int32_t title, int32_t* count) = 0;
    virtual int32_t GetCellInfo(int32_t title, int32_t cell, ZidCellInfo* info) = 0;
    // A stream over the cell's blocks (a program stream); ReadCellStreamData reads at a byte offset,
    // giving 0 bytes at its end.
    virtual int32_t OpenCellStream(int32_t title, int32_t cell, void** stream) = 0;
    virtual int32_t CloseCellStream(void* stream) = 0;
    virtual int32_t ReadCellStreamData(void* stream, int64_t offset, void* buffer, uint32_t size,
                                       uint32_t* read) = 0;
    virtual int32_t Reserved3() = 0;
    // Stops the running rip; its callback then hears OnFinished.
    virtual int32_t AbortRipping() = 0;
    // Rips cells `first` to `last` of `title` into a new file in `folder` on a thread of the reader's,
    // reporting to `callback` (which it holds a reference to until the rip has ended). `mask` names
    // the audio streams to keep (bit n stream n; 0 every stream).
    virtual int32_t StartRipping(int32_t title, int32_t first, int32_t last, uint32_t mask,
                                 const char16_t* folder, IZidIraVeaderCallback* callback,
                                 int32_t reserved) = 0;

protected:
    IZidIraVeader() = default;
    ~IZidIraVeader() = default;
};

using CreateZidIraVeaderFunction = int32_t (*)(IZidIraVeader** reader);

} // namespace Velmora

extern "C" {
// Makes a reader with one reference; 0 on success.
__attribute__((visibility("default"))) int32_t CreateZidIraVeader(Velmora::IZidIraVeader** reader);
}
