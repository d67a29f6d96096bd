// The MPEG video decoder module ("Kovo MPEG Video Decoder", libkmvd.so): src/VideoDecoder.h, with a
// third pin "Line21 Out" that gives the closed captions of field 1 the pictures carry (their ATSC
// user data, which libavcodec hands out with each picture), one byte pair a sample at the picture's
// time. The HDV graphs leave it unconnected; the capsule's decoder chain takes it to its rating filter.
#include "VideoDecoder.h"

#include "COM/ServerExports.h"
#include "FilterGraph/Vmr.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <new>

namespace Velmora::HdvGraphFilters {

namespace {

class CLine21Pin final : public CBaseOutputPin {
public:
    CLine21Pin(CBaseFilter* filter, CCritSec* lock, HRESULT* hr)
        : CBaseOutputPin(u"Line 21 output", filter, lock, hr, u"Line21 Out") {}
    HRESULT CheckMediaType(const CMediaType* type) override {
        return type->majortype == MEDIATYPE_AUXLine21Data && type->subtype == MEDIASUBTYPE_Line21_BytePair ? S_OK
                                                                                                          : S_FALSE;
    }
    HRESULT GetMediaType(int position, CMediaType* type) override {
        if (position != 0) {
            return position < 0 ? E_INVALIDARG : VFW_S_NO_MORE_ITEMS;
        }
        type->InitMediaType();
        type->majortype = MEDIATYPE_AUXLine21Data;
        type->subtype = MEDIASUBTYPE_Line21_BytePair;
        type->formattype = FORMAT_None;
        type->lSampleSize = 2;
        return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override {
        ALLOCATOR_PROPERTIES wanted = *request;
        wanted.cBuffers = std::max<LONG>(wanted.cBuffers, 8);
        wanted.cbBuffer = std::max<LONG>(wanted.cbBuffer, 2);
        wanted.cbAlign = std::max<LONG>(wanted.cbAlign, 1);
        ALLOCATOR_PROPERTIES actual{};
        const HRESULT hr = allocator->SetProperties(&wanted, &actual);
        return FAILED(hr) ? hr : actual.cbBuffer < 2 ? E_FAIL : S_OK;
    }
};

class CCaptionVideoDecoder final : public CVideoDecoder {
public:
    CCaptionVideoDecoder(IUnknown* outer, HRESULT* hr) : CVideoDecoder(outer, hr), m_line21(this, &m_filterLock, hr) {}

    CBaseOutputPin* ExtraOutput() override { return &m_line21; }

private:
    // The picture, then each valid field-1 pair of its caption data (cc_type 0) at its time.
    void Deliver() override {
        REFERENCE_TIME start = m_nextStart;
        CVideoDecoder::Deliver();
        REFERENCE_TIME stop = m_nextStart;
        const AVFrameSideData* captions = av_frame_get_side_data(m_frame, AV_FRAME_DATA_A53_CC);
        if (captions == nullptr || !m_line21.IsConnected()) {
            return;
        }
        for (size_t at = 0; at + 3 <= captions->size; at += 3) {
            const uint8_t* triplet = captions->data + at;
            if ((triplet[0] & 0x04) == 0 || (triplet[0] & 0x03) != 0) {
                continue;
            }
            IMediaSample* sample = nullptr;
            if (FAILED(m_line21.GetDeliveryBuffer(&sample, nullptr, nullptr, 0))) {
                return;
            }
            BYTE* data = nullptr;
            sample->GetPointer(&data);
            data[0] = triplet[1];
            data[1] = triplet[2];
            sample->SetActualDataLength(2);
            sample->SetTime(&start, &stop);
            m_line21.Deliver(sample);
            sample->Release();
        }
    }

    CLine21Pin m_line21;
};

CUnknown* CreateVideoDecoder(IUnknown* outer, HRESULT* hr) {
    auto* decoder = new (std::nothrow) CCaptionVideoDecoder(outer, hr);
    if (decoder == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return decoder;
}

const CFactoryTemplate g_Templates[] = {
    {u"Kovo MPEG Video Decoder", &CLSID_KovoMpegVideoDecoder, CreateVideoDecoder, nullptr},
};

} // namespace

} // namespace Velmora::HdvGraphFilters

VELMORA_COM_SERVER_EXPORTS(Velmora::HdvGraphFilters::g_Templates)
