// MP3FileAnalyzer: locating MPEG audio data in MP3 files and deriving duration and bit rate.
#include "MP3FileAnalyzer.h"

#include "ByteSource.h"
#include "MpegAudioHeader.h"

#include "CoreKit/LFile.h"
#include "Utility/LAudioFormat.h"

#include <cstring>

namespace Velmora {
namespace {

// Derives an MP3 file's sampling rate, duration and bit rate from its first audio frame.
// LocateAudioData settles where the audio starts and how long it is, and ReadFrame decodes the
// header there and looks for a Xing header behind it. With a Xing header the frame count gives the
// duration and the file size the bit rate; without one, the frame's own bit rate gives the
// duration. AnalyzeBytes then builds the result.
constexpr uint64_t kId3v2HeaderBytes = 10;
constexpr uint64_t kId3v1TagBytes = 128;
constexpr uint64_t kRiffHeaderBytes = 12;
constexpr size_t kXingProbeBytes = 32;

struct AudioData {
    uint64_t offset = 0;
    uint64_t size = 0;
};

// The stored tag size leaves out the ten header bytes, so they are added. Size bytes 0, 0, 2, 1
// mean 2 * 128 + 1 = 257, and the audio starts at 267. A tag reaching past the end of the file
// gives size 0 instead of a wrapped subtraction, and ReadFrame then fails to read there.
bool FindBehindId3v2(const ByteSource& source, AudioData& data) {
    uint8_t header[kId3v2HeaderBytes];
    if (!source.ReadExactly(0, header, sizeof header) || std::memcmp(header, "ID3", 3) != 0) {
        return false;
    }
    // Four bytes of seven bits each, most significant first.
    const uint64_t tagSize = (static_cast<uint64_t>(header[6] & 0x7F) << 21) | ((header[7] & 0x7F) << 14) |
                             ((header[8] & 0x7F) << 7) | (header[9] & 0x7F);
    data.offset = tagSize + kId3v2HeaderBytes;
    data.size = data.offset < source.Size() ? source.Size() - data.offset : 0;
    return true;
}

bool FindInRiffData(const ByteSource& source, AudioData& data) {
    uint8_t header[kRiffHeaderBytes];
    if (!source.ReadExactly(0, header, sizeof header) || std::memcmp(header, "RIFF", 4) != 0) {
        return false;
    }
    uint64_t position = kRiffHeaderBytes;
    uint8_t chunk[8];
    while (source.ReadExactly(position, chunk, sizeof chunk)) {
        const uint32_t size = LittleEndian32(chunk + 4);
        if (std::memcmp(chunk, "data", 4) == 0) {
            data.offset = position + sizeof chunk;
            data.size = size;
            return true;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes. Each
        // step advances at least 8, so the walk ends when a header can no longer be read.
        position += sizeof chunk + size + (size & 1u);
    }
    return false;
}

bool FindBeforeId3v1(const ByteSource& source, AudioData& data) {
    if (source.Size() < kId3v1TagBytes) {
        return false;
    }
    uint8_t tag[3];
    if (!source.ReadExactly(source.Size() - kId3v1TagBytes, tag, sizeof tag) ||
        std::memcmp(tag, "TAG", 3) != 0) {
        return false;
    }
    data.offset = 0;
    data.size = source.Size() - kId3v1TagBytes;
    return true;
}

// The first finder that matches decides. Each writes `data` only on success, so a failed one
// leaves nothing behind for the next.
AudioData LocateAudioData(const ByteSource& source) {
    AudioData data;
    if (FindBehindId3v2(source, data) || FindInRiffData(source, data) || FindBeforeId3v1(source, data)) {
        return data;
    }
    data.offset = 0;
    data.size = source.Size();
    return data;
}

struct FrameFacts {
    uint32_t samplingRate = 0;
    uint64_t durationMs = 0;
    uint64_t bitRate = 0;
};

// The frame must start exactly at `data.offset`, with twelve set sync bits; no search for a later
// frame is made.
bool ReadFrame(const ByteSource& source, const AudioData& data, FrameFacts& facts) {
    uint8_t bytes[4];
    if (!source.ReadExactly(data.offset, bytes, sizeof bytes) || bytes[0] != 0xFF ||
        (bytes[1] & 0xF0) != 0xF0) {
        return false;
    }
    const MpegAudioHeader header(bytes);
    if (!header.IsValid()) {
        return false;
    }
    facts.samplingRate = header.SamplingRate();
    if (facts.samplingRate == 0) {
        return false;
    }
    // An MPEG-1 stereo frame without a CRC puts the Xing header 4 + 32 = 36 bytes after the frame
    // start.
    uint64_t position =
        data.offset + sizeof bytes + (header.protectionBit == 0 ? 2 : 0) + header.SideInformationBytes();
    uint8_t probe[kXingProbeBytes];
    const size_t got = source.ReadAt(position, probe, sizeof probe);
    // Twelve bytes cover the name, four bytes of flags and the frame count at offset 8.
    if (got >= 12 && std::memcmp(probe, "Xing", 4) == 0) {
        const uint64_t frames = BigEndian32(probe + 8);
        // 1000 frames of 1152 samples at 44100 Hz give 26122 ms.
        facts.durationMs = frames * header.SamplesPerFrame() * 1000u / facts.samplingRate;
        // A header that counts no frames gives no duration to divide the file's size by.
        if (facts.durationMs == 0) {
            return false;
        }
        facts.bitRate = source.Size() * 8000u / facts.durationMs;
        return true;
    }
    facts.bitRate = static_cast<uint64_t>(header.BitRateKbps()) * 1000u;
    if (facts.bitRate == 0) {
        return false;
    }
    // Bytes times 8 bits times 1000 ms: 1600000 bytes at 128000 bits per second last 100000 ms.
    facts.durationMs = data.size * 8000u / facts.bitRate;
    return true;
}

} // namespace

bool MP3FileAnalyzer::Analyze(const LFile& file, LAudioFormat& format) {
    if (file.GetExtensionName() != LString(u"mp3")) {
        return false;
    }
    FileByteSource source;
    // POSIX paths need no long-path form: the path is opened as it stands.
    if (!source.Open(file.GetPathName())) {
        return false;
    }
    return AnalyzeBytes(source, format);
}

bool MP3FileAnalyzer::AnalyzeBytes(const ByteSource& source, LAudioFormat& format) {
    FrameFacts facts;
    if (!ReadFrame(source, LocateAudioData(source), facts)) {
        return false;
    }
    LAudioFormat result(LAudioFormat::AC_MP3, LAudioFormat::AM_UNKNOWN, 2, facts.samplingRate, 0, 16,
                        static_cast<uint32_t>(facts.bitRate));
    result.duration.SetMilliSec(static_cast<long long>(facts.durationMs));
    // Assigned last, so a failed analysis leaves the caller's format unchanged.
    format = result;
    return true;
}

} // namespace Velmora
