// The AVI writer library's operations over libavformat's AVI multiplexer: DV frames copied as the
// video stream 0 ('dvsd'), 16-bit PCM sound as stream 1, each write one chunk.
#pragma once

#include "dvaudio/Upmix.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

#include <cstdint>
#include <string>

struct AVFormatContext;
struct AVPacket;

namespace Velmora {

#pragma pack(push, 2)
struct WaveFormatEx {
    uint16_t formatTag;
    uint16_t channels;
    uint32_t samplesPerSec;
    uint32_t avgBytesPerSec;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint16_t extraSize;
};
struct WaveFormatExtensible {
    WaveFormatEx format;
    uint16_t validBitsPerSample;
    uint32_t channelMask;
    GUID subFormat;
};
#pragma pack(pop)
static_assert(sizeof(WaveFormatExtensible) == 40, "WAVEFORMATEXTENSIBLE is 40 bytes");

constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint16_t kWaveFormatExtensible = 0xFFFE;
// KSDATAFORMAT_SUBTYPE_PCM {00000001-0000-0010-8000-00AA00389B71}
constexpr GUID kSubtypePcm{0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// WAVE_FORMAT_EXTENSIBLE of 16-bit PCM with the mask of its channel count.
WaveFormatExtensible ExtensiblePcmFormat(int channels, int rate);

// The description of one file's streams.
class AviSinkParam {
public:
    AviSinkParam(bool is525, int width, int height) : m_is525(is525), m_width(width), m_height(height) {}
    AviSinkParam(const AviSinkParam&) = delete;
    AviSinkParam& operator=(const AviSinkParam&) = delete;

    // Sound of up to two channels.
    void SetSound(int channels, int rate, int bits, int flags);
    // Sound of any channel count, as WAVE_FORMAT_EXTENSIBLE (or WAVEFORMATEX) describes it.
    void SetSoundFormat(const WaveFormatExtensible* format, int flags);
    void Release() { delete this; }

    bool Is525() const { return m_is525; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Channels() const { return m_channels; }
    int Rate() const { return m_rate; }
    uint32_t ChannelMask() const { return m_mask; }

private:
    ~AviSinkParam() = default;

    bool m_is525;
    int m_width;
    int m_height;
    int m_channels = 0;
    int m_rate = 0;
    uint32_t m_mask = 0;
};

// One AVI file being written.
class AviSinkCore {
public:
    AviSinkCore() = default;
    AviSinkCore(const AviSinkCore&) = delete;
    AviSinkCore& operator=(const AviSinkCore&) = delete;

    // Creates the file (the native path of `name`) and writes its header; non-zero on success.
    int Open(const std::u16string& name, const AviSinkParam* param);
    // One chunk of `stream` (0 a DV frame, 1 sound); 0 on success.
    int Write(const void* data, int size, int stream);
    // Finalises the file (its index and header sizes).
    void Close();
    void Destroy() { delete this; }

private:
    ~AviSinkCore();

    AVFormatContext* m_mux = nullptr;
    AVPacket* m_packet = nullptr;
    bool m_headerWritten = false;
    int64_t m_videoPts = 0;
    int64_t m_soundPts = 0;
    int m_soundBlock = 4;
};

// A new writer, or null.
AviSinkCore* CreateAviSinkCore();
// The description of a file of 525/60 (`is525`) or 625/50 frames of `width` by `height`, or null.
// `version` and `flags` are 1.
AviSinkParam* CreateParam(int version, int is525, int width, int height, int flags);

} // namespace Velmora
