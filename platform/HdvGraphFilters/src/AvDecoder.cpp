// The decoders' libavcodec plumbing.
#include "AvDecoder.h"

namespace Velmora::HdvGraphFilters {

// Turns compressed bytes into frames: the parser cuts the input into packets, the decoder takes
// them, and the derived class's Deliver receives each frame. The codec objects are created by the
// first Decode, survive Reset and are freed by Close. A frame is valid only during Deliver, since
// it is unreferenced right after.
CAvDecoderFilter::CAvDecoderFilter(const char16_t* name, IUnknown* outer, REFCLSID clsid, HRESULT* hr,
                                   AVCodecID codec)
    : CDecoderFilter(name, outer, clsid, hr), m_codecId(codec) {}

CAvDecoderFilter::~CAvDecoderFilter() {
    Close();
}

bool CAvDecoderFilter::Open() {
    // A non-null m_codec stands for the whole set, because a failed Open closes everything again.
    if (m_codec != nullptr) {
        return true;
    }
    const AVCodec* codec = avcodec_find_decoder(m_codecId);
    m_parser = av_parser_init(m_codecId);
    m_codec = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (m_codec == nullptr || m_parser == nullptr || m_frame == nullptr || m_packet == nullptr) {
        Close();
        return false;
    }
    // Settings such as the thread count must be in place before avcodec_open2 reads them.
    Configure(m_codec);
    if (avcodec_open2(m_codec, codec, nullptr) < 0) {
        Close();
        return false;
    }
    return true;
}

void CAvDecoderFilter::Close() {
    if (m_parser != nullptr) {
        av_parser_close(m_parser);
        m_parser = nullptr;
    }
    // These calls accept null and clear the pointer, so Close works after a partial Open and when
    // repeated.
    avcodec_free_context(&m_codec);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
}

HRESULT CAvDecoderFilter::Decode(const BYTE* data, LONG length, const REFERENCE_TIME* start, bool discontinuity) {
    if (!Open()) {
        return E_FAIL;
    }
    if (discontinuity) {
        avcodec_flush_buffers(m_codec);
    }
    // Without a time, m_nextStart stays where the earlier output left it.
    if (start != nullptr) {
        m_nextStart = *start;
    }
    while (length > 0) {
        uint8_t* packet = nullptr;
        int size = 0;
        const int used =
            av_parser_parse2(m_parser, m_codec, &packet, &size, data, length, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        if (used < 0) {
            return S_OK;
        }
        // The parser may consume bytes without completing a packet: if it uses 600 of 1000, the
        // loop goes on with 400.
        data += used;
        length -= used;
        if (size > 0) {
            DecodePacket(packet, size);
        }
    }
    return S_OK;
}

void CAvDecoderFilter::DecodePacket(uint8_t* data, int size) {
    m_packet->data = data;
    m_packet->size = size;
    // A refused packet is skipped and decoding goes on with the next one.
    if (avcodec_send_packet(m_codec, m_packet) < 0) {
        return;
    }
    // One packet can give no frame or several; taking them all makes room for the next packet.
    while (avcodec_receive_frame(m_codec, m_frame) == 0) {
        Deliver();
        av_frame_unref(m_frame);
    }
}

void CAvDecoderFilter::Drain() {
    if (m_codec == nullptr) {
        return;
    }
    uint8_t* packet = nullptr;
    int size = 0;
    // Empty input tells the parser that the stream has ended, so it releases the packet it was
    // still collecting.
    av_parser_parse2(m_parser, m_codec, &packet, &size, nullptr, 0, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
    if (size > 0) {
        DecodePacket(packet, size);
    }
    // A null packet starts draining, after which the decoder takes no more input until the flush
    // in Reset.
    if (avcodec_send_packet(m_codec, nullptr) == 0) {
        while (avcodec_receive_frame(m_codec, m_frame) == 0) {
            Deliver();
            av_frame_unref(m_frame);
        }
    }
    Reset();
}

void CAvDecoderFilter::Reset() {
    if (m_codec != nullptr) {
        avcodec_flush_buffers(m_codec);
    }
    if (m_parser != nullptr) {
        // A new parser replaces the old one to drop any partly collected packet.
        av_parser_close(m_parser);
        m_parser = av_parser_init(m_codecId);
    }
}

} // namespace Velmora::HdvGraphFilters
