// The sound of DV frames as the DV filters take it: the audio description of a record, the decoding
// of a frame's sound (four-channel 32 kHz sound from both audio blocks), the writer's extraction (which
// never fails: undecodable sound is silence, four channels become 5.1) and its collector.
#pragma once

#include "dvaudio/DvPacks.h"
#include "dvaudio/Upmix.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Velmora {

// The largest frame of sound the writer extracts: 1296 samples of six 16-bit channels.
constexpr size_t kDvFrameAudioBytes = 15552;

// AUXPACKS_GetWaveInfo, with the four-channel type described as one entry of 4 channels at 32 kHz.
void ReadWaveInfo(const DvSystemData& record, DvWaveInfo& info);

// Decodes entry `index` of the frame's sound into `pcm` (interleaved 16-bit, room for 1296 samples of
// 4 channels). `is625` tells the frame's size. False for an entry the description does not have, a
// type without decodable sound, a record whose system is not the frame's, or a decoder failure.
bool DecodeFrameAudio(const uint8_t* frame, bool is625, const DvSystemData& record, int index, int16_t* pcm,
                      int& samples, int& rate, int& channels);

// The writer's sound of a frame into `pcm` (kDvFrameAudioBytes): the decoded entry 0, or 48 kHz stereo
// silence of 1601 (525/60) or 1920 (625/50) samples; four channels are up-mixed to six through
// `upmix` (front centre at 5 %).
void ExtractFrameAudio(const uint8_t* frame, bool is525, int16_t* pcm, int& samples, int& rate, int& channels,
                       UpmixContext& upmix);

// Whether the sound format changed between two descriptions: exactly one has entries, or entry 0
// differs in channel count or codes A, B, C (not in the sample rate).
bool AudioFormatChanged(const DvWaveInfo& current, const DvWaveInfo& previous);

// The decoded sound between the frames and the output writers.
class DvAudioCollector {
public:
    static constexpr size_t kCapacity = 384000;
    enum Result { Added = 0, NoMemory = 2, Full = 3, ChannelsChanged = 4, RateChanged = 5 };

    DvAudioCollector() = default;
    DvAudioCollector(const DvAudioCollector&) = delete;
    DvAudioCollector& operator=(const DvAudioCollector&) = delete;

    Result Add(const uint8_t* frame, bool is525);
    // `*data` the read position; `bytes` at most the unread bytes; the read position advances.
    void Take(const uint8_t** data, size_t& bytes);
    void Compact();
    void Reset();

    int Rate() const { return m_rate; }
    int Channels() const { return m_channels; }
    size_t Unread() const { return m_write - m_read; }
    UpmixContext& Upmix() { return m_upmix; }

private:
    std::unique_ptr<int16_t[]> m_buffer; // kCapacity bytes
    size_t m_read = 0;
    size_t m_write = 0;
    int m_rate = 0;
    int m_channels = 0;
    UpmixContext m_upmix;
};

} // namespace Velmora
