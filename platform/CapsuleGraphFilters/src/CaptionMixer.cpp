// The caption mixer ("CC Mix Filter", libCapMixer.so): the input "Caption" keeps the latest caption
// picture (32-bit, FORMAT_VideoInfo, as the Line 21 decoder draws them: black is no caption); each
// picture of the input "Video" goes on through "Output" (in the video's type), with the caption
// picture's non-black pixels drawn over it, scaled to the video's size, while the captions are
// visible (hidden at first). A reset forgets the caption picture. The output offers the renderer the
// video input's allocator; when it takes it, the captions are drawn into the video's own sample, which
// goes on without a copy.
#include "DecoderFilter.h"

#include "CapsuleGraphFilters/CapsuleGraphFilters.h"

#include "COM/ServerExports.h"
#include "FilterGraph/BaseFilter.h"
#include "FilterGraph/Formats.h"
#include "FilterGraph/InputPin.h"
#include "FilterGraph/OutputPin.h"
#include "FilterGraph/SinkSupport.h"
#include "FilterGraph/Uuids.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace Velmora::CapsuleGraphFilters {

namespace {

using HdvGraphFilters::IsPictureType;

// Draws the latest caption picture over 32-bit video as it passes through a filter with two inputs
// and one output. Both inputs lead into CCaptionMixer: KeepCaption copies a caption sample into
// m_captionPicture, while MixAndDeliver draws on a video sample and sends it on within the same
// Receive call. The streams meet in that stored picture, guarded by m_pictureLock, and the
// caption's own times are not looked at. The video input has to be connected before the output,
// which takes its type and, where it can, its allocator from there. End of stream, flushes and
// segments reach the output from the video input alone.
void SizeOf(const CMediaType& type, LONG& width, LONG& height) {
    VIDEOINFOHEADER info{};
    std::memcpy(&info, type.pbFormat, sizeof info);
    width = info.bmiHeader.biWidth;
    height = std::abs(info.bmiHeader.biHeight);
}

class CCaptionMixer;

// One class serves both inputs; the `video` flag decides whether a sample is stored or mixed, and
// whether stream events go on to the output.
class CMixerInput final : public CBaseInputPin {
public:
    CMixerInput(CCaptionMixer* mixer, CCritSec* lock, HRESULT* hr, const char16_t* name, bool video);
    HRESULT CheckMediaType(const CMediaType* type) override { return IsPictureType(*type) ? S_OK : S_FALSE; }
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;
    HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;
    // Lends the pointer without a reference, so a caller that keeps it must AddRef. It serves to
    // compare allocators and to offer this one downstream.
    IMemAllocator* PeekAllocator() const { return m_pAllocator; }

private:
    // Not counted: the pin is a member of the mixer and cannot outlive it.
    CCaptionMixer* m_mixer;
    bool m_video;
};

class CMixerOutput final : public CBaseOutputPin {
public:
    CMixerOutput(CCaptionMixer* mixer, CCritSec* lock, HRESULT* hr);
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    // The video input's allocator when the pin takes it (and the video may be written), else one of
    // the output's own.
    HRESULT DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator) override;
    // IMediaSeeking and IMediaPosition pass to the filter upstream of the video input.
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

private:
    CCaptionMixer* m_mixer;
    CSinkPosition m_position;
};

class CCaptionMixer final : public CBaseFilter, public ICaptionMixer {
public:
    CCaptionMixer(IUnknown* outer, HRESULT* hr)
        : CBaseFilter(u"CC Mix Filter", outer, &m_lock, CLSID_CaptionMixer, hr),
          m_caption(this, &m_lock, hr, u"Caption", false), m_video(this, &m_lock, hr, u"Video", true),
          m_output(this, &m_lock, hr) {}

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_ICaptionMixer) {
            return GetInterface(static_cast<ICaptionMixer*>(this), object);
        }
        return CBaseFilter::NonDelegatingQueryInterface(iid, object);
    }
    int GetPinCount() override { return 3; }
    // The order is caption, video, output, and it must agree with GetPinCount; any other index
    // gives null.
    CBasePin* GetPin(int n) override {
        return n == 0 ? static_cast<CBasePin*>(&m_caption)
               : n == 1 ? static_cast<CBasePin*>(&m_video)
               : n == 2 ? static_cast<CBasePin*>(&m_output)
                        : nullptr;
    }

    // ICaptionMixer
    HRESULT Reset() override {
        // The lock keeps the picture from being emptied while MixAndDeliver reads it on the
        // video's thread. An empty vector means no caption, and visibility stays as it was.
        std::lock_guard<std::mutex> guard(m_pictureLock);
        m_captionPicture.clear();
        return S_OK;
    }
    HRESULT SetVisible(DWORD visible) override {
        // KeepCaption stores pictures while hidden too, so after a switch to visible the next
        // video picture shows the latest caption at once.
        m_visible = visible != 0;
        return S_OK;
    }
    HRESULT GetVisible(DWORD* visible) override {
        if (visible == nullptr) {
            return E_POINTER;
        }
        *visible = m_visible ? 1 : 0;
        return S_OK;
    }

    CMixerInput& Video() { return m_video; }
    CMixerOutput& Output() { return m_output; }

    // Replaces the whole stored picture, so an all-black caption sample wipes the last caption
    // from the video. A sample without a pointer or shorter than width * height * 4 bytes is
    // ignored, and the earlier caption stays.
    void KeepCaption(IMediaSample* sample) {
        BYTE* data = nullptr;
        LONG width = 0;
        LONG height = 0;
        SizeOf(m_caption.CurrentMediaType(), width, height);
        const LONG bytes = width * height * 4;
        if (FAILED(sample->GetPointer(&data)) || sample->GetActualDataLength() < bytes) {
            return;
        }
        // Pixels and size change under one lock, because the drawing loop computes its offsets
        // from the size and would read outside the vector if the two did not match.
        std::lock_guard<std::mutex> guard(m_pictureLock);
        m_captionPicture.assign(data, data + bytes);
        m_captionWidth = width;
        m_captionHeight = height;
    }
    HRESULT MixAndDeliver(IMediaSample* sample) {
        // Success without a connected output lets the video upstream run on as if the picture had
        // been used.
        if (!m_output.IsConnected()) {
            return S_OK;
        }
        BYTE* data = nullptr;
        LONG width = 0;
        LONG height = 0;
        SizeOf(m_video.CurrentMediaType(), width, height);
        const LONG bytes = width * height * 4;
        // A picture too short for its type is dropped with success, so one bad sample does not end
        // the stream.
        if (FAILED(sample->GetPointer(&data)) || sample->GetActualDataLength() < bytes) {
            return S_OK;
        }
        // The video's own sample when the output shares its allocator, else a copy in the output's.
        IMediaSample* out = sample;
        BYTE* target = data;
        HRESULT hr = S_OK;
        // Compared afresh for each picture: drawing in place needs the same allocator on both pins
        // and an input whose samples may be written to.
        if (m_output.PeekAllocator() != nullptr && m_output.PeekAllocator() == m_video.PeekAllocator() &&
            !m_video.IsReadOnly()) {
            // Balances the Release at the end, which then serves both branches: here it drops this
            // extra reference, in the other branch the one from GetDeliveryBuffer.
            out->AddRef();
        } else {
            hr = m_output.GetDeliveryBuffer(&out, nullptr, nullptr, 0);
            if (FAILED(hr)) {
                return hr;
            }
            out->GetPointer(&target);
            std::memcpy(target, data, static_cast<size_t>(bytes));
        }
        out->SetActualDataLength(bytes);
        if (m_visible) {
            // Held for the drawing alone and released before Deliver, so a renderer that blocks
            // does not also hold up incoming captions.
            std::lock_guard<std::mutex> guard(m_pictureLock);
            if (!m_captionPicture.empty()) {
                auto* pixels = reinterpret_cast<uint32_t*>(target);
                const auto* caption = reinterpret_cast<const uint32_t*>(m_captionPicture.data());
                for (LONG y = 0; y < height; ++y) {
                    // Nearest-pixel scaling with integer division. With a caption 240 rows high on
                    // 480 rows of video, y = 479 gives 479 * 240 / 480 = 239, the last caption
                    // row; as y stays below height, the result stays below m_captionHeight.
                    // Columns work the same way.
                    const LONG cy = y * m_captionHeight / height;
                    for (LONG x = 0; x < width; ++x) {
                        // The top byte is masked off before the test, so a black pixel counts as
                        // no caption whatever that byte holds.
                        const uint32_t c = caption[cy * m_captionWidth + x * m_captionWidth / width] & 0xFFFFFF;
                        if (c != 0) {
                            pixels[y * width + x] = c;
                        }
                    }
                }
            }
        }
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
        // Times are copied only when the sample has them. On a shared sample this writes back what
        // it already holds.
        if (SUCCEEDED(sample->GetTime(&start, &stop))) {
            out->SetTime(&start, &stop);
        }
        // Uncompressed pictures do not depend on one another, so the renderer may begin at any of
        // them.
        out->SetSyncPoint(TRUE);
        // Compared with S_OK because the answer for no is S_FALSE, which is a success code as
        // well.
        out->SetDiscontinuity(sample->IsDiscontinuity() == S_OK ? TRUE : FALSE);
        hr = m_output.Deliver(out);
        out->Release();
        return hr;
    }

private:
    CCritSec m_lock;
    CMixerInput m_caption;
    CMixerInput m_video;
    CMixerOutput m_output;
    // Atomic, since SetVisible changes it without taking a lock while the video's thread reads it.
    std::atomic<bool> m_visible{false};
    std::mutex m_pictureLock;
    std::vector<BYTE> m_captionPicture;
    LONG m_captionWidth = 0;
    LONG m_captionHeight = 0;
};

CMixerInput::CMixerInput(CCaptionMixer* mixer, CCritSec* lock, HRESULT* hr, const char16_t* name, bool video)
    : CBaseInputPin(u"Caption mixer input", mixer, lock, hr, name), m_mixer(mixer), m_video(video) {}

HRESULT CMixerInput::Receive(IMediaSample* sample) {
    const HRESULT hr = CheckStreaming();
    // S_FALSE leaves here too, not just failures, so nothing is stored or drawn unless the pin is
    // fully ready to stream.
    if (hr != S_OK) {
        return hr;
    }
    if (sample == nullptr) {
        return E_POINTER;
    }
    if (!m_video) {
        m_mixer->KeepCaption(sample);
        return S_OK;
    }
    return m_mixer->MixAndDeliver(sample);
}

HRESULT CMixerInput::EndOfStream() {
    // The end of the captions is swallowed: the video may go on long after it, and the output must
    // end just once, with the video.
    return m_video && m_mixer->Output().IsConnected() ? m_mixer->Output().DeliverEndOfStream() : S_OK;
}

HRESULT CMixerInput::BeginFlush() {
    // The input goes into its flush before the pins downstream do, so new samples are turned away
    // first. EndFlush goes the other way round, opening the input last, when downstream is ready
    // again.
    const HRESULT hr = CBaseInputPin::BeginFlush();
    if (m_video && m_mixer->Output().IsConnected()) {
        m_mixer->Output().DeliverBeginFlush();
    }
    return hr;
}

HRESULT CMixerInput::EndFlush() {
    if (m_video && m_mixer->Output().IsConnected()) {
        m_mixer->Output().DeliverEndFlush();
    }
    return CBaseInputPin::EndFlush();
}

HRESULT CMixerInput::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
    // The base pin records the segment for both inputs; only the video's is handed on, so a
    // caption segment cannot shift the renderer's times.
    CBasePin::NewSegment(start, stop, rate);
    return m_video && m_mixer->Output().IsConnected() ? m_mixer->Output().DeliverNewSegment(start, stop, rate) : S_OK;
}

CMixerOutput::CMixerOutput(CCaptionMixer* mixer, CCritSec* lock, HRESULT* hr)
    : CBaseOutputPin(u"Caption mixer output", mixer, lock, hr, u"Output"), m_mixer(mixer) {}

HRESULT CMixerOutput::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (CSinkPosition::IsPositionInterface(iid)) {
        return m_position.QueryInterface(static_cast<IPin*>(this), &m_mixer->Video(), iid, object);
    }
    return CBaseOutputPin::NonDelegatingQueryInterface(iid, object);
}

// Accepts just the format block of the connected video, byte for byte, because MixAndDeliver
// copies pixels without converting size or layout. The lengths are compared first, so memcmp stays
// within both blocks.
HRESULT CMixerOutput::CheckMediaType(const CMediaType* type) {
    if (!m_mixer->Video().IsConnected()) {
        return VFW_E_NOT_CONNECTED;
    }
    const CMediaType& video = m_mixer->Video().CurrentMediaType();
    return IsPictureType(*type) && type->cbFormat == video.cbFormat &&
                   std::memcmp(type->pbFormat, video.pbFormat, video.cbFormat) == 0
               ? S_OK
               : S_FALSE;
}

HRESULT CMixerOutput::GetMediaType(int position, CMediaType* type) {
    if (position < 0) {
        return E_INVALIDARG;
    }
    if (position > 0) {
        return VFW_S_NO_MORE_ITEMS;
    }
    if (!m_mixer->Video().IsConnected()) {
        return VFW_E_NOT_CONNECTED;
    }
    *type = m_mixer->Video().CurrentMediaType();
    return S_OK;
}

// Sizes the output's own allocator for one whole picture per buffer: 720 x 480 needs 720 * 480 * 4
// = 1,382,400 bytes. Larger wishes of the downstream pin are kept.
HRESULT CMixerOutput::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
    LONG width = 0;
    LONG height = 0;
    SizeOf(m_mixer->Video().CurrentMediaType(), width, height);
    ALLOCATOR_PROPERTIES wanted = *request;
    wanted.cBuffers = std::max<LONG>(wanted.cBuffers, 4);
    wanted.cbBuffer = std::max<LONG>(wanted.cbBuffer, width * height * 4);
    wanted.cbAlign = std::max<LONG>(wanted.cbAlign, 1);
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT hr = allocator->SetProperties(&wanted, &actual);
    // SetProperties can succeed and still grant less than asked, so the granted size is checked
    // too; MixAndDeliver copies a full picture into the buffer.
    return FAILED(hr) ? hr : actual.cbBuffer < wanted.cbBuffer ? E_FAIL : S_OK;
}

HRESULT CMixerOutput::DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator) {
    IMemAllocator* shared = m_mixer->Video().PeekAllocator();
    // FALSE tells the downstream pin that the samples are not read-only. Any answer but S_OK falls
    // back to a separate allocator, and MixAndDeliver then copies.
    if (shared != nullptr && !m_mixer->Video().IsReadOnly() && pin->NotifyAllocator(shared, FALSE) == S_OK) {
        *allocator = shared;
        // The caller receives a reference of its own, besides the one the video input holds.
        shared->AddRef();
        return S_OK;
    }
    return CBaseOutputPin::DecideAllocator(pin, allocator);
}

// Constructor errors arrive through `hr` with the object still returned, so the caller has to look
// at both; null means the allocation failed.
CUnknown* CreateCaptionMixer(IUnknown* outer, HRESULT* hr) {
    auto* mixer = new (std::nothrow) CCaptionMixer(outer, hr);
    if (mixer == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return mixer;
}

const CFactoryTemplate g_Templates[] = {
    {u"CC Mix Filter", &CLSID_CaptionMixer, CreateCaptionMixer, nullptr},
};

} // namespace

} // namespace Velmora::CapsuleGraphFilters

VELMORA_COM_SERVER_EXPORTS(Velmora::CapsuleGraphFilters::g_Templates)
