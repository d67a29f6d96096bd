// The simulated TV tuner hardware beneath the TV device plug-in: the hardware enumerator listing the
// scenario's tuners, the tuning object, the tuner device objects (control, input, picture values,
// scanner, q.WIRE output and the preview side's interfaces) and the tuner source filter, whose stream
// the plug-in's record graph records.
#include "NolmBags.h"
#include "SimTvScenario.h"
#include "SimTv/HalSource.h"
#include "SimTv/TunerVideo.h"

#include "Nolm/NolmFilterControls.h"

#include "COM/ClassFactory.h"
#include "os/Win32Handles.h"
#include "os/Text.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace Velmora;
using namespace Velmora::NolmStandIn;
using namespace Velmora::SimTv;

namespace {


// The call log of the scenario (none when it names no file).
class Log {
public:
    explicit Log(std::string path) : m_path(std::move(path)) {}
    // Only the path is kept between calls, so copies of a Log, such as the one each opened tuner
    // holds, add to the same file.
    void Line(const std::string& line) const { AppendLogLine(m_path, line); }

private:
    std::string m_path;
};

// Gives the text that SetTuning logs for one item. A null BSTR counts as empty text, as is usual
// in COM, and a type not listed here, VT_EMPTY included, shows as "?".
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

// One tuner as the hardware enumerator lists it: its key and connection kind.
class HardwareItem final : public NolmUnknown<INolmHardwareItem> {
public:
    HardwareItem(std::u16string key, bool usb) : NolmMulti(IID_INolmHardwareItem), m_key(std::move(key)), m_usb(usb) {}
    HRESULT GetItemProperty(LONG index, VARIANT* value) override {
        if (value == nullptr) {
            return E_POINTER;
        }
        // The variant is only initialized, not cleared: it is an output whose earlier content may
        // be garbage. The caller frees the string it receives.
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
    // TunerHardware uses the items 0 to 5: GetTuning fills them from the device's state and
    // SetTuning reads them back. An object made through the class factory starts with none set.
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
        // Each picture record is read as type, minimum, maximum, step and default, so it needs
        // five numbers. m_values gets one value per record in the same order, which lets one index
        // from ProcAmpIndex serve both lists.
        for (const auto& entry : m_tuner.procAmp) {
            m_values.push_back(entry[4]);
        }
    }
    // The reference points into this object and lasts only as long as the device does.
    const Tuner& ScenarioTuner() const { return m_tuner; }

    // The device object.
    HRESULT Unused3() override { return E_NOTIMPL; }
    // The support check decides before QueryInterface is asked, because the class implements the
    // scanner and q.WIRE interfaces whatever the scenario says. Without it a tuner with scanner 0
    // would still hand out a scanner. The video interface is the exception, as it lives in an
    // object of its own.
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
    // The answer is in the flag, not in the result: an unsupported interface gives S_OK and 0.
    // Scanner 0 offers no scanner interface, 1 the plain one, and 2 both. The picture values are
    // not listed here, since clients get them through GetVideoProcAmp.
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
        // The two text properties are answered first; the number table below has only filler in
        // their places.
        if (index == 0 || index == 7) {
            value->vt = VT_BSTR;
            value->bstrVal = SysAllocString(index == 0 ? m_tuner.HardwareKey().c_str() : m_tuner.name.c_str());
            return value->bstrVal != nullptr ? S_OK : E_OUTOFMEMORY;
        }
        // The position in this table is the property index: 1 to 3 give 101 to 103, 4 the
        // capabilities, 5 gives 105, 6 the q.WIRE flag and 10 the scenario's extra number. The
        // zeros at 0, 7, 8 and 9 only keep the later entries in place and are not handed out, so a
        // new property must go in at its own index.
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
        // The state is already 0 at this point, so a refused type still leaves a defined value
        // with the caller.
        if (type != 2) {
            return E_INVALIDARG;
        }
        *state = 1;
        return S_OK;
    }

    // The control.
    HRESULT GetSupportedList(LONG* count, LONG** list) override {
        // Copied into LONG elements because HandArray gives the caller an array of the same
        // element type as its input.
        std::vector<LONG> numbers(m_tuner.supported.begin(), m_tuner.supported.end());
        return HandArray(numbers, count, list);
    }
    HRESULT GetCapabilityList(LONG code, LONG* count, LONG** list) override {
        // Code 81 is the one list there is, the colour standards. Other codes are an error rather
        // than an empty list.
        if (code != 81) {
            return E_INVALIDARG;
        }
        std::vector<LONG> numbers(m_tuner.standards.begin(), m_tuner.standards.end());
        return HandArray(numbers, count, list);
    }
    // Both region and standard have to match. A pair the scenario does not name gives S_OK with a
    // count of 0, so callers must look at the count and not only at the result.
    HRESULT GetBandTable(LONG region, LONG standard, LONG* count, NolmBandEntry** entries) override {
        std::vector<NolmBandEntry> table;
        for (const Band& band : m_tuner.bands) {
            if (band.region == region && band.standard == standard) {
                table.push_back({region, standard, band.band});
            }
        }
        return HandArray(table, count, entries);
    }
    // The key is read as 32-bit integers and the function is the third one, at byte offset 8, so
    // the caller must pass at least 12 readable bytes.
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
        // The scenario has to give exactly a minimum and a maximum. With any other number of
        // values the call fails and leaves the outputs untouched.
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
        // Here the scenario needs three values, in the order minimum, maximum, step; otherwise the
        // outputs stay untouched.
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
        // The failing list is looked up at each call and not taken from the tuner copied at
        // opening, so a failure can be switched on for a device already open. The call is logged
        // either way.
        return CurrentScenario().failing.count("Initialize") != 0 ? E_FAIL : S_OK;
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
    // Frequencies are compared exactly, and one that no signal has is still a success, with level
    // and format 0. The loop does not stop at a match, so the last duplicate wins: with the
    // signals 100/40/1 and 100/60/2, frequency 100 gives level 60 and format 2. The key must hold
    // at least three 32-bit integers, which are logged with the frequency.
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
        // The bag's single property carries the number of signals in the scenario: three signals
        // give the value 3.
        const Ref<Bag> bag = MakeBag({{NOLM_PROPERTY_BIT_RATE, Value(static_cast<int32_t>(m_tuner.signals.size()))}});
        return Hand(bag.Get(), IID_IUnknown, reinterpret_cast<void**>(parameters));
    }
    HRESULT GetTuning(IUnknown** tuning) override {
        if (tuning == nullptr) {
            return E_POINTER;
        }
        // The caller gets a new object filled from m_tuning. Changing it does not touch the device
        // until it is passed to SetTuning.
        Ref<Tuning> made(new (std::nothrow) Tuning());
        // The loop tests made as well, so a failed allocation skips the filling and reaches Hand
        // as null.
        for (LONG index = 0; made && index < 6; ++index) {
            VARIANT item;
            VariantInit(&item);
            item.vt = VT_I4;
            item.lVal = m_tuning[static_cast<size_t>(index)];
            made->SetItem(index, item);
        }
        return Hand(made.Get(), IID_IUnknown, reinterpret_cast<void**>(tuning));
    }
    // Accepts whichever object offers INolmTuning, not just the Tuning class of this module, and
    // copies its items out. No reference to it is kept after the call.
    HRESULT SetTuning(IUnknown* tuning) override {
        Ref<INolmTuning> items;
        if (tuning == nullptr || FAILED(tuning->QueryInterface(IID_INolmTuning, items.Out()))) {
            return E_INVALIDARG;
        }
        std::string line = "SetTuning";
        for (LONG index = 0; index < 6; ++index) {
            VARIANT value;
            // Initialized on each round so that an item that GetItem leaves alone is logged as "?"
            // and stored as 0, instead of repeating the previous item.
            VariantInit(&value);
            items->GetItem(index, &value);
            line += " " + std::to_string(index) + "=" + Describe(value);
            // Only VT_I4 values are remembered. A text or 64-bit item appears in the log with its
            // value, but GetTuning later reports it as 0.
            m_tuning[static_cast<size_t>(index)] = value.vt == VT_I4 ? value.lVal : 0;
            VariantClear(&value);
        }
        m_log.Line(line);
        // The log line and m_tuning are written before this check, so a request that is made to
        // fail is still visible in both. The scenario's name for this failure is "SetChannel".
        return CurrentScenario().failing.count("SetChannel") != 0 ? E_FAIL : S_OK;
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
        // The control is this same object, so values set through it are the device's own. The
        // added reference belongs to the caller.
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
        // The types are combined as bits: records of the types 1, 2 and 8 give the mask 11.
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
        // ProcAmpIndex returns the list's length for an unknown type. Comparing with m_values
        // works because the constructor gave it the same length as procAmp.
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
        // Logged before the type is looked up, so refused calls appear in the log too.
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
        // The constructor registers IID_INolmScanner2 but not the plain scanner's id, so that id
        // has to be answered here. GetInterface relies on this for IID_INolmScanner.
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
        // At least one element is requested even for an empty list, so the caller gets a pointer
        // to free in that case too and null can only mean that memory ran out. The count is not
        // written on this path.
        if (*array == nullptr) {
            return E_OUTOFMEMORY;
        }
        std::copy(items.begin(), items.end(), *array);
        *count = static_cast<LONG>(items.size());
        return S_OK;
    }
    // Records of equal size, one after the other.
    static HRESULT HandRecords(const std::vector<std::vector<int32_t>>& records, LONG* count, LONG** array) {
        // The count given out is that of records, not of numbers: two records of three numbers
        // give six LONGs and a count of 2. The caller has to know the record size to step through
        // the array.
        std::vector<LONG> flat;
        for (const auto& record : records) {
            flat.insert(flat.end(), record.begin(), record.end());
        }
        // HandArray checks both pointers for null, so count may be written only once it has
        // succeeded.
        const HRESULT hr = HandArray(flat, count, array);
        if (SUCCEEDED(hr)) {
            *count = static_cast<LONG>(records.size());
        }
        return hr;
    }
    // Gives the position of the first record of the type, or the number of records when there is
    // none. Callers must test for that before using it as an index.
    size_t ProcAmpIndex(LONG type) const {
        size_t at = 0;
        while (at < m_tuner.procAmp.size() && m_tuner.procAmp[at][0] != type) {
            ++at;
        }
        return at;
    }

    // The device's own copy of the scenario's tuner, taken at opening. Later changes to the
    // scenario file do not alter it or move what TunerOfDevice points to.
    Tuner m_tuner;
    Log m_log;
    // The numbers of the last tuning request by item index, all 0 until the first SetTuning.
    std::array<int32_t, 6> m_tuning{};
    LONG m_audioFunction = 0;
    bool m_sending = false;
    // The current picture values, in the order of m_tuner.procAmp. The two lists must keep equal
    // length and order.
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
        // Both events are auto-reset and start unset: a signal releases one waiter and then clears
        // itself, and changes that come before anyone waits merge into one signal.
        m_removed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        m_added = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        // No other thread can know the object yet; the lock is taken because Look expects it to be
        // held.
        std::lock_guard<std::mutex> guard(m_lock);
        Look();
    }
    ~HardwareEnumerator() override {
        {
            // The lock covers only the flag and is released before the join. The watcher needs it
            // to return from its wait, so joining while holding it would deadlock.
            std::lock_guard<std::mutex> guard(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_watcher.joinable()) {
            m_watcher.join();
        }
        // Closed only after the watcher has ended, since Look may still set the events until then.
        // GetEvent hands out these same handles, not duplicates, so they end with the enumerator
        // and clients must not close them.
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
        // The index counts in the list of the latest Look, and the scenario is not read again
        // here. Once the watcher runs it may replace that list between GetCount and GetItem, so an
        // index that was just valid can be refused.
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
        // Copied out before VariantClear frees the string.
        const std::u16string wanted = SUCCEEDED(hr) && key.vt == VT_BSTR && key.bstrVal != nullptr ? key.bstrVal : u"";
        VariantClear(&key);
        // Taken only after the item was asked for its key, so that no call into a client's object
        // happens under the lock.
        std::lock_guard<std::mutex> guard(m_lock);
        Look();
        // The tuner is matched by key in a list read just now, not by position. An item whose
        // tuner has gone since it was listed therefore gives E_FAIL.
        const auto found = std::find_if(m_tuners.begin(), m_tuners.end(),
                                        [&](const Tuner& tuner) { return tuner.HardwareKey() == wanted; });
        if (found == m_tuners.end()) {
            return E_FAIL;
        }
        // The device receives copies of the tuner and of the log path, so it goes on working after
        // m_tuners is replaced or the tuner disappears from the scenario.
        Ref<TunerHardware> made(new (std::nothrow) TunerHardware(*found, Log(CurrentScenario().log)));
        // TunerHardware has several interface bases, each with its own IUnknown part; the cast
        // settles which of them is passed on.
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
        // The watcher starts at the first valid request and only once. Testing and starting under
        // the lock keeps two simultaneous calls from each starting a thread.
        if (!m_watcher.joinable()) {
            m_watcher = std::thread([this] { Watch(); });
        }
        *event = handle;
        return S_OK;
    }

private:
    // The pause between two looks, and so roughly the longest delay before a change in the
    // scenario sets its event.
    static constexpr uint32_t kWatchMs = 50;

    // Under the lock: the scenario's tuners now, and the events of what changed since the last look.
    void Look() {
        // The old and new lists are compared by key alone. With A and B before and B and C now, A
        // sets the removed event and C the added one. A tuner that keeps its key but changes
        // otherwise sets neither, though the new data is stored.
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
        // The first look, made by the constructor, finds every tuner new; m_looked keeps that from
        // counting as an arrival. Removal needs no such test, since nothing can go from an empty
        // list.
        if (added && m_added != nullptr && m_looked) {
            SetEvent(m_added);
        }
        m_looked = true;
    }
    void Watch() {
        std::unique_lock<std::mutex> guard(m_lock);
        while (!m_stop) {
            // The wait releases the lock, which lets the other methods run between looks. It has
            // no predicate because an early wake-up only causes an extra look.
            m_wake.wait_for(guard, std::chrono::milliseconds(kWatchMs));
            // Tested again because the destructor may have set the flag during the wait; this ends
            // the loop without another read of the scenario.
            if (!m_stop) {
                Look();
            }
        }
    }

    // Guards the tuner list, the two flags and the starting of the watcher. The event handles are
    // set in the constructor and do not change until the destructor, so GetEvent reads them
    // without it.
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

// The factories are static objects, so DllGetClassObject can hand out their interfaces without
// allocating anything.
StaticClassFactory g_enumeratorFactory(MakeEnumerator);
StaticClassFactory g_tuningFactory(MakeTuning);

} // namespace

// The pointer leads into the device object, and the reference taken here is released on return.
// The caller must hold its own reference to the device for as long as it uses the tuner.
const Tuner* Velmora::SimTv::TunerOfDevice(IUnknown* device) {
    Ref<INolmTunerDevice> tunerDevice;
    if (device == nullptr ||
        FAILED(device->QueryInterface(IID_INolmTunerDevice, reinterpret_cast<void**>(tunerDevice.Out())))) {
        return nullptr;
    }
    // Another implementation may also answer to INolmTunerDevice. The dynamic_cast gives null for
    // it, where a static one would read a foreign object as a TunerHardware.
    const auto* hardware = dynamic_cast<const TunerHardware*>(tunerDevice.Get());
    return hardware != nullptr ? &hardware->ScenarioTuner() : nullptr;
}

// C linkage and default visibility keep the name unmangled and exported, so that a loader can find
// this entry point by name.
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
    // This factory comes from the source filter's own code; the other two classes are served by
    // the static factories above.
    if (clsid == CLSID_NolmHalSourceFilter) {
        return GetHalSourceFactory(iid, object);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}
