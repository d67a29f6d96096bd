// The decoders on libavcodec: each input sample goes through the codec's parser into its decoder, and
// every frame the decoder gives is handed to `Deliver`; the end of the stream drains both.
#pragma once

#include "DecoderFilter.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace Velmora::HdvGraphFilters {

class CAvDecoderFilter : public CDecoderFilter {
public:
    CAvDecoderFilter(const char16_t* name, IUnknown* outer, REFCLSID clsid, HRESULT* hr, AVCodecID codec);
    ~CAvDecoderFilter() override;

    HRESULT Decode(const BYTE* data, LONG length, const REFERENCE_TIME* start, bool discontinuity) override;
    // The parser's last packet, then the decoder's delayed frames; it is ready for more afterwards.
    void Drain() override;
    void Reset() override;

protected:
    // Settings of the context before it opens (one thread at least).
    virtual void Configure(AVCodecContext* context) { context->thread_count = 1; }
    // `m_frame` holds a decoded frame.
    virtual void Deliver() = 0;

    AVCodecContext* m_codec = nullptr;
    AVFrame* m_frame = nullptr;
    REFERENCE_TIME m_nextStart = 0; // the next output's start time

private:
    bool Open();
    void Close();
    void DecodePacket(uint8_t* data, int size);

    AVCodecID m_codecId;
    AVCodecParserContext* m_parser = nullptr;
    AVPacket* m_packet = nullptr;
};

} // namespace Velmora::HdvGraphFilters
