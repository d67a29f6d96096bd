// The simulated camcorder through the capture library: its scenario reader, the locator's search, the
// one binding per process, the scripted events and a DV capture read back by ffprobe.
#include "SimCamScenario.h"
#include "TapeUnit.h"

#include "COM/ClassRegistry.h"
#include "COM/TaskMemory.h"
#include "CaptureLibrary/CaptureHost.h"
#include "CaptureLibrary/CaptureInterfaces.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "FilterGraph/DeviceStandIns.h"
#include "FilterGraph/Uuids.h"
#include "SimCamScript/SimCamUnit.h"
#include "dvaudio/DvPacks.h"
#include "os/ChildProgram.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Velmora {
namespace {

using Clock = std::chrono::steady_clock;

// Holds one COM reference and releases it at the end of the scope, so a test that an ASSERT leaves
// early still gives back what it holds. Copying is not blocked by the type, and a copy would
// release the same reference a second time, so pass a Held by reference.
template <class T> struct Held {
    T* p = nullptr;
    ~Held() { Reset(); }
    void Reset() {
        if (p != nullptr) {
            // The pointer is cleared before Release runs, so a second Reset, or the destructor
            // after a Reset, finds null and does nothing.
            std::exchange(p, nullptr)->Release();
        }
    }
    // The callee writes straight over p and nothing is released first, so hand this out only while
    // p is null. A Held can be used again after a failed call that left it null, or after Reset.
    void** Out() { return reinterpret_cast<void**>(&p); }
    T* operator->() const { return p; }
};

// The scenario reaches the plug-in through one environment variable that names a file. The fixture
// gives each test its own folder and clears the variable on both sides of it, so a unit set up by
// one test is not found by the next.
class SimCamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep test processes that run side by side out of each
        // other's folders. A folder may still be left from an earlier process with the same id, so
        // it is emptied before use.
        m_folder = std::filesystem::temp_directory_path() /
                   ("simcam-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        // The variable may also be inherited from the shell that started the tests, and then a
        // test that expects no unit would find one.
        unsetenv("VELMORA_SIMCAM");
    }
    void TearDown() override {
        unsetenv("VELMORA_SIMCAM");
        std::filesystem::remove_all(m_folder);
    }

    void UseScenario(const std::string& text) {
        const std::string path = (m_folder / "scenario.txt").string();
        // The stream is a temporary, destroyed at the semicolon, so the text is flushed and the
        // file closed before the variable points to it. A second call in the same test overwrites
        // the first scenario under the same path.
        std::ofstream(path) << text;
        setenv("VELMORA_SIMCAM", path.c_str(), 1);
    }

    // The plug-ins the locator finds for `formats`.
    std::vector<CLSID> Find(std::vector<GUID> formats) {
        Held<ICapturePluginLocator> locator;
        EXPECT_EQ(
            CreateCaptureLibraryObject(CLSID_CapturePluginLocator, IID_ICapturePluginLocator, locator.Out()),
            S_OK);
        // Zeroed so that list.ids is null if the locator could not be created or its search was
        // not run. The free below can then run on every path, as CoTaskMemFree accepts null.
        CapturePluginList list{};
        std::vector<CLSID> found;
        if (locator.p != nullptr &&
            SUCCEEDED(locator->Find(static_cast<LONG>(formats.size()), formats.data(), &list))) {
            found.assign(list.ids, list.ids + list.count);
        }
        // The array of ids is task memory that belongs to the caller. The ids were copied into
        // found above, so nothing refers to it after this.
        CoTaskMemFree(list.ids);
        return found;
    }

    // The first moniker of the first plug-in found for `formats` (null when none).
    IMoniker* Moniker(std::vector<GUID> formats) {
        // A plug-in that yields no moniker is passed over and the next one tried. The moniker that
        // is returned carries a reference the caller must release; the tests put it into a Held,
        // or give it to ScanUnit::Bind, which does so.
        for (const CLSID& clsid : Find(std::move(formats))) {
            Held<IDeviceEnum> devices;
            Held<IEnumMoniker> monikers;
            IMoniker* moniker = nullptr;
            ULONG fetched = 0;
            // The order of the && chain matters: devices and monikers are used only once the call
            // that fills them has succeeded. Next is compared with S_OK because its answer at the
            // end of the list, S_FALSE, also counts as success for SUCCEEDED.
            if (SUCCEEDED(
                    CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDeviceEnum, devices.Out())) &&
                SUCCEEDED(devices->CreateEnumrator(&monikers.p)) &&
                monikers->Next(1, &moniker, &fetched) == S_OK) {
                return moniker;
            }
        }
        return nullptr;
    }

    std::filesystem::path m_folder;
};

// Ends with a line break and leaves the [unit] section open. Text added to it can therefore carry
// on with further unit keys or begin a [recording] or [event] section.
constexpr char kDvUnit[] = "[unit]\npersona = DV\nsystem = NTSC\nmode = 1\ncassette = yes\n";

TEST_F(SimCamTest, ScenarioFaultsNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "line 1: no [unit] section"},
        {"[unit]\npersona = VHS\n", "line 2: bad persona = VHS"},
        {"[unit]\nsystem = SECAM\n", "line 2: bad system = SECAM"},
        {"[unit]\nmode = 7\n", "line 2: bad mode = 7"},
        {"[unit]\nfail = DoCommand\n", "line 2: bad fail = DoCommand"},
        {"[unit]\n[recording]\nseconds = 3\ndate = 2009-13-01 00:00:00\n",
         "line 4: bad date = 2009-13-01 00:00:00"},
        {"[unit]\n[recording]\ntimecode = 1:2:3\n", "line 3: bad timecode = 1:2:3"},
        {"[unit]\n[blank]\ndate = 2009-01-01 00:00:00\n", "line 3: bad date = 2009-01-01 00:00:00"},
        {"[unit]\n[event]\nsource = tape\n", "line 3: bad source = tape"},
        {"[unit]\n[tape]\n", "line 2: unknown section [tape]"},
        {"[unit]\npersona\n", "line 2: expected key = value"},
        {"persona = DV\n", "line 1: bad persona = DV"},
        {"[unit]\n[recording]\nseconds = 2\n[blank]\n\n[event]\n",
         "line 4: a stretch of the tape without seconds or frames"},
        {"[unit]\ndevice = tv\n", "line 2: bad device = tv"},
        {"[unit]\ntapeid = 0123456789abcdef0\n", "line 2: bad tapeid = 0123456789abcdef0"},
        {"[unit]\n[recording]\nframes = 0\n", "line 3: bad frames = 0"},
        {"[unit]\n[blank]\ntitle = Beach\n", "line 3: bad title = Beach"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so that a message left by the case before cannot pass for
        // this one's.
        std::string error;
        EXPECT_FALSE(ParseSimCamScenario(c.text, error).has_value()) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    std::string error;
    const auto scenario = ParseSimCamScenario(
        "[unit]\npersona = MICROMV\nsystem = PAL\nmode = 3\ncassette = cleaning\n[recording]\nseconds = 4\n"
        "date = 2009-07-14 10:20:30\ntimecode = 00:01:02:03\n[blank]\nseconds = 2\n[event]\nat = 500\n"
        "source = plugin\ncode = 12\nvalue = 0\n",
        error);
    ASSERT_TRUE(scenario.has_value()) << error;
    EXPECT_EQ(scenario->persona, SimCamPersona::MicroMv);
    EXPECT_TRUE(scenario->pal);
    EXPECT_EQ(scenario->mode, 3);
    EXPECT_EQ(scenario->cassette, SimCamCassette::Cleaning);
    ASSERT_EQ(scenario->tape.size(), 2u);
    EXPECT_EQ(scenario->tape[0].date.tm_hour, 10);
    // This is the seconds field of the timecode 00:01:02:03, not the length of the recording,
    // which is 4 seconds here.
    EXPECT_EQ(scenario->tape[0].seconds0, 2);
    EXPECT_TRUE(scenario->tape[1].blank);
    ASSERT_EQ(scenario->events.size(), 1u);
    EXPECT_TRUE(scenario->events[0].plugin);
    EXPECT_EQ(scenario->events[0].code, 12u);

    // A unit of the AV/C driver: its mode by name, what it is sent, its cassette memory, and a
    // recording measured in frames with its title.
    const auto avc = ParseSimCamScenario(
        "[unit]\npersona = MICROMV\nvia = avc\ndevice = camera\nreceived = /tmp/sent.bin\nlabel = Summer\n"
        "tapeid = 00c0ffee\n[recording]\nframes = 300\ntitle = Beach walk\n",
        error);
    ASSERT_TRUE(avc.has_value()) << error;
    // The word camera after device gives the same field that a numeric mode key sets; it reads
    // back as 4.
    EXPECT_EQ(avc->mode, 4);
    EXPECT_EQ(avc->receivedPath, "/tmp/sent.bin");
    EXPECT_EQ(avc->label, "Summer");
    // The digits are read as hexadecimal without a prefix, and leading zeros are allowed: 00c0ffee
    // gives 0x00C0FFEE.
    EXPECT_EQ(avc->tapeId, 0x00C0FFEEull);
    ASSERT_EQ(avc->tape.size(), 1u);
    // A length written in frames comes back as it was written, so 300 stays 300.
    EXPECT_EQ(SimCamFrames(*avc, avc->tape[0]), 300);
    EXPECT_EQ(avc->tape[0].title, "Beach walk");
}

// A receive that first looks at the tape some frames after it was moved or started still hands on
// every frame from where the tape went: a loaded machine must not cut the start of a batch item.
TEST(SimCamTapeFeed, ALateLookStillGoesOnFromWhereTheTapeWent) {
    std::string error;
    const auto scenario = ParseSimCamScenario(
        std::string(kDvUnit) + "[recording]\nseconds = 10\ntimecode = 00:00:00:00\n", error);
    ASSERT_TRUE(scenario.has_value()) << error;
    // The move is tried on a tape that stands still and on one that already plays. In the second
    // round the feeder may have handed on early frames before the move, which the check at the end
    // has to skip.
    for (const bool seekWhilePlaying : {false, true}) {
        SimCam::TapeUnit tape(*scenario);
        if (seekWhilePlaying) {
            tape.Command(1);
        }
        std::mutex lock; // the feeder's own: held here, it keeps the feeder from looking
        std::condition_variable wake;
        // A plain bool shared with the feeder thread, so it is written under lock once that thread
        // runs.
        bool stopping = false;
        // A second mutex for the list alone. The test can look at seen while the feeder appends,
        // without taking the feeder's own lock and so holding up its look at the tape.
        std::mutex seenLock;
        std::vector<int64_t> seen;
        // Counts the calls of the second callback and is atomic because the test thread reads it
        // while the feeder runs. The bool passed to the callback is not used here.
        std::atomic<int> turns{0};
        std::thread feeder([&] {
            SimCam::FeedTape(
                tape, lock, wake, stopping,
                [&](int64_t at) {
                    const std::lock_guard<std::mutex> guard(seenLock);
                    seen.push_back(at);
                },
                [&](bool) { ++turns; });
        });
        // Polls for up to 20 seconds, so a hang becomes a failed assertion instead of an endless
        // run. The condition is asked once more after the loop, so one that came true right at the
        // deadline still counts.
        const auto waitFor = [](const std::function<bool()>& done) {
            const auto start = std::chrono::steady_clock::now();
            while (!done() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
                std::this_thread::yield();
            }
            return done();
        };
        // The feeder must be inside its loop before the tape is moved. Without this wait it might
        // take its first look only after the move, and the late look would not be tested.
        ASSERT_TRUE(waitFor([&] { return turns >= 2; })) << seekWhilePlaying;
        {
            // While this lock is held the feeder cannot look, but the tape goes on by itself. It
            // is moved to 100, started and left to reach 105, so the feeder's next look comes at
            // least five frames late and it has to hand on 100 to 104 after the fact.
            const std::lock_guard<std::mutex> held(lock);
            tape.Seek(100);
            tape.Command(1);
            ASSERT_TRUE(waitFor([&] { return tape.Position() >= 105; })) << seekWhilePlaying;
        }
        wake.notify_all();
        // Waits for a frame beyond 105, so the list covers the frames that were missed and at
        // least one that followed. The tape is long enough for this: 10 seconds of NTSC at 30
        // frames each are 300 frames.
        ASSERT_TRUE(waitFor([&] {
            const std::lock_guard<std::mutex> guard(seenLock);
            return !seen.empty() && seen.back() >= 106;
        })) << seekWhilePlaying;
        {
            // The flag changes under the lock so that the feeder cannot test it, find it false and
            // then start to wait just after the notification. With the wake-up lost that way, join
            // could hang.
            const std::lock_guard<std::mutex> guard(lock);
            stopping = true;
        }
        wake.notify_all();
        feeder.join();
        // The frames from the move on: from 100, none left out.
        const auto moved = std::find_if(seen.begin(), seen.end(), [](int64_t at) { return at >= 100; });
        // An assertion that leaves the test, because the lines below read through moved. With
        // frames 0, 1, 2, 100, 101 in the list, moved stands at 100 and what came before the move
        // is ignored. The feeder has been joined, so seen needs no lock any more.
        ASSERT_NE(moved, seen.end()) << seekWhilePlaying;
        EXPECT_EQ(*moved, 100) << seekWhilePlaying;
        for (auto at = moved + 1; at != seen.end(); ++at) {
            // Each frame must be exactly one more than the frame before it, which catches a frame
            // handed on twice as well as one left out.
            EXPECT_EQ(*at, *(at - 1) + 1) << seekWhilePlaying;
        }
    }
}

// A unit scripted in C++ reads back as the scenario it describes, and the plug-in finds it while it is
// installed.
TEST_F(SimCamTest, ScriptedUnitIsTheScenarioItDescribes) {
    {
        // The returned object keeps the unit installed for as long as it lives, so it needs a
        // name. A temporary would be gone at the semicolon, and the scenario with it, before
        // anything below could read it.
        const auto installed = SimCamScript::SimCamUnit(SimCamScript::Persona::MicroMv)
                                   .Pal()
                                   .Mode(3)
                                   .WithCassette(SimCamScript::Cassette::Cleaning)
                                   .Log(m_folder / "calls.txt")
                                   .SilentScan()
                                   .Fails("SetSplitCondition")
                                   .Recording(4, "2009-07-14 10:20:30", "01:02:03:04")
                                   .Blank(2)
                                   .Event(250, CAPTURE_PLUGIN_REMOVAL, 0, true)
                                   .Install(m_folder / "unit.txt");
        std::string error;
        const auto scenario = LoadSimCamScenario(error);
        ASSERT_TRUE(scenario.has_value()) << error;
        EXPECT_EQ(scenario->persona, SimCamPersona::MicroMv);
        EXPECT_TRUE(scenario->pal);
        EXPECT_EQ(scenario->mode, 3);
        EXPECT_EQ(scenario->cassette, SimCamCassette::Cleaning);
        EXPECT_EQ(scenario->logPath, (m_folder / "calls.txt").string());
        EXPECT_TRUE(scenario->silentScan);
        EXPECT_EQ(scenario->failingCall, "SetSplitCondition");
        ASSERT_EQ(scenario->tape.size(), 2u);
        EXPECT_FALSE(scenario->tape[0].blank);
        EXPECT_EQ(scenario->tape[0].seconds, 4);
        EXPECT_TRUE(scenario->tape[0].hasDate);
        // tm_year counts from 1900, so 2009 reads as 109.
        EXPECT_EQ(scenario->tape[0].date.tm_year, 109);
        EXPECT_EQ(scenario->tape[0].frames, 4);
        EXPECT_TRUE(scenario->tape[1].blank);
        ASSERT_EQ(scenario->events.size(), 1u);
        EXPECT_EQ(scenario->events[0].atMs, 250);
        EXPECT_TRUE(scenario->events[0].plugin);
        EXPECT_EQ(scenario->events[0].code, CAPTURE_PLUGIN_REMOVAL);
        EXPECT_EQ(Find({CAPTURE_FORMAT_MICROMV_PAL}).size(), 1u);
    }
    // Gone with it.
    EXPECT_EQ(std::getenv("VELMORA_SIMCAM"), nullptr);
    // The search looks at the environment anew, so a unit that was found a moment ago in this same
    // process is no longer reported.
    EXPECT_TRUE(Find({CAPTURE_FORMAT_MICROMV_PAL}).empty());
}

TEST_F(SimCamTest, LocatorFindsOnlyTheScenariosPersonaByItsFormats) {
    // Each pair holds the NTSC and the PAL format of one persona. The search over a pair yields
    // one plug-in, not one for each matching format, hence the size of 1 below.
    const std::vector<GUID> dv{CAPTURE_FORMAT_DV_AVI_NTSC, CAPTURE_FORMAT_DV_AVI_PAL};
    const std::vector<GUID> mmv{CAPTURE_FORMAT_MICROMV_NTSC, CAPTURE_FORMAT_MICROMV_PAL};
    EXPECT_TRUE(Find(dv).empty());
    EXPECT_TRUE(Find(mmv).empty());
    UseScenario("[unit]\npersona = DV\nmode = 9\n"); // unreadable: no unit
    EXPECT_TRUE(Find(dv).empty());
    UseScenario(kDvUnit);
    EXPECT_EQ(Find(dv).size(), 1u);
    EXPECT_TRUE(Find(mmv).empty());
    // The HDV persona is found as a transport-stream plug-in, but its receive takes HDV's formats only.
    UseScenario("[unit]\npersona = HDV\n");
    EXPECT_TRUE(Find(dv).empty());
    Held<IMoniker> moniker;
    // Asked for with the MICROMV formats on purpose: these find the HDV unit too, and the calls
    // below show that being found does not mean its receive accepts them.
    moniker.p = Moniker(mmv);
    ASSERT_NE(moniker.p, nullptr);
    Held<IAdvancedReceive> receive;
    // The receive interface is asked for directly in the bind, without going through IBasicDevice
    // first.
    ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IAdvancedReceive, receive.Out()), S_OK);
    EXPECT_TRUE(FAILED(receive->SetCaptureFormat(2, mmv.data())));
    const GUID hdv[] = {CAPTURE_FORMAT_HDV_NTSC, CAPTURE_FORMAT_HDV_PAL};
    EXPECT_EQ(receive->SetCaptureFormat(2, hdv), S_OK);
}

TEST_F(SimCamTest, OneDeviceBindsPerProcess) {
    UseScenario(kDvUnit);
    Held<IMoniker> moniker;
    moniker.p = Moniker({CAPTURE_FORMAT_DV_RAW_NTSC});
    ASSERT_NE(moniker.p, nullptr);
    Held<IDevicePropertyBag> bag;
    // Reading the properties does not use up the one binding: the bag stays held to the end of the
    // test, and the device still binds below.
    ASSERT_EQ(moniker->BindToStorage(nullptr, nullptr, IID_IDevicePropertyBag, bag.Out()), S_OK);
    LPOLESTR kind = nullptr;
    ASSERT_EQ(bag->Read(u"Kind", &kind), S_OK);
    EXPECT_EQ(std::u16string(kind), u"DV");
    CoTaskMemFree(kind);
    LPOLESTR missing = nullptr;
    // A property that has not been set yet is an error and not an empty string. The same moniker
    // returns it once it has been written.
    EXPECT_EQ(bag->Read(u"EUI-64", &missing), E_INVALIDARG);
    ASSERT_EQ(bag->Write(u"EUI-64", u"0800460102030405"), S_OK);
    ASSERT_EQ(bag->Read(u"EUI-64", &missing), S_OK);
    EXPECT_EQ(std::u16string(missing), u"0800460102030405");
    CoTaskMemFree(missing);
    LPOLESTR display = nullptr;
    ASSERT_EQ(moniker->GetDisplayName(nullptr, nullptr, &display), S_OK);
    Held<IBasicPlugin> plugin;
    // at(0) throws when no plug-in was found, which the test reports as a failure, where indexing
    // an empty vector would be undefined.
    ASSERT_EQ(CoCreateInstance(Find({CAPTURE_FORMAT_DV_RAW_NTSC}).at(0), nullptr, CLSCTX_INPROC_SERVER,
                               IID_IBasicPlugin, plugin.Out()),
              S_OK);
    // The plug-in must know the display name that its own moniker gave, and refuse one made for
    // the HDV persona while the unit is DV.
    EXPECT_EQ(plugin->IsYourDisplayName(display), S_OK);
    EXPECT_EQ(plugin->IsYourDisplayName(u"SimCam.HDVMoniker:unit0"), E_FAIL);
    CoTaskMemFree(display);
    // This reference is the process's one binding. It is held through the refused second bind and
    // let go by hand below, so that the test can bind again afterwards.
    IBasicDevice* first = nullptr;
    ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IBasicDevice, reinterpret_cast<void**>(&first)),
              S_OK);
    Held<IBasicDevice> second;
    EXPECT_TRUE(FAILED(moniker->BindToObject(nullptr, nullptr, IID_IBasicDevice, second.Out())));
    // The refused bind must leave the pointer null; the same Held also takes the successful bind
    // at the end.
    EXPECT_EQ(second.p, nullptr);
    Held<IBasicDeviceControl> control;
    ASSERT_EQ(first->QueryInterface(IID_IBasicDeviceControl, control.Out()), S_OK);
    LONG state[5] = {};
    // State items count from 1 and the array from 0, so item 5 lands in state[4]. Item 4 has to be
    // readable, but its value is not checked.
    for (LONG item = 1; item <= 5; ++item) {
        EXPECT_EQ(control->GetState(item, &state[item - 1]), S_OK);
    }
    EXPECT_EQ(state[0], 5);
    EXPECT_EQ(state[1], 2);
    EXPECT_EQ(state[2], 3);
    EXPECT_EQ(state[4], 1);
    // The control interface was obtained from the device and is a reference to it as well. It has
    // to go before first is released, or the device would live on and the last bind would be
    // refused.
    control.Reset();
    first->Release();
    // Once the device went, it binds again.
    EXPECT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IBasicDevice, second.Out()), S_OK);
}

// A message-only window of the test thread that notes each capture event and when it came.
struct Noted {
    // Tells the two messages apart: true for an event of the plug-in, false for one of the device.
    // Codes are to be read together with this flag.
    bool plugin;
    uint32_t code;
    // The raw lParam of the message. For a scan picture it is a pointer that is stale by the time
    // a test reads this list, so use it as a number for the other events only.
    LPARAM data;
    Clock::time_point at;
    // A scan picture's recording and DIB header (the picture lives only while the event is sent).
    uint32_t recording = 0;
    // Copied out of the event while it is being handled; it stays all zero for other events.
    BITMAPINFOHEADER picture{};
};
// A window procedure is a plain function with no test object at hand, so the list is global.
// Windows calls the procedure on the thread that made the window, the same thread that reads the
// list, so no lock is needed. It outlives a test, which is why each test that uses it clears it.
std::vector<Noted> g_noted;

LRESULT NoteEvents(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The two message numbers come from functions and are no constants, hence comparisons and not
    // a switch. wParam points to the event record, so a message with 0 there goes to the default
    // procedure instead of being read.
    if ((message == CaptureDeviceEventMessage() || message == CapturePluginEventMessage()) && wParam != 0) {
        const auto* record = reinterpret_cast<const CaptureEventRecord*>(wParam);
        Noted noted{message == CapturePluginEventMessage(), record->code, lParam, Clock::now()};
        // The source is checked before the code, because lParam is about to be read as a pointer.
        // A plug-in event that happened to use the same number would carry something else there.
        if (!noted.plugin && record->code == CAPTURE_EVENT_SCAN_PICTURE) {
            const auto* picture = reinterpret_cast<const CaptureScanPicture*>(lParam);
            noted.recording = picture->recording;
            noted.picture = *picture->dib;
        }
        g_noted.push_back(noted);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND EventWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = NoteEvents;
    windowClass.lpszClassName = u"SimCamTestEvents";
    // Runs once for each window that is made. From the second time on the class name is already
    // taken and the call fails, which does no harm: the first registration stays in force. Callers
    // check the window that comes back, not this result.
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, u"SimCamTestEvents", u"", 0, 0, 0, 1, 1, HWND_MESSAGE, HMENU{}, HINSTANCE{},
                           nullptr);
}

// Handles messages until `done` or the time-out.
template <class Done> bool PumpUntil(Done done, int timeoutMs = 10000) {
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        // The condition is tested before the time left, so an event handled in the last round
        // still counts, and a condition that already holds returns true without waiting.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        // Waits for at most 50 ms at a time, so that a condition that changes without a message is
        // still noticed soon.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<long long>(left, 50)),
                                  QS_ALLINPUT);
        MSG msg{};
        // Messages sent from another thread are delivered to the window procedure inside
        // PeekMessageW and are not returned by it. The call is therefore needed even when the loop
        // body does not run once.
        while (PeekMessageW(&msg, HWND{}, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
    }
    return true;
}

TEST_F(SimCamTest, ScriptedEventsComeAtTheirTimes) {
    // The events are written in the order 600, 200, 400 and must arrive as 200, 400, 600: the time
    // decides, not the place in the file.
    UseScenario(std::string(kDvUnit) + "[event]\nat = 600\nsource = plugin\ncode = 12\nvalue = 0\n"
                                       "[event]\nat = 200\nsource = plugin\ncode = 9\nvalue = 0\n"
                                       "[event]\nat = 400\nsource = device\ncode = 10\nvalue = 1\n");
    g_noted.clear();
    HWND window = EventWindow();
    ASSERT_TRUE(window);
    Held<ICapturePluginEventSource> source;
    ASSERT_EQ(CreateCaptureLibraryObject(CLSID_CapturePluginEventSource, IID_ICapturePluginEventSource,
                                         source.Out()),
              S_OK);
    DWORD pluginCookie = 0;
    // Plug-in events reach the window through this source, device events through the registration
    // with the device further down. The source is registered and activated before the bind, so it
    // is listening before the first scripted time runs out.
    ASSERT_EQ(source->Register(window, 1, CAPTURE_PLUGIN_EVENT_SET, &pluginCookie), S_OK);
    ASSERT_EQ(source->Activate(), S_OK);
    Held<IMoniker> moniker;
    moniker.p = Moniker({CAPTURE_FORMAT_DV_AVI_NTSC});
    ASSERT_NE(moniker.p, nullptr);
    Held<IBasicDevice> device;
    // Taken before the bind, so a measured delay can only come out too long and the lower bounds
    // below hold. Taken after it, an event could seem to come early. There are no upper bounds,
    // since a busy machine may deliver late.
    const Clock::time_point bound = Clock::now();
    ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IBasicDevice, device.Out()), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(device->RegisterNotifyWindow(window, &cookie), S_OK);
    // Must leave the test on a time-out, because the first three entries are indexed below.
    ASSERT_TRUE(PumpUntil([] { return g_noted.size() >= 3; }));
    const auto after = [&](const Noted& n) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(n.at - bound).count();
    };
    EXPECT_TRUE(g_noted[0].plugin);
    EXPECT_EQ(g_noted[0].code, CAPTURE_PLUGIN_ARRIVAL);
    EXPECT_GE(after(g_noted[0]), 200);
    EXPECT_FALSE(g_noted[1].plugin);
    EXPECT_EQ(g_noted[1].code, 10u);
    EXPECT_EQ(g_noted[1].data, 1);
    EXPECT_GE(after(g_noted[1]), 400);
    EXPECT_TRUE(g_noted[2].plugin);
    EXPECT_EQ(g_noted[2].code, CAPTURE_PLUGIN_REMOVAL);
    EXPECT_GE(after(g_noted[2]), 600);
    EXPECT_EQ(device->UnregisterNotify(cookie), S_OK);
    EXPECT_EQ(source->Unregister(pluginCookie), S_OK);
    // Released by hand so that the device is gone before its window is. Left to the destructor, it
    // would outlive DestroyWindow.
    device.Reset();
    DestroyWindow(window);
}

std::string Probe(const std::string& path, const std::string& entries) {
    Os::ChildProgramSetup setup;
    setup.program = u"ffprobe";
    setup.arguments = {u"-v",  u"error",   u"-show_entries",        Os::FromNativePath(entries),
                       u"-of", u"compact", Os::FromNativePath(path)};
    setup.standardOutput = {Os::ChildStream::Kind::Capture, {}};
    Os::ChildProgram ffprobe;
    // An ffprobe that does not start, runs longer than a minute or reports failure gives an empty
    // string. The callers look for text in the result, so this shows up as a failed check.
    if (ffprobe.Start(setup) != 0 || !ffprobe.Wait(60000) || !ffprobe.Succeeded()) {
        return {};
    }
    return ffprobe.CapturedOutput();
}

TEST_F(SimCamTest, RawDvCaptureCarriesTheTapesTimecodeAndRecDate) {
    const std::string log = (m_folder / "calls.txt").string();
    // The log key comes right after the kDvUnit text because it belongs to [unit]. Behind
    // [recording] it would be read as a key of the recording.
    UseScenario(std::string(kDvUnit) + "log = " + log +
                "\n[recording]\nseconds = 1\ndate = 2009-07-14 10:20:30\ntimecode = 01:02:03:04\n"
                "[blank]\nseconds = 1\n[recording]\nseconds = 5\ndate = 2010-01-02 03:04:05\ntimecode = "
                "00:10:00:00\n");
    g_noted.clear();
    HWND window = EventWindow();
    ASSERT_TRUE(window);
    Held<IMoniker> moniker;
    moniker.p = Moniker({CAPTURE_FORMAT_DV_RAW_NTSC, CAPTURE_FORMAT_DV_RAW_PAL});
    ASSERT_NE(moniker.p, nullptr);
    Held<IBasicDevice> device;
    ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IBasicDevice, device.Out()), S_OK);
    Held<IAdvancedReceive> receive;
    Held<IBasicDeviceControl> control;
    ASSERT_EQ(device->QueryInterface(IID_IAdvancedReceive, receive.Out()), S_OK);
    ASSERT_EQ(device->QueryInterface(IID_IBasicDeviceControl, control.Out()), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(device->RegisterNotifyWindow(window, &cookie), S_OK);
    const GUID formats[] = {CAPTURE_FORMAT_DV_RAW_NTSC, CAPTURE_FORMAT_DV_RAW_PAL};
    ASSERT_EQ(receive->SetCaptureFormat(2, formats), S_OK);
    // The pattern takes a running number that starts with the second argument, so the files are
    // cap001 and cap002. The extension .dv is not part of the pattern and is added by the receive.
    ASSERT_EQ(receive->SetFileName(u"cap%03d", 1), S_OK);
    ASSERT_EQ(receive->SetFolder(Os::FromNativePath(m_folder.string()).c_str()), S_OK);
    // The receive is started before the tape, so it is ready for the first frame. The check for
    // exactly 30 frames in the first file depends on that.
    ASSERT_EQ(receive->CaptureStart(), S_OK);
    ASSERT_EQ(control->DoCommand(1), S_OK);
    // The first recording, the blank (no frames, the file closed) and the start of the second.
    const auto count = [](uint32_t code) {
        return std::count_if(g_noted.begin(), g_noted.end(),
                             [code](const Noted& n) { return n.code == code; });
    };
    // The second opening comes after one second of recording and one of blank tape. A time-out is
    // noted without leaving the test, so the tape and the receive are still stopped below.
    EXPECT_TRUE(PumpUntil([&] { return count(CAPTURE_EVENT_FILE_OPENED) >= 2; }));
    ASSERT_EQ(control->DoCommand(3), S_OK);
    ASSERT_EQ(receive->CaptureStop(), S_OK);
    // The blank closed the first file, and stopping closes the second. Both must be closed before
    // their sizes and contents are read.
    EXPECT_TRUE(PumpUntil([&] { return count(CAPTURE_EVENT_FILE_CLOSED) >= 2; }));
    EXPECT_EQ(device->UnregisterNotify(cookie), S_OK);

    // The stream ran while the tape played and stopped with it.
    std::vector<LPARAM> running;
    for (const Noted& n : g_noted) {
        if (n.code == CAPTURE_EVENT_STREAM_RUNNING) {
            running.push_back(n.data);
        }
    }
    // Exactly one start and one stop: the blank ends a file but not the stream, or further pairs
    // of 1 and 0 would stand here.
    EXPECT_EQ(running, (std::vector<LPARAM>{1, 0}));
    const std::string first = (m_folder / "cap001.dv").string();
    const std::string second = (m_folder / "cap002.dv").string();
    EXPECT_EQ(
        Probe(first, "stream=codec_name,width,height,r_frame_rate:format=format_name:format_tags=timecode"),
        "stream|codec_name=dvvideo|width=720|height=480|r_frame_rate=30000/1001\n"
        "stream|codec_name=pcm_s16le|r_frame_rate=0/0\n"
        "format|format_name=dv|tag:timecode=01:02:03:04\n");
    EXPECT_NE(Probe(second, "format_tags=timecode").find("timecode=00:10:00:00"), std::string::npos);
    // A whole recording of 30 frames, then what played of the second, each frame with its REC date.
    EXPECT_EQ(std::filesystem::file_size(first), 30 * kDvFrameSize525);
    // Raw DV has no file header, so the first kDvFrameSize525 bytes are the first whole frame,
    // which is all that is read from here.
    std::ifstream in(second, std::ios::binary);
    std::vector<uint8_t> frame(kDvFrameSize525);
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(frame.data()), static_cast<std::streamsize>(frame.size())));
    DvSystemData packs;
    int code = 0;
    AUXPACKS_GetSystemData(frame.data(), 0, &packs, &code);
    std::tm date{};
    // Years count from 1900, so 110 is 2010. The month is left at 0, which is January.
    date.tm_year = 110;
    date.tm_mday = 2;
    date.tm_wday = 6; // 2 January 2010 was a Saturday
    date.tm_hour = 3;
    date.tm_min = 4;
    date.tm_sec = 5;
    EXPECT_EQ(packs.recDate, DvRecDatePack(date));
    EXPECT_EQ(packs.recTime, DvRecTimePack(date));
    EXPECT_EQ(packs.timecode, DvTimecodePack(0, 10, 0, 0));

    std::ifstream calls(log);
    std::stringstream text;
    text << calls.rdbuf();
    const std::string lines = text.str();
    // The line break belongs to the search text, so a command whose number merely begins with 1
    // does not match. The search for command 3 starts at this position, which proves it came after
    // the play.
    const size_t play = lines.find("DoCommand 1\n");
    ASSERT_NE(play, std::string::npos);
    EXPECT_NE(lines.find("DoCommand 3\n", play), std::string::npos);
    DestroyWindow(window);
}

// A batch of two items of one recording: a file each, of exactly the item's frames, the item's end
// reported, the tape moved between them and stopped after the last.
TEST_F(SimCamTest, BatchCaptureTakesEachItemIntoItsOwnFile) {
    UseScenario(std::string(kDvUnit) +
                "[recording]\nseconds = 5\ndate = 2009-07-14 10:20:30\ntimecode = 00:00:00:00\n");
    g_noted.clear();
    HWND window = EventWindow();
    ASSERT_TRUE(window);
    {
        // The inner scope releases the interfaces before DestroyWindow, so the device is gone
        // while the window still exists.
        Held<IMoniker> moniker;
        moniker.p = Moniker({CAPTURE_FORMAT_DV_RAW_NTSC});
        ASSERT_NE(moniker.p, nullptr);
        Held<IBasicDevice> device;
        ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IBasicDevice, device.Out()), S_OK);
        Held<IAdvancedReceive> receive;
        Held<IBasicDeviceControl> control;
        ASSERT_EQ(device->QueryInterface(IID_IAdvancedReceive, receive.Out()), S_OK);
        ASSERT_EQ(device->QueryInterface(IID_IBasicDeviceControl, control.Out()), S_OK);
        DWORD cookie = 0;
        ASSERT_EQ(device->RegisterNotifyWindow(window, &cookie), S_OK);
        const GUID formats[] = {CAPTURE_FORMAT_DV_RAW_NTSC, CAPTURE_FORMAT_DV_RAW_PAL};
        ASSERT_EQ(receive->SetCaptureFormat(2, formats), S_OK);
        ASSERT_EQ(receive->SetFileName(u"item%d", 1), S_OK);
        ASSERT_EQ(receive->SetFolder(Os::FromNativePath(m_folder.string()).c_str()), S_OK);
        ASSERT_EQ(receive->CreateAdvancedReceive(), S_OK);
        // Positions in track numbers, ten a frame on NTSC.
        EXPECT_EQ(receive->AddBatchCaptureItem(200, 100, nullptr, 0), E_INVALIDARG);
        // At ten tracks a frame, 900 to 1050 is frames 90 to 105 with the end left out, so 15
        // frames; 150 to 300 is frames 15 to 30, again 15. Files are numbered in the order the
        // items were added, not by their place on the tape. The refused item before these leaves
        // no file and takes no number.
        ASSERT_EQ(receive->AddBatchCaptureItem(900, 1050, nullptr, 0), S_OK);
        ASSERT_EQ(receive->AddBatchCaptureItem(150, 300, nullptr, 0), S_OK);
        ASSERT_EQ(receive->BatchCaptureStart(), S_OK);
        const auto count = [](uint32_t code) {
            return std::count_if(g_noted.begin(), g_noted.end(),
                                 [code](const Noted& n) { return n.code == code; });
        };
        EXPECT_TRUE(PumpUntil([&] { return count(CAPTURE_EVENT_BATCH_ITEM_DONE) >= 2; }));
        LONG transport = 0;
        // Read before CaptureStop is called, so a stopped transport here shows that the batch
        // itself stopped the tape after its last item.
        EXPECT_EQ(control->GetState(CAPTURE_STATE_TRANSPORT, &transport), S_OK);
        EXPECT_EQ(transport, CAPTURE_TRANSPORT_STOP);
        ASSERT_EQ(receive->CaptureStop(), S_OK);
        EXPECT_TRUE(PumpUntil([&] { return count(CAPTURE_EVENT_FILE_CLOSED) >= 2; }));
        EXPECT_EQ(device->UnregisterNotify(cookie), S_OK);
    }
    DestroyWindow(window);
    for (const char* name : {"item1.dv", "item2.dv"}) {
        const std::string path = (m_folder / name).string();
        ASSERT_TRUE(std::filesystem::exists(path)) << name;
        EXPECT_EQ(std::filesystem::file_size(path), 15 * kDvFrameSize525) << name;
    }
    // The second item lies before the first on the tape: its file starts at its own timecode.
    EXPECT_NE(Probe((m_folder / "item2.dv").string(), "format_tags=timecode").find("timecode=00:00:00:15"),
              std::string::npos);
}

// What an HDV or MICROMV capture writes: whole packets, the registration in the PMT, MPEG-2 pictures of
// the persona's size and MPEG audio.
TEST_F(SimCamTest, TransportStreamCapturesAreWholePacketsWithTheirRegistration) {
    // Each case pairs a persona with the formats its receive is given, the extension it adds to
    // the file and the four letters looked for in its PMT.
    struct Case {
        const char* persona;
        GUID formats[2];
        const char* extension;
        const char* registration;
        const char* video;
    } cases[] = {
        {"HDV", {CAPTURE_FORMAT_HDV_NTSC, CAPTURE_FORMAT_HDV_PAL}, ".m2t", "TSHV", "width=1440|height=1080"},
        {"MICROMV",
         {CAPTURE_FORMAT_MICROMV_NTSC, CAPTURE_FORMAT_MICROMV_PAL},
         ".mmv",
         "TSMV",
         "width=720|height=480"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.persona);
        UseScenario(std::string("[unit]\npersona = ") + c.persona +
                    "\n[recording]\nseconds = 1\ndate = 2009-07-14 10:20:30\ntimecode = 01:02:03:04\n");
        g_noted.clear();
        HWND window = EventWindow();
        ASSERT_TRUE(window);
        {
            Held<IMoniker> moniker;
            // Both personas are searched for by the MICROMV formats, which find the HDV unit too.
            // The formats of the case itself are used later, for the receive.
            moniker.p = Moniker({CAPTURE_FORMAT_MICROMV_NTSC, CAPTURE_FORMAT_MICROMV_PAL});
            ASSERT_NE(moniker.p, nullptr);
            Held<IBasicDevice> device;
            ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IBasicDevice, device.Out()), S_OK);
            Held<IAdvancedReceive> receive;
            Held<IBasicDeviceControl> control;
            ASSERT_EQ(device->QueryInterface(IID_IAdvancedReceive, receive.Out()), S_OK);
            ASSERT_EQ(device->QueryInterface(IID_IBasicDeviceControl, control.Out()), S_OK);
            DWORD cookie = 0;
            ASSERT_EQ(device->RegisterNotifyWindow(window, &cookie), S_OK);
            Held<IMediaInformation> media;
            ASSERT_EQ(device->QueryInterface(IID_IMediaInformation, media.Out()), S_OK);
            const bool memory = std::string(c.persona) == "MICROMV";
            ULONGLONG tape = 0;
            // Has to come before ReadMIC. The MICROMV unit answers that the tape's id is still
            // pending, while the HDV unit refuses the memory calls altogether.
            EXPECT_EQ(media->GetTapeID(&tape), memory ? CAPTURE_E_PENDING : E_FAIL);
            EXPECT_EQ(media->ReadMIC(), memory ? S_OK : E_FAIL);
            DWORD last = 0;
            EXPECT_EQ(media->GetLastRecID(&last), memory ? S_OK : E_FAIL);
            // The scenario has a single recording, so the MICROMV unit reports 1. Where the call
            // fails, the value must still be 0.
            EXPECT_EQ(last, memory ? 1u : 0u);
            ASSERT_EQ(receive->SetCaptureFormat(2, c.formats), S_OK);
            // Gives ts07 in both rounds. They share a folder, and the different extensions keep
            // the files apart.
            ASSERT_EQ(receive->SetFileName(u"ts%02d", 7), S_OK);
            ASSERT_EQ(receive->SetFolder(Os::FromNativePath(m_folder.string()).c_str()), S_OK);
            ASSERT_EQ(receive->CaptureStart(), S_OK);
            ASSERT_EQ(control->DoCommand(1), S_OK);
            // The recording plays to the end of the tape, which stops the unit and closes the file.
            EXPECT_TRUE(PumpUntil([] {
                return std::any_of(g_noted.begin(), g_noted.end(),
                                   [](const Noted& n) { return n.code == CAPTURE_EVENT_FILE_CLOSED; });
            }));
            // The tape has already run out and closed the file, and stopping the receive must
            // still succeed then.
            ASSERT_EQ(receive->CaptureStop(), S_OK);
            EXPECT_EQ(device->UnregisterNotify(cookie), S_OK);
        }
        DestroyWindow(window);
        const std::string path = (m_folder / (std::string("ts07") + c.extension)).string();
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses around the first argument keep this from being parsed as a
        // function declaration. The iterators take the bytes as they are, without skipping white
        // space.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Leaves the test on a file of 100 packets or fewer, or one that is missing. An empty file
        // would pass the checks for size and sync byte without having shown anything.
        ASSERT_GT(bytes.size(), 188u * 100);
        EXPECT_EQ(bytes.size() % 188, 0u);
        bool synced = true;
        // A transport packet is 188 bytes long and starts with the sync byte 0x47. The bound is
        // the size itself, so a file that ends in a partial packet is still read within its range.
        for (size_t at = 0; at < bytes.size(); at += 188) {
            synced = synced && bytes[at] == 0x47;
        }
        EXPECT_TRUE(synced);
        // The PMT is the second packet.
        EXPECT_NE(bytes.substr(188, 188).find(c.registration), std::string::npos);
        const std::string probed = Probe(path, "stream=codec_name,width,height");
        // Codec and picture size are looked for as one piece of text, so the size must belong to
        // the video stream. This relies on ffprobe listing codec_name, width and height in that
        // order.
        EXPECT_NE(probed.find(std::string("codec_name=mpeg2video|") + c.video), std::string::npos) << probed;
        EXPECT_NE(probed.find("codec_name=mp2"), std::string::npos) << probed;
    }
}

// A bound unit with its media information and control, its window registered for device events.
struct ScanUnit {
    Held<IBasicDevice> device;
    Held<IMediaInformation> media;
    Held<IBasicDeviceControl> control;
    DWORD cookie = 0;
    // Takes over the caller's reference to the moniker and releases it on success and failure
    // alike, so the result of Moniker can be passed in directly. A null moniker gives false.
    // Unregistering the window with cookie is left to the test.
    bool Bind(IMoniker* moniker, HWND window) {
        Held<IMoniker> held;
        held.p = moniker;
        return moniker != nullptr &&
               moniker->BindToObject(nullptr, nullptr, IID_IBasicDevice, device.Out()) == S_OK &&
               device->QueryInterface(IID_IMediaInformation, media.Out()) == S_OK &&
               device->QueryInterface(IID_IBasicDeviceControl, control.Out()) == S_OK &&
               device->RegisterNotifyWindow(window, &cookie) == S_OK;
    }
};

// Scans wind the tape at the fastest forward speed: each recording gives event 39 and two pictures,
// the end event 21; the HDV unit lists what the scan found.
TEST_F(SimCamTest, TapeScanWindsThroughTheRecordings) {
    const auto events = [](uint32_t code) {
        return std::count_if(g_noted.begin(), g_noted.end(), [&](const Noted& n) { return n.code == code; });
    };
    HWND window = EventWindow();
    ASSERT_TRUE(window);
    {
        // Seven seconds of tape: recordings of 2, 2 and 1 seconds with a blank second between
        // them. The unit is declared before bound, so on leaving the block the device is released
        // first and the scenario is taken away after it.
        const auto unit = SimCamScript::SimCamUnit(SimCamScript::Persona::Hdv)
                              .Mode(3)
                              .Recording(2)
                              .Blank(1)
                              .Recording(2)
                              .Blank(1)
                              .Recording(1)
                              .Install(m_folder / "scan.txt");
        g_noted.clear();
        ScanUnit bound;
        ASSERT_TRUE(bound.Bind(Moniker({CAPTURE_FORMAT_HDV_NTSC}), window));
        // A reference, so the names stand for the members of bound. Without it the Held members
        // would be copied and their references released twice.
        auto& [device, media, control, cookie] = bound;
        // Starts at -1, so that a count of 0 shows the call really wrote it.
        LONG count = -1;
        ASSERT_EQ(media->GetRecInfoCount(&count), S_OK);
        EXPECT_EQ(count, 0); // nothing scanned yet
        const Clock::time_point started = Clock::now();
        ASSERT_EQ(media->ScanTape(CAPTURE_SCAN_REWIND | CAPTURE_SCAN_RETURN | 0x100), S_OK);
        ASSERT_TRUE(PumpUntil([&] { return events(CAPTURE_EVENT_SCAN_DONE) == 1; }));
        // Seven seconds of tape at the fastest speed take a while, not no time at all.
        EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(150));
        EXPECT_EQ(events(CAPTURE_EVENT_SCAN_FOUND), 3);
        EXPECT_EQ(events(CAPTURE_EVENT_SCAN_EMPTY), 0);
        std::vector<uint32_t> pictures;
        for (const Noted& n : g_noted) {
            if (n.code == CAPTURE_EVENT_SCAN_PICTURE) {
                // The recordings are numbered from 0 in tape order. With two pictures for each of
                // the three, the list must be 0, 0, 1, 1, 2, 2.
                pictures.push_back(n.recording);
                EXPECT_EQ(n.picture.biSize, 40u);
                EXPECT_EQ(n.picture.biWidth, 720);
                EXPECT_EQ(n.picture.biHeight, 540);
                EXPECT_EQ(n.picture.biBitCount, 24);
                EXPECT_EQ(n.picture.biPlanes, 1);
            }
        }
        EXPECT_EQ(pictures, (std::vector<uint32_t>{0, 0, 1, 1, 2, 2}));
        // The tape wound in the fastest forward mode, stopped, and went back to where it started.
        const bool wound = std::any_of(g_noted.begin(), g_noted.end(), [](const Noted& n) {
            return n.code == CAPTURE_EVENT_STATE_CHANGED && n.data == SimCam::TapeUnit::kFastestForward;
        });
        EXPECT_TRUE(wound);
        LONG transport = 0;
        LONG position = -1;
        EXPECT_EQ(control->GetState(CAPTURE_STATE_TRANSPORT, &transport), S_OK);
        EXPECT_EQ(control->GetState(CAPTURE_STATE_POSITION, &position), S_OK);
        EXPECT_EQ(transport, CAPTURE_TRANSPORT_STOP);
        EXPECT_EQ(position, 0);
        ASSERT_EQ(media->GetRecInfoCount(&count), S_OK);
        EXPECT_EQ(count, 3);
        IMediaRecInfo* infos[10] = {};
        LONG fetched = 0;
        // Room for ten and three found: the call fills what it has, reports 3 and answers S_FALSE,
        // a success code that means fewer than asked for.
        EXPECT_EQ(media->GetRecInfo(10, infos, &fetched), S_FALSE);
        EXPECT_EQ(fetched, 3);
        for (LONG i = 0; i < fetched; ++i) {
            // The entries are references handed to the caller, so each one has to be released
            // here.
            infos[i]->Release();
        }
        EXPECT_EQ(device->UnregisterNotify(cookie), S_OK);
    }
    {
        // An abort ends a scan with event 20 and stops the tape.
        const auto unit = SimCamScript::SimCamUnit(SimCamScript::Persona::Hdv)
                              .Mode(3)
                              .Recording(120)
                              .Install(m_folder / "long.txt");
        g_noted.clear();
        ScanUnit bound;
        ASSERT_TRUE(bound.Bind(Moniker({CAPTURE_FORMAT_HDV_NTSC}), window));
        auto& [device, media, control, cookie] = bound;
        LONG transport = 0;
        // Cleared again after the bind, so that the counts below begin with the scan.
        g_noted.clear();
        ASSERT_EQ(media->ScanTape(CAPTURE_SCAN_REWIND), S_OK);
        // Aborts only once the scan has found something, so it is under way. The recording is two
        // minutes long, which leaves plenty of tape to wind at that moment.
        ASSERT_TRUE(PumpUntil([&] { return events(CAPTURE_EVENT_SCAN_FOUND) >= 1; }));
        ASSERT_EQ(media->ScanAbort(), S_OK);
        ASSERT_TRUE(PumpUntil([&] { return events(CAPTURE_EVENT_SCAN_EMPTY) == 1; }));
        const auto ended = std::find_if(g_noted.begin(), g_noted.end(),
                                        [](const Noted& n) { return n.code == CAPTURE_EVENT_SCAN_EMPTY; });
        // An aborted and a refused scan end with the same event code, and its data says which it
        // was. The wait above makes sure the entry exists, so ended can be read.
        EXPECT_EQ(ended->data, static_cast<LPARAM>(CAPTURE_SCAN_ABORTED));
        EXPECT_EQ(events(CAPTURE_EVENT_SCAN_DONE), 0);
        EXPECT_EQ(control->GetState(CAPTURE_STATE_TRANSPORT, &transport), S_OK);
        EXPECT_EQ(transport, CAPTURE_TRANSPORT_STOP);
        EXPECT_EQ(device->UnregisterNotify(cookie), S_OK);
    }
    {
        // A unit in camera mode refuses the scan without moving the tape.
        const auto unit = SimCamScript::SimCamUnit().Recording(2).Install(m_folder / "camera.txt");
        g_noted.clear();
        ScanUnit bound;
        ASSERT_TRUE(bound.Bind(Moniker({CAPTURE_FORMAT_DV_RAW_NTSC}), window));
        auto& [device, media, control, cookie] = bound;
        // The refusal is no error of the call: it returns S_OK, and the reason follows in the
        // event.
        ASSERT_EQ(media->ScanTape(CAPTURE_SCAN_REWIND), S_OK);
        ASSERT_TRUE(PumpUntil([&] { return events(CAPTURE_EVENT_SCAN_EMPTY) == 1; }));
        // Looks at the first entry of all, so nothing may be reported between the bind and the
        // refusal.
        EXPECT_EQ(g_noted.front().data, static_cast<LPARAM>(CAPTURE_SCAN_REFUSED));
        EXPECT_EQ(events(CAPTURE_EVENT_STATE_CHANGED), 0);
        EXPECT_EQ(device->UnregisterNotify(cookie), S_OK);
    }
    DestroyWindow(window);
}

// The device matcher gives a plug-in the device filters whose friendly names are registered for it.
TEST_F(SimCamTest, DeviceMatcherAssignsDevicesByTheirPluginsNames) {
    RegisterCaptureDeviceNames(u"MPEG2TS Plugin",
                               {u"Kovo MPEG Transport Stream", u"Kovo MPEG2 Transport Stream"});
    // The name differs from the registered one in upper and lower case only and must still match.
    const DWORD ours =
        RegisterDeviceStandIn(CLSID_VideoInputDeviceCategory, {u"KOVO MPEG transport stream", u"", {}, {}, {}, {}});
    const DWORD other = RegisterDeviceStandIn(CLSID_VideoInputDeviceCategory, {u"Some Webcam", u"", {}, {}, {}, {}});
    Held<ICaptureDeviceMatcher> matcher;
    ASSERT_EQ(
        CreateCaptureLibraryObject(CLSID_CaptureDeviceMatcher, IID_ICaptureDeviceMatcher, matcher.Out()),
        S_OK);
    Held<ICreateDevEnum> devices;
    ASSERT_EQ(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                               devices.Out()),
              S_OK);
    Held<IEnumMoniker> monikers;
    ASSERT_EQ(devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &monikers.p, 0), S_OK);
    std::vector<HRESULT> answers;
    std::vector<HRESULT> otherKey;
    IMoniker* moniker = nullptr;
    ULONG fetched = 0;
    // The two answers, S_OK and S_FALSE, are both success codes, so they are collected as they are
    // and compared exactly. The moniker's reference is released in each round before the next one
    // overwrites the pointer.
    while (monikers->Next(1, &moniker, &fetched) == S_OK) {
        answers.push_back(matcher->Match(moniker, u"MPEG2TS Plugin"));
        otherKey.push_back(matcher->Match(moniker, u"DV Plugin"));
        moniker->Release();
    }
    EXPECT_EQ(answers, (std::vector<HRESULT>{S_OK, S_FALSE}));
    EXPECT_EQ(otherKey, (std::vector<HRESULT>{S_FALSE, S_FALSE}));
    EXPECT_EQ(matcher->Match(nullptr, u"MPEG2TS Plugin"), E_POINTER);
    RevokeDeviceStandIn(ours);
    RevokeDeviceStandIn(other);
}

} // namespace
} // namespace Velmora
