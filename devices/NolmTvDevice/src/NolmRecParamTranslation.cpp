#include "NolmRecParamTranslation.h"

#include "NolmShared/ModuleServices.h"

#include "COM/TaskMemory.h"

#include <iterator>

namespace Velmora::NolmDevices {

const LONG kRecParamOrder[21] = {107, 120, 121, 142, 122, 109, 118, 116, 117, 108, 112,
                                 111, 110, 130, 115, 113, 114, 125, 123, 124, 402};

namespace {

char g_translationAnchor;

// Tuner property numbers.
constexpr LONG kStreamType = 0;
constexpr LONG kBitRateMode = 1;
constexpr LONG kProfileLevel = 2;
constexpr LONG kVideoBitRate = 7;
constexpr LONG kMaxVideoBitRate = 8;
constexpr LONG kFrameRateCode = 12;
constexpr LONG kAudioEncoding = 15;

struct Copied {
    LONG id;
    LONG tuner;
};
constexpr Copied kCopied[] = {{116, 7}, {110, 14}, {111, 14}, {114, 16}, {124, 9}, {123, 10}, {142, 3}, {122, 6}};

struct Constant {
    LONG id;
    LONG value;
};
constexpr Constant kConstants[] = {{108, 262}, {112, 1}, {113, 16}, {125, 3}, {130, 2}};

struct Mapping {
    LONG from;
    LONG to;
};
struct MappedParam {
    LONG id;
    LONG tuner;
    const Mapping* table;
    size_t size;
};
constexpr Mapping kFormat[] = {{0, 768}, {1, 768}, {2, 769}, {3, 771}};
constexpr Mapping kCodec[] = {{0, 768}, {1, 768}, {2, 769}, {3, 770}};
constexpr Mapping kAudioMode[] = {{3, 1}, {0, 2}, {2, 3}, {1, 4}};
constexpr Mapping kRateMode[] = {{0, 1}, {1, 2}};
constexpr Mapping kProfile[] = {{1, 5}, {2, 5}, {3, 5}, {4, 4}, {5, 3}, {6, 3}, {7, 2}, {8, 2}, {9, 2}, {10, 2}, {11, 1}};
constexpr Mapping kLevel[] = {{1, 4}, {2, 3}, {3, 2}, {4, 3}, {5, 2}, {6, 1}, {7, 4}, {8, 3}, {9, 2}, {10, 1}, {11, 2}};
constexpr MappedParam kMapped[] = {
    {107, kStreamType, kFormat, std::size(kFormat)},       {109, kStreamType, kCodec, std::size(kCodec)},
    {115, kAudioEncoding, kAudioMode, std::size(kAudioMode)}, {118, kBitRateMode, kRateMode, std::size(kRateMode)},
    {120, kProfileLevel, kProfile, std::size(kProfile)},   {121, kProfileLevel, kLevel, std::size(kLevel)},
};
constexpr double kFrameRates[] = {23.976, 24.0, 25.0, 29.97, 30.0, 50.0, 59.94, 60.0};

// The tuner's value as a 32-bit number (its low 32 bits).
HRESULT TunerNumber(INolmMedia* set, LONG tuner, LONG* number) {
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = set->GetProperty(tuner, &value);
    if (SUCCEEDED(hr)) {
        *number = value.vt == VT_I8 || value.vt == VT_UI8 ? static_cast<LONG>(value.llVal) : value.lVal;
    }
    VariantClear(&value);
    return hr;
}

void PutNumber(VARIANT* value, LONG number) {
    value->vt = VT_I4;
    value->lVal = number;
}

} // namespace

HRESULT TranslateRecParam(INolmMedia* set, LONG id, VARIANT* value) {
    if (set == nullptr || value == nullptr) {
        return E_POINTER;
    }
    VariantInit(value);
    for (const Copied& each : kCopied) {
        if (each.id == id) {
            VARIANT tuner;
            VariantInit(&tuner);
            const HRESULT hr = set->GetProperty(each.tuner, &tuner);
            // A value that cannot be copied is left out, like one the tuner does not give.
            const HRESULT copied = SUCCEEDED(hr) ? VariantCopy(value, &tuner) : hr;
            VariantClear(&tuner);
            return copied;
        }
    }
    for (const Constant& each : kConstants) {
        if (each.id == id) {
            PutNumber(value, each.value);
            return S_OK;
        }
    }
    LONG number = 0;
    for (const MappedParam& each : kMapped) {
        if (each.id == id) {
            const HRESULT hr = TunerNumber(set, each.tuner, &number);
            if (FAILED(hr)) {
                return hr;
            }
            for (size_t i = 0; i < each.size; ++i) {
                if (each.table[i].from == number) {
                    PutNumber(value, each.table[i].to);
                    return S_OK;
                }
            }
            return E_FAIL;
        }
    }
    if (id == 117) {
        HRESULT hr = TunerNumber(set, kBitRateMode, &number);
        const LONG from = (number & 0xFFFF) == 1 ? kMaxVideoBitRate : kVideoBitRate;
        if (SUCCEEDED(hr)) {
            hr = TunerNumber(set, from, &number);
        }
        if (SUCCEEDED(hr)) {
            PutNumber(value, number);
        }
        return hr;
    }
    if (id == 402) {
        const HRESULT hr = TunerNumber(set, kFrameRateCode, &number);
        if (FAILED(hr)) {
            return hr;
        }
        if (number < 1 || number > static_cast<LONG>(std::size(kFrameRates))) {
            return E_FAIL;
        }
        value->vt = VT_R8;
        value->dblVal = kFrameRates[number - 1];
        return S_OK;
    }
    return E_FAIL;
}

HRESULT BuildRecParamDescriptor(INolmHalSourceControl* control, LONG index, REFIID iid, void** descriptor) {
    if (descriptor == nullptr) {
        return E_POINTER;
    }
    *descriptor = nullptr;
    if (control == nullptr) {
        return E_FAIL;
    }
    NolmRef<INolmMedia> set;
    HRESULT hr = control->GetParamSet(kRecParamSetKind, index, reinterpret_cast<INolmMedia**>(set.Out()));
    if (SUCCEEDED(hr) && !set) {
        hr = E_FAIL;
    }
    NolmRef<INolmMedia> bag;
    if (SUCCEEDED(hr)) {
        hr = CreateObjectFromLibrary(&g_translationAnchor, u"Nolm.dll", CLSID_NolmMedia, nullptr, 0, IID_INolmMedia,
                                     bag.Out());
    }
    for (size_t i = 0; SUCCEEDED(hr) && i < std::size(kRecParamOrder); ++i) {
        VARIANT value;
        if (SUCCEEDED(TranslateRecParam(set.Get(), kRecParamOrder[i], &value))) {
            hr = bag->PutProperty(kRecParamOrder[i], value);
        }
        VariantClear(&value);
    }
    return SUCCEEDED(hr) ? bag->QueryInterface(iid, descriptor) : hr;
}

HRESULT RecParamSetCount(INolmHalSourceControl* control, LONG* count) {
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = 0;
    if (control == nullptr) {
        return E_FAIL;
    }
    void* list = nullptr;
    const HRESULT hr = control->GetParamSetList(kRecParamSetKind, count, &list);
    CoTaskMemFree(list);
    return hr;
}

HRESULT AvailableRecParams(INolmHalSourceControl* control, REFIID iid, void** list) {
    if (list == nullptr) {
        return E_POINTER;
    }
    *list = nullptr;
    if (control == nullptr) {
        return E_FAIL;
    }
    LONG count = 0;
    HRESULT hr = RecParamSetCount(control, &count);
    NolmRef<INolmMediaList> made;
    if (SUCCEEDED(hr)) {
        hr = CreateObjectFromLibrary(&g_translationAnchor, u"Nolm.dll", CLSID_NolmMediaList, nullptr, 0,
                                     IID_INolmMediaList, made.Out());
    }
    for (LONG index = 0; SUCCEEDED(hr) && index < count; ++index) {
        NolmRef<INolmMedia> set;
        hr = control->GetParamSet(kRecParamSetKind, index, reinterpret_cast<INolmMedia**>(set.Out()));
        LONG type = -1;
        if (SUCCEEDED(hr)) {
            hr = set ? TunerNumber(set.Get(), kStreamType, &type) : E_FAIL;
        }
        if (SUCCEEDED(hr) && type == kOfferedStreamType) {
            NolmRef<INolmMedia> descriptor;
            hr = BuildRecParamDescriptor(control, index, IID_INolmMedia, descriptor.Out());
            if (SUCCEEDED(hr)) {
                hr = made->Add(IID_INolmMedia, descriptor.Get());
            }
        }
    }
    return SUCCEEDED(hr) ? made->QueryInterface(iid, list) : hr;
}

} // namespace Velmora::NolmDevices
