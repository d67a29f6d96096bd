// NolmTunerDeviceList: the TV tuners the platform's hardware enumerator lists, each as its key (the
// enumerator's name of the hardware) and the device name the plug-in publishes (property 11122): the
// device class id, a blank, and "USB_TUNER_A13B5DD1-D473-4e17-A565-59E6A7D426BA" for every USB tuner
// (so one USB tuner is listed) or the key for any other. Every operation takes the list's lock, so
// the order is always the owner's lock, then the list's.
#pragma once

#include "NolmShared/MyCritSec.h"

#include "COM/Variant.h"
#include "Nolm/NolmInterfaces.h"

#include <string>
#include <vector>

namespace Velmora::NolmDevices {

// The TV device class's id, in braces and capitals: the head of every device name.
inline constexpr char16_t kTvDeviceClassText[] = u"{DB898EE6-595C-452F-993B-2E21C3AE49CA}";
// The tail of the name of every USB tuner.
inline constexpr char16_t kUsbTunerTail[] = u"USB_TUNER_A13B5DD1-D473-4e17-A565-59E6A7D426BA";
// What a client without property 11174 is called.
inline constexpr char16_t kNoClientName[] = u"No Name";

class NolmTunerDeviceList {
public:
    // One tuner: the enumerator's key and the published name.
    struct Entry {
        std::u16string key;
        std::u16string name;
    };

    NolmTunerDeviceList() = default;
    NolmTunerDeviceList(const NolmTunerDeviceList&) = delete;
    NolmTunerDeviceList& operator=(const NolmTunerDeviceList&) = delete;
    ~NolmTunerDeviceList();

    // S_FALSE when the enumerator exists; else makes it and enumerates (a failure releases all).
    HRESULT Create();
    // Frees the entries and the enumerator. S_OK.
    HRESULT Release();
    // Rebuilds the entries in enumeration order; E_FAIL without enumerator. A failure ends it with
    // the entries so far.
    HRESULT Enumerate();
    // The tuner device object of the item whose key is `key` (consumed: freed on every path). E_FAIL
    // when none matches; a failing enumerator releases the list.
    HRESULT OpenDevice(BSTR key, IUnknown** device);
    // The media describes a TV device: its 11112 reads as the number 5.
    bool IsTvDeviceMedia(INolmMedia* media);
    // The key of the media's device (11122), or the first key when it names none.
    HRESULT KeyOfMedia(REFIID iid, INolmMedia* media, BSTR* key);
    HRESULT NameOfKey(BSTR key, BSTR* name);
    // The key of the entry whose name is the media's 11122 (its absence is the failure).
    HRESULT KeyOfName(REFIID iid, INolmMedia* media, BSTR* key);
    HRESULT FirstKey(BSTR* key);
    // 11174 (kNoClientName without it) and 11173 (0 without it); a null media leaves both.
    HRESULT ReadClientInfo(REFIID iid, INolmMedia* media, BSTR* clientName, LONG* mission);
    // For a TV device description: a new media list of the core, one entry per tuner with 11122, queried
    // for `wanted`; null and S_OK for another media; E_INVALIDARG without `list`.
    HRESULT BuildDeviceMediaList(REFIID iid, INolmMedia* media, REFIID wanted, void** list);
    // Enumerates again: the first tuner that came (`kind` 0) else the first that went (1), with its
    // name; E_FAIL when nothing changed.
    HRESULT DetectChange(LONG* kind, BSTR* name);
    // The enumerator's change event of `kind` (4 a tuner went, 5 one came); E_FAIL without it.
    HRESULT GetEvent(LONG kind, HANDLE* event);

private:
    // The name of a tuner with `key` and connection `kind`; empty when it would not fit 1023 characters.
    static std::u16string NameOf(const std::u16string& key, LONG kind);
    // The enumerator's item `index`; a null item is E_FAIL.
    HRESULT ItemAt(LONG index, INolmHardwareItem** item);
    // A new bag of the core describing a TV device (11112 = 5).
    HRESULT MakeTvDescription(INolmMedia** media);

    INolmHardwareEnumerator* m_enumerator = nullptr;
    std::vector<Entry> m_entries;
    MyCritSec m_lock;
};

} // namespace Velmora::NolmDevices
