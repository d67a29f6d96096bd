// The simulated TV tuner plug-in of the media-platform core: a device class listing the scenario's
// tuners, their device objects (inputs and recording-parameter sets), and the tuner, recorder and
// preview converters. A recording copies the scenario's stream to the destination's file, writes
// the index and side data beside it and sends the scenario's events from the moment it plays.
#include "NolmBags.h"
#include "SimTvScenario.h"
#include "SimTv/HalSource.h"
#include "SimTv/TunerVideo.h"

#include "Nolm/NolmFilterControls.h"

#include "COM/ClassFactory.h"
#include "os/Clock.h"
#include "os/Win32Handles.h"
#include "os/Text.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

using namespace Velmora;
using namespace Velmora::NolmStandIn;
using namespace Velmora::SimTv;

namespace {

// {6B0F3C1E-5A1D-4E8B-9C37-2F64A1D0B7E5}
constexpr CLSID CLSID_SimTvClass{
    0x6B0F3C1E, 0x5A1D, 0x4E8B, {0x9C, 0x37, 0x2F, 0x64, 0xA1, 0xD0, 0xB7, 0xE5}};
constexpr uint32_t kEventPollMs = 5;

// The call log of the scenario (none when it names no file).
class Log {
public:
    explicit Log(std::string path) : m_path(std::move(path)) {}
    void Line(const std::string& line) const { AppendLogLine(m_path, line); }

private:
    std::string m_path;
};

std::string Describe(const VARIANT& value) {
    switch (value.vt) {
    case VT_I4:
    case VT_INT:
        return std::to_string(value.lVal);
    case VT_I8:
        return std::to_string(value.llVal);
    case VT_BSTR:
        return value.bstrVal != nullptr ? Os::Utf16ToUtf8(value.bstrVal) : std::string();
    default:
        return "?";
    }
}

// "id=value ..." by id (as signed numbers).
std::string Describe(INolmMedia* bag) {
    ULONG count = 0;
    LONG* ids = nullptr;
    VARIANT* values = nullptr;
    if (bag == nullptr || FAILED(bag->GetAllProperties(&count, &ids, &values))) {
        return std::string();
    }
    std::vector<std::pair<int32_t, std::string>> all;
    for (ULONG i = 0; i < count; ++i) {
        all.emplace_back(static_cast<int32_t>(ids[i]), Describe(values[i]));
    }
    FreeProperties(count, ids, values);
    std::sort(all.begin(), all.end());
    std::string text;
    for (const auto& [id, value] : all) {
        text += (text.empty() ? "" : " ") + std::to_string(id) + "=" + value;
    }
    return text;
}

std::string Describe(const NolmRect* rect) {
    return rect == nullptr ? std::string("none")
                           : std::to_string(rect->left) + " " + std::to_string(rect->top) + " " +
                                 std::to_string(rect->right) + " " + std::to_string(rect->bottom);
}

class Item final : public NolmUnknown<INolmItem> {
public:
    explicit Item(const Input& input) : NolmMulti(IID_INolmItem), m_input(input) {}
    HRESULT GetProperty(LONG id, VARIANT* value) override { return Descriptor()->GetProperty(id, value); }
    HRESULT GetAllProperties(LONG*, LONG**, VARIANT**) override { return NOLM_E_NOT_OFFERED; }
    HRESULT PutProperty(LONG, VARIANT) override { return NOLM_E_NOT_OFFERED; }
    HRESULT GetParentItem(REFIID, void**) override { return NOLM_E_NOT_OFFERED; }
    HRESULT CreateItemDescriptor(REFIID iid, void** media) override {
        return Hand(Descriptor().Get(), iid, media);
    }

private:
    Ref<Bag> Descriptor() const {
        return MakeBag({{NOLM_PROPERTY_ITEM_NAME, Value(m_input.name)},
                        {NOLM_PROPERTY_ITEM_FLAGS, Value(m_input.flags)}});
    }
    Input m_input;
};

// The items of a tuner; the filtered container and the device object's own.
class Items {
public:
    explicit Items(std::vector<Input> inputs) : m_inputs(std::move(inputs)) {}
    HRESULT Count(LONG* count) const {
        if (count == nullptr) {
            return E_POINTER;
        }
        *count = static_cast<LONG>(m_inputs.size());
        return S_OK;
    }
    HRESULT Get(LONG index, REFIID iid, void** item) const {
        if (index < 0 || static_cast<size_t>(index) >= m_inputs.size()) {
            return item != nullptr ? (*item = nullptr, E_INVALIDARG) : E_POINTER;
        }
        Ref<Item> made(new (std::nothrow) Item(m_inputs[static_cast<size_t>(index)]));
        return Hand(made.Get(), iid, item);
    }
    const std::vector<Input>& Inputs() const { return m_inputs; }

private:
    std::vector<Input> m_inputs;
};

class Container final : public NolmUnknown<INolmContainer> {
public:
    Container(std::vector<Input> inputs, Log log)
        : NolmMulti(IID_INolmContainer), m_items(std::move(inputs)), m_log(std::move(log)) {}
    HRESULT FindItem(REFIID, INolmMedia* filter, LONG, REFIID iid, void** container) override {
        m_log.Line("FindItem " + Describe(filter));
        Ref<Container> made(new (std::nothrow) Container(m_items.Inputs(), m_log));
        return Hand(made.Get(), iid, container);
    }
    HRESULT GetItemCount(LONG* count) override { return m_items.Count(count); }
    HRESULT GetItemMaxCount(LONG* count) override { return m_items.Count(count); }
    HRESULT GetItem(LONG index, REFIID iid, void** item) override {
        return m_items.Get(index, iid, item);
    }

private:
    Items m_items;
    Log m_log;
};

class DeviceObject final : public NolmMulti<INolmObject, INolmContainer, INolmTvDeviceInfo> {
public:
    DeviceObject(Tuner tuner, Log log)
        : NolmMulti(IID_INolmObject, IID_INolmContainer, IID_INolmTvDeviceInfo), m_tuner(std::move(tuner)),
          m_items(m_tuner.inputs), m_log(std::move(log)) {}

    // The tuner comes with the object's making; nothing is kept of the manager or the bag.
    HRESULT SetObjectCsManager(REFIID, IUnknown*) override { return S_OK; }
    HRESULT SetObjectSource(REFIID, INolmMedia*) override { return S_OK; }
    HRESULT OpenObject(LONG mode) override {
        m_log.Line("OpenObject " + std::to_string(mode));
        return S_OK;
    }
    HRESULT CloseObject() override {
        m_log.Line("CloseObject");
        return S_OK;
    }
    HRESULT FindItem(REFIID, INolmMedia* filter, LONG, REFIID iid, void** container) override {
        m_log.Line("FindItem " + Describe(filter));
        Ref<Container> made(new (std::nothrow) Container(m_tuner.inputs, m_log));
        return Hand(made.Get(), iid, container);
    }
    HRESULT GetItemCount(LONG* count) override { return m_items.Count(count); }
    HRESULT GetItemMaxCount(LONG* count) override { return m_items.Count(count); }
    HRESULT GetItem(LONG index, REFIID iid, void** item) override {
        return m_items.Get(index, iid, item);
    }
    HRESULT GetAvailableRecordingParams(REFIID iid, void** list) override {
        std::vector<Entry> sets;
        for (const uint32_t rate : m_tuner.bitRates) {
            sets.push_back({{NOLM_PROPERTY_BIT_RATE, Value(static_cast<int32_t>(rate))}});
        }
        return Hand(MakeList(sets).Get(), iid, list);
    }

private:
    Tuner m_tuner;
    Items m_items;
    Log m_log;
};

// What every converter does: open, close, the callback.
template <class... Extra> class Converter : public NolmMulti<INolmConverter, Extra...> {
public:
    Converter(const char* kind, const Log& log, std::conditional_t<true, const IID&, Extra>... iids)
        : NolmMulti<INolmConverter, Extra...>(IID_INolmConverter, iids...), m_kind(kind), m_log(log) {}

    // The bags come with the converter's making; nothing is kept of the manager or of later bags.
    HRESULT SetConverterCsManager(REFIID, IUnknown*) override { return S_OK; }
    HRESULT SetConverterSource(REFIID, INolmMedia*) override { return S_OK; }
    HRESULT SetConverterDestination(REFIID, INolmMedia*) override { return S_OK; }
    HRESULT OpenConverter(LONG flags) override {
        Line("OpenConverter " + std::to_string(flags));
        return S_OK;
    }
    HRESULT CloseConverter() override {
        Line("CloseConverter");
        return S_OK;
    }
    HRESULT SetConverterCallback(INolmConverterCallback* callback) override {
        Line(callback != nullptr ? "SetConverterCallback" : "SetConverterCallback none");
        m_callback = callback;
        return S_OK;
    }

protected:
    void Line(const std::string& text) const { m_log.Line(std::string(m_kind) + " " + text); }
    INolmConverterCallback* Callback() const { return m_callback; }

private:
    const char* m_kind;
    Log m_log;
    std::atomic<INolmConverterCallback*> m_callback{nullptr};
};

class TunerConverter final : public Converter<INolmTvTuner> {
public:
    TunerConverter(const Scenario& scenario, const Log& log)
        : Converter("Tuner", log, IID_INolmTvTuner), m_failing(scenario.failing) {}
    HRESULT Initialize(LONG option) override { return Call("Initialize", option); }
    HRESULT Uninitialize(LONG option) override { return Call("Uninitialize", option); }
    HRESULT SetChannel(REFIID, IUnknown* descriptor) override {
        Ref<INolmMedia> bag;
        if (descriptor != nullptr) {
            descriptor->QueryInterface(IID_INolmMedia, bag.Out());
        }
        Line("SetChannel " + Describe(bag.Get()));
        return m_failing.count("SetChannel") != 0 ? E_FAIL : S_OK;
    }
    HRESULT GetChannel(REFIID, void**) override { return NOLM_E_NOT_OFFERED; }
    HRESULT GetAvailableAudioFunction(LONG*, LONG**) override { return NOLM_E_NOT_OFFERED; }
    HRESULT GetAudioFunction(LONG*) override { return NOLM_E_NOT_OFFERED; }
    HRESULT SetAudioFunction(LONG function) override { return Call("SetAudioFunction", function); }

private:
    HRESULT Call(const std::string& name, int32_t value) {
        Line(name + " " + std::to_string(value));
        return m_failing.count(name) != 0 ? E_FAIL : S_OK;
    }
    std::set<std::string> m_failing;
};

class Recorder final : public Converter<INolmPlayer, INolmOutput> {
public:
    Recorder(const Scenario& scenario, const Tuner& tuner, INolmMedia* destination, const Log& log)
        : Converter("Recorder", log, IID_INolmPlayer, IID_INolmOutput), m_scenario(scenario), m_tuner(tuner),
          m_destination(Ref<INolmMedia>::Share(destination)) {}
    ~Recorder() override { EndEvents(); }

    HRESULT SetParam(REFIID, INolmMedia* parameters) override {
        Line("SetParam " + Describe(parameters));
        return S_OK;
    }
    HRESULT Play() override {
        Line("Play");
        if (m_scenario.failing.count("Play") != 0) {
            return E_FAIL;
        }
        const std::string path = Os::Utf16ToUtf8(TextOf(m_destination.Get(), NOLM_PROPERTY_CAPTURE_PATH));
        if (path.empty() || !Record(path)) {
            return E_FAIL;
        }
        EndEvents();
        m_stop = false;
        m_events = std::thread([this, start = Os::MonotonicMilliseconds()] { SendEvents(start); });
        return S_OK;
    }
    HRESULT Stop() override {
        Line("Stop");
        EndEvents();
        for (const uint64_t start = Os::MonotonicMilliseconds();
             Os::MonotonicMilliseconds() - start < m_scenario.stopDelayMs;) {
            std::unique_lock<std::mutex> guard(m_lock);
            m_wake.wait_for(guard, std::chrono::milliseconds(kEventPollMs));
        }
        return S_OK;
    }

private:
    // The stream copied to the file, and the platform's index and side data beside it.
    bool Record(const std::string& path) const {
        std::error_code error;
        std::filesystem::copy_file(m_tuner.stream, path, std::filesystem::copy_options::overwrite_existing,
                                   error);
        if (error) {
            return false;
        }
        const std::filesystem::path base(path);
        for (const char* extension : {".nlix", ".idx"}) {
            std::filesystem::path side = base;
            std::ofstream(side.replace_extension(extension), std::ios::binary) << "SimTv\n";
        }
        if (!m_tuner.bookmarks.empty()) {
            std::filesystem::path side = base;
            std::filesystem::copy_file(m_tuner.bookmarks, side.replace_extension(".nlbm"),
                                       std::filesystem::copy_options::overwrite_existing, error);
        }
        return !error;
    }
    void SendEvents(uint64_t start) {
        for (const Event& event : m_scenario.events) {
            if (event.device) {
                continue; // the tuner's video interface sets it
            }
            std::unique_lock<std::mutex> guard(m_lock);
            while (!m_stop && Os::MonotonicMilliseconds() - start < event.atMs) {
                m_wake.wait_for(guard, std::chrono::milliseconds(kEventPollMs));
            }
            if (m_stop) {
                return;
            }
            guard.unlock();
            Line("Event " + std::to_string(event.code) + " " + std::to_string(event.flag));
            if (INolmConverterCallback* callback = Callback()) {
                VARIANT empty;
                VariantInit(&empty);
                callback->OnConverterEvent(nullptr, event.code, event.flag, empty);
            }
        }
    }
    void EndEvents() {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_events.joinable() && m_events.get_id() != std::this_thread::get_id()) {
            m_events.join();
        } else if (m_events.joinable()) {
            m_events.detach();
        }
    }

    Scenario m_scenario;
    Tuner m_tuner;
    Ref<INolmMedia> m_destination;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_events;
};

class Preview final : public Converter<INolmPlayer, INolmVideoOutput, INolmAudioOutput> {
public:
    Preview(const Tuner& tuner, const Log& log)
        : Converter("Preview", log, IID_INolmPlayer, IID_INolmVideoOutput, IID_INolmAudioOutput),
          m_tuner(tuner) {}

    HRESULT Play() override { return Said("Play"); }
    HRESULT Stop() override { return Said("Stop"); }
    HRESULT GetAvailablePreviewMode(LONG* modes) override {
        if (modes == nullptr) {
            return E_POINTER;
        }
        *modes = m_tuner.previewModes;
        return Said("GetAvailablePreviewMode " + std::to_string(*modes));
    }
    HRESULT PutPreviewMode(LONG mode, REFIID, IUnknown* parameters) override {
        return Said("PutPreviewMode " + std::to_string(mode) + (parameters != nullptr ? " with parameters" : ""));
    }
    HRESULT PutOwner(NolmWindow window) override {
        return Said(window != 0 ? "PutOwner window" : "PutOwner none");
    }
    HRESULT PutVideoPosition(const NolmRect* source, const NolmRect* destination) override {
        return Said("PutVideoPosition " + Describe(source) + " | " + Describe(destination));
    }
    HRESULT GetNativeVideoSize(LONG* width, LONG* height, LONG*, LONG*) override {
        if (width == nullptr || height == nullptr) {
            return E_POINTER;
        }
        *width = m_tuner.width;
        *height = m_tuner.height;
        return Said("GetNativeVideoSize " + std::to_string(*width) + " " + std::to_string(*height));
    }
    HRESULT RePaint(NolmWindow, NolmDc) override { return Said("RePaint"); }
    HRESULT PowerOn() override { return Said("PowerOn"); }
    HRESULT PowerOff() override { return Said("PowerOff"); }
    HRESULT PutAudioMix(LONG mix) override { return Said("PutAudioMix " + std::to_string(mix)); }

private:
    HRESULT Said(const std::string& text) {
        Line(text);
        return S_OK;
    }
    Tuner m_tuner;
};

class DeviceClass final : public NolmMulti<INolmClass, INolmDeviceClass> {
public:
    DeviceClass() : NolmMulti(IID_INolmClass, IID_INolmDeviceClass) {}

    HRESULT OpenClass(LONG) override { return S_OK; }
    HRESULT CloseClass() override { return S_OK; }
    HRESULT GetProperty(LONG id, VARIANT* value) override {
        if (value == nullptr) {
            return E_POINTER;
        }
        VariantInit(value);
        if (id == NOLM_PROPERTY_MEDIA_KIND || id == NOLM_PROPERTY_CLASS_KIND) {
            value->vt = VT_I4;
            value->lVal = id == NOLM_PROPERTY_MEDIA_KIND ? NOLM_MEDIA_TV_TUNER : NOLM_CLASS_TV;
        }
        return S_OK;
    }
    HRESULT EnumObjects(REFIID, INolmMedia* source, REFIID iid, void** list) override {
        if (list == nullptr) {
            return E_INVALIDARG;
        }
        *list = nullptr;
        std::lock_guard<std::mutex> guard(m_lock);
        m_scenario = CurrentScenario();
        const Log log(m_scenario.log);
        log.Line("EnumObjects " + Describe(source));
        if (NumberOf(source, NOLM_PROPERTY_MEDIA_KIND) != NOLM_MEDIA_TV_TUNER) {
            return S_OK;
        }
        std::vector<Entry> devices;
        for (const Tuner& tuner : m_scenario.tuners) {
            devices.push_back({{NOLM_PROPERTY_DEVICE_ID, Value(tuner.name)}});
        }
        return Hand(MakeList(devices).Get(), iid, list);
    }
    HRESULT GetObject(REFIID, INolmMedia* source, REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        std::lock_guard<std::mutex> guard(m_lock);
        const Log log(m_scenario.log);
        log.Line("GetObject " + Describe(source));
        const Tuner* tuner = Find(source);
        if (NumberOf(source, NOLM_PROPERTY_MEDIA_KIND) != NOLM_MEDIA_TV_TUNER || tuner == nullptr) {
            return E_FAIL;
        }
        Ref<DeviceObject> made(new (std::nothrow) DeviceObject(*tuner, log));
        return Hand(static_cast<INolmObject*>(made.Get()), iid, object);
    }
    HRESULT GetConverter(REFIID, INolmMedia* source, REFIID, INolmMedia* destination, REFIID iid,
                         void** converter) override {
        if (converter == nullptr) {
            return E_POINTER;
        }
        *converter = nullptr;
        std::lock_guard<std::mutex> guard(m_lock);
        const Log log(m_scenario.log);
        log.Line("GetConverter " + Describe(source) + " | " + Describe(destination));
        const Tuner* tuner = Find(source);
        if (NumberOf(source, NOLM_PROPERTY_MEDIA_KIND) != NOLM_MEDIA_TV_TUNER || tuner == nullptr) {
            return E_FAIL;
        }
        VARIANT kind;
        VariantInit(&kind);
        const bool plain = destination == nullptr ||
                           FAILED(destination->GetProperty(NOLM_PROPERTY_MEDIA_KIND, &kind)) ||
                           kind.vt == VT_EMPTY;
        VariantClear(&kind);
        const int32_t destinationKind = NumberOf(destination, NOLM_PROPERTY_MEDIA_KIND);
        Ref<INolmConverter> made;
        if (plain) {
            made = Ref<INolmConverter>(new (std::nothrow) TunerConverter(m_scenario, log));
        } else if (destinationKind == NOLM_MEDIA_FILE || destinationKind == 8) {
            made = Ref<INolmConverter>(new (std::nothrow) Recorder(m_scenario, *tuner, destination, log));
        } else if (destinationKind == NOLM_MEDIA_PREVIEW) {
            made = Ref<INolmConverter>(new (std::nothrow) Preview(*tuner, log));
        } else {
            return E_FAIL;
        }
        return Hand(made.Get(), iid, converter);
    }

private:
    const Tuner* Find(INolmMedia* source) const {
        const std::u16string name = TextOf(source, NOLM_PROPERTY_DEVICE_ID);
        for (const Tuner& tuner : m_scenario.tuners) {
            if (tuner.name == name) {
                return &tuner;
            }
        }
        return nullptr;
    }

    std::mutex m_lock;
    Scenario m_scenario;
};

// One tuner as the hardware enumerator lists it: its key and connection kind.
class HardwareItem final : public NolmUnknown<INolmHardwareItem> {
public:
    HardwareItem(std::u16string key, bool usb) : NolmMulti(IID_INolmHardwareItem), m_key(std::move(key)), m_usb(usb) {}
    HRESULT GetItemProperty(LONG index, VARIANT* value) override {
        if (value == nullptr) {
            return E_POINTER;
        }
        VariantInit(value);
        if (index == NOLM_HARDWARE_KEY) {
            value->vt = VT_BSTR;
            value->bstrVal = SysAllocString(m_key.c_str());
            return value->bstrVal != nullptr ? S_OK : E_OUTOFMEMORY;
        }
        if (index == NOLM_HARDWARE_KIND) {
            value->vt = VT_I4;
            value->lVal = m_usb ? NOLM_HARDWARE_USB : 0;
            return S_OK;
        }
        return E_INVALIDARG;
    }
    const std::u16string& Key() const { return m_key; }

private:
    std::u16string m_key;
    bool m_usb;
};

// The tuner hardware of a listed key (its control interfaces come with the TV device plug-in).
// A tuning request: the numbered items its SetItem was given.
class Tuning final : public NolmUnknown<INolmTuning> {
public:
    Tuning() : NolmMulti(IID_INolmTuning) {}
    HRESULT Unused3() override { return E_NOTIMPL; }
    HRESULT Unused4() override { return E_NOTIMPL; }
    HRESULT SetItem(LONG index, VARIANT value) override { return m_items.Put(index, value); }
    HRESULT GetItem(LONG index, VARIANT* value) override { return m_items.Get(index, value); }

private:
    Properties m_items;
};

// An opened tuner (the tuner device object): its properties and interfaces, its control (the
// scenario's band table, supported list, colour standards, ranges and audio modes), its input (the
// tuning requests and audio function, logged) and its picture values (each at its default at first).
class TunerHardware final : public NolmMulti<INolmTunerDevice, INolmTunerControl, INolmTunerInput, INolmVideoProcAmp,
                                             INolmScanner2, INolmQWireOutput, INolmTunerDevice2, INolmTunerOutput> {
public:
    TunerHardware(Tuner tuner, Log log)
        : NolmMulti(IID_INolmTunerDevice, IID_INolmTunerControl, IID_INolmTunerInput, IID_INolmVideoProcAmp,
                    IID_INolmScanner2, IID_INolmQWireOutput, IID_INolmTunerDevice2, IID_INolmTunerOutput),
          m_tuner(std::move(tuner)), m_log(std::move(log)) {
        for (const auto& entry : m_tuner.procAmp) {
            m_values.push_back(entry[4]);
        }
    }
    const Tuner& ScenarioTuner() const { return m_tuner; }

    // The device object.
    HRESULT Unused3() override { return E_NOTIMPL; }
    HRESULT GetInterface(REFIID iid, void** object) override {
        LONG supported = 0;
        IsInterfaceSupported(iid, &supported);
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        if (iid == IID_INolmTunerVideo) {
            // One video interface for the device's life, so that its events stay the same.
            if (!m_video &&
                FAILED(MakeTunerVideo(m_tuner, IID_INolmTunerVideo, reinterpret_cast<void**>(m_video.Out())))) {
                return E_OUTOFMEMORY;
            }
            return Hand(m_video.Get(), iid, object);
        }
        return supported != 0 ? QueryInterface(iid, object) : E_NOINTERFACE;
    }
    HRESULT IsInterfaceSupported(REFIID iid, LONG* supported) override {
        if (supported == nullptr) {
            return E_POINTER;
        }
        *supported = iid == IID_INolmTunerControl || iid == IID_INolmTunerInput || iid == IID_INolmTunerVideo ||
                             iid == IID_INolmTunerDevice2 || iid == IID_INolmTunerOutput ||
                             (iid == IID_INolmScanner && m_tuner.scanner != 0) ||
                             (iid == IID_INolmScanner2 && m_tuner.scanner == 2) ||
                             (iid == IID_INolmQWireOutput && m_tuner.qwire)
                         ? 1
                         : 0;
        return S_OK;
    }
    HRESULT GetDeviceProperty(LONG index, VARIANT* value) override {
        if (value == nullptr) {
            return E_POINTER;
        }
        VariantInit(value);
        if (index == 0 || index == 7) {
            value->vt = VT_BSTR;
            value->bstrVal = SysAllocString(index == 0 ? m_tuner.HardwareKey().c_str() : m_tuner.name.c_str());
            return value->bstrVal != nullptr ? S_OK : E_OUTOFMEMORY;
        }
        const int32_t numbers[] = {0, 100 + index, 100 + index, 100 + index, m_tuner.capabilities, 105,
                                   m_tuner.qwire ? 1 : 0, 0, 0, 0, m_tuner.extra};
        if (index < 1 || index > 10 || index == 8 || index == 9) {
            return E_INVALIDARG;
        }
        value->vt = VT_I4;
        value->lVal = numbers[index];
        return S_OK;
    }

    // The second device interface: the scenario's rating and the device's closed captions.
    HRESULT Unused4() override { return E_NOTIMPL; }
    HRESULT Unused5() override { return E_NOTIMPL; }
    HRESULT Unused6() override { return E_NOTIMPL; }
    HRESULT Unused7() override { return E_NOTIMPL; }
    HRESULT Unused8() override { return E_NOTIMPL; }
    HRESULT Unused9() override { return E_NOTIMPL; }
    HRESULT Unused10() override { return E_NOTIMPL; }
    HRESULT Unused11() override { return E_NOTIMPL; }
    HRESULT Unused12() override { return E_NOTIMPL; }
    HRESULT Unused13() override { return E_NOTIMPL; }
    HRESULT Unused14() override { return E_NOTIMPL; }
    HRESULT Unused15() override { return E_NOTIMPL; }
    HRESULT Unused16() override { return E_NOTIMPL; }
    HRESULT Unused17() override { return E_NOTIMPL; }
    HRESULT Unused18() override { return E_NOTIMPL; }
    HRESULT Unused19() override { return E_NOTIMPL; }
    HRESULT Unused20() override { return E_NOTIMPL; }
    HRESULT Unused21() override { return E_NOTIMPL; }
    HRESULT GetCaptionInterface(REFIID iid, void** object) override {
        return HandTunerCaption(m_caption, iid, object);
    }
    HRESULT GetRating(LONG* code) override {
        if (code == nullptr) {
            return E_POINTER;
        }
        *code = m_tuner.rating;
        return S_OK;
    }

    // The output interface: output state 2 is 1.
    HRESULT GetOutputState(LONG type, LONG* state) override {
        if (state == nullptr) {
            return E_POINTER;
        }
        *state = 0;
        if (type != 2) {
            return E_INVALIDARG;
        }
        *state = 1;
        return S_OK;
    }

    // The control.
    HRESULT GetSupportedList(LONG* count, LONG** list) override {
        std::vector<LONG> numbers(m_tuner.supported.begin(), m_tuner.supported.end());
        return HandArray(numbers, count, list);
    }
    HRESULT GetCapabilityList(LONG code, LONG* count, LONG** list) override {
        if (code != 81) {
            return E_INVALIDARG;
        }
        std::vector<LONG> numbers(m_tuner.standards.begin(), m_tuner.standards.end());
        return HandArray(numbers, count, list);
    }
    HRESULT GetBandTable(LONG region, LONG standard, LONG* count, NolmBandEntry** entries) override {
        std::vector<NolmBandEntry> table;
        for (const Band& band : m_tuner.bands) {
            if (band.region == region && band.standard == standard) {
                table.push_back({region, standard, band.band});
            }
        }
        return HandArray(table, count, entries);
    }
    HRESULT GetTunerFunction(const void* key, LONG* function) override {
        if (key == nullptr || function == nullptr) {
            return E_POINTER;
        }
        *function = static_cast<const int32_t*>(key)[2];
        return S_OK;
    }
    HRESULT GetChannelRange(const void* key, LONG* minimum, LONG* maximum) override {
        if (key == nullptr || minimum == nullptr || maximum == nullptr) {
            return E_POINTER;
        }
        if (m_tuner.channels.size() != 2) {
            return E_FAIL;
        }
        *minimum = m_tuner.channels[0];
        *maximum = m_tuner.channels[1];
        return S_OK;
    }
    HRESULT GetFrequencyRange(LONG* minimum, LONG* maximum, LONG* step) override {
        if (minimum == nullptr || maximum == nullptr || step == nullptr) {
            return E_POINTER;
        }
        if (m_tuner.frequencies.size() != 3) {
            return E_FAIL;
        }
        *minimum = m_tuner.frequencies[0];
        *maximum = m_tuner.frequencies[1];
        *step = m_tuner.frequencies[2];
        return S_OK;
    }
    HRESULT GetInputAudioModes(LONG* count, LONG** records) override { return HandRecords(m_tuner.audioIn, count, records); }
    HRESULT GetOutputAudioModes(LONG* count, LONG** records) override { return HandRecords(m_tuner.audioOut, count, records); }

    // The input and the scanner (their Initialize and Uninitialize are shared).
    HRESULT Initialize(LONG reserved) override {
        m_log.Line("Initialize " + std::to_string(reserved));
        return S_OK;
    }
    HRESULT Uninitialize(LONG reserved) override {
        m_log.Line("Uninitialize " + std::to_string(reserved));
        return S_OK;
    }
    // The q.WIRE output.
    HRESULT Start(LONG) override {
        m_log.Line("QWire Start");
        m_sending = true;
        return S_OK;
    }
    HRESULT Stop(LONG) override {
        m_log.Line("QWire Stop");
        m_sending = false;
        return S_OK;
    }
    HRESULT GetRunning(LONG* running) override {
        if (running == nullptr) {
            return E_POINTER;
        }
        *running = m_sending ? 1 : 0;
        return S_OK;
    }
    HRESULT GetFreqLevel(const void* key, LONG frequency, LONG* level, LONG* format) override {
        if (key == nullptr || level == nullptr || format == nullptr) {
            return E_POINTER;
        }
        const auto* numbers = static_cast<const int32_t*>(key);
        m_log.Line("Scan " + std::to_string(numbers[0]) + " " + std::to_string(numbers[1]) + " " +
                   std::to_string(numbers[2]) + " " + std::to_string(frequency));
        *level = 0;
        *format = 0;
        for (const auto& signal : m_tuner.signals) {
            if (signal[0] == frequency) {
                *level = signal[1];
                *format = signal[2];
            }
        }
        return S_OK;
    }
    HRESULT GetScanParams(IUnknown** parameters) override {
        if (parameters == nullptr) {
            return E_POINTER;
        }
        const Ref<Bag> bag = MakeBag({{NOLM_PROPERTY_BIT_RATE, Value(static_cast<int32_t>(m_tuner.signals.size()))}});
        return Hand(bag.Get(), IID_IUnknown, reinterpret_cast<void**>(parameters));
    }
    HRESULT GetTuning(IUnknown** tuning) override {
        if (tuning == nullptr) {
            return E_POINTER;
        }
        Ref<Tuning> made(new (std::nothrow) Tuning());
        for (LONG index = 0; made && index < 6; ++index) {
            VARIANT item;
            VariantInit(&item);
            item.vt = VT_I4;
            item.lVal = m_tuning[static_cast<size_t>(index)];
            made->SetItem(index, item);
        }
        return Hand(made.Get(), IID_IUnknown, reinterpret_cast<void**>(tuning));
    }
    HRESULT SetTuning(IUnknown* tuning) override {
        Ref<INolmTuning> items;
        if (tuning == nullptr || FAILED(tuning->QueryInterface(IID_INolmTuning, items.Out()))) {
            return E_INVALIDARG;
        }
        std::string line = "SetTuning";
        for (LONG index = 0; index < 6; ++index) {
            VARIANT value;
            VariantInit(&value);
            items->GetItem(index, &value);
            line += " " + std::to_string(index) + "=" + Describe(value);
            m_tuning[static_cast<size_t>(index)] = value.vt == VT_I4 ? value.lVal : 0;
            VariantClear(&value);
        }
        m_log.Line(line);
        return S_OK;
    }
    HRESULT GetAvailableAudioFunction(LONG* count, LONG** functions) override {
        return HandArray(std::vector<LONG>{0, 1, 2}, count, functions);
    }
    HRESULT GetAudioFunction(LONG* function) override {
        if (function == nullptr) {
            return E_POINTER;
        }
        *function = m_audioFunction;
        return S_OK;
    }
    HRESULT SetAudioFunction(LONG function) override {
        m_log.Line("SetAudioFunction " + std::to_string(function));
        m_audioFunction = function;
        return S_OK;
    }
    HRESULT GetVideoProcAmp(INolmVideoProcAmp** control) override {
        if (control == nullptr) {
            return E_POINTER;
        }
        AddRef();
        *control = this;
        return S_OK;
    }

    // The picture values.
    HRESULT GetAvailableMask(LONG* mask) override {
        if (mask == nullptr) {
            return E_POINTER;
        }
        *mask = 0;
        for (const auto& entry : m_tuner.procAmp) {
            *mask |= entry[0];
        }
        return S_OK;
    }
    HRESULT GetRange(LONG type, LONG* minimum, LONG* maximum, LONG* step, LONG* defaultValue, LONG* flags) override {
        if (minimum == nullptr || maximum == nullptr || step == nullptr || defaultValue == nullptr || flags == nullptr) {
            return E_POINTER;
        }
        const size_t at = ProcAmpIndex(type);
        if (at == m_values.size()) {
            return E_INVALIDARG;
        }
        const auto& entry = m_tuner.procAmp[at];
        *minimum = entry[1];
        *maximum = entry[2];
        *step = entry[3];
        *defaultValue = entry[4];
        *flags = 0;
        return S_OK;
    }
    HRESULT GetValue(LONG type, LONG* value) override {
        const size_t at = ProcAmpIndex(type);
        if (value == nullptr) {
            return E_POINTER;
        }
        if (at == m_values.size()) {
            return E_INVALIDARG;
        }
        *value = m_values[at];
        return S_OK;
    }
    HRESULT SetValue(LONG type, LONG value) override {
        m_log.Line("SetValue " + std::to_string(type) + " " + std::to_string(value));
        const size_t at = ProcAmpIndex(type);
        if (at == m_values.size()) {
            return E_INVALIDARG;
        }
        m_values[at] = value;
        return S_OK;
    }

protected:
    // The plain scanner is the extended one's first part.
    HRESULT Other(REFIID iid, void** object) override {
        if (iid != IID_INolmScanner) {
            return E_NOINTERFACE;
        }
        *object = static_cast<INolmScanner*>(this);
        AddRef();
        return S_OK;
    }

private:
    // `items` in a CoTaskMemAlloc array of the caller's.
    template <class T> static HRESULT HandArray(const std::vector<T>& items, LONG* count, T** array) {
        if (count == nullptr || array == nullptr) {
            return E_POINTER;
        }
        *array = static_cast<T*>(CoTaskMemAlloc(sizeof(T) * std::max<size_t>(items.size(), 1)));
        if (*array == nullptr) {
            return E_OUTOFMEMORY;
        }
        std::copy(items.begin(), items.end(), *array);
        *count = static_cast<LONG>(items.size());
        return S_OK;
    }
    // Records of equal size, one after the other.
    static HRESULT HandRecords(const std::vector<std::vector<int32_t>>& records, LONG* count, LONG** array) {
        std::vector<LONG> flat;
        for (const auto& record : records) {
            flat.insert(flat.end(), record.begin(), record.end());
        }
        const HRESULT hr = HandArray(flat, count, array);
        if (SUCCEEDED(hr)) {
            *count = static_cast<LONG>(records.size());
        }
        return hr;
    }
    size_t ProcAmpIndex(LONG type) const {
        size_t at = 0;
        while (at < m_tuner.procAmp.size() && m_tuner.procAmp[at][0] != type) {
            ++at;
        }
        return at;
    }

    Tuner m_tuner;
    Log m_log;
    std::array<int32_t, 6> m_tuning{};
    LONG m_audioFunction = 0;
    bool m_sending = false;
    std::vector<LONG> m_values;
    Ref<INolmTunerVideo> m_video;
    Ref<INolmTunerCaption> m_caption;
};

// The hardware enumerator: the scenario's tuners, read again at each GetCount. Once its events are
// asked for, a watcher reads the scenario every kWatchMs and sets event 4 when a tuner went, 5 when
// one came.
class HardwareEnumerator final : public NolmUnknown<INolmHardwareEnumerator> {
public:
    HardwareEnumerator() : NolmMulti(IID_INolmHardwareEnumerator) {
        m_removed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        m_added = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        std::lock_guard<std::mutex> guard(m_lock);
        Look();
    }
    ~HardwareEnumerator() override {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_watcher.joinable()) {
            m_watcher.join();
        }
        CloseHandle(m_removed);
        CloseHandle(m_added);
    }

    HRESULT GetCount(LONG* count) override {
        if (count == nullptr) {
            return E_POINTER;
        }
        std::lock_guard<std::mutex> guard(m_lock);
        Look();
        *count = static_cast<LONG>(m_tuners.size());
        return S_OK;
    }
    HRESULT GetItem(LONG index, INolmHardwareItem** item) override {
        if (item == nullptr) {
            return E_POINTER;
        }
        *item = nullptr;
        std::lock_guard<std::mutex> guard(m_lock);
        if (index < 0 || static_cast<size_t>(index) >= m_tuners.size()) {
            return E_INVALIDARG;
        }
        const Tuner& tuner = m_tuners[static_cast<size_t>(index)];
        *item = new (std::nothrow) HardwareItem(tuner.HardwareKey(), tuner.usb);
        return *item != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT OpenDevice(INolmHardwareItem* item, IUnknown** device) override {
        if (item == nullptr || device == nullptr) {
            return E_POINTER;
        }
        *device = nullptr;
        VARIANT key;
        VariantInit(&key);
        const HRESULT hr = item->GetItemProperty(NOLM_HARDWARE_KEY, &key);
        const std::u16string wanted = SUCCEEDED(hr) && key.vt == VT_BSTR && key.bstrVal != nullptr ? key.bstrVal : u"";
        VariantClear(&key);
        std::lock_guard<std::mutex> guard(m_lock);
        Look();
        const auto found = std::find_if(m_tuners.begin(), m_tuners.end(),
                                        [&](const Tuner& tuner) { return tuner.HardwareKey() == wanted; });
        if (found == m_tuners.end()) {
            return E_FAIL;
        }
        Ref<TunerHardware> made(new (std::nothrow) TunerHardware(*found, Log(CurrentScenario().log)));
        return made ? Hand(static_cast<INolmTunerDevice*>(made.Get()), IID_IUnknown, reinterpret_cast<void**>(device))
                    : E_OUTOFMEMORY;
    }
    HRESULT GetEvent(LONG kind, HANDLE* event) override {
        if (event == nullptr) {
            return E_POINTER;
        }
        *event = nullptr;
        if (kind != NOLM_HARDWARE_REMOVED && kind != NOLM_HARDWARE_ADDED) {
            return E_INVALIDARG;
        }
        HANDLE handle = kind == NOLM_HARDWARE_REMOVED ? m_removed : m_added;
        if (handle == nullptr) {
            return E_OUTOFMEMORY;
        }
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_watcher.joinable()) {
            m_watcher = std::thread([this] { Watch(); });
        }
        *event = handle;
        return S_OK;
    }

private:
    static constexpr uint32_t kWatchMs = 50;

    // Under the lock: the scenario's tuners now, and the events of what changed since the last look.
    void Look() {
        std::vector<Tuner> now = CurrentScenario().tuners;
        std::set<std::u16string> before;
        std::set<std::u16string> after;
        for (const Tuner& tuner : m_tuners) {
            before.insert(tuner.HardwareKey());
        }
        for (const Tuner& tuner : now) {
            after.insert(tuner.HardwareKey());
        }
        const bool removed = std::any_of(before.begin(), before.end(), [&](const auto& key) { return after.count(key) == 0; });
        const bool added = std::any_of(after.begin(), after.end(), [&](const auto& key) { return before.count(key) == 0; });
        m_tuners = std::move(now);
        if (removed && m_removed != nullptr) {
            SetEvent(m_removed);
        }
        if (added && m_added != nullptr && m_looked) {
            SetEvent(m_added);
        }
        m_looked = true;
    }
    void Watch() {
        std::unique_lock<std::mutex> guard(m_lock);
        while (!m_stop) {
            m_wake.wait_for(guard, std::chrono::milliseconds(kWatchMs));
            if (!m_stop) {
                Look();
            }
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_looked = false;
    std::vector<Tuner> m_tuners;
    HANDLE m_removed = nullptr;
    HANDLE m_added = nullptr;
    std::thread m_watcher;
};

HRESULT MakeTuning(REFIID iid, void** object) {
    Ref<Tuning> made(new (std::nothrow) Tuning());
    return Hand(made.Get(), iid, object);
}

HRESULT MakeEnumerator(REFIID iid, void** object) {
    Ref<HardwareEnumerator> made(new (std::nothrow) HardwareEnumerator());
    return Hand(made.Get(), iid, object);
}

HRESULT MakeClass(REFIID iid, void** object) {
    Ref<DeviceClass> made(new (std::nothrow) DeviceClass());
    return Hand(static_cast<INolmClass*>(made.Get()), iid, object);
}

StaticClassFactory g_factory(MakeClass);
StaticClassFactory g_enumeratorFactory(MakeEnumerator);
StaticClassFactory g_tuningFactory(MakeTuning);

} // namespace

const Tuner* Velmora::SimTv::TunerOfDevice(IUnknown* device) {
    Ref<INolmTunerDevice> tunerDevice;
    if (device == nullptr ||
        FAILED(device->QueryInterface(IID_INolmTunerDevice, reinterpret_cast<void**>(tunerDevice.Out())))) {
        return nullptr;
    }
    const auto* hardware = dynamic_cast<const TunerHardware*>(tunerDevice.Get());
    return hardware != nullptr ? &hardware->ScenarioTuner() : nullptr;
}

extern "C" __attribute__((visibility("default"))) HRESULT
NolmGetClassInfo(void*, CLSID* clsid, LONG* classKind, LONG* mediaKind) {
    *clsid = CLSID_SimTvClass;
    *classKind = NOLM_CLASS_TV;
    *mediaKind = NOLM_MEDIA_TV_TUNER;
    return S_OK;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                            void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (clsid == CLSID_NolmHardwareEnumerator) {
        return g_enumeratorFactory.QueryInterface(iid, object);
    }
    if (clsid == CLSID_NolmTuning) {
        return g_tuningFactory.QueryInterface(iid, object);
    }
    if (clsid == CLSID_NolmHalSourceFilter) {
        return GetHalSourceFactory(iid, object);
    }
    return clsid == CLSID_SimTvClass ? g_factory.QueryInterface(iid, object) : CLASS_E_CLASSNOTAVAILABLE;
}
