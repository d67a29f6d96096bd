// The resize filter ("Resize Filter", libYUY2_Scale.so): 32-bit pictures (FORMAT_VideoInfo, RGB32)
// of any size into 32-bit pictures of its output size (720 x 480 at first) through libswscale, each
// with its input's times; in RESIZE_KEEP_ASPECT the picture keeps its shape, centred on the border
// colour. On the HDV decoders' one-in, one-out base (platform/HdvGraphFilters, src/DecoderFilter.h).
#include "DecoderFilter.h"

#include "CapsuleGraphFilters/CapsuleGraphFilters.h"
#include "COM/ServerExports.h"
#include "FilterGraph/Formats.h"
#include "FilterGraph/Uuids.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace Velmora::CapsuleGraphFilters {

namespace {

// Pictures are scaled in Decode, which works from the input size kept by InputTypeSet and the
// output size, mode and border set through IResizeSettings. The scaler and the picture buffer stay
// in the object between calls, so a run of pictures of the same sizes reuses both.
class CResizeFilter final : public HdvGraphFilters::CDecoderFilter, public IResizeSettings {
public:
    CResizeFilter(IUnknown* outer, HRESULT* hr) : CDecoderFilter(u"Resize Filter", outer, CLSID_ResizeFilter, hr) {}
    // The filter owns the scaler context; sws_freeContext accepts null, so a filter that never
    // scaled a picture needs no test.
    ~CResizeFilter() override { sws_freeContext(m_scaler); }

    // Both bases bring in IUnknown; this gives the class one set of its methods, which go to the
    // owner when the filter is aggregated.
    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IResizeSettings) {
            return GetInterface(static_cast<IResizeSettings*>(this), object);
        }
        return CDecoderFilter::NonDelegatingQueryInterface(iid, object);
    }

    HRESULT CheckInput(const CMediaType& type) override {
        // S_FALSE also passes SUCCEEDED, so a refusal shows only in a comparison with S_OK.
        return HdvGraphFilters::IsPictureType(type) ? S_OK : S_FALSE;
    }
    // Decode depends on the sizes stored here: they must be positive because it divides by them,
    // and the 4096 limit keeps width * height * 4 at 67,108,864 or less, within a LONG.
    HRESULT InputTypeSet(const CMediaType& type) override {
        VIDEOINFOHEADER info{};
        std::memcpy(&info, type.pbFormat, sizeof info);
        m_inWidth = info.bmiHeader.biWidth;
        // A negative biHeight marks top-down rows in a Windows bitmap header; only the number of
        // rows is kept.
        m_inHeight = std::abs(info.bmiHeader.biHeight);
        return m_inWidth > 0 && m_inHeight > 0 && m_inWidth <= 4096 && m_inHeight <= 4096 ? S_OK : E_INVALIDARG;
    }
    HRESULT OutputType(CMediaType& type) override { return HdvGraphFilters::SetPictureType(type, m_width, m_height); }
    LONG OutputBufferSize() override { return m_width * m_height * 4; }

    // One picture (bottom-up rows in and out) scaled into the output's picture.
    HRESULT Decode(const BYTE* data, LONG length, const REFERENCE_TIME* start, bool) override {
        // A sample too short for a whole picture is dropped with success: nothing is delivered,
        // and swscale never reads past the data.
        if (length < m_inWidth * m_inHeight * 4) {
            return S_OK;
        }
        LONG width = m_width;
        LONG height = m_height;
        // With 1920 x 1080 into 720 x 480, the width is min(720, 853) = 720 and the height
        // min(480, 405) = 405. In RESIZE_FILL both axes stretch to the full output instead.
        if (m_mode == RESIZE_KEEP_ASPECT) {
            // The largest picture of the input's shape that fits.
            width = std::min<LONG>(m_width, static_cast<LONG>(static_cast<int64_t>(m_height) * m_inWidth / m_inHeight));
            height = std::min<LONG>(m_height, static_cast<LONG>(static_cast<int64_t>(width) * m_inHeight / m_inWidth));
        }
        // The call returns the old context if the parameters still match, or frees it and makes
        // another, so its result must replace m_scaler even when null.
        m_scaler = sws_getCachedContext(m_scaler, m_inWidth, m_inHeight, AV_PIX_FMT_BGRA, width, height,
                                        AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        // A very flat input can round down to nothing: 4096 x 1 into 720 x 480 gives a height of
        // 720 / 4096 = 0.
        if (m_scaler == nullptr || width <= 0 || height <= 0) {
            return E_FAIL;
        }
        const size_t pixels = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
        // Refilling the whole buffer for each picture keeps earlier pixels out of the borders. The
        // 16 extra pixels are spare room behind the last row and are not delivered.
        m_picture.assign(pixels + 16, m_border);
        const int stride = m_width * 4;
        const LONG left = (m_width - width) / 2;
        // Rows are counted in memory order, from the bottom of the picture: a height of 405 in 480
        // leaves 37 border rows below and 38 above.
        const LONG top = (m_height - height) / 2;
        const uint8_t* from[4] = {data, nullptr, nullptr, nullptr};
        const int fromStrides[4] = {m_inWidth * 4, 0, 0, 0};
        uint8_t* to[4] = {reinterpret_cast<uint8_t*>(m_picture.data() + static_cast<size_t>(top) * m_width + left),
                          nullptr, nullptr, nullptr};
        // The stride is that of the full output row, not of the scaled width, so each scaled row
        // lands under the previous one with the side borders untouched.
        const int toStrides[4] = {stride, 0, 0, 0};
        sws_scale(m_scaler, from, fromStrides, 0, m_inHeight, to, toStrides);
        REFERENCE_TIME frameStart = start != nullptr ? *start : 0;
        // Decode receives no stop time, so a timed picture gets the shortest span, one 100 ns
        // unit; an untimed one goes out with neither time.
        REFERENCE_TIME frameStop = frameStart + 1;
        return DeliverOutput(reinterpret_cast<const BYTE*>(m_picture.data()), static_cast<LONG>(pixels * 4),
                             start != nullptr ? &frameStart : nullptr, start != nullptr ? &frameStop : nullptr);
    }
    // No picture is held back between Decode calls, so there is nothing to discard here or to
    // deliver in Drain.
    void Reset() override {}
    void Drain() override {}

    // IResizeSettings
    HRESULT SetOutputSize(LONG width, LONG height) override {
        if (width < 16 || height < 16 || width > 4096 || height > 4096) {
            return E_INVALIDARG;
        }
        // Taken so that width and height change as a pair with respect to other holders of
        // m_receiveLock, such as SetMode and SetBorderColour.
        CAutoLock lock(&m_receiveLock);
        m_width = width;
        m_height = height;
        return S_OK;
    }
    HRESULT GetOutputSize(LONG* width, LONG* height) override {
        if (width == nullptr || height == nullptr) {
            return E_POINTER;
        }
        *width = m_width;
        *height = m_height;
        return S_OK;
    }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT SetMode(DWORD mode) override {
        if (mode != RESIZE_FILL && mode != RESIZE_KEEP_ASPECT) {
            return E_INVALIDARG;
        }
        CAutoLock lock(&m_receiveLock);
        m_mode = mode;
        return S_OK;
    }
    HRESULT GetMode(DWORD* mode) override {
        if (mode == nullptr) {
            return E_POINTER;
        }
        *mode = m_mode;
        return S_OK;
    }
    HRESULT SetAspect(LONG x, LONG y) override {
        if (x <= 0 || y <= 0) {
            return E_INVALIDARG;
        }
        m_aspectX = x;
        m_aspectY = y;
        return S_OK;
    }
    HRESULT GetAspect(LONG* x, LONG* y) override {
        if (x == nullptr || y == nullptr) {
            return E_POINTER;
        }
        *x = m_aspectX;
        *y = m_aspectY;
        return S_OK;
    }
    HRESULT SetBorderColour(DWORD colour) override {
        CAutoLock lock(&m_receiveLock);
        // The top byte is cleared, leaving 0x00RRGGBB as the picture's pixels are laid out:
        // 0xFF102030 becomes 0x102030.
        m_border = colour & 0xFFFFFF;
        return S_OK;
    }

private:
    LONG m_inWidth = 0;
    LONG m_inHeight = 0;
    LONG m_width = 720;
    LONG m_height = 480;
    DWORD m_mode = RESIZE_FILL;
    LONG m_aspectX = 4;
    LONG m_aspectY = 3;
    uint32_t m_border = 0;
    SwsContext* m_scaler = nullptr;
    std::vector<uint32_t> m_picture;
};

CUnknown* CreateResizeFilter(IUnknown* outer, HRESULT* hr) {
    auto* filter = new (std::nothrow) CResizeFilter(outer, hr);
    // Only a failed allocation is reported here; the constructor is handed the same hr for its own
    // errors.
    if (filter == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return filter;
}

const CFactoryTemplate g_Templates[] = {
    {u"Resize Filter", &CLSID_ResizeFilter, CreateResizeFilter, nullptr},
};

} // namespace

} // namespace Velmora::CapsuleGraphFilters

VELMORA_COM_SERVER_EXPORTS(Velmora::CapsuleGraphFilters::g_Templates)
