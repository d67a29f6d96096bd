// The tuner hardware object, its region table and its break window.
#include "NolmHalHardware.h"

#include "NolmChannelInfo.h"

#include "NolmShared/ModuleServices.h"

#include "COM/ClassRegistry.h"
#include "COM/TaskMemory.h"
#include "UiRuntime/Messages.h"
#include "os/Win32Registry.h"

#include <algorithm>
#include <mutex>
#include <new>

namespace Velmora::NolmDevices {
namespace {

constexpr char16_t kBreakerClass[] = u"NolmBreakerWindow";
constexpr LONG kPropertyDeviceName = 233;
constexpr LONG kPropertyLabel = 11229;
constexpr LONG kPropertyCapabilities = 11171;
constexpr LONG kPropertyOutputCapabilities = 11212;
constexpr LONG kColorStandardList = 81;
constexpr int32_t kNoLimit = -1;
constexpr int32_t kTunerBands = 0x1F;

const NolmRegionEntry kBuiltInRegions[] = {
    {31, 0x10, -1, -1, 1, 99},  {33, 0x40000, -1, -1, 1, 99}, {41, 0x10, -1, -1, 1, 99},
    {43, 0x10, -1, -1, 1, 99},  {44, 0x100, -1, -1, 1, 99},   {49, 0x10, -1, -1, 1, 99},
    {34, 0x10, -1, -1, 1, 99},  {390, 0x10, 47000000, 862000000, 1, 99},
    {1, 0x1, -1, -1, -1, -1},   {81, 0x2, -1, -1, -1, -1},
};

char g_moduleAnchor;

HINSTANCE ModuleInstance() {
    return reinterpret_cast<HINSTANCE>(&g_moduleAnchor);
}

LRESULT BreakerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    if (message == NOLM_WM_HARDWARE_LOST || message == NOLM_WM_RESOURCE_EVENT) {
        if (auto* breaker = reinterpret_cast<NolmBreaker*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
            breaker->Handle(message, lParam);
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// `text` in a VARIANT that does not own it.
VARIANT TextVariant(BSTR text) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = text;
    return value;
}

// The codes of a record (`size` values a, b[, c]) by the table of `pairs`.
struct AudioPair {
    LONG a;
    LONG b;
    LONG code;
};

LONG PairCode(const AudioPair* pairs, size_t count, LONG a, LONG b) {
    for (size_t i = 0; i < count; ++i) {
        if (pairs[i].a == a && pairs[i].b == b) {
            return pairs[i].code;
        }
    }
    return 0;
}

} // namespace

// The break window.

HWND CreateNotifyWindow(const char16_t* className, WNDPROC procedure, void* owner) {
    static std::mutex lock;
    {
        std::lock_guard guard(lock);
        WNDCLASSEXW existing{};
        existing.cbSize = sizeof existing;
        if (!GetClassInfoExW(ModuleInstance(), className, &existing)) {
            WNDCLASSEXW windowClass{};
            windowClass.cbSize = sizeof windowClass;
            windowClass.lpfnWndProc = procedure;
            windowClass.hInstance = ModuleInstance();
            windowClass.lpszClassName = className;
            if (RegisterClassExW(&windowClass) == 0) {
                return HWND{};
            }
        }
    }
    return CreateWindowExW(0, className, nullptr, WS_POPUP, 0, 0, 10, 10, HWND_MESSAGE, HMENU{}, ModuleInstance(),
                           owner);
}

NolmWindowThread::NolmWindowThread(const char16_t* className, WNDPROC procedure, void* owner)
    : m_className(className), m_procedure(procedure), m_windowOwner(owner) {}

NolmWindowThread::~NolmWindowThread() {
    NolmThread::Stop();
}

HRESULT NolmWindowThread::OnThreadStart() {
    m_window = CreateNotifyWindow(m_className, m_procedure, m_windowOwner);
    return S_OK;
}

HRESULT NolmWindowThread::ThreadMain() {
    HRESULT result = StopEvent() != nullptr ? S_OK : E_FAIL;
    while (result == S_OK) {
        const HANDLE stop = StopEvent();
        const DWORD woke = MsgWaitForMultipleObjects(1, &stop, FALSE, INFINITE, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0 + 1) {
            MSG message{};
            while (PeekMessageW(&message, HWND{}, 0, 0, PM_REMOVE)) {
                DispatchMessageW(&message);
            }
        } else {
            result = woke == WAIT_OBJECT_0 ? S_OK : E_FAIL;
            break;
        }
    }
    // Records still waiting for the window are freed first: destroying it drops its queued messages.
    const HWND window = m_window.exchange(HWND{});
    if (window) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    }
    MSG left{};
    while (PeekMessageW(&left, HWND{}, NOLM_WM_RESOURCE_EVENT, NOLM_WM_RESOURCE_EVENT, PM_REMOVE)) {
        if (auto* record = reinterpret_cast<ResourceEventRecord*>(left.lParam)) {
            VariantClear(&record->first);
            VariantClear(&record->second);
            delete record;
        }
    }
    if (window) {
        DestroyWindow(window);
    }
    OnWindowGone();
    return result;
}

NolmBreaker::NolmBreaker(NolmHalHardware* owner)
    : NolmWindowThread(kBreakerClass, BreakerProcedure, this), m_owner(owner) {}

NolmBreaker::~NolmBreaker() {
    NolmThread::Stop();
}

void NolmBreaker::OnWindowGone() {
    m_owner = nullptr;
    m_callback = nullptr;
}

void NolmBreaker::Handle(UINT message, LPARAM lParam) {
    NolmHalHardware* owner = m_owner.load();
    VARIANT name;
    VariantInit(&name);
    if (owner != nullptr) {
        owner->GetProperty(NOLM_PROPERTY_DEVICE_ID, &name); // the hardware has no such property: empty
    }
    if (message == NOLM_WM_HARDWARE_LOST) {
        if (owner != nullptr) {
            owner->Close();
        }
        ReportDeviceEvent(kEventDeviceLost, 0, name.vt == VT_BSTR ? SysAllocString(name.bstrVal) : nullptr);
    } else if (auto* record = reinterpret_cast<ResourceEventRecord*>(lParam)) {
        if (record->code == NL_RESOURCE_TAKEN_AWAY) {
            if (owner != nullptr) {
                owner->Close();
            }
            const LONG value = record->second.vt == VT_I4 ? record->second.lVal : 0;
            ReportDeviceEvent(kEventResourceTaken, value,
                              record->first.vt == VT_BSTR ? SysAllocString(record->first.bstrVal) : nullptr);
        }
        VariantClear(&record->first);
        VariantClear(&record->second);
        delete record;
    }
    VariantClear(&name);
}

void NolmBreaker::ReportDeviceEvent(LONG event, LONG value, BSTR name) {
    INolmConverterCallback* callback = m_callback.load();
    NolmRef<INolmMedia> descriptor;
    NolmRef<INlHardwareResourceManager> manager;
    if (callback == nullptr ||
        FAILED(CreateObjectFromLibrary(&g_moduleAnchor, u"Nolm.dll", CLSID_NolmMedia, nullptr, 0, IID_INolmMedia,
                                       descriptor.Out())) ||
        FAILED(CoCreateInstance(CLSID_NlHardwareResourceManager, nullptr, CLSCTX_ALL, IID_INlHardwareResourceManager,
                                manager.Out()))) {
        SysFreeString(name);
        return;
    }
    VARIANT device = TextVariant(name);
    descriptor->PutProperty(NOLM_PROPERTY_DEVICE_ID, device);
    if (event == kEventResourceTaken) {
        descriptor->PutProperty(kPropertyCapabilities, IntegerValue(value));
    }
    VARIANT owner;
    VARIANT reserved;
    VariantInit(&owner);
    VariantInit(&reserved);
    LONG mission = 0;
    if (manager->GetResourceOwner(device, value, &owner, &reserved, &mission) == S_OK) {
        descriptor->PutProperty(NOLM_PROPERTY_CLIENT_PRIORITY, IntegerValue(mission));
    }
    VariantClear(&owner);
    VariantClear(&reserved);
    VariantClear(&device);
    VARIANT bag;
    VariantInit(&bag);
    bag.vt = VT_UNKNOWN;
    bag.punkVal = descriptor.Get();
    callback->OnConverterEvent(nullptr, event, 0, bag);
}

// The hardware object.

NolmHalHardware::NolmHalHardware() {
    m_regionResult = LoadRegionTable();
    m_breakWindow.reset(new (std::nothrow) NolmBreaker(this));
    if (m_breakWindow && (FAILED(m_breakWindow->Start()) || !m_breakWindow->Window())) {
        m_breakWindow.reset();
    }
}

NolmHalHardware::~NolmHalHardware() {
    StopBreaker();
    NolmHalHardware::Close();
}

void NolmHalHardware::StopBreaker() {
    if (m_breakWindow) {
        m_breakWindow->Stop();
        m_breakWindow.reset();
    }
}

HRESULT NolmHalHardware::LoadRegionTable() {
    m_regionTable.clear();
    const std::u16string tablePath = std::u16string(kTvDeviceKey) + u"\\RegionTable";
    HKEY table = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, tablePath.c_str(), 0, KEY_READ, &table) != ERROR_SUCCESS) {
        m_regionTable.assign(std::begin(kBuiltInRegions), std::end(kBuiltInRegions));
        return S_OK;
    }
    HRESULT result = S_OK;
    for (DWORD index = 0;; ++index) {
        char16_t name[256] = {};
        DWORD chars = 256;
        if (RegEnumKeyExW(table, index, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
        HKEY entryKey = nullptr;
        if (RegOpenKeyExW(table, name, 0, KEY_READ, &entryKey) != ERROR_SUCCESS) {
            result = E_FAIL;
            break;
        }
        NolmRegionEntry entry;
        const struct {
            const char16_t* value;
            DWORD kind;
            int32_t* field;
        } reads[] = {{u"ID", Os::REG_DWORD, &entry.ID},       {u"ColorStandard", Os::REG_DWORD, &entry.ColorStandard},
                     {u"MinCh", Os::REG_DWORD, &entry.MinCh}, {u"MaxCh", Os::REG_DWORD, &entry.MaxCh},
                     {u"VAL1", Os::REG_BINARY, &entry.VAL1},  {u"VAL2", Os::REG_BINARY, &entry.VAL2}};
        bool complete = true;
        for (const auto& read : reads) {
            DWORD kind = 0;
            DWORD size = sizeof(int32_t);
            if (RegQueryValueExW(entryKey, read.value, nullptr, &kind, reinterpret_cast<BYTE*>(read.field), &size) !=
                    ERROR_SUCCESS ||
                kind != read.kind) {
                complete = false;
                break;
            }
        }
        RegCloseKey(entryKey);
        if (!complete) {
            result = E_FAIL;
            break;
        }
        m_regionTable.push_back(entry);
    }
    RegCloseKey(table);
    return result;
}

HRESULT NolmHalHardware::Open(INolmMedia* source, INolmMedia* destination, LONG, LONG resourceType) {
    MyAutoLock guard(&m_hardwareLock);
    if (m_device || !m_breakWindow) {
        return E_FAIL;
    }
    if (source == nullptr) {
        return E_POINTER;
    }
    HRESULT hr = m_deviceList.Create();
    BSTR key = nullptr;
    BSTR name = nullptr;
    BSTR clientName = nullptr;
    LONG mission = 0;
    if (SUCCEEDED(hr)) {
        m_source.Reset();
        m_destination.Reset();
        hr = source->Clone(IID_INolmMedia, m_source.Out());
    }
    if (SUCCEEDED(hr) && destination != nullptr) {
        hr = destination->Clone(IID_INolmMedia, m_destination.Out());
    }
    if (SUCCEEDED(hr)) {
        hr = m_deviceList.KeyOfMedia(IID_INolmMedia, m_source.Get(), &key);
    }
    if (SUCCEEDED(hr)) {
        hr = m_deviceList.NameOfKey(key, &name);
    }
    if (SUCCEEDED(hr)) {
        hr = m_source->PutProperty(NOLM_PROPERTY_DEVICE_ID, TextVariant(name));
    }
    if (SUCCEEDED(hr)) {
        hr = m_deviceList.ReadClientInfo(IID_INolmMedia, source, &clientName, &mission);
    }
    if (SUCCEEDED(hr) && clientName != nullptr && clientName[0] != u'\0' && mission != 0 && resourceType != 0) {
        const HWND window = m_breakWindow->Window();
        if (!window || !IsWindow(window)) {
            hr = E_FAIL;
        } else {
            hr = m_resourceClient.Start(std::exchange(clientName, nullptr), mission, SysAllocString(name), resourceType,
                                        window);
            if (SUCCEEDED(hr)) {
                hr = m_resourceClient.Acquire();
            }
            hr = hr != S_OK && SUCCEEDED(hr) ? E_FAIL : hr;
        }
    }
    NolmRef<IUnknown> device;
    if (SUCCEEDED(hr)) {
        hr = m_deviceList.OpenDevice(std::exchange(key, nullptr), reinterpret_cast<IUnknown**>(device.Out()));
    }
    if (SUCCEEDED(hr)) {
        hr = device->QueryInterface(IID_INolmTunerDevice, m_device.Out());
    }
    LONG supported = 0;
    if (SUCCEEDED(hr) && SUCCEEDED(m_device->IsInterfaceSupported(IID_INolmTunerControl, &supported)) &&
        supported != 0) {
        hr = m_device->GetInterface(IID_INolmTunerControl, m_tunerControl.Out());
    }
    if (SUCCEEDED(hr) && !m_deviceInfo) {
        m_deviceInfo.reset(new (std::nothrow) NolmTrellDeviceInfo());
        if (m_deviceInfo && FAILED(m_deviceInfo->Attach(m_tunerControl.Get()))) {
            m_deviceInfo->Detach();
            m_deviceInfo.reset(new (std::nothrow) NolmDeviceInfo());
            hr = m_deviceInfo ? m_deviceInfo->Attach(m_tunerControl.Get()) : E_FAIL;
        } else if (!m_deviceInfo) {
            hr = E_FAIL;
        }
    }
    for (BSTR text : {key, name, clientName}) {
        SysFreeString(text);
    }
    if (FAILED(hr)) {
        Close();
        return hr;
    }
    return S_OK;
}

HRESULT NolmHalHardware::OpenWithSource(NolmGraph& graph, INolmMedia* source, INolmMedia* destination, LONG option,
                                        LONG resourceType, NolmRef<IBaseFilter>& filter,
                                        NolmRef<INolmHalSourceControl>& control) {
    HRESULT hr = Open(source, destination, option, resourceType);
    if (SUCCEEDED(hr)) {
        hr = graph.CreateGraph();
    }
    if (SUCCEEDED(hr)) {
        hr = CoCreateInstance(CLSID_NolmHalSourceFilter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                              reinterpret_cast<void**>(filter.Out()));
    }
    if (SUCCEEDED(hr)) {
        hr = graph.AddFilter(filter.Get(), u"Hal Source Filter");
    }
    if (SUCCEEDED(hr)) {
        hr = filter->QueryInterface(IID_INolmHalSourceControl, reinterpret_cast<void**>(control.Out()));
    }
    return SUCCEEDED(hr) ? control->SetDevice(m_device.Get(), 0) : hr;
}

HRESULT NolmHalHardware::SelectParamSetWith(INolmHalSourceControl* control, LONG kind, LONG property, LONG value) {
    LONG count = 0;
    void* list = nullptr;
    HRESULT hr = control->GetParamSetList(kind, &count, &list);
    CoTaskMemFree(list);
    for (LONG index = 0; SUCCEEDED(hr) && index < count; ++index) {
        NolmRef<INolmMedia> set;
        hr = control->GetParamSet(kind, index, reinterpret_cast<INolmMedia**>(set.Out()));
        VARIANT held;
        VariantInit(&held);
        const bool wanted = SUCCEEDED(hr) && set && SUCCEEDED(set->GetProperty(property, &held)) &&
                            (held.vt == VT_I4 || held.vt == VT_INT) && held.lVal == value;
        VariantClear(&held);
        if (wanted) {
            const LONG selection[2] = {kind, index};
            return control->SelectParamSet(selection);
        }
    }
    return FAILED(hr) ? hr : S_FALSE;
}

HRESULT NolmHalHardware::Close() {
    MyAutoLock guard(&m_hardwareLock);
    m_source.Reset();
    m_destination.Reset();
    m_tunerControl.Reset();
    if (m_deviceInfo) {
        m_deviceInfo->Detach();
        m_deviceInfo.reset();
    }
    m_device.Reset();
    m_deviceList.Release();
    m_resourceClient.Release();
    m_resourceClient.Stop();
    return S_OK;
}

HRESULT NolmHalHardware::SetCallback(REFIID, IUnknown* callback) {
    MyAutoLock guard(&m_hardwareLock);
    m_callback = nullptr;
    if (m_breakWindow) {
        m_breakWindow->SetCallback(nullptr);
    }
    if (callback == nullptr) {
        return S_OK;
    }
    INolmConverterCallback* asked = nullptr;
    const HRESULT hr = callback->QueryInterface(IID_INolmConverterCallback, reinterpret_cast<void**>(&asked));
    if (FAILED(hr)) {
        return hr;
    }
    asked->Release(); // held without a reference: the platform keeps it alive
    m_callback = asked;
    if (m_breakWindow) {
        m_breakWindow->SetCallback(asked);
    }
    return S_OK;
}

HRESULT NolmHalHardware::ReadDeviceProperty(LONG index, VARIANT* value) {
    return m_device->GetDeviceProperty(index, value);
}

HRESULT NolmHalHardware::CapabilityFlags(LONG* flags) {
    VARIANT mask;
    VariantInit(&mask);
    HRESULT hr = ReadDeviceProperty(4, &mask);
    if (FAILED(hr)) {
        return hr;
    }
    const LONG bits = mask.vt == VT_I4 ? mask.lVal : 0;
    VariantClear(&mask);
    LONG result = bits & 0x3F;
    const LONG mapped[][2] = {{0x40, 0x2000}, {0x80, 0x8000}, {0x100, 0x10000}, {0x200, 0x20000}};
    for (const auto& pair : mapped) {
        result |= (bits & pair[0]) != 0 ? pair[1] : 0;
    }
    const struct {
        IID iid;
        LONG bits;
    } interfaces[] = {{IID_INolmTunerInput, 0x100},
                      {{0x15C05966, 0x6784, 0x4604, {0x96, 0xF0, 0x0B, 0x6A, 0x64, 0x1C, 0x84, 0x3A}}, 0x200},
                      {{0x207BCA67, 0x425A, 0x4D78, {0xBB, 0x0E, 0x72, 0x37, 0x6B, 0xA6, 0x99, 0xD2}}, 0x1400},
                      {{0x8104D328, 0xFB34, 0x456C, {0xAF, 0x18, 0x5D, 0x22, 0x1E, 0x23, 0xE6, 0x06}}, 0x800}};
    for (const auto& each : interfaces) {
        LONG supported = 0;
        if (SUCCEEDED(m_device->IsInterfaceSupported(each.iid, &supported)) && supported != 0) {
            result |= each.bits;
        }
    }
    VARIANT extra;
    VariantInit(&extra);
    if (SUCCEEDED(ReadDeviceProperty(10, &extra)) && extra.vt == VT_I4 && (extra.lVal & 0x2) != 0) {
        result |= 0x40000;
    }
    VariantClear(&extra);
    *flags = result;
    return S_OK;
}

HRESULT NolmHalHardware::GetProperty(LONG id, VARIANT* value) {
    MyAutoLock guard(&m_hardwareLock);
    if (!m_device || value == nullptr) {
        return E_POINTER;
    }
    VariantInit(value);
    switch (id) {
    case NOLM_PROPERTY_MEDIA_KIND:
        *value = IntegerValue(NOLM_MEDIA_TV_TUNER);
        return S_OK;
    case NOLM_PROPERTY_CLASS_KIND:
        *value = IntegerValue(NOLM_CLASS_TV);
        return S_OK;
    case 11228:
        *value = IntegerValue(1);
        return S_OK;
    case 11168:
        return ReadDeviceProperty(1, value);
    case 11170:
        return ReadDeviceProperty(2, value);
    case 11169:
        return ReadDeviceProperty(3, value);
    case 11172:
        return ReadDeviceProperty(5, value);
    case kPropertyLabel:
        if (SUCCEEDED(ReadDeviceProperty(7, value))) {
            return S_OK;
        }
        VariantInit(value);
        [[fallthrough]];
    case kPropertyDeviceName: {
        VARIANT key;
        VariantInit(&key);
        const HRESULT hr = ReadDeviceProperty(0, &key);
        BSTR name = nullptr;
        if (SUCCEEDED(hr) && key.vt == VT_BSTR && FAILED(m_deviceList.NameOfKey(key.bstrVal, &name))) {
            name = nullptr;
        }
        VariantClear(&key);
        *value = TextVariant(name);
        return hr;
    }
    case kPropertyCapabilities:
    case kPropertyOutputCapabilities: {
        LONG flags = 0;
        HRESULT hr = CapabilityFlags(&flags);
        if (SUCCEEDED(hr) && id == kPropertyOutputCapabilities) {
            VARIANT output;
            VariantInit(&output);
            hr = ReadDeviceProperty(6, &output);
            if (SUCCEEDED(hr) && output.vt == VT_I4 && output.lVal == 0) {
                flags &= ~0x8;
            }
            VariantClear(&output);
        }
        if (SUCCEEDED(hr)) {
            *value = IntegerValue(flags);
        }
        return hr;
    }
    default:
        return E_FAIL;
    }
}

HRESULT NolmHalHardware::GetAllProperties(LONG* count, LONG** ids, VARIANT** values) {
    if (count == nullptr || ids == nullptr || values == nullptr) {
        return E_POINTER;
    }
    MyAutoLock guard(&m_hardwareLock);
    static constexpr LONG kAll[] = {11112, 11110, 11168, 233, 11170, 11169, 11172, 11171, 11212, 11228, 11229};
    constexpr size_t n = std::size(kAll);
    *ids = static_cast<LONG*>(CoTaskMemAlloc(sizeof(LONG) * n));
    *values = static_cast<VARIANT*>(CoTaskMemAlloc(sizeof(VARIANT) * n));
    if (*ids == nullptr || *values == nullptr) {
        CoTaskMemFree(*ids);
        CoTaskMemFree(*values);
        *ids = nullptr;
        *values = nullptr;
        return E_OUTOFMEMORY;
    }
    for (size_t i = 0; i < n; ++i) {
        (*ids)[i] = kAll[i];
        VariantInit(&(*values)[i]);
        if (FAILED(GetProperty(kAll[i], &(*values)[i]))) {
            VariantClear(&(*values)[i]);
        }
    }
    *count = static_cast<LONG>(n);
    return S_OK;
}

HRESULT NolmHalHardware::GetAvailableRegionCode(LONG* count, LONG** codes) {
    if (count == nullptr || codes == nullptr) {
        return E_POINTER;
    }
    MyAutoLock guard(&m_hardwareLock);
    *codes = nullptr;
    *count = 0;
    if (!m_tunerControl) {
        return E_FAIL;
    }
    LONG standards = 0;
    LONG* list = nullptr;
    const HRESULT hr = m_tunerControl->GetCapabilityList(kColorStandardList, &standards, &list);
    if (FAILED(hr)) {
        return hr;
    }
    std::vector<LONG> found;
    for (LONG i = 0; list != nullptr && i < standards; ++i) {
        for (const NolmRegionEntry& entry : m_regionTable) {
            if (entry.ColorStandard == list[i]) {
                found.push_back(entry.ID);
            }
        }
    }
    CoTaskMemFree(list);
    *codes = static_cast<LONG*>(CoTaskMemAlloc(sizeof(LONG) * std::max<size_t>(found.size(), 1)));
    if (*codes == nullptr) {
        return E_OUTOFMEMORY;
    }
    std::copy(found.begin(), found.end(), *codes);
    *count = static_cast<LONG>(found.size());
    return S_OK;
}

HRESULT NolmHalHardware::GetAvailableBand(LONG region, LONG standard, LONG* count, LONG** bands) {
    MyAutoLock guard(&m_hardwareLock);
    return m_deviceInfo ? m_deviceInfo->GetAvailableBand(region, standard, count, bands) : E_FAIL;
}

HRESULT NolmHalHardware::GetAvailableTunerFunction(REFIID iid, IUnknown* channel, LONG* function) {
    MyAutoLock guard(&m_hardwareLock);
    if (!m_tunerControl || !m_deviceInfo) {
        return E_FAIL;
    }
    if (function == nullptr) {
        return E_POINTER;
    }
    NolmTuningKey key;
    const HRESULT hr = m_deviceInfo->GetTuningKey(iid, channel, &key);
    return FAILED(hr) ? hr : m_tunerControl->GetTunerFunction(&key, function);
}

template <class Ask>
HRESULT NolmHalHardware::ClippedRange(IUnknown* channel, LONG* minimum, LONG* maximum, bool frequency, Ask ask) {
    if (!m_tunerControl || !m_deviceInfo || (frequency && channel == nullptr)) {
        return E_FAIL;
    }
    if (minimum == nullptr || maximum == nullptr) {
        return E_POINTER;
    }
    NolmTuningKey key;
    HRESULT hr = m_deviceInfo->GetTuningKey(IID_INolmMedia, channel, &key);
    if (FAILED(hr)) {
        return hr;
    }
    if ((key.band & kTunerBands) == 0) {
        *minimum = 0;
        *maximum = 0;
        return ask(nullptr);
    }
    hr = ask(&key);
    if (FAILED(hr)) {
        return hr;
    }
    const auto region = std::find_if(m_regionTable.begin(), m_regionTable.end(),
                                     [&](const NolmRegionEntry& entry) { return entry.ID == key.region; });
    if (region != m_regionTable.end()) {
        const int32_t low = frequency ? region->VAL1 : region->MinCh;
        const int32_t high = frequency ? region->VAL2 : region->MaxCh;
        if (low != kNoLimit && *minimum < low) {
            *minimum = low;
        }
        if (high != kNoLimit && *maximum > high) {
            *maximum = high;
        }
    }
    return S_OK;
}

HRESULT NolmHalHardware::GetAvailableChannelInfo(REFIID, IUnknown* channel, LONG* minimum, LONG* maximum) {
    MyAutoLock guard(&m_hardwareLock);
    return ClippedRange(channel, minimum, maximum, false, [&](const NolmTuningKey* key) {
        return key == nullptr ? S_OK : m_tunerControl->GetChannelRange(key, minimum, maximum);
    });
}

HRESULT NolmHalHardware::GetAvailableFrequencyInfo(REFIID, IUnknown* channel, LONG* minimum, LONG* maximum,
                                                   LONG* step) {
    MyAutoLock guard(&m_hardwareLock);
    if (step == nullptr) {
        return E_POINTER;
    }
    return ClippedRange(channel, minimum, maximum, true, [&](const NolmTuningKey* key) {
        if (key == nullptr) {
            *step = 0;
            return S_OK;
        }
        return m_tunerControl->GetFrequencyRange(minimum, maximum, step);
    });
}

HRESULT NolmHalHardware::MapInputAudioMode(const LONG* record, LONG* code) {
    if (record == nullptr || code == nullptr) {
        return E_POINTER;
    }
    static constexpr AudioPair kPairs[] = {{1, 1, 1}, {2, 2, 2}, {0x42, 0x82, 2}, {4, 8, 0xC}, {8, 4, 0xC}};
    *code = PairCode(kPairs, std::size(kPairs), record[0], record[1]);
    if (record[2] == 0x20 || record[2] == 0x10) {
        *code |= record[2];
    }
    return S_OK;
}

HRESULT NolmHalHardware::MapOutputAudioMode(const LONG* record, LONG* code) {
    if (record == nullptr || code == nullptr) {
        return E_POINTER;
    }
    static constexpr AudioPair kPairs[] = {{1, 1, 1},          {2, 2, 2},          {0x42, 0x82, 2},  {0x42, 0x42, 0x100},
                                           {0x82, 0x82, 0x200}, {4, 8, 0xC},       {4, 4, 4},        {8, 8, 8},
                                           {0x20, 0x20, 0x20},  {0x10, 0x10, 0x10}, {2, 0x10, 0x410}, {1, 0x10, 0x11}};
    *code = PairCode(kPairs, std::size(kPairs), record[0], record[1]);
    return S_OK;
}

namespace {

template <class Ask, class Map>
HRESULT MappedAudioModes(INolmTunerControl* control, LONG* count, LONG** modes, size_t recordSize, Ask ask, Map map) {
    if (control == nullptr || modes == nullptr) {
        return E_FAIL;
    }
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = 0;
    *modes = nullptr;
    LONG records = 0;
    LONG* list = nullptr;
    const HRESULT hr = ask(&records, &list);
    if (FAILED(hr)) {
        return hr;
    }
    *modes = static_cast<LONG*>(CoTaskMemAlloc(sizeof(LONG) * std::max<LONG>(records, 1)));
    if (*modes == nullptr) {
        CoTaskMemFree(list);
        return E_OUTOFMEMORY;
    }
    for (LONG i = 0; list != nullptr && i < records; ++i) {
        map(list + static_cast<size_t>(i) * recordSize, *modes + i);
    }
    CoTaskMemFree(list);
    *count = records;
    return S_OK;
}

} // namespace

HRESULT NolmHalHardware::GetAvailableInputAudioMode(LONG* count, LONG** modes) {
    MyAutoLock guard(&m_hardwareLock);
    INolmTunerControl* control = m_tunerControl.Get();
    return MappedAudioModes(
        control, count, modes, 3, [&](LONG* n, LONG** list) { return control->GetInputAudioModes(n, list); },
        MapInputAudioMode);
}

HRESULT NolmHalHardware::GetAvailableOutputAudioMode(LONG* count, LONG** modes) {
    MyAutoLock guard(&m_hardwareLock);
    INolmTunerControl* control = m_tunerControl.Get();
    return MappedAudioModes(
        control, count, modes, 2, [&](LONG* n, LONG** list) { return control->GetOutputAudioModes(n, list); },
        MapOutputAudioMode);
}

HRESULT NolmHalHardware::BuildDeviceObjectName(const char16_t* prefix, std::u16string* name) {
    if (prefix == nullptr || name == nullptr) {
        return E_POINTER;
    }
    MyAutoLock guard(&m_hardwareLock);
    if (!m_source) {
        return E_FAIL;
    }
    VARIANT device;
    VariantInit(&device);
    if (FAILED(m_source->GetProperty(NOLM_PROPERTY_DEVICE_ID, &device)) || device.vt != VT_BSTR ||
        device.bstrVal == nullptr) {
        VariantClear(&device);
        return E_FAIL;
    }
    std::u16string text = device.bstrVal;
    VariantClear(&device);
    std::replace(text.begin(), text.end(), u'\\', u'-');
    *name = prefix + text;
    return S_OK;
}

HRESULT NolmHalHardware::RequestBreak() {
    if (m_breakWindow && m_breakWindow->Window() && IsWindow(m_breakWindow->Window())) {
        PostMessageW(m_breakWindow->Window(), NOLM_WM_HARDWARE_LOST, 0, 0);
    }
    return S_OK;
}

} // namespace Velmora::NolmDevices
