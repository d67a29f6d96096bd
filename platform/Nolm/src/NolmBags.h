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
inline void FreeProperties(ULONG count, LONG* ids, VARIANT* values) {
    for (ULONG i = 0; values != nullptr && i < count; ++i) {
        VariantClear(&values[i]);
    }
    CoTaskMemFree(ids);
    CoTaskMemFree(values);
}

inline HRESULT Hand(IUnknown* object, REFIID iid, void** out) {
    return NolmHand(object, iid, out);
}

// Properties by id, shared by the bag, the picture and the channel record.
class Properties {
public:
    Properties() = default;
    Properties(const Properties& other) { CopyAll(other); }
    Properties& operator=(const Properties&) = delete;
    ~Properties() { Clear(); }

    HRESULT Get(LONG id, VARIANT* value) const {
        if (value == nullptr) {
            return E_POINTER;
        }
        VariantClear(value);
        const auto found = m_values.find(id);
        return found == m_values.end() ? E_INVALIDARG : VariantCopy(value, &found->second);
    }
    HRESULT Put(LONG id, const VARIANT& value) {
        VARIANT copy;
        VariantInit(&copy);
        const HRESULT hr = VariantCopy(&copy, &value);
        if (FAILED(hr)) {
            return hr;
        }
        VARIANT& slot = m_values[id];
        VariantClear(&slot);
        slot = copy;
        return S_OK;
    }
    void Clear() {
        for (auto& [id, value] : m_values) {
            VariantClear(&value);
        }
        m_values.clear();
    }
    HRESULT All(ULONG* count, LONG** ids, VARIANT** values) const;
    const std::map<LONG, VARIANT>& Values() const { return m_values; }

private:
    void CopyAll(const Properties& other) {
        for (const auto& [id, value] : other.m_values) {
            Put(id, value);
        }
    }
    std::map<LONG, VARIANT> m_values;
};

inline HRESULT Properties::All(ULONG* count, LONG** ids, VARIANT** values) const {
    if (count == nullptr || ids == nullptr || values == nullptr) {
        return E_POINTER;
    }
    *count = 0;
    *ids = nullptr;
    *values = nullptr;
    auto* idArray = static_cast<LONG*>(CoTaskMemAlloc(sizeof(LONG) * (m_values.size() + 1)));
    auto* valueArray = static_cast<VARIANT*>(CoTaskMemAlloc(sizeof(VARIANT) * (m_values.size() + 1)));
    if (idArray == nullptr || valueArray == nullptr) {
        CoTaskMemFree(idArray);
        CoTaskMemFree(valueArray);
        return E_OUTOFMEMORY;
    }
    ULONG filled = 0;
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

class Bag final : public NolmUnknown<INolmMedia> {
public:
    Bag() : NolmMulti(IID_INolmMedia) {}
    explicit Bag(const Properties& properties) : NolmMulti(IID_INolmMedia), m_properties(properties) {}

    HRESULT GetProperty(LONG id, VARIANT* value) override { return m_properties.Get(id, value); }
    HRESULT GetAllProperties(ULONG* count, LONG** ids, VARIANT** values) override {
        return m_properties.All(count, ids, values);
    }
    HRESULT PutProperty(LONG id, VARIANT value) override { return m_properties.Put(id, value); }
    HRESULT Clone(REFIID iid, void** copy) override {
        if (copy == nullptr) {
            return E_POINTER;
        }
        Ref<Bag> made(new (std::nothrow) Bag(m_properties));
        return Hand(made.Get(), iid, copy);
    }
    HRESULT ClearProperties() override {
        m_properties.Clear();
        return S_OK;
    }
    HRESULT CopyFrom(REFIID, INolmMedia* other) override;

    // Every property, in id order.
    const std::map<LONG, VARIANT>& Values() const { return m_properties.Values(); }
    void Put(LONG id, const Value& value) {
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
        m_properties.Put(id, variant);
    }
    // The text of a VT_BSTR property; empty when it is missing or not a text.
    std::u16string Text(LONG id) const {
        const auto found = Values().find(id);
        return found != Values().end() && found->second.vt == VT_BSTR && found->second.bstrVal != nullptr
                   ? std::u16string(found->second.bstrVal)
                   : std::u16string();
    }
    bool Number(LONG id, int32_t& number) const {
        const auto found = Values().find(id);
        if (found == Values().end() || found->second.vt != VT_I4) {
            return false;
        }
        number = found->second.lVal;
        return true;
    }

private:
    ~Bag() override = default;
    Properties m_properties;
};

inline Bag* AsBag(INolmMedia* media) {
    return dynamic_cast<Bag*>(media);
}

inline HRESULT Bag::CopyFrom(REFIID, INolmMedia* other) {
    if (other == nullptr) {
        return E_POINTER;
    }
    if (other == this) {
        return S_OK;
    }
    ULONG count = 0;
    LONG* ids = nullptr;
    VARIANT* values = nullptr;
    HRESULT hr = other->GetAllProperties(&count, &ids, &values);
    for (ULONG i = 0; SUCCEEDED(hr) && i < count; ++i) {
        hr = m_properties.Put(ids[i], values[i]);
    }
    FreeProperties(count, ids, values);
    return hr;
}

inline Ref<Bag> MakeBag(const Entry& entry) {
    Ref<Bag> bag(new (std::nothrow) Bag());
    if (bag) {
        for (const auto& [id, value] : entry) {
            bag->Put(static_cast<LONG>(id), value);
        }
    }
    return bag;
}

// The media list: its entries are bags of the list's own, handed out by reference.
class IndexList final : public NolmUnknown<INolmMediaList> {
public:
    IndexList() : NolmMulti(IID_INolmMediaList) {}
    explicit IndexList(std::vector<Ref<Bag>> entries)
        : NolmMulti(IID_INolmMediaList), m_entries(std::move(entries)) {}

    HRESULT SetCount(LONG count) override {
        if (count < 0) {
            return E_INVALIDARG;
        }
        std::vector<Ref<Bag>> entries;
        for (LONG i = 0; i < count; ++i) {
            Ref<Bag> bag(new (std::nothrow) Bag());
            if (!bag) {
                return E_OUTOFMEMORY;
            }
            entries.push_back(bag);
        }
        m_entries = std::move(entries);
        return S_OK;
    }
    HRESULT GetCount(LONG* count) override {
        if (count == nullptr) {
            return E_POINTER;
        }
        *count = static_cast<LONG>(m_entries.size());
        return S_OK;
    }
    HRESULT Add(REFIID iid, INolmMedia* bag) override {
        if (bag == nullptr) {
            return E_POINTER;
        }
        Ref<Bag> copy(new (std::nothrow) Bag());
        if (!copy) {
            return E_OUTOFMEMORY;
        }
        const HRESULT hr = copy->CopyFrom(iid, bag);
        if (SUCCEEDED(hr)) {
            m_entries.push_back(copy);
        }
        return hr;
    }
    HRESULT Unused6() override { return E_NOTIMPL; }
    HRESULT Unused7() override { return E_NOTIMPL; }
    HRESULT Unused8() override { return E_NOTIMPL; }
    HRESULT Clear() override {
        m_entries.clear();
        return S_OK;
    }
    HRESULT Unused10() override { return E_NOTIMPL; }
    HRESULT GetItemProperty(LONG index, LONG id, VARIANT* value) override {
        if (value == nullptr) {
            return E_POINTER;
        }
        Bag* entry = At(index);
        if (entry == nullptr) {
            VariantClear(value);
            return E_INVALIDARG;
        }
        return entry->GetProperty(id, value);
    }
    HRESULT GetItemProperties(LONG index, ULONG* count, LONG** ids, VARIANT** values) override {
        if (count == nullptr || ids == nullptr || values == nullptr) {
            return E_POINTER;
        }
        Bag* entry = At(index);
        return entry != nullptr ? entry->GetAllProperties(count, ids, values) : E_INVALIDARG;
    }
    HRESULT PutItemProperty(LONG index, LONG id, VARIANT value) override {
        Bag* entry = At(index);
        return entry != nullptr ? entry->PutProperty(id, value) : E_INVALIDARG;
    }
    HRESULT GetItem(LONG index, REFIID iid, void** item) override {
        if (item == nullptr) {
            return E_POINTER;
        }
        *item = nullptr;
        Bag* entry = At(index);
        return entry != nullptr ? Hand(entry, iid, item) : E_INVALIDARG;
    }

private:
    Bag* At(LONG index) const {
        return index >= 0 && static_cast<size_t>(index) < m_entries.size() ? m_entries[static_cast<size_t>(index)].Get()
                                                                            : nullptr;
    }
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
inline int32_t NumberOf(INolmMedia* media, LONG id) {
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
inline std::u16string TextOf(INolmMedia* media, LONG id) {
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
