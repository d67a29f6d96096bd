// The media-platform core's interfaces: the core object, property bags, media lists, the converters
// (a recording's side data; a device plug-in's tuner, recorder and preview) and their callback, the
// device objects of the plug-ins, and the two interfaces a device plug-in's class offers the core.
// Objects are made from the core library ("libNolm.so") without registration; the core loads its
// device plug-ins from the folder NOLM_DEVICES_FOLDER beside it.
#pragma once

#include "COM/ComBase.h"
#include "COM/Variant.h"
#include "os/Win32Handles.h"
#include "os/Win32Types.h"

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
// The stream-mode side of a side-file converter. {3DF9C6F8-458E-4DA2-B7BF-3BF6AA7E2111}
constexpr IID IID_INolmExtendedStream2{
    0x3DF9C6F8, 0x458E, 0x4DA2, {0xB7, 0xBF, 0x3B, 0xF6, 0xAA, 0x7E, 0x21, 0x11}};
// A capsule's edits and pictures. {3B686F14-AE14-4605-98F0-A4EAD4E9376E}
constexpr IID IID_INolmItemEdit{0x3B686F14, 0xAE14, 0x4605, {0x98, 0xF0, 0xA4, 0xEA, 0xD4, 0xE9, 0x37, 0x6E}};
// {9ADE21D7-54C3-4754-8C0C-5462D39DA5F8}
constexpr IID IID_INolmVideoDecode{
    0x9ADE21D7, 0x54C3, 0x4754, {0x8C, 0x0C, 0x54, 0x62, 0xD3, 0x9D, 0xA5, 0xF8}};
// {3CA18D05-7C2E-4CE7-85A6-E710190BF854}
constexpr IID IID_INolmMediaList{
    0x3CA18D05, 0x7C2E, 0x4CE7, {0x85, 0xA6, 0xE7, 0x10, 0x19, 0x0B, 0xF8, 0x54}};
// The core's property bag and media list, made from the core library by class id.
// {60250375-85D9-44BC-9E30-90CF4915F923}
constexpr CLSID CLSID_NolmMedia{0x60250375, 0x85D9, 0x44BC, {0x9E, 0x30, 0x90, 0xCF, 0x49, 0x15, 0xF9, 0x23}};
// {FFEB8952-1311-4A44-B6D7-E3D31F00C4AB}
constexpr CLSID CLSID_NolmMediaList{
    0xFFEB8952, 0x1311, 0x4A44, {0xB6, 0xD7, 0xE3, 0xD3, 0x1F, 0x00, 0xC4, 0xAB}};
// The picture object: class and interface. {1C001FDC-EE2A-4AFE-B606-17ED9D6BBCD5}
constexpr IID IID_INolmPicture{0x1C001FDC, 0xEE2A, 0x4AFE, {0xB6, 0x06, 0x17, 0xED, 0x9D, 0x6B, 0xBC, 0xD5}};
// The manager the core hands its plug-ins (the core object's interface).
constexpr IID IID_INolmCsManager = IID_INolmManager;

// The hardware resource manager, the arbiter of the tuners: class, interface and callback.
// {AEE10E69-7C97-4F4E-9A43-1FC68B36CF08}
constexpr CLSID CLSID_NlHardwareResourceManager{
    0xAEE10E69, 0x7C97, 0x4F4E, {0x9A, 0x43, 0x1F, 0xC6, 0x8B, 0x36, 0xCF, 0x08}};
// {06CB68FB-26C9-4056-B06A-42AA021182B6}
constexpr IID IID_INlHardwareResourceManager{
    0x06CB68FB, 0x26C9, 0x4056, {0xB0, 0x6A, 0x42, 0xAA, 0x02, 0x11, 0x82, 0xB6}};
// {FDA19A9C-7F53-4492-85C8-244D4257D618}
constexpr IID IID_INlHardwareResourceCallback{
    0xFDA19A9C, 0x7F53, 0x4492, {0x85, 0xC8, 0x24, 0x4D, 0x42, 0x57, 0xD6, 0x18}};
// The manager's channel sink, and the record of a tuner's channel it takes.
// {35BA6629-73F8-49C8-B2C1-FACE5241FCEC}
constexpr IID IID_INlChannelSink{0x35BA6629, 0x73F8, 0x49C8, {0xB2, 0xC1, 0xFA, 0xCE, 0x52, 0x41, 0xFC, 0xEC}};
// {569095B8-57D5-4EA4-84F3-37BCDC81D72F}
constexpr CLSID CLSID_NlChannelRecord{
    0x569095B8, 0x57D5, 0x4EA4, {0x84, 0xF3, 0x37, 0xBC, 0xDC, 0x81, 0xD7, 0x2F}};
// {51014E27-3976-4E76-A7EF-9F37E39915ED}
constexpr IID IID_INlChannelRecord{0x51014E27, 0x3976, 0x4E76, {0xA7, 0xEF, 0x9F, 0x37, 0xE3, 0x99, 0x15, 0xED}};

// The platform's hardware enumerator of the tuners and its items.
// {BDBCE650-ECC1-454C-AC49-65923B0D5F80}
constexpr CLSID CLSID_NolmHardwareEnumerator{
    0xBDBCE650, 0xECC1, 0x454C, {0xAC, 0x49, 0x65, 0x92, 0x3B, 0x0D, 0x5F, 0x80}};
// {61921C29-AAEE-460E-924E-69D69CCE9A8B}
constexpr IID IID_INolmHardwareEnumerator{
    0x61921C29, 0xAAEE, 0x460E, {0x92, 0x4E, 0x69, 0xD6, 0x9C, 0xCE, 0x9A, 0x8B}};
// {7C1E5A40-3D2B-4F86-9A0E-51B7C3D2E8F4}
constexpr IID IID_INolmHardwareItem{0x7C1E5A40, 0x3D2B, 0x4F86, {0x9A, 0x0E, 0x51, 0xB7, 0xC3, 0xD2, 0xE8, 0xF4}};

// The opened tuner's control and input, and the tuning object its input takes.
// {8A174F94-564D-415F-A4FA-B4C2D0BAF9F6}
constexpr IID IID_INolmTunerControl{
    0x8A174F94, 0x564D, 0x415F, {0xA4, 0xFA, 0xB4, 0xC2, 0xD0, 0xBA, 0xF9, 0xF6}};
// {CDAA7DC0-1FF9-46B7-8EA2-7B8CE7BE4740}
constexpr IID IID_INolmTunerInput{0xCDAA7DC0, 0x1FF9, 0x46B7, {0x8E, 0xA2, 0x7B, 0x8C, 0xE7, 0xBE, 0x47, 0x40}};
// {B56ECA05-BB57-4655-81EE-2244FCF361A0}
constexpr CLSID CLSID_NolmTuning{0xB56ECA05, 0xBB57, 0x4655, {0x81, 0xEE, 0x22, 0x44, 0xFC, 0xF3, 0x61, 0xA0}};
// {66F2082F-4FAB-420F-A5BE-EE12C2857597}
constexpr IID IID_INolmTuning{0x66F2082F, 0x4FAB, 0x420F, {0xA5, 0xBE, 0xEE, 0x12, 0xC2, 0x85, 0x75, 0x97}};

// {BB0BBD7C-275A-4CF1-9124-41BB61DD25A1}
constexpr IID IID_INolmObject{0xBB0BBD7C, 0x275A, 0x4CF1, {0x91, 0x24, 0x41, 0xBB, 0x61, 0xDD, 0x25, 0xA1}};
// {501E28D6-3FA8-4B87-909C-2D494F6449BC}
constexpr IID IID_INolmContainer{
    0x501E28D6, 0x3FA8, 0x4B87, {0x90, 0x9C, 0x2D, 0x49, 0x4F, 0x64, 0x49, 0xBC}};
// {D3F05CEC-A092-40C6-A553-95C4117FBD3F}
constexpr IID IID_INolmItem{0xD3F05CEC, 0xA092, 0x40C6, {0xA5, 0x53, 0x95, 0xC4, 0x11, 0x7F, 0xBD, 0x3F}};
// {F01CE908-ECDE-434A-8D31-72BB1DE20E66}
constexpr IID IID_INolmContainerEdit{
    0xF01CE908, 0xECDE, 0x434A, {0x8D, 0x31, 0x72, 0xBB, 0x1D, 0xE2, 0x0E, 0x66}};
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
constexpr LONG NOLM_PROPERTY_AUDIO_CHANNEL_MODE = 144; // VT_I4 flag word
constexpr LONG NOLM_PROPERTY_FILE_PATH = 516;          // VT_BSTR
constexpr LONG NOLM_PROPERTY_OPEN_MODE = 11112;        // VT_I4; 2 opens a recording's side data
constexpr LONG NOLM_PROPERTY_EXTENDED_KIND = 18000;    // VT_I4, NOLM_EXTENDED_*
constexpr LONG NOLM_PROPERTY_START_TIME = 18001;       // VT_I8, 100-ns units
constexpr LONG NOLM_PROPERTY_STOP_TIME = 18002;        // VT_I8, 100-ns units
constexpr LONG NOLM_PROPERTY_CAPTURE_PATH = 500;       // VT_BSTR, a recording's file
constexpr LONG NOLM_PROPERTY_BIT_RATE = 142;           // VT_I4, bit/s of a recording-parameter set
constexpr LONG NOLM_PROPERTY_ITEM_NAME = 234;          // VT_BSTR, an input's name
constexpr LONG NOLM_PROPERTY_CLASS_KIND = 11110;       // VT_I4 (VT_INT from some callers)
constexpr LONG NOLM_PROPERTY_MEDIA_KIND = 11112;       // VT_I4 (VT_INT from some callers); = OPEN_MODE
constexpr LONG NOLM_PROPERTY_DEVICE_ID = 11122;        // VT_BSTR, a device of a class
constexpr LONG NOLM_PROPERTY_ITEM_FLAGS = 11149;       // VT_I8, an input's flags and identity
constexpr LONG NOLM_PROPERTY_CLIENT_PRIORITY = 11173;  // VT_I4
constexpr LONG NOLM_PROPERTY_CLIENT_NAME = 11174;      // VT_BSTR
constexpr LONG NOLM_PROPERTY_OUTPUT_OPTION = 11194;    // VT_I4
constexpr LONG NOLM_PROPERTY_ITEM_FILTER = -2; // VT_I4
constexpr LONG NOLM_PROPERTY_ITEM_FILTER_KIND = 11146; // VT_I4
// The platform's answer for an operation or value it does not offer.
constexpr HRESULT NOLM_E_NOT_OFFERED = static_cast<HRESULT>(0x80040400u);

// Media kinds (NOLM_PROPERTY_MEDIA_KIND) and the TV class kind.
constexpr LONG NOLM_MEDIA_FILE = 2;
constexpr LONG NOLM_MEDIA_PREVIEW = 4;
constexpr LONG NOLM_MEDIA_TV_TUNER = 5;
constexpr LONG NOLM_CLASS_TV = 3;
// An input flag: the input can be used.
constexpr int64_t NOLM_ITEM_USABLE = 0x20;

// Converter events (INolmConverterCallback::OnConverterEvent).
constexpr LONG NOLM_EVENT_DEVICE_GONE = 2;
constexpr LONG NOLM_EVENT_ERROR = 5;
constexpr LONG NOLM_EVENT_ABORTED = 36;
constexpr LONG NOLM_EVENT_STOPPED = 38;
constexpr LONG NOLM_EVENT_LAYOUT = 41;

constexpr LONG NOLM_OPEN_SIDE_DATA = 2;
constexpr LONG NOLM_EXTENDED_SECTIONS = 16;
constexpr LONG NOLM_EXTENDED_AUDIO_MODES = 128;

// Audio channel mode flags: any of 0x01, 0x02, 0x20 is normal sound; else 0x08 or 0x10 dual mono.
constexpr LONG NOLM_AUDIO_MONO = 0x01;
constexpr LONG NOLM_AUDIO_STEREO = 0x02;
constexpr LONG NOLM_AUDIO_DUAL_MONO_MAIN = 0x08;
constexpr LONG NOLM_AUDIO_DUAL_MONO_SUB = 0x10;
constexpr LONG NOLM_AUDIO_SURROUND = 0x20;

// A bag of VARIANT properties. Every output pointer must be given (E_POINTER).
class INolmMedia : public IUnknown {
public:
    // A copy of the property into `value` (VariantClear'ed first); E_INVALIDARG and VT_EMPTY when it
    // is not set.
    virtual HRESULT GetProperty(LONG id, VARIANT* value) = 0;
    // Every property: `*count` ids and values in two arrays of CoTaskMemAlloc that the caller frees
    // (after VariantClear of each value).
    virtual HRESULT GetAllProperties(ULONG* count, LONG** ids, VARIANT** values) = 0;
    // Sets (replaces) the property with a copy of `value`.
    virtual HRESULT PutProperty(LONG id, VARIANT value) = 0;
    // A new bag with copies of every property, queried for `iid`.
    virtual HRESULT Clone(REFIID iid, void** copy) = 0;
    virtual HRESULT ClearProperties() = 0;
    // Copies every property of `other` into this bag (replacing those of the same ids).
    virtual HRESULT CopyFrom(REFIID iid, INolmMedia* other) = 0;

protected:
    ~INolmMedia() = default;
};

// An ordered list of property bags (the entries). Every output pointer must be given (E_POINTER);
// an index past the end is E_INVALIDARG. The slots between are the platform's, unused here
// (E_NOTIMPL).
class INolmMediaList : public IUnknown {
public:
    // `count` empty entries in place of the old ones.
    virtual HRESULT SetCount(LONG count) = 0;
    virtual HRESULT GetCount(LONG* count) = 0;
    // Appends a copy of the bag's properties (the caller may reuse its bag).
    virtual HRESULT Add(REFIID iid, INolmMedia* bag) = 0;
    virtual HRESULT Unused6() = 0;
    virtual HRESULT Unused7() = 0;
    virtual HRESULT Unused8() = 0;
    virtual HRESULT Clear() = 0;
    virtual HRESULT Unused10() = 0;
    // A copy of property `id` of entry `index`; E_INVALIDARG for a missing property too.
    virtual HRESULT GetItemProperty(LONG index, LONG id, VARIANT* value) = 0;
    // Every property of entry `index`, as INolmMedia::GetAllProperties answers them.
    virtual HRESULT GetItemProperties(LONG index, ULONG* count, LONG** ids, VARIANT** values) = 0;
    virtual HRESULT PutItemProperty(LONG index, LONG id, VARIANT value) = 0;
    // Entry `index` as a property bag queried for `iid`, with a reference for the caller.
    virtual HRESULT GetItem(LONG index, REFIID iid, void** item) = 0;

protected:
    ~INolmMediaList() = default;
};

// A picture the core shows (a device's still): properties and one image block.
class INolmPicture : public IUnknown {
public:
    virtual HRESULT GetProperty(LONG id, VARIANT* value) = 0;
    virtual HRESULT PutProperty(LONG id, VARIANT value) = 0;
    // A copy of the image block in task memory (`*size` bytes; null and 0 before SetImage).
    virtual HRESULT GetImage(LONG* size, BYTE** block) = 0;
    // Copies `size` bytes: a 40-byte BITMAPINFOHEADER followed by the pixels. E_INVALIDARG for a
    // block shorter than its header.
    virtual HRESULT SetImage(LONG size, const BYTE* block) = 0;

protected:
    ~INolmPicture() = default;
};

// The side data of an open recording.
class INolmExtendedStream : public IUnknown {
public:
    // The list of the extended data items (each with NOLM_PROPERTY_EXTENDED_KIND).
    virtual HRESULT GetIndexList(REFIID iid, void** list) = 0;
    // The entries of one item of that list (got with GetItem) as an index list.
    virtual HRESULT GetItemIndexList(REFIID itemIid, INolmMedia* item, REFIID listIid, void** list) = 0;
    // Data of an entry: `property` 18004 the 40-byte picture format of bulk entries, 18003 the bulk
    // payload of the entry `type` (queried for `iid`); a task-memory block the caller frees.
    virtual HRESULT GetData(REFIID iid, IUnknown* type, LONG property, LONG* size, BYTE** data) = 0;
    virtual HRESULT PutData(REFIID iid, IUnknown* type, LONG property, LONG size, BYTE* data) = 0;
    virtual HRESULT WriteToFile(BSTR fileName) = 0;
    virtual HRESULT ReadFromFile(BSTR fileName) = 0;
    // Adds the entries written since the last look to the lists already handed out.
    virtual HRESULT RefreshIndexAndData() = 0;

protected:
    ~INolmExtendedStream() = default;
};

// One side file walked entry by entry (stream mode). The unused arguments are the platform's.
class INolmExtendedStream2 : public IUnknown {
public:
    virtual HRESULT GetIndexType(REFIID iid, void** list) = 0;
    // The entry at the current position as a new property bag (the caller's reference).
    virtual HRESULT NextEntry(LONG unused1, LONG unused2, INolmMedia** entry) = 0;
    // The entry before the one read last.
    virtual HRESULT PreviousEntry(LONG unused1, LONG unused2, INolmMedia** entry) = 0;
    virtual HRESULT GetData(REFIID iid, IUnknown* type, LONG property, LONG* size, BYTE** data) = 0;
    // To the last entry whose time (100 ns) is not after `time` (or the first entry).
    virtual HRESULT SeekTime(LONG unused, int64_t time) = 0;
    // To entry `number`, counted from 0.
    virtual HRESULT SeekEntry(LONG unused1, LONG number, LONG unused3) = 0;
    virtual HRESULT GetIndexTypeAgain(REFIID iid, void** list) = 0;
    virtual HRESULT GetDataAgain(REFIID iid, IUnknown* type, LONG property, LONG* size, BYTE** data) = 0;

protected:
    ~INolmExtendedStream2() = default;
};

// The platform's notifications of a converter, on the platform's threads.
class INolmConverterCallback : public IUnknown {
public:
    // `reserved` is null; `flag` the event's state or 0. The result is ignored.
    virtual HRESULT OnConverterEvent(void* reserved, LONG event, LONG flag, VARIANT value) = 0;

protected:
    ~INolmConverterCallback() = default;
};

// The core's notifications of a device class (the IID is the one given with the callback).
// {C798C242-F035-466C-9D50-5637D45AD7BE}
constexpr IID IID_INolmDeviceCallback{
    0xC798C242, 0xF035, 0x466C, {0x9D, 0x50, 0x56, 0x37, 0xD4, 0x5A, 0xD7, 0xBE}};
class INolmDeviceCallback : public IUnknown {
public:
    virtual HRESULT OnDeviceEvent(REFIID bagIid, IUnknown* bag, LONG event, VARIANT value) = 0;

protected:
    ~INolmDeviceCallback() = default;
};

// A converter from a source to a destination. A recording file's converter (its plug-in's) opens the
// side files the source bag names and is queried for INolmExtendedStream once open; a device
// plug-in's converters answer its tuner, player and outputs.
class INolmConverter : public IUnknown {
public:
    // The platform manager that made the converter (an INolmCsManager queried from `manager`); a
    // converter that keeps it holds it without a reference, so the manager outlives the converter.
    virtual HRESULT SetConverterCsManager(REFIID iid, IUnknown* manager) = 0;
    // The bags the converter reads from and writes to.
    virtual HRESULT SetConverterSource(REFIID iid, INolmMedia* source) = 0;
    virtual HRESULT SetConverterDestination(REFIID iid, INolmMedia* destination) = 0;
    // The callback is held without a reference until it is replaced (null clears it).
    virtual HRESULT SetConverterCallback(INolmConverterCallback* callback) = 0;
    // Reads the source; E_FAIL when it cannot be read, E_INVALIDARG for a source bag without a path
    // or with another open mode. A second OpenConverter replaces what the first read.
    virtual HRESULT OpenConverter(LONG flags) = 0;
    virtual HRESULT CloseConverter() = 0;

protected:
    ~INolmConverter() = default;
};

// The platform manager (the core object, handed to the plug-ins as their manager): initialised once,
// then the maker of bags, lists, pictures, renderers and converters. Every output pointer must be
// given (E_POINTER). The unused slots are the platform's (E_NOTIMPL).
class INolmCsManager : public IUnknown {
public:
    // Loads the device plug-ins and registers the platform's class objects (the resource manager, its
    // channel record and the plug-ins' hardware enumerator) with the process.
    virtual HRESULT Initialize(LONG reserved1, LONG version, LONG reserved2, LONG reserved3) = 0;
    // A converter from the `source` bag to the `target` bag, queried for `iid`. E_FAIL before
    // Initialize.
    virtual HRESULT GetConverter(REFIID sourceIid, INolmMedia* source, REFIID targetIid, INolmMedia* target,
                                 REFIID iid, void** converter) = 0;
    // A new, empty property bag (`kind` 1), queried for `iid`. E_FAIL before Initialize.
    virtual HRESULT CreateMedia(LONG kind, REFIID iid, void** media) = 0;
    // The device classes matching the query's class and media kinds: an INolmMediaList of one entry
    // per device (its NOLM_PROPERTY_DEVICE_ID), listed by the device plug-ins. E_FAIL before
    // Initialize; S_OK with a null list when no plug-in serves the kinds.
    virtual HRESULT FindClasses(REFIID queryIid, INolmMedia* query, REFIID listIid, void** list) = 0;
    // The device object of the source's NOLM_PROPERTY_DEVICE_ID, from the plug-in that listed it.
    virtual HRESULT GetObject(REFIID sourceIid, INolmMedia* source, REFIID iid, void** object) = 0;
    virtual HRESULT Unused8() = 0;
    virtual HRESULT Unused9() = 0;
    virtual HRESULT Unused10() = 0;
    // A sound renderer filter for the audio device the bag describes, queried for `filterIid`.
    virtual HRESULT CreateAudioRenderer(REFIID deviceIid, INolmMedia* device, REFIID filterIid,
                                        void** renderer) = 0;
    virtual HRESULT Unused12() = 0;
    virtual HRESULT Unused13() = 0;
    // `kind` 1 an empty property bag, 2 an empty media list; E_INVALIDARG for another kind.
    virtual HRESULT CreateObject(LONG kind, REFIID iid, void** object) = 0;
    // A new picture object (`iid` IID_INolmPicture).
    virtual HRESULT CreatePictureObject(REFIID iid, void** picture) = 0;

protected:
    ~INolmCsManager() = default;
};
using INolmManager = INolmCsManager;

// The resource manager's notifications to one client, on a thread of the manager's.
class INlHardwareResourceCallback : public IUnknown {
public:
    // Code 1 grants the resource, 0 takes it away, 2 carries a notification text in `first`.
    virtual HRESULT OnResourceEvent(LONG code, VARIANT first, VARIANT second) = 0;

protected:
    ~INlHardwareResourceCallback() = default;
};

// The arbiter of the tuners between the clients: a resource is a (context, type) pair, the context the
// tuner's device name and the type its use (256 tuner input, 512 preview, 1024 recording).
class INlHardwareResourceManager : public IUnknown {
public:
    virtual HRESULT RegisterClient(VARIANT clientName, DWORD processId, DWORD* cookie) = 0;
    virtual HRESULT SetResourceCallback(REFIID iid, INlHardwareResourceCallback* callback, DWORD cookie) = 0;
    // State 2 when the resource can be requested.
    virtual HRESULT QueryResource(LONG mission, VARIANT context, LONG resourceType, LONG* state) = 0;
    // The grant comes later, as OnResourceEvent code 1.
    virtual HRESULT AcquireResource(DWORD cookie, VARIANT reserved, LONG mission, VARIANT context,
                                    LONG resourceType) = 0;
    virtual HRESULT ReleaseResource(DWORD cookie, VARIANT context, LONG resourceType) = 0;
    // S_OK with the holder's client name and mission; S_FALSE when nobody holds the resource.
    virtual HRESULT GetResourceOwner(VARIANT context, LONG resourceType, VARIANT* clientName, VARIANT* reserved,
                                     LONG* mission) = 0;
    virtual HRESULT UnregisterClient(DWORD cookie) = 0;

protected:
    ~INlHardwareResourceManager() = default;
};

// A record of the channel a tuner shows.
class INlChannelRecord : public IUnknown {
public:
    virtual HRESULT GetProperty(LONG id, VARIANT* value) = 0;
    virtual HRESULT Unused4() = 0;
    virtual HRESULT PutProperty(LONG id, VARIANT value) = 0;

protected:
    ~INlChannelRecord() = default;
};

// The resource manager's ear for the channels the tuners show.
class INlChannelSink : public IUnknown {
public:
    virtual HRESULT Unused3() = 0;
    // The result is ignored by the callers.
    virtual HRESULT ChannelChanged(REFIID iid, INlChannelRecord* record) = 0;

protected:
    ~INlChannelSink() = default;
};

// One tuner of the hardware enumerator.
class INolmHardwareItem : public IUnknown {
public:
    // Index 0 the key (VT_BSTR) that names the hardware, 1 the connection kind (VT_I4, 1 USB).
    virtual HRESULT GetItemProperty(LONG index, VARIANT* value) = 0;

protected:
    ~INolmHardwareItem() = default;
};

// The tuners present.
class INolmHardwareEnumerator : public IUnknown {
public:
    virtual HRESULT GetCount(LONG* count) = 0;
    virtual HRESULT GetItem(LONG index, INolmHardwareItem** item) = 0;
    // The tuner device object of a present item.
    virtual HRESULT OpenDevice(INolmHardwareItem* item, IUnknown** device) = 0;
    // The enumerator's event of `kind` (NOLM_HARDWARE_*), set when the tuners changed that way. The
    // handle stays the enumerator's.
    virtual HRESULT GetEvent(LONG kind, HANDLE* event) = 0;

protected:
    ~INolmHardwareEnumerator() = default;
};

// Hardware enumerator events and item properties.
constexpr LONG NOLM_HARDWARE_REMOVED = 4;
constexpr LONG NOLM_HARDWARE_ADDED = 5;
constexpr LONG NOLM_HARDWARE_KEY = 0;
constexpr LONG NOLM_HARDWARE_KIND = 1;
constexpr LONG NOLM_HARDWARE_USB = 1;

// Resource types and the granting state of the resource manager.
constexpr LONG NL_RESOURCE_LISTEN = 0;
constexpr LONG NL_RESOURCE_TUNER_INPUT = 256;
constexpr LONG NL_RESOURCE_PREVIEW = 512;
constexpr LONG NL_RESOURCE_RECORDING = 1024;
constexpr LONG NL_RESOURCE_FREE = 2;
// OnResourceEvent codes.
constexpr LONG NL_RESOURCE_TAKEN_AWAY = 0;
constexpr LONG NL_RESOURCE_GRANTED = 1;
constexpr LONG NL_RESOURCE_NOTICE = 2;

// A window and a device context as the preview takes them (the window system's handle values).
using NolmWindow = uintptr_t;
using NolmDc = uintptr_t;

struct NolmRect {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
    bool operator==(const NolmRect&) const = default;
};

// A device object of a plug-in.
class INolmObject : public IUnknown {
public:
    // The platform manager that made the object (an INolmCsManager queried from `manager`).
    virtual HRESULT SetObjectCsManager(REFIID iid, IUnknown* manager) = 0;
    // The bag that describes the object.
    virtual HRESULT SetObjectSource(REFIID iid, INolmMedia* source) = 0;
    virtual HRESULT OpenObject(LONG mode) = 0;
    virtual HRESULT CloseObject() = 0;

protected:
    ~INolmObject() = default;
};

// The edits of an item made elsewhere, handed on to the platform's event utility.
class INolmItemEdit : public IUnknown {
public:
    virtual HRESULT CommitEdit() = 0;

protected:
    ~INolmItemEdit() = default;
};

// Pictures of a recording, decoded at a time position into a picture block (`*size` bytes of a
// BITMAPINFOHEADER and its pixels in task memory, the caller's).
class INolmVideoDecode : public IUnknown {
public:
    // The output picture size: 123 (width) and 124 (height) of `format`.
    virtual HRESULT SetOutputFormat(REFIID iid, INolmMedia* format) = 0;
    virtual HRESULT GetOutputFormat(REFIID iid, void** format) = 0;
    virtual HRESULT DecodeFrame(int64_t timeMs, LONG* size, BYTE** picture) = 0;
    virtual HRESULT DecodeThumbnailFrame(LONG* size, BYTE** picture) = 0;

protected:
    ~INolmVideoDecode() = default;
};

// A device's items (its inputs, its channel lists, a list's channels).
class INolmContainer : public IUnknown {
public:
    virtual HRESULT GetItemCount(LONG* count) = 0;
    // The most items the container holds; -1 for no limit.
    virtual HRESULT GetItemMaxCount(LONG* count) = 0;
    virtual HRESULT GetItem(LONG index, REFIID iid, void** item) = 0;
    // The items matching the filter bag, as a container queried for `iid`. `recursive` is not used
    // by the plug-ins.
    virtual HRESULT FindItem(REFIID filterIid, INolmMedia* filter, LONG recursive, REFIID iid, void** container) = 0;

protected:
    ~INolmContainer() = default;
};

// One item of a device.
class INolmItem : public IUnknown {
public:
    virtual HRESULT GetProperty(LONG id, VARIANT* value) = 0;
    // Every property: `*count` ids and values in two arrays of CoTaskMemAlloc that the caller frees.
    virtual HRESULT GetAllProperties(LONG* count, LONG** ids, VARIANT** values) = 0;
    virtual HRESULT PutProperty(LONG id, VARIANT value) = 0;
    virtual HRESULT GetParentItem(REFIID iid, void** parent) = 0;
    // A new bag describing the item (what SetChannel takes).
    virtual HRESULT CreateItemDescriptor(REFIID iid, void** media) = 0;

protected:
    ~INolmItem() = default;
};

// The edits of a container's items (the items as IUnknowns, each answering INolmItem).
class INolmContainerEdit : public IUnknown {
public:
    virtual HRESULT RemoveItems(LONG count, REFIID iid, IUnknown** items) = 0;
    // Inserts `items` before the item matching `reference`.
    virtual HRESULT InsertItems(REFIID referenceIid, IUnknown* reference, LONG count, REFIID iid, IUnknown** items) = 0;
    virtual HRESULT UnsupportedEdit(void* first, void* second, void* third, void* fourth, void* fifth) = 0;
    // A new item made from the source's properties, appended, queried for `iid`.
    virtual HRESULT CreateItem(REFIID sourceIid, IUnknown* source, REFIID iid, void** item) = 0;
    virtual HRESULT BeginEdit() = 0;
    virtual HRESULT CommitEdit() = 0;
    virtual HRESULT CancelEdit() = 0;

protected:
    ~INolmContainerEdit() = default;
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
    virtual HRESULT Initialize(LONG option) = 0;
    virtual HRESULT Uninitialize(LONG option) = 0;
    // Tunes to the channel (or input) a descriptor names (an INolmMedia).
    virtual HRESULT SetChannel(REFIID iid, IUnknown* descriptor) = 0;
    // The tuning now, as a bag of the core queried for `iid`.
    virtual HRESULT GetChannel(REFIID iid, void** channel) = 0;
    virtual HRESULT GetAvailableAudioFunction(LONG* count, LONG** functions) = 0;
    virtual HRESULT GetAudioFunction(LONG* function) = 0;
    virtual HRESULT SetAudioFunction(LONG function) = 0;

protected:
    ~INolmTvTuner() = default;
};

// The picture values of a converter, each named by its channel property id (11155 to 11164) and
// given as an offset from the hardware's default.
// {F2D30C42-66DE-4B74-AE72-04DE9C4D2441}
constexpr IID IID_INolmVideoQuality{
    0xF2D30C42, 0x66DE, 0x4B74, {0xAE, 0x72, 0x04, 0xDE, 0x9C, 0x4D, 0x24, 0x41}};
class INolmVideoQuality : public IUnknown {
public:
    virtual HRESULT GetAvailableVidProcAmp(LONG* count, LONG** types) = 0;
    virtual HRESULT GetVidProcAmpRange(LONG type, LONG* minimum, LONG* maximum, LONG* step, LONG* defaultValue,
                                       LONG* flags) = 0;
    virtual HRESULT GetVidProcAmpParam(LONG type, LONG* value) = 0;
    virtual HRESULT SetVidProcAmpParam(LONG type, LONG value) = 0;

protected:
    ~INolmVideoQuality() = default;
};

// A client's channel scan: the level and TV format the tuner finds at one frequency after another.
// {B49DB715-8E2C-447A-93FE-C734A67BC7CA}
constexpr IID IID_INolmAutoScan{0xB49DB715, 0x8E2C, 0x447A, {0x93, 0xFE, 0xC7, 0x34, 0xA6, 0x7B, 0xC7, 0xCA}};
// {92BDB2F8-B7AF-49C2-A541-630A66AF488D}
constexpr IID IID_INolmAutoScan2{0x92BDB2F8, 0xB7AF, 0x49C2, {0xA5, 0x41, 0x63, 0x0A, 0x66, 0xAF, 0x48, 0x8D}};
class INolmAutoScan : public IUnknown {
public:
    virtual HRESULT Initialize(LONG reserved) = 0;
    // `channel` (queried for `iid`, a bag) gives the region, colour standard and band.
    virtual HRESULT GetChannelFreqLevel(REFIID iid, IUnknown* channel, LONG frequency, LONG* level,
                                        LONG* format) = 0;
    virtual HRESULT Uninitialize(LONG reserved) = 0;

protected:
    ~INolmAutoScan() = default;
};
class INolmAutoScan2 : public INolmAutoScan {
public:
    // The scanner's parameter set as a bag of the core queried for `iid`.
    virtual HRESULT GetScanParams(REFIID iid, void** parameters) = 0;

protected:
    ~INolmAutoScan2() = default;
};

// A converter's player. Positions and durations are in the time format (0x20 milliseconds, 0x10
// bytes); the player states are 1 playing, 2 stopped, 3 paused (7 for a device that runs). What a
// converter does not offer answers NOLM_E_NOT_OFFERED.
class INolmPlayer : public IUnknown {
public:
    virtual HRESULT GetPlayCaps(ULONG*) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT Play() = 0;
    virtual HRESULT Stop() = 0;
    // Non-zero pauses, zero plays on.
    virtual HRESULT Pause(LONG) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT SetRate(double) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT GetRate(double*) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT FastForward() { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT Rewind() { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT StopScan() { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT SetScanRate(LONG, LONG) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT GetScanRate(LONG*, LONG*) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT GetDuration(int64_t*) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT GetPosition(int64_t*) { return NOLM_E_NOT_OFFERED; }
    // To an absolute position.
    virtual HRESULT Seek(int64_t) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT GetTimeFormatCaps(ULONG*) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT GetTimeFormat(LONG*) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT SetTimeFormat(LONG) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT GetState(LONG*) { return NOLM_E_NOT_OFFERED; }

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
    virtual HRESULT GetAvailablePreviewMode(LONG* modes) = 0;
    // The preview parameters (an object answering `iid`, normally a bag) may be null.
    virtual HRESULT PutPreviewMode(LONG mode, REFIID iid, IUnknown* parameters) = 0;
    virtual HRESULT PutOwner(NolmWindow window) = 0;
    // A null source shows the whole picture.
    virtual HRESULT PutVideoPosition(const NolmRect* source, const NolmRect* destination) = 0;
    // The aspect outputs may be null where a converter does not need them.
    virtual HRESULT GetNativeVideoSize(LONG* width, LONG* height, LONG* aspectWidth, LONG* aspectHeight) = 0;
    // A null device context: the converter takes the window's own.
    virtual HRESULT RePaint(NolmWindow window, NolmDc dc) = 0;
    virtual HRESULT PowerOn() = 0;
    virtual HRESULT PowerOff() = 0;
    // What a converter without them does not offer.
    virtual HRESULT GetCustomInterface(REFIID, void**) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT GetPreviewMode(LONG*) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT GetColorKey(ULONG*) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT PutColorKey(ULONG) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT DisplayModeChanged(NolmWindow) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT GetCurrentImage(LONG*, BYTE**) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT GetVisible(LONG*) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT PutVisible(LONG) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT GetStyle(LONG*) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT PutStyle(LONG) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT GetZoomMode(ULONG*) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT PutZoomMode(ULONG) { return NOLM_E_NOT_OFFERED; }

protected:
    ~INolmVideoOutput() = default;
};

// {34ACA810-2FD5-4BC3-A60F-05321CFDF350}
constexpr IID IID_INolmVideoOutput2{
    0x34ACA810, 0x2FD5, 0x4BC3, {0xA6, 0x0F, 0x05, 0x32, 0x1C, 0xFD, 0xF3, 0x50}};
class INolmVideoOutput2 : public INolmVideoOutput {
public:
    virtual HRESULT PutRendererParameter(LONG id, LONG value) = 0;

protected:
    ~INolmVideoOutput2() = default;
};

class INolmAudioOutput : public IUnknown {
public:
    // Bit 0x1 and bit 0x2: the two audio switches.
    virtual HRESULT PutAudioMix(LONG mix) = 0;
    // What a converter without them does not offer.
    virtual HRESULT PutVolume(LONG) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT GetVolume(LONG*) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT PutBalance(LONG) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT GetBalance(LONG*) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT GetSourceAudioMode(LONG*) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT GetAudioMix(LONG*) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT PutDestinationAudioDevice(REFIID, INolmMedia*) { return NOLM_E_NOT_OFFERED; }

protected:
    ~INolmAudioOutput() = default;
};

// The tuner's audio modes as a TV converter reports them (lists are CoTaskMemAlloc arrays).
// {5A71B454-0064-42EB-B47C-D4A1A8BF5BA4}
constexpr IID IID_INolmTvAudio{0x5A71B454, 0x0064, 0x42EB, {0xB4, 0x7C, 0xD4, 0xA1, 0xA8, 0xBF, 0x5B, 0xA4}};
class INolmTvAudio : public IUnknown {
public:
    virtual HRESULT GetAvailableInputAudioMode(LONG* count, LONG** modes) = 0;
    virtual HRESULT GetAvailableOutputAudioMode(LONG* count, LONG** modes) = 0;
    virtual HRESULT GetCurrentInputAudioMode(LONG* mode) = 0;
    virtual HRESULT GetCurrentOutputAudioMode(LONG* mode) = 0;

protected:
    ~INolmTvAudio() = default;
};

// {11283509-254D-48D6-9D06-AFD2F316D39B}
constexpr IID IID_INolmPowerManager{
    0x11283509, 0x254D, 0x48D6, {0x9D, 0x06, 0xAF, 0xD2, 0xF3, 0x16, 0xD3, 0x9B}};
class INolmPowerManager : public IUnknown {
public:
    virtual HRESULT Suspend(LONG reserved) = 0;
    virtual HRESULT Resume(LONG reserved) = 0;

protected:
    ~INolmPowerManager() = default;
};

// The closed captions a converter shows: the service and whether they are visible (0 or 1).
// {F66EC92F-713E-4E53-80D4-9FE277AB8425}
constexpr IID IID_INolmClosedCaption{
    0xF66EC92F, 0x713E, 0x4E53, {0x80, 0xD4, 0x9F, 0xE2, 0x77, 0xAB, 0x84, 0x25}};
class INolmClosedCaption : public IUnknown {
public:
    virtual HRESULT GetCurrentService(LONG* service) = 0;
    virtual HRESULT PutCurrentService(LONG service) = 0;
    virtual HRESULT GetVisible(LONG* visible) = 0;
    virtual HRESULT PutVisible(LONG visible) = 0;

protected:
    ~INolmClosedCaption() = default;
};

// The parental lock of what a converter shows: the programme's rating (system, level, content
// bits), the locked content bits of each system and level, and whether the programme may be shown.
// {5B7449FA-D247-4D76-B0F5-CA998C43C9CA}
constexpr IID IID_INolmParentalLock{
    0x5B7449FA, 0xD247, 0x4D76, {0xB0, 0xF5, 0xCA, 0x99, 0x8C, 0x43, 0xC9, 0xCA}};
class INolmParentalLock : public IUnknown {
public:
    virtual HRESULT GetCurrentRating(LONG* system, LONG* level, LONG* attribute) = 0;
    virtual HRESULT PutLockSetting(LONG system, LONG level, LONG attribute) = 0;
    virtual HRESULT GetLockSetting(LONG system, LONG level, LONG* attribute) = 0;
    virtual HRESULT CanShow(LONG* permission) = 0;

protected:
    ~INolmParentalLock() = default;
};

// One entry of a tuner's band table: the band is the third number.
struct NolmBandEntry {
    LONG first = 0;
    LONG second = 0;
    LONG band = 0;
};

// The opened tuner's control. The lists are CoTaskMemAlloc arrays that the caller frees.
class INolmTunerControl : public IUnknown {
public:
    // The tuner's functions; one of them 1 means it offers bands 4, 8 and 16.
    virtual HRESULT GetSupportedList(LONG* count, LONG** list) = 0;
    // A list of the tuner's by code (81: its colour standards).
    virtual HRESULT GetCapabilityList(LONG code, LONG* count, LONG** list) = 0;
    // The bands of a region and colour standard.
    virtual HRESULT GetBandTable(LONG region, LONG standard, LONG* count, NolmBandEntry** entries) = 0;
    // The key is a NolmTuningKey (region, colour standard, band: three 32-bit numbers).
    virtual HRESULT GetTunerFunction(const void* key, LONG* function) = 0;
    virtual HRESULT GetChannelRange(const void* key, LONG* minimum, LONG* maximum) = 0;
    virtual HRESULT GetFrequencyRange(LONG* minimum, LONG* maximum, LONG* step) = 0;
    // Records of three 32-bit values (input) and of two (output).
    virtual HRESULT GetInputAudioModes(LONG* count, LONG** records) = 0;
    virtual HRESULT GetOutputAudioModes(LONG* count, LONG** records) = 0;

protected:
    ~INolmTunerControl() = default;
};

// The numbered items of one tuning request (VT_I4: 0 region, 1 colour standard, 2 band, 3 channel,
// 4 frequency, 5 tuner function setting).
class INolmTuning : public IUnknown {
public:
    virtual HRESULT Unused3() = 0;
    virtual HRESULT Unused4() = 0;
    virtual HRESULT SetItem(LONG index, VARIANT value) = 0;
    // A copy of item `index`; E_INVALIDARG when it was never set.
    virtual HRESULT GetItem(LONG index, VARIANT* value) = 0;

protected:
    ~INolmTuning() = default;
};

// {4F0A7C21-6B3E-4D1A-9E58-0C7D2B9A41E6}
constexpr IID IID_INolmVideoProcAmp{0x4F0A7C21, 0x6B3E, 0x4D1A, {0x9E, 0x58, 0x0C, 0x7D, 0x2B, 0x9A, 0x41, 0xE6}};
// The picture values of an opened tuner, each named by its type bit (0x1 brightness ... 0x200 gain).
class INolmVideoProcAmp : public IUnknown {
public:
    virtual HRESULT GetAvailableMask(LONG* mask) = 0;
    virtual HRESULT GetRange(LONG type, LONG* minimum, LONG* maximum, LONG* step, LONG* defaultValue,
                             LONG* flags) = 0;
    virtual HRESULT GetValue(LONG type, LONG* value) = 0;
    virtual HRESULT SetValue(LONG type, LONG value) = 0;

protected:
    ~INolmVideoProcAmp() = default;
};

// The opened tuner's input.
class INolmTunerInput : public IUnknown {
public:
    virtual HRESULT Initialize(LONG reserved) = 0;
    // The tuning now, as an INolmTuning of the six items.
    virtual HRESULT GetTuning(IUnknown** tuning) = 0;
    // Tunes as the tuning object (INolmTuning) asks.
    virtual HRESULT SetTuning(IUnknown* tuning) = 0;
    // A CoTaskMemAlloc list of the caller's.
    virtual HRESULT GetAvailableAudioFunction(LONG* count, LONG** functions) = 0;
    virtual HRESULT GetAudioFunction(LONG* function) = 0;
    virtual HRESULT SetAudioFunction(LONG function) = 0;
    virtual HRESULT GetVideoProcAmp(INolmVideoProcAmp** control) = 0;
    virtual HRESULT Uninitialize(LONG reserved) = 0;

protected:
    ~INolmTunerInput() = default;
};

// The tuner device's channel scanner and its extended form (which adds the scanner's parameter set).
// {8104D328-FB34-456C-AF18-5D221E23E606}
constexpr IID IID_INolmScanner{0x8104D328, 0xFB34, 0x456C, {0xAF, 0x18, 0x5D, 0x22, 0x1E, 0x23, 0xE6, 0x06}};
// {053D2950-3D8D-4BF4-A371-95B005ACD8AA}
constexpr IID IID_INolmScanner2{0x053D2950, 0x3D8D, 0x4BF4, {0xA3, 0x71, 0x95, 0xB0, 0x05, 0xAC, 0xD8, 0xAA}};
class INolmScanner : public IUnknown {
public:
    virtual HRESULT Initialize(LONG reserved) = 0;
    // The level and TV format at `frequency` for the key's (a NolmTuningKey) region, standard and band.
    virtual HRESULT GetFreqLevel(const void* key, LONG frequency, LONG* level, LONG* format) = 0;
    virtual HRESULT Uninitialize(LONG reserved) = 0;

protected:
    ~INolmScanner() = default;
};
class INolmScanner2 : public INolmScanner {
public:
    // The scanner's parameter set (an INolmMedia), with a reference for the caller.
    virtual HRESULT GetScanParams(IUnknown** parameters) = 0;

protected:
    ~INolmScanner2() = default;
};

// The tuner device's q.WIRE (IEEE 1394) output of its stream.
// {990DDD00-99D8-45F2-A363-DD40FFFC052E}
constexpr IID IID_INolmQWireOutput{0x990DDD00, 0x99D8, 0x45F2, {0xA3, 0x63, 0xDD, 0x40, 0xFF, 0xFC, 0x05, 0x2E}};
class INolmQWireOutput : public IUnknown {
public:
    virtual HRESULT Initialize(LONG reserved) = 0;
    virtual HRESULT Start(LONG reserved) = 0;
    virtual HRESULT Stop(LONG reserved) = 0;
    // `*running` non-zero while it sends.
    virtual HRESULT GetRunning(LONG* running) = 0;
    virtual HRESULT Uninitialize(LONG reserved) = 0;

protected:
    ~INolmQWireOutput() = default;
};

// The tuner device object the hardware enumerator opens.
// {0D6B54E3-94E0-4F4B-8C55-3C9A2E71B6D8}
constexpr IID IID_INolmTunerDevice{0x0D6B54E3, 0x94E0, 0x4F4B, {0x8C, 0x55, 0x3C, 0x9A, 0x2E, 0x71, 0xB6, 0xD8}};
// Device properties: 0 key, 1, 2, 3 and 5 passed on, 4 capability mask, 6 output flag, 7 label,
// 10 extra flags.
class INolmTunerDevice : public IUnknown {
public:
    virtual HRESULT Unused3() = 0;
    // One of the device's interfaces, with a reference for the caller.
    virtual HRESULT GetInterface(REFIID iid, void** object) = 0;
    // `*supported` non-zero when GetInterface gives `iid`.
    virtual HRESULT IsInterfaceSupported(REFIID iid, LONG* supported) = 0;
    virtual HRESULT GetDeviceProperty(LONG index, VARIANT* value) = 0;

protected:
    ~INolmTunerDevice() = default;
};

// A device plug-in's class, as the core drives it.
class INolmClass : public IUnknown {
public:
    virtual HRESULT OpenClass(LONG option) = 0;
    virtual HRESULT CloseClass() = 0;
    virtual HRESULT GetProperty(LONG id, VARIANT* value) = 0;
    virtual HRESULT GetObject(REFIID sourceIid, INolmMedia* source, REFIID iid, void** object) = 0;
    virtual HRESULT GetConverter(REFIID sourceIid, INolmMedia* source, REFIID destinationIid,
                                 INolmMedia* destination, REFIID iid, void** converter) = 0;
    // Readers and writers of a class's media; none is offered unless the class says otherwise.
    virtual HRESULT GetReader(REFIID, INolmMedia*, REFIID, void**) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT GetWriter(REFIID, INolmMedia*, REFIID, void**) { return NOLM_E_NOT_OFFERED; }

protected:
    ~INolmClass() = default;
};

class INolmDeviceClass : public IUnknown {
public:
    // The class's devices for the source query: an INolmMediaList (S_OK with null when the query is
    // not for this class).
    virtual HRESULT EnumObjects(REFIID sourceIid, INolmMedia* source, REFIID iid, void** list) = 0;
    // The core's device callback (an INolmDeviceCallback queried as `iid`), held without a reference;
    // null clears it. A class that reports no device events takes none.
    virtual HRESULT SetDeviceCallback(REFIID, IUnknown*) { return E_NOTIMPL; }
    virtual HRESULT OnWindowMessage(UINT, UINT_PTR, LONG_PTR) { return S_OK; }
    // 3 suspend, 4 resume.
    virtual HRESULT OnPowerEvent(LONG) { return S_OK; }

protected:
    ~INolmDeviceClass() = default;
};

// "NolmGetClassInfo" of a device plug-in: its class id and the class and media kinds it serves.
using NolmGetClassInfoFunction = HRESULT (*)(void* reserved, CLSID* clsid, LONG* classKind,
                                             LONG* mediaKind);

} // namespace Velmora
