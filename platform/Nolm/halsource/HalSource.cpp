// The simulated tuner source ("Hal Source Filter"): the opened tuner's stream file, looped as one
// continuous stream (LoopedStream.h), on its first output pin at the selected parameter set's bit rate (on the os clock, while the filter runs),
// and one 20-byte entry per GOP on its second pin (position 8 bytes, picture number 8, the GOP's
// picture count 4, little-endian), the input of the seek-map writer. One parameter set per bit rate
// of the tuner. The scenario's error line makes the source report its status after that long a run;
// "pace = off" sends the stream as fast as the graph takes it.
#include "SimTv/HalSource.h"

#include "LoopedStream.h"

#include "SimTv/FilterObject.h"

#include "NolmBags.h"

#include "FilterGraph/BaseFilter.h"
#include "FilterGraph/OutputPin.h"
#include "FilterGraph/Uuids.h"
#include "Nolm/NolmFilterControls.h"

#include "COM/ClassFactory.h"
#include "COM/TaskMemory.h"
#include "os/Clock.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

namespace Velmora::SimTv {
namespace {

constexpr LONG kRecordKind = 1;
constexpr size_t kChunkBytes = 4096;
constexpr LONG kIndexEntryBytes = 20;

// Where the GOPs of the stream start, and how many pictures each holds.
struct Gop {
    size_t offset = 0;
    uint32_t pictures = 0;
};

std::vector<Gop> FindGops(const std::vector<BYTE>& stream) {
    std::vector<Gop> gops;
    for (size_t i = 0; i + 3 < stream.size(); ++i) {
        if (stream[i] != 0 || stream[i + 1] != 0 || stream[i + 2] != 1) {
            continue;
        }
        if (stream[i + 3] == 0xB8) {
            gops.push_back({i, 0});
        } else if (stream[i + 3] == 0x00 && !gops.empty()) {
            ++gops.back().pictures;
        }
    }
    return gops;
}

class CHalSourcePin final : public CBaseOutputPin {
public:
    CHalSourcePin(CBaseFilter* filter, CCritSec* lock, HRESULT* hr, const char16_t* name, const GUID& subtype,
                  LONG bufferSize)
        : CBaseOutputPin(u"Hal source output", filter, lock, hr, name), m_subtype(subtype), m_bufferSize(bufferSize) {}

    HRESULT CheckMediaType(const CMediaType* type) override {
        return type->majortype == MEDIATYPE_Stream && type->subtype == m_subtype ? S_OK : S_FALSE;
    }
    HRESULT GetMediaType(int position, CMediaType* type) override {
        if (position != 0) {
            return position < 0 ? E_INVALIDARG : VFW_S_NO_MORE_ITEMS;
        }
        type->SetType(&MEDIATYPE_Stream);
        type->SetSubtype(&m_subtype);
        return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES*) override {
        ALLOCATOR_PROPERTIES wanted{4, m_bufferSize, 1, 0};
        ALLOCATOR_PROPERTIES actual{};
        const HRESULT hr = allocator->SetProperties(&wanted, &actual);
        return SUCCEEDED(hr) && actual.cbBuffer < m_bufferSize ? E_FAIL : hr;
    }
    // Copies `length` bytes into a sample and delivers it; S_FALSE when the pin is not connected.
    HRESULT Send(const BYTE* data, LONG length) {
        if (!IsConnected()) {
            return S_FALSE;
        }
        IMediaSample* sample = nullptr;
        HRESULT hr = GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
        BYTE* buffer = nullptr;
        if (SUCCEEDED(hr)) {
            hr = sample->GetPointer(&buffer);
        }
        if (SUCCEEDED(hr)) {
            std::copy(data, data + length, buffer);
            hr = sample->SetActualDataLength(length);
        }
        if (SUCCEEDED(hr)) {
            hr = Deliver(sample);
        }
        if (sample != nullptr) {
            sample->Release();
        }
        return hr;
    }

private:
    const GUID m_subtype;
    const LONG m_bufferSize;
};

class CHalSource final : public CBaseFilter, public INolmHalSourceControl {
public:
    explicit CHalSource(HRESULT* hr)
        : CBaseFilter(u"Hal Source Filter", nullptr, &m_lock, CLSID_NolmHalSourceFilter, hr),
          m_streamPin(this, &m_lock, hr, u"Output", MEDIASUBTYPE_MPEG2_PROGRAM, static_cast<LONG>(kChunkBytes)),
          m_indexPin(this, &m_lock, hr, u"Index", GUID_NULL, kIndexEntryBytes) {
        const Scenario scenario = CurrentScenario();
        m_log = scenario.log;
        m_error = scenario.error;
        m_paced = scenario.paced;
        m_failingRun = scenario.failing.count("Play") != 0;
        m_stopDelayMs = scenario.stopDelayMs;
    }
    ~CHalSource() override { EndDelivery(); }

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        return iid == IID_INolmHalSourceControl ? GetInterface(static_cast<INolmHalSourceControl*>(this), object)
                                                : CBaseFilter::NonDelegatingQueryInterface(iid, object);
    }
    int GetPinCount() override { return 2; }
    CBasePin* GetPin(int n) override {
        return n == 0 ? static_cast<CBasePin*>(&m_streamPin) : n == 1 ? &m_indexPin : nullptr;
    }

    HRESULT Run(REFERENCE_TIME start) override {
        if (m_failingRun) {
            AppendLogLine(m_log, "Hal Run failed");
            return E_FAIL;
        }
        const HRESULT hr = CBaseFilter::Run(start);
        std::lock_guard<std::mutex> guard(m_stateLock);
        if (SUCCEEDED(hr) && !m_thread.joinable()) {
            m_stopping = false;
            m_thread = std::thread([this] { Deliver(); });
        }
        return hr;
    }
    // The thread is told first, then the pins let go of any wait for a buffer, then it is joined.
    HRESULT Stop() override {
        bool running = false;
        {
            std::lock_guard<std::mutex> guard(m_stateLock);
            m_stopping = true;
            running = m_thread.joinable();
        }
        m_wake.notify_all();
        const HRESULT hr = CBaseFilter::Stop();
        EndDelivery();
        // "stopdelay": the stop of a run returns that late on the process clock.
        for (const uint64_t begun = Os::MonotonicMilliseconds();
             running && Os::MonotonicMilliseconds() - begun < m_stopDelayMs;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return hr;
    }

    HRESULT SetDevice(IUnknown* device, LONG) override {
        if (device == nullptr) {
            return E_POINTER;
        }
        const Tuner* tuner = TunerOfDevice(device);
        if (tuner == nullptr) {
            return E_NOINTERFACE;
        }
        auto stream = std::make_shared<std::vector<BYTE>>();
        if (!tuner->stream.empty()) {
            std::ifstream file(tuner->stream, std::ios::binary);
            stream->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        std::lock_guard<std::mutex> guard(m_stateLock);
        m_tuner = *tuner;
        m_stream = std::move(stream);
        m_selected = 0;
        return S_OK;
    }
    HRESULT GetStatus(HRESULT* status, LONG* detail) override {
        if (status == nullptr) {
            return E_POINTER;
        }
        std::lock_guard<std::mutex> guard(m_stateLock);
        *status = m_status;
        if (detail != nullptr) {
            *detail = 0;
        }
        return S_OK;
    }
    // The tuner's first audio-mode records (E_FAIL when it has none).
    HRESULT GetInputAudio(LONG* record) override { return FirstRecord(m_tuner.audioIn, 3, record); }
    HRESULT GetOutputAudio(LONG* record) override { return FirstRecord(m_tuner.audioOut, 2, record); }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    // The list holds a {kind, index} pair per set.
    HRESULT GetParamSetList(LONG kind, LONG* count, void** list) override {
        if (count == nullptr || list == nullptr) {
            return E_POINTER;
        }
        *count = 0;
        *list = nullptr;
        if (kind != kRecordKind) {
            return E_INVALIDARG;
        }
        std::lock_guard<std::mutex> guard(m_stateLock);
        const size_t sets = m_tuner.bitRates.size();
        auto* pairs = static_cast<LONG*>(CoTaskMemAlloc(sizeof(LONG) * 2 * (sets + 1)));
        if (pairs == nullptr) {
            return E_OUTOFMEMORY;
        }
        for (size_t i = 0; i < sets; ++i) {
            pairs[2 * i] = kind;
            pairs[2 * i + 1] = static_cast<LONG>(i);
        }
        *count = static_cast<LONG>(sets);
        *list = pairs;
        return S_OK;
    }
    HRESULT SelectParamSet(const LONG* selection) override {
        if (selection == nullptr) {
            return E_POINTER;
        }
        {
            std::lock_guard<std::mutex> guard(m_stateLock);
            if (selection[0] != kRecordKind || selection[1] < 0 ||
                static_cast<size_t>(selection[1]) >= m_tuner.bitRates.size()) {
                return E_INVALIDARG;
            }
            m_selected = static_cast<size_t>(selection[1]);
        }
        AppendLogLine(m_log, "SelectParamSet " + std::to_string(selection[0]) + " " + std::to_string(selection[1]));
        return S_OK;
    }
    // The one selected set (the first until SelectParamSet).
    HRESULT GetSelection(LONG* count, void** list) override {
        if (count == nullptr || list == nullptr) {
            return E_POINTER;
        }
        auto* pair = static_cast<LONG*>(CoTaskMemAlloc(sizeof(LONG) * 2));
        if (pair == nullptr) {
            return E_OUTOFMEMORY;
        }
        std::lock_guard<std::mutex> guard(m_stateLock);
        pair[0] = kRecordKind;
        pair[1] = static_cast<LONG>(m_selected);
        *count = 1;
        *list = pair;
        return S_OK;
    }
    // Property 0 the stream type, 7 the video bit rate, 12 the frame-rate code, 16 the sampling rate;
    // the rest as a DVD-quality tuner has them: 1 rate mode 1, 2 profile-and-level 5, 3 the total bit
    // rate (video and 224 kbit/s of sound), 6 one, 8 the maximum video bit rate (1.5 times), 9 and 10
    // the picture height (576 at frame-rate code 3, else 480) and width 720, 14 the audio bit rate, 15 0.
    HRESULT GetParamSet(LONG kind, LONG index, INolmMedia** set) override {
        if (set == nullptr) {
            return E_POINTER;
        }
        *set = nullptr;
        std::lock_guard<std::mutex> guard(m_stateLock);
        if (kind != kRecordKind || index < 0 || static_cast<size_t>(index) >= m_tuner.bitRates.size()) {
            return E_INVALIDARG;
        }
        const auto nth = [index](const std::vector<int32_t>& values, int32_t otherwise) {
            return values.empty() ? otherwise : values[std::min(static_cast<size_t>(index), values.size() - 1)];
        };
        const int32_t video = static_cast<int32_t>(m_tuner.bitRates[static_cast<size_t>(index)]);
        constexpr int32_t kAudioRate = 224000;
        Ref<Bag> bag = MakeBag({{0, Value(nth(m_tuner.streamTypes, 0))},
                                {1, Value(1)},
                                {2, Value(5)},
                                {3, Value(video + kAudioRate)},
                                {6, Value(1)},
                                {7, Value(video)},
                                {8, Value(video / 2 * 3)},
                                {9, Value(m_tuner.frameRate == 3 ? 576 : 480)},
                                {10, Value(720)},
                                {12, Value(m_tuner.frameRate)},
                                {14, Value(kAudioRate)},
                                {15, Value(0)},
                                {16, Value(nth(m_tuner.sampling, 48000))}});
        return bag ? bag->QueryInterface(IID_INolmMedia, reinterpret_cast<void**>(set)) : E_OUTOFMEMORY;
    }
    HRESULT Reserved11() override { return E_NOTIMPL; }
    HRESULT Shutdown(LONG) override {
        EndDelivery();
        return S_OK;
    }

private:
    HRESULT FirstRecord(const std::vector<std::vector<int32_t>>& records, size_t size, LONG* record) {
        if (record == nullptr) {
            return E_POINTER;
        }
        std::lock_guard<std::mutex> guard(m_stateLock);
        if (records.empty() || records.front().size() < size) {
            return E_FAIL;
        }
        std::copy_n(records.front().begin(), size, record);
        return S_OK;
    }
    void EndDelivery() {
        std::thread ending;
        {
            std::lock_guard<std::mutex> guard(m_stateLock);
            m_stopping = true;
            ending = std::move(m_thread);
        }
        m_wake.notify_all();
        if (ending.joinable()) {
            ending.join();
        }
    }

    // The delivery thread: a chunk of the stream each time the bytes sent so far are due at the
    // selected bit rate, the index entries of the GOPs that start in it first; the error once due.
    void Deliver() {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point started = Clock::now();
        // A plain time and flag (an optional here trips GCC's uninitialised-use warning).
        const bool failing = static_cast<bool>(m_error);
        const Clock::time_point errorAt = failing ? started + std::chrono::milliseconds(m_error->afterMs) : started;
        const std::shared_ptr<const std::vector<BYTE>> stream = [this] {
            std::lock_guard<std::mutex> guard(m_stateLock);
            return m_stream;
        }();
        // The passes are padded to the bit rate of the set selected when the run starts.
        LoopedStream looped(*stream, [this] {
            std::lock_guard<std::mutex> guard(m_stateLock);
            return m_tuner.bitRates.empty() ? 0u : m_tuner.bitRates[m_selected];
        }());
        const std::vector<Gop> gops = FindGops(looped.Pass(0));
        uint64_t sent = 0;     // bytes of the looped stream sent
        uint64_t pictures = 0; // pictures before the next GOP
        size_t nextGop = 0;
        std::unique_lock<std::mutex> guard(m_stateLock);
        for (;;) {
            const uint32_t rate = m_tuner.bitRates.empty() ? 0 : m_tuner.bitRates[m_selected];
            std::optional<Clock::time_point> due;
            if (rate != 0 && !stream->empty()) {
                due = m_paced ? started + std::chrono::microseconds(sent * 8u * 1000000u / rate) : Clock::now();
            }
            if (failing && (!due || errorAt <= *due)) {
                if (m_wake.wait_until(guard, errorAt, [this] { return m_stopping; })) {
                    return;
                }
                m_status = static_cast<HRESULT>(m_error->status);
                guard.unlock();
                NotifyEvent(NOLM_EC_HAL_SOURCE, 0, 0);
                return;
            }
            if (!due) {
                m_wake.wait(guard, [this] { return m_stopping; });
                return;
            }
            if (m_paced ? m_wake.wait_until(guard, *due, [this] { return m_stopping; }) : m_stopping) {
                return;
            }
            const size_t passBytes = looped.PassBytes();
            const size_t at = static_cast<size_t>(sent % passBytes);
            const size_t length = std::min(kChunkBytes, passBytes - at);
            std::vector<BYTE> entries;
            for (; nextGop < gops.size() && gops[nextGop].offset < at + length; ++nextGop) {
                const uint64_t position = sent - at + gops[nextGop].offset;
                const uint32_t count = gops[nextGop].pictures;
                for (int i = 0; i < 8; ++i) {
                    entries.push_back(static_cast<BYTE>(position >> (8 * i)));
                }
                for (int i = 0; i < 8; ++i) {
                    entries.push_back(static_cast<BYTE>(pictures >> (8 * i)));
                }
                for (int i = 0; i < 4; ++i) {
                    entries.push_back(static_cast<BYTE>(count >> (8 * i)));
                }
                pictures += count;
            }
            const BYTE* chunk = looped.Pass(sent / passBytes).data() + at;
            sent += length;
            if (at + length == passBytes) {
                nextGop = 0;
            }
            guard.unlock();
            for (size_t i = 0; i < entries.size(); i += kIndexEntryBytes) {
                m_indexPin.Send(entries.data() + i, kIndexEntryBytes);
            }
            m_streamPin.Send(chunk, static_cast<LONG>(length));
            guard.lock();
        }
    }

    CCritSec m_lock;
    CHalSourcePin m_streamPin;
    CHalSourcePin m_indexPin;
    std::string m_log;
    std::optional<SourceError> m_error;
    bool m_paced = true;
    bool m_failingRun = false;
    uint64_t m_stopDelayMs = 0;

    std::mutex m_stateLock;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
    Tuner m_tuner;
    std::shared_ptr<const std::vector<BYTE>> m_stream = std::make_shared<std::vector<BYTE>>();
    size_t m_selected = 0;
    HRESULT m_status = S_OK;
};

StaticClassFactory g_sourceFactory(MakeFilterObject<CHalSource>);

} // namespace

HRESULT GetHalSourceFactory(REFIID iid, void** object) {
    return g_sourceFactory.QueryInterface(iid, object);
}

} // namespace Velmora::SimTv
