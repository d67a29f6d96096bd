// The property bags and media lists of the core and of its device plug-ins (each module compiles its
// own), and the reading of a bag's numbers and texts.
#pragma once

#include "SideData.h"

#include "COM/TaskMemory.h"
#include "Nolm/NolmInterfaces.h"
#include "Nolm/NolmObjects.h"

#include <map>
#include <new>
#include <string>
#include <vector>

namespace Velmora::NolmStandIn {

template <class T> using Ref = NolmRef<T>;

// Frees what GetAllProperties or GetItemProperties answered.
inline void FreeProperties(uint32_t count, uint32_t* ids, VARIANT* values) {
    for (uint32_t i = 0; values != nullptr && i < count; ++i) {
        VariantClear(&values[i]);
    }
    CoTaskMemFree(ids);
    CoTaskMemFree(values);
}

inline HRESULT Hand(IUnknown* object, REFIID iid, void** out) {
    return NolmHand(object, iid, out);
}

class Bag final : public NolmUnknown<INolmMedia> {
public:
    Bag() : NolmMulti(IID_INolmMedia) {}

    HRESULT GetProperty(uint32_t id, VARIANT* value) override {
        if (value == nullptr) {
            return E_POINTER;
        }
        VariantClear(value);
        const auto found = m_values.find(id);
        if (found == m_values.end()) {
            return E_INVALIDARG;
        }
        return VariantCopy(value, &found->second);
    }
    HRESULT PutProperty(uint32_t id, const VARIANT& value) override {
        VARIANT copy;
        VariantInit(&copy);
        const HRESULT hr = VariantCopy(&copy, &value);
        if (FAILED(hr)) {
            return hr;
        }
        VARIANT& slot = m_values[id];
        if (slot.vt == VT_BSTR) {
            VariantClear(&slot);
        }
        slot = copy;
        return S_OK;
    }
    HRESULT CopyFrom(INolmMedia* other) override;
    HRESULT GetAllProperties(uint32_t* count, uint32_t** ids, VARIANT** values) override;
    // Every property, in id order.
    const std::map<uint32_t, VARIANT>& Values() const { return m_values; }
    void Put(uint32_t id, const Value& value) {
        VARIANT variant;
        VariantInit(&variant);
        if (const auto* number = std::get_if<int32_t>(&value)) {
            variant.vt = VT_I4;
            variant.lVal = *number;
        } else if (const auto* wide = std::get_if<int64_t>(&value)) {
            variant.vt = VT_I8;
            variant.llVal = *wide;
        } else {
            variant.vt = VT_BSTR;
            variant.bstrVal = const_cast<char16_t*>(std::get<std::u16string>(value).c_str());
        }
        PutProperty(id, variant);
    }
    // The text of a VT_BSTR property; empty when it is missing or not a text.
    std::u16string Text(uint32_t id) const {
        const auto found = m_values.find(id);
        return found != m_values.end() && found->second.vt == VT_BSTR && found->second.bstrVal != nullptr
                   ? std::u16string(found->second.bstrVal)
                   : std::u16string();
    }
    bool Number(uint32_t id, int32_t& number) const {
        const auto found = m_values.find(id);
        if (found == m_values.end() || found->second.vt != VT_I4) {
            return false;
        }
        number = found->second.lVal;
        return true;
    }

private:
    ~Bag() override {
        for (auto& [id, value] : m_values) {
            VariantClear(&value);
        }
    }
    std::map<uint32_t, VARIANT> m_values;
};

inline Bag* AsBag(INolmMedia* media) {
    return dynamic_cast<Bag*>(media);
}

inline HRESULT Bag::CopyFrom(INolmMedia* other) {
    if (other == nullptr) {
        return E_POINTER;
    }
    if (other == this) {
        return S_OK;
    }
    uint32_t count = 0;
    uint32_t* ids = nullptr;
    VARIANT* values = nullptr;
    HRESULT hr = other->GetAllProperties(&count, &ids, &values);
    for (uint32_t i = 0; SUCCEEDED(hr) && i < count; ++i) {
        hr = PutProperty(ids[i], values[i]);
    }
    FreeProperties(count, ids, values);
    return hr;
}

inline HRESULT Bag::GetAllProperties(uint32_t* count, uint32_t** ids, VARIANT** values) {
    if (count == nullptr || ids == nullptr || values == nullptr) {
        return E_POINTER;
    }
    *count = 0;
    *ids = nullptr;
    *values = nullptr;
    auto* idArray = static_cast<uint32_t*>(CoTaskMemAlloc(sizeof(uint32_t) * (m_values.size() + 1)));
    auto* valueArray = static_cast<VARIANT*>(CoTaskMemAlloc(sizeof(VARIANT) * (m_values.size() + 1)));
    if (idArray == nullptr || valueArray == nullptr) {
        CoTaskMemFree(idArray);
        CoTaskMemFree(valueArray);
        return E_OUTOFMEMORY;
    }
    uint32_t filled = 0;
    for (const auto& [id, value] : m_values) {
        VariantInit(&valueArray[filled]);
        idArray[filled] = id;
        if (FAILED(VariantCopy(&valueArray[filled], &value))) {
            FreeProperties(filled, idArray, valueArray);
            return E_OUTOFMEMORY;
        }
        ++filled;
    }
    *count = filled;
    *ids = idArray;
    *values = valueArray;
    return S_OK;
}

inline Ref<Bag> MakeBag(const Entry& entry) {
    Ref<Bag> bag(new (std::nothrow) Bag());
    if (bag) {
        for (const auto& [id, value] : entry) {
            bag->Put(id, value);
        }
    }
    return bag;
}

class IndexList final : public NolmUnknown<INolmMediaList> {
public:
    explicit IndexList(std::vector<Ref<Bag>> entries)
        : NolmMulti(IID_INolmMediaList), m_entries(std::move(entries)) {}

    HRESULT GetCount(uint32_t* count) override {
        if (count == nullptr) {
            return E_POINTER;
        }
        *count = static_cast<uint32_t>(m_entries.size());
        return S_OK;
    }
    HRESULT GetItemProperty(uint32_t index, uint32_t id, VARIANT* value) override {
        if (index >= m_entries.size()) {
            return E_INVALIDARG;
        }
        return m_entries[index]->GetProperty(id, value);
    }
    HRESULT GetItemMedia(uint32_t index, REFIID iid, void** item) override {
        if (index >= m_entries.size()) {
            if (item != nullptr) {
                *item = nullptr;
            }
            return E_INVALIDARG;
        }
        return Hand(m_entries[index].Get(), iid, item);
    }
    HRESULT GetItemProperties(uint32_t index, uint32_t* count, uint32_t** ids, VARIANT** values) override {
        if (index >= m_entries.size()) {
            return E_INVALIDARG;
        }
        return m_entries[index]->GetAllProperties(count, ids, values);
    }

private:
    std::vector<Ref<Bag>> m_entries;
};

inline Ref<IndexList> MakeList(const std::vector<Entry>& entries) {
    std::vector<Ref<Bag>> bags;
    for (const Entry& entry : entries) {
        Ref<Bag> bag = MakeBag(entry);
        if (!bag) {
            return Ref<IndexList>();
        }
        bags.push_back(bag);
    }
    return Ref<IndexList>(new (std::nothrow) IndexList(std::move(bags)));
}

// The 32-bit number of a property (VT_I4 or VT_INT); 0 when it is missing or not a number.
inline int32_t NumberOf(INolmMedia* media, uint32_t id) {
    VARIANT value;
    VariantInit(&value);
    int32_t number = 0;
    if (media != nullptr && SUCCEEDED(media->GetProperty(id, &value)) &&
        (value.vt == VT_I4 || value.vt == VT_INT)) {
        number = value.lVal;
    }
    VariantClear(&value);
    return number;
}

// The text of a property; empty when it is missing or not a text.
inline std::u16string TextOf(INolmMedia* media, uint32_t id) {
    VARIANT value;
    VariantInit(&value);
    std::u16string text;
    if (media != nullptr && SUCCEEDED(media->GetProperty(id, &value)) && value.vt == VT_BSTR &&
        value.bstrVal != nullptr) {
        text = value.bstrVal;
    }
    VariantClear(&value);
    return text;
}

} // namespace Velmora::NolmStandIn
