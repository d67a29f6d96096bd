// The side-stream index poller of the capsule converter.
#include "NolmIndexMonitor.h"

#include "NolmExtendedStreamConverter.h"

#include "COM/ComBase.h"

namespace Velmora::NolmVideoCapsule {
namespace {

// Finds the index entry that applies at the playback position and reports when its audio mode
// changes. Start refreshes, looks up the first record and reports it before the thread runs.
// ThreadMain then repeats Step, which refreshes a growing index and searches on from the entry
// found last. LookUpIndex does the search by entry times, and m_record carries the result from one
// step to the next.
constexpr DWORD kStepMs = 500;

// Entry `index`'s time in ms (its 18001 is in 100-ns units); entry 0 starts the capsule.
HRESULT EntryTime(INolmMediaList* list, LONG index, int64_t& ms) {
    ms = 0;
    if (index == 0) {
        return S_OK;
    }
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = list->GetItemProperty(index, kEntryTime, &value);
    if (SUCCEEDED(hr)) {
        // 10000 units of 100 ns make one ms: 25000000 becomes 2500.
        ms = (value.vt == VT_I8 ? value.llVal : value.lVal) / 10000;
    }
    VariantClear(&value);
    return hr;
}

} // namespace

HRESULT LookUpIndex(INolmMediaList* list, int64_t positionMs, LONG property, LONG from, int64_t durationMs,
                    NolmIndexRecord& record) {
    LONG count = 0;
    HRESULT hr = list->GetCount(&count);
    if (FAILED(hr) || count <= 0) {
        // An empty list is no failure: Start and Step both take S_FALSE as "no record yet" and go
        // on.
        return FAILED(hr) ? hr : S_FALSE;
    }
    LONG entry = from >= count || from < 0 ? 0 : from;
    int64_t time = 0;
    if (FAILED(hr = EntryTime(list, entry, time))) {
        return hr;
    }
    // Forwards while the next entries have begun, else backwards to the first one that has.
    int64_t start = time;
    // `time` looks ahead while `start` stays with the accepted entry. With entries at 0, 2000 and
    // 5000 ms and position 3000, entry 1 is taken with start 2000, and its end becomes 5000.
    if (positionMs >= time) {
        for (LONG next = entry + 1; next < count; ++next) {
            if (FAILED(hr = EntryTime(list, next, time))) {
                return hr;
            }
            if (positionMs < time) {
                break;
            }
            entry = next;
            start = time;
        }
    } else {
        while (entry > 0) {
            --entry;
            if (FAILED(hr = EntryTime(list, entry, start))) {
                return hr;
            }
            if (positionMs >= start) {
                break;
            }
        }
    }
    int64_t end = durationMs;
    if (entry + 1 < count && FAILED(hr = EntryTime(list, entry + 1, end))) {
        return hr;
    }
    VARIANT value;
    VariantInit(&value);
    if (FAILED(hr = list->GetItemProperty(entry, property, &value))) {
        return hr;
    }
    record = NolmIndexRecord{entry, value.vt == VT_I4 || value.vt == VT_UI4 ? value.lVal : 0, start, end};
    VariantClear(&value);
    return S_OK;
}

HRESULT NolmIndexMonitor::Start() {
    int64_t position = 0;
    HRESULT hr = m_owner->MonitorRefresh();
    if (SUCCEEDED(hr)) {
        hr = m_owner->MonitorPosition(&position);
    }
    if (FAILED(hr)) {
        return hr;
    }
    if (INolmMediaList* index = m_owner->MonitorAudioIndex()) {
        if (LookUpIndex(index, position, NOLM_PROPERTY_AUDIO_CHANNEL_MODE, 0, m_owner->MonitorDuration(), m_record) ==
            S_OK) {
            m_hasRecord = true;
            m_owner->MonitorAudioMode(m_record.value, true);
        }
    }
    // Must be set before the thread starts, since Step reads it there.
    m_growing = m_owner->MonitorRecording();
    return NolmThread::Start();
}

HRESULT NolmIndexMonitor::ThreadMain() {
    // The wait is both the pause and the stop test, so a stop does not have to sit out the 500 ms.
    while (Step() == S_OK && WaitForSingleObject(StopEvent(), kStepMs) != WAIT_OBJECT_0) {
    }
    return S_OK;
}

HRESULT NolmIndexMonitor::Step() {
    // Once recording has ended m_growing stays false, and later steps no longer refresh.
    if (m_growing) {
        if (FAILED(m_owner->MonitorRefresh())) {
            m_owner->MonitorRefreshFailed();
            return E_FAIL;
        }
        m_growing = m_owner->MonitorRecording();
    }
    int64_t position = 0;
    HRESULT hr = m_owner->MonitorPosition(&position);
    if (FAILED(hr)) {
        return hr;
    }
    INolmMediaList* index = m_owner->MonitorAudioIndex();
    if (index == nullptr) {
        return S_OK;
    }
    NolmIndexRecord record;
    hr = LookUpIndex(index, position, NOLM_PROPERTY_AUDIO_CHANNEL_MODE, m_record.entry, m_owner->MonitorDuration(),
                     record);
    if (hr != S_OK) {
        return FAILED(hr) ? hr : S_OK; // no entry yet
    }
    // The value alone decides: moving to another entry with the same mode updates m_record without
    // a report.
    const bool changed = !m_hasRecord || record.value != m_record.value;
    m_record = record;
    m_hasRecord = true;
    if (changed) {
        m_owner->MonitorAudioMode(record.value, false);
    }
    return S_OK;
}

} // namespace Velmora::NolmVideoCapsule
