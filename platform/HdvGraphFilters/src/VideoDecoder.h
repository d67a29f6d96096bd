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
#include <libswscale/swscale.h>
}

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
    LONG OutputBufferSize() override { return m_width * m_height * 4; }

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
    // The picture at the output's size, bottom-up, the fields blended when asked.
    void Deliver() override {
        m_scaler = sws_getCachedContext(m_scaler, m_frame->width, m_frame->height,
                                        static_cast<AVPixelFormat>(m_frame->format), m_width, m_height,
                                        AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (m_scaler == nullptr) {
            return;
        }
        const int stride = m_width * 4;
        const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(m_height);
        // Room behind the last row in memory: libswscale may write a little past a row's end.
        m_picture.resize(bytes + 64);
        // Bottom-up: the first row written is the picture's last.
        uint8_t* planes[4] = {m_picture.data() + static_cast<ptrdiff_t>(stride) * (m_height - 1), nullptr,
                              nullptr, nullptr};
        int strides[4] = {-stride, 0, 0, 0};
        sws_scale(m_scaler, m_frame->data, m_frame->linesize, 0, m_frame->height, planes, strides);
        if (m_deinterlace) {
            BlendFields(m_picture.data(), stride, m_height);
        }
        const REFERENCE_TIME frame = m_codec->framerate.num > 0
                                         ? 10'000'000LL * m_codec->framerate.den / m_codec->framerate.num
                                         : 333'667;
        const REFERENCE_TIME start = m_nextStart;
        const REFERENCE_TIME stop = start + frame;
        m_nextStart = stop;
        DeliverOutput(m_picture.data(), static_cast<LONG>(bytes), &start, &stop);
    }

    LONG m_width = 0;
    LONG m_height = 0;
    bool m_deinterlace = true;
    DWORD m_pictureTypes = 7;
    SwsContext* m_scaler = nullptr;
    std::vector<uint8_t> m_picture;
};

} // namespace Velmora::HdvGraphFilters
