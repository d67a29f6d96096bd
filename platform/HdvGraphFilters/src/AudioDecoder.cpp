// The MPEG audio decoder ("Kovo MPEG Audio Decoder", libkmadtn.so): MPEG-1 audio of a splitter's
// sound pin, framed by libavcodec's parser and decoded by its MPEG audio decoder, as interleaved
// 16-bit PCM at the stream's rate and channels (from the input's WAVEFORMATEX).
#include "DecoderFilter.h"

#include "COM/ServerExports.h"
#include "FilterGraph/Formats.h"
#include "FilterGraph/Uuids.h"
#include "HdvGraphFilters/HdvGraphFilters.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace Velmora::HdvGraphFilters {

namespace {

class CAudioDecoder final : public CDecoderFilter {
public:
    CAudioDecoder(IUnknown* outer, HRESULT* hr)
        : CDecoderFilter(u"Kovo MPEG Audio Decoder", outer, CLSID_KovoMpegAudioDecoder, hr) {}
    ~CAudioDecoder() override { Close(); }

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

    HRESULT Decode(const BYTE* data, LONG length, const REFERENCE_TIME* start, bool discontinuity) override {
        if (!Open()) {
            return E_FAIL;
        }
        if (discontinuity) {
            avcodec_flush_buffers(m_codec);
        }
        if (start != nullptr) {
            m_nextStart = *start;
        }
        while (length > 0) {
            uint8_t* packet = nullptr;
            int size = 0;
            const int used = av_parser_parse2(m_parser, m_codec, &packet, &size, data, length, AV_NOPTS_VALUE,
                                              AV_NOPTS_VALUE, 0);
            if (used < 0) {
                return S_OK;
            }
            data += used;
            length -= used;
            if (size > 0) {
                DecodePacket(packet, size);
            }
        }
        return S_OK;
    }
    // The parser's last packet, then the decoder's delayed pictures; it is ready for more afterwards.
    void Drain() override {
        if (m_codec == nullptr) {
            return;
        }
        uint8_t* packet = nullptr;
        int size = 0;
        av_parser_parse2(m_parser, m_codec, &packet, &size, nullptr, 0, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        if (size > 0) {
            DecodePacket(packet, size);
        }
        if (avcodec_send_packet(m_codec, nullptr) == 0) {
            while (avcodec_receive_frame(m_codec, m_frame) == 0) {
                Deliver();
                av_frame_unref(m_frame);
            }
        }
        Reset();
    }
    void Reset() override {
        if (m_codec != nullptr) {
            avcodec_flush_buffers(m_codec);
        }
        if (m_parser != nullptr) {
            av_parser_close(m_parser);
            m_parser = av_parser_init(AV_CODEC_ID_MP2);
        }
    }

private:
    bool Open() {
        if (m_codec != nullptr) {
            return true;
        }
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MP2);
        m_parser = av_parser_init(AV_CODEC_ID_MP2);
        m_codec = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
        m_frame = av_frame_alloc();
        m_packet = av_packet_alloc();
        if (m_codec == nullptr || m_parser == nullptr || m_frame == nullptr || m_packet == nullptr ||
            avcodec_open2(m_codec, codec, nullptr) < 0) {
            Close();
            return false;
        }
        return true;
    }
    void Close() {
        if (m_parser != nullptr) {
            av_parser_close(m_parser);
            m_parser = nullptr;
        }
        avcodec_free_context(&m_codec);
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
    }
    void DecodePacket(uint8_t* data, int size) {
        m_packet->data = data;
        m_packet->size = size;
        if (avcodec_send_packet(m_codec, m_packet) < 0) {
            return;
        }
        while (avcodec_receive_frame(m_codec, m_frame) == 0) {
            Deliver();
            av_frame_unref(m_frame);
        }
    }
    // The frame's samples interleaved as 16-bit integers in the output's channels.
    void Deliver() {
        const int samples = m_frame->nb_samples;
        const int channels = std::min<int>(m_frame->ch_layout.nb_channels, 2);
        if (samples <= 0 || channels <= 0) {
            return;
        }
        m_pcm.assign(static_cast<size_t>(samples) * m_channels, 0);
        const auto format = static_cast<AVSampleFormat>(m_frame->format);
        for (int i = 0; i < samples; ++i) {
            for (uint32_t c = 0; c < m_channels; ++c) {
                const int from = std::min<int>(static_cast<int>(c), channels - 1);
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
    AVCodecContext* m_codec = nullptr;
    AVCodecParserContext* m_parser = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    std::vector<int16_t> m_pcm;
    REFERENCE_TIME m_nextStart = 0;
};

CUnknown* CreateAudioDecoder(IUnknown* outer, HRESULT* hr) {
    auto* decoder = new (std::nothrow) CAudioDecoder(outer, hr);
    if (decoder == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return decoder;
}

const CFactoryTemplate g_Templates[] = {
    {u"Kovo MPEG Audio Decoder", &CLSID_KovoMpegAudioDecoder, CreateAudioDecoder, nullptr},
};

} // namespace

} // namespace Velmora::HdvGraphFilters

VELMORA_COM_SERVER_EXPORTS(Velmora::HdvGraphFilters::g_Templates)
