// The transport-stream camcorder plug-in over the capture library's AV/C driver and a simulated unit:
// its registration, the monikers and their property bag, the one-process bind, the frames and
// commands the unit gets, the polls, the open and close requests, and the driver's arrival and removal.
#include "DeviceObject.h"
#include "DeviceTestSupport.h"

#include "CaptureLibrary/AvcTapeDriver.h"
#include "CaptureLibrary/CaptureHost.h"
#include "COM/ClassFactory.h"
#include "COM/ClassRegistry.h"
#include "COM/ModuleLoader.h"
#include "COM/Monikers.h"
#include "COM/TaskMemory.h"
#include "FilterGraph/DeviceStandIns.h"
#include "FilterGraph/Uuids.h"
#include "DvTestFrames/DvFrames.h"
#include "SimCamScript/SimCamUnit.h"
#include "TsStreamMaker.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "os/NamedMutex.h"
#include "os/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Velmora::HdvCamPlug {
namespace {

using Os::RegistryHive;
using Os::RegistryKey;
using Os::RegistryStatus;
using SimCamScript::Persona;
using SimCamScript::SimCamUnit;



// The library is looked for in the folder of the module that holds CaptureDeviceEventMessage. Its
// file name is appended without a separator, so the folder text has to end in one.
std::string ModulePath() {
    return ModuleFolderOf(reinterpret_cast<const void*>(&CaptureDeviceEventMessage)) + "libhdvcamplug.so";
}


// Gives each test a folder of its own for the unit's scenario, its log and any files the test
// writes, and joins the test's thread to COM for the length of the test. The tests look at the
// plug-in from two sides: through its COM interfaces, and through the log in which the simulated
// unit notes what it was sent.
class HdvCamPlugTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on side by side apart, and the test name keeps the
        // tests of one process apart. A folder left behind under the same name is emptied first,
        // so an old log can't satisfy WaitForLine.
        m_folder = std::filesystem::temp_directory_path() /
                   ("hdvcamplug-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        m_log = m_folder / "unit.log";
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    }
    void TearDown() override {
        // The test body's locals are gone before TearDown runs, so the COM references kept in Held
        // are released while COM is still initialized. A raw reference kept in the fixture would
        // break that order.
        CoUninitialize();
        std::filesystem::remove_all(m_folder);
    }

    // The log has to be set before the scenario is installed. Callers keep the returned value in a
    // local declared after the unit and before the COM references, so the references are released
    // first. The two tests that install a unit in a loop pass a new file name for each round.
    SimCamScript::SimCamUnit::Installed Install(SimCamUnit& unit, const std::string& name = "unit.scenario") {
        unit.Log(m_log);
        return unit.Install(m_folder / name);
    }

    static HRESULT Plugin(REFIID iid, void** object) {
        // Loads the class from the library's path, so a test can create the plug-in without
        // registering it first.
        return CreateInstanceFromPath(ModulePath(), CLSID_M2TSDevicePlugin, nullptr, CLSCTX_INPROC_SERVER,
                                      iid, object);
    }

    // The plug-in's one device moniker now (null when it has none).
    static IMoniker* FirstDevice(HRESULT* enumerated = nullptr) {
        // The returned moniker carries the reference that Next gave, and the caller has to release
        // it; the tests do so by storing it in a Held. `enumerated` gets the result of creating
        // the plug-in and its enumerator but not that of Next, so a failed enumeration can be told
        // from an empty one.
        Held<IDeviceEnum> devices;
        Held<IEnumMoniker> monikers;
        IMoniker* moniker = nullptr;
        HRESULT hr = Plugin(IID_IDeviceEnum, devices.Out());
        if (SUCCEEDED(hr)) {
            hr = devices->CreateEnumrator(&monikers.p);
        }
        if (enumerated != nullptr) {
            *enumerated = hr;
        }
        ULONG fetched = 0;
        // SUCCEEDED also accepts S_FALSE, which may come with a null enumerator, so the pointer is
        // tested before Next is called on it.
        if (SUCCEEDED(hr) && monikers.p != nullptr && monikers->Next(1, &moniker, &fetched) != S_OK) {
            moniker = nullptr;
        }
        return moniker;
    }

    // The DirectShow display name of the one video input device now.
    static std::u16string InnerName() {
        // Takes the first device of the video input category, so the result is the unit's name
        // only while no other input device comes before it. An empty text means that some step
        // failed.
        Held<ICreateDevEnum> system;
        Held<IEnumMoniker> inputs;
        Held<IMoniker> input;
        LPOLESTR name = nullptr;
        ULONG fetched = 0;
        // For an empty category CreateClassEnumerator answers S_FALSE and a null enumerator.
        // FAILED would let that through to the Next call, so this step and Next are compared with
        // S_OK. The conditions run in order and stop at the first failure, so no null pointer is
        // used.
        if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                    system.Out())) ||
            system->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &inputs.p, 0) != S_OK ||
            inputs->Next(1, &input.p, &fetched) != S_OK ||
            FAILED(input->GetDisplayName(nullptr, nullptr, &name))) {
            return {};
        }
        std::u16string text(name);
        // The caller owns the name and frees it with the task allocator, after the text has been
        // copied.
        CoTaskMemFree(name);
        return text;
    }

    // Reads the whole log afresh on each call. A log that doesn't exist yet gives an empty list,
    // so this may be called before the unit has written anything.
    std::vector<std::string> LogLines() const {
        std::ifstream file(m_log);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    // Waits until the log holds `line` (`times` times); false after the long wait.
    bool WaitForLine(const std::string& line, size_t times = 1) const {
        // The count covers the whole log, including lines from before the call: to wait for a
        // second probe, ask for two, not one. This loop sleeps and serves no window messages, so
        // tests that wait for window events use PumpUntil instead.
        const auto until = std::chrono::steady_clock::now() + kLongWait;
        while (std::chrono::steady_clock::now() < until) {
            const auto lines = LogLines();
            // Whole lines are compared, so a line caught half written doesn't match and is read
            // again in the next round.
            if (static_cast<size_t>(std::count(lines.begin(), lines.end(), line)) >= times) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    std::filesystem::path m_folder;
    std::filesystem::path m_log;
};

// A child process that holds a named mutex until it is killed.
class MutexHolder {
public:
    // Forks a child that creates the mutex and reports one byte through a pipe. The constructor
    // waits for that byte, so when it returns the mutex is either held or known not to be, and
    // Holding tells which. If the pipe or the fork fails, Holding is false and there is no child
    // to kill.
    explicit MutexHolder(const std::u16string& name) {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            auto* mutex = new Os::NamedMutex;
            bool existed = false;
            // A mutex that was there already belongs to someone else and counts as a failure,
            // since the child would then not be the one that keeps others out.
            const char made = mutex->Create(name, true, existed) && !existed ? 'y' : 'n';
            (void)!write(fds[1], &made, 1);
            // The child must not return from this constructor, or it would run the rest of the
            // test as a second copy. pause() returns after a handled signal, hence the loop;
            // SIGKILL ends it.
            for (;;) {
                pause();
            }
        }
        // The parent gives up its write end before it reads. If the child dies without writing,
        // read then sees the end of the pipe and returns 0; with this end still open it would wait
        // forever.
        close(fds[1]);
        char made = 0;
        m_holding = read(fds[0], &made, 1) == 1 && made == 'y';
        close(fds[0]);
    }
    // A copy would own the same child, and the second destructor would signal a process id that
    // had already been reaped and might belong to another process by then.
    MutexHolder(const MutexHolder&) = delete;
    MutexHolder& operator=(const MutexHolder&) = delete;
    ~MutexHolder() { Kill(); }
    bool Holding() const { return m_holding; }
    void Kill() {
        // The test for a positive id matters: kill with -1 would signal every process this user
        // may signal. Setting m_pid back to -1 after the child is reaped makes a second call, such
        // as the destructor's after an explicit Kill, do nothing.
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

private:
    pid_t m_pid = -1;
    // Set once by the constructor; Kill leaves it as it is.
    bool m_holding = false;
};

// Registers twice and unregisters twice to tell two kinds of entry apart: the plug-in's own key
// goes with the first unregistration, while the proxy's key is counted 2, 1 and then removed. The
// exact counts hold only if the store has no proxy registration when the test starts.
TEST_F(HdvCamPlugTest, RegistersItsFunctionsAsCategoriesAndCountsTheProxyRegistration) {
    Held<IBasicPlugin> plugin;
    ASSERT_EQ(Plugin(IID_IBasicPlugin, plugin.Out()), S_OK);
    CaptureFunctionList functions{};
    ASSERT_EQ(plugin->GetFunctions(&functions), S_OK);
    ASSERT_EQ(functions.count, 19u);
    // The last byte of each function's GUID, in the order GetFunctions must list them. The first,
    // 0x90, gives CaptureGuid(0x0227CF90).
    const uint8_t expected[19] = {0x90, 0x92, 0x95, 0x96, 0x97, 0x98, 0x99, 0xA0, 0xA1, 0xAA,
                                  0xB0, 0xD2, 0xD3, 0xD4, 0xD5, 0xDA, 0xDB, 0xDC, 0xDD};
    for (size_t i = 0; i < 19; ++i) {
        EXPECT_EQ(functions.functions[i], CaptureGuid(0x0227CF00u | expected[i])) << i;
    }
    // The array was allocated for the caller, who frees it.
    CoTaskMemFree(functions.functions);

    ASSERT_EQ(RegisterServerFromPath(ModulePath(), true), S_OK);
    ASSERT_EQ(RegisterServerFromPath(ModulePath(), true), S_OK);
    Os::RegistryStore& store = Os::RegistryStore::ForHive(RegistryHive::CurrentUser);
    const std::u16string pluginKey =
        std::u16string(kClassTableKey) + u"\\" + GuidText(CLSID_M2TSDevicePlugin);
    std::vector<std::u16string> categories;
    ASSERT_EQ(store.ListSubKeys(pluginKey + u"\\Implemented Categories", categories),
              RegistryStatus::Success);
    // The right number together with the check of each name below proves that the set is exact. It
    // also shows that the second registration added no category twice.
    EXPECT_EQ(categories.size(), 19u);
    for (uint8_t id : expected) {
        EXPECT_TRUE(store.KeyExists(pluginKey + u"\\Implemented Categories\\" +
                                    GuidText(CaptureGuid(0x0227CF00u | id))));
    }
    RegistryKey key;
    std::u16string text;
    ASSERT_EQ(
        RegistryKey::Open(RegistryHive::CurrentUser, u"Software\\Classes\\HdvCamPlug.M2TSDevicePlugin", key),
        RegistryStatus::Success);
    EXPECT_EQ(key.QueryString(u"", text), RegistryStatus::Success);
    EXPECT_EQ(text, u"M2TSDevicePlugin Class");
    EXPECT_TRUE(store.KeyExists(std::u16string(kDevicePropertyKey)));

    const std::u16string proxy =
        std::u16string(kClassTableKey) + u"\\" + GuidText(CLSID_CaptureProxyStub) + u"\\InprocServer32";
    uint32_t count = 0;
    ASSERT_EQ(RegistryKey::Open(RegistryHive::CurrentUser, proxy, key), RegistryStatus::Success);
    EXPECT_EQ(key.QueryDword(u"ReferenceCount", count), RegistryStatus::Success);
    EXPECT_EQ(count, 2u) << "two registrations";
    EXPECT_EQ(key.QueryString(u"", text), RegistryStatus::Success);
    EXPECT_EQ(text, u"libhdvcamplug.so") << "a bare file name";

    ASSERT_EQ(RegisterServerFromPath(ModulePath(), false), S_OK);
    ASSERT_EQ(RegistryKey::Open(RegistryHive::CurrentUser, proxy, key), RegistryStatus::Success)
        << "another module still uses the proxy";
    EXPECT_EQ(key.QueryDword(u"ReferenceCount", count), RegistryStatus::Success);
    EXPECT_EQ(count, 1u);
    // The plug-in's key is gone although it was registered twice; only the proxy's entry waits for
    // the second unregistration.
    EXPECT_FALSE(store.KeyExists(pluginKey));
    ASSERT_EQ(RegisterServerFromPath(ModulePath(), false), S_OK);
    EXPECT_FALSE(store.KeyExists(proxy)) << "the last unregistration removes the proxy";
}

// Creating the enumerator must itself fail when there is no unit, not succeed and come out empty.
// FirstDevice writes `enumerated` on each call, so the E_FAIL of the first call can't pass for the
// result of the second.
TEST_F(HdvCamPlugTest, WithoutAUnitTheEnumeratorFails) {
    HRESULT enumerated = S_OK;
    EXPECT_EQ(FirstDevice(&enumerated), nullptr);
    EXPECT_EQ(enumerated, E_FAIL);
    // A SimCam persona's unit is not the AV/C driver's.
    SimCamUnit unit(Persona::Hdv);
    unit.Recording(5);
    auto installed = Install(unit);
    EXPECT_EQ(FirstDevice(&enumerated), nullptr);
    EXPECT_EQ(enumerated, E_FAIL);
}

// The moniker's names, the property bag of a new unit and the bind that one process may hold.
TEST_F(HdvCamPlugTest, AnHdvUnitHasOneMonikerItsPropertiesAndOneProcessAtATime) {
    struct Case {
        const char* eui64;
        const char16_t* description;
    };
    // The same kind of unit under two ids: the description must follow the id, while the other
    // properties read below stay the same.
    const Case cases[] = {{"2b915d0011223344", u"Kovo MPEG2-TS Device"},
                          {"0800460102030405", u"MPEG2 Device"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eui64);
        SimCamUnit unit(Persona::Hdv);
        unit.ViaAvc(c.eui64).Recording(5);
        auto installed = Install(unit, std::string(c.eui64) + ".scenario");
        const std::u16string inner = InnerName();
        ASSERT_FALSE(inner.empty());
        // Without a backslash in the name, the check of the key name further down would not show
        // that backslashes are replaced.
        ASSERT_NE(inner.find(u'\\'), std::u16string::npos);

        Held<IDeviceEnum> devices;
        Held<IEnumMoniker> monikers;
        ASSERT_EQ(Plugin(IID_IDeviceEnum, devices.Out()), S_OK);
        ASSERT_EQ(devices->CreateEnumrator(&monikers.p), S_OK);
        IMoniker* found[2] = {};
        ULONG fetched = 0;
        // Asks for one more moniker than expected: S_FALSE with a count of 1 shows that the
        // enumeration ends after the first. The reference in found[0] passes to the Held below.
        EXPECT_EQ(monikers->Next(2, found, &fetched), S_FALSE);
        ASSERT_EQ(fetched, 1u) << "one unit, one moniker";
        Held<IMoniker> moniker;
        moniker.p = found[0];
        LPOLESTR name = nullptr;
        ASSERT_EQ(moniker->GetDisplayName(nullptr, nullptr, &name), S_OK);
        EXPECT_EQ(std::u16string(name), u"HdvCamPlug.M2TSDeviceMoniker:" + inner);
        CoTaskMemFree(name);

        const std::string hive = Os::RegistryHivePath(RegistryHive::CurrentUser);
        Held<IDevicePropertyBag> bag;
        ASSERT_EQ(moniker->QueryInterface(IID_IDevicePropertyBag, bag.Out()), S_OK);
        // Returns the text of a property, or "(failed)" when Read answers anything but S_OK.
        // `value` is then still null unless Read set it, and CoTaskMemFree accepts null.
        const auto read = [&](const char16_t* property) {
            LPOLESTR value = nullptr;
            std::u16string text = bag->Read(property, &value) == S_OK ? std::u16string(value) : u"(failed)";
            CoTaskMemFree(value);
            return text;
        };
        EXPECT_EQ(read(u"EUI-64"), Wide(c.eui64));
        EXPECT_EQ(read(u"Device Description"), c.description);
        EXPECT_EQ(read(u"UnitModelText"), u"HDV-VCR");
        EXPECT_EQ(read(u"No such value"), u"(failed)");
        // The key of the device: its name with every backslash a slash, with the store's permissions.
        std::u16string keyName = inner;
        // A backslash separates the levels of a registry path, so a name that contains one would
        // end up as several nested keys: a\b has to become a/b to stay one key. The mutex name
        // below is built from the same changed text.
        std::replace(keyName.begin(), keyName.end(), u'\\', u'/');
        EXPECT_TRUE(Os::RegistryStore::ForHive(RegistryHive::CurrentUser)
                        .KeyExists(std::u16string(kDevicePropertyKey) + u"\\" + keyName));
        // The write also makes sure that the store has been written to by the time its file mode
        // is read below.
        EXPECT_EQ(bag->Write(u"Label", u"Holiday"), S_OK);
        EXPECT_EQ(read(u"Label"), u"Holiday");
        struct stat status {};
        ASSERT_EQ(stat(hive.c_str(), &status), 0);
        // 077 masks the permission bits of group and others: a mode of 0600 gives 0 and passes,
        // 0644 gives 044 and fails.
        EXPECT_EQ(status.st_mode & 077, 0u) << "no group or other user may read or write the store";

        // Another process holding the device's mutex keeps the device from this one.
        {
            // The block ends the holder's life before the next bind. Its destructor kills the
            // child and waits for it, so the device is free again when the block is left.
            MutexHolder other(u"Global\\" + keyName);
            ASSERT_TRUE(other.Holding());
            Held<IBasicDevice> refused;
            EXPECT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IBasicDevice, refused.Out()), E_FAIL);
            EXPECT_EQ(refused.p, nullptr);
        }
        Held<IBasicDevice> device;
        ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IBasicDevice, device.Out()), S_OK);
        Held<IBasicDevice> again;
        EXPECT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IBasicDevice, again.Out()), S_OK)
            << "the thread that holds the device binds it again";
        // Starts as S_OK so that the E_FAIL expected below must come from the bind. The join comes
        // before the value is read, so the two threads don't touch it at the same time.
        HRESULT fromOtherThread = S_OK;
        std::thread([&] {
            Held<IBasicDevice> other;
            fromOtherThread = moniker->BindToObject(nullptr, nullptr, IID_IBasicDevice, other.Out());
        }).join();
        EXPECT_EQ(fromOtherThread, E_FAIL);
    }
}

// The moniker exists for any unit of the driver, and the model is looked at when it is bound. The
// refused bind must leave nothing behind: no object, no mutex and no frame sent to the unit.
TEST_F(HdvCamPlugTest, AUnitOfAnotherModelIsNotBoundAndItsMutexIsFreed) {
    SimCamUnit unit(Persona::Hdv);
    unit.ViaAvc("2b915d0011223344", "DCR-TRV900").Recording(5);
    auto installed = Install(unit);
    Held<IMoniker> moniker;
    moniker.p = FirstDevice();
    ASSERT_NE(moniker.p, nullptr) << "the matcher takes every unit of the driver";
    Held<IBasicDevice> device;
    EXPECT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IBasicDevice, device.Out()), E_FAIL);
    EXPECT_EQ(device.p, nullptr);
    std::u16string keyName = InnerName();
    std::replace(keyName.begin(), keyName.end(), u'\\', u'/');
    Os::NamedMutex mutex;
    // Starts as true, so the false expected below must have been written by Create. False means
    // that Create made the mutex anew, so no handle to it was left open.
    bool existed = true;
    ASSERT_TRUE(mutex.Create(u"Global\\" + keyName, false, existed));
    EXPECT_FALSE(existed) << "the failed device closed its mutex";
    const auto lines = LogLines();
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
    // The other tests search the log in the same way.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("avc", 0) == 0; }),
              0)
        << "a unit of no known kind gets no probe";
}

// What each kind sends: the probe at the bind, the track search, the transport commands, and what the
// unknown commands do not send; the state items and the capture formats each kind takes.
TEST_F(HdvCamPlugTest, EachKindSendsItsFramesAndCommands) {
    struct Case {
        Persona persona;
        bool pal;
        const char* probe;
        const char* search;
        HRESULT vendorState;
        std::vector<GUID> taken;
        std::vector<GUID> refused;
    };
    // The first search is for track 0x123456. In the HDV frame the low byte 56 comes first as it
    // is, then the upper part 0x1234 doubled to 0x2468, low byte first: 68 24. The MICROMV frame
    // has 56 34 12, low byte first and undoubled. On formats, an HDV unit takes just the one of
    // its own television system, while the MICROMV unit takes both of its own.
    const Case cases[] = {
        {Persona::Hdv,
         false,
         "avc 00 20 78 1A",
         "avc 00 20 52 20 56 68 24 FF",
         S_OK,
         {CAPTURE_FORMAT_HDV_NTSC},
         {CAPTURE_FORMAT_HDV_PAL, CAPTURE_FORMAT_MICROMV_NTSC, CAPTURE_FORMAT_MICROMV_PAL}},
        {Persona::Hdv,
         true,
         "avc 00 20 78 1A",
         "avc 00 20 52 20 56 68 24 FF",
         S_OK,
         {CAPTURE_FORMAT_HDV_PAL},
         {CAPTURE_FORMAT_HDV_NTSC}},
        {Persona::MicroMv,
         false,
         "avc 00 20 78 24",
         "avc 00 20 00 2B 91 5D 02 04 02 02 53 20 56 34 12 17",
         E_FAIL,
         {CAPTURE_FORMAT_MICROMV_NTSC, CAPTURE_FORMAT_MICROMV_PAL},
         {CAPTURE_FORMAT_DV_RAW_NTSC}},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.probe + std::string(c.pal ? " PAL" : " NTSC"));
        // The two HDV cases expect the same frames, so lines left by the first would satisfy the
        // waits of the second. The count of put_Mode lines also needs a log that starts empty.
        std::filesystem::remove(m_log);
        SimCamUnit unit(c.persona);
        unit.Pal(c.pal).ViaAvc().Recording(30);
        auto installed = Install(unit, "kind" + std::to_string(index++) + ".scenario");
        Held<IMoniker> moniker;
        moniker.p = FirstDevice();
        ASSERT_NE(moniker.p, nullptr);
        Held<IBasicDeviceControl> control;
        ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IBasicDeviceControl, control.Out()), S_OK);
        EXPECT_TRUE(WaitForLine(c.probe)) << "the probe at the bind";

        EXPECT_EQ(control->DoCommand(0x10000000 | 0x123456), S_OK);
        EXPECT_TRUE(WaitForLine(c.search));
        // A search to track 120 puts the tape at frame 12 (60 fields) or 10 (50), which reads back
        // as track 120.
        EXPECT_EQ(control->DoCommand(0x10000000 | 120), S_OK);
        // For track 120, which is 0x78, the upper bytes are zero, so both kinds send 78 00 00 and
        // the doubling doesn't show. That is why the larger number is searched for as well.
        EXPECT_TRUE(WaitForLine(c.persona == Persona::Hdv ? "avc 00 20 52 20 78 00 00 FF"
                                                          : "avc 00 20 00 2B 91 5D 02 04 02 02 53 20 78 00 00 17"));
        LONG track = -1;
        EXPECT_EQ(control->GetState(4, &track), S_OK);
        EXPECT_EQ(track, 120);
        // An unknown command is answered with 50, a positive number that SUCCEEDED would accept,
        // so the value itself is compared.
        EXPECT_EQ(control->DoCommand(0), 50);
        EXPECT_EQ(control->DoCommand(14), 50);
        EXPECT_EQ(control->DoCommand(1), S_OK);
        // The line of the known command is awaited before the log is read for the count. Commands
        // 0 and 14 were given earlier, so a mode change from either would raise the count above 1.
        EXPECT_TRUE(WaitForLine("put_Mode 4296"));
        const auto lines = LogLines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.rfind("put_Mode", 0) == 0; }),
                  1)
            << "the unknown commands send nothing";

        LONG state = -1;
        // The vendor's state item is answered by the HDV kind only. The two calls after it show
        // that an unknown item and a null pointer are told apart by their error codes.
        EXPECT_EQ(control->GetState(5, &state), c.vendorState);
        EXPECT_EQ(control->GetState(9, &state), E_INVALIDARG);
        EXPECT_EQ(control->GetState(1, nullptr), E_POINTER);
        Held<IBasicReceive> receive;
        ASSERT_EQ(control->QueryInterface(IID_IBasicReceive, receive.Out()), S_OK);
        for (const GUID& format : c.taken) {
            EXPECT_EQ(receive->SetCaptureFormat(1, &format), S_OK);
        }
        for (const GUID& format : c.refused) {
            EXPECT_EQ(receive->SetCaptureFormat(1, &format), E_FAIL);
        }
        // The pointer is valid here, so the refusal comes from the count of 0 and not from a
        // missing list.
        EXPECT_EQ(receive->SetCaptureFormat(0, c.taken.data()), E_FAIL) << "an empty list";
    }
}

// With no request queued the unit gets a poll every 100 ms: the time code twice for each status read;
// polling switched off forgets the status until it is switched on again.
TEST_F(HdvCamPlugTest, PollsReadTheTimecodeTwiceForEachStatusUntilSwitchedOff) {
    // The caller keeps the counter and NextPollType moves it on, so the order can be checked
    // without a unit. The sequence repeats after three polls: TST, TST, TS.
    int counter = 0;
    std::string kinds;
    for (int i = 0; i < 8; ++i) {
        kinds += NextPollType(counter) == kTimecodePoll ? 'T' : 'S';
    }
    EXPECT_EQ(kinds, "TSTTSTTS");

    SimCamUnit unit(Persona::Hdv);
    unit.ViaAvc().Recording(30);
    auto installed = Install(unit);
    Held<IMoniker> moniker;
    moniker.p = FirstDevice();
    ASSERT_NE(moniker.p, nullptr);
    Held<IBasicDeviceControl> control;
    ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IBasicDeviceControl, control.Out()), S_OK);
    const auto until = std::chrono::steady_clock::now() + kLongWait;
    std::string seen;
    while (std::chrono::steady_clock::now() < until && std::count(seen.begin(), seen.end(), 'S') < 5) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The letters are built anew from the whole log in each round, so nothing is counted
        // twice.
        seen.clear();
        bool polling = false;
        for (const std::string& line : LogLines()) {
            // Reads made during the bind would upset the pattern, so letters are gathered only
            // after the first vendor frame. `polling` stays true from then on; the frame itself is
            // skipped by the next test, like the other avc lines.
            polling = polling || line.rfind("avc 00 20 00 2B 91 5D", 0) == 0; // after the vendor status
            if (!polling || line.rfind("avc", 0) == 0 || line == "GetStatus 4599") {
                continue; // the record-inhibit read belongs to the medium read before it
            }
            seen += line == "GetTimecode 4121" ? 'T' : 'S';
        }
    }
    ASSERT_GE(std::count(seen.begin(), seen.end(), 'S'), 5) << seen;
    const size_t first = seen.find('S');
    const size_t last = seen.rfind('S');
    // Between the first and the last status read, each group of three must be a status and two
    // time codes. The last status is left out, since the log may have been read before its two
    // time codes were written.
    for (size_t i = first; i < last; i += 3) {
        EXPECT_EQ(seen.substr(i, 3), "STT") << seen;
    }
    CAPTURE_TIMECODE timecode{};
    EXPECT_EQ(control->GetTimecode(&timecode), S_OK);
    EXPECT_EQ(timecode.wFrameRate, 30);
    LONG transport = 0;
    EXPECT_EQ(control->GetState(1, &transport), S_OK);
    EXPECT_EQ(transport, 5) << "stopped";

    // Switched off, the status is unknown; switched on again, it comes back.
    const auto state = [&](LONG item) {
        // The HRESULT is ignored; the start value of -1 keeps an item that was not written from
        // being taken for the 0 of an unknown status.
        LONG value = -1;
        control->GetState(item, &value);
        return value;
    };
    const auto eventually = [&](const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + kLongWait;
        while (!done() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Asks once more after the loop, so a condition that comes true just at the deadline still
        // counts. `done` may therefore run again after it has answered true.
        return done();
    };
    // Both items have to be known first, or the zeros expected after switching off would prove
    // nothing.
    ASSERT_TRUE(eventually([&] { return state(2) != 0 && state(3) != 0; }));
    ASSERT_EQ(control->SetStatusPolingEnable(0), S_OK);
    // There is no wait here on purpose: the status must already be forgotten when
    // SetStatusPolingEnable(0) returns. After switching on again, the values need a new poll and
    // are awaited.
    EXPECT_EQ(state(1), 0);
    EXPECT_EQ(state(2), 0);
    EXPECT_EQ(state(3), 0);
    EXPECT_EQ(control->GetTimecode(&timecode), E_FAIL) << "not known";
    ASSERT_EQ(control->SetStatusPolingEnable(1), S_OK);
    EXPECT_TRUE(eventually([&] { return state(1) == 5 && state(2) != 0 && state(3) != 0; }));
    EXPECT_TRUE(eventually([&] { return control->GetTimecode(&timecode) == S_OK; }));
}

TEST_F(HdvCamPlugTest, ACloseDropsTheOlderOpensAndAnOpenAfterACloseStays) {
    // Builds a queue from a list of types, coalesces it and returns what is left in the same
    // notation. 99 stands for a request of the device group, which must survive at its place; the
    // other numbers are internal requests. No unit is needed.
    const auto run = [](std::vector<uint32_t> types) {
        std::deque<Request> queue;
        for (uint32_t type : types) {
            queue.push_back(Request{
                type == 99 ? kGroupDevice : kGroupInternal, type == 99 ? 1u : type, 0, 0, nullptr, {}, {}});
        }
        CoalesceDeviceRequests(queue);
        std::vector<uint32_t> left;
        for (const Request& request : queue) {
            left.push_back(request.group == kGroupDevice ? 99 : request.type);
        }
        return left;
    };
    // A close drops the internal requests before it, older closes as well as opens: in the last
    // case kClosePower remains and kCloseRemoved goes. An open behind the last close stays, since
    // the device has to end up open.
    EXPECT_EQ(run({kOpen, kOpen, kCloseRemoved}), std::vector<uint32_t>({kCloseRemoved}));
    EXPECT_EQ(run({kCloseRemoved, kOpen}), std::vector<uint32_t>({kCloseRemoved, kOpen}));
    EXPECT_EQ(run({kOpen, 99, kClosePower, kOpenResume}),
              std::vector<uint32_t>({99, kClosePower, kOpenResume}));
    EXPECT_EQ(run({kCloseRemoved, 99, kClosePower}), std::vector<uint32_t>({99, kClosePower}));
}

// The driver's removal closes the device at once and its arrival opens it again at once, without
// waiting for a later event of the capture library.
TEST_F(HdvCamPlugTest, RemovalClosesAndArrivalOpensAtOnce) {
    SimCamUnit unit(Persona::Hdv);
    // The second argument of DriverEvent comes back in the log as "event 2" for the removal and
    // "event 1" for the arrival, which the waits below rely on.
    unit.ViaAvc().Recording(30).DriverEvent(1000, 2).DriverEvent(2000, 1);
    auto installed = Install(unit);
    Held<IMoniker> moniker;
    moniker.p = FirstDevice();
    ASSERT_NE(moniker.p, nullptr);
    Held<IBasicDeviceControl> control;
    ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IBasicDeviceControl, control.Out()), S_OK);
    ASSERT_TRUE(WaitForLine("event 2"));
    LONG transport = -1;
    const auto closed = std::chrono::steady_clock::now() + kLongWait;
    // The comma expression reads the state afresh in each round and then tests it. The reset
    // status lasts only until the arrival reopens the device and a poll fills it in again, so the
    // loop looks every 10 ms. The same control reference is used throughout, so the object
    // outlives the removal.
    while ((control->GetState(1, &transport), transport != 0) && std::chrono::steady_clock::now() < closed) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(transport, 0) << "closed: the status is reset";
    ASSERT_TRUE(WaitForLine("event 1"));
    // The bind has already logged the probe once, so two are asked for.
    EXPECT_TRUE(WaitForLine("avc 00 20 78 1A", 2)) << "opened again: the probe once more";
    const auto opened = std::chrono::steady_clock::now() + kLongWait;
    while ((control->GetState(1, &transport), transport != 5) && std::chrono::steady_clock::now() < opened) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(transport, 5) << "the polls read the transport again";
}

// The system's display-name parsing reaches the moniker's class object through its ProgID, and the
// plug-in knows its devices by name.
TEST_F(HdvCamPlugTest, DisplayNamesParseThroughTheRegisteredClass) {
    SimCamUnit unit(Persona::Hdv);
    unit.ViaAvc().Recording(5);
    auto installed = Install(unit);
    const std::u16string inner = InnerName();
    ASSERT_FALSE(inner.empty());
    // Parsing finds the class by the name before the colon, so the registration has to come first;
    // it is undone at the end of the test.
    ASSERT_EQ(RegisterServerFromPath(ModulePath(), true), S_OK);
    struct Case {
        std::u16string name;
        HRESULT parsed;
    };
    // The second name has the right prefix but names no present device, and the third has no
    // prefix to look up. Both must end in the same syntax error.
    const Case cases[] = {{u"HdvCamPlug.M2TSDeviceMoniker:" + inner, S_OK},
                          {u"HdvCamPlug.M2TSDeviceMoniker:@device:sw:nothing", MK_E_SYNTAX},
                          {u"No colon at all", MK_E_SYNTAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        Held<IBindCtx> context;
        ASSERT_EQ(CreateBindCtx(0, &context.p), S_OK);
        Held<IMoniker> moniker;
        // Starts at a value that no case expects, so the 0 on failure and the full length on
        // success must both have been written by the call.
        ULONG eaten = 99;
        EXPECT_EQ(MkParseDisplayName(context.p, c.name.c_str(), &eaten, &moniker.p), c.parsed);
        if (c.parsed != S_OK) {
            EXPECT_EQ(moniker.p, nullptr);
            EXPECT_EQ(eaten, 0u);
            continue;
        }
        EXPECT_EQ(eaten, c.name.size());
        LPOLESTR name = nullptr;
        ASSERT_EQ(moniker->GetDisplayName(nullptr, nullptr, &name), S_OK);
        EXPECT_EQ(std::u16string(name), c.name);
        CoTaskMemFree(name);
    }
    Held<IBasicPlugin> plugin;
    ASSERT_EQ(Plugin(IID_IBasicPlugin, plugin.Out()), S_OK);
    // The plug-in is asked with the bare device name, without the prefix that its own monikers
    // carry.
    EXPECT_EQ(plugin->IsYourDisplayName(inner.c_str()), S_OK);
    DeviceStandIn webcam;
    webcam.friendlyName = u"Some Webcam";
    // The second input device is added only after InnerName has run, because that helper takes the
    // first device it finds. It is revoked before the test ends.
    const DWORD cookie = RegisterDeviceStandIn(CLSID_VideoInputDeviceCategory, webcam);
    EXPECT_EQ(
        plugin->IsYourDisplayName(DeviceStandInDisplayName(CLSID_VideoInputDeviceCategory, webcam).c_str()),
        E_FAIL);
    RevokeDeviceStandIn(cookie);
    ASSERT_EQ(RegisterServerFromPath(ModulePath(), false), S_OK);
}

// The windows registered with a device, each under its cookie, in registration order.
struct Told {
    // `cookie` and `code` come from the event record, `data` from the message's LPARAM.
    DWORD cookie;
    uint32_t code;
    LPARAM data;
};
// A window procedure has no access to the test's locals, so the events are gathered in a global.
// They are added on the thread that owns the windows, which is also the one that reads them, so no
// lock is needed.
std::vector<Told> g_told;

LRESULT NoteDeviceEvents(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Other messages, and an event message without a record, go to the default procedure. The
    // cookie and the code are copied out here, and no pointer to the record is kept after the
    // call.
    if (message == CaptureDeviceEventMessage() && wParam != 0) {
        const auto* record = reinterpret_cast<const CaptureEventRecord*>(wParam);
        g_told.push_back({record->cookie, record->code, lParam});
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Each call registers the class again; from the second call on that fails because the class
// exists, which is harmless, and the window is made from the first registration. A message-only
// window is not shown, but it still needs its thread to serve messages, as PumpUntil does.
HWND DeviceEventWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = NoteDeviceEvents;
    windowClass.lpszClassName = u"HdvCamPlugTestEvents";
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, u"HdvCamPlugTestEvents", u"", 0, 0, 0, 1, 1, HWND_MESSAGE, HMENU{}, HINSTANCE{},
                           nullptr);
}


// True once such an event has been noted since the list was last cleared, wherever it stands in
// the order. The function hides the struct of the same name from here on, so the lambdas below
// take `const auto&`; naming the type would need `struct Told`.
bool Told(DWORD cookie, uint32_t code, LPARAM data) {
    return std::any_of(g_told.begin(), g_told.end(), [&](const auto& told) {
        return told.cookie == cookie && told.code == code && told.data == data;
    });
}

// Each window gets the device's events under its own cookie (the device counts them without the
// library's cookie source): the transport's changes, the close on removal and the open on arrival.
TEST_F(HdvCamPlugTest, RegisteredWindowsAreToldOfTheTransportAndOfRemovalAndArrival) {
    SimCamUnit unit(Persona::Hdv);
    unit.ViaAvc().Recording(30).DriverEvent(1500, 2).DriverEvent(2000, 1);
    auto installed = Install(unit);
    g_told.clear();
    HWND first = DeviceEventWindow();
    HWND second = DeviceEventWindow();
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    Held<IMoniker> moniker;
    moniker.p = FirstDevice();
    ASSERT_NE(moniker.p, nullptr);
    Held<IBasicDevice> device;
    ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IBasicDevice, device.Out()), S_OK);
    DWORD cookies[2] = {};
    // A missing cookie pointer is refused and uses up no cookie: the next registration still gets
    // 1.
    EXPECT_EQ(device->RegisterNotifyWindow(first, nullptr), E_POINTER);
    ASSERT_EQ(device->RegisterNotifyWindow(first, &cookies[0]), S_OK);
    ASSERT_EQ(device->RegisterNotifyWindow(second, &cookies[1]), S_OK);
    EXPECT_EQ(cookies[0], 1u);
    EXPECT_EQ(cookies[1], 2u);
    EXPECT_EQ(device->UnregisterNotify(77), S_OK) << "an unknown cookie changes nothing";

    EXPECT_TRUE(PumpUntil([&] { return Told(cookies[0], 29, 5) && Told(cookies[1], 29, 5); })) << "stopped";
    EXPECT_TRUE(PumpUntil([&] { return Told(cookies[0], 2, 0) && Told(cookies[1], 2, 0); })) << "closed";
    EXPECT_TRUE(PumpUntil([&] { return Told(cookies[0], 1, 0); })) << "opened again";
    EXPECT_EQ(device->UnregisterNotify(cookies[1]), S_OK);
    // Counted after the unregistration with no messages served in between. The later wait for the
    // "playing" event of the first window gives a wrongly sent event the chance to raise this
    // count.
    const size_t before =
        std::count_if(g_told.begin(), g_told.end(), [&](const auto& t) { return t.cookie == cookies[1]; });
    Held<IBasicDeviceControl> control;
    ASSERT_EQ(device->QueryInterface(IID_IBasicDeviceControl, control.Out()), S_OK);
    ASSERT_EQ(control->DoCommand(1), S_OK);
    EXPECT_TRUE(PumpUntil([&] { return Told(cookies[0], 29, 3); })) << "playing";
    EXPECT_EQ(
        std::count_if(g_told.begin(), g_told.end(), [&](const auto& t) { return t.cookie == cookies[1]; }),
        before)
        << "an unregistered window is told nothing more";
    // The release on the window's own thread closes the device, and the close is told to the window
    // while the release waits for it.
    control.Reset();
    device.Reset();
    // Nothing is pumped between the release and these checks, so the close event must have reached
    // the window during Reset itself. The list is tested first because back() on an empty one is
    // undefined.
    ASSERT_FALSE(g_told.empty());
    EXPECT_EQ(g_told.back().cookie, cookies[0]);
    EXPECT_EQ(g_told.back().code, 2u);
    // The windows go last, since the device still had to tell the first one of its close.
    DestroyWindow(first);
    DestroyWindow(second);
}

} // namespace
} // namespace Velmora::HdvCamPlug

namespace Velmora::HdvCamPlug {
namespace {

// A unit removed while its receive writes: the receive ends with event 5 and the removal's reason,
// then the device is closed (event 2); after the arrival the device opens again (event 1).
TEST_F(HdvCamPlugTest, ARemovalDuringAReceiveEndsItWithTheRemovalsReason) {
    SimCamUnit unit(Persona::Hdv);
    unit.ViaAvc().Recording(30).DriverEvent(1500, 2).DriverEvent(2500, 1);
    auto installed = Install(unit);
    g_told.clear();
    HWND window = DeviceEventWindow();
    Held<IMoniker> moniker;
    moniker.p = FirstDevice();
    ASSERT_NE(moniker.p, nullptr);
    Held<IBasicDevice> device;
    ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IBasicDevice, device.Out()), S_OK);
    Held<IBasicReceive> receive;
    ASSERT_EQ(device->QueryInterface(IID_IBasicReceive, receive.Out()), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(device->RegisterNotifyWindow(window, &cookie), S_OK);
    // The receive is created first, then gets its folder and file name, and is started last. The
    // window is registered before all that, so no event of the receive is missed.
    ASSERT_EQ(receive->Create(), S_OK);
    ASSERT_EQ(receive->SetFolder(Wide(m_folder.string()).c_str()), S_OK);
    ASSERT_EQ(receive->SetFileName(u"removed%02d", 1), S_OK);
    ASSERT_EQ(receive->CaptureStart(), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return Told(cookie, 2, 0); }));
    // The close has been noted by now, and the end of the receive must stand before it in the
    // list. Comparing the two positions checks that order. It has to be done before the next
    // PumpUntil, because a new event may make the vector move its entries and the iterators
    // invalid.
    const auto ended = std::find_if(g_told.begin(), g_told.end(), [](const auto& t) { return t.code == 5; });
    const auto closed = std::find_if(g_told.begin(), g_told.end(), [](const auto& t) { return t.code == 2; });
    ASSERT_NE(ended, g_told.end());
    EXPECT_EQ(ended->data, 0x20000003);
    EXPECT_LT(ended, closed);
    EXPECT_TRUE(PumpUntil([&] { return Told(cookie, 1, 0); })) << "opened again";
    receive.Reset();
    device.Reset();
    DestroyWindow(window);
}

// A MICROMV unit of the driver over the simulated camcorder: its cassette memory, read by the status
// poll, answers the scenario's tape id, label and recordings (numbered from 1, with their titles and
// years); the tape id is pending until then.
TEST_F(HdvCamPlugTest, AMicroMvUnitsCassetteMemoryComesFromItsTape) {
    SimCamUnit unit(Persona::MicroMv);
    unit.ViaAvc()
        .Mode(3)
        .CassetteMemory("Summer 2006", "00c0ffee12345678")
        .RecordingOfFrames(90, "2005-12-14 23:05:00", "Beach")
        .Blank(1)
        .RecordingOfFrames(60, "2006-01-02 10:30:00", "Snow");
    auto installed = Install(unit);
    Held<IMoniker> moniker;
    moniker.p = FirstDevice();
    ASSERT_NE(moniker.p, nullptr);
    Held<IMediaInformation> media;
    ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IMediaInformation, media.Out()), S_OK);
    ULONGLONG tape = 0;
    const auto until = std::chrono::steady_clock::now() + kLongWait;
    HRESULT read = CAPTURE_E_PENDING;
    // The deadline is tested first, then the result is assigned and compared in one expression.
    // Only the pending answer keeps the loop going; any other error ends it at once and fails the
    // assertion below.
    while (std::chrono::steady_clock::now() < until &&
           (read = media->GetTapeID(&tape)) == CAPTURE_E_PENDING) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(read, S_OK) << "the poll read the cassette memory";
    EXPECT_EQ(tape, 0x00C0FFEE12345678ull);
    DWORD last = 0;
    ASSERT_EQ(media->GetLastRecID(&last), S_OK);
    EXPECT_EQ(last, 2u);
    LPOLESTR label = nullptr;
    ASSERT_EQ(media->GetCassetteLabel(&label), S_OK);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::u16string(label), u"Summer 2006");
    CoTaskMemFree(label);
    IMediaRecInfo* infos[4] = {};
    LONG fetched = 0;
    // There is room for four entries but the tape has two, so the count shows where the list ends.
    // Each entry returned carries a reference, which the loop releases.
    ASSERT_EQ(media->GetRecInfo(4, infos, &fetched), S_OK);
    ASSERT_EQ(fetched, 2);
    const char16_t* titles[] = {u"Beach", u"Snow"};
    const WORD years[] = {2005, 2006};
    // The first recording has 90 frames of ten tracks, 900 in all, and the blank adds 300, so the
    // second starts at 900 + 300 = 1200.
    const DWORD starts[] = {0, 1200}; // a second of blank lies between: 30 frames of ten tracks
    for (LONG i = 0; i < fetched; ++i) {
        DWORD id = 0;
        DWORD start = 0;
        DWORD end = 0;
        WORD year = 0, month = 0, weekday = 0, day = 0, hour = 0, minute = 0, second = 0;
        LPOLESTR title = nullptr;
        EXPECT_EQ(infos[i]->GetRecID(&id), S_OK);
        EXPECT_EQ(id, static_cast<DWORD>(i + 1));
        EXPECT_EQ(infos[i]->GetRecPoint(&start, &end), S_OK);
        EXPECT_EQ(start, starts[i]);
        EXPECT_EQ(infos[i]->GetRecTime(&year, &month, &weekday, &day, &hour, &minute, &second), S_OK);
        EXPECT_EQ(year, years[i]);
        EXPECT_EQ(infos[i]->GetRecTitle(&title), S_OK);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(std::u16string(title), titles[i]);
        CoTaskMemFree(title);
        infos[i]->Release();
    }
}

// A transmit to a unit of the driver over the simulated camcorder: the unit's "received" file gets
// the file's packets in order, each behind the 4-byte source packet header.
TEST_F(HdvCamPlugTest, ATransmitReachesTheUnitsReceivedFile) {
    SimCam::TsStreamMaker maker(true, false);
    ASSERT_TRUE(maker.ok());
    std::vector<uint8_t> stream;
    maker.Begin(stream);
    for (int i = 0; i < 20; ++i) {
        SimCam::DvFramePacks packs;
        // Ten tracks to a frame: frame 19, the last, starts at track 190.
        packs.atn = static_cast<uint32_t>(i * 10);
        packs.frameIndex = i;
        maker.Frame(stream, packs);
    }
    const std::filesystem::path file = m_folder / "sent.m2t";
    // The stream object is a temporary, so the file is flushed and closed at the end of this
    // statement, before the transmit opens it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
    const std::filesystem::path received = m_folder / "received.bin";
    SimCamUnit unit(Persona::Hdv);
    unit.ViaAvc().Mode(3).Received(received).Recording(5);
    auto installed = Install(unit);
    Held<IMoniker> moniker;
    moniker.p = FirstDevice();
    ASSERT_NE(moniker.p, nullptr);
    Held<IBasicTransmit> transmit;
    ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IBasicTransmit, transmit.Out()), S_OK);
    ASSERT_EQ(transmit->Create(Wide(file.string()).c_str()), S_OK);
    ASSERT_EQ(transmit->TransmitStart(), S_OK);
    const size_t packets = stream.size() / 188;
    const auto until = std::chrono::steady_clock::now() + kLongWait;
    // The file may not exist yet. The overload with an error code reports that without throwing,
    // and it counts as 0 bytes.
    const auto size = [&] {
        std::error_code error;
        const uintmax_t bytes = std::filesystem::file_size(received, error);
        return error ? uintmax_t{0} : bytes;
    };
    // In the received file each packet takes 4 + 188 = 192 bytes, so the full size is known
    // beforehand and the wait can stop as soon as it is reached.
    while (std::chrono::steady_clock::now() < until && size() < packets * 192) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream in(received, std::ios::binary);
    const std::vector<uint8_t> got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(got.size(), packets * 192);
    for (size_t i = 0; i < packets; ++i) {
        // Skips the 4-byte header, whose content is not checked. Packet 2, for example, is
        // compared from byte 388 of the received file with byte 376 of the stream. Going by index
        // also proves the order.
        ASSERT_EQ(std::memcmp(got.data() + i * 192 + 4, stream.data() + i * 188, 188), 0) << "packet " << i;
    }
}

// A batch of two pieces of an HDV recording of 75 frames, through the driver over the simulated
// camcorder: the first rewinds and is cut at its end track, the second is searched to its start track
// (the unit backs up a little and plays) and goes on to the end of the recording; the writer cuts at
// the stream's GOPs (every 15 frames): frames 0-29 and 30-74, each a file that ffprobe reads as
// 1440x1080 MPEG-2; then event 23.
TEST_F(HdvCamPlugTest, ABatchWritesEachPieceFromItsSearchedStartTrack) {
    SimCamUnit unit(Persona::Hdv);
    unit.ViaAvc().Mode(3).RecordingOfFrames(75, "2026-05-01 10:00:00");
    auto installed = Install(unit);
    Held<IMoniker> moniker;
    moniker.p = FirstDevice();
    ASSERT_NE(moniker.p, nullptr);
    Held<IBasicDevice> device;
    ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IBasicDevice, device.Out()), S_OK);
    Held<IAdvancedReceive> receive;
    Held<IBasicDeviceControl> control;
    ASSERT_EQ(device->QueryInterface(IID_IAdvancedReceive, receive.Out()), S_OK);
    ASSERT_EQ(device->QueryInterface(IID_IBasicDeviceControl, control.Out()), S_OK);
    const HWND window = DeviceEventWindow();
    DWORD cookie = 0;
    ASSERT_EQ(device->RegisterNotifyWindow(window, &cookie), S_OK);
    // The batch is started only after a poll has filled in the medium and the mode, so that it
    // doesn't begin on an unknown status.
    ASSERT_TRUE(PumpUntil([&] {
        LONG medium = 0;
        LONG mode = 0;
        return control->GetState(2, &medium) == S_OK && medium == 4 && control->GetState(3, &mode) == S_OK &&
               mode == 3;
    })) << "the status poll read the tape and the mode";
    ASSERT_EQ(receive->CreateAdvancedReceive(), S_OK);
    ASSERT_EQ(receive->SetFolder(Wide(m_folder.string()).c_str()), S_OK);
    // The pieces meet at track 300. At ten tracks to a frame that is frame 30, the start of the
    // third GOP of 15 frames, so the cut falls exactly on the border and no frame is lost or
    // written twice.
    ASSERT_EQ(receive->AddBatchCaptureItem(0x80000000, 300, u"piece%02d", 1), S_OK);
    ASSERT_EQ(receive->AddBatchCaptureItem(300, 0xF3000000, u"piece%02d", 2), S_OK);
    ASSERT_EQ(receive->BatchCaptureStart(), S_OK);
    // The pieces play in real time, with the waits for the unit's states between them.
    const auto ended = [&] { return Told(cookie, 23, 0) || Told(cookie, 22, 0x20000000); };
    // One PumpUntil gives up after the long wait of ten seconds, so the second call allows the
    // batch up to twenty.
    ASSERT_TRUE(PumpUntil(ended) || PumpUntil(ended));
    EXPECT_FALSE(Told(cookie, 22, 0x20000000));
    const auto lines = LogLines();
    // Exactly one search: the first piece is reached by rewinding and sends none.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("avc 00 20 52", 0) == 0; }),
              1)
        << "the second piece is searched";
    std::vector<std::pair<int64_t, int64_t>> tracks;
    for (const char* name : {"piece01.m2t", "piece02.m2t"}) {
        // Messages are served while waiting for the file, so events for the window are still taken
        // in meanwhile.
        ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(m_folder / name); })) << name;
        tracks.push_back(AuxVideoTracks(m_folder / name));
        const DvTestFrames::ProbedMedia media = DvTestFrames::ProbeMedia((m_folder / name).string());
        ASSERT_TRUE(media.opened) << name;
        bool video = false;
        for (const auto& stream : media.streams) {
            // The file may hold other streams besides the picture, so one match among them is
            // enough.
            video = video || (stream.codec == "mpeg2video" && stream.width == 1440 && stream.height == 1080);
        }
        EXPECT_TRUE(video) << name;
    }
    // A record carries the first track of its frame, which is the frame number times ten: frames 0
    // to 29 give 0 and 290, frames 30 to 74 give 300 and 740.
    EXPECT_EQ(tracks, (std::vector<std::pair<int64_t, int64_t>>{{0, 290}, {300, 740}}));
    // The window is unregistered before it is destroyed, because the device is still held here and
    // could otherwise send events to a window that is gone.
    device->UnregisterNotify(cookie);
    DestroyWindow(window);
}

} // namespace
} // namespace Velmora::HdvCamPlug
