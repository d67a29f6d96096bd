// The media-platform core's interfaces as the workflow core uses them: the core object, property bags,
// the converter that opens a recording, its extended stream and the index lists of its side data.
// Objects are made from the core library ("libNolm.so") without registration.
#pragma once

#include "COM/ComBase.h"
#include "COM/Variant.h"

#include <cstdint>

namespace Velmora {

// The core library's file name, looked for beside the library that loads it.
constexpr char NOLM_CORE_LIBRARY[] = "libNolm.so";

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

// Property ids of the bags.
constexpr uint32_t NOLM_PROPERTY_AUDIO_CHANNEL_MODE = 144; // VT_I4 flag word
constexpr uint32_t NOLM_PROPERTY_FILE_PATH = 516;          // VT_BSTR
constexpr uint32_t NOLM_PROPERTY_OPEN_MODE = 11112;        // VT_I4; 2 opens a recording's side data
constexpr uint32_t NOLM_PROPERTY_EXTENDED_KIND = 18000;    // VT_I4, NOLM_EXTENDED_*
constexpr uint32_t NOLM_PROPERTY_START_TIME = 18001;       // VT_I8, 100-ns units
constexpr uint32_t NOLM_PROPERTY_STOP_TIME = 18002;        // VT_I8, 100-ns units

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
    virtual HRESULT GetItem(uint32_t index, REFIID iid, void** item) = 0;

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

// Opens the recording the source bag names; queried for INolmExtendedStream once open.
class INolmConverter : public IUnknown {
public:
    // Reads the source; E_FAIL when it cannot be read, E_INVALIDARG for a source bag without a path
    // or with another open mode. A second OpenConverter replaces what the first read.
    virtual HRESULT OpenConverter(int32_t flags) = 0;
    virtual HRESULT CloseConverter() = 0;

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

protected:
    ~INolmManager() = default;
};

} // namespace Velmora
