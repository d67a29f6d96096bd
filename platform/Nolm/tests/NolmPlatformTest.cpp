// The core's platform objects: bags, media lists, pictures, the resource manager (the tuners'
// arbiter) and its script, and the simulated tuners as the hardware enumerator lists them.
#include "NolmBags.h"
#include "ResourceManager.h"

#include "COM/ClassRegistry.h"
#include "COM/ModuleLoader.h"
#include "Nolm/NolmInterfaces.h"
#include "Nolm/NolmTunerPreview.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <mutex>
#include <string>
#include <vector>

// Drives the core's COM objects through their interfaces and checks results, error codes and the
// order of events. Make gets objects from the core linked into the test, through the function
// declared here, while LoadedCore and CoreOverThePlugins load the built library by path. Scenarios
// and arbiter scripts are scratch files named by environment variables, which must be set before
// the enumerator or the client that depends on them is made. Those variables belong to the whole
// process, so the tests that set one clear it at their end.
extern "C" Velmora::HRESULT DllGetClassObject(Velmora::REFCLSID clsid, Velmora::REFIID iid, void** object);

namespace Velmora {
namespace {

using NolmStandIn::Ref;
constexpr uint32_t kLongWaitMs = 20000;

// A number VARIANT owns no memory, so it can be passed as a temporary and needs no VariantClear.
VARIANT Number(LONG number) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = number;
    return value;
}

// A text VARIANT over `text` (not owned: for arguments only).
VARIANT Text(const std::u16string& text) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    // Points into the string's own buffer, without the length prefix that SysAllocString would
    // add. The string must outlive the call, and the VARIANT must never reach VariantClear, which
    // would free memory it does not own.
    value.bstrVal = const_cast<char16_t*>(text.c_str());
    return value;
}

LONG NumberIn(INolmMedia* bag, LONG id) {
    return NolmStandIn::NumberOf(bag, id);
}

// A new object of the core library's class `clsid` (the core's objects are this test's own).
template <class T> Ref<T> Make(REFCLSID clsid, REFIID iid) {
    // Failure shows only as an empty Ref, because the HRESULTs are not passed on. Nothing checks
    // that `T` is the interface `iid` names, since the pointer is handed over untyped, so the two
    // must be kept in step by the caller.
    Ref<IClassFactory> factory;
    Ref<T> made;
    if (SUCCEEDED(DllGetClassObject(clsid, IID_IClassFactory, factory.Out()))) {
        factory->CreateInstance(nullptr, iid, made.Out());
    }
    return made;
}

TEST(NolmObjectsTest, BagsCloneIndependentlyAndAnswerMissingIdsEmpty) {
    Ref<INolmMedia> bag = Make<INolmMedia>(CLSID_NolmMedia, IID_INolmMedia);
    ASSERT_TRUE(bag);
    ASSERT_EQ(bag->PutProperty(7, Number(70)), S_OK);
    Ref<INolmMedia> copy;
    ASSERT_EQ(bag->Clone(IID_INolmMedia, copy.Out()), S_OK);
    ASSERT_EQ(copy->PutProperty(7, Number(71)), S_OK);
    ASSERT_EQ(copy->PutProperty(8, Number(80)), S_OK);
    EXPECT_EQ(NumberIn(bag.Get(), 7), 70) << "the clone is a copy of its own";
    EXPECT_EQ(NumberIn(copy.Get(), 7), 71);

    // Id 8 was put in the copy alone, so the original must fail to find it. The VARIANT starts as
    // the number 5 to show that the failed call itself resets it to VT_EMPTY.
    VARIANT value = Number(5);
    EXPECT_TRUE(FAILED(bag->GetProperty(8, &value)));
    EXPECT_EQ(value.vt, VT_EMPTY);
    ASSERT_EQ(bag->CopyFrom(IID_INolmMedia, copy.Get()), S_OK);
    EXPECT_EQ(NumberIn(bag.Get(), 8), 80);
    ASSERT_EQ(bag->ClearProperties(), S_OK);
    // Starts at 1 so that the zero below can only have come from the call.
    ULONG count = 1;
    LONG* ids = nullptr;
    VARIANT* values = nullptr;
    ASSERT_EQ(bag->GetAllProperties(&count, &ids, &values), S_OK);
    EXPECT_EQ(count, 0u);
    NolmStandIn::FreeProperties(count, ids, values);

    // Every output pointer must be given.
    EXPECT_EQ(bag->GetProperty(7, nullptr), E_POINTER);
    EXPECT_EQ(bag->Clone(IID_INolmMedia, nullptr), E_POINTER);
    EXPECT_EQ(bag->CopyFrom(IID_INolmMedia, nullptr), E_POINTER);
    EXPECT_EQ(bag->GetAllProperties(nullptr, &ids, &values), E_POINTER);
}

TEST(NolmObjectsTest, ListsMakeEmptyEntriesCopyWhatIsAddedAndRefuseIndexesPastTheEnd) {
    Ref<INolmMediaList> list = Make<INolmMediaList>(CLSID_NolmMediaList, IID_INolmMediaList);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->SetCount(3), S_OK);
    LONG count = 0;
    ASSERT_EQ(list->GetCount(&count), S_OK);
    EXPECT_EQ(count, 3);
    for (LONG i = 0; i < count; ++i) {
        // Starts at 1 for the same reason: an entry made by SetCount must itself report no
        // properties.
        ULONG properties = 1;
        LONG* ids = nullptr;
        VARIANT* values = nullptr;
        ASSERT_EQ(list->GetItemProperties(i, &properties, &ids, &values), S_OK);
        EXPECT_EQ(properties, 0u) << i;
        NolmStandIn::FreeProperties(properties, ids, values);
    }

    // One bag is added twice with its value changed in between. After the three empty entries
    // these become entry 3 with value 1 and entry 4 with value 2; a list that kept the caller's
    // pointer would show 2 in both.
    Ref<INolmMedia> bag = Make<INolmMedia>(CLSID_NolmMedia, IID_INolmMedia);
    ASSERT_EQ(bag->PutProperty(11122, Number(1)), S_OK);
    ASSERT_EQ(list->Add(IID_INolmMedia, bag.Get()), S_OK);
    ASSERT_EQ(bag->PutProperty(11122, Number(2)), S_OK);
    ASSERT_EQ(list->Add(IID_INolmMedia, bag.Get()), S_OK);
    VARIANT value;
    VariantInit(&value);
    ASSERT_EQ(list->GetItemProperty(3, 11122, &value), S_OK);
    EXPECT_EQ(value.lVal, 1) << "the caller's bag was copied, not kept";
    // Adds a property to entry 4 through the list. The entry object fetched next must show it
    // beside the value that was copied in.
    ASSERT_EQ(list->PutItemProperty(4, 500, Number(9)), S_OK);
    Ref<INolmMedia> entry;
    ASSERT_EQ(list->GetItem(4, IID_INolmMedia, entry.Out()), S_OK);
    EXPECT_EQ(NumberIn(entry.Get(), 11122), 2);
    EXPECT_EQ(NumberIn(entry.Get(), 500), 9);

    // The list holds five entries, 0 to 4, so 5 is the first index past the end and -1 the first
    // one below the start.
    for (LONG past : {5, -1}) {
        EXPECT_EQ(list->GetItemProperty(past, 11122, &value), E_INVALIDARG) << past;
        EXPECT_EQ(list->PutItemProperty(past, 11122, Number(1)), E_INVALIDARG) << past;
        Ref<INolmMedia> none;
        EXPECT_EQ(list->GetItem(past, IID_INolmMedia, none.Out()), E_INVALIDARG) << past;
    }
    EXPECT_EQ(list->SetCount(-1), E_INVALIDARG);
    EXPECT_EQ(list->Add(IID_INolmMedia, nullptr), E_POINTER);
    EXPECT_EQ(list->GetCount(nullptr), E_POINTER);
    EXPECT_EQ(list->GetItem(0, IID_INolmMedia, nullptr), E_POINTER);
    ASSERT_EQ(list->Clear(), S_OK);
    ASSERT_EQ(list->GetCount(&count), S_OK);
    EXPECT_EQ(count, 0);
}

TEST(NolmObjectsTest, LargeBagsAndListsKeepEveryValueAndAHandedOutEntryStaysTheLists) {
    // More properties than a bag holds in place, put out of order, a text among them and one replaced:
    // every value is kept and they come back in id order.
    Ref<INolmMedia> bag = Make<INolmMedia>(CLSID_NolmMedia, IID_INolmMedia);
    ASSERT_TRUE(bag);
    // Ten distinct ids. 500 and 144 are put a second time below, and the count must still be ten,
    // because a repeated id replaces its value instead of adding one.
    const LONG ids[] = {18007, 144, 11178, 18000, 1, 18005, 500, 18001, 163, 18002};
    for (const LONG id : ids) {
        ASSERT_EQ(bag->PutProperty(id, Number(id * 2)), S_OK) << id;
    }
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(u"capsule.mpg");
    ASSERT_EQ(bag->PutProperty(500, text), S_OK);
    // Frees the caller's string right after the put. The text is still read back below, so the bag
    // must hold a copy of its own.
    VariantClear(&text);
    ASSERT_EQ(bag->PutProperty(144, Number(7)), S_OK);
    ULONG count = 0;
    LONG* got = nullptr;
    VARIANT* values = nullptr;
    ASSERT_EQ(bag->GetAllProperties(&count, &got, &values), S_OK);
    ASSERT_EQ(count, std::size(ids));
    std::vector<LONG> order(got, got + count);
    EXPECT_EQ(order, (std::vector<LONG>{1, 144, 163, 500, 11178, 18000, 18001, 18002, 18005, 18007}));
    // Positions follow the sorted ids: 1 is id 144 with its replaced value 7, 3 is id 500 with the
    // text that replaced its number, and 9 is id 18007 with its first value, 36014.
    EXPECT_EQ(values[1].lVal, 7);
    ASSERT_EQ(values[3].vt, VT_BSTR);
    EXPECT_EQ(std::u16string(values[3].bstrVal), u"capsule.mpg");
    EXPECT_EQ(values[9].lVal, 18007 * 2);
    NolmStandIn::FreeProperties(count, got, values);

    // A list of more entries than one block; an entry handed out and the list change together.
    Ref<INolmMediaList> list = Make<INolmMediaList>(CLSID_NolmMediaList, IID_INolmMediaList);
    ASSERT_TRUE(list);
    Ref<INolmMedia> scratch = Make<INolmMedia>(CLSID_NolmMedia, IID_INolmMedia);
    // The same scratch bag is cleared and refilled for each entry, so every entry keeps its own
    // number only if Add copies the content.
    for (LONG i = 0; i < 600; ++i) {
        ASSERT_EQ(scratch->ClearProperties(), S_OK);
        ASSERT_EQ(scratch->PutProperty(11178, Number(i)), S_OK);
        ASSERT_EQ(list->Add(IID_INolmMedia, scratch.Get()), S_OK);
    }
    ASSERT_EQ(list->Add(IID_INolmMedia, bag.Get()), S_OK);
    VARIANT value;
    VariantInit(&value);
    // Reads the first and last numbered entries and the neighbours 255 and 256, so that an entry
    // misplaced between blocks would show as a wrong number.
    for (const LONG i : {0, 255, 256, 599}) {
        ASSERT_EQ(list->GetItemProperty(i, 11178, &value), S_OK) << i;
        EXPECT_EQ(value.lVal, i);
    }
    // Index 600 is the large bag, added after the 600 numbered entries; 500 is here a property id.
    // Its text must survive the copy into the list.
    ASSERT_EQ(list->GetItemProperty(600, 500, &value), S_OK);
    ASSERT_EQ(value.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(value.bstrVal), u"capsule.mpg");
    VariantClear(&value);
    Ref<INolmMedia> entry;
    ASSERT_EQ(list->GetItem(300, IID_INolmMedia, entry.Out()), S_OK);
    Ref<INolmMedia> again;
    ASSERT_EQ(list->GetItem(300, IID_INolmMedia, again.Out()), S_OK);
    EXPECT_EQ(entry.Get(), again.Get()) << "one object per entry";
    // Writes in both directions: a property put on the entry is read through the list, then one
    // put through the list is read from the entry.
    ASSERT_EQ(entry->PutProperty(18001, Number(41)), S_OK);
    ASSERT_EQ(list->GetItemProperty(300, 18001, &value), S_OK);
    EXPECT_EQ(value.lVal, 41);
    ASSERT_EQ(list->PutItemProperty(300, 11178, Number(-3)), S_OK);
    EXPECT_EQ(NumberIn(entry.Get(), 11178), -3);
    // Clearing drops the list's own hold on its entries, while `entry` still holds a reference, so
    // the object and its values must remain.
    ASSERT_EQ(list->Clear(), S_OK);
    EXPECT_EQ(NumberIn(entry.Get(), 18001), 41) << "a handed-out entry outlives the list's";
}

TEST(NolmObjectsTest, TheManagerMakesBagsListsAndPicturesThatCopyTheirImage) {
    Ref<INolmCsManager> core = Make<INolmCsManager>(CLSID_NolmManager, IID_INolmCsManager);
    ASSERT_TRUE(core);
    Ref<INolmMedia> early;
    // Creation is refused until Initialize has succeeded; the same call with the same arguments
    // works a few lines below.
    EXPECT_EQ(core->CreateObject(1, IID_INolmMedia, early.Out()), E_FAIL) << "not initialised yet";
    ASSERT_EQ(core->Initialize(0, 4, 0, 0), S_OK);
    Ref<INolmMedia> bag;
    Ref<INolmMediaList> list;
    Ref<IUnknown> other;
    // The first argument chooses what is made: 1 a bag, 2 a list. 3 is refused even though
    // IUnknown is asked for, which any COM object could answer.
    EXPECT_EQ(core->CreateObject(1, IID_INolmMedia, bag.Out()), S_OK);
    EXPECT_EQ(core->CreateObject(2, IID_INolmMediaList, list.Out()), S_OK);
    EXPECT_EQ(core->CreateObject(3, IID_IUnknown, other.Out()), E_INVALIDARG);
    EXPECT_EQ(core->CreateObject(1, IID_INolmMedia, nullptr), E_POINTER);

    Ref<INolmPicture> picture;
    ASSERT_EQ(core->CreatePictureObject(IID_INolmPicture, picture.Out()), S_OK);
    ASSERT_EQ(picture->PutProperty(123, Number(720)), S_OK);
    // A 40-byte header, whose first byte gives its own length, followed by 6 bytes of data. The
    // last byte, at index 45, is marked so that a shortened copy would be noticed.
    std::vector<BYTE> image(40 + 6, 0);
    image[0] = 40;
    image[45] = 0xAB;
    ASSERT_EQ(picture->SetImage(static_cast<LONG>(image.size()), image.data()), S_OK);
    image[45] = 0; // the picture holds its own copy
    LONG size = 0;
    BYTE* block = nullptr;
    ASSERT_EQ(picture->GetImage(&size, &block), S_OK);
    ASSERT_EQ(size, 46);
    EXPECT_EQ(block[0], 40);
    EXPECT_EQ(block[45], 0xAB);
    // GetImage hands out a block that the caller owns and must release with CoTaskMemFree.
    CoTaskMemFree(block);
    EXPECT_EQ(picture->SetImage(39, image.data()), E_INVALIDARG) << "shorter than its header";
    EXPECT_EQ(picture->SetImage(46, nullptr), E_POINTER);
}

// A client's callback: the events as they came, on the manager's thread.
class Events final : public NolmUnknown<INlHardwareResourceCallback> {
public:
    Events() : NolmMulti(IID_INlHardwareResourceCallback) {}
    HRESULT OnResourceEvent(LONG code, VARIANT first, VARIANT) override {
        // Runs on the manager's thread while the test reads from its own. The three lists grow
        // together under the lock, so one index describes the same event in each.
        std::lock_guard<std::mutex> guard(m_lock);
        m_codes.push_back(code);
        // An event without text still adds an empty string, which keeps the lists aligned. The
        // text is copied because the VARIANT belongs to the caller of this method.
        m_texts.push_back(first.vt == VT_BSTR && first.bstrVal != nullptr ? first.bstrVal : u"");
        m_threads.push_back(std::this_thread::get_id());
        m_changed.notify_all();
        return S_OK;
    }
    // The events once there are `count` of them (an upper limit only).
    std::vector<LONG> Await(size_t count) {
        std::unique_lock<std::mutex> guard(m_lock);
        // Returns as soon as enough events are in, or after 20 seconds with whatever has come. It
        // hands back the whole list, not just `count` events, so comparing it with an exact list
        // also catches extra events that have already arrived.
        m_changed.wait_for(guard, std::chrono::milliseconds(kLongWaitMs), [&] { return m_codes.size() >= count; });
        return m_codes;
    }
    std::u16string Text(size_t index) {
        std::lock_guard<std::mutex> guard(m_lock);
        // Returns a copy, so nothing guarded is read after the lock is released. An index without
        // an event gives an empty string.
        return index < m_texts.size() ? m_texts[index] : u"";
    }
    std::thread::id Thread(size_t index) {
        std::lock_guard<std::mutex> guard(m_lock);
        return index < m_threads.size() ? m_threads[index] : std::thread::id();
    }

private:
    // Guards the three lists below, which are written on the manager's thread and read on the
    // test's.
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<LONG> m_codes;
    std::vector<std::u16string> m_texts;
    std::vector<std::thread::id> m_threads;
};

// A registered client of a new manager object.
struct Client {
    explicit Client(const std::u16string& name) {
        NolmStandIn::MakeResourceManager(IID_INlHardwareResourceManager, manager.Out());
        events = Ref<Events>(new Events());
        if (manager) {
            // Registration comes first because it yields the cookie under which the callback is
            // then set, and which the later acquire, release and unregister calls need.
            manager->RegisterClient(Text(name), 1, &cookie);
            manager->SetResourceCallback(IID_INlHardwareResourceCallback, events.Get(), cookie);
        }
    }
    ~Client() {
        if (manager) {
            // Runs in the destructor's body, while both Refs still hold their objects, so the
            // client is unregistered before the callback is let go.
            manager->UnregisterClient(cookie);
        }
    }
    Ref<INlHardwareResourceManager> manager;
    Ref<Events> events;
    DWORD cookie = 0;
};

void UseScript(const std::string& text) {
    const std::string path = TestSupport::MakeScratchFolder("arbiter") + "/script";
    TestSupport::WriteFileBytes(path, text);
    // setenv copies the path, so the local string may go away. The final 1 replaces the path left
    // by an earlier script. Call this before making the Client that is to follow the script.
    setenv("VELMORA_NOLM_ARBITER", path.c_str(), 1);
}

TEST(NolmArbiterTest, TheFirstHolderKeepsTheTunerGrantedOnTheManagersThread) {
    // With no script named, the arbiter's default behaviour is tested, whatever the environment
    // held before.
    unsetenv("VELMORA_NOLM_ARBITER");
    // The two arbiter tests use different tuner names, so a resource held in one can't affect the
    // other.
    const std::u16string tuner = u"{DB898EE6-595C-452F-993B-2E21C3AE49CA} Arbiter-A";
    Client first(u"First");
    Client second(u"Second");
    ASSERT_TRUE(first.manager);
    LONG state = 0;
    ASSERT_EQ(first.manager->QueryResource(7, Text(tuner), NL_RESOURCE_RECORDING, &state), S_OK);
    EXPECT_EQ(state, NL_RESOURCE_FREE);
    VARIANT empty;
    VariantInit(&empty);
    // S_OK only means that the request was taken. The grant itself arrives later as an event on
    // another thread, which is why the test waits for it.
    ASSERT_EQ(first.manager->AcquireResource(first.cookie, empty, 7, Text(tuner), NL_RESOURCE_RECORDING), S_OK);
    EXPECT_EQ(first.events->Await(1), std::vector<LONG>{NL_RESOURCE_GRANTED});
    EXPECT_NE(first.events->Thread(0), std::this_thread::get_id());

    VARIANT name;
    VARIANT discarded;
    LONG mission = 0;
    // Asked through the second client's own manager object, so ownership has to be shared between
    // managers. The mission that comes back is the 7 given to the acquire.
    ASSERT_EQ(second.manager->GetResourceOwner(Text(tuner), NL_RESOURCE_RECORDING, &name, &discarded, &mission), S_OK);
    EXPECT_EQ(std::u16string(name.bstrVal), u"First");
    EXPECT_EQ(mission, 7);
    VariantClear(&name);
    ASSERT_EQ(second.manager->QueryResource(7, Text(tuner), NL_RESOURCE_RECORDING, &state), S_OK);
    EXPECT_NE(state, NL_RESOURCE_FREE);
    // A tuner held by another client is refused by the call itself, with a failing HRESULT rather
    // than a later event.
    EXPECT_TRUE(FAILED(second.manager->AcquireResource(second.cookie, empty, 7, Text(tuner), NL_RESOURCE_RECORDING)));
    ASSERT_EQ(second.manager->QueryResource(7, Text(tuner), NL_RESOURCE_PREVIEW, &state), S_OK);
    EXPECT_EQ(state, NL_RESOURCE_FREE) << "another use of the tuner is another resource";

    ASSERT_EQ(first.manager->ReleaseResource(first.cookie, Text(tuner), NL_RESOURCE_RECORDING), S_OK);
    // S_FALSE is a success code, so a SUCCEEDED test could not tell "no owner" from an owner. A
    // caller has to compare the value itself or look at the empty name.
    EXPECT_EQ(second.manager->GetResourceOwner(Text(tuner), NL_RESOURCE_RECORDING, &name, &discarded, &mission),
              S_FALSE);
    EXPECT_EQ(name.vt, VT_EMPTY);
    ASSERT_EQ(second.manager->QueryResource(7, Text(tuner), NL_RESOURCE_RECORDING, &state), S_OK);
    EXPECT_EQ(state, NL_RESOURCE_FREE);
    EXPECT_EQ(first.manager->QueryResource(7, Text(tuner), NL_RESOURCE_RECORDING, nullptr), E_POINTER);
    EXPECT_EQ(first.manager->RegisterClient(Text(u"x"), 1, nullptr), E_POINTER);
}

TEST(NolmArbiterTest, TheScriptWithholdsTakesAwayAndNotifies) {
    const std::u16string tuner = u"{DB898EE6-595C-452F-993B-2E21C3AE49CA} Arbiter-B";
    VARIANT empty;
    VariantInit(&empty);
    {
        UseScript("grant = never\nnotify = 0 Tuner busy\n");
        Client client(u"Never");
        // The acquire succeeds even though this script never grants, so a client can't take S_OK
        // as possession of the tuner.
        ASSERT_EQ(client.manager->AcquireResource(client.cookie, empty, 1, Text(tuner), NL_RESOURCE_PREVIEW), S_OK);
        // The notice is due at once, a grant never: once the notice is in, nothing else is pending.
        EXPECT_EQ(client.events->Await(1), std::vector<LONG>{NL_RESOURCE_NOTICE});
        EXPECT_EQ(client.events->Text(0), u"Tuner busy");
        client.manager->ReleaseResource(client.cookie, Text(tuner), NL_RESOURCE_PREVIEW);
        // One event is already in, so the wait ends at once. The list must still hold the notice
        // alone, with nothing added by the release.
        EXPECT_EQ(client.events->Await(1), std::vector<LONG>{NL_RESOURCE_NOTICE});
    }
    {
        UseScript("grant = 0\ntakeaway = 0\n");
        Client client(u"Lost");
        ASSERT_EQ(client.manager->AcquireResource(client.cookie, empty, 1, Text(tuner), NL_RESOURCE_PREVIEW), S_OK);
        // Both steps are due after 0 ms, yet the grant has to be reported before the loss.
        EXPECT_EQ(client.events->Await(2), (std::vector<LONG>{NL_RESOURCE_GRANTED, NL_RESOURCE_TAKEN_AWAY}));
        LONG state = 0;
        ASSERT_EQ(client.manager->QueryResource(1, Text(tuner), NL_RESOURCE_PREVIEW, &state), S_OK);
        EXPECT_EQ(state, NL_RESOURCE_FREE) << "what was taken away is free again";
    }
    {
        UseScript("grant = soon\n");
        Client client(u"Broken");
        ASSERT_EQ(client.manager->AcquireResource(client.cookie, empty, 1, Text(tuner), NL_RESOURCE_PREVIEW), S_OK);
        // The unreadable time makes the arbiter act as if there were no script, so the ordinary
        // grant still arrives.
        EXPECT_EQ(client.events->Await(1), std::vector<LONG>{NL_RESOURCE_GRANTED}) << "a broken script is ignored";
    }
    // Each text breaks a different rule: a time that is a word, a negative time, a notice without
    // a number, an unknown key, and a key without a value. One bad line makes the whole script
    // invalid.
    for (const char* broken : {"grant = soon\n", "takeaway = -1\n", "notify = x text\n", "colour = blue\n", "grant\n"}) {
        EXPECT_FALSE(NolmStandIn::ParseArbiterScript(broken).has_value()) << broken;
    }
    // The comment line is skipped. The notice splits at the first space after its number, giving
    // 10 ms and the text "On air" with its inner space kept.
    const auto script = NolmStandIn::ParseArbiterScript("# steps\ngrant = 250\nnotify = 10 On air\n");
    ASSERT_TRUE(script.has_value());
    EXPECT_EQ(script->grantMs, 250u);
    EXPECT_EQ(script->notifyMs, 10u);
    EXPECT_EQ(script->notifyText, u"On air");
    unsetenv("VELMORA_NOLM_ARBITER");
}

// The built core library, made as a plug-in makes it; it loads SimTv beside itself.
Ref<INolmCsManager> LoadedCore() {
    Ref<INolmCsManager> core;
    if (SUCCEEDED(CreateInstanceFromPath(NOLM_CORE_PATH, CLSID_NolmManager, nullptr, 1, IID_INolmCsManager,
                                         core.Out())) &&
        FAILED(core->Initialize(0, 4, 0, 0))) {
        // A core that loads but won't initialise is dropped, so callers need only one check on the
        // returned Ref.
        core.Reset();
    }
    return core;
}

// The scenario replaced in one step, so that the enumerator's watcher never reads half a file.
void Replace(const std::string& path, const std::string& text) {
    TestSupport::WriteFileBytes(path + ".new", text);
    // The new file lies in the same folder, where a POSIX rename swaps it in atomically: a reader
    // sees either the old scenario or the new one.
    std::filesystem::rename(path + ".new", path);
}

// Returns the item's key, or empty text if it has none, and writes the item's kind to `kind`. The
// key is copied before the VARIANT that owns it is cleared.
std::u16string KeyOf(INolmHardwareItem* item, LONG& kind) {
    VARIANT key;
    VARIANT connection;
    VariantInit(&key);
    VariantInit(&connection);
    item->GetItemProperty(NOLM_HARDWARE_KEY, &key);
    item->GetItemProperty(NOLM_HARDWARE_KIND, &connection);
    kind = connection.lVal;
    std::u16string text = key.vt == VT_BSTR ? key.bstrVal : u"";
    VariantClear(&key);
    return text;
}

TEST(SimTvHardwareTest, TheEnumeratorListsKeysAndKindsAndSignalsWhatCameAndWent) {
    const std::string scenario = TestSupport::MakeScratchFolder("simtv-hardware") + "/tuners";
    // The first tuner gives its own key and is marked as USB. The second gives neither, so its
    // name serves as its key and its kind is 0.
    TestSupport::WriteFileBytes(scenario, "[tuner]\nname = Stick\nkey = usb-1\nusb = yes\n[tuner]\nname = Card\n");
    setenv("VELMORA_SIMTV", scenario.c_str(), 1);
    Ref<INolmCsManager> core = LoadedCore();
    ASSERT_TRUE(core);
    Ref<INlHardwareResourceManager> manager;
    // No path is given here, so this succeeds only if loading and initialising the core has made
    // its classes known to CoCreateInstance.
    EXPECT_EQ(CoCreateInstance(CLSID_NlHardwareResourceManager, nullptr, CLSCTX_ALL, IID_INlHardwareResourceManager,
                               manager.Out()),
              S_OK)
        << "the core registered its classes";
    Ref<INolmHardwareEnumerator> enumerator;
    ASSERT_EQ(CoCreateInstance(CLSID_NolmHardwareEnumerator, nullptr, CLSCTX_INPROC_SERVER,
                               IID_INolmHardwareEnumerator, enumerator.Out()),
              S_OK);
    LONG count = 0;
    ASSERT_EQ(enumerator->GetCount(&count), S_OK);
    ASSERT_EQ(count, 2);
    const std::pair<std::u16string, LONG> expected[] = {{u"usb-1", NOLM_HARDWARE_USB}, {u"Card", 0}};
    for (LONG i = 0; i < count; ++i) {
        Ref<INolmHardwareItem> item;
        ASSERT_EQ(enumerator->GetItem(i, reinterpret_cast<INolmHardwareItem**>(item.Out())), S_OK);
        // Starts at a value that neither tuner has, so that the 0 expected for the second must
        // come from the item.
        LONG kind = -1;
        EXPECT_EQ(KeyOf(item.Get(), kind), expected[i].first);
        EXPECT_EQ(kind, expected[i].second);
    }
    Ref<INolmHardwareItem> past;
    EXPECT_EQ(enumerator->GetItem(2, reinterpret_cast<INolmHardwareItem**>(past.Out())), E_INVALIDARG);
    EXPECT_EQ(enumerator->GetItem(0, nullptr), E_POINTER);

    HANDLE removed = nullptr;
    HANDLE added = nullptr;
    // Both handles are fetched before the scenario changes, so each change is waited for on events
    // that already exist.
    ASSERT_EQ(enumerator->GetEvent(NOLM_HARDWARE_REMOVED, &removed), S_OK);
    ASSERT_EQ(enumerator->GetEvent(NOLM_HARDWARE_ADDED, &added), S_OK);
    Replace(scenario, "[tuner]\nname = Card\n");
    EXPECT_EQ(WaitForSingleObject(removed, kLongWaitMs), WAIT_OBJECT_0);
    // Checked without waiting, after the removal has been signalled: dropping one tuner must not
    // also count as an arrival.
    EXPECT_EQ(WaitForSingleObject(added, 0), WAIT_TIMEOUT);
    Replace(scenario, "[tuner]\nname = Card\n[tuner]\nname = Other\n");
    EXPECT_EQ(WaitForSingleObject(added, kLongWaitMs), WAIT_OBJECT_0);
    // The added event has been signalled by now, so the list must already hold both Card and
    // Other.
    ASSERT_EQ(enumerator->GetCount(&count), S_OK);
    EXPECT_EQ(count, 2);
    unsetenv("VELMORA_SIMTV");
}

// The first tuner of the scenario `text` (in a scratch folder named `folder`), opened.
Ref<INolmTunerDevice> OpenedTuner(const std::string& folder, const std::string& text) {
    const std::string scenario = TestSupport::MakeScratchFolder(folder) + "/tuners";
    TestSupport::WriteFileBytes(scenario, text);
    setenv("VELMORA_SIMTV", scenario.c_str(), 1);
    Ref<INolmHardwareEnumerator> enumerator;
    Ref<INolmHardwareItem> item;
    Ref<IUnknown> opened;
    Ref<INolmTunerDevice> device;
    // CoCreateInstance finds the enumerator only after a core has registered its classes, so
    // callers make LoadedCore first. If any step fails the chain stops and the returned Ref is
    // empty, which callers check.
    if (CoCreateInstance(CLSID_NolmHardwareEnumerator, nullptr, CLSCTX_INPROC_SERVER, IID_INolmHardwareEnumerator,
                         enumerator.Out()) == S_OK &&
        enumerator->GetItem(0, reinterpret_cast<INolmHardwareItem**>(item.Out())) == S_OK &&
        enumerator->OpenDevice(item.Get(), reinterpret_cast<IUnknown**>(opened.Out())) == S_OK) {
        opened->QueryInterface(IID_INolmTunerDevice, device.Out());
    }
    return device;
}

// The tuner's second device interface (the scenario's rating code, one caption interface) and its
// video interface: one per device, eleven distinct device events, the scenario's native size as its
// format, and the output audio information only while it runs.
TEST(SimTvHardwareTest, TheVideoInterfaceHandsTheDeviceEventsItsFormatAndItsRunState) {
    Ref<INolmCsManager> core = LoadedCore();
    ASSERT_TRUE(core);
    Ref<INolmTunerDevice> device =
        OpenedTuner("simtv-video", "[tuner]\nname = Card\nnative = 320x240\naudioin = 1 2 3\naudioout = 4 5\n"
                                 "rating = 0xFC000024\n");
    ASSERT_TRUE(device);
    Ref<INolmTunerDevice2> second;
    ASSERT_EQ(device->GetInterface(IID_INolmTunerDevice2, reinterpret_cast<void**>(second.Out())), S_OK);
    LONG rating = 0;
    ASSERT_EQ(second->GetRating(&rating), S_OK);
    // LONG is signed, so this code arrives as the negative number -67108828. The cast compares the
    // bit pattern instead.
    EXPECT_EQ(static_cast<uint32_t>(rating), 0xFC000024u) << "the scenario's code, all 32 bits";
    Ref<INolmTunerCaption> captions;
    Ref<INolmTunerCaption> sameCaptions;
    ASSERT_EQ(second->GetCaptionInterface(IID_INolmTunerCaption, captions.Out()), S_OK);
    ASSERT_EQ(second->GetCaptionInterface(IID_INolmTunerCaption, sameCaptions.Out()), S_OK);
    EXPECT_EQ(captions.Get(), sameCaptions.Get());
    LONG caption = -1;
    ASSERT_EQ(captions->GetVisible(&caption), S_OK);
    EXPECT_EQ(caption, 0) << "hidden at first";
    // Visibility takes 0 or 1; any other number, such as this 2, must be refused.
    EXPECT_EQ(captions->PutVisible(2), E_INVALIDARG);
    ASSERT_EQ(captions->PutVisible(1), S_OK);
    ASSERT_EQ(captions->PutCurrentService(3), S_OK);
    // Set through one pointer and read through the other, which shows that the caption state is
    // shared and not kept per request.
    ASSERT_EQ(sameCaptions->GetVisible(&caption), S_OK);
    EXPECT_EQ(caption, 1);
    ASSERT_EQ(sameCaptions->GetCurrentService(&caption), S_OK);
    EXPECT_EQ(caption, 3);
    LONG supported = 0;
    ASSERT_EQ(device->IsInterfaceSupported(IID_INolmTunerVideo, &supported), S_OK);
    EXPECT_EQ(supported, 1);
    Ref<INolmTunerVideo> video;
    Ref<INolmTunerVideo> again;
    ASSERT_EQ(device->GetInterface(IID_INolmTunerVideo, reinterpret_cast<void**>(video.Out())), S_OK);
    ASSERT_EQ(device->GetInterface(IID_INolmTunerVideo, reinterpret_cast<void**>(again.Out())), S_OK);
    EXPECT_EQ(video.Get(), again.Get());

    std::set<HANDLE> events;
    for (LONG id = 0; id <= 10; ++id) {
        HANDLE event = nullptr;
        ASSERT_EQ(video->GetEventHandle(id, &event), S_OK) << id;
        EXPECT_NE(event, nullptr) << id;
        // A zero wait only looks at the event: none may be signalled on a device that has not run
        // yet.
        EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << id;
        events.insert(event);
    }
    // The set drops duplicates, so eleven entries mean that ids 0 to 10 each gave a different
    // handle. The ids on either side, -1 and 11, are refused below.
    EXPECT_EQ(events.size(), 11u);
    HANDLE none = nullptr;
    EXPECT_EQ(video->GetEventHandle(11, &none), E_INVALIDARG);
    EXPECT_EQ(video->GetEventHandle(-1, &none), E_INVALIDARG);
    EXPECT_EQ(video->GetEventHandle(0, nullptr), E_POINTER);

    Ref<INolmTunerVideoFormat> format;
    ASSERT_EQ(video->GetFormat(reinterpret_cast<INolmTunerVideoFormat**>(format.Out())), S_OK);
    LONG width = 0;
    LONG height = 0;
    // Property 0 is the width and 1 the height, from the scenario's 320x240. There is no property
    // 2.
    EXPECT_EQ(format->GetProperty(0, &width), S_OK);
    EXPECT_EQ(format->GetProperty(1, &height), S_OK);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(LONG{320}, LONG{240}));
    EXPECT_EQ(format->GetProperty(2, &width), E_INVALIDARG);

    LONG in[3] = {};
    ASSERT_EQ(video->GetInputAudioInfo(&in[0], &in[1], &in[2]), S_OK);
    EXPECT_EQ(std::vector<LONG>(in, in + 3), (std::vector<LONG>{1, 2, 3}));
    LONG out[2] = {};
    LONG state = -1;
    // The calls must come in the order Open, Run, Stop, Close; running an unopened interface
    // fails.
    EXPECT_EQ(video->Run(0), E_FAIL) << "not open";
    ASSERT_EQ(video->Open(0), S_OK);
    // Opening is not enough: the output audio information is refused until Run. The cast is needed
    // because the literal is unsigned and HRESULT is signed.
    EXPECT_EQ(video->GetOutputAudioInfo(&out[0], &out[1]), static_cast<HRESULT>(0x80040226u)) << "stopped";
    ASSERT_EQ(video->Run(0), S_OK);
    ASSERT_EQ(video->GetState(&state), S_OK);
    // A running interface reports state 2, and a stopped one 0, as checked after Stop below.
    EXPECT_EQ(state, 2);
    ASSERT_EQ(video->GetOutputAudioInfo(&out[0], &out[1]), S_OK);
    EXPECT_EQ(std::vector<LONG>(out, out + 2), (std::vector<LONG>{4, 5}));
    ASSERT_EQ(video->Stop(0), S_OK);
    ASSERT_EQ(video->GetState(&state), S_OK);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(video->Close(0), S_OK);
    unsetenv("VELMORA_SIMTV");
}

// The audio interface: one per video interface, both switches on at first, each setting logged.
TEST(SimTvHardwareTest, TheAudioInterfaceKeepsItsSwitchesBalanceAndVolumeAndLogsTheSwitches) {
    Ref<INolmCsManager> core = LoadedCore();
    ASSERT_TRUE(core);
    const std::string log = TestSupport::MakeScratchFolder("simtv-audio-log") + "/log";
    // The log setting stands before the [tuner] section, so it belongs to the scenario as a whole
    // and not to one tuner.
    Ref<INolmTunerDevice> device = OpenedTuner("simtv-audio", "log = " + log + "\n[tuner]\nname = Card\n");
    ASSERT_TRUE(device);
    Ref<INolmTunerVideo> video;
    ASSERT_EQ(device->GetInterface(IID_INolmTunerVideo, reinterpret_cast<void**>(video.Out())), S_OK);
    Ref<INolmTunerAudio> audio;
    Ref<INolmTunerAudio> again;
    ASSERT_EQ(video->GetAudioInterface(IID_INolmTunerAudio, audio.Out()), S_OK);
    ASSERT_EQ(video->GetAudioInterface(IID_INolmTunerAudio, again.Out()), S_OK);
    EXPECT_EQ(audio.Get(), again.Get());
    Ref<IUnknown> other;
    // The video interface is a real interface of this device, but this method hands out the audio
    // interface and must refuse it.
    EXPECT_EQ(video->GetAudioInterface(IID_INolmTunerVideo, other.Out()), E_NOINTERFACE);
    LONG first = -1;
    LONG second = -1;
    ASSERT_EQ(audio->GetSwitches(&first, &second), S_OK);
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(LONG{1}, LONG{1}));
    ASSERT_EQ(audio->PutSwitches(0, 1), S_OK);
    // Read through the second pointer, so the change has to be in the one shared audio object.
    ASSERT_EQ(again->GetSwitches(&first, &second), S_OK);
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(LONG{0}, LONG{1}));
    LONG value = 0;
    ASSERT_EQ(audio->PutBalance(-300), S_OK);
    ASSERT_EQ(audio->PutVolume(-1200), S_OK);
    ASSERT_EQ(audio->GetBalance(&value), S_OK);
    EXPECT_EQ(value, -300);
    ASSERT_EQ(audio->GetVolume(&value), S_OK);
    EXPECT_EQ(value, -1200);
    EXPECT_EQ(audio->GetSwitches(nullptr, &second), E_POINTER);
    // The log is read while the device is still held, so a line must reach the file when the
    // setting is made, not at release.
    std::ifstream lines(log);
    std::vector<std::string> logged;
    for (std::string line; std::getline(lines, line);) {
        logged.push_back(line);
    }
    // Exactly one line is expected: the balance and volume calls above, and the reads, leave none.
    EXPECT_EQ(logged, (std::vector<std::string>{"AudioSwitches 0 1"}));
    unsetenv("VELMORA_SIMTV");
}

// Each of the four renderer kinds: drawing calls only once initialised, the flags logged, and
// `fail = Renderer` failing the initialise; the auxiliary stream starting only while open.
TEST(SimTvHardwareTest, TheRenderersInitialiseWithTheirFlagsLoggedOrFailAsTheScenarioSays) {
    Ref<INolmCsManager> core = LoadedCore();
    ASSERT_TRUE(core);
    const std::string folder = TestSupport::MakeScratchFolder("simtv-renderers");
    // Both rounds of the loop name this same file and it is read once at the end, so the second
    // round has to append to what the first one logged.
    const std::string log = folder + "/log";
    const IID kinds[] = {IID_INolmTunerRenderer, IID_INolmTunerCustomRenderer, IID_INolmTunerPalvoRenderer,
                         IID_INolmTunerCustomPalvoRenderer};
    for (const bool failing : {false, true}) {
        Ref<INolmTunerDevice> device =
            OpenedTuner(failing ? "simtv-renderers-failing" : "simtv-renderers-working",
                        "log = " + log + "\n" + (failing ? "fail = Renderer\n" : "") + "[tuner]\nname = Card\n");
        ASSERT_TRUE(device);
        Ref<INolmTunerVideo> video;
        ASSERT_EQ(device->GetInterface(IID_INolmTunerVideo, reinterpret_cast<void**>(video.Out())), S_OK);
        for (const IID& kind : kinds) {
            Ref<IUnknown> made;
            // Handing out a renderer works in both rounds; the scenario's failure shows only when
            // the renderer is initialised.
            ASSERT_EQ(video->GetStreamInterface(kind, made.Out()), S_OK);
            Ref<INolmTunerRenderer> renderer;
            // Only the first and the last of the four kinds are initialised here, so each round
            // logs two Renderer lines. The other two are checked only for being handed out.
            if (kind == IID_INolmTunerRenderer) {
                ASSERT_EQ(made->QueryInterface(IID_INolmTunerRenderer, renderer.Out()), S_OK);
                EXPECT_EQ(renderer->PutOwner(7), E_UNEXPECTED) << "before its initialise";
                EXPECT_EQ(renderer->Initialize(0x1002), failing ? E_FAIL : S_OK);
                // After a failed initialise the renderer still counts as uninitialised, so drawing
                // calls get the same error as before it.
                EXPECT_EQ(renderer->PutOwner(7), failing ? E_UNEXPECTED : S_OK);
                EXPECT_EQ(renderer->Close(0), S_OK);
            } else if (kind == IID_INolmTunerCustomPalvoRenderer) {
                Ref<INolmTunerCustomPalvoRenderer> custom;
                ASSERT_EQ(made->QueryInterface(kind, custom.Out()), S_OK);
                EXPECT_EQ(custom->Initialize(2, GUID{}, nullptr), failing ? E_FAIL : S_OK);
                Ref<IUnknown> none;
                EXPECT_EQ(custom->GetCustomInterface(IID_IUnknown, none.Out()), E_NOINTERFACE);
            }
        }
        Ref<IUnknown> other;
        EXPECT_EQ(video->GetStreamInterface(IID_INolmTunerDevice, other.Out()), E_NOINTERFACE);
        if (!failing) {
            Ref<INolmTunerAuxStream> aux;
            ASSERT_EQ(video->GetStreamInterface(IID_INolmTunerAuxStream, aux.Out()), S_OK);
            EXPECT_EQ(aux->Start(0), E_UNEXPECTED) << "not open";
            ASSERT_EQ(aux->Open(0), S_OK);
            EXPECT_EQ(aux->Start(0), S_OK);
            EXPECT_EQ(aux->Stop(0), S_OK);
            EXPECT_EQ(aux->Close(0), S_OK);
        }
    }
    std::ifstream lines(log);
    std::vector<std::string> logged;
    for (std::string line; std::getline(lines, line);) {
        // rfind with start position 0 can match only at the beginning, so this keeps lines with
        // either prefix and skips whatever else the device logs.
        if (line.rfind("Renderer ", 0) == 0 || line.rfind("Aux ", 0) == 0) {
            logged.push_back(line);
        }
    }
    // The flags are logged in decimal, 0x1002 as 4098. The first round adds the auxiliary stream's
    // start and stop, but nothing for the start refused before Open. The second round logs its
    // flags although each initialise fails.
    EXPECT_EQ(logged, (std::vector<std::string>{"Renderer 4098", "Renderer 2", "Aux Start", "Aux Stop", "Renderer 4098",
                                                "Renderer 2"}));
    unsetenv("VELMORA_SIMTV");
}

} // namespace
} // namespace Velmora

namespace Velmora {
namespace {

// A copy of the core over a plug-in folder with every test plug-in, initialised.
Ref<INolmCsManager> CoreOverThePlugins(const std::string& folder) {
    std::filesystem::create_directories(folder + "/NolmDevices");
    // The copied core sits beside its own NolmDevices folder, so it sees just the plug-ins put
    // there. copy_file throws if the target exists, so each caller passes a folder of its own.
    std::filesystem::copy_file(NOLM_CORE_PATH, folder + "/libNolm.so");
    std::stringstream plugins(NOLM_PLUGIN_PATHS);
    // The build passes the plug-in paths as one string separated by '|'. Each plug-in keeps its
    // file name and loses its original folder.
    for (std::string plugin; std::getline(plugins, plugin, '|');) {
        std::filesystem::copy_file(plugin, folder + "/NolmDevices/" + std::filesystem::path(plugin).filename().string());
    }
    Ref<INolmCsManager> core;
    // EXPECT is used because ASSERT needs a function that returns void. After a failed load the
    // empty Ref goes back to the caller, which asserts on it.
    EXPECT_EQ(CreateInstanceFromPath(folder + "/libNolm.so", CLSID_NolmManager, nullptr, 1, IID_INolmCsManager,
                                     core.Out()),
              S_OK);
    if (core) {
        EXPECT_EQ(core->Initialize(0, 4, 0, 0), S_OK);
    }
    return core;
}

// The core's list of the classes of (3, `mediaKind`).
Ref<INolmMediaList> Classes(INolmCsManager* core, LONG mediaKind) {
    Ref<INolmMedia> query;
    EXPECT_EQ(core->CreateObject(1, IID_INolmMedia, query.Out()), S_OK);
    // The query is an ordinary bag: the core searches by the class kind and media kind put in it.
    query->PutProperty(NOLM_PROPERTY_CLASS_KIND, Number(NOLM_CLASS_TV));
    query->PutProperty(NOLM_PROPERTY_MEDIA_KIND, Number(mediaKind));
    Ref<INolmMediaList> classes;
    EXPECT_EQ(core->FindClasses(IID_INolmMedia, query.Get(), IID_INolmMediaList, classes.Out()), S_OK);
    return classes;
}

TEST(NolmPluginsTest, ModulesWithoutClassInfoOrWithAFailingClassArePassedBy) {
    const std::string folder = TestSupport::MakeScratchFolder("nolm-plugins");
    const std::string scenario = folder + "/tuners";
    TestSupport::WriteFileBytes(scenario, "[tuner]\nname = Only\n");
    // Set before the core is made, so that the TV plug-in finds this scenario's single tuner when
    // its classes are listed.
    setenv("VELMORA_SIMTV", scenario.c_str(), 1);
    const Ref<INolmCsManager> core = CoreOverThePlugins(folder);
    ASSERT_TRUE(core);
    const Ref<INolmMediaList> classes = Classes(core.Get(), NOLM_MEDIA_TV_TUNER);
    ASSERT_TRUE(classes);
    LONG count = 0;
    ASSERT_EQ(classes->GetCount(&count), S_OK);
    std::vector<std::u16string> names;
    for (LONG i = 0; i < count; ++i) {
        VARIANT name;
        VariantInit(&name);
        ASSERT_EQ(classes->GetItemProperty(i, NOLM_PROPERTY_DEVICE_ID, &name), S_OK);
        names.emplace_back(name.bstrVal);
        VariantClear(&name);
    }
    // The exact list shows two things: the modules with nothing to offer add no entry, and their
    // failures don't stop the search from reaching the working plug-in.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"{DB898EE6-595C-452F-993B-2E21C3AE49CA} Only"}))
        << "the TV device plug-in's one tuner over SimTv's hardware";
    unsetenv("VELMORA_SIMTV");
}

TEST(NolmPluginsTest, ADeviceThatWentIsNoLongerRoutedToItsPluginUntilItIsListedAgain) {
    const Ref<INolmCsManager> core = CoreOverThePlugins(TestSupport::MakeScratchFolder("nolm-events"));
    ASSERT_TRUE(core);
    Ref<INolmMedia> source;
    Ref<INolmMedia> target;
    ASSERT_EQ(core->CreateObject(1, IID_INolmMedia, source.Out()), S_OK);
    ASSERT_EQ(core->CreateObject(1, IID_INolmMedia, target.Out()), S_OK);
    const std::u16string device = u"Evented";
    // The source names its device by id alone; this id is what the core can use to find the
    // plug-in responsible.
    source->PutProperty(NOLM_PROPERTY_DEVICE_ID, Text(device));
    // Each call asks afresh with a new Ref and keeps only the HRESULT, which tells who answered.
    const auto converter = [&] {
        Ref<INolmConverter> made;
        return core->GetConverter(IID_INolmMedia, source.Get(), IID_INolmMedia, target.Get(), IID_INolmConverter,
                                  made.Out());
    };
    for (int listing = 0; listing < 2; ++listing) {
        SCOPED_TRACE(listing == 0 ? "first listing" : "listed again");
        // Listing the classes is what ties the device to its plug-in, so it must come before the
        // converter calls. The second round shows that listing again restores a tie that was lost.
        const Ref<INolmMediaList> classes = Classes(core.Get(), 7);
        LONG count = 0;
        ASSERT_TRUE(classes);
        ASSERT_EQ(classes->GetCount(&count), S_OK);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(converter(), E_NOTIMPL) << "the plug-in's answer; it reports the device gone";
        // The same request gives a different answer now, because the first call made the plug-in
        // report its device gone. Swapping these two checks would fail.
        EXPECT_EQ(converter(), E_INVALIDARG) << "the device no longer its plug-in's, and the core has no converter";
    }
}

} // namespace
} // namespace Velmora
