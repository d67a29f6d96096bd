// The media-platform core stand-in: the core object, property bags, the converter that reads a
// recording's side file, its extended stream and index lists, and the library's class object.
#include "SideData.h"

#include "COM/ClassFactory.h"
#include "Nolm/NolmInterfaces.h"
#include "os/Text.h"

#include <atomic>
#include <map>
#include <new>
#include <vector>

using namespace Velmora;
using namespace Velmora::NolmStandIn;

namespace {

// Reference counting and the queries of one interface; `Other` answers further interfaces.
template <class Interface> class Unknown : public Interface {
public:
    explicit Unknown(const IID& iid) : m_iid(iid) {}
    Unknown(const Unknown&) = delete;
    Unknown& operator=(const Unknown&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        if (iid == IID_IUnknown || iid == m_iid) {
            *object = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        return Other(iid, object);
    }
    uint32_t AddRef() override { return ++m_count; }
    uint32_t Release() override {
        const uint32_t left = --m_count;
        if (left == 0) {
            delete this;
        }
        return left;
    }

protected:
    virtual ~Unknown() = default;
    virtual HRESULT Other(REFIID, void**) { return E_NOINTERFACE; }

private:
    const IID& m_iid;
    std::atomic<uint32_t> m_count{1};
};

// A counted reference that releases what it holds.
template <class T> class Ref {
public:
    Ref() = default;
    explicit Ref(T* adopted) : m_object(adopted) {}
    Ref(const Ref& other) : m_object(other.m_object) {
        if (m_object != nullptr) {
            m_object->AddRef();
        }
    }
    Ref& operator=(const Ref& other) {
        Ref copy(other);
        std::swap(m_object, copy.m_object);
        return *this;
    }
    ~Ref() {
        if (m_object != nullptr) {
            m_object->Release();
        }
    }
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

HRESULT Hand(IUnknown* object, REFIID iid, void** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    return object != nullptr ? object->QueryInterface(iid, out) : E_OUTOFMEMORY;
}

class Bag final : public Unknown<INolmMedia> {
public:
    Bag() : Unknown(IID_INolmMedia) {}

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

Ref<Bag> MakeBag(const Entry& entry) {
    Ref<Bag> bag(new (std::nothrow) Bag());
    if (bag) {
        for (const auto& [id, value] : entry) {
            bag->Put(id, value);
        }
    }
    return bag;
}

class IndexList final : public Unknown<INolmMediaList> {
public:
    explicit IndexList(std::vector<Ref<Bag>> entries)
        : Unknown(IID_INolmMediaList), m_entries(std::move(entries)) {}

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
    HRESULT GetItem(uint32_t index, REFIID iid, void** item) override {
        if (index >= m_entries.size()) {
            if (item != nullptr) {
                *item = nullptr;
            }
            return E_INVALIDARG;
        }
        return Hand(m_entries[index].Get(), iid, item);
    }

private:
    std::vector<Ref<Bag>> m_entries;
};

Ref<IndexList> MakeList(const std::vector<Entry>& entries) {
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

// The two extended data items of a recording - its sections and its audio modes - and their entries.
class ExtendedStream final : public Unknown<INolmExtendedStream> {
public:
    ExtendedStream() : Unknown(IID_INolmExtendedStream) {}

    bool Fill(const SideData& data) {
        const std::pair<int32_t, const std::vector<Entry>*> kinds[] = {
            {NOLM_EXTENDED_SECTIONS, &data.sections}, {NOLM_EXTENDED_AUDIO_MODES, &data.audioModes}};
        std::vector<Ref<Bag>> items;
        for (const auto& [kind, entries] : kinds) {
            Ref<Bag> item = MakeBag({{NOLM_PROPERTY_EXTENDED_KIND, Value(kind)}});
            Ref<IndexList> list = MakeList(*entries);
            if (!item || !list) {
                return false;
            }
            m_entries.emplace(item.Get(), list);
            items.push_back(item);
        }
        m_items = Ref<IndexList>(new (std::nothrow) IndexList(std::move(items)));
        return static_cast<bool>(m_items);
    }
    HRESULT GetIndexList(REFIID iid, void** list) override { return Hand(m_items.Get(), iid, list); }
    HRESULT GetItemIndexList(REFIID, INolmMedia* item, REFIID listIid, void** list) override {
        if (list == nullptr) {
            return E_POINTER;
        }
        *list = nullptr;
        for (const auto& [bag, entries] : m_entries) {
            if (static_cast<INolmMedia*>(bag) == item) {
                return Hand(entries.Get(), listIid, list);
            }
        }
        return E_INVALIDARG;
    }

private:
    Ref<IndexList> m_items;
    std::map<Bag*, Ref<IndexList>> m_entries;
};

class Converter final : public Unknown<INolmConverter> {
public:
    Converter(Ref<Bag> source, Ref<Bag> target)
        : Unknown(IID_INolmConverter), m_source(std::move(source)), m_target(std::move(target)) {}

    HRESULT OpenConverter(int32_t) override {
        int32_t mode = 0;
        const std::u16string path = m_source->Text(NOLM_PROPERTY_FILE_PATH);
        if (!m_source->Number(NOLM_PROPERTY_OPEN_MODE, mode) || mode != NOLM_OPEN_SIDE_DATA || path.empty()) {
            return E_INVALIDARG;
        }
        const std::optional<SideData> data = ReadSideData(Os::Utf16ToUtf8(path));
        if (!data) {
            return E_FAIL;
        }
        Ref<ExtendedStream> stream(new (std::nothrow) ExtendedStream());
        if (!stream || !stream->Fill(*data)) {
            return E_OUTOFMEMORY;
        }
        m_stream = stream;
        return S_OK;
    }
    HRESULT CloseConverter() override {
        m_stream = Ref<ExtendedStream>();
        return S_OK;
    }

private:
    HRESULT Other(REFIID iid, void** object) override {
        if (iid == IID_INolmExtendedStream && m_stream) {
            return Hand(m_stream.Get(), iid, object);
        }
        return E_NOINTERFACE;
    }
    Ref<Bag> m_source;
    Ref<Bag> m_target;
    Ref<ExtendedStream> m_stream;
};

Bag* AsBag(INolmMedia* media) {
    return dynamic_cast<Bag*>(media);
}

class Core final : public Unknown<INolmManager> {
public:
    Core() : Unknown(IID_INolmManager) {}

    HRESULT Initialize(int32_t, int32_t, int32_t, int32_t) override {
        m_initialized = true;
        return S_OK;
    }
    HRESULT GetConverter(REFIID, INolmMedia* source, REFIID, INolmMedia* target, REFIID iid,
                         void** converter) override {
        if (converter == nullptr) {
            return E_POINTER;
        }
        *converter = nullptr;
        Bag* from = AsBag(source);
        Bag* to = AsBag(target);
        if (!m_initialized) {
            return E_FAIL;
        }
        if (from == nullptr || to == nullptr) {
            return E_INVALIDARG;
        }
        from->AddRef();
        to->AddRef();
        Ref<Converter> made(new (std::nothrow) Converter(Ref<Bag>(from), Ref<Bag>(to)));
        return Hand(made.Get(), iid, converter);
    }
    HRESULT CreateMedia(int32_t kind, REFIID iid, void** media) override {
        if (media == nullptr) {
            return E_POINTER;
        }
        *media = nullptr;
        if (!m_initialized) {
            return E_FAIL;
        }
        if (kind != 1) {
            return E_INVALIDARG;
        }
        Ref<Bag> bag(new (std::nothrow) Bag());
        return Hand(bag.Get(), iid, media);
    }

private:
    bool m_initialized = false;
};

HRESULT MakeCore(REFIID iid, void** object) {
    Ref<Core> core(new (std::nothrow) Core());
    return Hand(core.Get(), iid, object);
}

StaticClassFactory g_factory(MakeCore);

} // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                            void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (clsid != CLSID_NolmManager) {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return g_factory.QueryInterface(iid, object);
}
