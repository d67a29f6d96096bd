// The media-platform core's interfaces: the core object, property bags, media lists, the converters
// (a recording's side data; a device plug-in's tuner, recorder and preview) and their callback, the
// device objects of the plug-ins, and the two interfaces a device plug-in's class offers the core.
// Objects are made from the core library ("libNolm.so") without registration; the core loads its
// device plug-ins from the folder NOLM_DEVICES_FOLDER beside it.
#pragma once

#include "COM/ComBase.h"
#include "COM/Variant.h"

#include <cstdint>

namespace Velmora {

// The core library's file name, looked for beside the library that loads it.
constexpr char NOLM_CORE_LIBRARY[] = "libNolm.so";
// The folder of the device plug-ins, beside the core library. Each exports "NolmGetClassInfo" (see
// NolmGetClassInfoFunction) and "DllGetClassObject" for its device class (INolmClass).
constexpr char NOLM_DEVICES_FOLDER[] = "NolmDevices";

// {4E7FC4FF-A849-4D6D-B2A6-D7874A67A4FC}
constexpr CLSID CLSID_NolmManager{
    0x4E7FC4FF, 0xA849, 0x4D6D, {0xB2, 0xA6, 0xD7, 0x87, 0x4A, 0x67, 0xA4, 0xFC}};
// {F83FAAE0-3FB9-4444-93B2-EC6A0892C8D8}
constexpr IID IID_INolmManager{0xF83FAAE0, 0x3FB9, 0x4444, {0x93, 0xB2, 0xEC, 0x6A, 0x08, 0x92, 0xC8, 0xD8}};
// {8FFCDCA9-65D4-43B0-997A-B8FD4076BF62}
constexpr IID IID_INolmMedia{0x8FFCDCA9, 0x65D4, 0x43B0, {0x99, 0x7A, 0xB8, 0xFD, 0x40, 0x76, 0xBF, 0x62}};
// {5150E462-F8A2-4199-965F-4F632BD6A64F}
constexpr IID IID_INolmConverter{
    0x5150E462, 0xF8A2, 0x4199, {0x96, 0x5F, 0x4F, 0x63, 0x2B, 0xD6, 0xA6, 0x4F}};
// {17B91E5E-1AAF-450C-8F2D-85B37BF71AD9}
constexpr IID IID_INolmExtendedStream{
    0x17B91E5E, 0x1AAF, 0x450C, {0x8F, 0x2D, 0x85, 0xB3, 0x7B, 0xF7, 0x1A, 0xD9}};
// {3CA18D05-7C2E-4CE7-85A6-E710190BF854}
constexpr IID IID_INolmMediaList{
    0x3CA18D05, 0x7C2E, 0x4CE7, {0x85, 0xA6, 0xE7, 0x10, 0x19, 0x0B, 0xF8, 0x54}};

// {BB0BBD7C-275A-4CF1-9124-41BB61DD25A1}
constexpr IID IID_INolmObject{0xBB0BBD7C, 0x275A, 0x4CF1, {0x91, 0x24, 0x41, 0xBB, 0x61, 0xDD, 0x25, 0xA1}};
// {501E28D6-3FA8-4B87-909C-2D494F6449BC}
constexpr IID IID_INolmContainer{
    0x501E28D6, 0x3FA8, 0x4B87, {0x90, 0x9C, 0x2D, 0x49, 0x4F, 0x64, 0x49, 0xBC}};
// {D3F05CEC-A092-40C6-A553-95C4117FBD3F}
constexpr IID IID_INolmItem{0xD3F05CEC, 0xA092, 0x40C6, {0xA5, 0x53, 0x95, 0xC4, 0x11, 0x7F, 0xBD, 0x3F}};
// {D6D63E92-0851-4FF4-B78C-FE2C6D44315B}
constexpr IID IID_INolmTvDeviceInfo{
    0xD6D63E92, 0x0851, 0x4FF4, {0xB7, 0x8C, 0xFE, 0x2C, 0x6D, 0x44, 0x31, 0x5B}};
// {ABE96D96-FCE7-40CD-B456-2C421CC5946E}
constexpr IID IID_INolmConverterCallback{
    0xABE96D96, 0xFCE7, 0x40CD, {0xB4, 0x56, 0x2C, 0x42, 0x1C, 0xC5, 0x94, 0x6E}};
// {AD1D97E5-CB12-4F26-B166-6CE7DE2E09F6}
constexpr IID IID_INolmTvTuner{0xAD1D97E5, 0xCB12, 0x4F26, {0xB1, 0x66, 0x6C, 0xE7, 0xDE, 0x2E, 0x09, 0xF6}};
// {8A803A4D-CC5A-47BB-8DEF-6EF042830621}
constexpr IID IID_INolmPlayer{0x8A803A4D, 0xCC5A, 0x47BB, {0x8D, 0xEF, 0x6E, 0xF0, 0x42, 0x83, 0x06, 0x21}};
// {969DB344-F5CA-441D-BA3C-F5AA29BF4441}
constexpr IID IID_INolmOutput{0x969DB344, 0xF5CA, 0x441D, {0xBA, 0x3C, 0xF5, 0xAA, 0x29, 0xBF, 0x44, 0x41}};
// {42CAD254-C1BB-4B50-A01B-0267870AB941}
constexpr IID IID_INolmVideoOutput{
    0x42CAD254, 0xC1BB, 0x4B50, {0xA0, 0x1B, 0x02, 0x67, 0x87, 0x0A, 0xB9, 0x41}};
// {6BF69207-C153-465F-8EAD-47B676E62276}
constexpr IID IID_INolmAudioOutput{
    0x6BF69207, 0xC153, 0x465F, {0x8E, 0xAD, 0x47, 0xB6, 0x76, 0xE6, 0x22, 0x76}};
// {23706F5B-80D1-4544-A2FD-504AC941C9DE}
constexpr IID IID_INolmClass{0x23706F5B, 0x80D1, 0x4544, {0xA2, 0xFD, 0x50, 0x4A, 0xC9, 0x41, 0xC9, 0xDE}};
// {390EBDB6-B304-49DD-93C6-753DCB887A2C}
constexpr IID IID_INolmDeviceClass{
    0x390EBDB6, 0xB304, 0x49DD, {0x93, 0xC6, 0x75, 0x3D, 0xCB, 0x88, 0x7A, 0x2C}};

// Property ids of the bags.
constexpr uint32_t NOLM_PROPERTY_AUDIO_CHANNEL_MODE = 144; // VT_I4 flag word
constexpr uint32_t NOLM_PROPERTY_FILE_PATH = 516;          // VT_BSTR
constexpr uint32_t NOLM_PROPERTY_OPEN_MODE = 11112;        // VT_I4; 2 opens a recording's side data
constexpr uint32_t NOLM_PROPERTY_EXTENDED_KIND = 18000;    // VT_I4, NOLM_EXTENDED_*
constexpr uint32_t NOLM_PROPERTY_START_TIME = 18001;       // VT_I8, 100-ns units
constexpr uint32_t NOLM_PROPERTY_STOP_TIME = 18002;        // VT_I8, 100-ns units
constexpr uint32_t NOLM_PROPERTY_CAPTURE_PATH = 500;       // VT_BSTR, a recording's file
constexpr uint32_t NOLM_PROPERTY_BIT_RATE = 142;           // VT_I4, bit/s of a recording-parameter set
constexpr uint32_t NOLM_PROPERTY_ITEM_NAME = 234;          // VT_BSTR, an input's name
constexpr uint32_t NOLM_PROPERTY_CLASS_KIND = 11110;       // VT_I4 (VT_INT from some callers)
constexpr uint32_t NOLM_PROPERTY_MEDIA_KIND = 11112;       // VT_I4 (VT_INT from some callers); = OPEN_MODE
constexpr uint32_t NOLM_PROPERTY_DEVICE_ID = 11122;        // VT_BSTR, a device of a class
constexpr uint32_t NOLM_PROPERTY_ITEM_FLAGS = 11149;       // VT_I8, an input's flags and identity
constexpr uint32_t NOLM_PROPERTY_CLIENT_PRIORITY = 11173;  // VT_I4
constexpr uint32_t NOLM_PROPERTY_CLIENT_NAME = 11174;      // VT_BSTR
constexpr uint32_t NOLM_PROPERTY_OUTPUT_OPTION = 11194;    // VT_I4
constexpr uint32_t NOLM_PROPERTY_ITEM_FILTER = static_cast<uint32_t>(-2); // VT_I4
constexpr uint32_t NOLM_PROPERTY_ITEM_FILTER_KIND = 11146;                // VT_I4

// Media kinds (NOLM_PROPERTY_MEDIA_KIND) and the TV class kind.
constexpr int32_t NOLM_MEDIA_FILE = 2;
constexpr int32_t NOLM_MEDIA_PREVIEW = 4;
constexpr int32_t NOLM_MEDIA_TV_TUNER = 5;
constexpr int32_t NOLM_CLASS_TV = 3;
// An input flag: the input can be used.
constexpr int64_t NOLM_ITEM_USABLE = 0x20;

// Converter events (INolmConverterCallback::OnConverterEvent).
constexpr int32_t NOLM_EVENT_DEVICE_GONE = 2;
constexpr int32_t NOLM_EVENT_ERROR = 5;
constexpr int32_t NOLM_EVENT_ABORTED = 36;
constexpr int32_t NOLM_EVENT_STOPPED = 38;
constexpr int32_t NOLM_EVENT_LAYOUT = 41;

constexpr int32_t NOLM_OPEN_SIDE_DATA = 2;
constexpr int32_t NOLM_EXTENDED_SECTIONS = 16;
constexpr int32_t NOLM_EXTENDED_AUDIO_MODES = 128;

// Audio channel mode flags: any of 0x01, 0x02, 0x20 is normal sound; else 0x08 or 0x10 dual mono.
constexpr int32_t NOLM_AUDIO_MONO = 0x01;
constexpr int32_t NOLM_AUDIO_STEREO = 0x02;
constexpr int32_t NOLM_AUDIO_DUAL_MONO_MAIN = 0x08;
constexpr int32_t NOLM_AUDIO_DUAL_MONO_SUB = 0x10;
constexpr int32_t NOLM_AUDIO_SURROUND = 0x20;

// A bag of VARIANT properties.
class INolmMedia : public IUnknown {
public:
    // A copy of the property into `value` (VariantClear'ed first); E_INVALIDARG when it is not set,
    // E_POINTER for null.
    virtual HRESULT GetProperty(uint32_t id, VARIANT* value) = 0;
    // Sets (replaces) the property with a copy of `value`.
    virtual HRESULT PutProperty(uint32_t id, const VARIANT& value) = 0;
    // Copies every property of `other` into this bag (replacing those of the same ids).
    virtual HRESULT CopyFrom(INolmMedia* other) = 0;
    // Every property: `*count` ids and values in two arrays of CoTaskMemAlloc that the caller frees
    // (after VariantClear of each value).
    virtual HRESULT GetAllProperties(uint32_t* count, uint32_t** ids, VARIANT** values) = 0;

protected:
    ~INolmMedia() = default;
};

// The list of a recording's extended data items, or of one item's entries.
class INolmMediaList : public IUnknown {
public:
    virtual HRESULT GetCount(uint32_t* count) = 0;
    // A copy of property `id` of entry `index`; E_INVALIDARG for an index past the end or a missing
    // property.
    virtual HRESULT GetItemProperty(uint32_t index, uint32_t id, VARIANT* value) = 0;
    // Entry `index` as a property bag queried for `iid`.
    virtual HRESULT GetItemMedia(uint32_t index, REFIID iid, void** item) = 0;
    // Every property of entry `index`, as INolmMedia::GetAllProperties answers them.
    virtual HRESULT GetItemProperties(uint32_t index, uint32_t* count, uint32_t** ids, VARIANT** values) = 0;

protected:
    ~INolmMediaList() = default;
};

// The side data of an open recording.
class INolmExtendedStream : public IUnknown {
public:
    // The list of the extended data items (each with NOLM_PROPERTY_EXTENDED_KIND).
    virtual HRESULT GetIndexList(REFIID iid, void** list) = 0;
    // The entries of one item of that list (got with GetItem) as an index list.
    virtual HRESULT GetItemIndexList(REFIID itemIid, INolmMedia* item, REFIID listIid, void** list) = 0;

protected:
    ~INolmExtendedStream() = default;
};

// The platform's notifications of a converter, on the platform's threads.
class INolmConverterCallback : public IUnknown {
public:
    // `reserved` is null; `flag` the event's state or 0. The result is ignored.
    virtual HRESULT OnConverterEvent(void* reserved, int32_t event, int32_t flag, VARIANT value) = 0;

protected:
    ~INolmConverterCallback() = default;
};

// A converter from a source to a destination. The side-data converter opens the recording the source
// bag names and is queried for INolmExtendedStream once open; a device plug-in's converters answer
// its tuner, player and outputs.
class INolmConverter : public IUnknown {
public:
    // Reads the source; E_FAIL when it cannot be read, E_INVALIDARG for a source bag without a path
    // or with another open mode. A second OpenConverter replaces what the first read.
    virtual HRESULT OpenConverter(int32_t flags) = 0;
    virtual HRESULT CloseConverter() = 0;
    // The callback is held without a reference until it is replaced (null clears it).
    virtual HRESULT SetConverterCallback(INolmConverterCallback* callback) = 0;

protected:
    ~INolmConverter() = default;
};

// The platform manager: initialised once, then the maker of bags and converters.
class INolmManager : public IUnknown {
public:
    virtual HRESULT Initialize(int32_t reserved1, int32_t version, int32_t reserved2, int32_t reserved3) = 0;
    // A converter from the `source` bag to the `target` bag, queried for `iid`. E_FAIL before
    // Initialize.
    virtual HRESULT GetConverter(REFIID sourceIid, INolmMedia* source, REFIID targetIid, INolmMedia* target,
                                 REFIID iid, void** converter) = 0;
    // A new, empty property bag of `kind` (1), queried for `iid`. E_FAIL before Initialize.
    virtual HRESULT CreateMedia(int32_t kind, REFIID iid, void** media) = 0;
    // The device classes matching the query's class and media kinds: an INolmMediaList of one entry
    // per device (its NOLM_PROPERTY_DEVICE_ID), listed by the device plug-ins. E_FAIL before
    // Initialize; S_OK with a null list when no plug-in serves the kinds.
    virtual HRESULT FindClasses(REFIID queryIid, INolmMedia* query, REFIID listIid, void** list) = 0;
    // The device object of the source's NOLM_PROPERTY_DEVICE_ID, from the plug-in that listed it.
    virtual HRESULT GetObject(REFIID sourceIid, INolmMedia* source, REFIID iid, void** object) = 0;

protected:
    ~INolmManager() = default;
};

// A window and a device context as the preview takes them (the window system's handle values).
using NolmWindow = uintptr_t;

struct NolmRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const NolmRect&) const = default;
};

// A device object of a plug-in.
class INolmObject : public IUnknown {
public:
    virtual HRESULT OpenObject(int32_t mode) = 0;
    virtual HRESULT CloseObject() = 0;

protected:
    ~INolmObject() = default;
};

// A device's items (its inputs).
class INolmContainer : public IUnknown {
public:
    // The items matching the filter bag, as a new container queried for `iid`.
    virtual HRESULT FindItem(REFIID filterIid, INolmMedia* filter, REFIID iid, void** container) = 0;
    virtual HRESULT GetItemCount(uint32_t* count) = 0;
    virtual HRESULT GetItem(uint32_t index, REFIID iid, void** item) = 0;

protected:
    ~INolmContainer() = default;
};

// One item of a device.
class INolmItem : public IUnknown {
public:
    virtual HRESULT GetProperty(uint32_t id, VARIANT* value) = 0;
    // A new bag describing the item (what SetChannel takes).
    virtual HRESULT CreateItemDescriptor(REFIID iid, void** media) = 0;

protected:
    ~INolmItem() = default;
};

// The information object of a TV device.
class INolmTvDeviceInfo : public IUnknown {
public:
    // The recording-parameter sets, one entry per bit rate (NOLM_PROPERTY_BIT_RATE).
    virtual HRESULT GetAvailableRecordingParams(REFIID iid, void** list) = 0;

protected:
    ~INolmTvDeviceInfo() = default;
};

class INolmTvTuner : public IUnknown {
public:
    virtual HRESULT Initialize(int32_t option) = 0;
    virtual HRESULT Uninitialize(int32_t option) = 0;
    // Tunes to the input an item descriptor names.
    virtual HRESULT SetChannel(REFIID iid, INolmMedia* descriptor) = 0;
    virtual HRESULT SetAudioFunction(int32_t function) = 0;

protected:
    ~INolmTvTuner() = default;
};

class INolmPlayer : public IUnknown {
public:
    virtual HRESULT Play() = 0;
    virtual HRESULT Stop() = 0;

protected:
    ~INolmPlayer() = default;
};

// The file output of a recording converter.
class INolmOutput : public IUnknown {
public:
    virtual HRESULT SetParam(REFIID iid, INolmMedia* parameters) = 0;

protected:
    ~INolmOutput() = default;
};

class INolmVideoOutput : public IUnknown {
public:
    // Bit 0: previews in a window; bit 16: with the extended mode.
    virtual HRESULT GetAvailablePreviewMode(int32_t* modes) = 0;
    virtual HRESULT PutPreviewMode(int32_t mode, const char16_t* name, int32_t option) = 0;
    virtual HRESULT PutOwner(NolmWindow window) = 0;
    // A null source shows the whole picture.
    virtual HRESULT PutVideoPosition(const NolmRect* source, const NolmRect* destination) = 0;
    virtual HRESULT GetNativeVideoSize(int32_t* width, int32_t* height) = 0;
    virtual HRESULT RePaint(NolmWindow window) = 0;
    virtual HRESULT PowerOn() = 0;
    virtual HRESULT PowerOff() = 0;

protected:
    ~INolmVideoOutput() = default;
};

class INolmAudioOutput : public IUnknown {
public:
    virtual HRESULT PutAudioMix(int32_t mix) = 0;

protected:
    ~INolmAudioOutput() = default;
};

// A device plug-in's class, as the core drives it.
class INolmClass : public IUnknown {
public:
    virtual HRESULT OpenClass(int32_t option) = 0;
    virtual HRESULT CloseClass() = 0;
    virtual HRESULT GetProperty(uint32_t id, VARIANT* value) = 0;
    virtual HRESULT GetObject(REFIID sourceIid, INolmMedia* source, REFIID iid, void** object) = 0;
    virtual HRESULT GetConverter(REFIID sourceIid, INolmMedia* source, REFIID destinationIid,
                                 INolmMedia* destination, REFIID iid, void** converter) = 0;

protected:
    ~INolmClass() = default;
};

class INolmDeviceClass : public IUnknown {
public:
    // The class's devices for the source query: an INolmMediaList (S_OK with null when the query is
    // not for this class).
    virtual HRESULT EnumObjects(REFIID sourceIid, INolmMedia* source, REFIID iid, void** list) = 0;

protected:
    ~INolmDeviceClass() = default;
};

// "NolmGetClassInfo" of a device plug-in: its class id and the class and media kinds it serves.
using NolmGetClassInfoFunction = HRESULT (*)(void* reserved, CLSID* clsid, int32_t* classKind,
                                             int32_t* mediaKind);

} // namespace Velmora
