// The media file information of recorded and downloaded files (title, length, size, bit rates,
// picture size, sound format, codec names), read through libavformat and libavcodec; the file-kind
// probe; and the decoder that turns file bytes of a declared encoding into UTF-16.
#pragma once

#include "COM/ComBase.h"

#include <cstdint>
#include <string>

namespace Velmora {

// The information record. Every field is zero before a read; the texts are allocated with new[] and
// owned by the record (PKRFreeMediaInfoRecord frees them).
struct PKRMediaFileInfo {
    uint32_t flags = 0;        // which optional fields hold values (the bits below)
    int32_t containerKind = 0; // 1 Windows Media, 2 a recorder's audio stream in it, 5 MP3
    int32_t hasVideo = 0;
    int32_t hasAudio = 0;
    char16_t* title = nullptr;          // 0x1
    char16_t* description = nullptr;    // 0x2
    char16_t* genre = nullptr;          // 0x4
    uint64_t fileTime = 0;              // 0x8, the last write, local FILETIME
    uint64_t encodeTime = 0;            // 0x10, local FILETIME
    uint64_t fileSize = 0;              // 0x40
    uint64_t durationMs = 0;            // 0x80
    uint32_t bytesPerSecond = 0;        // 0x100
    int32_t isProtected = 0;            // 0x400
    int32_t isVbr = 0;                  // 0x800
    char16_t* parentalRating = nullptr; // 0x1000
    uint32_t audioSampleRate = 0;       // 0x2000
    uint32_t audioChannels = 0;         // 0x4000
    uint32_t audioBytesPerSecond = 0;   // 0x8000
    uint32_t audioBitsPerSample = 0;    // 0x10000
    uint32_t audioFormatTag = 0;        // 0x20000
    char16_t* audioCodecName = nullptr; // asked for by 0x20000
    int32_t videoWidth = 0;             // 0x40000
    int32_t videoHeight = 0;
    double frameRate = 0;             // 0x80000
    uint32_t videoBytesPerSecond = 0; // 0x100000
    uint32_t recorderQuality = 0;     // 0x200000
    uint32_t pictureAspectX = 0;      // 0x400000 (MPEG-2 video only)
    uint32_t pictureAspectY = 0;
    uint32_t videoCompression = 0;      // 0x800000: the stream's FOURCC, 0x80000002 for MPEG-2 video
    char16_t* videoCodecName = nullptr; // asked for by 0x800000
};

namespace PKRMediaInfoFlag {
constexpr uint32_t Title = 0x1, Description = 0x2, Genre = 0x4, FileTime = 0x8, EncodeTime = 0x10,
                   FileSize = 0x40, Duration = 0x80, Bitrate = 0x100, Protected = 0x400, Vbr = 0x800,
                   ParentalRating = 0x1000, AudioSampleRate = 0x2000, AudioChannels = 0x4000,
                   AudioBytesPerSecond = 0x8000, AudioBitsPerSample = 0x10000, AudioFormat = 0x20000,
                   VideoSize = 0x40000, FrameRate = 0x80000, VideoBytesPerSecond = 0x100000,
                   RecorderQuality = 0x200000, PictureAspect = 0x400000, VideoCompression = 0x800000,
                   All = 0xFFFFFFFFu;
}

// Frees the record's texts and clears its flags; the record can be filled again.
void PKRFreeMediaInfoRecord(PKRMediaFileInfo* record);

// The 100-ns count of an encode time as a FILETIME: a count above the year 3001 is taken as counted
// from 1 January of the year 1 and moved to 1601.
uint64_t PKREncodeTimeToFileTime(uint64_t value);
// A UTC FILETIME in the local time zone.
uint64_t PKRFileTimeToLocal(uint64_t fileTime);

// A STRING attribute's bytes (UTF-16, as stored) as text without its byte-order mark; text in the
// opposite byte order (0xFFFE first) is turned round first. False, and nothing given out, for fewer
// than two bytes.
bool PKRDecodeStringAttribute(const uint8_t* bytes, size_t length, std::u16string& text);

// The reader interface; the reader made for a file keeps the caller's path (not copied).
class PKRMediaInfoReader {
public:
    virtual ~PKRMediaInfoReader() = default;
    // Clears the record and fills it with what `request` asks for; always 0.
    virtual int GetInfo(uint32_t request, PKRMediaFileInfo* record) = 0;
    virtual void Close() = 0;

    // The file's size and its last write as a local FILETIME: 1, or 0 (both set to 0) when the file's
    // attributes cannot be read. Either output may be null.
    int GetFileSizeAndTime(uint64_t* size, uint64_t* localTime) const;

protected:
    const char16_t* path_ = nullptr;
};

// Makes the reader for `path` (null first); its result (negative when the file is not a Windows
// Media or MP3 file, or cannot be opened).
HRESULT PKRCreateMediaInfoReader(const char16_t* path, PKRMediaInfoReader** reader);
void PKRDeleteMediaInfoReader(PKRMediaInfoReader* reader);

// The reader of Windows Media (ASF) and MP3 files on libavformat.
class PKRWmFileReader : public PKRMediaInfoReader {
public:
    ~PKRWmFileReader() override;
    int GetInfo(uint32_t request, PKRMediaFileInfo* record) override;
    void Close() override;

private:
    friend HRESULT PKRCreateWmFileReader(const char16_t* path, PKRMediaInfoReader** reader);
    PKRWmFileReader() = default;
    struct Input;
    Input* input_ = nullptr;
};

HRESULT PKRCreateWmFileReader(const char16_t* path, PKRMediaInfoReader** reader);

// The kind of a media file by its first 32 bytes: 1 ASF, 3 AVI, 4 MPEG (a CD-XA MPEG file, a pack or
// sequence header), 5 MP3 with ID3, 0 anything else; -1 when it cannot be opened. A file shorter than
// 32 bytes is read as if zeros followed it.
int PKRProbeMediaFile(const char16_t* path);

// File bytes in a declared encoding to UTF-16.
class PKRTextDecoder {
public:
    explicit PKRTextDecoder(uint32_t encoding) : encoding_(encoding) {}
    // `count` is the number of input bytes; the text need not be terminated. Type 6 is UTF-16 (copied
    // up to its terminator, count unchanged); 7, 15 and 16 UTF-8 (count: the result's bytes without
    // the terminator); 1, 2, 3, 4, 8, 10 and 11 give null; any other the ANSI code page 1252 (count:
    // the result's characters). The result is freed with Free.
    char16_t* Decode(const void* bytes, uint32_t& count) const;
    static void Free(char16_t*& text);

private:
    uint32_t encoding_;
};

// One record filled for one file at a time.
class PKRMediaInfoBlock {
public:
    PKRMediaInfoBlock() = default;
    PKRMediaInfoBlock(const PKRMediaInfoBlock&) = delete;
    PKRMediaInfoBlock& operator=(const PKRMediaInfoBlock&) = delete;
    virtual ~PKRMediaInfoBlock();
    // Releases the record, then fills it for `path`: the reader's result, or the factory's failure.
    HRESULT Load(const char16_t* path, uint32_t request);
    void Release();
    const PKRMediaFileInfo& Info() const { return info_; }

private:
    PKRMediaFileInfo info_;
};

// What a recorded-TV source keeps on its stack to read one file.
class PKRMediaFileInfoHolder {
public:
    static constexpr size_t MaxPath = 260;
    PKRMediaFileInfoHolder() = default;
    virtual ~PKRMediaFileInfoHolder() = default;
    // Loads everything of the file, its path cut to 259 characters; the block's result.
    HRESULT Open(const char16_t* path);
    const PKRMediaFileInfo& Info() const { return block_.Info(); }
    // The path the block opened last.
    const char16_t* OpenedPath() const { return path_; }

    std::u16string text;

private:
    char16_t path_[MaxPath] = {};
    PKRMediaInfoBlock block_;
};

} // namespace Velmora
