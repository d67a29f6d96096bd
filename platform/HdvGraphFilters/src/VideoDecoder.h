// The MPEG video decoder's class ("Kovo MPEG Video Decoder"): the MPEG-2 elementary stream of a
// splitter's video pin, framed by libavcodec's parser and decoded by its MPEG-2 decoder, as bottom-up
// 32-bit pictures (libswscale) of the size the input's format block gives. Property 0x406 chooses the
// picture types decoded (1 I only, 3 I and P, 7 all), 0x401 blends each picture's two fields. The
// MPEG video thumbnail filter derives from it.
#pragma once

#include "AvDecoder.h"

#include "FilterGraph/Formats.h"
#include "FilterGraph/Uuids.h"
#include "HdvGraphFilters/HdvGraphFilters.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Velmora::HdvGraphFilters {

inline LONG ReadFormatLong(const BYTE* at) {
    LONG value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

class CVideoDecoder : public CAvDecoderFilter, public IKovoVideoDecoder {
public:
    CVideoDecoder(IUnknown* outer, HRESULT* hr, const char16_t* name = u"Kovo MPEG Video Decoder",
                  REFCLSID clsid = CLSID_KovoMpegVideoDecoder)
        : CAvDecoderFilter(name, outer, clsid, hr, AV_CODEC_ID_MPEG2VIDEO) {}
    ~CVideoDecoder() override { sws_freeContext(m_scaler); }

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IKovoVideoDecoder) {
            return GetInterface(static_cast<IKovoVideoDecoder*>(this), object);
        }
        return CAvDecoderFilter::NonDelegatingQueryInterface(iid, object);
    }

    HRESULT CheckInput(const CMediaType& type) override {
        return type.majortype == MEDIATYPE_Video && type.subtype == MEDIASUBTYPE_MPEG2_VIDEO &&
                       type.formattype == FORMAT_MPEG2_VIDEO &&
                       type.cbFormat >= Mpeg2FormatLayout::kSequenceHeader &&
                       ReadFormatLong(type.pbFormat + Mpeg2FormatLayout::kBitmapWidth) > 0
                   ? S_OK
                   : S_FALSE;
    }
    HRESULT InputTypeSet(const CMediaType& type) override {
        m_width = ReadFormatLong(type.pbFormat + Mpeg2FormatLayout::kBitmapWidth);
        m_height = std::abs(ReadFormatLong(type.pbFormat + Mpeg2FormatLayout::kBitmapHeight));
        return m_width > 0 && m_height > 0 && m_width <= 4096 && m_height <= 4096 ? S_OK : E_INVALIDARG;
    }
    HRESULT OutputType(CMediaType& type) override { return SetPictureType(type, m_width, m_height); }
    // Room behind the last row: libswscale may write a little past a row's end.
    static constexpr LONG kScalerSlack = 64;
    LONG OutputBufferSize() override { return m_width * m_height * 4 + kScalerSlack; }

    // IKovoVideoDecoder
    HRESULT Reserved1() override { return E_NOTIMPL; }
    HRESULT Reserved2() override { return E_NOTIMPL; }
    HRESULT GetProperty(DWORD property, DWORD* value) override {
        if (value == nullptr) {
            return E_POINTER;
        }
        CAutoLock lock(&m_receiveLock);
        if (property == KMVD_PROPERTY_DEINTERLACE) {
            *value = m_deinterlace ? 1 : 0;
            return S_OK;
        }
        if (property == KMVD_PROPERTY_PICTURE_TYPES) {
            *value = m_pictureTypes;
            return S_OK;
        }
        return E_INVALIDARG;
    }
    HRESULT SetProperty(DWORD property, DWORD value) override {
        CAutoLock lock(&m_receiveLock);
        if (property == KMVD_PROPERTY_DEINTERLACE) {
            m_deinterlace = value != 0;
            return S_OK;
        }
        if (property == KMVD_PROPERTY_PICTURE_TYPES) {
            if (value != 1 && value != 3 && value != 7) {
                return E_INVALIDARG;
            }
            m_pictureTypes = value;
            if (m_codec != nullptr) {
                m_codec->skip_frame = SkipOf(value);
            }
            return S_OK;
        }
        return E_INVALIDARG;
    }

protected:
    void Configure(AVCodecContext* context) override {
        context->thread_count = 1;
        context->skip_frame = SkipOf(m_pictureTypes);
    }
    static AVDiscard SkipOf(DWORD pictureTypes) {
        return pictureTypes == 1 ? AVDISCARD_NONKEY : pictureTypes == 3 ? AVDISCARD_BIDIR : AVDISCARD_DEFAULT;
    }
    // The picture at the output's size, bottom-up, the fields blended when asked: written straight
    // into the output sample when it has the room behind its last row, else through `m_picture`.
    void Deliver() override {
        m_scaler = sws_getCachedContext(m_scaler, m_frame->width, m_frame->height,
                                        static_cast<AVPixelFormat>(m_frame->format), m_width, m_height,
                                        AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (m_scaler == nullptr) {
            return;
        }
        const REFERENCE_TIME frame = m_codec->framerate.num > 0
                                         ? 10'000'000LL * m_codec->framerate.den / m_codec->framerate.num
                                         : 333'667;
        const REFERENCE_TIME start = m_nextStart;
        const REFERENCE_TIME stop = start + frame;
        m_nextStart = stop;
        IMediaSample* sample = nullptr;
        BYTE* buffer = nullptr;
        if (OutputSample(&sample, &buffer) != S_OK) {
            return;
        }
        const LONG bytes = m_width * m_height * 4;
        if (sample->GetSize() >= bytes + kScalerSlack) {
            Convert(buffer);
            DeliverSample(sample, bytes, &start, &stop);
            return;
        }
        m_picture.resize(static_cast<size_t>(bytes + kScalerSlack));
        Convert(m_picture.data());
        const LONG copied = std::min(bytes, sample->GetSize());
        std::memcpy(buffer, m_picture.data(), static_cast<size_t>(copied));
        DeliverSample(sample, copied, &start, &stop);
    }

    // `m_frame` as the output's picture into `picture` (its size and the slack behind it). A picture
    // of the output's size whose fields are blended is converted a band of rows at a time and each
    // band's pairs of rows blended while they are still in the cache (the same bytes as one pass of
    // each).
    void Convert(uint8_t* picture) {
        const int stride = m_width * 4;
        // Bottom-up: the first row written is the picture's last.
        uint8_t* planes[4] = {picture + static_cast<ptrdiff_t>(stride) * (m_height - 1), nullptr, nullptr, nullptr};
        int strides[4] = {-stride, 0, 0, 0};
        const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(m_frame->format));
        if (!m_deinterlace || layout == nullptr || (layout->flags & AV_PIX_FMT_FLAG_PLANAR) == 0 ||
            m_frame->width != m_width || m_frame->height != m_height) {
            sws_scale(m_scaler, m_frame->data, m_frame->linesize, 0, m_frame->height, planes, strides);
            if (m_deinterlace) {
                BlendFields(picture, stride, m_height);
            }
            return;
        }
        constexpr int kBandRows = 16; // a multiple of any chroma subsampling's rows
        // Pairs of rows in memory from the top, blended once both are written (the picture's rows from
        // its last upwards): pair p is rows 2p and 2p + 1; those from `nextPair` down are left.
        int nextPair = m_height / 2 - 1;
        int written = 0;
        const auto blendWritten = [&] {
            const int lowest = std::max(0, (m_height - written + 1) / 2);
            if (lowest <= nextPair) {
                BlendFields(picture + static_cast<ptrdiff_t>(stride) * 2 * lowest, stride, 2 * (nextPair - lowest + 1));
                nextPair = lowest - 1;
            }
        };
        for (int row = 0; row < m_height; row += kBandRows) {
            const uint8_t* band[4] = {};
            for (int plane = 0; plane < 4 && m_frame->data[plane] != nullptr; ++plane) {
                const int shift = plane == 1 || plane == 2 ? layout->log2_chroma_h : 0;
                band[plane] = m_frame->data[plane] + static_cast<ptrdiff_t>(row >> shift) * m_frame->linesize[plane];
            }
            const int made = sws_scale(m_scaler, band, m_frame->linesize, row, std::min(kBandRows, m_height - row),
                                       planes, strides);
            written = std::min(m_height, written + std::max(made, 0));
            blendWritten();
        }
        written = m_height;
        blendWritten();
    }

    LONG m_width = 0;
    LONG m_height = 0;
    bool m_deinterlace = true;
    DWORD m_pictureTypes = 7;
    SwsContext* m_scaler = nullptr;
    std::vector<uint8_t> m_picture;
};

} // namespace Velmora::HdvGraphFilters
