// One recording of a tape (MediaRecInfo): its id, track points, recording time, duration and title.
#include "MediaRecInfo.h"

#include "os/Text.h"

#include <new>

namespace Velmora::HdvCamPlug {

namespace {

// Wraps one recording's data in a COM object and converts two sources into that data.
// RecordingOfScanEntry and RecordingOfCassetteRecord fill a RecordingInfo, and CreateMediaRecInfo
// moves it into a new object. The object never changes the data afterwards, so its getters only
// copy values out and need no call order. A getter checks its pointers before it writes, so a call
// with a null pointer stores nothing.
class CMediaRecInfo final : public CUnknown, public IMediaRecInfo {
public:
    explicit CMediaRecInfo(RecordingInfo info) : CUnknown(u"MediaRecInfo", nullptr), m_info(std::move(info)) {}

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IMediaRecInfo) {
            return GetInterface(static_cast<IMediaRecInfo*>(this), object);
        }
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    }

    HRESULT GetRecID(DWORD* id) override {
        if (id == nullptr) {
            return E_POINTER;
        }
        *id = m_info.id;
        return S_OK;
    }
    HRESULT GetRecPoint(DWORD* start, DWORD* end) override {
        if (start == nullptr || end == nullptr) {
            return E_POINTER;
        }
        *start = m_info.start;
        *end = m_info.end;
        return S_OK;
    }
    HRESULT GetRecTime(WORD* year, WORD* month, WORD* weekday, WORD* day, WORD* hour, WORD* minute,
                       WORD* second) override {
        if (year == nullptr || month == nullptr || weekday == nullptr || day == nullptr || hour == nullptr ||
            minute == nullptr || second == nullptr) {
            return E_POINTER;
        }
        *year = m_info.year;
        *month = m_info.month;
        *weekday = m_info.dayOfWeek;
        *day = m_info.day;
        *hour = m_info.hour;
        *minute = m_info.minute;
        *second = m_info.second;
        return S_OK;
    }
    HRESULT GetRecDuration(DWORD* duration) override {
        if (duration == nullptr) {
            return E_POINTER;
        }
        *duration = m_info.duration;
        return S_OK;
    }
    // The text is a task-memory copy that the caller frees. A recording without a title gives null
    // with S_OK, so null means failure only together with E_OUTOFMEMORY.
    HRESULT GetRecTitle(LPOLESTR* title) override {
        if (title == nullptr) {
            return E_POINTER;
        }
        *title = m_info.title ? TaskString(*m_info.title) : nullptr;
        return m_info.title && *title == nullptr ? E_OUTOFMEMORY : S_OK;
    }

private:
    RecordingInfo m_info;
};

} // namespace

RecordingInfo RecordingOfScanEntry(const HdvScanEntry& entry, uint32_t index) {
    RecordingInfo info;
    info.id = index;
    info.start = entry.startTrack;
    info.end = entry.endTrack;
    info.year = entry.year;
    info.month = entry.month;
    info.dayOfWeek = entry.dayOfWeek;
    info.day = entry.day;
    info.hour = entry.hour;
    info.minute = entry.minute;
    // The entry supplies no seconds, so the field keeps the 0xFFFF marker for an unknown value.
    info.second = 0xFFFF;
    // An open end has no length to compute, so the marker is passed on in place of a duration.
    if (entry.endTrack == 0xFFFFFFFFu) {
        info.duration = 0xFFFFFFFFu;
    } else {
        const int64_t tracks = int64_t{entry.endTrack} - int64_t{entry.startTrack};
        // The first division drops a partial frame. 300 tracks at system code 3 are 30 frames, and
        // 30 * 3003 / 90 gives 1001 ms; otherwise they are 25 frames, and 25 * 3600 / 90 gives
        // 1000 ms.
        info.duration = static_cast<uint32_t>(entry.systemCode == 3 ? tracks / 10 * 3003 / 90 : tracks / 12 * 3600 / 90);
    }
    return info;
}

RecordingInfo RecordingOfCassetteRecord(const CassetteRecord& record) {
    RecordingInfo info;
    info.id = record.number;
    info.start = record.start;
    info.end = record.end;
    // 0xFF marks an unset byte and is widened to 0xFFFF, not added to 2000. A stored 5 becomes
    // 2005.
    info.year = record.year == 0xFF ? 0xFFFF : static_cast<uint16_t>(record.year + 2000);
    const auto field = [](uint8_t value) { return value == 0xFF ? uint16_t{0xFFFF} : uint16_t{value}; };
    info.month = field(record.month);
    info.day = field(record.day);
    info.dayOfWeek = field(record.dayOfWeek);
    info.hour = field(record.hour);
    info.minute = field(record.minute);
    info.second = 0xFFFF;
    // The mask applies to the duration only; info.start and info.end keep the points as recorded.
    // Points 100 and 400 give 4000 - 1000 = 3000 ms.
    info.duration = (record.end & 0x7F7FFFFF) * 10 - (record.start & 0x7F7FFFFF) * 10;
    std::u16string title;
    // A null title or a failed conversion leaves the optional unset, and GetRecTitle then reports
    // null.
    if (record.title != nullptr && Os::AnsiToUtf16(record.title, title)) {
        info.title = std::move(title);
    }
    return info;
}

HRESULT CreateMediaRecInfo(RecordingInfo info, IMediaRecInfo** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    auto* made = new (std::nothrow) CMediaRecInfo(std::move(info));
    if (made == nullptr) {
        *object = nullptr;
        return E_OUTOFMEMORY;
    }
    // Our own reference keeps the object alive during the query. Releasing it leaves the caller's
    // reference, or deletes the object if the query failed.
    made->NonDelegatingAddRef();
    const HRESULT hr = made->NonDelegatingQueryInterface(IID_IMediaRecInfo, reinterpret_cast<void**>(object));
    made->NonDelegatingRelease();
    return hr;
}

} // namespace Velmora::HdvCamPlug
