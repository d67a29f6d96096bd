// The sound of DV frames.
#include "dvaudio/DvAudio.h"

#include "dvaudio/DvAudioCodec.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Velmora {

namespace {

// Each type listed here needs one DVDecodeAudio call; the four-channel type is handled apart. Bit
// 0x100000 marks the sixteen-bit types, so 0x100322 decodes as sixteen-bit and 0x10322 as
// twelve-bit.
constexpr int32_t kSingleBlockTypes[] = {0x100001, 0x100322, 0x10032F, 0x10300, 0x10301,
                                         0x10302,  0x1030F,  0x10310,  0x10311, 0x10312,
                                         0x1031F,  0x10320,  0x10321,  0x10322, 0x1032F};

// The VAUX source pack decides whenever it is present and the first AAUX source pack is only the
// fallback. With both missing the answer is false, which means a 525-line frame.
bool Is625(const DvSystemData& record) {
    if (record.vauxSource != kMissingPack) {
        return (DvPackByte(record.vauxSource, 3) & 0x20) != 0;
    }
    return record.aauxSource1 != kMissingPack && (DvPackByte(record.aauxSource1, 3) & 0x20) != 0;
}

} // namespace

// Turns the two stereo entries that AUXPACKS_GetWaveInfo reports for four-channel sound into one
// four-channel entry, so that index 0 stands for all of it. Other types pass through as they were
// read.
void ReadWaveInfo(const DvSystemData& record, DvWaveInfo& info) {
    AUXPACKS_GetWaveInfo(&record, &info);
    if (info.type != kDvAudioFourChannel) {
        return;
    }
    DvWaveEntry entry;
    entry.formatTag = 1;
    entry.channels = 4;
    entry.samplesPerSecond = 32000;
    entry.avgBytesPerSecond = 256000;
    entry.blockAlign = 8;
    entry.bitsPerSample = 16;
    entry.extraSize = 0;
    // The minimum for the system plus the pack's six-bit excess: 1264 + 16 = 1280 for a 625-line
    // frame. The sum can pass what a frame holds (1264 + 63 = 1327 against 1296); DVDecodeAudio
    // then refuses it.
    entry.samples = (Is625(record) ? 1264 : 1053) + (DvPackByte(record.aauxSource1, 1) & 0x3F);
    entry.codeA = 2;
    entry.codeB = 1;
    entry.codeC = 1;
    info.count = 1;
    info.entries[0] = entry;
}

// On false neither `pcm` nor the three results have been written, because DVDecodeAudio refuses a
// call before it touches its output. A record whose line system contradicts `frameIs625` is
// refused too, since the sample layout would be wrong.
bool DecodeFrameAudio(const uint8_t* frame, bool frameIs625, const DvSystemData& record, int index,
                      int16_t* pcm, int& samples, int& rate, int& channels) {
    DvWaveInfo info;
    ReadWaveInfo(record, info);
    if (index < 0 || index >= info.count || Is625(record) != frameIs625) {
        return false;
    }
    const DvWaveEntry& entry = info.entries[index];
    const int is625 = frameIs625 ? 1 : 0;
    if (info.type == kDvAudioFourChannel) {
        // 1296 is the largest twelve-bit sample count of a frame (625 lines), so any count
        // DVDecodeAudio accepts fits.
        static thread_local int16_t first[1296 * 2];
        static thread_local int16_t second[1296 * 2];
        for (int block = 0; block < 2; ++block) {
            const int parameters[kDvAudioParameters] = {is625, 2, 1, 1, 0, block, entry.samples};
            if (DVDecodeAudio(frame, block == 0 ? first : second, parameters) != 0) {
                return false;
            }
        }
        // Both blocks have decoded by now. Sample k becomes first left, first right, second left,
        // second right, the order that kInput in ExtractFrameAudio relies on.
        for (int k = 0; k < entry.samples; ++k) {
            pcm[4 * k] = first[2 * k];
            pcm[4 * k + 1] = first[2 * k + 1];
            pcm[4 * k + 2] = second[2 * k];
            pcm[4 * k + 3] = second[2 * k + 1];
        }
    } else if (std::find(std::begin(kSingleBlockTypes), std::end(kSingleBlockTypes), info.type) !=
               std::end(kSingleBlockTypes)) {
        const int twelveBit = (info.type & 0x100000) != 0 ? 0 : 1;
        const int parameters[kDvAudioParameters] = {
            is625, entry.codeA, twelveBit, twelveBit, entry.channels != 2 ? 1 : 0, 0, entry.samples};
        if (DVDecodeAudio(frame, pcm, parameters) != 0) {
            return false;
        }
    } else {
        return false;
    }
    samples = entry.samples;
    rate = static_cast<int>(entry.samplesPerSecond);
    channels = entry.channels;
    return true;
}

// This call always yields sound: decoded, up-mixed to six channels, or silence. `pcm` must have
// room for the six-channel case, up to 1296 × 6 values, not just for what the frame stores.
void ExtractFrameAudio(const uint8_t* frame, bool is525, int16_t* pcm, int& samples, int& rate, int& channels,
                       UpmixContext& upmix) {
    DvSystemData record;
    int code = 1;
    AUXPACKS_GetSystemData(frame, is525 ? 0 : 1, &record, &code);
    if (!DecodeFrameAudio(frame, !is525, record, 0, pcm, samples, rate, channels)) {
        // Silence is labelled 48 kHz stereo whatever came before, so a collector holding 32 kHz
        // sound answers RateChanged for such a frame.
        rate = 48000;
        channels = 2;
        samples = is525 ? 1601 : 1920;
        std::memset(pcm, 0, static_cast<size_t>(samples) * 4);
        return;
    }
    if (channels != 4) {
        return;
    }
    upmix.SetGain(kChannelFrontCentre, 0.05f);
    static constexpr int kInput[4] = {kChannelFrontLeft, kChannelFrontRight, kChannelBackLeft,
                                      kChannelBackRight};
    static constexpr int kOutput[6] = {kChannelFrontLeft,    kChannelFrontRight, kChannelFrontCentre,
                                       kChannelLowFrequency, kChannelBackLeft,   kChannelBackRight};
    const int16_t* six = nullptr;
    size_t values = 0;
    // `six` points into the context, so the result is copied back over the four-channel input. If
    // the up-mix fails, `pcm` and the channel count stay at four.
    if (upmix.Upmix4To6(static_cast<float>(rate), pcm, static_cast<size_t>(samples) * 4, kInput, -32768,
                        32767, kOutput, &six, &values)) {
        std::memcpy(pcm, six, values * sizeof(int16_t));
        channels = 6;
    }
}

// Sample counts are left out of the comparison, as they may differ from frame to frame within one
// format; codeB carries the sample rate code.
bool AudioFormatChanged(const DvWaveInfo& current, const DvWaveInfo& previous) {
    if ((current.count > 0) != (previous.count > 0)) {
        return true;
    }
    if (current.count == 0) {
        return false;
    }
    const DvWaveEntry& a = current.entries[0];
    const DvWaveEntry& b = previous.entries[0];
    return a.channels != b.channels || a.codeA != b.codeA || a.codeB != b.codeB || a.codeC != b.codeC;
}

// Decodes straight into the tail of the buffer and commits by advancing m_write only at the end.
// After RateChanged or ChannelsChanged the new samples lie beyond m_write and the next Add
// overwrites them.
DvAudioCollector::Result DvAudioCollector::Add(const uint8_t* frame, bool is525) {
    if (m_buffer == nullptr) {
        m_buffer.reset(new (std::nothrow) int16_t[kCapacity / 2]);
        if (m_buffer == nullptr) {
            return NoMemory;
        }
    }
    // Asks for a full frame's worst case before decoding, since the real size is known only
    // afterwards.
    if (kCapacity < m_write + kDvFrameAudioBytes) {
        return Full;
    }
    int samples = 0;
    int rate = 0;
    int channels = 0;
    int16_t* pcm = m_buffer.get() + m_write / 2; // the write offset stays even
    ExtractFrameAudio(frame, is525, pcm, samples, rate, channels, m_upmix);
    // A zero rate means no format is fixed yet; the first frame sets it and it holds until Reset.
    if (m_rate == 0) {
        m_rate = rate;
        m_channels = channels;
    }
    if (rate != m_rate) {
        return RateChanged;
    }
    if (channels != m_channels) {
        return ChannelsChanged;
    }
    m_write += static_cast<size_t>(samples) * static_cast<size_t>(channels) * 2;
    return Added;
}

// `bytes` is the wish on entry and the amount delivered on return, 0 when nothing is left. The
// bytes count as read at once, and Compact moves the data under the returned pointer.
void DvAudioCollector::Take(const uint8_t** data, size_t& bytes) {
    *data = m_buffer != nullptr ? reinterpret_cast<const uint8_t*>(m_buffer.get()) + m_read : nullptr;
    bytes = std::min(bytes, m_write - m_read);
    m_read += bytes;
}

void DvAudioCollector::Compact() {
    if (m_buffer != nullptr && m_read > 0) {
        auto* bytes = reinterpret_cast<uint8_t*>(m_buffer.get());
        // Source and target may overlap, which memcpy does not allow.
        std::memmove(bytes, bytes + m_read, m_write - m_read);
    }
    m_write -= m_read;
    m_read = 0;
}

// Keeps the allocation, and lets the next Add fix a new format.
void DvAudioCollector::Reset() {
    m_read = 0;
    m_write = 0;
    m_rate = 0;
    m_channels = 0;
}

} // namespace Velmora
