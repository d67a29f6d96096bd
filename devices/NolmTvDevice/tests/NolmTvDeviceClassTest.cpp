// The device class over SimTv's tuners: its properties, the routes to the object and the converters
// by the destination's media kind, the tuner list, and the device events (a tuner that went, changed
// channel data, a notice of the resource client) that reach the device callback.
#include "NolmTvDeviceChronix.h"
#include "NolmTvDeviceClass.h"
#include "NolmTvDeviceObject.h"
#include "NolmTvDevicePreview.h"
#include "NolmTvDeviceRecorder.h"
#include "NolmTvDeviceTuner.h"

#include "NolmShared/ModuleServices.h"

#include "COM/ClassFactory.h"
#include "COM/ClassRegistry.h"
#include "COM/ModuleLoader.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Registry.h"
#include "os/Text.h"
#include "UiRuntime/Messages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

// Declared by hand with C linkage, so that the tests call the module's entry points directly and
// need no registration to make the class.
extern "C" Velmora::HRESULT DllGetClassObject(Velmora::REFCLSID clsid, Velmora::REFIID iid, void** object);
extern "C" Velmora::HRESULT DllCanUnloadNow();
extern "C" Velmora::HRESULT NolmGetClassInfo(void*, Velmora::CLSID* clsid, Velmora::LONG* classKind,
                                             Velmora::LONG* mediaKind);
extern "C" Velmora::HRESULT DllRegisterServer();
extern "C" Velmora::HRESULT DllUnregisterServer();

namespace Velmora::NolmDevices::ClassTesting {
namespace {

// Besides being passed to CreateObjectFromLibrary, its address tells ModulePathOf which module to
// name in the registration test.
void ClassAnchor() {}

// Class id, a space and the tuner's key from the scenario. Both tuners are of the kind that goes
// by its key, so each has a name of its own.
const std::u16string kNameOne = std::u16string(u"{DB898EE6-595C-452F-993B-2E21C3AE49CA} ") + u"A";
const std::u16string kNameTwo = std::u16string(u"{DB898EE6-595C-452F-993B-2E21C3AE49CA} ") + u"B";

// The device events it hears: code, the bag's 11122, 11112 and 11110, and the value.
struct Heard {
    LONG event;
    std::u16string text;
    LONG mediaKind;
    LONG classKind;
    // -1 when the event's VARIANT is not VT_I4.
    LONG value;
};

// Events arrive on a thread of the class while the test waits on its own, so m_heard and the hold
// flags are touched under m_lock. One condition variable serves both waits, the test's for events
// and the callback's for its release.
class DeviceEvents final : public NolmUnknown<INolmDeviceCallback> {
public:
    DeviceEvents() : NolmMulti(IID_INolmDeviceCallback) {}
    HRESULT OnDeviceEvent(REFIID, IUnknown* bag, LONG event, VARIANT value) override {
        NolmRef<INolmMedia> media;
        bag->QueryInterface(IID_INolmMedia, media.Out());
        // Everything needed is copied out of the bag before the lock is taken; no interface
        // pointer is kept after the callback returns.
        Heard heard{event, u"", Number(media.Get(), 11112), Number(media.Get(), 11110),
                    value.vt == VT_I4 ? value.lVal : -1};
        VARIANT text;
        VariantInit(&text);
        if (SUCCEEDED(media->GetProperty(11122, &text)) && text.vt == VT_BSTR && text.bstrVal != nullptr) {
            heard.text = text.bstrVal;
        }
        VariantClear(&text);
        // A unique_lock, because the wait below has to give the mutex up: otherwise WaitFor and
        // LetGo would block for as long as an event is held.
        std::unique_lock<std::mutex> guard(m_lock);
        m_heard.push_back(heard);
        m_changed.notify_all();
        // The event is already recorded and announced at this point, so WaitFor can return while
        // the callback is still held inside.
        if (event == m_holdOn) {
            // The flag is checked before waiting, so a LetGo that came first is not lost, and once
            // set it stays set: later events of this code pass straight through. The time limit
            // keeps a failed test from hanging.
            m_changed.wait_for(guard, std::chrono::seconds(30), [&] { return m_released; });
        }
        return S_OK;
    }
    // Event `event` is held in the callback (the class's watch with it) until LetGo.
    void HoldOn(LONG event) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_holdOn = event;
    }
    void LetGo() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_released = true;
        // All waiters are woken, since a test in WaitFor and a held callback wait on the same
        // condition variable.
        m_changed.notify_all();
    }
    // Waits (30 s at most) until `count` events came; what came by then.
    std::vector<Heard> WaitFor(size_t count) {
        std::unique_lock<std::mutex> guard(m_lock);
        // The list may be longer than asked for, or shorter after the time limit. That is why the
        // tests assert the exact size before they index it.
        m_changed.wait_for(guard, std::chrono::seconds(30), [&] { return m_heard.size() >= count; });
        return m_heard;
    }
    std::vector<Heard> SoFar() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_heard;
    }

private:
    // -1 stands for a property that is missing or is not VT_I4, so a comparison with an expected
    // kind fails instead of reading another field.
    static LONG Number(INolmMedia* media, LONG id) {
        VARIANT value;
        VariantInit(&value);
        const LONG number = SUCCEEDED(media->GetProperty(id, &value)) && value.vt == VT_I4 ? value.lVal : -1;
        VariantClear(&value);
        return number;
    }
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Heard> m_heard;
    // Until HoldOn names an event code, -1 matches none of the events the tests wait for.
    LONG m_holdOn = -1;
    bool m_released = false;
};

// Makes a class but does not open it: a test that needs the watch calls OpenClass itself. class_
// and devices_ are two interfaces of one object.
class DeviceClassTest : public ::testing::Test {
protected:
    void SetUp() override {
        scenario_ = TestSupport::MakeScratchFolder("tv-device-class") + "/tuners";
        TestSupport::WriteFileBytes(scenario_, "[tuner]\nname = A\nkey = A\n[tuner]\nname = B\nkey = B\n");
        // Set before the core and the class are made, so that both find this test's tuners.
        setenv("VELMORA_SIMTV", scenario_.c_str(), 1);
        ASSERT_EQ(CreateObjectFromLibrary(reinterpret_cast<const void*>(&ClassAnchor), u"Nolm.dll", CLSID_NolmManager,
                                          nullptr, 0, IID_INolmCsManager, core_.Out()),
                  S_OK);
        ASSERT_EQ(core_->Initialize(0, 4, 0, 0), S_OK);
        NolmRef<IClassFactory> factory;
        // The factory comes from the module's own entry point, so the class under test is the one
        // linked here and not one looked up in a registry.
        ASSERT_EQ(DllGetClassObject(CLSID_NolmTvDeviceClass, IID_IClassFactory, factory.Out()), S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_INolmClass, class_.Out()), S_OK);
        ASSERT_EQ(class_->QueryInterface(IID_INolmDeviceClass, devices_.Out()), S_OK);
    }
    void TearDown() override {
        // Empty if SetUp failed early. The class is closed before its references go, which ends
        // its watch; a test that has closed it already has it closed a second time here.
        if (class_) {
            class_->CloseClass();
        }
        // Both references to the class are dropped before the core, which was made first and goes
        // last.
        devices_ = {};
        class_ = {};
        core_ = {};
        unsetenv("VELMORA_SIMTV");
    }
    // The tuners' scenario replaced in one step: SimTv reads the whole file at each look, and one
    // written in place is empty for a moment (every tuner gone, then back).
    void Rewrite(const std::string& text) {
        // The new file lies beside the old one, in the same folder, so the rename replaces it in
        // one step and a reader finds either the old text or the new one.
        TestSupport::WriteFileBytes(scenario_ + ".new", text);
        ASSERT_EQ(std::rename((scenario_ + ".new").c_str(), scenario_.c_str()), 0);
    }
    // A class of this module besides the fixture's, open with `events` as its callback.
    NolmRef<INolmClass> OpenAnotherClass(DeviceEvents* events) {
        NolmRef<IClassFactory> factory;
        NolmRef<INolmClass> made;
        NolmRef<INolmDeviceClass> devices;
        // The chain stops at the first failure and gives an empty reference, which the caller
        // asserts on. The callback is set after the class is open, in the same order as in the
        // tests.
        if (FAILED(DllGetClassObject(CLSID_NolmTvDeviceClass, IID_IClassFactory, factory.Out())) ||
            FAILED(factory->CreateInstance(nullptr, IID_INolmClass, made.Out())) || FAILED(made->OpenClass(0)) ||
            FAILED(made->QueryInterface(IID_INolmDeviceClass, devices.Out())) ||
            FAILED(devices->SetDeviceCallback(IID_INolmDeviceCallback, events))) {
            return {};
        }
        return made;
    }
    // A bag of the core; `kind` < 0 leaves the media kind out.
    NolmRef<INolmMedia> Bag(LONG kind, const std::u16string& name = std::u16string()) {
        NolmRef<INolmMedia> media;
        core_->CreateObject(1, IID_INolmMedia, media.Out());
        VARIANT value;
        VariantInit(&value);
        if (kind >= 0) {
            value.vt = VT_I4;
            value.lVal = kind;
            media->PutProperty(11112, value);
            // The bag gets the class kind together with the media kind: 3 is what the class itself
            // answers for 11110. The type is still VT_I4 from above.
            value.lVal = 3;
            media->PutProperty(11110, value);
        }
        if (!name.empty()) {
            value.vt = VT_BSTR;
            // Borrowed from name and not a BSTR of its own, so value is never cleared here.
            value.bstrVal = const_cast<char16_t*>(name.c_str());
            media->PutProperty(11122, value);
        }
        return media;
    }
    // An empty result can mean a failed call, a null list or no tuners at all, so a test that
    // expects no names cannot tell these apart.
    std::vector<std::u16string> Listed() {
        NolmRef<INolmMediaList> list;
        std::vector<std::u16string> names;
        // The temporary bag lives until the whole condition has been evaluated, so its pointer
        // holds for the call.
        if (FAILED(devices_->EnumObjects(IID_INolmMedia, Bag(5).Get(), IID_INolmMediaList, list.Out())) || !list) {
            return names;
        }
        LONG count = 0;
        list->GetCount(&count);
        for (LONG i = 0; i < count; ++i) {
            VARIANT value;
            VariantInit(&value);
            list->GetItemProperty(i, 11122, &value);
            names.push_back(value.vt == VT_BSTR ? value.bstrVal : u"?");
            VariantClear(&value);
        }
        return names;
    }

    std::string scenario_;
    NolmRef<INolmCsManager> core_;
    NolmRef<INolmClass> class_;
    NolmRef<INolmDeviceClass> devices_;
};

// Asks the class for its own properties and refusals; it is never opened, so no watch runs.
TEST_F(DeviceClassTest, TheClassAnswersItsKindsAndOffersNoReaderOrWriter) {
    struct Case {
        LONG id;
        VARTYPE type;
        LONG number;
    };
    for (const Case& c : {Case{11112, VT_I4, 5}, Case{11110, VT_I4, 3}, Case{11122, VT_EMPTY, 0}, Case{0, VT_EMPTY, 0}}) {
        VARIANT value;
        value.vt = VT_BSTR; // overwritten whole
        // All bits set, so leftovers show: if only the type were written, the empty rows would
        // read -1 from the low 32 bits and not 0.
        value.ullVal = 0xFFFFFFFFFFFFFFFFull;
        EXPECT_EQ(class_->GetProperty(c.id, &value), S_OK) << c.id;
        EXPECT_EQ(value.vt, c.type) << c.id;
        EXPECT_EQ(c.type == VT_I4 ? value.lVal : static_cast<LONG>(value.ullVal), c.number) << c.id;
    }
    EXPECT_EQ(class_->GetProperty(11112, nullptr), E_POINTER);
    // Shared by the two refused calls below and checked once after them: neither may write a
    // pointer.
    void* made = nullptr;
    EXPECT_EQ(class_->GetReader(IID_INolmMedia, Bag(5).Get(), IID_IUnknown, &made), NOLM_E_NOT_OFFERED);
    EXPECT_EQ(class_->GetWriter(IID_INolmMedia, Bag(5).Get(), IID_IUnknown, &made), NOLM_E_NOT_OFFERED);
    EXPECT_EQ(made, nullptr);
    // S_FALSE keeps the module loaded: the fixture still holds a class whose code lies in it.
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE) << "the class lives";

    // What the core reads before it makes the class: its id, the TV class kind and the tuner media kind.
    CLSID clsid{};
    LONG classKind = 0;
    LONG mediaKind = 0;
    ASSERT_EQ(NolmGetClassInfo(nullptr, &clsid, &classKind, &mediaKind), S_OK);
    EXPECT_TRUE(clsid == CLSID_NolmTvDeviceClass);
    EXPECT_EQ(classKind, 3);
    EXPECT_EQ(mediaKind, 5);
    // Each of the three outputs is left out in turn, since each is required on its own.
    EXPECT_EQ(NolmGetClassInfo(nullptr, nullptr, &classKind, &mediaKind), E_POINTER);
    EXPECT_EQ(NolmGetClassInfo(nullptr, &clsid, nullptr, &mediaKind), E_POINTER);
    EXPECT_EQ(NolmGetClassInfo(nullptr, &clsid, &classKind, nullptr), E_POINTER);
}

// The source must be a tuner, media kind 5; after that the destination decides. A destination bag
// without a kind asks for the tuner converter itself.
TEST_F(DeviceClassTest, TheDestinationsMediaKindChoosesTheConverter) {
    enum Made { Tuner, Recorder, Chronix, QWire, Preview, None };
    struct Case {
        LONG sourceKind;
        LONG destinationKind; // < 0: none
        Made made;
    };
    // Destinations 2 and 8 share the recorder, and 1 has no converter. The last row has the
    // recorder's destination with source kind 4, which shows that the source is checked as well.
    const Case cases[] = {{5, -1, Tuner},  {5, 2, Recorder}, {5, 8, Recorder}, {5, 14, Chronix},
                          {5, 13, QWire},  {5, 1, None},     {5, 4, Preview},  {4, 2, None}};
    for (const Case& c : cases) {
        NolmRef<INolmConverter> converter;
        const HRESULT hr = class_->GetConverter(IID_INolmMedia, Bag(c.sourceKind, kNameOne).Get(), IID_INolmMedia,
                                                Bag(c.destinationKind).Get(), IID_INolmConverter, converter.Out());
        // Set after the call and before the checks, so that a failure below names the pair of
        // kinds.
        SCOPED_TRACE(testing::Message() << c.sourceKind << " to " << c.destinationKind);
        if (c.made == None) {
            EXPECT_EQ(hr, E_FAIL);
            EXPECT_FALSE(converter);
            continue;
        }
        ASSERT_EQ(hr, S_OK);
        INolmConverter* face = converter.Get();
        // Each of the five casts is compared with the table, so a row proves which converter was
        // made and also that it is none of the others.
        EXPECT_EQ(dynamic_cast<CNolmTvDeviceTuner*>(face) != nullptr, c.made == Tuner);
        EXPECT_EQ(dynamic_cast<CNolmTvDeviceRecorder*>(face) != nullptr, c.made == Recorder);
        EXPECT_EQ(dynamic_cast<CNolmTvDeviceChronix*>(face) != nullptr, c.made == Chronix);
        EXPECT_EQ(dynamic_cast<CNolmTvDeviceQWireOut*>(face) != nullptr, c.made == QWire);
        EXPECT_EQ(dynamic_cast<CNolmTvDevicePreview*>(face) != nullptr, c.made == Preview);
    }
    void* made = nullptr;
    // The kinds are right but the interface is not, so the failure is that of the interface query,
    // not the E_FAIL of an unknown pair.
    EXPECT_EQ(class_->GetConverter(IID_INolmMedia, Bag(5).Get(), IID_INolmMedia, Bag(2).Get(), IID_INolmDeviceClass,
                                   &made),
              E_NOINTERFACE)
        << "a face the recorder has not: no converter";
    EXPECT_EQ(class_->GetConverter(IID_INolmMedia, nullptr, IID_INolmMedia, Bag(2).Get(), IID_INolmConverter, &made),
              E_POINTER);
    EXPECT_EQ(class_->GetConverter(IID_INolmMedia, Bag(5).Get(), IID_INolmMedia, nullptr, IID_INolmConverter, &made),
              E_POINTER);
    EXPECT_EQ(class_->GetConverter(IID_INolmMedia, Bag(5).Get(), IID_INolmMedia, Bag(2).Get(), IID_INolmConverter,
                                   nullptr),
              E_POINTER);

    NolmRef<INolmObject> object;
    EXPECT_EQ(class_->GetObject(IID_INolmMedia, Bag(5, kNameOne).Get(), IID_INolmObject, object.Out()), S_OK);
    EXPECT_NE(dynamic_cast<CNolmTvDeviceObject*>(object.Get()), nullptr);
    // Objects exist for media kind 5 alone. The failing calls from here on share one pointer, and
    // the check at the end expects it still null.
    EXPECT_EQ(class_->GetObject(IID_INolmMedia, Bag(2, kNameOne).Get(), IID_INolmObject, &made), E_FAIL);
    EXPECT_EQ(class_->GetObject(IID_INolmMedia, Bag(-1).Get(), IID_INolmObject, &made), E_FAIL) << "no kind";
    EXPECT_EQ(class_->GetObject(IID_INolmMedia, nullptr, IID_INolmObject, &made), E_POINTER);
    EXPECT_EQ(made, nullptr);
}

// One class is led through each kind of event in turn. The expected count grows by one per step,
// so an event too many at one step shows as a wrong size at a later one.
TEST_F(DeviceClassTest, TunersAreListedAndTheirChangesReachTheCallbackOnceOpen) {
    DeviceEvents* events = new DeviceEvents();
    NolmRef<INolmDeviceCallback> heldByTest(events);
    NolmRef<INolmMediaList> list;
    EXPECT_EQ(devices_->EnumObjects(IID_INolmMedia, Bag(5).Get(), IID_INolmMediaList, nullptr), E_INVALIDARG);
    // A foreign media kind is not an error here: the call succeeds and leaves the list empty,
    // unlike GetObject, which fails.
    EXPECT_EQ(devices_->EnumObjects(IID_INolmMedia, Bag(2).Get(), IID_INolmMediaList, list.Out()), S_OK);
    EXPECT_FALSE(list) << "not this class's devices";

    ASSERT_EQ(class_->OpenClass(0), S_OK);
    EXPECT_EQ(Listed(), (std::vector<std::u16string>{kNameOne, kNameTwo}));
    ASSERT_EQ(devices_->SetDeviceCallback(IID_INolmDeviceCallback, events), S_OK);
    // The tuners already present when the callback is set are not announced; only later changes
    // are.
    EXPECT_EQ(events->SoFar().size(), 0u);

    Rewrite("[tuner]\nname = A\nkey = A\n");
    std::vector<Heard> heard = events->WaitFor(1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].event, 2);
    // The name of the tuner that went, although the scenario no longer lists it: the class must
    // remember what it had.
    EXPECT_EQ(heard[0].text, kNameTwo);
    EXPECT_EQ(heard[0].mediaKind, 5);
    EXPECT_EQ(heard[0].classKind, 3);
    EXPECT_EQ(heard[0].value, 0);
    EXPECT_EQ(Listed(), (std::vector<std::u16string>{kNameOne}));

    // Committed channel data, signalled through the global event: one event with an empty text.
    const HANDLE changed = CreateGlobalEvent(kChannelDataChangedEvent, TRUE);
    ASSERT_NE(changed, nullptr);
    // Nothing is passed with the signal, which is why the event that follows carries no name.
    SetEvent(changed);
    heard = events->WaitFor(2);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].event, 48);
    EXPECT_EQ(heard[1].text, u"");

    // A notice of the resource client on the class's window (kind 2) is reported, other kinds only freed.
    auto* cls = dynamic_cast<CNolmTvDeviceClass*>(class_.Get());
    // The window is reached through the concrete class; the interfaces used so far do not offer
    // it.
    ASSERT_NE(cls, nullptr);
    ASSERT_TRUE(cls->Window());
    // The order matters: messages posted to one window are taken in turn, so once the notice of
    // kind 2 has arrived, the record of kind 0 has been dealt with too, and a size of exactly 3
    // shows that it was not reported.
    for (LONG kind : {0, 2}) {
        auto* record = new ResourceEventRecord;
        record->code = kind;
        record->first.vt = VT_BSTR;
        record->first.bstrVal = SysAllocString(kind == 2 ? u"notice" : u"taken");
        // The message carries the bare pointer, so a successful post hands the record and its
        // string over to the window's side.
        ASSERT_TRUE(PostMessageW(cls->Window(), NOLM_WM_RESOURCE_EVENT, 0, reinterpret_cast<LPARAM>(record)));
    }
    // Served on the class's own window thread: this thread dispatches nothing.
    heard = events->WaitFor(3);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[2].event, 39);
    EXPECT_EQ(heard[2].text, u"notice");

    // A scenario that does not parse lists no tuner: the last one goes.
    Rewrite("[tuner]\nname = A\nkey = A\nnot a line\n");
    heard = events->WaitFor(4);
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[3].event, 2);
    EXPECT_EQ(heard[3].text, kNameOne);
    // The file still names tuner A, but the bad line voids the whole scenario and not just itself.
    EXPECT_EQ(Listed(), std::vector<std::u16string>{});

    // Without a callback, changes are dropped; closed, nothing is watched.
    ASSERT_EQ(devices_->SetDeviceCallback(IID_INolmDeviceCallback, nullptr), S_OK);
    SetEvent(changed);
    EXPECT_EQ(class_->CloseClass(), S_OK);
    // Counted after CloseClass, so that the signal just set has had its chance: the four events
    // from before are still all there are.
    EXPECT_EQ(events->SoFar().size(), 4u);
    // The event is global, so it is not left signalled for a class that opens it later.
    ResetEvent(changed);
    CloseHandle(changed);
}

// Every open device class of the user (the core's own too) watches the one global event and resets it
// once woken: a class that was away from its wait, reporting a tuner, when the event was set still
// sends its one event 48, though another class reset the event before it looked.
TEST_F(DeviceClassTest, ChannelDataReachesAClassThatWasReportingWhenAnotherResetTheEvent) {
    // Two classes with a callback each: this one will be stopped in the middle of a report, while
    // the other goes on and resets the event.
    auto* held = new DeviceEvents();
    NolmRef<INolmDeviceCallback> heldByTest(held);
    auto* other = new DeviceEvents();
    NolmRef<INolmDeviceCallback> otherByTest(other);
    // An ASSERT leaves the test at once. The destructor then still frees the held callback, so
    // that closing the class does not have to sit out the 30 seconds.
    struct Releaser {
        DeviceEvents* events;
        ~Releaser() { events->LetGo(); }
    } releaser{held};
    NolmRef<INolmClass> second = OpenAnotherClass(other);
    ASSERT_TRUE(second);
    ASSERT_EQ(class_->OpenClass(0), S_OK);
    ASSERT_EQ(devices_->SetDeviceCallback(IID_INolmDeviceCallback, held), S_OK);
    // Armed before the scenario changes, so that the very first removal is caught.
    held->HoldOn(kDeviceEventRemoved);
    Rewrite("[tuner]\nname = A\nkey = A\n");
    ASSERT_EQ(held->WaitFor(1).size(), 1u) << "the fixture's class is inside its report";
    // Both classes saw tuner B go. The other one's callback returned at once, so it can wait for
    // the event while the first cannot.
    ASSERT_EQ(other->WaitFor(1).size(), 1u);

    const HANDLE changed = CreateGlobalEvent(kChannelDataChangedEvent, TRUE);
    ASSERT_NE(changed, nullptr);
    SetEvent(changed);
    // Only this class can answer now, as the fixture's is still inside its callback.
    std::vector<Heard> heard = other->WaitFor(2);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].event, 48);
    // A wait of 0 only looks at the state. The time-out shows that the event is already reset
    // before the held class gets to see it.
    EXPECT_EQ(WaitForSingleObject(changed, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "reset once seen";

    held->LetGo();
    // Back from its report, the class finds the event unsignalled and must still send 48, so it
    // cannot go by the state of the event alone.
    heard = held->WaitFor(2);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].event, 2);
    EXPECT_EQ(heard[1].event, 48);
    EXPECT_EQ(heard[1].text, u"");
    EXPECT_EQ(second->CloseClass(), S_OK);
    EXPECT_EQ(class_->CloseClass(), S_OK);
    // Both classes are closed before the counts are read, so a late second event would already be
    // in the lists.
    EXPECT_EQ(held->SoFar().size(), 2u) << "one event for the one set";
    EXPECT_EQ(other->SoFar().size(), 2u);
    CloseHandle(changed);
}

// The class's window is made, served and destroyed by the class's own thread, so the class may be
// released on another thread than the one that made it (as a recording that outlives its device
// does) and records still queued for the window go with it.
TEST_F(DeviceClassTest, TheClassWindowLivesOnTheClassThreadWhicheverThreadReleasesTheClass) {
    // Taken as a baseline because the fixture's own class is alive and counted; the test compares
    // with this number and not with zero.
    const long before = CNolmTvDeviceClass::LiveCount();
    // On failure the reference stays empty, which the caller asserts on. That keeps the assertion
    // on the test's own thread when this runs on another.
    const auto make = [](NolmRef<INolmClass>& made) {
        NolmRef<IClassFactory> factory;
        if (SUCCEEDED(DllGetClassObject(CLSID_NolmTvDeviceClass, IID_IClassFactory, factory.Out()))) {
            factory->CreateInstance(nullptr, IID_INolmClass, made.Out());
        }
    };
    const auto post = [](INolmClass* made, LONG kind) {
        auto* record = new ResourceEventRecord;
        record->code = kind;
        record->first.vt = VT_BSTR;
        record->first.bstrVal = SysAllocString(u"notice");
        const HWND window = dynamic_cast<CNolmTvDeviceClass*>(made)->Window();
        // The record changes hands only when the post succeeds. If it fails, nobody will receive
        // it, so the string and the record are freed here.
        if (!PostMessageW(window, NOLM_WM_RESOURCE_EVENT, 0, reinterpret_cast<LPARAM>(record))) {
            VariantClear(&record->first);
            delete record;
            return false;
        }
        return true;
    };
    // One round for each direction, so that both the making and the releasing happen once on a
    // foreign thread.
    for (const bool madeElsewhere : {false, true}) {
        SCOPED_TRACE(madeElsewhere ? "made on a thread that has ended, released here"
                                   : "made here, released on another thread");
        NolmRef<INolmClass> made;
        if (madeElsewhere) {
            std::thread maker([&] { make(made); });
            // The maker has ended before the window is used. A window goes with the thread that
            // created it, so one that still answers afterwards cannot belong to the maker.
            maker.join();
        } else {
            make(made);
        }
        ASSERT_TRUE(made);
        ASSERT_NE(dynamic_cast<CNolmTvDeviceClass*>(made.Get())->Window(), HWND{});
        NolmRef<INolmDeviceClass> device;
        ASSERT_EQ(made->QueryInterface(IID_INolmDeviceClass, device.Out()), S_OK);
        auto* events = new DeviceEvents();
        NolmRef<INolmDeviceCallback> heldByTest(events);
        ASSERT_EQ(made->OpenClass(0), S_OK);
        ASSERT_EQ(device->SetDeviceCallback(IID_INolmDeviceCallback, events), S_OK);
        ASSERT_TRUE(post(made.Get(), 2));
        // The notice is delivered while this thread only waits and dispatches no messages.
        ASSERT_EQ(events->WaitFor(1).size(), 1u);
        EXPECT_EQ(events->SoFar()[0].event, 39);
        EXPECT_EQ(made->CloseClass(), S_OK);
        // Left in the window's queue: freed when the window goes.
        ASSERT_TRUE(post(made.Get(), 0));
        // This reference has to go first: only then is the one in made the last, so that the class
        // ends on the thread chosen below.
        device = {};
        if (madeElsewhere) {
            made = {};
        } else {
            std::thread releaser([&] { made = {}; });
            // The count below is read only after the release on the other thread has finished.
            releaser.join();
        }
        // Back at the baseline as soon as the release returns, with a record still queued for the
        // window.
        EXPECT_EQ(CNolmTvDeviceClass::LiveCount(), before);
    }
}

// Needs neither tuners nor a core, so it stands outside the fixture and sets up its own registry
// folder, before the first call that writes.
TEST(TvDeviceModuleTest, RegistrationWritesEveryClassAndTheAppIdAndRemovalKeepsTheirParentKeys) {
    setenv("VELMORA_REGISTRY_DIR", (TestSupport::MakeScratchFolder("tv-device-registration") + "/registry").c_str(), 1);
    ASSERT_EQ(DllRegisterServer(), S_OK);
    // The entries are looked for in the user hive, under Software\Classes.
    Os::RegistryStore& user = Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser);
    const std::u16string classes = u"Software\\Classes\\";
    const std::u16string appId = u"{B9321047-52D6-411E-B293-3F8E717E816F}";
    const std::u16string typeLib = u"{260B1C84-AABD-45BA-9698-2859873FDC4B}";
    // The path expected in InprocServer32. It is converted because the registry strings compared
    // below are UTF-16.
    const std::u16string module = Os::Utf8ToUtf16(ModulePathOf(reinterpret_cast<const void*>(&ClassAnchor)));
    const std::u16string deviceClass = classes + u"CLSID\\{DB898EE6-595C-452F-993B-2E21C3AE49CA}";
    const std::u16string qwire = classes + u"CLSID\\{6DDFA73F-4977-4B00-879C-E7FDE3A34EE8}";
    const std::u16string preview = classes + u"CLSID\\{BF37E3A8-02EB-4679-B2CE-F563F21814B2}";
    const struct {
        std::u16string key;
        // An empty name addresses the default value of the key.
        std::u16string name;
        std::u16string value;
    } strings[] = {
        {classes + u"AppID\\" + appId, u"", u"NolmTvDevice"},
        {classes + u"AppID\\NolmTvDevice.NOLM", u"AppID", appId},
        {classes + u"NolmTvDevice.NolmTvDeviceClass.1", u"", u"NolmTvDeviceClass Class"},
        {classes + u"NolmTvDevice.NolmTvDeviceClass.1\\CLSID", u"", u"{DB898EE6-595C-452F-993B-2E21C3AE49CA}"},
        {classes + u"NolmTvDevice.NolmTvDeviceClass\\CurVer", u"", u"NolmTvDevice.NolmTvDeviceClass.1"},
        {deviceClass, u"", u"NolmTvDeviceClass Class"},
        {deviceClass, u"AppID", appId},
        {deviceClass + u"\\ProgID", u"", u"NolmTvDevice.NolmTvDeviceClass.1"},
        {deviceClass + u"\\VersionIndependentProgID", u"", u"NolmTvDevice.NolmTvDeviceClass"},
        {deviceClass + u"\\InprocServer32", u"", module},
        {deviceClass + u"\\InprocServer32", u"ThreadingModel", u"Both"},
        {deviceClass + u"\\TypeLib", u"", typeLib},
        {qwire + u"\\InprocServer32", u"ThreadingModel", u"Apartment"},
        {preview, u"", u"NolmTvDevicePreview Class"},
        {classes + u"CLSID\\{ECB568CA-5F5C-4845-81A0-1E15DF5F4E58}\\ProgID", u"", u"NolmTvDevice.NolmChannelInfo.1"},
        {classes + u"CLSID\\{9ED78F22-F325-4A99-B7AA-AC35FB3AEFA4}\\ProgID", u"", u"NolmTvDevice.NolmTvDeviceRecorder.1"},
    };
    for (const auto& expected : strings) {
        Os::RegistryKey key;
        std::u16string value;
        // Stops at the first key that cannot be opened, since the values read after it would mean
        // nothing; a wrong value, by contrast, lets the loop go on.
        ASSERT_EQ(Os::RegistryKey::Open(user, expected.key, key), Os::RegistryStatus::Success)
            << Os::Utf16ToUtf8(expected.key);
        EXPECT_EQ(key.QueryString(expected.name, value), Os::RegistryStatus::Success) << Os::Utf16ToUtf8(expected.key);
        EXPECT_EQ(value, expected.value) << Os::Utf16ToUtf8(expected.key);
    }
    EXPECT_FALSE(user.KeyExists(deviceClass + u"\\Programmable"));
    EXPECT_FALSE(user.KeyExists(classes + u"TypeLib\\" + typeLib)) << "the classes name it; no library is registered";

    ASSERT_EQ(DllUnregisterServer(), S_OK);
    // Removal takes away the keys of the module's own classes and its AppID, while the shared
    // parents CLSID and AppID, which hold other modules' entries too, must remain.
    EXPECT_FALSE(user.KeyExists(deviceClass));
    EXPECT_FALSE(user.KeyExists(preview));
    EXPECT_FALSE(user.KeyExists(classes + u"NolmTvDevice.NolmTvDeviceClass"));
    EXPECT_FALSE(user.KeyExists(classes + u"AppID\\" + appId));
    EXPECT_TRUE(user.KeyExists(classes + u"AppID")) << "never removed";
    EXPECT_TRUE(user.KeyExists(classes + u"CLSID")) << "never removed";
    // Cleared so that later tests in this process do not go on using this folder.
    unsetenv("VELMORA_REGISTRY_DIR");
}

} // namespace
} // namespace Velmora::NolmDevices::ClassTesting
