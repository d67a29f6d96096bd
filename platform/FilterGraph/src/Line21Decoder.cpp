// The Line 21 decoder: line-21 caption byte pairs (MEDIATYPE_AUXLine21Data) in, 320 x 240 32-bit
// pictures of the captions out, one for each input sample that changes what is shown (every sample
// with RedrawAlways). Of the caption commands it follows the ones that place text: resume caption
// loading (pop-on: text is loaded off screen and shown by end of caption), roll-up (two to four
// rows, carriage return moves them up) and paint-on (straight onto the screen), erase displayed and
// erase non-displayed memory. Text and positioning services other than the chosen caption channel
// are passed over, as are pairs repeated right after themselves (commands come twice).
#include "BuiltinClasses.h"
#include "RendererPin.h"

#include "FilterGraph/BaseFilter.h"
#include "FilterGraph/Formats.h"
#include "FilterGraph/InputPin.h"
#include "FilterGraph/OutputPin.h"
#include "FilterGraph/Sync.h"
#include "FilterGraph/Uuids.h"
#include "FilterGraph/Vmr.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Text.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <new>
#include <string>

namespace Velmora::FilterGraphInternal {

namespace {

// Turns caption pairs into pictures in two stages, text state first and drawing second. The input
// pin passes each sample to the decoder, which feeds its pairs to the screen under the state lock;
// only a reported change or the redraw setting makes it fetch an output buffer, draw into it and
// deliver it on the same thread. Application calls set service, state and colour from their own
// threads, so they share the state lock or atomics with streaming. These two sizes fix the output
// type, the least buffer size and the drawing alike, and have to stay in step there.
constexpr LONG kCaptionWidth = 320;
constexpr LONG kCaptionHeight = 240;

// What the decoder shows: the rows on screen and the text loaded off screen.
class CaptionScreen {
public:
    // One byte pair of `channel` (0 the first, 1 the second); true when what is shown changed.
    bool Take(BYTE first, BYTE second, int channel) {
        // The top bit of each byte is parity and is dropped: 0x94 0x2C becomes 0x14 0x2C, which
        // erases displayed memory on the first channel.
        first &= 0x7F;
        second &= 0x7F;
        if (first == 0 && second == 0) {
            return false; // padding
        }
        const bool command = first >= 0x10 && first <= 0x1F;
        if (command) {
            // A run of the same command pair acts once. Padding does not break the run, because it
            // returned above before the remembered pair was touched.
            const bool repeated = first == m_lastFirst && second == m_lastSecond;
            m_lastFirst = first;
            m_lastSecond = second;
            if (repeated) {
                return false;
            }
            // The channel is remembered before commands are filtered, since text pairs carry no
            // channel of their own: after a first byte of 0x1C the text belongs to channel 1 until
            // a command with bit 0x08 clear, such as 0x14, comes.
            m_channel = (first & 0x08) != 0 ? 1 : 0;
            if (m_channel != channel || (first & 0x07) != 0x04 || second < 0x20 || second > 0x2F) {
                return false; // another channel, a preamble, a mid-row or tab command
            }
            return Command(second);
        }
        // Text ends a run of commands, so the same carriage return after new text acts again.
        m_lastFirst = 0;
        m_lastSecond = 0;
        if (m_channel != channel) {
            return false;
        }
        bool changed = false;
        for (BYTE character : {first, second}) {
            if (character >= 0x20) {
                // Put stands first in the expression so that the second character is stored even
                // when the first has already reported a change.
                changed = Put(static_cast<char16_t>(character)) || changed;
            }
        }
        return changed;
    }
    // These are the live rows, not a copy, so the decoder's state lock must be held for as long as
    // the caller walks them.
    const std::deque<std::u16string>& Rows() const { return m_shown; }
    // Only the text goes: the mode, the roll-up depth and the channel last addressed stay in force
    // for the pairs that follow.
    void Clear() {
        m_shown.clear();
        m_loading.clear();
    }

private:
    enum class Mode { PopOn, RollUp, PaintOn };

    // The answer says whether the screen needs a new picture, so commands that only switch to
    // another mode or touch the hidden text give false.
    bool Command(BYTE code) {
        switch (code) {
        case 0x20: // resume caption loading
            m_mode = Mode::PopOn;
            return false;
        case 0x25: // roll-up, two to four rows
        case 0x26:
        case 0x27:
            m_mode = Mode::RollUp;
            // 0x25, 0x26 and 0x27 give 2, 3 and 4 rows; a screen holding more loses its oldest
            // rows at once.
            m_rollRows = code - 0x23;
            return Trim();
        case 0x29: // resume direct captioning
            m_mode = Mode::PaintOn;
            return false;
        case 0x2C: { // erase displayed memory
            const bool changed = !m_shown.empty();
            m_shown.clear();
            return changed;
        }
        case 0x2D: // carriage return
            // With two rows, A and B become A, B and an empty row, and Trim then drops A, leaving
            // B above the row that new text fills. An empty screen gets no row here, since Put
            // opens the first one.
            if (m_mode == Mode::RollUp && !m_shown.empty()) {
                m_shown.push_back(u"");
                return Trim();
            }
            return false;
        case 0x2E: // erase non-displayed memory
            m_loading.clear();
            return false;
        case 0x2F: // end of caption: the loaded text is shown
            // The swap shows the loaded rows without copying them. What was on screen lands in
            // m_loading and is cleared, so the next pop-on caption starts from nothing.
            m_shown.swap(m_loading);
            m_loading.clear();
            return true;
        default:
            return false;
        }
    }
    bool Put(char16_t character) {
        std::deque<std::u16string>& rows = m_mode == Mode::PopOn ? m_loading : m_shown;
        if (rows.empty()) {
            rows.push_back(u"");
        }
        // A caption row has 32 columns; characters past that are dropped.
        if (rows.back().size() < 32) {
            rows.back() += character;
        }
        // Pop-on text changes nothing visible until end of caption swaps it in.
        return m_mode != Mode::PopOn;
    }
    // Keeps the newest m_rollRows rows. Both calls come in RollUp mode, where the answer is true
    // even if no row was dropped, so a carriage return that only adds a row still yields a
    // picture.
    bool Trim() {
        bool changed = false;
        while (m_shown.size() > static_cast<size_t>(m_rollRows)) {
            m_shown.pop_front();
            changed = true;
        }
        return changed || m_mode == Mode::RollUp;
    }

    Mode m_mode = Mode::PopOn;
    int m_rollRows = 2;
    int m_channel = 0;
    // The latest command pair without parity. Text sets both to zero, which no command can equal
    // because its first byte is at least 0x10.
    BYTE m_lastFirst = 0;
    BYTE m_lastSecond = 0;
    std::deque<std::u16string> m_shown;
    std::deque<std::u16string> m_loading;
};

class CLine21Decoder;

class CLine21Input final : public CBaseInputPin {
public:
    CLine21Input(CLine21Decoder* decoder, CCritSec* lock, HRESULT* hr);
    HRESULT CheckMediaType(const CMediaType* type) override {
        return type->majortype == MEDIATYPE_AUXLine21Data ? S_OK : S_FALSE;
    }
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;

private:
    CLine21Decoder* m_decoder;
};

class CLine21Output final : public CBaseOutputPin {
public:
    CLine21Output(CBaseFilter* filter, CCritSec* lock, HRESULT* hr)
        : CBaseOutputPin(u"Line 21 output", filter, lock, hr, u"XForm Out") {}
    // Accepts exactly the type GetMediaType offers, so a peer that changes even one rectangle in
    // the format block is refused. Lengths are compared before bytes, which keeps std::equal
    // inside the other block.
    HRESULT CheckMediaType(const CMediaType* type) override {
        CMediaType own;
        GetMediaType(0, &own);
        return type->majortype == own.majortype && type->subtype == own.subtype &&
                       type->formattype == own.formattype && type->cbFormat == own.cbFormat &&
                       std::equal(own.pbFormat, own.pbFormat + own.cbFormat, type->pbFormat)
                   ? S_OK
                   : S_FALSE;
    }
    HRESULT GetMediaType(int position, CMediaType* type) override {
        if (position != 0) {
            return VFW_S_NO_MORE_ITEMS;
        }
        type->InitMediaType();
        type->majortype = MEDIATYPE_Video;
        type->subtype = MEDIASUBTYPE_RGB32;
        type->formattype = FORMAT_VideoInfo;
        VIDEOINFOHEADER info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = kCaptionWidth;
        // A positive height means bottom-up rows, which is why Draw turns its picture over at the
        // end.
        info.bmiHeader.biHeight = kCaptionHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biSizeImage = kCaptionWidth * kCaptionHeight * 4;
        type->SetFormat(reinterpret_cast<const BYTE*>(&info), sizeof info);
        return S_OK;
    }
    // Raises the request to what one picture needs, 320 * 240 * 4 = 307200 bytes, and leaves
    // larger requests alone. An allocator may grant less than asked without failing, so the
    // granted size is checked too.
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override {
        request->cBuffers = std::max<LONG>(request->cBuffers, 1);
        request->cbBuffer = std::max<LONG>(request->cbBuffer, kCaptionWidth * kCaptionHeight * 4);
        request->cbAlign = std::max<LONG>(request->cbAlign, 1);
        ALLOCATOR_PROPERTIES actual{};
        const HRESULT hr = allocator->SetProperties(request, &actual);
        if (FAILED(hr)) {
            return hr;
        }
        return actual.cbBuffer < kCaptionWidth * kCaptionHeight * 4 ? E_FAIL : S_OK;
    }
};

class CLine21Decoder final : public CBaseFilter, public IAMLine21Decoder {
public:
    CLine21Decoder(IUnknown* outer, HRESULT* hr)
        : CBaseFilter(u"Line 21 Decoder", outer, &m_lock, CLSID_Line21Decoder, hr), m_input(this, &m_lock, hr),
          m_output(this, &m_lock, hr) {}

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IAMLine21Decoder) {
            return GetInterface(static_cast<IAMLine21Decoder*>(this), object);
        }
        return CBaseFilter::NonDelegatingQueryInterface(iid, object);
    }
    int GetPinCount() override { return 2; }
    CBasePin* GetPin(int n) override {
        return n == 0 ? static_cast<CBasePin*>(&m_input) : n == 1 ? static_cast<CBasePin*>(&m_output) : nullptr;
    }

    // The streaming thread: decodes the pairs and sends a picture when what is shown changed.
    HRESULT Decode(IMediaSample* sample) {
        BYTE* data = nullptr;
        if (FAILED(sample->GetPointer(&data))) {
            return E_POINTER;
        }
        const LONG length = sample->GetActualDataLength();
        bool changed = false;
        {
            // Held only while the pairs are taken in, since waiting for a buffer and delivering
            // may block. Draw takes it again for the text.
            CAutoLock guard(&m_stateLock);
            const int channel = m_service == AM_L21_CCSERVICE_Caption2 ? 1 : 0;
            // A lone last byte is left out: of 5 bytes the pairs at 0 and 2 are taken. An empty
            // sample runs no turn.
            for (LONG at = 0; at + 1 < length; at += 2) {
                changed = m_screen.Take(data[at], data[at + 1], channel) || changed;
            }
            changed = changed || m_redrawAlways;
        }
        // Tested after decoding, so the caption state keeps up with the stream even while nothing
        // is connected downstream.
        if (!changed || !m_output.IsConnected()) {
            return S_OK;
        }
        IMediaSample* picture = nullptr;
        HRESULT hr = m_output.GetDeliveryBuffer(&picture, nullptr, nullptr, 0);
        if (FAILED(hr)) {
            return hr;
        }
        Draw(picture);
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
        // Only S_OK means that both times are there; for a sample with no time, or a start alone,
        // the picture's times are left as they are.
        if (sample->GetTime(&start, &stop) == S_OK) {
            picture->SetTime(&start, &stop);
        }
        hr = m_output.Deliver(picture);
        // Gives up the reference from GetDeliveryBuffer whatever Deliver answered; otherwise the
        // allocator would run out of buffers.
        picture->Release();
        return hr;
    }
    CLine21Output& Output() { return m_output; }
    void Flushed() {
        CAutoLock guard(&m_stateLock);
        m_screen.Clear();
    }

    // IAMLine21Decoder
    HRESULT GetDecoderLevel(DWORD* level) override { return Answer(level, 1); } // the captions of line 21
    HRESULT GetCurrentService(DWORD* service) override { return Answer(service, m_service); }
    HRESULT SetCurrentService(DWORD service) override {
        if (service > AM_L21_CCSERVICE_XDS) {
            return E_INVALIDARG;
        }
        CAutoLock guard(&m_stateLock);
        // A new service starts with no text, since the rows were decoded for another one. Setting
        // the same service again keeps them.
        if (service != m_service) {
            m_screen.Clear();
        }
        m_service = service;
        return S_OK;
    }
    HRESULT GetServiceState(DWORD* state) override { return Answer(state, m_state); }
    // Off does not stop the decoding: Draw just leaves the text out, so the captions are current
    // when it is turned on again. The change itself sends no picture; it shows with the next one.
    HRESULT SetServiceState(DWORD state) override {
        if (state != AM_L21_CCSTATE_Off && state != AM_L21_CCSTATE_On) {
            return E_INVALIDARG;
        }
        CAutoLock guard(&m_stateLock);
        m_state = state;
        return S_OK;
    }
    HRESULT GetOutputFormat(VideoBitmapHeader* format) override {
        if (format == nullptr) {
            return E_POINTER;
        }
        CMediaType type;
        m_output.GetMediaType(0, &type);
        VIDEOINFOHEADER info{};
        std::copy_n(type.pbFormat, sizeof info, reinterpret_cast<BYTE*>(&info));
        *format = info.bmiHeader;
        return S_OK;
    }
    HRESULT SetOutputFormat(VideoBitmapHeader* format) override {
        return format == nullptr ? E_POINTER : E_NOTIMPL; // one size: 320 x 240, 32 bits
    }
    HRESULT GetBackgroundColor(DWORD* colour) override { return Answer(colour, m_background.load()); }
    HRESULT SetBackgroundColor(DWORD colour) override {
        m_background = colour;
        return S_OK;
    }
    HRESULT GetRedrawAlways(BOOL* always) override {
        if (always == nullptr) {
            return E_POINTER;
        }
        *always = m_redrawAlways ? TRUE : FALSE;
        return S_OK;
    }
    HRESULT SetRedrawAlways(BOOL always) override {
        m_redrawAlways = always != FALSE;
        return S_OK;
    }
    HRESULT GetDrawBackgroundMode(DWORD* mode) override { return Answer(mode, m_backgroundMode.load()); }
    HRESULT SetDrawBackgroundMode(DWORD mode) override {
        if (mode > 1) {
            return E_INVALIDARG;
        }
        m_backgroundMode = mode;
        return S_OK;
    }

private:
    // The background colour, and the shown rows in white near the bottom while the service is on.
    void Draw(IMediaSample* picture) {
        BYTE* bits = nullptr;
        picture->GetPointer(&bits);
        const DWORD background = m_background & 0x00FFFFFF; // a COLORREF: red in the low byte
        // RGB32 stores blue, green, red and an unused byte, the reverse of a COLORREF: red,
        // 0x000000FF, becomes the bytes 0, 0, 0xFF, 0.
        const BYTE pixel[4] = {static_cast<BYTE>(background >> 16), static_cast<BYTE>(background >> 8),
                               static_cast<BYTE>(background), 0};
        for (LONG i = 0; i < kCaptionWidth * kCaptionHeight; ++i) {
            std::copy_n(pixel, 4, bits + i * 4);
        }
        picture->SetActualDataLength(kCaptionWidth * kCaptionHeight * 4);
        std::u16string text;
        {
            CAutoLock guard(&m_stateLock);
            // Leaving here skips the turning of the rows below, which a plain fill does not need.
            if (m_state != AM_L21_CCSTATE_On || m_service == AM_L21_CCSERVICE_None) {
                return;
            }
            for (const std::u16string& row : m_screen.Rows()) {
                // The rows are joined into a copy so that the lock is free again before the GDI
                // work starts.
                text += (text.empty() ? u"" : u"\n") + row;
            }
        }
        // Drawn top-down, then turned into the picture's bottom-up rows.
        PixelBuffer buffer{bits, kCaptionWidth, kCaptionHeight, kCaptionWidth * 4, 32};
        HDC dc = CreateBufferDC(buffer);
        if (!dc) {
            return;
        }
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
        // Rows centred, the last one near the bottom.
        RECT place{16, 16, kCaptionWidth - 16, kCaptionHeight - 16};
        RECT measured = place;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
        // The box ends at 224, so text 32 high starts at 192. Text higher than 208 starts at 16
        // and is cut at the bottom.
        place.top = std::max<LONG>(place.top, place.bottom - (measured.bottom - measured.top));
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &place, DT_CENTER | DT_WORDBREAK);
        DeleteDC(dc);
        // Rows 0 and 239 change places, then 1 and 238, up to 119 and 120.
        for (LONG top = 0, bottom = kCaptionHeight - 1; top < bottom; ++top, --bottom) {
            std::swap_ranges(bits + top * kCaptionWidth * 4, bits + (top + 1) * kCaptionWidth * 4,
                             bits + bottom * kCaptionWidth * 4);
        }
    }

    CCritSec m_lock;
    CCritSec m_stateLock; // the screen and the settings, on the streaming thread and the callers'
    // The pins come after m_lock because they are given its address; members are destroyed in
    // reverse order, so the lock outlives them.
    CLine21Input m_input;
    CLine21Output m_output;
    CaptionScreen m_screen;
    DWORD m_service = AM_L21_CCSERVICE_Caption1;
    DWORD m_state = AM_L21_CCSTATE_On;
    std::atomic<DWORD> m_background{0};
    std::atomic<DWORD> m_backgroundMode{1}; // opaque
    std::atomic<bool> m_redrawAlways{false};
};

CLine21Input::CLine21Input(CLine21Decoder* decoder, CCritSec* lock, HRESULT* hr)
    : CBaseInputPin(u"Line 21 input", decoder, lock, hr, u"Line21 In"), m_decoder(decoder) {}

HRESULT CLine21Input::Receive(IMediaSample* sample) {
    const HRESULT hr = CheckStreaming();
    // Success codes other than S_OK go straight back too, because S_FALSE is how a DirectShow pin
    // turns samples away during a flush.
    if (hr != S_OK) {
        return hr;
    }
    return sample == nullptr ? E_POINTER : m_decoder->Decode(sample);
}

HRESULT CLine21Input::EndOfStream() {
    return m_decoder->Output().IsConnected() ? m_decoder->Output().DeliverEndOfStream() : S_OK;
}

HRESULT CLine21Input::BeginFlush() {
    // The pin starts flushing before the text is cleared, so that late samples are turned away
    // instead of filling the screen again.
    CBaseInputPin::BeginFlush();
    m_decoder->Flushed();
    return m_decoder->Output().IsConnected() ? m_decoder->Output().DeliverBeginFlush() : S_OK;
}

HRESULT CLine21Input::EndFlush() {
    CBaseInputPin::EndFlush();
    return m_decoder->Output().IsConnected() ? m_decoder->Output().DeliverEndFlush() : S_OK;
}

} // namespace

// Null means that memory ran out. Errors met during construction come back through hr with a
// non-null object, so the pointer alone does not tell success.
CUnknown* CreateLine21Decoder(IUnknown* outer, HRESULT* hr) {
    auto* decoder = new (std::nothrow) CLine21Decoder(outer, hr);
    if (decoder == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return decoder;
}

} // namespace Velmora::FilterGraphInternal
