// FormatInput: an opened libavformat demuxer over a file or a block of memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct AVDictionary;
struct AVFormatContext;
struct AVIOContext;

namespace Velmora {

// The read position in a block of memory that a FormatInput reads.
struct FormatMemoryCursor {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
};

// The demuxers the engine opens, as FFmpeg's "format_whitelist" option takes them.
const char* KnownFormatWhitelist();

// Puts the engine's demuxer options into `options`: the known demuxers only, and probing bounded to
// what every kind the engine knows needs (the same bounds wherever a file is opened, so a render
// finds the streams the file's analysis found).
void SetKnownInputOptions(AVDictionary** options);

// Called between avformat_open_input and avformat_find_stream_info. A WAVE file whose header names
// PCM has its data probed for another codec only over its first packet: FFmpeg otherwise probes a
// PCM stream's data again at every doubling up to its whole probe size (a one-second file read and
// tried by every demuxer seven times, 5 ms), where a sound mislabelled as PCM shows from its first
// frame.
void BoundPcmDataProbe(AVFormatContext* format);

class FormatInput {
public:
    // Opens the file (UTF-8 path). A name ending in ".pcm" is read as raw 48 kHz 16-bit stereo PCM.
    // Null when FFmpeg cannot open it or finds no stream.
    static std::unique_ptr<FormatInput> OpenFile(const std::string& path);
    // Opens `size` bytes at `data`, which must outlive the input. Null as above.
    static std::unique_ptr<FormatInput> OpenMemory(const uint8_t* data, size_t size);

    FormatInput(const FormatInput&) = delete;
    FormatInput& operator=(const FormatInput&) = delete;
    ~FormatInput();

    AVFormatContext* Context() const { return context_; }
    // The size of the input in bytes, or 0 when unknown.
    int64_t SizeBytes() const;

private:
    FormatInput() = default;
    bool Open(const char* url, bool rawPcm);

    AVFormatContext* context_ = nullptr;
    AVIOContext* memoryIo_ = nullptr; // owned when reading memory
    FormatMemoryCursor memory_;
};

} // namespace Velmora
