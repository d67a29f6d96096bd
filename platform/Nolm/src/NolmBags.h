// The property bags and media lists of the core and of its device plug-ins (each module compiles its
// own), and the reading of a bag's numbers and texts.
#pragma once

#include "COM/TaskMemory.h"
#include "Nolm/NolmInterfaces.h"
#include "Nolm/NolmObjects.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>
#include <variant>
#include <vector>

namespace Velmora::NolmStandIn {

template <class T> using Ref = NolmRef<T>;

// A property value: a 32-bit or 64-bit integer, or a text.
using Value = std::variant<int32_t, int64_t, std::u16string>;
// One entry: its properties by id.
using Entry = std::map<int32_t, Value>;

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

// Properties by id, shared by the bag, the picture and the channel record, kept in the order they
// were first put and handed out in id order. Index lists hold many thousands of bags of a handful of
// numbers each, so a property takes 16 bytes and the first seven live inside the object (no
// allocation of their own).
class Properties {
public:
    Properties() = default;
    Properties(const Properties& other) { PutAll(other); }
    Properties& operator=(const Properties&) = delete;
    ~Properties() { Clear(); }

    HRESULT Get(LONG id, VARIANT* value) const {
        if (value == nullptr) {
            return E_POINTER;
        }
        VariantClear(value);
        const Item* found = Find(id);
        if (found == nullptr) {
            return E_INVALIDARG;
        }
        const VARIANT stored = found->Variant();
        return VariantCopy(value, &stored);
    }
    HRESULT Put(LONG id, const VARIANT& value) {
        Item copy;
        if (const HRESULT hr = Copy(id, value, copy); FAILED(hr)) {
            return hr;
        }
        if (Item* found = m_count != 0 ? FindItem(id) : nullptr; found != nullptr) {
            Free(*found);
            *found = copy;
            return S_OK;
        }
        Append(copy);
        return S_OK;
    }
    void Clear() {
        Item* data = Data();
        for (size_t i = 0; i < m_count; ++i) {
            Free(data[i]);
        }
        m_count = 0;
        m_heap.clear();
    }
    // Puts every property of `other` (its value replacing one of the same id).
    HRESULT PutAll(const Properties& other) {
        const Item* from = other.Data();
        if (m_count == 0 && other.m_count <= kInline) {
            // Into an empty set: no id can repeat.
            for (size_t i = 0; i < other.m_count; ++i) {
                if (const HRESULT hr = Copy(from[i].id, from[i].Variant(), m_inline[i]); FAILED(hr)) {
                    return hr;
                }
                m_count = i + 1;
            }
            return S_OK;
        }
        if (m_count == 0) {
            m_heap.reserve(other.m_count);
        }
        for (size_t i = 0; i < other.m_count; ++i) {
            if (const HRESULT hr = Put(from[i].id, from[i].Variant()); FAILED(hr)) {
                return hr;
            }
        }
        return S_OK;
    }
    HRESULT All(ULONG* count, LONG** ids, VARIANT** values) const;
    // The value of `id`; false when there is none (`value` is then left alone). The value is the
    // bag's own: not to be cleared.
    bool Find(LONG id, VARIANT& value) const {
        const Item* found = Find(id);
        if (found != nullptr) {
            value = found->Variant();
        }
        return found != nullptr;
    }
    size_t Count() const { return m_count; }

private:
    // One property: its id and the type and 8 bytes of its VARIANT. Left unset until written (only
    // the first m_count are read), so that blocks of empty sets cost no writes.
    struct Item {
        LONG id;
        VARTYPE vt;
        uint64_t bits;

        VARIANT Variant() const {
            VARIANT value;
            value.vt = vt;
            value.ullVal = bits;
            return value;
        }
    };
    // The most an index entry has (the seek index's).
    static constexpr size_t kInline = 7;

    // Numbers are copied in place; texts and objects through the VARIANT functions.
    static bool Plain(VARTYPE type) { return type != VT_BSTR && type != VT_UNKNOWN; }
    static HRESULT Copy(LONG id, const VARIANT& value, Item& copy) {
        copy.id = id;
        if (Plain(value.vt)) {
            copy.vt = value.vt;
            copy.bits = value.ullVal;
            return S_OK;
        }
        VARIANT made;
        VariantInit(&made);
        if (const HRESULT hr = VariantCopy(&made, &value); FAILED(hr)) {
            return hr;
        }
        copy.vt = made.vt;
        copy.bits = made.ullVal;
        return S_OK;
    }
    static void Free(Item& item) {
        if (!Plain(item.vt)) {
            VARIANT value = item.Variant();
            VariantClear(&value);
        }
        item.vt = VT_EMPTY;
    }
    // Past kInline properties all of them live in m_heap.
    Item* Data() { return m_heap.empty() ? m_inline : m_heap.data(); }
    const Item* Data() const { return m_heap.empty() ? m_inline : m_heap.data(); }
    Item* FindItem(LONG id) const {
        Item* data = const_cast<Properties*>(this)->Data();
        for (size_t i = 0; i < m_count; ++i) {
            if (data[i].id == id) {
                return data + i;
            }
        }
        return nullptr;
    }
    const Item* Find(LONG id) const { return FindItem(id); }
    void Append(const Item& item) {
        if (m_heap.empty() && m_count == kInline) {
            m_heap.assign(m_inline, m_inline + m_count);
        }
        if (!m_heap.empty()) {
            m_heap.push_back(item);
        } else {
            m_inline[m_count] = item;
        }
        ++m_count;
    }

    Item m_inline[kInline];
    std::vector<Item> m_heap;
    size_t m_count = 0;
};

inline HRESULT Properties::All(ULONG* count, LONG** ids, VARIANT** values) const {
    if (count == nullptr || ids == nullptr || values == nullptr) {
        return E_POINTER;
    }
    *count = 0;
    *ids = nullptr;
    *values = nullptr;
    auto* idArray = static_cast<LONG*>(CoTaskMemAlloc(sizeof(LONG) * (m_count + 1)));
    auto* valueArray = static_cast<VARIANT*>(CoTaskMemAlloc(sizeof(VARIANT) * (m_count + 1)));
    if (idArray == nullptr || valueArray == nullptr) {
        CoTaskMemFree(idArray);
        CoTaskMemFree(valueArray);
        return E_OUTOFMEMORY;
    }
    std::vector<const Item*> order;
    order.reserve(m_count);
    for (size_t i = 0; i < m_count; ++i) {
        order.push_back(Data() + i);
    }
    std::sort(order.begin(), order.end(), [](const Item* a, const Item* b) { return a->id < b->id; });
    ULONG filled = 0;
    for (const Item* item : order) {
        VariantInit(&valueArray[filled]);
        idArray[filled] = item->id;
        const VARIANT stored = item->Variant();
        if (FAILED(VariantCopy(&valueArray[filled], &stored))) {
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
    // Puts every property of `other` (not null) into `into`.
    static HRESULT CopyInto(Properties& into, REFIID iid, INolmMedia* other);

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
        VARIANT found;
        return m_properties.Find(id, found) && found.vt == VT_BSTR && found.bstrVal != nullptr
                   ? std::u16string(found.bstrVal)
                   : std::u16string();
    }
    bool Number(LONG id, int32_t& number) const {
        VARIANT found;
        if (!m_properties.Find(id, found) || found.vt != VT_I4) {
            return false;
        }
        number = found.lVal;
        return true;
    }

private:
    ~Bag() override = default;
    Properties m_properties;
};

inline Bag* AsBag(INolmMedia* media) {
    return dynamic_cast<Bag*>(media);
}

inline HRESULT Bag::CopyFrom(REFIID iid, INolmMedia* other) {
    if (other == nullptr) {
        return E_POINTER;
    }
    return other == this ? S_OK : CopyInto(m_properties, iid, other);
}

inline HRESULT Bag::CopyInto(Properties& into, REFIID, INolmMedia* other) {
    // A bag of this very class is copied straight (a type test costs less than a cast search); any
    // other through its interface.
    if (typeid(*other) == typeid(Bag)) {
        return into.PutAll(static_cast<const Bag*>(other)->m_properties);
    }
    ULONG count = 0;
    LONG* ids = nullptr;
    VARIANT* values = nullptr;
    HRESULT hr = other->GetAllProperties(&count, &ids, &values);
    for (ULONG i = 0; SUCCEEDED(hr) && i < count; ++i) {
        hr = into.Put(ids[i], values[i]);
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

// The media list: its entries are bags of the list's own, handed out by reference. An entry stays a
// plain set of properties in the list's own blocks until it is first handed out as an object (index
// lists of many thousands of entries are mostly read through GetItemProperty).
class IndexList final : public NolmUnknown<INolmMediaList> {
public:
    IndexList() : NolmMulti(IID_INolmMediaList) {}
    explicit IndexList(std::vector<Ref<Bag>> entries) : NolmMulti(IID_INolmMediaList) {
        for (Ref<Bag>& bag : entries) {
            if (Slot* slot = NewSlot(); slot != nullptr) {
                slot->bag = std::move(bag);
            }
        }
    }

    HRESULT SetCount(LONG count) override {
        if (count < 0) {
            return E_INVALIDARG;
        }
        Clear();
        for (LONG i = 0; i < count; ++i) {
            if (NewSlot() == nullptr) {
                return E_OUTOFMEMORY;
            }
        }
        return S_OK;
    }
    HRESULT GetCount(LONG* count) override {
        if (count == nullptr) {
            return E_POINTER;
        }
        *count = static_cast<LONG>(m_size);
        return S_OK;
    }
    HRESULT Add(REFIID iid, INolmMedia* bag) override {
        if (bag == nullptr) {
            return E_POINTER;
        }
        Slot* slot = NewSlot();
        if (slot == nullptr) {
            return E_OUTOFMEMORY;
        }
        const HRESULT hr = Bag::CopyInto(slot->values, iid, bag);
        if (FAILED(hr)) {
            slot->values.Clear();
            --m_size;
        }
        return hr;
    }
    HRESULT Unused6() override { return E_NOTIMPL; }
    HRESULT Unused7() override { return E_NOTIMPL; }
    HRESULT Unused8() override { return E_NOTIMPL; }
    HRESULT Clear() override {
        m_blocks.clear();
        m_size = 0;
        return S_OK;
    }
    HRESULT Unused10() override { return E_NOTIMPL; }
    HRESULT GetItemProperty(LONG index, LONG id, VARIANT* value) override {
        if (value == nullptr) {
            return E_POINTER;
        }
        Slot* entry = At(index);
        if (entry == nullptr) {
            VariantClear(value);
            return E_INVALIDARG;
        }
        return entry->bag ? entry->bag->GetProperty(id, value) : entry->values.Get(id, value);
    }
    HRESULT GetItemProperties(LONG index, ULONG* count, LONG** ids, VARIANT** values) override {
        if (count == nullptr || ids == nullptr || values == nullptr) {
            return E_POINTER;
        }
        Slot* entry = At(index);
        if (entry == nullptr) {
            return E_INVALIDARG;
        }
        return entry->bag ? entry->bag->GetAllProperties(count, ids, values) : entry->values.All(count, ids, values);
    }
    HRESULT PutItemProperty(LONG index, LONG id, VARIANT value) override {
        Slot* entry = At(index);
        if (entry == nullptr) {
            return E_INVALIDARG;
        }
        return entry->bag ? entry->bag->PutProperty(id, value) : entry->values.Put(id, value);
    }
    HRESULT GetItem(LONG index, REFIID iid, void** item) override {
        if (item == nullptr) {
            return E_POINTER;
        }
        *item = nullptr;
        Slot* entry = At(index);
        if (entry == nullptr) {
            return E_INVALIDARG;
        }
        if (!entry->bag) {
            // From now on the entry is this object, whoever changes it.
            Ref<Bag> made(new (std::nothrow) Bag(entry->values));
            if (!made) {
                return E_OUTOFMEMORY;
            }
            entry->bag = std::move(made);
            entry->values.Clear();
        }
        return Hand(entry->bag.Get(), iid, item);
    }

private:
    struct Slot {
        Properties values; // while the entry has no object
        Ref<Bag> bag;
    };
    static constexpr size_t kBlock = 256;

    Slot* At(LONG index) const {
        return index >= 0 && static_cast<size_t>(index) < m_size
                   ? &m_blocks[static_cast<size_t>(index) / kBlock][static_cast<size_t>(index) % kBlock]
                   : nullptr;
    }
    // A fresh empty entry at the end; null when no memory is left.
    Slot* NewSlot() {
        if (m_size == m_blocks.size() * kBlock) {
            std::unique_ptr<Slot[]> block(new (std::nothrow) Slot[kBlock]);
            if (!block) {
                return nullptr;
            }
            m_blocks.push_back(std::move(block));
        }
        Slot* slot = &m_blocks[m_size / kBlock][m_size % kBlock];
        ++m_size;
        return slot;
    }

    std::vector<std::unique_ptr<Slot[]>> m_blocks;
    size_t m_size = 0;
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
