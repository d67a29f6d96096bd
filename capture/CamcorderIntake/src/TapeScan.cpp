// The DV and MICROMV tape scans and the MICROMV capture length.
#include "TapeScan.h"

#include "ClockedWait.h"

#include "COM/TaskMemory.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace Velmora {

namespace {

// The device's media information, released when it goes; null when the camcorder has none.
class MediaInformation {
public:
    // QueryInterface hands over a reference that the destructor gives back. A failed query leaves
    // the pointer null, so a caller has to test the object before it uses the arrow operator.
    explicit MediaInformation(IBasicDevice& device) {
        if (FAILED(device.QueryInterface(IID_IMediaInformation, reinterpret_cast<void**>(&m_info)))) {
            m_info = nullptr;
        }
    }
    ~MediaInformation() {
        if (m_info != nullptr) {
            m_info->Release();
        }
    }
    // A copy would release the same reference a second time.
    MediaInformation(const MediaInformation&) = delete;
    MediaInformation& operator=(const MediaInformation&) = delete;
    IMediaInformation* operator->() const { return m_info; }
    explicit operator bool() const { return m_info != nullptr; }

private:
    IMediaInformation* m_info = nullptr;
};

// Reads every recording the library lists; false when the count or the list cannot be read. With
// `dated` each recording's date is read too (a minute or second of 60 or more counts as 0).
bool ReadRecordings(IMediaInformation& info, bool dated, std::vector<Recording>& recordings, LONG& count) {
    // `count` is zeroed first and then holds what the library reported, even when the list itself
    // cannot be read afterwards. A count of zero is a success with nothing added.
    count = 0;
    if (FAILED(info.GetRecInfoCount(&count))) {
        return false;
    }
    if (count <= 0) {
        return true;
    }
    // The pointer array comes from the COM task allocator and goes back to it at the end; the
    // objects its slots point to are released one by one in the loop.
    auto* infos =
        static_cast<IMediaRecInfo**>(CoTaskMemAlloc(sizeof(IMediaRecInfo*) * static_cast<size_t>(count)));
    if (infos == nullptr) {
        return false;
    }
    // Slots start as null so that one the library does not fill is skipped below instead of being
    // used as a stray pointer.
    std::fill_n(infos, count, nullptr);
    LONG fetched = 0;
    const bool read = SUCCEEDED(info.GetRecInfo(count, infos, &fetched));
    // The loop runs even when the call failed, so that references already handed out are still
    // released. It stops at the smaller of `fetched` and `count`, which keeps it inside the array.
    for (LONG i = 0; i < fetched && i < count; ++i) {
        IMediaRecInfo* rec = infos[i];
        if (rec == nullptr) {
            continue;
        }
        Recording recording;
        DWORD duration = 0;
        DWORD start = 0;
        DWORD end = 0;
        rec->GetRecDuration(&duration);
        rec->GetRecPoint(&start, &end);
        recording.start = start;
        recording.end = end;
        recording.duration = duration;
        if (dated) {
            WORD year = 0, month = 0, weekday = 0, day = 0, hour = 0, minute = 0, second = 0;
            if (SUCCEEDED(rec->GetRecTime(&year, &month, &weekday, &day, &hour, &minute, &second))) {
                // A time of 14:75:30 is kept as 14:00:30. When the date cannot be read, `recorded`
                // keeps its "not known" value.
                recording.recorded =
                    LDateTime(year, month, day, hour, minute >= 60 ? 0 : minute, second >= 60 ? 0 : second);
            }
        }
        recordings.push_back(recording);
        rec->Release();
    }
    CoTaskMemFree(infos);
    return read;
}

} // namespace

// ---- DV and HDV

bool DvVideoDeviceTapeScan::StartScan(bool fromBeginning, bool dateSplit) {
    {
        std::lock_guard hold(m_lock);
        if (m_busy) {
            return false;
        }
        // Cleared before the scan is asked for, so that the true left by an earlier scan cannot
        // satisfy the wait in AbortScan.
        m_done = false;
    }
    MediaInformation info(m_device);
    if (!info) {
        return false;
    }
    // From the beginning with date split this gives 5 + 32 = 37; from the current place without
    // it, 22. Neither 5 nor 22 contains the 0x20 bit, so adding it is the same as setting it.
    const DWORD bits = (fromBeginning ? 5u : 22u) + (dateSplit ? 0x20u : 0u);
    if (FAILED(info->ScanTape(bits))) {
        return false;
    }
    std::lock_guard hold(m_lock);
    m_busy = true;
    return true;
}

// Recordings are read undated here. When they cannot be read, the entries and total that the
// caller passed in stay as they are.
void DvVideoDeviceTapeScan::Fill(RecordingList& list) {
    MediaInformation info(m_device);
    if (info) {
        std::vector<Recording> recordings;
        LONG count = 0;
        if (ReadRecordings(*info.operator->(), false, recordings, count)) {
            list.Assign(recordings);
        }
    }
    list.blankTape = false;
    list.cleaningTape = false;
}

void DvVideoDeviceTapeScan::EndScan() {
    std::lock_guard hold(m_lock);
    m_done = true;
    m_busy = false;
    m_doneChanged.notify_all();
}

// The media information is let go before the wait begins. The busy flag is cleared even when the
// wait runs out, so that a scan whose end never arrives does not block later ones.
void DvVideoDeviceTapeScan::AbortScan() {
    {
        MediaInformation info(m_device);
        if (info) {
            info->ScanAbort();
        }
    }
    std::unique_lock hold(m_lock);
    WaitOnProcessClock(m_doneChanged, hold, 15000, [&] { return m_done; });
    m_busy = false;
}

bool DvVideoDeviceTapeScan::IsBusy() const {
    std::lock_guard hold(m_lock);
    return m_busy;
}

// ---- MICROMV

bool MmvVideoDeviceTapeScan::StartScan(bool fromBeginning, bool) {
    {
        std::lock_guard hold(m_lock);
        if (m_busy) {
            return false;
        }
        // Claimed under the same lock as the test, so that two starts cannot both pass; each
        // failure after this point must therefore go through `refuse`.
        m_busy = true;
    }
    // A start that fails leaves the part idle, so that a later scan can still begin.
    auto refuse = [&] {
        std::lock_guard hold(m_lock);
        m_busy = false;
        return false;
    };
    MediaInformation info(m_device);
    if (!info || FAILED(info->ReadMIC())) {
        return refuse();
    }
    // Zero stands for the whole tape in MicroMvCaptureLength. It also remains when the device
    // control or its position cannot be had.
    uint32_t position = 0;
    if (!fromBeginning) {
        IBasicDeviceControl* control = nullptr;
        if (SUCCEEDED(m_device.QueryInterface(IID_IBasicDeviceControl, reinterpret_cast<void**>(&control))) &&
            control != nullptr) {
            LONG value = 0;
            if (SUCCEEDED(control->GetState(CAPTURE_STATE_POSITION, &value))) {
                position = static_cast<uint32_t>(value);
            }
            control->Release();
        }
    }
    std::lock_guard hold(m_lock);
    m_startPosition = position;
    return true;
}

void MmvVideoDeviceTapeScan::Fill(RecordingList& list) {
    MediaInformation info(m_device);
    if (!info) {
        return;
    }
    // A failed query counts as no cleaning tape. For a cleaning tape neither index nor label is
    // read, so the list ends up empty with a length of 0.
    BOOL cleaning = FALSE;
    if (FAILED(info->IsCleaningTape(&cleaning))) {
        cleaning = FALSE;
    }
    bool blank = false;
    std::vector<Recording> recordings;
    if (!cleaning) {
        LONG count = 0;
        const bool counted = ReadRecordings(*info.operator->(), true, recordings, count);
        LPOLESTR label = nullptr;
        const bool labelled = SUCCEEDED(info->GetCassetteLabel(&label));
        // Blank needs both reads to succeed: a failed read is no proof of an empty tape, and a
        // cassette with a label but no recordings is not reported as blank.
        if (counted && labelled && count == 0 && label == nullptr) {
            blank = true;
        }
        if (label != nullptr) {
            CoTaskMemFree(label);
        }
    }
    uint32_t start = 0;
    {
        std::lock_guard hold(m_lock);
        start = m_startPosition;
    }
    const uint32_t length = MicroMvCaptureLength(start, recordings);
    // Assign sums every recording, so the capture length has to be stored after it. With 60000 and
    // 30000 ms on the tape and a start inside the second, the total goes from 90000 to 30000.
    list.Assign(recordings);
    list.totalDuration = length;
    list.blankTape = blank;
    list.cleaningTape = cleaning != FALSE;
}

void MmvVideoDeviceTapeScan::EndScan() {
    std::lock_guard hold(m_lock);
    m_busy = false;
}

void MmvVideoDeviceTapeScan::AbortScan() {
    EndScan();
}

bool MmvVideoDeviceTapeScan::IsBusy() const {
    std::lock_guard hold(m_lock);
    return m_busy;
}

// Example: A covers 0 to 100 (60000 ms, Monday), B 100 to 200 (30000 ms, Tuesday), C 200 to 300
// (45000 ms, Monday). From 150, A is skipped, B counts, and C ends the run because it is dated
// before B: 30000. From 0 the result is 90000. From exactly 100, A still counts, as its end is not
// before the start. A start beyond the last end gives 0.
uint32_t MicroMvCaptureLength(uint32_t start, const std::vector<Recording>& entries) {
    if (entries.empty()) {
        return 0;
    }
    // Tape order by start position: a stable order even for recordings that touch or overlap.
    std::vector<Recording> ordered = entries;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Recording& a, const Recording& b) { return a.start < b.start; });
    auto first = ordered.begin();
    if (start != 0) {
        first =
            std::find_if(ordered.begin(), ordered.end(), [&](const Recording& r) { return r.end >= start; });
    }
    uint32_t length = 0;
    for (auto at = first; at != ordered.end(); ++at) {
        if (at != first && at->recorded < std::prev(at)->recorded) {
            break;
        }
        length += at->duration;
    }
    return length;
}

} // namespace Velmora
