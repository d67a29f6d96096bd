// The TV device object.
#include "NolmTvDeviceObject.h"

#include "NolmChannelInfo.h"
#include "NolmRecordGraph.h"
#include "NolmTunerDeviceList.h"

#include "NolmShared/ModuleServices.h"

#include "COM/ClassRegistry.h"

#include <new>

namespace Velmora::NolmDevices {
namespace {

// Loads what is known about one tuner when opened and answers later queries from that copy.
// SetObjectSource has to come first; OpenObject then takes just the device name, loads a channel
// file, or reads the tuner, depending on its mode and on the source's properties. The channel
// lists, the hardware cache, the device key and the name are shared state under m_lock, which
// OpenObject holds while its private helpers fill them. GetOwner is the exception: it asks the
// resource manager at the time of the call.
char g_objectAnchor;

constexpr HRESULT NOLM_E_NO_MATCH = static_cast<HRESULT>(0x80040407u);

// A VARIANT that clears itself.
struct OwnedValue {
    // Initialised at once so that the destructor can clear it even when it was not filled. Copying
    // is deleted because two holders would free the same content.
    OwnedValue() { VariantInit(&value); }
    ~OwnedValue() { VariantClear(&value); }
    OwnedValue(const OwnedValue&) = delete;
    OwnedValue& operator=(const OwnedValue&) = delete;
    VARIANT value;
};

// A BSTR that frees itself.
struct OwnedText {
    // SysFreeString accepts null, so a text that was not filled needs no check. Fill it once: a
    // second write would lose the first string.
    ~OwnedText() { SysFreeString(text); }
    BSTR text = nullptr;
};

} // namespace

CNolmTvDeviceObject::~CNolmTvDeviceObject() { Close(); }

HRESULT CNolmTvDeviceObject::SetObjectSource(REFIID, INolmMedia* source) {
    MyAutoLock guard(&m_lock);
    if (source == nullptr) {
        return E_POINTER;
    }
    // The old clone goes first, so after a failed Clone there is no stale source left and
    // OpenObject answers E_POINTER. A null argument is refused earlier and leaves the old source
    // in place.
    m_source.Reset();
    return source->Clone(IID_INolmMedia, m_source.Out());
}

void CNolmTvDeviceObject::KeepDeviceName() {
    OwnedValue name;
    // A missing name, or one that is not a string, leaves m_deviceName as it was. The text is
    // copied, since the VARIANT frees its own at the end. m_source must be set; OpenObject checks
    // that.
    if (SUCCEEDED(m_source->GetProperty(NOLM_PROPERTY_DEVICE_ID, &name.value)) && name.value.vt == VT_BSTR &&
        name.value.bstrVal != nullptr) {
        m_deviceName = name.value.bstrVal;
    }
}

HRESULT CNolmTvDeviceObject::OpenObject(LONG mode) {
    MyAutoLock guard(&m_lock);
    if (!m_source) {
        return E_POINTER;
    }
    // The mode is tested as bits: 9 & 8 is 8 and takes the name alone, while mode 1 goes on to the
    // full open. A name-only open loads no lists and no cache but is enough for GetOwner.
    if ((mode & kOpenNameOnly) != 0) {
        OwnedValue name;
        const HRESULT hr = m_source->GetProperty(NOLM_PROPERTY_DEVICE_ID, &name.value);
        if (SUCCEEDED(hr)) {
            KeepDeviceName();
        }
        return hr;
    }
    OwnedValue path;
    // The presence of a list path in the source selects the channel file; when it cannot be read,
    // the source is taken to describe a tuner.
    const HRESULT hr = SUCCEEDED(m_source->GetProperty(kListPathProperty, &path.value)) ? OpenChannelFile(path.value)
                                                                                          : OpenTuner();
    // NOLM_E_NO_CHANNEL_INFO is still returned to the caller, but what was loaded up to then is
    // kept; other failures undo the open.
    if (FAILED(hr) && hr != NOLM_E_NO_CHANNEL_INFO) {
        Close();
    }
    return hr;
}

HRESULT CNolmTvDeviceObject::OpenChannelFile(const VARIANT& path) {
    OwnedValue mode;
    // The list mode has to be present in the source as well, otherwise the open fails. This route
    // loads neither m_cache nor m_deviceKey.
    HRESULT hr = m_source->GetProperty(kListModeProperty, &mode.value);
    if (SUCCEEDED(hr)) {
        hr = AddChannelList(kListModeProperty, mode.value, kListPathProperty, path);
    }
    if (SUCCEEDED(hr)) {
        KeepDeviceName();
    }
    return hr;
}

HRESULT CNolmTvDeviceObject::OpenTuner() {
    NolmTunerDeviceList tuners;
    HRESULT hr = tuners.Create();
    OwnedText key;
    OwnedText name;
    if (SUCCEEDED(hr)) {
        // The source is resolved in steps, media to key and key to name. The key becomes the
        // device id of the channel lists, the name opens the device key further down, and a failed
        // step skips those that depend on it.
        hr = tuners.KeyOfMedia(IID_INolmMedia, m_source.Get(), &key.text);
    }
    if (SUCCEEDED(hr)) {
        m_deviceId = key.text;
        hr = tuners.NameOfKey(key.text, &name.text);
    }
    if (SUCCEEDED(hr)) {
        m_deviceName = name.text;
        hr = m_cache.Refresh(m_source.Get(), nullptr, 0, 0);
    }
    OwnedValue identifier;
    identifier.value = TextValue(m_deviceId);
    // The master list is added before the per-device one, and FindItem searches in that order, so
    // swapping them would change which list answers when both match.
    for (const LONG mode : {kListMaster, kListPerDevice}) {
        if (SUCCEEDED(hr)) {
            hr = AddChannelList(kListDeviceProperty, identifier.value, kListModeProperty, IntegerValue(mode));
        }
    }
    if (SUCCEEDED(hr)) {
        hr = m_deviceKey.OpenDeviceKey(m_deviceName);
    }
    // A count of 0 means that no sets are stored yet. With 3 sets stored, a later open skips the
    // record graph.
    if (SUCCEEDED(hr) && m_deviceKey.GetRecParamCount() == 0) {
        CollectRecParams(); // sets that cannot be had are simply missing
    }
    tuners.Release();
    return hr;
}

HRESULT CNolmTvDeviceObject::AddChannelList(LONG firstId, const VARIANT& first, LONG secondId, const VARIANT& second) {
    NolmChannelList* made = new (std::nothrow) NolmChannelList();
    if (made == nullptr) {
        return E_OUTOFMEMORY;
    }
    NolmRef<INolmChannelList> list(made);
    NolmRef<INolmItem> item;
    HRESULT hr = list->QueryInterface(IID_INolmItem, item.Out());
    if (SUCCEEDED(hr)) {
        // Both properties are put before Initialize, in the order given, so that the list has them
        // when it loads.
        hr = item->PutProperty(firstId, first);
    }
    if (SUCCEEDED(hr)) {
        hr = item->PutProperty(secondId, second);
    }
    if (SUCCEEDED(hr)) {
        hr = list->Initialize();
    }
    if (SUCCEEDED(hr)) {
        // Lists are appended after a successful Initialize, so the other methods do not meet a
        // half-made one. Close empties the vector; an open repeated without CloseObject would add
        // to the lists already there.
        m_items.push_back(std::move(list));
    }
    return hr;
}

HRESULT CNolmTvDeviceObject::CollectRecParams() {
    NolmRef<INolmMedia> query;
    // The client name and priority go into a clone, since m_source is also what
    // CreateItemDescriptor hands to callers and must not carry this query's identity.
    HRESULT hr = m_source->Clone(IID_INolmMedia, query.Out());
    if (SUCCEEDED(hr)) {
        hr = query->PutProperty(NOLM_PROPERTY_CLIENT_PRIORITY, IntegerValue(kRecParamMission));
    }
    if (SUCCEEDED(hr)) {
        OwnedValue client;
        client.value = TextValue(kRecParamClientName);
        hr = query->PutProperty(NOLM_PROPERTY_CLIENT_NAME, client.value);
    }
    if (FAILED(hr)) {
        return hr;
    }
    NolmRecordGraph graph;
    hr = graph.Open(query.Get(), nullptr, 0);
    NolmRef<INolmMediaList> sets;
    if (SUCCEEDED(hr)) {
        hr = graph.GetAvailableParams(IID_INolmMediaList, sets.Out());
    }
    LONG count = 0;
    if (SUCCEEDED(hr)) {
        hr = sets->GetCount(&count);
    }
    // Sets are stored under their index in the graph's list, and the first failure ends the loop:
    // if index 3 of 5 fails, sets 0 to 2 stay stored.
    for (LONG index = 0; SUCCEEDED(hr) && index < count; ++index) {
        NolmRef<INolmMedia> set;
        hr = sets->GetItem(index, IID_INolmMedia, set.Out());
        if (SUCCEEDED(hr)) {
            hr = m_deviceKey.SetRecParam(index, set.Get());
        }
    }
    // Reached after a failure as well, so the graph is taken down whether or not the sets could be
    // read.
    graph.DestroyGraph();
    return hr;
}

HRESULT CNolmTvDeviceObject::CloseObject() {
    MyAutoLock guard(&m_lock);
    Close();
    return S_OK;
}

void CNolmTvDeviceObject::Close() {
    // m_source stays, so the object can be opened again, and m_deviceKey is not touched. The
    // emptied name makes GetOwner answer NOLM_E_NOT_OPEN.
    m_items.clear();
    m_cache.Close();
    m_deviceId.clear();
    m_deviceName.clear();
}

HRESULT CNolmTvDeviceObject::GetProperty(LONG id, VARIANT* value) {
    MyAutoLock guard(&m_lock);
    return value == nullptr ? E_POINTER : m_cache.GetProperty(id, value);
}

HRESULT CNolmTvDeviceObject::GetAllProperties(LONG* count, LONG** ids, VARIANT** values) {
    MyAutoLock guard(&m_lock);
    return count == nullptr || ids == nullptr || values == nullptr ? E_POINTER
                                                                   : m_cache.GetAllProperties(count, ids, values);
}

HRESULT CNolmTvDeviceObject::CreateItemDescriptor(REFIID iid, void** media) {
    MyAutoLock guard(&m_lock);
    if (media == nullptr) {
        return E_POINTER;
    }
    *media = nullptr;
    // Needs the source alone, so it works before OpenObject and after CloseObject.
    return m_source ? m_source->Clone(iid, media) : E_POINTER;
}

HRESULT CNolmTvDeviceObject::GetItemCount(LONG* count) {
    MyAutoLock guard(&m_lock);
    // The count follows from the way the object was opened: 2 after a complete tuner open, 1 for a
    // channel file, 0 for a name-only open on a fresh object.
    if (count == nullptr) {
        return E_INVALIDARG;
    }
    *count = static_cast<LONG>(m_items.size());
    return S_OK;
}

HRESULT CNolmTvDeviceObject::GetItemMaxCount(LONG* count) {
    // The answer is a constant, so no lock is taken.
    if (count == nullptr) {
        return E_INVALIDARG;
    }
    *count = -1;
    return S_OK;
}

HRESULT CNolmTvDeviceObject::FindItem(REFIID filterIid, INolmMedia* filter, LONG recursive, REFIID iid,
                                      void** container) {
    MyAutoLock guard(&m_lock);
    if (container == nullptr) {
        return E_POINTER;
    }
    *container = nullptr;
    for (const NolmRef<INolmChannelList>& item : m_items) {
        if (!item) {
            continue;
        }
        NolmRef<INolmContainer> inner;
        const HRESULT hr = item->QueryInterface(IID_INolmContainer, inner.Out());
        // A list without a container interface ends the search with that error, whereas a list
        // that merely finds nothing lets the next one try.
        if (FAILED(hr)) {
            return hr;
        }
        if (SUCCEEDED(inner->FindItem(filterIid, filter, recursive, iid, container))) {
            return S_OK;
        }
    }
    // The lists' own error codes are dropped; an object without lists ends here too.
    return NOLM_E_NO_MATCH;
}

HRESULT CNolmTvDeviceObject::GetAvailableRecordingParams(REFIID iid, void** list) {
    MyAutoLock guard(&m_lock);
    if (list == nullptr) {
        return E_POINTER;
    }
    *list = nullptr;
    NolmRef<INolmMediaList> sets;
    HRESULT hr = CreateObjectFromLibrary(&g_objectAnchor, u"Nolm.dll", CLSID_NolmMediaList, nullptr, 0,
                                         IID_INolmMediaList, sets.Out());
    // The answer is built anew from the device key on each call. With a count of 0 the loop is
    // skipped and the caller gets an empty list, not an error.
    const LONG count = m_deviceKey.GetRecParamCount();
    for (LONG index = 0; SUCCEEDED(hr) && index < count; ++index) {
        NolmRef<INolmMedia> set;
        hr = CreateObjectFromLibrary(&g_objectAnchor, u"Nolm.dll", CLSID_NolmMedia, nullptr, 0, IID_INolmMedia,
                                     set.Out());
        if (SUCCEEDED(hr)) {
            hr = m_deviceKey.GetRecParam(index, set.Get());
        }
        if (SUCCEEDED(hr)) {
            hr = sets->Add(IID_INolmMedia, set.Get());
        }
    }
    // The query gives the caller a reference of its own before `sets` drops the local one. If a
    // set failed, the partly filled list is released and `list` stays null.
    return SUCCEEDED(hr) ? sets->QueryInterface(iid, list) : hr;
}

// This and the following five queries hand their arguments to the cache as they are, pointers
// unchecked; the lock keeps a concurrent open or close from changing the cache during the call.
HRESULT CNolmTvDeviceObject::GetAvailableRegionCode(LONG* count, LONG** codes) {
    MyAutoLock guard(&m_lock);
    return m_cache.GetAvailableRegionCode(count, codes);
}

HRESULT CNolmTvDeviceObject::GetAvailableColorStandard(LONG region, LONG* count, LONG** standards) {
    MyAutoLock guard(&m_lock);
    return m_cache.GetAvailableColorStandard(region, count, standards);
}

HRESULT CNolmTvDeviceObject::GetAvailableBand(LONG region, LONG standard, LONG* count, LONG** bands) {
    MyAutoLock guard(&m_lock);
    return m_cache.GetAvailableBand(region, standard, count, bands);
}

HRESULT CNolmTvDeviceObject::GetAvailableTunerFunction(REFIID iid, IUnknown* channel, LONG* function) {
    MyAutoLock guard(&m_lock);
    return m_cache.GetAvailableTunerFunction(iid, channel, function);
}

HRESULT CNolmTvDeviceObject::GetAvailableChannelInfo(REFIID iid, IUnknown* channel, LONG* minimum, LONG* maximum) {
    MyAutoLock guard(&m_lock);
    return m_cache.GetAvailableChannelInfo(iid, channel, minimum, maximum);
}

HRESULT CNolmTvDeviceObject::GetAvailableFrequencyInfo(REFIID iid, IUnknown* channel, LONG* minimum, LONG* maximum,
                                                       LONG* step) {
    MyAutoLock guard(&m_lock);
    return m_cache.GetAvailableFrequencyInfo(iid, channel, minimum, maximum, step);
}

HRESULT CNolmTvDeviceObject::GetOwner(LONG resourceType, BSTR* clientName, LONG* mission, BSTR* context) {
    MyAutoLock guard(&m_lock);
    if (clientName == nullptr || mission == nullptr) {
        return E_POINTER;
    }
    if (context != nullptr) {
        *context = nullptr; // the manager's second answer is not handed on
    }
    // A successful tuner open fills the name, and the other two kinds of open do so when the
    // source has one.
    if (m_deviceName.empty()) {
        return NOLM_E_NOT_OPEN;
    }
    NolmRef<INlHardwareResourceManager> manager;
    // CoCreateInstance requires COM to be initialised on the calling thread. The resource type is
    // checked afterwards, so a manager that cannot be created is reported before a wrong type.
    HRESULT hr = CoCreateInstance(CLSID_NlHardwareResourceManager, nullptr, CLSCTX_ALL,
                                  IID_INlHardwareResourceManager, manager.Out());
    if (FAILED(hr)) {
        return hr;
    }
    if (resourceType != NL_RESOURCE_TUNER_INPUT && resourceType != NL_RESOURCE_PREVIEW &&
        resourceType != NL_RESOURCE_RECORDING) {
        return E_INVALIDARG;
    }
    OwnedValue device;
    device.value = TextValue(m_deviceName);
    OwnedValue owner;
    OwnedValue second;
    LONG ownerMission = 0;
    hr = manager->GetResourceOwner(device.value, resourceType, &owner.value, &second.value, &ownerMission);
    // S_FALSE for a free tuner leaves here as well, with clientName and mission not written;
    // callers must test for S_OK and not just for success.
    if (hr != S_OK) {
        return hr;
    }
    const char16_t* name = owner.value.vt == VT_BSTR && owner.value.bstrVal != nullptr ? owner.value.bstrVal : u"";
    *clientName = SysAllocString(name);
    // The mission is written after this check, so it stays untouched when the name cannot be
    // allocated. On S_OK the caller owns the name and frees it with SysFreeString.
    if (*clientName == nullptr) {
        return E_OUTOFMEMORY;
    }
    *mission = ownerMission;
    return S_OK;
}

} // namespace Velmora::NolmDevices
