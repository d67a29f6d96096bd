// The deinterlace filter ("ZJE Deinterlace Filter", libzjeDeinterlace.so): 32-bit pictures
// (FORMAT_VideoInfo, RGB32) pass through in their own buffers; while the mode is not 0 the two
// fields of each picture are blended.
#include "DecoderFilter.h"

#include "CapsuleGraphFilters/CapsuleGraphFilters.h"

#include "COM/ServerExports.h"
#include "FilterGraph/Formats.h"
#include "FilterGraph/TransInPlace.h"
#include "FilterGraph/Uuids.h"
#include "HdvGraphFilters/HdvGraphFilters.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Velmora::CapsuleGraphFilters {

namespace {

// Blends the two fields of RGB32 pictures in place while the mode is not 0. CheckInputType admits
// the type, then SetMediaType keeps the picture's width and height from the input's format block.
// Transform needs both, so a type must have been set before pictures flow. The mode comes in
// through IZjeDeinterlace at any time and is read anew for each picture, so a change counts from
// the next one on.
class CZjeDeinterlace final : public CTransInPlaceFilter, public IZjeDeinterlace {
public:
    CZjeDeinterlace(IUnknown* outer, HRESULT* hr)
        : CTransInPlaceFilter(u"ZJE Deinterlace Filter", outer, CLSID_ZjeDeinterlace, hr, true) {}

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IZjeDeinterlace) {
            return GetInterface(static_cast<IZjeDeinterlace*>(this), object);
        }
        return CTransInPlaceFilter::NonDelegatingQueryInterface(iid, object);
    }

    HRESULT CheckInputType(const CMediaType* type) override {
        return HdvGraphFilters::IsPictureType(*type) ? S_OK : S_FALSE;
    }
    HRESULT SetMediaType(PIN_DIRECTION direction, const CMediaType* type) override {
        if (direction == PINDIR_INPUT) {
            VIDEOINFOHEADER info{};
            std::memcpy(&info, type->pbFormat, sizeof info);
            m_width = info.bmiHeader.biWidth;
            // A negative biHeight marks a top-down picture, so the sign is dropped to get the row
            // count: -240 and 240 both give 240.
            m_height = std::abs(info.bmiHeader.biHeight);
        }
        return S_OK;
    }
    HRESULT Transform(IMediaSample* sample) override {
        BYTE* data = nullptr;
        const LONG stride = m_width * 4;
        // The tests run from left to right, so mode 0 never asks for the buffer. A sample shorter
        // than a full picture, such as 12 bytes where 2 x 2 pixels take 8 * 2 = 16, goes on
        // unblended, since blending would run past its data.
        if (m_mode == 0 || FAILED(sample->GetPointer(&data)) ||
            sample->GetActualDataLength() < stride * m_height) {
            return S_OK;
        }
        BlendFields(data, stride, m_height);
        return S_OK;
    }

    // IZjeDeinterlace
    HRESULT GetMode(DWORD* mode) override {
        if (mode == nullptr) {
            return E_POINTER;
        }
        *mode = m_mode;
        return S_OK;
    }
    HRESULT SetMode(DWORD mode) override {
        m_mode = mode;
        return S_OK;
    }

private:
    // Atomic because SetMode can be called while Transform runs on a streaming thread.
    std::atomic<DWORD> m_mode{0};
    LONG m_width = 0;
    LONG m_height = 0;
};

CUnknown* CreateDeinterlace(IUnknown* outer, HRESULT* hr) {
    auto* filter = new (std::nothrow) CZjeDeinterlace(outer, hr);
    if (filter == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return filter;
}

const CFactoryTemplate g_Templates[] = {
    {u"ZJE Deinterlace Filter", &CLSID_ZjeDeinterlace, CreateDeinterlace, nullptr},
};

} // namespace

} // namespace Velmora::CapsuleGraphFilters

VELMORA_COM_SERVER_EXPORTS(Velmora::CapsuleGraphFilters::g_Templates)
