// TImage's drawing side: its own device context over the pixels, and copies onto other contexts.
#include "TBaseU/TEffectImage.h"
#include "TBaseU/TImage.h"

#include "UiRuntime/Gdi.h"

void TImage::DcSlot::Release() {
    if (dc) {
        Velmora::DeleteDC(dc);
        dc = nullptr;
    }
}

void TImage::SetNoHandleMode(int mode) {
    m_noHandleMode = mode;
    if (mode == 1) {
        m_dc.Release();
    }
}

Velmora::HDC TImage::GetDC() {
    int bits = GetBitCount();
    if (m_noHandleMode == 1 || !IsValid() || (bits != 24 && bits != 32)) {
        return nullptr;
    }
    if (!m_dc.dc) {
        m_dc.dc = Velmora::CreateBufferDC(Velmora::PixelBuffer{GetBits(), m_width, m_height, m_stride, bits});
    }
    return m_dc.dc;
}

namespace {

// The picture's pixels as a lent buffer; other depths go through a 24-bit copy held in `converted`.
bool LendPixels(const TImage& picture, TImage& converted, Velmora::PixelBuffer& buffer) {
    const TImage* source = &picture;
    if (picture.GetBitCount() != 24 && picture.GetBitCount() != 32) {
        converted = picture;
        if (!TEffectImage::ConvertDepth(&converted, 24)) {
            return false;
        }
        source = &converted;
    }
    buffer = Velmora::PixelBuffer{const_cast<uint8_t*>(source->GetBits()), source->GetWidth(), source->GetHeight(),
                                  source->GetWidthBytes(), source->GetBitCount()};
    return true;
}

} // namespace

bool TImage::Blt(Velmora::HDC dc, int x, int y, uint32_t rop) const {
    return Stretch(dc, x, y, m_width, m_height, rop);
}

bool TImage::Stretch(Velmora::HDC dc, int x, int y, int width, int height, uint32_t rop) const {
    if (!IsValid() || rop != Velmora::SRCCOPY) {
        return false; // the picture copies; other raster operations are the context's own calls
    }
    TImage converted;
    Velmora::PixelBuffer buffer;
    if (!LendPixels(*this, converted, buffer)) {
        return false;
    }
    return Velmora::StretchPixels(dc, x, y, width, height, buffer, 0, 0, m_width, m_height, rop);
}
