// WavFileAnalyzer: our own RIFF reader for PCM WAV files.
#include "WavFileAnalyzer.h"

#include "ByteSource.h"

#include "CoreKit/LFile.h"
#include "Utility/LAudioFormat.h"

#include <cstring>

namespace Velmora {
namespace {

constexpr uint64_t kChunkHeaderBytes = 8;
constexpr uint32_t kPcmFormatTag = 1;
constexpr uint32_t kFmtBytesUsed = 16;

struct Chunk {
    uint64_t dataOffset = 0; // first byte after the chunk header
    uint32_t size = 0;       // as the header declares it
};

// The offset just past a chunk and its pad byte.
uint64_t ChunkEnd(const Chunk& chunk) {
    return chunk.dataOffset + chunk.size + (chunk.size & 1u);
}

// Walks the chunks in [begin, end) for the first whose id is `id` (and, when `formType` is given,
// whose first four data bytes are that form type). A header that cannot be read ends the walk.
bool FindChunk(const ByteSource& source, uint64_t begin, uint64_t end, const char* id, const char* formType,
               Chunk& found) {
    uint64_t position = begin;
    while (position + kChunkHeaderBytes <= end) {
        uint8_t header[kChunkHeaderBytes];
        if (!source.ReadExactly(position, header, sizeof header)) {
            return false;
        }
        Chunk chunk{position + kChunkHeaderBytes, LittleEndian32(header + 4)};
        if (std::memcmp(header, id, 4) == 0) {
            if (!formType) {
                found = chunk;
                return true;
            }
            uint8_t form[4];
            if (!source.ReadExactly(chunk.dataOffset, form, sizeof form)) {
                return false;
            }
            if (std::memcmp(form, formType, 4) == 0) {
                found = chunk;
                return true;
            }
        }
        position = ChunkEnd(chunk);
    }
    return false;
}

int AudioModeFor(uint32_t channels) {
    if (channels == 0) {
        return LAudioFormat::AM_UNKNOWN;
    }
    if (channels == 1) {
        return LAudioFormat::AM_MONO;
    }
    return channels == 2 ? LAudioFormat::AM_STEREO : LAudioFormat::AM_MULTI_CHANNEL;
}

} // namespace

bool WavFileAnalyzer::Analyze(const LFile& file, LAudioFormat& format) {
    FileByteSource source;
    if (!source.Open(file.GetPathName())) {
        return false;
    }
    return AnalyzeBytes(source, format);
}

bool WavFileAnalyzer::AnalyzeBytes(const ByteSource& source, LAudioFormat& format) {
    const uint64_t fileSize = source.Size();
    Chunk riff;
    if (!FindChunk(source, 0, fileSize, "RIFF", "WAVE", riff)) {
        return false;
    }
    // A RIFF size larger than the file is read as far as the file goes.
    const uint64_t riffEnd = ChunkEnd(riff) < fileSize ? ChunkEnd(riff) : fileSize;
    Chunk fmt;
    if (!FindChunk(source, riff.dataOffset + 4, riffEnd, "fmt ", nullptr, fmt)) {
        return false;
    }
    // The size is a signed quantity to the readers of this format: "0 or less" means none.
    if (static_cast<int32_t>(fmt.size) <= 0 || fmt.size < kFmtBytesUsed ||
        fmt.dataOffset + fmt.size > fileSize) {
        return false;
    }
    uint8_t fields[kFmtBytesUsed];
    if (!source.ReadExactly(fmt.dataOffset, fields, sizeof fields) ||
        LittleEndian16(fields) != kPcmFormatTag) {
        return false;
    }
    const uint32_t channels = LittleEndian16(fields + 2);
    const uint32_t samplesPerSecond = LittleEndian32(fields + 4);
    const uint32_t blockAlign = LittleEndian16(fields + 12);
    const uint32_t bitsPerSample = LittleEndian16(fields + 14);

    Chunk data;
    if (!FindChunk(source, ChunkEnd(fmt), riffEnd, "data", nullptr, data)) {
        return false;
    }
    const uint64_t bytesPerSecond = static_cast<uint64_t>(blockAlign) * samplesPerSecond;
    if (bytesPerSecond == 0) {
        return false;
    }
    const uint64_t durationMs = static_cast<uint64_t>(data.size) * 1000u / bytesPerSecond;
    const uint64_t bitRate = static_cast<uint64_t>(channels) * samplesPerSecond * bitsPerSample;
    LAudioFormat result(LAudioFormat::AC_LPCM, AudioModeFor(channels), channels, samplesPerSecond, 0,
                        bitsPerSample, static_cast<uint32_t>(bitRate));
    result.duration.SetMilliSec(static_cast<long long>(durationMs));
    format = result;
    return true;
}

} // namespace Velmora
