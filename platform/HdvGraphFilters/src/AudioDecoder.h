// The MPEG audio decoder's class ("Kovo MPEG Audio Decoder"): MPEG-1 audio of a splitter's sound pin,
// framed by libavcodec's parser and decoded by its MPEG audio decoder, as interleaved 16-bit PCM at the
// stream's rate and channels (from the input's WAVEFORMATEX). The capsule graph's audio decoder
// derives from it.
#pragma once

#include "AvDecoder.h"

#include "FilterGraph/Formats.h"
#include "FilterGraph/Uuids.h"
#include "HdvGraphFilters/HdvGraphFilters.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

namespace Velmora::HdvGraphFilters {

class CAudioDecoder : public CAvDecoderFilter {
public:
    CAudioDecoder(IUnknown* outer, HRESULT* hr, const char16_t* name = u"Kovo MPEG Audio Decoder",
                  REFCLSID clsid = CLSID_KovoMpegAudioDecoder)
        : CAvDecoderFilter(name, outer, clsid, hr, AV_CODEC_ID_MP2) {}

    HRESULT CheckInput(const CMediaType& type) override {
        return type.majortype == MEDIATYPE_Audio &&
                       (type.subtype == MEDIASUBTYPE_MPEG1_AUDIO_TAG || type.subtype == MEDIASUBTYPE_MPEG1_PAYLOAD) &&
                       type.formattype == FORMAT_WaveFormatEx && type.cbFormat >= sizeof(WAVEFORMATEX)
                   ? S_OK
                   : S_FALSE;
    }
    HRESULT InputTypeSet(const CMediaType& type) override {
        WAVEFORMATEX format{};
        std::memcpy(&format, type.pbFormat, sizeof format);
        if (format.nChannels < 1 || format.nChannels > 2 || format.nSamplesPerSec == 0) {
            return E_INVALIDARG;
        }
        m_rate = format.nSamplesPerSec;
        m_channels = format.nChannels;
        return S_OK;
    }
    HRESULT OutputType(CMediaType& type) override {
        type.InitMediaType();
        type.majortype = MEDIATYPE_Audio;
        type.subtype = MEDIASUBTYPE_PCM;
        type.formattype = FORMAT_WaveFormatEx;
        type.bFixedSizeSamples = TRUE;
        type.lSampleSize = static_cast<ULONG>(m_channels * 2);
        WAVEFORMATEX format{};
        format.wFormatTag = 1;
        format.nChannels = static_cast<WORD>(m_channels);
        format.nSamplesPerSec = m_rate;
        format.wBitsPerSample = 16;
        format.nBlockAlign = static_cast<WORD>(m_channels * 2);
        format.nAvgBytesPerSec = m_rate * format.nBlockAlign;
        return type.SetFormat(reinterpret_cast<const BYTE*>(&format), sizeof format) ? S_OK : E_OUTOFMEMORY;
    }
    // One MPEG audio frame holds at most 1152 samples a channel.
    LONG OutputBufferSize() override { return 1152 * 2 * static_cast<LONG>(m_channels) * 4; }


protected:
    // -1 every channel to its own; 0 or 1 that channel of the stream to every channel of the output.
    std::atomic<int> m_channelPick{-1};

private:
    // The frame's samples interleaved as 16-bit integers in the output's channels.
    void Deliver() override {
        const int samples = m_frame->nb_samples;
        const int pick = m_channelPick;
        const int channels = std::min<int>(m_frame->ch_layout.nb_channels, 2);
        if (samples <= 0 || channels <= 0) {
            return;
        }
        m_pcm.assign(static_cast<size_t>(samples) * m_channels, 0);
        const auto format = static_cast<AVSampleFormat>(m_frame->format);
        for (int i = 0; i < samples; ++i) {
            for (uint32_t c = 0; c < m_channels; ++c) {
                const int from = std::min<int>(pick >= 0 ? pick : static_cast<int>(c), channels - 1);
                int16_t value = 0;
                switch (format) {
                case AV_SAMPLE_FMT_S16:
                    value = reinterpret_cast<const int16_t*>(m_frame->data[0])[i * channels + from];
                    break;
                case AV_SAMPLE_FMT_S16P:
                    value = reinterpret_cast<const int16_t*>(m_frame->data[from])[i];
                    break;
                case AV_SAMPLE_FMT_FLTP: {
                    const float sample = reinterpret_cast<const float*>(m_frame->data[from])[i];
                    value = static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
                    break;
                }
                default:
                    break;
                }
                m_pcm[static_cast<size_t>(i) * m_channels + c] = value;
            }
        }
        const REFERENCE_TIME start = m_nextStart;
        const REFERENCE_TIME stop = start + 10'000'000LL * samples / static_cast<int64_t>(m_rate);
        m_nextStart = stop;
        DeliverOutput(reinterpret_cast<const BYTE*>(m_pcm.data()), static_cast<LONG>(m_pcm.size() * 2), &start,
                      &stop);
    }

    uint32_t m_rate = 48000;
    uint32_t m_channels = 2;
    std::vector<int16_t> m_pcm;
};

} // namespace Velmora::HdvGraphFilters
