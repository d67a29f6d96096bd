// Builders of WAV and MP3 file bytes for the analyser and item tests.
#pragma once

#include <cstdint>
#include <string>

namespace AssetItemTest {

inline void PutLe16(std::string& out, uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

inline void PutLe32(std::string& out, uint32_t value) {
    PutLe16(out, value & 0xFFFF);
    PutLe16(out, value >> 16);
}

inline void PutBe32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

// A chunk: id, little-endian size, data, a pad byte after odd data.
inline std::string Chunk(const std::string& id, const std::string& data) {
    std::string out = id;
    PutLe32(out, static_cast<uint32_t>(data.size()));
    out += data;
    if (data.size() % 2 == 1) {
        out.push_back('\0');
    }
    return out;
}

inline std::string Riff(const std::string& form, const std::string& chunks) {
    std::string out = "RIFF";
    PutLe32(out, static_cast<uint32_t>(4 + chunks.size()));
    return out + form + chunks;
}

// The 16 bytes of a "fmt " chunk.
inline std::string FmtData(uint32_t tag, uint32_t channels, uint32_t rate, uint32_t bits) {
    const uint32_t blockAlign = channels * bits / 8;
    std::string out;
    PutLe16(out, tag);
    PutLe16(out, channels);
    PutLe32(out, rate);
    PutLe32(out, rate * blockAlign);
    PutLe16(out, blockAlign);
    PutLe16(out, bits);
    return out;
}

inline std::string Wav(uint32_t channels, uint32_t rate, uint32_t bits, uint32_t dataBytes,
                       uint32_t tag = 1) {
    return Riff("WAVE", Chunk("fmt ", FmtData(tag, channels, rate, bits)) +
                            Chunk("data", std::string(dataBytes, '\0')));
}

// An ID3v2 tag of `bodyBytes` bytes after its 10-byte header (size in four 7-bit groups).
inline std::string Id3v2(uint32_t bodyBytes) {
    std::string out = "ID3";
    out += std::string("\x03\x00\x00", 3);
    for (int shift = 21; shift >= 0; shift -= 7) {
        out.push_back(static_cast<char>((bodyBytes >> shift) & 0x7F));
    }
    return out + std::string(bodyBytes, '\0');
}

inline std::string Id3v1() {
    return "TAG" + std::string(125, ' ');
}

// A frame header, then (after the CRC and side information the header implies) a Xing header
// counting `frames`, padded to `frameBytes`.
inline std::string XingFrame(const std::string& header, uint32_t skipBytes, uint32_t frames,
                             size_t frameBytes = 417) {
    std::string out = header + std::string(skipBytes, '\0') + "Xing";
    PutBe32(out, 0x0F);
    PutBe32(out, frames);
    out.resize(frameBytes, '\0');
    return out;
}

// A frame header followed by `audioBytes` - 4 bytes of silence.
inline std::string CbrAudio(const std::string& header, size_t audioBytes) {
    std::string out = header;
    out.resize(audioBytes, '\0');
    return out;
}

// MPEG-1 Layer III, 128 kbit/s, 44100 Hz, stereo, no CRC.
inline const std::string kMpeg1Layer3Header("\xFF\xFB\x90\x00", 4);

} // namespace AssetItemTest
