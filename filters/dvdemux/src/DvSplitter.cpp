// The DV splitter: DV frames out unchanged, their sound decoded to 16-bit PCM, both with the frames'
// times; a change of the sound's format goes downstream attached to the next audio sample, a change of
// the frames' system to the application as EC_DVS_SYSTEM_CHANGED.
#include "DvSplitter.h"

#include "dvaudio/DvAudio.h"
#include "dvaudio/DvAudioCodec.h"
#include "dvaudio/Upmix.h"
#include "FilterGraph/Uuids.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace Velmora {

namespace {

// The system last announced by any splitter of the process: -1 before the first, else the 50/60 bit.
std::atomic<int> g_lastAnnouncedSystem{-1};

// Compared with the seven bits that Speed returns; DemuxFrame silences sound recorded at any other
// speed.
constexpr int kNormalSpeed = 0x20;
// An unknown sound rate gets the largest buffers there are.
constexpr int kLargestSamplesOfUnknownRate = 1944;

// Upper limit of samples per channel in one frame, used to size the sound buffers. It lies above
// the average because frames may differ in length: 48000 / 25 is 1920, the limit 1944.
int LargestSamples(int rate, bool is625) {
    switch (rate) {
    case 32000:
        return is625 ? 1296 : 1080;
    case 44100:
        return is625 ? 1786 : 1489;
    case 48000:
        return is625 ? 1944 : 1620;
    default:
        return kLargestSamplesOfUnknownRate;
    }
}

// The 50/60 bit of the VAUX source pack (1 when the pack is missing).
int SystemBit(const DvSystemData& record) {
    return (DvPackByte(record.vauxSource, 3) >> 5) & 1;
}

// The top bit is not part of the speed, so 0xA0 and 0x20 both count as normal.
int Speed(uint32_t aauxControl) {
    return DvPackByte(aauxControl, 3) & 0x7F;
}

} // namespace

// Derives the system, the frame size and the list of sounds from a frame's packs. Both the
// connection's format block and each received frame go through here, so the two are judged by the
// same rules.
DvAudioLayout DvAudioLayout::FromRecord(const DvSystemData& record) {
    DvAudioLayout layout;
    layout.is625 = SystemBit(record) != 0;
    layout.frameSize = layout.is625 ? kDvFrameSize625 : kDvFrameSize525;
    DvWaveInfo wave;
    ReadWaveInfo(record, wave);
    // Entries from count onwards are not filled in, so an index has to be checked against count
    // first.
    layout.count = std::clamp(wave.count, 0, 4);
    for (int i = 0; i < layout.count; ++i) {
        layout.entries[i].channels = wave.entries[i].channels;
        layout.entries[i].rate = static_cast<int>(wave.entries[i].samplesPerSecond);
        layout.entries[i].largestSamples = LargestSamples(layout.entries[i].rate, layout.is625);
    }
    return layout;
}

// Turns the format block back into a pack record. The block has no ATN pack, hence kMissingPack;
// the fields without a number belong to the first audio block, those ending in 1 to the second.
DvAudioLayout DvAudioLayout::FromDvInfo(const DVINFO& info) {
    DvSystemData record;
    record.atn = kMissingPack;
    record.aauxSource1 = info.dwDVAAuxSrc;
    record.aauxControl1 = info.dwDVAAuxCtl;
    record.aauxSource2 = info.dwDVAAuxSrc1;
    record.aauxControl2 = info.dwDVAAuxCtl1;
    record.vauxSource = info.dwDVVAuxSrc;
    record.vauxControl = info.dwDVVAuxCtl;
    return FromRecord(record);
}

// The one type the picture output offers. Its sample size is that of a whole DV frame, as frames
// pass through still compressed.
CMediaType DvVideoType(bool is625) {
    CMediaType type(&MEDIATYPE_Video);
    type.SetSubtype(&MEDIASUBTYPE_dvsd);
    type.SetFormatType(&FORMAT_VideoInfo);
    type.SetSampleSize(static_cast<ULONG>(is625 ? kDvFrameSize625 : kDvFrameSize525));
    VIDEOINFOHEADER info{};
    // 144000 bytes * 8 bits * 25 frames; the same figure is given for 525/60.
    info.dwBitRate = 28800000;
    // In units of 100 ns: 400000 is 1/25 s, 333667 is 1001/30000 s rounded.
    info.AvgTimePerFrame = is625 ? 400000 : 333667;
    info.bmiHeader.biSize = sizeof(VideoBitmapHeader);
    info.bmiHeader.biWidth = 720;
    info.bmiHeader.biHeight = is625 ? 576 : 480;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biCompression = kDvsdFourCC;
    type.SetFormat(reinterpret_cast<const BYTE*>(&info), sizeof(info));
    return type;
}

// Used for the type offered at connection and for the one attached when the sound changes. One or
// two channels get a plain WAVEFORMATEX, more get the extensible form, which can say which speaker
// each channel belongs to. For 48000 Hz stereo the block is 4 bytes and the byte rate 192000.
CMediaType DvAudioType(int rate, int channels) {
    CMediaType type(&MEDIATYPE_Audio);
    type.SetSubtype(&MEDIASUBTYPE_PCM);
    type.SetFormatType(&FORMAT_WaveFormatEx);
    // At least one channel is assumed here, because a sample size of 0 would mark the type as
    // having samples of varying size.
    type.SetSampleSize(static_cast<ULONG>(std::max(channels, 1) * 2));
    WAVEFORMATEXTENSIBLE format{};
    format.Format.wFormatTag = WAVE_FORMAT_PCM;
    format.Format.nChannels = static_cast<uint16_t>(channels);
    format.Format.nSamplesPerSec = static_cast<uint32_t>(rate);
    format.Format.nAvgBytesPerSec = static_cast<uint32_t>(rate * channels * 2);
    format.Format.nBlockAlign = static_cast<uint16_t>(channels * 2);
    format.Format.wBitsPerSample = 16;
    if (channels <= 2) {
        type.SetFormat(reinterpret_cast<const BYTE*>(&format.Format), sizeof(WAVEFORMATEX));
        return type;
    }
    format.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
    // The bytes that follow WAVEFORMATEX: 2 for the valid bits, 4 for the mask and 16 for the
    // GUID.
    format.Format.cbSize = 22;
    format.wValidBitsPerSample = 16;
    format.dwChannelMask = ChannelMaskOf(channels);
    format.SubFormat = MEDIASUBTYPE_PCM; // KSDATAFORMAT_SUBTYPE_PCM
    type.SetFormat(reinterpret_cast<const BYTE*>(&format), sizeof(format));
    return type;
}

// The input pin.

CDVSplitterInputPin::CDVSplitterInputPin(CDVSplitterFilter* filter, CCritSec* lock, HRESULT* hr)
    : CBaseInputPin(u"CDVSplitterInputPin", filter, lock, hr, u"Input"), m_splitter(filter) {}

// An open subtype (GUID_NULL) is accepted as well. Refusal is S_FALSE, which is no failure code,
// so callers must compare with S_OK.
HRESULT CDVSplitterInputPin::CheckMediaType(const CMediaType* mediaType) {
    if (mediaType == nullptr) {
        return E_POINTER;
    }
    if (mediaType->majortype == MEDIATYPE_Interleaved &&
        (mediaType->subtype == MEDIASUBTYPE_dvsd || mediaType->subtype == GUID_NULL)) {
        return S_OK;
    }
    return S_FALSE;
}

// The outputs depend on the agreed type's format block, so they can only be made once the base
// class has completed the connection.
HRESULT CDVSplitterInputPin::CompleteConnect(IPin* receivePin) {
    const HRESULT hr = CBaseInputPin::CompleteConnect(receivePin);
    if (FAILED(hr)) {
        return hr;
    }
    m_splitter->CreateOutputs(m_mt);
    return S_OK;
}

// The outputs describe the stream of this connection and go with it; the next connection makes new
// ones.
HRESULT CDVSplitterInputPin::BreakConnect() {
    m_splitter->RemoveOutputs();
    return CBaseInputPin::BreakConnect();
}

// The stream lock is held for the whole frame, so an end of stream or a flush call waits until its
// sound and picture have been handed on.
HRESULT CDVSplitterInputPin::Receive(IMediaSample* sample) {
    CAutoLock streaming(&m_splitter->m_streamLock);
    HRESULT hr = CBaseInputPin::Receive(sample);
    // Anything but S_OK, S_FALSE during a flush included, means that the sample must not be
    // processed.
    if (hr != S_OK) {
        return hr;
    }
    return m_splitter->DemuxFrame(sample);
}

HRESULT CDVSplitterInputPin::EndOfStream() {
    CAutoLock streaming(&m_splitter->m_streamLock);
    const HRESULT hr = CheckStreaming();
    if (hr != S_OK) {
        return hr;
    }
    m_splitter->ForEachConnectedOutput([](CDVSplitterOutputPin* pin) { pin->DeliverEndOfStream(); });
    return S_OK;
}

HRESULT CDVSplitterInputPin::BeginFlush() {
    CAutoLock streaming(&m_splitter->m_streamLock);
    const HRESULT hr = CBaseInputPin::BeginFlush();
    m_splitter->ForEachConnectedOutput([](CDVSplitterOutputPin* pin) { pin->DeliverBeginFlush(); });
    return hr;
}

HRESULT CDVSplitterInputPin::EndFlush() {
    CAutoLock streaming(&m_splitter->m_streamLock);
    const HRESULT hr = CBaseInputPin::EndFlush();
    m_splitter->ForEachConnectedOutput([](CDVSplitterOutputPin* pin) { pin->DeliverEndFlush(); });
    return hr;
}

// The output pins.

CDVSplitterOutputPin::CDVSplitterOutputPin(CDVSplitterFilter* filter, CCritSec* lock, HRESULT* hr,
                                           const char16_t* name, int index, LONG bufferSize,
                                           const CMediaType& offered)
    : CBaseOutputPin(u"CDVSplitterOutputPin", filter, lock, hr, name), m_splitter(filter), m_index(index),
      m_bufferSize(bufferSize), m_offered(offered) {}

CDVSplitterOutputPin::~CDVSplitterOutputPin() = default;

// Position and seeking requests are passed through to whatever feeds the input pin. The helper is
// made on the first request and then kept, so later queries reach the same object.
HRESULT CDVSplitterOutputPin::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (iid == IID_IMediaPosition || iid == IID_IMediaSeeking) {
        if (!m_position) {
            HRESULT hr = S_OK;
            CBasePin* input = m_splitter->GetPin(0);
            if (input == nullptr) {
                return E_NOINTERFACE;
            }
            // The pin is given as the outer object, so the helper's interfaces share the pin's
            // identity and reference count.
            m_position.reset(new (std::nothrow)
                                 CPosPassThru(u"DV splitter position", static_cast<IPin*>(this), &hr, input));
            if (!m_position) {
                return E_OUTOFMEMORY;
            }
        }
        return m_position->NonDelegatingQueryInterface(iid, object);
    }
    return CBaseOutputPin::NonDelegatingQueryInterface(iid, object);
}

// Only the exact type fixed at the pin's creation is accepted, so a peer cannot ask for a
// conversion.
HRESULT CDVSplitterOutputPin::CheckMediaType(const CMediaType* mediaType) {
    if (mediaType == nullptr) {
        return E_POINTER;
    }
    return *mediaType == m_offered ? S_OK : S_FALSE;
}

HRESULT CDVSplitterOutputPin::GetMediaType(int position, CMediaType* mediaType) {
    if (position < 0) {
        return E_INVALIDARG;
    }
    // A success code, which ends the enumeration after the single type.
    if (position > 0) {
        return VFW_S_NO_MORE_ITEMS;
    }
    *mediaType = m_offered;
    return S_OK;
}

HRESULT CDVSplitterOutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
    ALLOCATOR_PROPERTIES wanted = *request;
    // One buffer for the picture and 30 for sound. With a single buffer, GetDeliveryBuffer waits
    // until the previous picture has been released downstream.
    wanted.cBuffers = m_index == 0 ? 1 : 30;
    wanted.cbBuffer = m_bufferSize;
    wanted.cbAlign = 1;
    wanted.cbPrefix = 0;
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT hr = allocator->SetProperties(&wanted, &actual);
    if (FAILED(hr)) {
        return hr;
    }
    // An allocator may succeed and still grant less than asked; smaller buffers could not take a
    // full frame, so the connection is refused.
    return actual.cbBuffer < wanted.cbBuffer ? E_FAIL : S_OK;
}

// Notes the agreed sound format for DemuxFrame, which compares each frame's sound with it and
// attaches a type only when they differ.
HRESULT CDVSplitterOutputPin::SetMediaType(const CMediaType* mediaType) {
    // The block may end before cbSize: 16 bytes suffice, and the missing field then stays 0 in the
    // local copy.
    if (m_index > 0 && mediaType != nullptr && mediaType->formattype == FORMAT_WaveFormatEx &&
        mediaType->cbFormat >= sizeof(WAVEFORMATEX) - sizeof(uint16_t)) {
        WAVEFORMATEX format{};
        std::memcpy(&format, mediaType->pbFormat, std::min<size_t>(mediaType->cbFormat, sizeof(format)));
        m_splitter->Announce(m_index, static_cast<int>(format.nSamplesPerSec), format.nChannels);
    }
    return CBaseOutputPin::SetMediaType(mediaType);
}

// Gives a connected pin its output queue for the run; an unconnected pin starts without one, and
// DeliverData then skips it.
HRESULT CDVSplitterOutputPin::Active() {
    m_newSegment = true;
    if (!IsConnected()) {
        return S_OK;
    }
    HRESULT hr = CBaseOutputPin::Active();
    if (FAILED(hr)) {
        return hr;
    }
    // COutputQueue writes hr only when it fails, so it has to start as S_OK.
    hr = S_OK;
    // TRUE makes the queue always use its own thread, with batches of one sample so that none
    // waits for others to arrive.
    m_queue.reset(new (std::nothrow) COutputQueue(GetConnected(), &hr, FALSE, TRUE, 1, FALSE, 10, 0));
    if (!m_queue) {
        return E_OUTOFMEMORY;
    }
    if (FAILED(hr)) {
        m_queue.reset();
    }
    return hr;
}

HRESULT CDVSplitterOutputPin::Inactive() {
    const HRESULT hr = CBaseOutputPin::Inactive();
    // The base class must decommit the allocator before this lock is taken. DeliverData holds the
    // lock while it waits for a buffer, and only the decommit ends that wait when downstream
    // releases nothing; in the reverse order stopping could hang.
    CAutoLock delivery(&m_splitter->m_deliveryLock);
    m_queue.reset();
    return hr;
}

// Goes through the queue, so downstream gets the end after the samples still waiting there.
HRESULT CDVSplitterOutputPin::DeliverEndOfStream() {
    if (m_queue) {
        m_queue->EOS();
    }
    return S_OK;
}

HRESULT CDVSplitterOutputPin::DeliverBeginFlush() {
    if (m_queue) {
        m_queue->BeginFlush();
    }
    return S_OK;
}

HRESULT CDVSplitterOutputPin::DeliverEndFlush() {
    if (m_queue) {
        m_queue->EndFlush();
    }
    // The first sample after a flush has to open a new segment again.
    m_newSegment = true;
    return S_OK;
}

// Copies one frame's data into a buffer of the downstream allocator and queues it. start and stop
// count only when timed is set; type is null unless the format changes with this sample. A pin
// without connection or queue returns S_FALSE and drops the data.
HRESULT CDVSplitterOutputPin::DeliverData(const BYTE* data, LONG length, REFERENCE_TIME start,
                                          REFERENCE_TIME stop, bool timed, const CMediaType* type) {
    CAutoLock delivery(&m_splitter->m_deliveryLock);
    if (!IsConnected() || !m_queue) {
        return S_FALSE;
    }
    IMediaSample* sample = nullptr;
    HRESULT hr = GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
    if (FAILED(hr)) {
        return hr;
    }
    // Guards the copy below. The sample has not reached the queue yet, so it must be released
    // here.
    if (sample->GetSize() < length) {
        sample->Release();
        return E_FAIL;
    }
    BYTE* buffer = nullptr;
    sample->GetPointer(&buffer);
    std::memcpy(buffer, data, static_cast<size_t>(length));
    sample->SetActualDataLength(length);
    if (timed) {
        sample->SetTime(&start, &stop);
    }
    if (type != nullptr) {
        CMediaType attached(*type);
        sample->SetMediaType(&attached);
    }
    // Set by Active and DeliverEndFlush. The segment has to enter the queue before the sample that
    // belongs to it, and that sample is marked as a discontinuity.
    if (m_newSegment) {
        m_queue->NewSegment(0, 0x7F00000000000000LL, 1.0);
        sample->SetDiscontinuity(TRUE);
        m_newSegment = false;
    }
    // The queue takes over the reference to the sample, so there is no Release here.
    return m_queue->Receive(sample);
}

// The filter.

CDVSplitterFilter::CDVSplitterFilter(IUnknown* outer, HRESULT* hr)
    : CBaseFilter(u"CDVSplitterFilter", outer, &m_stateLock, CLSID_DVSplitter, hr) {
    // Our pack reader and audio codec are built in, so the input pin is always there.
    DV_AudioInit(1);
    // One decoding buffer serves all sound outputs; DemuxFrame fills it and DeliverData copies it
    // out before the next output is handled.
    m_pcm.reset(new (std::nothrow) int16_t[kDvFrameAudioBytes / sizeof(int16_t)]);
    // Without the buffer the filter has no input pin and therefore no pins at all.
    if (!m_pcm) {
        if (hr != nullptr) {
            *hr = E_OUTOFMEMORY;
        }
        return;
    }
    m_input = std::make_unique<CDVSplitterInputPin>(this, &m_stateLock, hr);
}

CDVSplitterFilter::~CDVSplitterFilter() {
    // Moves the outputs to m_retired while the input pin still exists.
    RemoveOutputs();
    m_input.reset();
}

// The constructor can fail and still leave an object, so the caller has to check hr besides the
// pointer.
CUnknown* CDVSplitterFilter::CreateInstance(IUnknown* outer, HRESULT* hr) {
    auto* filter = new (std::nothrow) CDVSplitterFilter(outer, hr);
    if (filter == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return filter;
}

int CDVSplitterFilter::GetPinCount() {
    // The stream lock comes before the pin list lock, the order in which Receive and DemuxFrame
    // take them; the reverse could deadlock.
    CAutoLock streaming(&m_streamLock);
    CAutoLock pins(&m_pinListLock);
    return static_cast<int>(m_outputs.size()) + (m_input ? 1 : 0);
}

// The input pin is number 0 and the outputs follow, so with an input GetPin(2) is m_outputs[1].
// Out of range gives null.
CBasePin* CDVSplitterFilter::GetPin(int n) {
    CAutoLock pins(&m_pinListLock);
    if (m_input) {
        if (n == 0) {
            return m_input.get();
        }
        --n;
    }
    if (n < 0 || n >= static_cast<int>(m_outputs.size())) {
        return nullptr;
    }
    return m_outputs[static_cast<size_t>(n)];
}

void CDVSplitterFilter::Announce(int index, int rate, int channels) {
    // Sounds count from 1 and the slots from 0; index 0, the picture, has nothing to note.
    if (index >= 1 && index <= 4) {
        m_announced[index - 1] = {rate, channels};
    }
}

// Index 0 stands for the picture, index n for entry n - 1 of the layout's sounds.
void CDVSplitterFilter::CreateOutputs(const CMediaType& connection) {
    // A pin that cannot be made is left out; the connection stands.
    CreateOutputPin(u"DVVidOut", 0, connection);
    CreateOutputPin(u"AudOut", 1, connection);
}

// Makes one output from the packs in the connection's format block, which must hold a complete
// DVINFO. m_system, set here, later decides which frames DemuxFrame lets through.
HRESULT CDVSplitterFilter::CreateOutputPin(const char16_t* name, int index, const CMediaType& connection) {
    if (connection.pbFormat == nullptr || connection.cbFormat < sizeof(DVINFO)) {
        return E_FAIL;
    }
    DVINFO info{};
    std::memcpy(&info, connection.pbFormat, sizeof(info));
    const DvAudioLayout layout = DvAudioLayout::FromDvInfo(info);
    m_system = layout.is625 ? 1 : 0;
    LONG bufferSize = 0;
    CMediaType offered;
    if (index == 0) {
        bufferSize = static_cast<LONG>(layout.frameSize);
        offered = DvVideoType(layout.is625);
    } else {
        if (index - 1 >= layout.count) {
            return E_FAIL; // the connection announces no such sound
        }
        const DvAudioLayout::Entry& entry = layout.entries[index - 1];
        // Eight bytes per sample leave room for four 16-bit channels: 1944 samples give 15552
        // bytes.
        bufferSize = entry.largestSamples * 8;
        offered = DvAudioType(entry.rate, entry.channels);
    }
    HRESULT hr = S_OK;
    auto* pin =
        new (std::nothrow) CDVSplitterOutputPin(this, &m_stateLock, &hr, name, index, bufferSize, offered);
    if (pin == nullptr) {
        return E_OUTOFMEMORY;
    }
    {
        CAutoLock pins(&m_pinListLock);
        m_outputs.push_back(pin);
        // Lets pin enumerators notice that their list is out of date.
        IncrementPinVersion();
    }
    // The starting point until SetMediaType notes the type actually agreed.
    if (index > 0) {
        Announce(index, layout.entries[index - 1].rate, layout.entries[index - 1].channels);
    }
    return S_OK;
}

void CDVSplitterFilter::RemoveOutputs() {
    CAutoLock state(&m_stateLock);
    CAutoLock pins(&m_pinListLock);
    for (CDVSplitterOutputPin* pin : m_outputs) {
        IncrementPinVersion();
        if (IPin* peer = pin->GetConnected()) {
            // The peer goes first, while the pin's connection still keeps it referenced.
            peer->Disconnect();
            pin->Disconnect();
        }
        // Callers may still hold the pin (a graph disconnecting the filter's pins one by one): it is
        // freed with the filter.
        m_retired.emplace_back(pin);
    }
    m_outputs.clear();
}

// The call runs with the pin list locked, so the list cannot change from another thread during the
// loop.
template <class Call> void CDVSplitterFilter::ForEachConnectedOutput(Call call) {
    CAutoLock pins(&m_pinListLock);
    for (CDVSplitterOutputPin* pin : m_outputs) {
        if (pin->IsConnected()) {
            call(pin);
        }
    }
}

// Handles one frame: reads its packs, announces a change of system, then delivers the picture
// unchanged and the decoded sound. Samples that cannot be used are dropped with S_OK so that the
// stream goes on, and a failed delivery at one output does not keep the others from theirs.
HRESULT CDVSplitterFilter::DemuxFrame(IMediaSample* sample) {
    CAutoLock receive(&m_receiveLock);
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data)) || data == nullptr) {
        return S_OK;
    }
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    const bool timed = SUCCEEDED(sample->GetTime(&start, &stop));
    const LONG length = sample->GetActualDataLength();
    // Shorter samples cannot be frames: reading them would go past their end.
    if (length < static_cast<LONG>(kDvFrameSize525)) {
        return S_OK;
    }
    // The length decides the system here. Anything longer than a 525/60 frame is taken as 625/50
    // and must then be complete: 130000 bytes are dropped, since 144000 are needed.
    const bool is625 = length != static_cast<LONG>(kDvFrameSize525);
    if (is625 && length < static_cast<LONG>(kDvFrameSize625)) {
        return S_OK;
    }
    DvSystemData record;
    int modeCode = 1;
    AUXPACKS_GetSystemData(data, is625 ? 1 : 0, &record, &modeCode);
    const DvAudioLayout layout = DvAudioLayout::FromRecord(record);

    const int systemBit = SystemBit(record);
    // The exchange comes last, so frames without a usable source pack leave the announced system
    // alone. It stores the new value and returns the old in one step, so with several splitters in
    // the process a change is reported once. The initial -1 makes the first usable frame report.
    if (record.vauxSource != kMissingPack && (DvPackByte(record.vauxSource, 3) & 0x1F) == 0 &&
        g_lastAnnouncedSystem.exchange(systemBit) != systemBit) {
        NotifyEvent(EC_DVS_SYSTEM_CHANGED, systemBit, 0);
    }
    // The outputs' types and buffers were made for the connection's system, so frames of the other
    // one are not delivered.
    if (systemBit != m_system) {
        return S_OK;
    }

    CAutoLock pins(&m_pinListLock);
    for (CDVSplitterOutputPin* pin : m_outputs) {
        const int index = pin->Index();
        if (index == 0) {
            pin->DeliverData(data, length, start, stop, timed, nullptr);
            continue;
        }
        int samples = 0;
        int rate = 0;
        int channels = 0;
        if (!DecodeFrameAudio(data, is625, record, index - 1, m_pcm.get(), samples, rate, channels)) {
            continue;
        }
        const int speed = Speed(record.aauxControl1);
        const LONG bytes = static_cast<LONG>(samples * channels * 2);
        // Both control packs must show normal speed. Otherwise the samples are zeroed but still
        // sent, so the sound keeps its length and times.
        if (speed != kNormalSpeed || speed != Speed(record.aauxControl2)) {
            std::memset(m_pcm.get(), 0, static_cast<size_t>(bytes));
        }
        Announced& announced = m_announced[index - 1];
        if (rate == announced.rate && channels == announced.channels) {
            pin->DeliverData(reinterpret_cast<const BYTE*>(m_pcm.get()), bytes, start, stop, timed, nullptr);
        } else {
            const CMediaType type =
                DvAudioType(layout.entries[index - 1].rate, layout.entries[index - 1].channels);
            // Noted so that the following samples of this format go out without a type.
            announced = {rate, channels};
            pin->DeliverData(reinterpret_cast<const BYTE*>(m_pcm.get()), bytes, start, stop, timed, &type);
        }
    }
    return S_OK;
}

} // namespace Velmora
