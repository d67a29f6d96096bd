// The device class: the routes to the object and converters, the tuner list, the device watch and the
// notices of the resource client on the class's message window.
#include "NolmTvDeviceClass.h"

#include "NolmHalHardware.h"
#include "NolmTvDeviceChronix.h"
#include "NolmTvDeviceObject.h"
#include "NolmTvDevicePreview.h"
#include "NolmTvDeviceRecorder.h"
#include "NolmTvDeviceTuner.h"

#include "NolmShared/ModuleServices.h"

#include "UiRuntime/Messages.h"

#include <atomic>
#include <new>

namespace Velmora::NolmDevices {
namespace {

// Hands out TV device objects and converters, and turns hardware changes into events for the core.
// The routes read the media kind from the caller's bags under m_lock, build the matching object
// and pass it the bags. Meanwhile ThreadMain sleeps on the tuner list's events and on a helper
// thread's channel-data count, while the window thread receives the resource client's records;
// both end in NotifyDevice. m_callback is atomic because those threads read it without needing the
// lock. The watch thread takes m_lock itself, so it is stopped before the lock is taken, and the
// tuner list outlives it.
constexpr char16_t kClassWindow[] = u"NolmTvDeviceClassWindow";
constexpr LONG kPreviewKind = 4;
constexpr LONG kRecordingKind = 2;
constexpr LONG kRecordingKindToo = 8;
constexpr LONG kQWireOutKind = 13;
constexpr LONG kClockAdjustKind = 14;
constexpr LONG kNoticeRecordKind = 2;
constexpr LONG kPowerSuspend = 3;
constexpr LONG kPowerResume = 4;

// The address is what counts: it goes to CreateObjectFromLibrary, and the value is not read here.
char g_classAnchor;
std::atomic<long> g_liveClasses{0};

LRESULT ClassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // lpCreateParams is the class pointer given to m_windowThread in the constructor; stored here,
    // it lets later messages find their owner. The message still goes on to DefWindowProcW, whose
    // answer lets the creation of the window continue.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    if (message == NOLM_WM_RESOURCE_EVENT) {
        auto* owner = reinterpret_cast<CNolmTvDeviceClass*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        // lParam carries ownership of the record: OnResourceRecord frees it, or the branch below
        // does when no owner is stored.
        auto* record = reinterpret_cast<ResourceEventRecord*>(lParam);
        if (owner != nullptr) {
            owner->OnResourceRecord(record);
        } else if (record != nullptr) {
            VariantClear(&record->first);
            VariantClear(&record->second);
            delete record;
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The media kind of `bag`, its type unchecked; VT_EMPTY with a zero value when it cannot be read.
VARIANT MediaKindOf(INolmMedia* bag) {
    VARIANT value;
    VariantInit(&value);
    // VariantInit sets just the type, so the value is zeroed by hand; callers read lVal without
    // looking at the type and must find 0 after a failed read.
    value.ullVal = 0;
    if (FAILED(bag->GetProperty(NOLM_PROPERTY_MEDIA_KIND, &value))) {
        VariantClear(&value);
        value.ullVal = 0;
    }
    return value;
}

// An unreadable kind comes back as 0, which differs from 5, so such a source is refused like one
// of another kind.
bool IsTvSource(INolmMedia* source) {
    VARIANT kind = MediaKindOf(source);
    const bool tv = kind.lVal == kTvMediaKind;
    VariantClear(&kind);
    return tv;
}

// A new `Made` queried for `iid`; once it answers, `handOver` gives it the bags.
template <class Made, class HandOver> HRESULT MakeQueried(REFIID iid, void** object, HandOver handOver) {
    // The new object starts with a reference of its own. A successful QueryInterface adds the
    // caller's, and the Release below drops the first one, which destroys the object when the
    // query failed. Success codes other than S_OK are folded into S_OK.
    Made* made = new (std::nothrow) Made();
    if (made == nullptr) {
        return E_OUTOFMEMORY;
    }
    const HRESULT hr = made->QueryInterface(iid, object);
    if (SUCCEEDED(hr)) {
        handOver(*made);
    }
    made->Release();
    return SUCCEEDED(hr) ? S_OK : hr;
}

// A converter handed both bags (their results are not needed).
template <class Converter>
HRESULT MakeConverter(INolmMedia* source, INolmMedia* destination, REFIID iid, void** converter) {
    return MakeQueried<Converter>(iid, converter, [&](Converter& made) {
        made.SetConverterSource(IID_INolmMedia, source);
        made.SetConverterDestination(IID_INolmMedia, destination);
    });
}

// The wait on the global channel-data event, on a thread that does nothing else. Every open device
// class of the user watches that one event and resets it once woken, so a watch that was away from
// its wait (reporting a tuner) when the event was set would find it reset by another and miss the
// change; this wait is never away but for the reset. Each set it woke for is counted and `Seen` set.
class ChannelDataWait final : public NolmThread {
public:
    // Seen is an auto-reset event, so a woken waiter consumes it and several signals can merge
    // into one wake; m_sets keeps the number that the event itself loses.
    explicit ChannelDataWait(HANDLE changed) : m_changed(changed), m_seen(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    ChannelDataWait(const ChannelDataWait&) = delete;
    ChannelDataWait& operator=(const ChannelDataWait&) = delete;
    ~ChannelDataWait() {
        // The thread signals m_seen, so it has to end before that handle is closed. m_changed
        // belongs to the creator and stays open.
        Stop();
        if (m_seen != nullptr) {
            CloseHandle(m_seen);
        }
    }
    HANDLE Seen() const { return m_seen; }
    // The sets since the last call.
    LONG TakeSets() { return m_sets.exchange(0); }
    // The wait failed and has ended.
    bool Failed() const { return m_failed.load(); }

protected:
    HRESULT ThreadMain() override {
        for (;;) {
            const HANDLE waited[] = {StopEvent(), m_changed};
            // With several handles signalled the lowest index is returned, so a stop request wins
            // over a pending change.
            const DWORD woke = WaitForMultipleObjects(2, waited, FALSE, INFINITE);
            if (woke == WAIT_OBJECT_0) {
                return S_OK;
            }
            if (woke != WAIT_OBJECT_0 + 1) {
                // The flag is stored before the signal so that the woken watch already finds
                // Failed() true and does not take this wake for a change.
                m_failed.store(true);
                SetEvent(m_seen);
                return E_FAIL;
            }
            // Without the reset the event would stay signalled and this loop would spin. The count
            // is raised before Seen is set, so the watch finds it when it wakes.
            ResetEvent(m_changed);
            ++m_sets;
            SetEvent(m_seen);
        }
    }

private:
    const HANDLE m_changed;
    const HANDLE m_seen;
    std::atomic<LONG> m_sets{0};
    std::atomic<bool> m_failed{false};
};

} // namespace

CNolmTvDeviceClass::CNolmTvDeviceClass()
    : NolmMulti(IID_INolmClass, IID_INolmDeviceClass), m_windowThread(kClassWindow, ClassProcedure, this) {
    ++g_liveClasses;
    // The window thread starts here and not in OpenClass, which needs the window as the target of
    // the resource client's notices.
    m_windowThread.Start();
}

long CNolmTvDeviceClass::LiveCount() {
    return g_liveClasses.load();
}

CNolmTvDeviceClass::~CNolmTvDeviceClass() {
    // Clearing the callback first makes late notices end in NotifyDevice with E_FAIL. The watch is
    // stopped while the members it uses still exist, and the client before the window it reports
    // to.
    m_callback.store(nullptr);
    NolmThread::Stop();
    m_resourceClient.Stop();
    // The window goes on its own thread, with the records still queued for it.
    m_windowThread.Stop();
    --g_liveClasses;
}

HRESULT CNolmTvDeviceClass::OpenClass(LONG) {
    BSTR client = SysAllocString(u"DeviceClass");
    BSTR context = SysAllocString(u"");
    if (client == nullptr || context == nullptr) {
        SysFreeString(client);
        SysFreeString(context);
        return CloseClass();
    }
    MyAutoLock guard(&m_lock);
    // The list comes before the watch, because ThreadMain asks it for its two events as its first
    // step.
    m_devices.Create();
    m_resourceClient.Start(client, 0, context, 0, m_windowThread.Window());
    // Started with the lock held: ThreadMain takes the same lock first, so it gets no further
    // until this method returns.
    Start();
    return S_OK;
}

HRESULT CNolmTvDeviceClass::CloseClass() {
    m_callback.store(nullptr);
    // Stopped before the lock is taken, as ThreadMain and ReportDeviceState take that lock too;
    // waiting for the thread while holding it could deadlock. The list is released last, since the
    // watch waits on its events.
    NolmThread::Stop();
    MyAutoLock guard(&m_lock);
    m_resourceClient.Stop();
    m_devices.Release();
    return S_OK;
}

HRESULT CNolmTvDeviceClass::GetProperty(LONG id, VARIANT* value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    MyAutoLock guard(&m_lock);
    VariantInit(value);
    value->ullVal = 0;
    if (id == NOLM_PROPERTY_MEDIA_KIND || id == NOLM_PROPERTY_CLASS_KIND) {
        value->vt = VT_I4;
        value->lVal = id == NOLM_PROPERTY_MEDIA_KIND ? kTvMediaKind : kTvClassKind;
    }
    return S_OK;
}

HRESULT CNolmTvDeviceClass::GetObject(REFIID, INolmMedia* source, REFIID iid, void** object) {
    if (object == nullptr || source == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    MyAutoLock guard(&m_lock);
    if (!IsTvSource(source)) {
        return E_FAIL;
    }
    // The object receives the source but is not opened; its caller still has to call OpenObject.
    return MakeQueried<CNolmTvDeviceObject>(
        iid, object, [&](CNolmTvDeviceObject& made) { made.SetObjectSource(IID_INolmMedia, source); });
}

HRESULT CNolmTvDeviceClass::GetConverter(REFIID, INolmMedia* source, REFIID, INolmMedia* destination, REFIID iid,
                                         void** converter) {
    if (converter == nullptr || source == nullptr || destination == nullptr) {
        return E_POINTER;
    }
    *converter = nullptr;
    MyAutoLock guard(&m_lock);
    if (!IsTvSource(source)) {
        return E_FAIL;
    }
    VARIANT kind = MediaKindOf(destination);
    // Type and number are taken before VariantClear, which resets the type to VT_EMPTY and would
    // make any destination look like one without a kind.
    const bool missing = kind.vt == VT_EMPTY;
    const LONG number = kind.lVal;
    VariantClear(&kind);
    // A kind that is absent or cannot be read selects the tuner. A kind that is present but
    // unknown, such as VT_I4 0, goes to the switch and ends in E_FAIL.
    if (missing) {
        return MakeConverter<CNolmTvDeviceTuner>(source, destination, iid, converter);
    }
    switch (number) {
    case kRecordingKind:
    case kRecordingKindToo:
        return MakeConverter<CNolmTvDeviceRecorder>(source, destination, iid, converter);
    case kClockAdjustKind:
        return MakeConverter<CNolmTvDeviceChronix>(source, destination, iid, converter);
    case kQWireOutKind:
        return MakeConverter<CNolmTvDeviceQWireOut>(source, destination, iid, converter);
    case kPreviewKind:
        return MakeConverter<CNolmTvDevicePreview>(source, destination, iid, converter);
    default:
        return E_FAIL;
    }
}

HRESULT CNolmTvDeviceClass::EnumObjects(REFIID sourceIid, INolmMedia* source, REFIID iid, void** list) {
    // The list pointer is checked first because it is set to null before the source is looked at;
    // a missing list gives E_INVALIDARG, a missing source E_POINTER.
    if (list == nullptr) {
        return E_INVALIDARG;
    }
    *list = nullptr;
    if (source == nullptr) {
        return E_POINTER;
    }
    MyAutoLock guard(&m_lock);
    return m_devices.BuildDeviceMediaList(sourceIid, source, iid, list);
}

HRESULT CNolmTvDeviceClass::SetDeviceCallback(REFIID iid, IUnknown* callback) {
    MyAutoLock guard(&m_lock);
    // The old callback is dropped before the new one is queried, so a null argument unregisters
    // and a failed query leaves none registered.
    m_callback.store(nullptr);
    if (callback == nullptr) {
        return S_OK;
    }
    INolmDeviceCallback* queried = nullptr;
    const HRESULT hr = callback->QueryInterface(iid, reinterpret_cast<void**>(&queried));
    if (SUCCEEDED(hr) && queried != nullptr) {
        // Held without a reference: the core keeps it alive until it closes the class.
        queried->Release();
        m_callback.store(queried);
    }
    return hr;
}

HRESULT CNolmTvDeviceClass::OnWindowMessage(UINT, UINT_PTR, LONG_PTR) {
    MyAutoLock guard(&m_lock);
    return S_OK;
}

HRESULT CNolmTvDeviceClass::OnPowerEvent(LONG event) {
    if (event == kPowerSuspend) {
        // As in CloseClass, the thread stops outside the lock and before its event source is
        // released. The callback and the resource client are kept across the suspend.
        NolmThread::Stop();
        MyAutoLock guard(&m_lock);
        m_devices.Release();
    } else if (event == kPowerResume) {
        MyAutoLock guard(&m_lock);
        // The list is made anew before Start, so the new watch thread fetches the events of this
        // list and not those of the released one.
        m_devices.Create();
        Start();
    }
    return S_OK;
}

void CNolmTvDeviceClass::OnResourceRecord(ResourceEventRecord* record) {
    if (record == nullptr) {
        return;
    }
    // Runs on the window's thread. Records with code 2 are forwarded; those with another code are
    // just freed.
    if (record->code == kNoticeRecordKind) {
        // A fresh string is allocated because NotifyDevice frees what it is given, while the
        // record's own string is freed by VariantClear below.
        NotifyDevice(kDeviceEventResourceNotice,
                     SysAllocString(record->first.vt == VT_BSTR && record->first.bstrVal != nullptr
                                        ? record->first.bstrVal
                                        : u""));
    }
    VariantClear(&record->first);
    VariantClear(&record->second);
    delete record;
}

HRESULT CNolmTvDeviceClass::ThreadMain() {
    HANDLE removed = nullptr;
    HANDLE added = nullptr;
    HRESULT hr = S_OK;
    {
        // The lock covers just the fetching of the handles; holding it during the endless wait
        // would block the other methods of the class.
        MyAutoLock guard(&m_lock);
        hr = m_devices.GetEvent(NOLM_HARDWARE_REMOVED, &removed);
        if (SUCCEEDED(hr)) {
            hr = m_devices.GetEvent(NOLM_HARDWARE_ADDED, &added);
        }
    }
    if (FAILED(hr)) {
        return hr;
    }
    const HANDLE changed = CreateGlobalEvent(kChannelDataChangedEvent, TRUE);
    HRESULT ended = S_OK;
    {
        // The helper lives in an inner scope so that its destructor ends its thread before
        // `changed`, the handle that thread waits on, is closed below.
        ChannelDataWait channelData(changed);
        // If the global event or the helper cannot be had, the watch goes on with tuner arrivals
        // and removals alone.
        const bool watched = changed != nullptr && channelData.Seen() != nullptr && SUCCEEDED(channelData.Start());
        for (bool done = false; !done;) {
            const HANDLE waited[] = {StopEvent(), added, removed, channelData.Seen()};
            // Seen stands last in the array, so a count of 3 leaves it out without moving the
            // other indexes.
            const DWORD woke = WaitForMultipleObjects(watched ? 4 : 3, waited, FALSE, INFINITE);
            if (woke == WAIT_OBJECT_0 + 1 || woke == WAIT_OBJECT_0 + 2) {
                // Reset before reporting: a change that comes in during the report sets the event
                // again and brings another pass.
                ResetEvent(waited[woke - WAIT_OBJECT_0]);
                ReportDeviceState();
            } else if (woke == WAIT_OBJECT_0 + 3 && !channelData.Failed()) {
                // The global event was reset by the wait; one event per set.
                for (LONG sets = channelData.TakeSets(); sets > 0; --sets) {
                    NotifyDevice(kDeviceEventChannelData, SysAllocString(u""));
                }
            } else {
                // Index 0 is the stop request and a normal end; a failed wait, here or in the
                // helper, ends the watch with E_FAIL.
                ended = woke == WAIT_OBJECT_0 ? S_OK : E_FAIL;
                done = true;
            }
        }
    }
    if (changed != nullptr) {
        CloseHandle(changed);
    }
    return ended;
}

void CNolmTvDeviceClass::ReportDeviceState() {
    MyAutoLock guard(&m_lock);
    LONG went = 0;
    BSTR name = nullptr;
    // Whether a tuner came or went is decided by DetectChange and not by the event that woke the
    // watch. The name passes to NotifyDevice, which frees it. The lock is held during the
    // callback, so calls from other threads that need it wait until the core returns.
    if (SUCCEEDED(m_devices.DetectChange(&went, &name))) {
        NotifyDevice(went != 0 ? kDeviceEventRemoved : kDeviceEventArrived, name);
    }
}

HRESULT CNolmTvDeviceClass::NotifyDevice(LONG event, BSTR text) {
    // Loaded once, so the check and the later call use the same pointer even if SetDeviceCallback
    // changes the member in between. The steps are chained through hr instead of returning early,
    // so the text is freed on failure too.
    INolmDeviceCallback* callback = m_callback.load();
    NolmRef<INolmMedia> bag;
    HRESULT hr = callback != nullptr ? CreateObjectFromLibrary(&g_classAnchor, u"Nolm.dll", CLSID_NolmMedia, nullptr,
                                                               0, IID_INolmMedia, bag.Out())
                                     : E_FAIL;
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = kTvMediaKind;
    if (SUCCEEDED(hr)) {
        hr = bag->PutProperty(NOLM_PROPERTY_MEDIA_KIND, value);
    }
    value.lVal = kTvClassKind;
    if (SUCCEEDED(hr)) {
        hr = bag->PutProperty(NOLM_PROPERTY_CLASS_KIND, value);
    }
    if (SUCCEEDED(hr)) {
        // This VARIANT merely borrows the text and is not cleared; the SysFreeString at the end is
        // the one release.
        VARIANT name;
        VariantInit(&name);
        name.vt = VT_BSTR;
        name.bstrVal = text; // the bag keeps its own copy
        hr = bag->PutProperty(NOLM_PROPERTY_DEVICE_ID, name);
    }
    if (SUCCEEDED(hr)) {
        // The VARIANT that carried the kinds is reused; the callback receives it as VT_I4 0.
        value.lVal = 0;
        hr = callback->OnDeviceEvent(IID_INolmMedia, bag.Get(), event, value);
    }
    SysFreeString(text);
    return hr;
}

} // namespace Velmora::NolmDevices
