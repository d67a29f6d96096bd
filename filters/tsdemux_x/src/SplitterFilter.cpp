// The transport-stream splitter filter: pins, queues, state changes, seeking by bit rate, the clock of
// a live graph and the settings interface.
#include "SplitterFilter.h"

#include "PcrEstimate.h"

#include "COM/TaskMemory.h"
#include "FilterGraph/Uuids.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

namespace Velmora {

namespace {

constexpr LONG kOutputBuffers = 2000;
// A transport packet of 188 bytes has 184 left after its 4-byte header, so a sample holds the
// payload of one packet at most.
constexpr LONG kOutputBufferSize = 184;
constexpr LONG kQueueBatch = 50;
// The segment is left open-ended: the stop position limits what the reader reads, not the segment
// announced downstream.
constexpr REFERENCE_TIME kSegmentEnd = 0x7F00000000000000LL;
constexpr DWORD kPullCapabilities = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards |
                                    AM_SEEKING_CanSeekBackwards | AM_SEEKING_CanGetCurrentPos |
                                    AM_SEEKING_CanGetStopPos | AM_SEEKING_CanGetDuration;

// Copies by memcpy because an offset in the block need not be aligned for T. The caller makes sure
// that offset plus size stays inside the block.
template <class T> void PutAt(std::vector<BYTE>& block, size_t offset, T value) {
    std::memcpy(block.data() + offset, &value, sizeof value);
}

bool IsAbsolute(DWORD flags) {
    return (flags & AM_SEEKING_PositioningBitsMask) == AM_SEEKING_AbsolutePositioning;
}

} // namespace

// Builds the MPEG-2 video format block by byte offsets: a fixed part, then the sequence header,
// which the connected decoder gets from the media type. The block starts out zeroed, so fields not
// written here, such as the target rectangle, read as 0.
CMediaType Mpeg2VideoType(const TsDemux::VideoFormat& format) {
    namespace L = Mpeg2VideoInfoLayout;
    CMediaType type(&MEDIATYPE_Video);
    type.SetSubtype(&MEDIASUBTYPE_MPEG2_VIDEO);
    type.SetFormatType(&FORMAT_MPEG2Video);
    std::vector<BYTE> block(L::kSequenceHeader + format.header.size(), 0);
    // Offsets 8 and 12 of a RECT are its right and bottom edges; left and top stay 0, so the
    // source rectangle is the whole picture.
    PutAt<int32_t>(block, L::kSource + 8, format.width);
    PutAt<int32_t>(block, L::kSource + 12, format.height);
    PutAt<uint32_t>(block, L::kBitRate, format.bitRate);
    PutAt<int64_t>(block, L::kAvgTimePerFrame, format.avgTimePerFrame);
    PutAt<uint32_t>(block, L::kInterlaceFlags, 1);
    // The aspect ratio is given as 4:3 whatever the picture size.
    PutAt<uint32_t>(block, L::kPictAspectX, 4);
    PutAt<uint32_t>(block, L::kPictAspectY, 3);
    // 40 is the size of a BITMAPINFOHEADER, which starts with its own size; width, height and the
    // two resolutions follow at offsets 4, 8, 24 and 28.
    PutAt<uint32_t>(block, L::kBitmapHeader, 40);
    PutAt<int32_t>(block, L::kBitmapHeader + 4, format.width);
    PutAt<int32_t>(block, L::kBitmapHeader + 8, format.height);
    PutAt<int32_t>(block, L::kBitmapHeader + 24, format.xPelsPerMeter);
    PutAt<int32_t>(block, L::kBitmapHeader + 28, format.yPelsPerMeter);
    PutAt<uint32_t>(block, L::kSequenceHeaderLength, static_cast<uint32_t>(format.header.size()));
    PutAt<uint32_t>(block, L::kProfile, format.profile);
    PutAt<uint32_t>(block, L::kLevel, format.level);
    std::copy(format.header.begin(), format.header.end(), block.begin() + L::kSequenceHeader);
    type.SetFormat(block.data(), static_cast<ULONG>(block.size()));
    return type;
}

// Offers the same wave format under two subtypes, the audio payload first, so a decoder that knows
// just one of them can still connect.
std::vector<CMediaType> Mpeg1AudioTypes(const TsDemux::AudioFormat& format) {
    CMediaType type(&MEDIATYPE_Audio);
    type.SetSubtype(&MEDIASUBTYPE_MPEG1AudioPayload);
    type.SetFormatType(&FORMAT_WaveFormatEx);
    type.SetFormat(reinterpret_cast<const BYTE*>(&format.wave), sizeof format.wave);
    CMediaType payload(type);
    payload.SetSubtype(&MEDIASUBTYPE_MPEG1Payload);
    return {type, payload};
}

// The clock.

CSplitterClock::CSplitterClock(IUnknown* outer, HRESULT* hr)
    : CBaseReferenceClock(u"CSplitterClock", outer, hr) {}

REFERENCE_TIME CSplitterClock::GetPrivateTime() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // Reference time counts in 100 ns, so a second of 1,000,000,000 ns becomes 10,000,000. The
    // steady clock does not jump when the system time is set, which would upset a running graph.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
}

// The input pin.

CSplitterInputPin::CSplitterInputPin(CSplitterFilterBase* filter, CCritSec* lock, HRESULT* hr)
    : CBaseInputPin(u"CSplitterInputPin", filter, lock, hr, u"Input"), m_splitter(filter), m_reader(this) {}

HRESULT CSplitterInputPin::CheckMediaType(const CMediaType* mediaType) {
    if (mediaType == nullptr) {
        return E_POINTER;
    }
    return m_splitter->CheckInputType(mediaType);
}

// Decides between pull and push for the whole connection. A reader that cannot be connected is no
// failure: m_pull stays false and the later methods take the push path through the pin's own
// allocator.
HRESULT CSplitterInputPin::CheckConnect(IPin* pin) {
    HRESULT hr = CBaseInputPin::CheckConnect(pin);
    if (FAILED(hr)) {
        return hr;
    }
    IMemAllocator* allocator = nullptr;
    hr = GetAllocator(&allocator);
    if (FAILED(hr)) {
        return hr;
    }
    // A source that cannot be pulled with our allocator pushes to us instead.
    m_pull = m_reader.Connect(pin, allocator, true) == S_OK;
    // Gives back the reference GetAllocator handed out; the reader keeps the one it got from
    // RequestAllocator.
    allocator->Release();
    return S_OK;
}

HRESULT CSplitterInputPin::CompleteConnect(IPin* receivePin) {
    const HRESULT hr = CBaseInputPin::CompleteConnect(receivePin);
    if (FAILED(hr)) {
        return hr;
    }
    // The filter builds its parser from the pin's current media type, so the base class has to
    // finish its part first.
    return m_splitter->CompleteConnect(receivePin);
}

HRESULT CSplitterInputPin::BreakConnect() {
    // The parser and the outputs go first, while the input is still connected; then the reader
    // gives up its references to the source. The allocator is dropped last so that the next
    // connection starts without the old one's settings.
    m_splitter->BreakConnect();
    if (m_pull) {
        m_reader.Disconnect();
        m_pull = false;
    }
    const HRESULT hr = CBaseInputPin::BreakConnect();
    if (m_pAllocator != nullptr) {
        m_pAllocator->Release();
        m_pAllocator = nullptr;
    }
    return hr;
}

HRESULT CSplitterInputPin::Active() {
    // The offset counts from where the reader starts, so each run begins again at 0 and
    // CurrentPosition adds the segment start.
    m_lastOffset = 0;
    if (m_pull) {
        return m_reader.Active();
    }
    return m_pAllocator != nullptr ? m_pAllocator->Commit() : S_OK;
}

HRESULT CSplitterInputPin::Inactive() {
    if (m_pull) {
        // The reader's thread has been joined when this returns, so no more samples come from it.
        m_reader.Inactive();
    } else if (m_pAllocator != nullptr) {
        m_pAllocator->Decommit();
    }
    m_bFlushing = FALSE;
    return CBaseInputPin::Inactive();
}

HRESULT CSplitterInputPin::Receive(IMediaSample* sample) {
    // Held during the whole parse: EndFlush, EndOfStream and Stop take the same lock before they
    // reset the parser, so they wait for a sample in progress.
    CAutoLock receive(&m_splitter->m_receiveLock);
    HRESULT hr = CBaseInputPin::Receive(sample);
    if (hr != S_OK) {
        return hr;
    }
    if (m_pull) {
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
        if (SUCCEEDED(sample->GetTime(&start, &stop))) {
            // In pull mode sample times are bytes times UNITS, relative to the reader's aligned
            // start, so the division gives a byte offset. A pushed sample's times have no such
            // meaning and are left alone.
            m_lastOffset = start / UNITS;
        }
    }
    hr = m_splitter->Receive(sample);
    // Any result but S_OK from the splitter ends the stream; only a failure also aborts the graph
    // with an event. EndOfStream takes the receive lock a second time, which a critical section
    // allows on the same thread.
    if (hr != S_OK) {
        if (FAILED(hr)) {
            m_splitter->NotifyEvent(EC_ERRORABORT, hr, 0);
        }
        EndOfStream();
    }
    return hr;
}

HRESULT CSplitterInputPin::EndOfStream() {
    CAutoLock receive(&m_splitter->m_receiveLock);
    // A pin that is flushing or stopped does not pass the end on, so a late one cannot reach the
    // outputs in the middle of a seek.
    const HRESULT hr = CheckStreaming();
    if (hr != S_OK) {
        return hr;
    }
    return m_splitter->EndOfStream();
}

HRESULT CSplitterInputPin::BeginFlush() {
    // The receive lock is not taken here: a Receive in progress may hold it while it waits for an
    // output buffer, and this flush is what sets it free.
    CAutoLock lock(&m_splitter->m_filterLock);
    CBaseInputPin::BeginFlush();
    return m_splitter->BeginFlush();
}

HRESULT CSplitterInputPin::EndFlush() {
    // Here the receive lock is needed: a Receive still on its way out has to leave the parser
    // before the filter resets it.
    CAutoLock receive(&m_splitter->m_receiveLock);
    CBaseInputPin::EndFlush();
    return m_splitter->EndFlush();
}

void CSplitterInputPin::OnReaderError(HRESULT hr) {
    if (FAILED(hr)) {
        m_splitter->NotifyEvent(EC_ERRORABORT, hr, 0);
    }
    // The end of stream follows the error event, so the outputs finish instead of waiting for data
    // that will not come.
    EndOfStream();
}

// The output pins.

CSplitterOutputPin::CSplitterOutputPin(CSplitterFilterBase* filter, CCritSec* lock, HRESULT* hr,
                                       const char16_t* name)
    : CBaseOutputPin(u"CSplitterOutputPin", filter, lock, hr, name), m_splitter(filter) {}

CSplitterOutputPin::~CSplitterOutputPin() = default;

HRESULT CSplitterOutputPin::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (iid == IID_IMediaSeeking) {
        return GetInterface(static_cast<IMediaSeeking*>(this), object);
    }
    if (iid == IID_IAMPushSource) {
        return GetInterface(static_cast<IAMPushSource*>(this), object);
    }
    if (iid == IID_IAMLatency) {
        return GetInterface(static_cast<IAMLatency*>(this), object);
    }
    return CBaseOutputPin::NonDelegatingQueryInterface(iid, object);
}

HRESULT CSplitterOutputPin::AddMediaType(const CMediaType& type) {
    try {
        m_types.push_back(type);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Tells enumerators already handed out that their list of types is out of date.
    IncrementTypeVersion();
    return S_OK;
}

HRESULT CSplitterOutputPin::CheckMediaType(const CMediaType* mediaType) {
    if (mediaType == nullptr) {
        return E_POINTER;
    }
    // A type has to equal one of those offered; anything else is refused with S_FALSE, which is a
    // success code, so callers must compare with S_OK.
    return std::find(m_types.begin(), m_types.end(), *mediaType) != m_types.end() ? S_OK : S_FALSE;
}

HRESULT CSplitterOutputPin::GetMediaType(int position, CMediaType* mediaType) {
    if (position < 0) {
        return E_INVALIDARG;
    }
    if (static_cast<size_t>(position) >= m_types.size()) {
        // Also a success code: a caller that tests only for failure would go on with a type that
        // was never filled in.
        return VFW_S_NO_MORE_ITEMS;
    }
    *mediaType = m_types[static_cast<size_t>(position)];
    return S_OK;
}

// SetPositions uses this to let only the video output move the file. A graph may send the same
// seek up both its video and its audio branch, and obeying both would restart the reader twice.
bool CSplitterOutputPin::OffersVideo() const {
    return std::any_of(m_types.begin(), m_types.end(),
                       [](const CMediaType& type) { return type.subtype == MEDIASUBTYPE_MPEG2_VIDEO; });
}

HRESULT CSplitterOutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
    ALLOCATOR_PROPERTIES wanted = *request;
    wanted.cBuffers = kOutputBuffers;
    wanted.cbBuffer = kOutputBufferSize;
    wanted.cbAlign = 1;
    wanted.cbPrefix = 0;
    // The size check comes before the copy, so the bit rate is never read from a format block too
    // short to hold it.
    if (m_mt.formattype == FORMAT_MPEG2Video && m_mt.cbFormat >= Mpeg2VideoInfoLayout::kSequenceHeader) {
        uint32_t bitRate = 0;
        std::memcpy(&bitRate, m_mt.pbFormat + Mpeg2VideoInfoLayout::kBitRate, sizeof bitRate);
        // One buffer per transport packet of a second of video; a stream of variable rate (0) keeps
        // the default count rather than none at all.
        if (bitRate / 1472 > 0) {
            // 1472 is 184 bytes in bits. A stream of 6,000,000 bit/s gets 4076 buffers; a rate
            // below 1472 divides to 0 and keeps the 2000.
            wanted.cBuffers = static_cast<LONG>(bitRate / 1472);
        }
    }
    ALLOCATOR_PROPERTIES actual{};
    // Deliver limits each copy by the sample's own size, so it does not depend on the allocator
    // granting what was asked.
    return allocator->SetProperties(&wanted, &actual);
}

HRESULT CSplitterOutputPin::Active() {
    // Set before the connection test; the first sample of the run then carries the mark and opens
    // a new segment.
    m_discontinuity = true;
    if (!IsConnected()) {
        return S_OK;
    }
    HRESULT hr = CBaseOutputPin::Active();
    if (FAILED(hr)) {
        return hr;
    }
    hr = S_OK;
    // The queue delivers on a thread of its own in exact batches of 50, so a slow decoder does not
    // hold up parsing at once. An incomplete batch stays in the queue until SendAnyway or the end
    // of the stream pushes it out.
    m_queue.reset(new (std::nothrow)
                      COutputQueue(GetConnected(), &hr, FALSE, TRUE, kQueueBatch, TRUE, kQueueBatch, 0));
    if (!m_queue) {
        return E_OUTOFMEMORY;
    }
    if (FAILED(hr)) {
        m_queue.reset();
    }
    return hr;
}

HRESULT CSplitterOutputPin::Inactive() {
    // The base class decommits the allocator first, which releases a thread waiting for a buffer;
    // then the queue and its thread can go.
    const HRESULT hr = CBaseOutputPin::Inactive();
    m_queue.reset();
    return hr;
}

HRESULT CSplitterOutputPin::DeliverEndOfStream() {
    if (m_queue) {
        // Sent through the queue so that it arrives behind the samples still waiting there.
        m_queue->EOS();
    }
    return S_OK;
}

HRESULT CSplitterOutputPin::DeliverBeginFlush() {
    if (m_queue) {
        m_queue->BeginFlush();
    }
    return S_OK;
}

HRESULT CSplitterOutputPin::DeliverEndFlush() {
    // The first sample after a flush has to announce the new segment, which a seek has moved.
    m_discontinuity = true;
    if (m_queue) {
        m_queue->EndFlush();
    }
    return S_OK;
}

void CSplitterOutputPin::SendAnyway() {
    if (m_queue) {
        m_queue->SendAnyway();
    }
}

// Copies one piece of payload into a sample and queues it. Bytes past 184 are not carried over to
// another sample, so callers pass a packet's payload at a time. With every buffer in use
// GetDeliveryBuffer waits, which slows the parser to the pace of the decoder.
HRESULT CSplitterOutputPin::Deliver(const uint8_t* data, size_t length, int64_t start, bool hasTime) {
    if (!IsConnected() || !m_queue) {
        // S_FALSE marks an output without a peer or a run, which is no error: the other outputs go
        // on.
        return S_FALSE;
    }
    IMediaSample* sample = nullptr;
    HRESULT hr = GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
    if (FAILED(hr)) {
        return hr;
    }
    BYTE* buffer = nullptr;
    if (FAILED(sample->GetPointer(&buffer)) || buffer == nullptr) {
        sample->Release();
        // A sample without memory is dropped and counted as delivered, so the stream continues.
        return S_OK;
    }
    const size_t take = std::min({length, static_cast<size_t>(kOutputBufferSize),
                                  static_cast<size_t>(std::max<LONG>(sample->GetSize(), 0))});
    std::memcpy(buffer, data, take);
    sample->SetActualDataLength(static_cast<LONG>(take));
    // Only a piece that comes with a time is stamped and marked as a sync point; the others
    // continue the one before. The stop is just 100 ns after the start, because the real length is
    // not known here.
    if (hasTime) {
        REFERENCE_TIME from = start;
        REFERENCE_TIME to = start + 1;
        sample->SetTime(&from, &to);
        sample->SetSyncPoint(TRUE);
    }
    // The exchange reads and clears the mark in one step, so a mark set by another thread
    // meanwhile is kept for the next sample. The new segment is queued ahead of the sample it
    // applies to.
    if (m_discontinuity.exchange(false)) {
        sample->SetDiscontinuity(TRUE);
        m_queue->NewSegment(m_splitter->m_segmentStart, kSegmentEnd, 1.0);
    }
    // The queue takes over the reference to the sample, so it is not released here.
    return m_queue->Receive(sample);
}

// Seeking: times become byte positions at the bit rate estimated from the file's clock references.

HRESULT CSplitterOutputPin::GetCapabilities(DWORD* capabilities) {
    if (capabilities == nullptr) {
        return E_POINTER;
    }
    *capabilities = m_splitter->IsPull() ? kPullCapabilities : 0;
    return S_OK;
}

HRESULT CSplitterOutputPin::CheckCapabilities(DWORD* capabilities) {
    if (capabilities == nullptr) {
        return E_POINTER;
    }
    if (!m_splitter->IsPull()) {
        return E_FAIL;
    }
    if (*capabilities == kPullCapabilities) {
        return S_OK;
    }
    *capabilities &= kPullCapabilities;
    return *capabilities != 0 ? S_FALSE : E_FAIL;
}

HRESULT CSplitterOutputPin::IsFormatSupported(const GUID* format) {
    if (format == nullptr) {
        return E_POINTER;
    }
    return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
}

HRESULT CSplitterOutputPin::QueryPreferredFormat(GUID* format) {
    if (format == nullptr) {
        return E_POINTER;
    }
    *format = TIME_FORMAT_MEDIA_TIME;
    return S_OK;
}

HRESULT CSplitterOutputPin::GetTimeFormat(GUID* format) {
    return QueryPreferredFormat(format);
}

HRESULT CSplitterOutputPin::IsUsingTimeFormat(const GUID* format) {
    return IsFormatSupported(format);
}

HRESULT CSplitterOutputPin::SetTimeFormat(const GUID* format) {
    return format == nullptr ? E_POINTER : E_NOTIMPL;
}

HRESULT CSplitterOutputPin::GetDuration(LONGLONG* duration) {
    if (duration == nullptr) {
        return E_POINTER;
    }
    // The value is the estimate made when the input was connected; it stays 0 if no usable clock
    // references were found.
    if (!m_splitter->InputConnected() || !m_splitter->IsPull()) {
        return E_NOTIMPL;
    }
    *duration = m_splitter->m_duration;
    return S_OK;
}

HRESULT CSplitterOutputPin::GetStopPosition(LONGLONG* stop) {
    if (stop == nullptr) {
        return E_POINTER;
    }
    *stop = m_splitter->m_stop;
    return S_OK;
}

HRESULT CSplitterOutputPin::CurrentPosition(LONGLONG* current) {
    const LONGLONG bytesPerSecond = m_splitter->m_bitRate.load() / 8;
    *current = m_splitter->m_segmentStart;
    // At 8,000,000 bit/s a second is 1,000,000 bytes, so an offset of 2,500,000 adds 25,000,000,
    // or 2.5 seconds. Without a bit rate the position stays at the segment start, which also
    // avoids a division by zero.
    if (bytesPerSecond > 0) {
        *current += m_splitter->InputPin()->LastReceivedOffset() * UNITS / bytesPerSecond;
    }
    return S_OK;
}

HRESULT CSplitterOutputPin::GetCurrentPosition(LONGLONG* current) {
    if (current == nullptr) {
        return E_POINTER;
    }
    if (!m_splitter->InputConnected() || !m_splitter->IsPull()) {
        return E_NOTIMPL;
    }
    return CurrentPosition(current);
}

HRESULT CSplitterOutputPin::GetPositions(LONGLONG* current, LONGLONG* stop) {
    if (current == nullptr || stop == nullptr) {
        return E_POINTER;
    }
    if (!m_splitter->InputConnected() || !m_splitter->IsPull()) {
        return E_NOTIMPL;
    }
    *stop = m_splitter->m_stop;
    return CurrentPosition(current);
}

HRESULT CSplitterOutputPin::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop,
                                         DWORD stopFlags) {
    if (!OffersVideo() || !m_splitter->InputConnected() || !m_splitter->IsPull()) {
        return E_NOTIMPL;
    }
    // Needed whatever the flags say, since the stop is compared with the duration below and cut
    // back in the caller's variable.
    if (stop == nullptr) {
        return E_POINTER;
    }
    // The filter lock before the reader's, as a state change takes them.
    CAutoLock lock(&m_splitter->m_filterLock);
    CSplitterPullReader& reader = m_splitter->InputPin()->Reader();
    LONGLONG length = 0;
    HRESULT hr = reader.Length(&length);
    if (FAILED(hr)) {
        return hr;
    }
    if (*stop > m_splitter->m_duration) {
        *stop = m_splitter->m_duration;
    }
    const uint32_t bitRate = m_splitter->m_bitRate;
    const auto positionOf = [&](LONGLONG time) { return TsDemux::BytePositionOf(time, bitRate, length); };
    // A new start, with or without a new stop, is handled here; a stop alone comes further down.
    // Relative and incremental starts are refused before anything is changed.
    if ((currentFlags & AM_SEEKING_PositioningBitsMask) != 0) {
        if (current == nullptr) {
            return E_POINTER;
        }
        if (!IsAbsolute(currentFlags)) {
            return E_NOTIMPL;
        }
        // Unless an absolute stop replaces it, -1 times UNITS reaches the reader as a negative
        // stop, which it takes as the end of the file.
        LONGLONG stopPosition = -1;
        if (IsAbsolute(stopFlags)) {
            stopPosition = positionOf(*stop);
            m_splitter->m_stop = *stop;
        }
        // The reader's thread starts again inside Seek: its first new segment already starts here.
        const REFERENCE_TIME former = m_splitter->m_segmentStart.exchange(*current);
        hr = reader.Seek(positionOf(*current) * UNITS, stopPosition * UNITS);
        if (FAILED(hr)) {
            // A failed seek leaves the reader where it was, so the segment start must again match
            // its position.
            m_splitter->m_segmentStart = former;
        }
        return hr;
    }
    if (IsAbsolute(stopFlags)) {
        // A stop at the duration means the end of the file itself, not a byte position worked out
        // from an estimated bit rate that might fall short of it.
        const LONGLONG stopPosition = *stop < m_splitter->m_duration ? positionOf(*stop) : -1;
        m_splitter->m_stop = *stop;
        // The start of -1 is the reader's marker for "keep the start" and must not be multiplied
        // by UNITS as the stop is.
        return reader.Seek(-1, stopPosition * UNITS);
    }
    return S_OK;
}

HRESULT CSplitterOutputPin::GetAvailable(LONGLONG* earliest, LONGLONG* latest) {
    if (earliest == nullptr || latest == nullptr) {
        return E_POINTER;
    }
    *earliest = 0;
    *latest = 0;
    return GetDuration(latest);
}

HRESULT CSplitterOutputPin::SetRate(double rate) {
    return rate == 1.0 ? S_OK : kUnsupportedRate;
}

HRESULT CSplitterOutputPin::GetRate(double* rate) {
    if (rate == nullptr) {
        return E_POINTER;
    }
    *rate = 1.0;
    return S_OK;
}

HRESULT CSplitterOutputPin::GetPreroll(LONGLONG* preroll) {
    if (preroll == nullptr) {
        return E_POINTER;
    }
    *preroll = 0;
    return S_OK;
}

HRESULT CSplitterOutputPin::GetPushSourceFlags(ULONG* flags) {
    if (flags == nullptr) {
        return E_POINTER;
    }
    *flags = 0;
    return S_OK;
}

// The generic splitter.

CSplitterFilterBase::CSplitterFilterBase(const char16_t* name, IUnknown* outer, REFCLSID clsid, HRESULT* hr)
    : CBaseFilter(name, outer, &m_filterLock, clsid, hr) {
    // A constructor cannot return a failure, so a missing pin or clock is reported through `hr`.
    // The clock gets the filter's owner as its outer object, so that both answer as one COM
    // object.
    m_input.reset(new (std::nothrow) CSplitterInputPin(this, &m_filterLock, hr));
    m_clock.reset(new (std::nothrow) CSplitterClock(GetOwner(), hr));
    if ((!m_input || !m_clock) && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
}

CSplitterFilterBase::~CSplitterFilterBase() {
    // Peers are disconnected while the input and the parser still exist. The output pins
    // themselves move to m_retired and are freed with the filter's members.
    RemoveOutputs();
    m_input.reset();
    m_parser.reset();
}

HRESULT CSplitterFilterBase::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (iid == IID_IReferenceClock) {
        // A file is read at its own pace: only a live graph runs on this filter's clock.
        if (object == nullptr) {
            return E_POINTER;
        }
        if (IsPull() || !m_clock) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // The clock's own QueryInterface would go to the owner and come back here, so the
        // non-delegating one is called.
        return m_clock->NonDelegatingQueryInterface(iid, object);
    }
    if (iid == IID_IAMFilterMiscFlags) {
        return GetInterface(static_cast<IAMFilterMiscFlags*>(this), object);
    }
    return CBaseFilter::NonDelegatingQueryInterface(iid, object);
}

int CSplitterFilterBase::GetPinCount() {
    CAutoLock pins(&m_pinListLock);
    return static_cast<int>(m_outputs.size()) + (m_input ? 1 : 0);
}

// The input is pin 0 and the outputs follow: with an input, 1 gives m_outputs[0]. A number past
// the end gives null, which ends an enumeration.
CBasePin* CSplitterFilterBase::GetPin(int n) {
    CAutoLock pins(&m_pinListLock);
    if (n < 0) {
        return nullptr;
    }
    if (m_input) {
        if (n == 0) {
            return m_input.get();
        }
        --n;
    }
    return static_cast<size_t>(n) < m_outputs.size() ? m_outputs[static_cast<size_t>(n)] : nullptr;
}

// Leaving the stopped state works from the outputs back to the input: queues and buffers have to
// be ready before the first sample can arrive.
HRESULT CSplitterFilterBase::Pause() {
    CAutoLock lock(&m_filterLock);
    if (m_State == State_Stopped) {
        std::vector<CSplitterOutputPin*> outputs;
        // The pins are collected first so that the loop can stop at the first one that fails.
        ForEachOutput([&outputs](CSplitterOutputPin* pin) { outputs.push_back(pin); });
        for (CSplitterOutputPin* pin : outputs) {
            if (pin->IsConnected()) {
                const HRESULT hr = pin->Active();
                if (FAILED(hr)) {
                    return hr;
                }
            }
        }
        CAutoLock receive(&m_receiveLock);
        // The state changes before the input starts, because a pin of a stopped filter refuses
        // samples. The receive lock holds the reader's first sample back until this method is
        // done; the reader's start waits only for its request to be taken, so the two do not block
        // each other.
        m_State = State_Paused;
        if (m_parser) {
            m_parser->Reset();
        }
        if (InputConnected()) {
            const HRESULT hr = m_input->Active();
            if (FAILED(hr)) {
                return hr;
            }
        }
        return S_OK;
    }
    const HRESULT hr = CBaseFilter::Pause();
    if (!IsPull()) {
        // A live stream paused and run again starts each output anew.
        ForEachOutput([](CSplitterOutputPin* pin) { pin->SetDiscontinuity(true); });
    }
    return hr;
}

HRESULT CSplitterFilterBase::Stop() {
    CAutoLock lock(&m_filterLock);
    if (m_State != State_Stopped) {
        if (InputConnected()) {
            // Comes before the receive lock is taken: the reader's thread may need that lock to
            // finish its last sample, and this call waits for the thread to end.
            m_input->Inactive();
        }
        CAutoLock receive(&m_receiveLock);
        ForEachOutput([](CSplitterOutputPin* pin) {
            if (pin->IsConnected()) {
                pin->Inactive();
            }
        });
        if (m_parser) {
            m_parser->Reset();
        }
        m_State = State_Stopped;
    }
    // Outputs for the formats a run learned (push mode parsing its input) appear now.
    if (m_parser) {
        m_parser->OnStop();
    }
    return S_OK;
}

// Leaves the parser alone, since a Receive may still be running in it; EndFlush resets it under
// the receive lock.
HRESULT CSplitterFilterBase::BeginFlush() {
    ForEachOutput([](CSplitterOutputPin* pin) {
        if (pin->IsConnected()) {
            pin->DeliverBeginFlush();
        }
    });
    return S_OK;
}

HRESULT CSplitterFilterBase::EndFlush() {
    if (m_parser) {
        // The remains of the old position are dropped before the outputs accept data again.
        m_parser->Reset();
    }
    ForEachOutput([](CSplitterOutputPin* pin) {
        if (pin->IsConnected()) {
            pin->DeliverEndFlush();
        }
    });
    return S_OK;
}

HRESULT CSplitterFilterBase::EndOfStream() {
    if (m_parser) {
        m_parser->Reset();
    }
    ForEachOutput([](CSplitterOutputPin* pin) {
        if (pin->IsConnected()) {
            pin->DeliverEndOfStream();
        }
    });
    return S_OK;
}

HRESULT CSplitterFilterBase::CompleteConnect(IPin*) {
    // The parser comes first, because the initial scan runs on it and may add output pins through
    // the host. The buffer needs are asked for after the scan, and the clock estimate is made
    // last.
    HRESULT hr = CreateParser(m_input->CurrentMediaType());
    if (FAILED(hr)) {
        return hr;
    }
    IAsyncReader* reader = IsPull() ? m_input->Reader().Reader() : nullptr;
    if (reader != nullptr) {
        ReaderByteSource source(reader);
        hr = m_parser->InitialScan(&source);
    } else {
        // A pushed stream cannot be read ahead, so the parser gets no source to scan.
        hr = m_parser->InitialScan(nullptr);
    }
    if (FAILED(hr)) {
        return hr;
    }
    // The parser adjusts the allocator's present values. The reader asks for the properties at
    // each start, so a changed buffer size reaches it without further steps.
    if (IMemAllocator* allocator = m_input->Allocator()) {
        ALLOCATOR_PROPERTIES properties{};
        allocator->GetProperties(&properties);
        m_parser->GetBufferRequirements(&properties.cbBuffer, &properties.cBuffers);
        ALLOCATOR_PROPERTIES actual{};
        allocator->SetProperties(&properties, &actual);
    }
    if (reader != nullptr) {
        // A new source reads from byte 0, whatever position the scan left the former one at.
        ReaderByteSource source(reader);
        const TsDemux::PcrEstimate estimate = TsDemux::EstimateFromPcrs(source);
        // Without an estimate duration and bit rate keep their earlier values, 0 after a
        // disconnection, and CurrentPosition copes with a rate of 0.
        if (estimate.found) {
            m_duration = estimate.duration;
            m_stop = estimate.duration;
            m_bitRate = estimate.bitRate;
        }
    }
    return S_OK;
}

HRESULT CSplitterFilterBase::BreakConnect() {
    m_parser.reset();
    RemoveOutputs();
    m_segmentStart = 0;
    m_stop = -1;
    m_duration = 0;
    m_bitRate = 0;
    return S_OK;
}

void CSplitterFilterBase::RemoveOutputs() {
    // The filter lock is taken before the pin list lock, as in CreateOutputPin; the reverse order
    // in one of them could deadlock.
    CAutoLock lock(&m_filterLock);
    CAutoLock pins(&m_pinListLock);
    for (CSplitterOutputPin* pin : m_outputs) {
        IncrementPinVersion();
        if (IPin* peer = pin->GetConnected()) {
            // Each pin holds its own link to the other, so both sides have to be disconnected.
            peer->Disconnect();
            pin->Disconnect();
        }
        // Callers may still hold the pin: it is freed with the filter.
        m_retired.emplace_back(pin);
    }
    m_outputs.clear();
}

TsDemux::ISplitterStreamSink* CSplitterFilterBase::Host::CreateOutputPin(const std::u16string& name,
                                                                         bool video) {
    HRESULT hr = S_OK;
    std::unique_ptr<CSplitterOutputPin> pin(
        new (std::nothrow) CSplitterOutputPin(m_filter, &m_filter->m_filterLock, &hr, name.c_str()));
    if (!pin || FAILED(hr)) {
        return nullptr;
    }
    // The pin gets its types before it joins the list, so no enumeration finds it without them.
    // Until then the unique_ptr frees it on a failure, and the parser gets null.
    for (const CMediaType& type : m_filter->OutputTypes(video)) {
        if (FAILED(pin->AddMediaType(type))) {
            return nullptr;
        }
    }
    CAutoLock lock(&m_filter->m_filterLock);
    CAutoLock pins(&m_filter->m_pinListLock);
    try {
        m_filter->m_outputs.push_back(pin.get());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    m_filter->IncrementPinVersion();
    // m_outputs holds plain pointers, so ownership ends here and is taken up again by m_retired in
    // RemoveOutputs.
    return pin.release();
}

void CSplitterFilterBase::Host::NotifyEvent(LONG code, LONG_PTR param1, LONG_PTR param2) {
    m_filter->NotifyEvent(code, param1, param2);
}

HRESULT CSplitterFilterBase::Host::GetStreamTime(int64_t* time) {
    REFERENCE_TIME streamTime = 0;
    const HRESULT hr = m_filter->StreamTime(streamTime);
    // On a failure the caller's variable is left as it was.
    if (SUCCEEDED(hr)) {
        *time = streamTime;
    }
    return hr;
}

// The transport-stream splitter.

CMPEG2TSSplitterFilter::CMPEG2TSSplitterFilter(IUnknown* outer, HRESULT* hr)
    : CSplitterFilterBase(u"CMPEG2TSSplitterFilter", outer, CLSID_MPEG2TSSplitter, hr),
      m_videoInfo(TsDemux::DefaultVideoPreset()) {
    std::memcpy(m_audioHeader, TsDemux::kDefaultAudioHeader, sizeof m_audioHeader);
}

CUnknown* CMPEG2TSSplitterFilter::CreateInstance(IUnknown* outer, HRESULT* hr) {
    auto* filter = new (std::nothrow) CMPEG2TSSplitterFilter(outer, hr);
    if (filter == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return filter;
}

HRESULT CMPEG2TSSplitterFilter::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (iid == IID_IMPEG2TSSplitter) {
        return GetInterface(static_cast<IMPEG2TSSplitter*>(this), object);
    }
    if (iid == IID_ISpecifyPropertyPages) {
        return GetInterface(static_cast<ISpecifyPropertyPages*>(this), object);
    }
    return CSplitterFilterBase::NonDelegatingQueryInterface(iid, object);
}

HRESULT CMPEG2TSSplitterFilter::CheckInputType(const CMediaType* mediaType) {
    // The pointer is not tested here: the input pin's CheckMediaType has already refused null.
    return mediaType->majortype == MEDIATYPE_Stream && mediaType->subtype == MEDIASUBTYPE_MPEG2_TRANSPORT
               ? S_OK
               : S_FALSE;
}

HRESULT CMPEG2TSSplitterFilter::CreateParser(const CMediaType&) {
    // Made anew for each connection, while presets and flags live in the filter and so outlast it.
    m_parser.reset(new (std::nothrow) TsDemux::CMPEG2TSParser(&m_host, IsPull()));
    if (!m_parser) {
        return E_OUTOFMEMORY;
    }
    // Each preset's UpdateInfo refreshes the copies: hand over both before either comes back.
    const MPEG2TSVideoInfo video = m_videoInfo;
    uint8_t audio[4];
    std::memcpy(audio, m_audioHeader, sizeof audio);
    m_parser->SetVideoPreset(video);
    m_parser->SetAudioPreset(audio);
    m_parser->SetFlags(m_flags);
    return S_OK;
}

// Keeps copies in the filter, so the settings interface can still answer after a disconnection has
// removed the parser. A format not yet found in the stream leaves the preset in place.
void CMPEG2TSSplitterFilter::UpdateInfo() {
    if (!m_parser) {
        return;
    }
    if (m_parser->Video().set) {
        m_videoInfo = m_parser->VideoInfo();
    }
    if (m_parser->Audio().set) {
        m_parser->AudioHeader(m_audioHeader);
    }
    m_streamInfo = m_parser->StreamInfo();
}

std::vector<CMediaType> CMPEG2TSSplitterFilter::OutputTypes(bool video) {
    if (!m_parser) {
        return {};
    }
    return video ? std::vector<CMediaType>{Mpeg2VideoType(m_parser->Video())}
                 : Mpeg1AudioTypes(m_parser->Audio());
}

HRESULT CMPEG2TSSplitterFilter::Receive(IMediaSample* sample) {
    // The outputs are marked before the data is parsed, so the first piece taken from this very
    // sample carries the discontinuity.
    if (sample->IsDiscontinuity() == S_OK) {
        if ((m_flags & TSF_NOTIFY_DISCONTINUITY) != 0) {
            NotifyEvent(EC_MPEG2TS_NOTIFY, TSN_DISCONTINUITY, 0);
        }
        ForEachOutput([](CSplitterOutputPin* pin) { pin->SetDiscontinuity(true); });
    }
    BYTE* data = nullptr;
    if (m_parser && SUCCEEDED(sample->GetPointer(&data)) && data != nullptr) {
        // A negative length is raised to 0 first; cast directly to size_t it would become an
        // enormous one.
        m_parser->Parse(data, static_cast<size_t>(std::max<LONG>(sample->GetActualDataLength(), 0)));
    }
    // Standard-definition video goes on at once; wider video waits for the queue's batches.
    if (m_videoInfo.width <= 720) {
        ForEachOutput([](CSplitterOutputPin* pin) { pin->SendAnyway(); });
    }
    return S_OK;
}

HRESULT CMPEG2TSSplitterFilter::GetVideoInfo(MPEG2TSVideoInfo* info) {
    if (info == nullptr) {
        return E_POINTER;
    }
    *info = m_videoInfo;
    return S_OK;
}

HRESULT CMPEG2TSSplitterFilter::SetVideoInfo(const MPEG2TSVideoInfo* info) {
    if (info == nullptr) {
        return E_POINTER;
    }
    // Stored even without a parser: CreateParser hands the preset over at the next connection. The
    // audio header and the flags are treated the same way.
    m_videoInfo = *info;
    if (m_parser) {
        m_parser->SetVideoPreset(*info);
    }
    return S_OK;
}

HRESULT CMPEG2TSSplitterFilter::GetAudioHeader(DWORD* header) {
    if (header == nullptr) {
        return E_POINTER;
    }
    *header = DWORD{m_audioHeader[0]} | DWORD{m_audioHeader[1]} << 8 | DWORD{m_audioHeader[2]} << 16 |
              DWORD{m_audioHeader[3]} << 24;
    return S_OK;
}

HRESULT CMPEG2TSSplitterFilter::SetAudioHeader(const DWORD* header) {
    if (header == nullptr) {
        return E_POINTER;
    }
    for (int i = 0; i < 4; ++i) {
        // Byte 0 is the lowest, the reverse of GetAudioHeader: 0x44332211 is stored as 11 22 33 44
        // on any machine.
        m_audioHeader[i] = static_cast<uint8_t>(*header >> (8 * i));
    }
    if (m_parser) {
        m_parser->SetAudioPreset(m_audioHeader);
    }
    return S_OK;
}

HRESULT CMPEG2TSSplitterFilter::SetNotifyFlags(DWORD flags) {
    m_flags = flags;
    if (m_parser) {
        m_parser->SetFlags(flags);
    }
    return S_OK;
}

HRESULT CMPEG2TSSplitterFilter::GetNotifyFlags(DWORD* flags) {
    if (flags == nullptr) {
        return E_POINTER;
    }
    *flags = m_flags;
    return S_OK;
}

HRESULT CMPEG2TSSplitterFilter::GetStreamInfo(MPEG2TSStreamInfo* info) {
    if (info == nullptr) {
        return E_POINTER;
    }
    *info = m_streamInfo;
    return S_OK;
}

HRESULT CMPEG2TSSplitterFilter::GetPages(CAUUID* pages) {
    if (pages == nullptr) {
        return E_POINTER;
    }
    // The count stays 0 until the array exists, so a caller never sees elements that are not
    // there. The caller frees the array with CoTaskMemFree.
    pages->cElems = 0;
    pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(3 * sizeof(GUID)));
    if (pages->pElems == nullptr) {
        return E_OUTOFMEMORY;
    }
    pages->pElems[0] = CLSID_TsDemuxPropertyPage;
    pages->pElems[1] = CLSID_TsDemuxVideoPropertyPage;
    pages->pElems[2] = CLSID_TsDemuxAudioPropertyPage;
    pages->cElems = 3;
    return S_OK;
}

} // namespace Velmora
