// A plug-in of recording files (media kind 2) whose converter reads every side file that exists as a
// damaged recorder would have left it: entries with a text where a time or a mode is due and with
// negative times, values no bookmark file can carry. Its lists and entries are the core's, made
// through the manager the core hands the converter.
#include "TestPlugin.h"

#include "COM/ClassFactory.h"
#include "Nolm/NolmInterfaces.h"
#include "Nolm/NolmObjects.h"

#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

using namespace Velmora;

namespace {

// {5C0A3F21-7B64-4E19-A2D8-3E6F1B9C4D70}
constexpr CLSID CLSID_DamagedCapsuleClass{0x5C0A3F21, 0x7B64, 0x4E19, {0xA2, 0xD8, 0x3E, 0x6F, 0x1B, 0x9C, 0x4D, 0x70}};

using Value = std::variant<int32_t, int64_t, const char16_t*>;
using Entry = std::vector<std::pair<LONG, Value>>;

// The sections: a stop time that is a text, a negative start time.
const std::vector<Entry> kSections = {
    {{NOLM_PROPERTY_START_TIME, int64_t{0}}, {NOLM_PROPERTY_STOP_TIME, u"broken"}},
    {{NOLM_PROPERTY_START_TIME, int64_t{-5}}, {NOLM_PROPERTY_STOP_TIME, int64_t{600000000}}}};
// The audio modes: a mode that is a text, a negative start time.
const std::vector<Entry> kAudioModes = {
    {{NOLM_PROPERTY_START_TIME, int64_t{0}}, {NOLM_PROPERTY_AUDIO_CHANNEL_MODE, u"x2"}},
    {{NOLM_PROPERTY_START_TIME, int64_t{-3}}, {NOLM_PROPERTY_AUDIO_CHANNEL_MODE, int32_t{2}}}};

// Wraps one table value in the variant type that matches its alternative, so a text really arrives
// as VT_BSTR even under a time property. The allocated text is freed after the call whatever its
// result, which is why the result is saved before VariantClear.
HRESULT Put(INolmMedia& bag, LONG id, const Value& value) {
    VARIANT v;
    VariantInit(&v);
    if (const auto* number = std::get_if<int32_t>(&value)) {
        v.vt = VT_I4;
        v.lVal = *number;
    } else if (const auto* time = std::get_if<int64_t>(&value)) {
        v.vt = VT_I8;
        v.llVal = *time;
    } else {
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(std::get<const char16_t*>(value));
    }
    const HRESULT hr = bag.PutProperty(id, v);
    VariantClear(&v);
    return hr;
}

// Serves the fixed tables above as if they had been read from the source's side file. Manager and
// source must be set before OpenConverter, which builds three lists: an index of two items, and
// the sections and audio modes behind them. A caller takes the index from GetIndexList and passes
// one of its items to GetItemIndexList to get the matching entries.
class DamagedConverter final : public NolmMulti<INolmConverter, INolmExtendedStream> {
public:
    DamagedConverter() : NolmMulti(IID_INolmConverter, IID_INolmExtendedStream) {}

    // Keeps the manager that OpenConverter needs for making lists and bags. A null object, or one
    // without the manager interface, is refused and leaves the earlier pointer as it was.
    HRESULT SetConverterCsManager(REFIID, IUnknown* manager) override {
        NolmRef<INolmCsManager> core;
        if (manager == nullptr || FAILED(manager->QueryInterface(IID_INolmCsManager, core.Out()))) {
            return E_NOINTERFACE;
        }
        m_manager = core.Get(); // held without a reference: the core outlives its converters
        return S_OK;
    }
    HRESULT SetConverterSource(REFIID, INolmMedia* source) override {
        m_source = NolmRef<INolmMedia>::Share(source);
        return S_OK;
    }
    HRESULT SetConverterDestination(REFIID, INolmMedia*) override { return S_OK; }
    HRESULT SetConverterCallback(INolmConverterCallback*) override { return S_OK; }
    // Needs the manager and the source, else E_UNEXPECTED. The source's path must name an existing
    // regular file, else E_FAIL; the file's content is never read.
    HRESULT OpenConverter(LONG) override {
        if (m_manager == nullptr || !m_source) {
            return E_UNEXPECTED;
        }
        VARIANT path;
        VariantInit(&path);
        const bool named = SUCCEEDED(m_source->GetProperty(NOLM_PROPERTY_FILE_PATH, &path)) && path.vt == VT_BSTR;
        // The path is copied out before VariantClear frees the text it came from.
        const std::u16string file = named ? std::u16string(path.bstrVal) : std::u16string();
        VariantClear(&path);
        std::error_code error;
        // With the error argument, a path that cannot be examined counts as no file instead of
        // throwing.
        if (!named || !std::filesystem::is_regular_file(std::filesystem::path(file), error)) {
            return E_FAIL;
        }
        // Opening again starts from empty references, so the lists of an earlier opening are
        // dropped first.
        m_items.Reset();
        m_sections.Reset();
        m_audioModes.Reset();
        // CreateObject is given 2 for a list and 1 for a bag, in step with the interface id beside
        // it.
        if (FAILED(MakeList(kSections, m_sections)) || FAILED(MakeList(kAudioModes, m_audioModes)) ||
            FAILED(m_manager->CreateObject(2, IID_INolmMediaList, m_items.Out()))) {
            return E_OUTOFMEMORY;
        }
        // Adds one index item per kind, sections first. The kind is stored as a 32-bit integer
        // because GetItemIndexList accepts only VT_I4 when it reads it back.
        for (const LONG kind : {NOLM_EXTENDED_SECTIONS, NOLM_EXTENDED_AUDIO_MODES}) {
            NolmRef<INolmMedia> item;
            if (FAILED(m_manager->CreateObject(1, IID_INolmMedia, item.Out())) ||
                FAILED(Put(*item.Get(), NOLM_PROPERTY_EXTENDED_KIND, int32_t{kind})) ||
                FAILED(m_items->Add(IID_INolmMedia, item.Get()))) {
                return E_OUTOFMEMORY;
            }
        }
        return S_OK;
    }
    // The lists stay available after closing, until the next OpenConverter or the end of the
    // converter.
    HRESULT CloseConverter() override { return S_OK; }

    HRESULT GetIndexList(REFIID iid, void** list) override { return NolmHand(m_items.Get(), iid, list); }
    // Picks the list by the kind stored in the item, not by the item's identity or place. Any
    // integer kind other than sections gets the audio modes; a null item or one without an integer
    // kind is E_INVALIDARG.
    HRESULT GetItemIndexList(REFIID, INolmMedia* item, REFIID iid, void** list) override {
        VARIANT kind;
        VariantInit(&kind);
        if (item == nullptr || FAILED(item->GetProperty(NOLM_PROPERTY_EXTENDED_KIND, &kind)) || kind.vt != VT_I4) {
            return E_INVALIDARG;
        }
        return NolmHand(kind.lVal == NOLM_EXTENDED_SECTIONS ? m_sections.Get() : m_audioModes.Get(), iid, list);
    }
    HRESULT GetData(REFIID, IUnknown*, LONG, LONG*, BYTE**) override { return E_NOTIMPL; }
    HRESULT PutData(REFIID, IUnknown*, LONG, LONG, BYTE*) override { return E_NOTIMPL; }
    HRESULT WriteToFile(BSTR) override { return E_NOTIMPL; }
    HRESULT ReadFromFile(BSTR) override { return E_NOTIMPL; }
    HRESULT RefreshIndexAndData() override { return E_NOTIMPL; }

private:
    // Makes a list with one bag per entry; a table of two entries with two values each takes two
    // bags and four Put calls. The first failure is carried in hr and every later step is skipped,
    // so the list and bag are not used once making them has failed. Call it only with m_manager
    // set, as OpenConverter ensures.
    HRESULT MakeList(const std::vector<Entry>& entries, NolmRef<INolmMediaList>& list) {
        HRESULT hr = m_manager->CreateObject(2, IID_INolmMediaList, list.Out());
        for (const Entry& entry : entries) {
            NolmRef<INolmMedia> bag;
            hr = FAILED(hr) ? hr : m_manager->CreateObject(1, IID_INolmMedia, bag.Out());
            for (const auto& [id, value] : entry) {
                hr = FAILED(hr) ? hr : Put(*bag.Get(), id, value);
            }
            // The bag is added only after all its values are in.
            hr = FAILED(hr) ? hr : list->Add(IID_INolmMedia, bag.Get());
        }
        return hr;
    }

    INolmCsManager* m_manager = nullptr;
    // Set by the plug-in class when it makes the converter, and read for its path at each opening.
    NolmRef<INolmMedia> m_source;
    NolmRef<INolmMediaList> m_items;
    NolmRef<INolmMediaList> m_sections;
    NolmRef<INolmMediaList> m_audioModes;
};

// Only GetConverter does real work here; opening and closing just succeed, and properties and
// objects are refused.
class DamagedCapsuleClass final : public NolmUnknown<INolmClass> {
public:
    DamagedCapsuleClass() : NolmMulti(IID_INolmClass) {}
    HRESULT OpenClass(LONG) override { return S_OK; }
    HRESULT CloseClass() override { return S_OK; }
    HRESULT GetProperty(LONG, VARIANT*) override { return E_FAIL; }
    HRESULT GetObject(REFIID, INolmMedia*, REFIID, void**) override { return E_FAIL; }
    // Sets the source before handing the converter out, so the caller still has to supply the
    // manager and open it. The file is not looked at here: a source whose file is missing gets a
    // converter, and OpenConverter then fails.
    HRESULT GetConverter(REFIID, INolmMedia* source, REFIID, INolmMedia*, REFIID iid, void** converter) override {
        NolmRef<DamagedConverter> made(new DamagedConverter());
        made->SetConverterSource(IID_INolmMedia, source);
        return NolmHand(static_cast<INolmConverter*>(made.Get()), iid, converter);
    }
};

} // namespace

NOLM_TEST_PLUGIN_EXPORTS(DamagedCapsuleClass, CLSID_DamagedCapsuleClass, NOLM_MEDIA_FILE)
