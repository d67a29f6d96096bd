// The MPEG video thumbnail filter ("Kovo MPEG Video Thumbnail", libkmvdtn2.so): the video decoder of
// src/VideoDecoder.h decoding I pictures only, which passes its pictures on (to the preview or a null
// renderer) and keeps the recordings it sees. A discontinuous input sample (the first of a run, or the
// first after the stream's discontinuity table between two recordings) ends what came before it: the
// parser's last picture is decoded first, as the old recording's, and the next picture decoded is a
// new recording's first. Of each recording the filter keeps that first picture, scaled down by the
// set factor into a DIB, and its latest picture, made into one when asked for (and when the next
// recording begins); a new recording is told as graph event 0x8524 with its index.
#include "VideoDecoder.h"

#include "COM/ServerExports.h"

#include <mutex>
#include <new>

namespace Velmora::HdvGraphFilters {

namespace {

class CThumbnailFilter final : public CVideoDecoder, public IMpegVideoThumbnail {
    static constexpr size_t kScalerSlack = 64;

public:
    CThumbnailFilter(IUnknown* outer, HRESULT* hr)
        : CVideoDecoder(outer, hr, u"Kovo MPEG Video Thumbnail", CLSID_KovoMpegVideoThumbnail) {
        m_pictureTypes = 1;
        m_last = av_frame_alloc();
        if (m_last == nullptr && hr != nullptr) {
            *hr = E_OUTOFMEMORY;
        }
    }
    ~CThumbnailFilter() override {
        av_frame_free(&m_last);
        sws_freeContext(m_thumbScaler);
    }

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IMpegVideoThumbnail) {
            return GetInterface(static_cast<IMpegVideoThumbnail*>(this), object);
        }
        return CVideoDecoder::NonDelegatingQueryInterface(iid, object);
    }

    HRESULT Decode(const BYTE* data, LONG length, const REFERENCE_TIME* start, bool discontinuity) override {
        if (discontinuity) {
            Drain(); // what the parser and decoder still hold came before the break
            std::lock_guard<std::mutex> guard(m_lock);
            m_boundary = true;
        }
        return CVideoDecoder::Decode(data, length, start, false);
    }

    // IMpegVideoThumbnail
    HRESULT Reserved1() override { return E_NOTIMPL; }
    HRESULT Reserved2() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT SetScale(DWORD factor, DWORD unit) override {
        if (factor != 2 && factor != 4 && factor != 8) {
            return E_INVALIDARG;
        }
        std::lock_guard<std::mutex> guard(m_lock);
        m_factor = static_cast<int>(factor);
        m_unit = unit;
        return S_OK;
    }
    HRESULT GetRecordingCount(DWORD* count) override {
        if (count == nullptr) {
            return E_POINTER;
        }
        std::lock_guard<std::mutex> guard(m_lock);
        *count = static_cast<DWORD>(m_recordings.size());
        return S_OK;
    }
    HRESULT GetFirstPicture(DWORD index, BYTE* dib, DWORD* size, DWORD* value) override {
        std::lock_guard<std::mutex> guard(m_lock);
        if (index >= m_recordings.size()) {
            return E_INVALIDARG;
        }
        const Recording& recording = m_recordings[index];
        return Give(recording.first, 0, dib, size, value);
    }
    HRESULT GetOtherPicture(DWORD index, BYTE* dib, DWORD* size, DWORD* value) override {
        std::lock_guard<std::mutex> guard(m_lock);
        if (index >= m_recordings.size()) {
            return E_INVALIDARG;
        }
        Recording& recording = m_recordings[index];
        if (index + 1 == m_recordings.size() && m_haveLast) {
            recording.other = MakeDib(m_last);
            recording.otherAt = m_lastAt;
        }
        return Give(recording.other, recording.otherAt, dib, size, value);
    }

private:
    struct Recording {
        std::vector<uint8_t> first;
        std::vector<uint8_t> other;
        DWORD otherAt = 0;
        DWORD pictures = 0;
    };

    static HRESULT Give(const std::vector<uint8_t>& picture, DWORD at, BYTE* dib, DWORD* size, DWORD* value) {
        if (size == nullptr) {
            return E_POINTER;
        }
        if (picture.empty()) {
            return E_FAIL;
        }
        if (dib == nullptr) {
            *size = static_cast<DWORD>(picture.size());
            return S_OK;
        }
        if (*size < picture.size()) {
            *size = static_cast<DWORD>(picture.size());
            return E_INVALIDARG;
        }
        std::memcpy(dib, picture.data(), picture.size());
        *size = static_cast<DWORD>(picture.size());
        if (value != nullptr) {
            *value = at;
        }
        return S_OK;
    }

    // The decoded picture scaled down by the factor, as a DIB (under the lock).
    std::vector<uint8_t> MakeDib(const AVFrame* frame) {
        const int width = std::max(1, frame->width / m_factor);
        const int height = std::max(1, frame->height / m_factor);
        const int stride = (width * 3 + 3) & ~3;
        std::vector<uint8_t> dib(sizeof(VideoBitmapHeader) +
                                 static_cast<size_t>(stride) * static_cast<size_t>(height));
        VideoBitmapHeader header{};
        header.biSize = sizeof header;
        header.biWidth = width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = 24;
        header.biCompression = 0;
        header.biSizeImage = static_cast<DWORD>(dib.size() - sizeof header);
        std::memcpy(dib.data(), &header, sizeof header);
        m_thumbScaler = sws_getCachedContext(m_thumbScaler, frame->width, frame->height,
                                             static_cast<AVPixelFormat>(frame->format), width, height,
                                             AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (m_thumbScaler == nullptr) {
            return {};
        }
        // Scaled into a buffer with room behind its last row in memory (libswscale may write a little
        // past a row's end), then copied behind the header.
        const size_t bytes = dib.size() - sizeof header;
        m_scaled.assign(bytes + kScalerSlack, 0);
        uint8_t* planes[4] = {m_scaled.data() + static_cast<ptrdiff_t>(stride) * (height - 1), nullptr, nullptr,
                              nullptr};
        int strides[4] = {-stride, 0, 0, 0};
        sws_scale(m_thumbScaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
        std::memcpy(dib.data() + sizeof header, m_scaled.data(), bytes);
        return dib;
    }

    // Every decoded picture: passed on, then a new recording's first, or its latest.
    void Deliver() override {
        CVideoDecoder::Deliver();
        bool found = false;
        DWORD index = 0;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_boundary || m_recordings.empty()) {
                m_boundary = false;
                if (!m_recordings.empty() && m_haveLast) {
                    m_recordings.back().other = MakeDib(m_last);
                    m_recordings.back().otherAt = m_lastAt;
                }
                Recording recording;
                recording.first = MakeDib(m_frame);
                m_recordings.push_back(std::move(recording));
                index = static_cast<DWORD>(m_recordings.size() - 1);
                found = true;
            }
            Recording& current = m_recordings.back();
            av_frame_unref(m_last);
            m_haveLast = av_frame_ref(m_last, m_frame) == 0;
            m_lastAt = current.pictures++;
        }
        if (found) {
            NotifyEvent(EC_THUMBNAIL_RECORDING, static_cast<LONG_PTR>(index), 0);
        }
    }

    std::mutex m_lock;
    int m_factor = 4;
    DWORD m_unit = 4;
    bool m_boundary = true;
    std::vector<Recording> m_recordings;
    AVFrame* m_last = nullptr;
    bool m_haveLast = false;
    DWORD m_lastAt = 0;
    SwsContext* m_thumbScaler = nullptr;
    std::vector<uint8_t> m_scaled;
};

CUnknown* CreateThumbnailFilter(IUnknown* outer, HRESULT* hr) {
    auto* filter = new (std::nothrow) CThumbnailFilter(outer, hr);
    if (filter == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return filter;
}

const CFactoryTemplate g_Templates[] = {
    {u"Kovo MPEG Video Thumbnail", &CLSID_KovoMpegVideoThumbnail, CreateThumbnailFilter, nullptr},
};

} // namespace

} // namespace Velmora::HdvGraphFilters

VELMORA_COM_SERVER_EXPORTS(Velmora::HdvGraphFilters::g_Templates)
