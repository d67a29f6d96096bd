// What the layer's renderers share: the input pin that hands each sample to its renderer, and the
// render log (VELMORA_RENDER_LOG names the file a renderer appends its changes to).
#pragma once

#include "FilterGraph/InputPin.h"
#include "FilterGraph/MediaType.h"

#include <string>

namespace Velmora::FilterGraphInternal {

void RenderLog(const std::string& line);

// Whether `type` is a picture of 32-bit rows the renderers draw (FORMAT_VideoInfo, MEDIASUBTYPE_RGB32).
bool IsRgb32Picture(const CMediaType& type);
// The picture size of such a type (rows counted either way up).
void PictureSize(const CMediaType& type, LONG* width, LONG* height);

// A value into a caller's output: E_POINTER for a null one.
template <class T, class Value> HRESULT Answer(T* out, Value value) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = static_cast<T>(value);
    return S_OK;
}

// An input pin that hands each sample to its renderer.
template <class Renderer> class CRendererPin final : public CRenderedInputPin {
public:
    CRendererPin(Renderer* renderer, CCritSec* lock, HRESULT* hr, LPCWSTR name)
        : CRenderedInputPin(u"Renderer input", renderer, lock, hr, name), m_renderer(renderer) {}
    HRESULT CheckMediaType(const CMediaType* type) override { return m_renderer->CheckType(*type); }
    HRESULT SetMediaType(const CMediaType* type) override {
        const HRESULT hr = CRenderedInputPin::SetMediaType(type);
        if (SUCCEEDED(hr)) {
            m_renderer->TypeSet(*type);
        }
        return hr;
    }
    HRESULT Receive(IMediaSample* sample) override {
        HRESULT hr = CheckStreaming();
        if (hr != S_OK) {
            return hr;
        }
        BYTE* data = nullptr;
        if (sample == nullptr || FAILED(sample->GetPointer(&data))) {
            return E_POINTER;
        }
        m_renderer->Render(sample, data, sample->GetActualDataLength());
        return S_OK;
    }
    HRESULT Inactive() override {
        m_renderer->Stopped();
        return CRenderedInputPin::Inactive();
    }
    HRESULT BeginFlush() override {
        const HRESULT hr = CRenderedInputPin::BeginFlush();
        m_renderer->Flushing(true);
        return hr;
    }
    HRESULT EndFlush() override {
        m_renderer->Flushing(false);
        return CRenderedInputPin::EndFlush();
    }

private:
    Renderer* m_renderer;
};


} // namespace Velmora::FilterGraphInternal
