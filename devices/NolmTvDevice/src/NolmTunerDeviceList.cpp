// The tuner device list over the platform's hardware enumerator.
#include "NolmTunerDeviceList.h"

#include "NolmShared/ModuleServices.h"

#include "COM/ClassRegistry.h"

#include <algorithm>
#include <set>

namespace Velmora::NolmDevices {
namespace {

// Turns the hardware enumerator's items into a list of key and name pairs and answers lookups
// between keys, published names and media bags. Create makes the enumerator and fills m_entries
// through Enumerate; the lookups read those entries, while OpenDevice walks the enumerator itself.
// DetectChange compares the published names from before and after a new Enumerate. Methods call
// each other while holding m_lock, so the lock must let its own thread in again. Strings are
// handed out as new BSTRs, which the caller frees.
constexpr size_t kNameChars = 1024;
constexpr LONG kTvDeviceKind = 5;
constexpr LONG kPropertyMediaKind = 11112;
constexpr LONG kPropertyDeviceName = 11122;
constexpr LONG kPropertyMission = 11173;
constexpr LONG kPropertyClientName = 11174;

// Anchors the core's library beside this module.
void ModuleAnchor() {}

HRESULT Allocated(const std::u16string& text, BSTR* out) {
    *out = SysAllocString(text.c_str());
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// The text of a VT_BSTR VARIANT (cleared); false for another kind.
bool TakeText(VARIANT& value, std::u16string& text) {
    // A VT_BSTR may hold a null pointer, which COM treats as an empty string; here it counts as no
    // text, since a std::u16string cannot be assigned from null.
    const bool isText = value.vt == VT_BSTR && value.bstrVal != nullptr;
    if (isText) {
        text = value.bstrVal;
    }
    // The text is copied before this, because VariantClear frees the BSTR. Callers may clear the
    // value again, as it is VT_EMPTY by then.
    VariantClear(&value);
    return isText;
}

// A media property's text; the property's failure, or E_FAIL when it is no text.
HRESULT MediaText(INolmMedia* media, LONG id, std::u16string& text) {
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = media->GetProperty(id, &value);
    if (FAILED(hr)) {
        VariantClear(&value);
        return hr;
    }
    return TakeText(value, text) ? S_OK : E_FAIL;
}

// An item's key and connection kind.
HRESULT ReadItem(INolmHardwareItem* item, std::u16string& key, LONG& kind) {
    VARIANT value;
    VariantInit(&value);
    HRESULT hr = item->GetItemProperty(NOLM_HARDWARE_KEY, &value);
    if (FAILED(hr) || !TakeText(value, key)) {
        VariantClear(&value);
        return FAILED(hr) ? hr : E_FAIL;
    }
    hr = item->GetItemProperty(NOLM_HARDWARE_KIND, &value);
    // A kind that is not a 32-bit signed integer counts as 0, while a failed read of it is still
    // returned as a failure.
    kind = value.vt == VT_I4 || value.vt == VT_INT ? value.lVal : 0;
    VariantClear(&value);
    return hr;
}

} // namespace

NolmTunerDeviceList::~NolmTunerDeviceList() {
    Release();
}

std::u16string NolmTunerDeviceList::NameOf(const std::u16string& key, LONG kind) {
    // The class text has 38 characters and the blank is one more, so a key of 984 characters gives
    // 1023 and passes, while 985 gives 1024 and an empty name. USB tuners share one tail, so their
    // key cannot be read back from the name.
    std::u16string name = std::u16string(kTvDeviceClassText) + u" " + (kind == NOLM_HARDWARE_USB ? kUsbTunerTail : key);
    return name.size() < kNameChars ? name : std::u16string();
}

HRESULT NolmTunerDeviceList::Create() {
    MyAutoLock guard(&m_lock);
    if (m_enumerator != nullptr) {
        return S_FALSE;
    }
    HRESULT hr = CoCreateInstance(CLSID_NolmHardwareEnumerator, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_INolmHardwareEnumerator, reinterpret_cast<void**>(&m_enumerator));
    if (SUCCEEDED(hr) && m_enumerator == nullptr) {
        hr = E_FAIL;
    }
    if (SUCCEEDED(hr)) {
        hr = Enumerate();
    }
    if (FAILED(hr)) {
        // Undoing everything lets the next Create try again; an enumerator left behind would make
        // it return S_FALSE over a partial list.
        Release();
    }
    return hr;
}

HRESULT NolmTunerDeviceList::Release() {
    MyAutoLock guard(&m_lock);
    m_entries.clear();
    if (m_enumerator != nullptr) {
        m_enumerator->Release();
        m_enumerator = nullptr;
    }
    return S_OK;
}

HRESULT NolmTunerDeviceList::ItemAt(LONG index, INolmHardwareItem** item) {
    const HRESULT hr = m_enumerator->GetItem(index, item);
    return SUCCEEDED(hr) && *item == nullptr ? E_FAIL : hr;
}

HRESULT NolmTunerDeviceList::Enumerate() {
    MyAutoLock guard(&m_lock);
    m_entries.clear();
    if (m_enumerator == nullptr) {
        return E_FAIL;
    }
    LONG count = 0;
    HRESULT hr = m_enumerator->GetCount(&count);
    for (LONG i = 0; SUCCEEDED(hr) && i < count; ++i) {
        INolmHardwareItem* item = nullptr;
        hr = ItemAt(i, &item);
        std::u16string key;
        LONG kind = 0;
        // ItemAt succeeds only with a non-null item, so the release belongs in this branch, and it
        // is due even when ReadItem fails.
        if (SUCCEEDED(hr)) {
            hr = ReadItem(item, key, kind);
            item->Release();
        }
        const std::u16string name = SUCCEEDED(hr) ? NameOf(key, kind) : std::u16string();
        // A key too long for a name is left out rather than cut into another tuner's name.
        const bool listed = std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.name == name; });
        // USB tuners share one name, so a second one would be a duplicate: with USB keys A and B
        // in that order, only A is kept and the name leads to A. Other tuners are added even when
        // their name is already listed.
        if (SUCCEEDED(hr) && !name.empty() && !(kind == NOLM_HARDWARE_USB && listed)) {
            m_entries.push_back({key, name});
        }
    }
    return FAILED(hr) ? hr : S_OK;
}

HRESULT NolmTunerDeviceList::OpenDevice(BSTR key, IUnknown** device) {
    // The key is copied before it is freed, and freed before the first early return, so the caller
    // gives it up even when `device` is null.
    const std::u16string wanted = key != nullptr ? key : u"";
    if (key != nullptr) {
        SysFreeString(key);
    }
    if (device == nullptr) {
        return E_POINTER;
    }
    *device = nullptr;
    MyAutoLock guard(&m_lock);
    if (m_enumerator == nullptr) {
        return E_FAIL;
    }
    LONG count = 0;
    HRESULT hr = m_enumerator->GetCount(&count);
    // The walk uses the enumerator's items, not m_entries, so a key left out there, such as a
    // second USB tuner's, can still be found.
    for (LONG i = 0; SUCCEEDED(hr) && i < count; ++i) {
        INolmHardwareItem* item = nullptr;
        hr = ItemAt(i, &item);
        if (FAILED(hr)) {
            break;
        }
        VARIANT value;
        VariantInit(&value);
        std::u16string itemKey;
        hr = item->GetItemProperty(NOLM_HARDWARE_KEY, &value);
        if (SUCCEEDED(hr) && TakeText(value, itemKey) && itemKey == wanted) {
            hr = m_enumerator->OpenDevice(item, device);
            item->Release();
            return FAILED(hr) ? hr : S_OK;
        }
        VariantClear(&value);
        item->Release();
    }
    // The walk itself failed, so the enumerator and the entries are dropped and Create is needed
    // before further use. Without a match hr is still a success, and the list stays.
    if (FAILED(hr)) {
        Release();
        return hr;
    }
    return E_FAIL;
}

bool NolmTunerDeviceList::IsTvDeviceMedia(INolmMedia* media) {
    MyAutoLock guard(&m_lock);
    if (media == nullptr) {
        return false;
    }
    VARIANT value;
    VariantInit(&value);
    // VARIANT integers come in several widths: 5 is accepted as VT_I4, VT_INT, VT_I2 or VT_I8,
    // while other types such as VT_UI4 or text do not match.
    const bool tv = SUCCEEDED(media->GetProperty(kPropertyMediaKind, &value)) &&
                    (((value.vt == VT_I4 || value.vt == VT_INT) && value.lVal == kTvDeviceKind) ||
                     (value.vt == VT_I2 && value.iVal == kTvDeviceKind) || (value.vt == VT_I8 && value.llVal == kTvDeviceKind));
    VariantClear(&value);
    return tv;
}

HRESULT NolmTunerDeviceList::KeyOfMedia(REFIID, INolmMedia* media, BSTR* key) {
    MyAutoLock guard(&m_lock);
    if (key == nullptr || !IsTvDeviceMedia(media)) {
        return E_FAIL;
    }
    std::u16string name;
    // Only a missing or non-text name falls back to the first tuner. A name that is present but
    // not listed fails below, so a tuner that went is not silently replaced by another.
    if (FAILED(MediaText(media, kPropertyDeviceName, name))) {
        return m_entries.empty() ? E_FAIL : Allocated(m_entries.front().key, key);
    }
    for (const Entry& entry : m_entries) {
        if (entry.name == name) {
            return Allocated(entry.key, key);
        }
    }
    return E_FAIL;
}

HRESULT NolmTunerDeviceList::NameOfKey(BSTR key, BSTR* name) {
    MyAutoLock guard(&m_lock);
    if (key == nullptr || name == nullptr) {
        return E_POINTER;
    }
    for (const Entry& entry : m_entries) {
        if (entry.key == key) {
            return Allocated(entry.name, name);
        }
    }
    return E_FAIL;
}

// Unlike KeyOfMedia, this does not check for a TV description and has no fallback to the first
// tuner: a missing name returns the property's own failure.
HRESULT NolmTunerDeviceList::KeyOfName(REFIID, INolmMedia* media, BSTR* key) {
    MyAutoLock guard(&m_lock);
    if (media == nullptr || key == nullptr) {
        return E_POINTER;
    }
    std::u16string name;
    const HRESULT hr = MediaText(media, kPropertyDeviceName, name);
    if (FAILED(hr)) {
        return hr;
    }
    for (const Entry& entry : m_entries) {
        if (entry.name == name) {
            return Allocated(entry.key, key);
        }
    }
    return E_FAIL;
}

HRESULT NolmTunerDeviceList::FirstKey(BSTR* key) {
    MyAutoLock guard(&m_lock);
    if (key == nullptr) {
        return E_POINTER;
    }
    return m_entries.empty() ? E_FAIL : Allocated(m_entries.front().key, key);
}

HRESULT NolmTunerDeviceList::ReadClientInfo(REFIID, INolmMedia* media, BSTR* clientName, LONG* mission) {
    MyAutoLock guard(&m_lock);
    if (clientName == nullptr || mission == nullptr) {
        return E_POINTER;
    }
    if (media == nullptr) {
        return S_OK;
    }
    std::u16string name;
    if (FAILED(MediaText(media, kPropertyClientName, name))) {
        name = kNoClientName;
    }
    VARIANT value;
    VariantInit(&value);
    *mission = SUCCEEDED(media->GetProperty(kPropertyMission, &value)) && (value.vt == VT_I4 || value.vt == VT_INT)
                   ? value.lVal
                   : 0;
    VariantClear(&value);
    return Allocated(name, clientName);
}

HRESULT NolmTunerDeviceList::BuildDeviceMediaList(REFIID, INolmMedia* media, REFIID wanted, void** list) {
    MyAutoLock guard(&m_lock);
    if (list == nullptr) {
        return E_INVALIDARG;
    }
    *list = nullptr;
    // S_OK with a null list means that the media is no TV description, so callers must test the
    // pointer as well as the result, as DetectChange does.
    if (!IsTvDeviceMedia(media)) {
        return S_OK;
    }
    INolmMediaList* made = nullptr;
    HRESULT hr = CreateObjectFromLibrary(reinterpret_cast<const void*>(&ModuleAnchor), u"Nolm.dll", CLSID_NolmMediaList,
                                         nullptr, CLSCTX_INPROC_SERVER, IID_INolmMediaList,
                                         reinterpret_cast<void**>(&made));
    if (FAILED(hr)) {
        return hr;
    }
    hr = made->SetCount(static_cast<LONG>(m_entries.size()));
    for (size_t i = 0; SUCCEEDED(hr) && i < m_entries.size(); ++i) {
        VARIANT name;
        VariantInit(&name);
        name.vt = VT_BSTR;
        name.bstrVal = SysAllocString(m_entries[i].name.c_str());
        hr = name.bstrVal == nullptr ? E_OUTOFMEMORY : made->PutItemProperty(static_cast<LONG>(i), kPropertyDeviceName, name);
        VariantClear(&name);
    }
    if (SUCCEEDED(hr)) {
        // The query adds the caller's own reference, so the release below drops just the local
        // one. After a failure in the loop it is skipped and *list stays null.
        hr = made->QueryInterface(wanted, list);
    }
    made->Release();
    return hr;
}

HRESULT NolmTunerDeviceList::MakeTvDescription(INolmMedia** media) {
    HRESULT hr = CreateObjectFromLibrary(reinterpret_cast<const void*>(&ModuleAnchor), u"Nolm.dll", CLSID_NolmMedia,
                                         nullptr, CLSCTX_INPROC_SERVER, IID_INolmMedia,
                                         reinterpret_cast<void**>(media));
    if (FAILED(hr)) {
        return hr;
    }
    VARIANT kind;
    VariantInit(&kind);
    kind.vt = VT_I4;
    kind.lVal = kTvDeviceKind;
    hr = (*media)->PutProperty(kPropertyMediaKind, kind);
    // The caller gets either a complete description or null, never a bag without its kind.
    if (FAILED(hr)) {
        (*media)->Release();
        *media = nullptr;
    }
    return hr;
}

HRESULT NolmTunerDeviceList::DetectChange(LONG* kind, BSTR* name) {
    MyAutoLock guard(&m_lock);
    if (kind == nullptr || name == nullptr) {
        return E_POINTER;
    }
    INolmMedia* description = nullptr;
    HRESULT hr = MakeTvDescription(&description);
    if (FAILED(hr)) {
        return hr;
    }
    // The names before, then the walk over the names after: the first new one came; what is left
    // of the old ones went.
    const auto names = [&](std::vector<std::u16string>& out) {
        INolmMediaList* list = nullptr;
        HRESULT made = BuildDeviceMediaList(IID_INolmMedia, description, IID_INolmMediaList, reinterpret_cast<void**>(&list));
        LONG count = 0;
        if (SUCCEEDED(made) && list != nullptr) {
            made = list->GetCount(&count);
        }
        for (LONG i = 0; SUCCEEDED(made) && list != nullptr && i < count; ++i) {
            VARIANT value;
            VariantInit(&value);
            std::u16string text;
            made = list->GetItemProperty(i, kPropertyDeviceName, &value);
            if (SUCCEEDED(made) && TakeText(value, text)) {
                out.push_back(text);
            }
            VariantClear(&value);
        }
        if (list != nullptr) {
            list->Release();
        }
        return made;
    };
    std::vector<std::u16string> before;
    std::vector<std::u16string> after;
    hr = names(before);
    if (SUCCEEDED(hr)) {
        // This rebuilds m_entries, so the old names had to be read first; the next call compares
        // against the new state.
        Enumerate();
        hr = names(after);
    }
    description->Release();
    if (FAILED(hr)) {
        return hr;
    }
    // Names found again are erased, so an erase that returns 0 marks a newcomer. Before {A, B} and
    // after {A, C}: A is erased, C is not found and is returned with kind 0. Before {A, B} and
    // after {A}: B is left over and is returned with kind 1.
    std::set<std::u16string> gone(before.begin(), before.end());
    for (const std::u16string& present : after) {
        if (gone.erase(present) == 0) {
            *kind = 0;
            return Allocated(present, name);
        }
    }
    if (!gone.empty()) {
        *kind = 1;
        // The set is sorted, so when several went this is the lowest name, not the first in
        // enumeration order.
        return Allocated(*gone.begin(), name);
    }
    return E_FAIL;
}

HRESULT NolmTunerDeviceList::GetEvent(LONG kind, HANDLE* event) {
    MyAutoLock guard(&m_lock);
    if (m_enumerator == nullptr) {
        return E_FAIL;
    }
    const HRESULT hr = m_enumerator->GetEvent(kind, event);
    // Other success codes are flattened to S_OK.
    return FAILED(hr) ? hr : S_OK;
}

} // namespace Velmora::NolmDevices
