// The video-output module through its class objects, each test over a copy of the module of its own
// (its process-wide marks start fresh), a registry of its own and the stand-in video-setting library
// answering from the test's script.
#include "Nolm/NolmVideoOutInterfaces.h"

#include "COM/ClassFactory.h"
#include "COM/ClassRegistry.h"
#include "COM/ModuleLoader.h"
#include "TestSupport/ScratchFolder.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/SystemEvents.h"
#include "UiRuntime/Window.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Velmora {
namespace {

// Drives the module's COM objects from outside and checks two things: what the calls return and
// which library exports they reached. A test installs the registry values, writes a script of
// replies, creates a utility and then compares results and outputs. Calls reads and empties the
// library's log, so each look covers just the calls since the one before. The registry values and
// the script have to be in place before the first Initialize or GetMonitors, because that is when
// the library is bound and a failure then sticks.
constexpr char16_t kInstallKey[] = u"SOFTWARE\\Kovo Corporation\\series Q Utilities\\Install";
// The answer of calls that need the library while the utility is not initialised or has no
// binding.
constexpr HRESULT kNotBound = static_cast<HRESULT>(0x80046402u);
// Also the value library status 20 translates to, so the result alone does not tell whether the
// library was asked; the call log does.
constexpr HRESULT kBadMapping = static_cast<HRESULT>(0x80046514u);

// The cast drops the type check, so the interface id passed alongside must be the one of T.
template <typename T> void** Out(T** pointer) {
    return reinterpret_cast<void**>(pointer);
}

class VideoOutTest : public ::testing::Test {
protected:
    // Some tests call this again inside a loop to start over. The copy has a path of its own, so
    // the loader treats it as a separate module with separate globals. copy_file throws when the
    // target exists, so each run needs a new scratch folder.
    void SetUp() override {
        m_folder = TestSupport::MakeScratchFolder("video-out");
        m_module = m_folder + "/libNolmVideoOut.so";
        std::filesystem::copy_file(NOLM_VIDEO_OUT_MODULE, m_module);
        setenv("VELMORA_REGISTRY_DIR", (m_folder + "/registry").c_str(), 1);
        m_script = m_folder + "/tvq.txt";
        setenv("VELMORA_TVQ_SCRIPT", m_script.c_str(), 1);
        Script("");
    }
    void TearDown() override { unsetenv("VELMORA_TVQ_SCRIPT"); }

    // The install key naming `file` in `folder` (a REG_SZ), unless `folder` is null.
    void Install(const std::u16string& folder, const std::u16string& file = u"libTvqVideoSetting.so") {
        Os::RegistryStore machine(Os::RegistryHivePath(Os::RegistryHive::LocalMachine),
                                  Os::RegistryStore::Access::ReadWrite);
        machine.CreateKey(kInstallKey);
        // The sizes count the terminator, which the module insists on: the 21 characters of the
        // default file name are stored as 44 bytes.
        machine.SetValue(kInstallKey, u"path-dll", Os::REG_SZ, folder.c_str(),
                         (folder.size() + 1) * sizeof(char16_t));
        machine.SetValue(kInstallKey, u"file-VideoSetting", Os::REG_SZ, file.c_str(),
                         (file.size() + 1) * sizeof(char16_t));
    }
    void InstallStandIn(const std::u16string& file = u"libTvqVideoSetting.so") {
        Install(Os::Utf8ToUtf16(NOLM_TVQ_DIR), file);
    }
    // Replaces the whole script, so replies set earlier are gone. The tests rely on an export
    // without a line answering status 0. The log is a separate file and is not touched.
    void Script(const std::string& lines) { TestSupport::WriteFileBytes(m_script, lines); }
    // The calls the library logged since the last look.
    std::vector<std::string> Calls() {
        std::vector<std::string> calls;
        const std::string log = m_script + ".log";
        // No log file means that no export was called.
        if (!std::filesystem::exists(log)) {
            return calls;
        }
        std::string text = TestSupport::ReadFileBytes(log);
        // Removed after reading, so that a call is reported once.
        std::filesystem::remove(log);
        // Cuts at each newline; text after the last newline would be dropped.
        for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            calls.push_back(text.substr(start, end - start));
        }
        return calls;
    }

    // Creates the object straight from the module's path, so no registration is needed. The caller
    // owns one reference and must release it; the result is null when creation fails.
    INolmVideoOutUtil* MakeUtil() {
        INolmVideoOutUtil* util = nullptr;
        EXPECT_EQ(CreateInstanceFromPath(m_module, CLSID_NolmVideoOutUtil, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_INolmVideoOutUtil, Out(&util)),
                  S_OK);
        return util;
    }

    std::string m_folder;
    std::string m_module;
    std::string m_script;
};

std::u16string Name(INolmVideoOutMonitor* monitor) {
    BSTR name = nullptr;
    EXPECT_EQ(monitor->MonitorName(&name), S_OK);
    // The text is copied before the BSTR is freed. "(none)" marks a null name, which an empty
    // string could not show; SysFreeString accepts null.
    std::u16string text = name != nullptr ? std::u16string(name) : u"(none)";
    SysFreeString(name);
    return text;
}

// No Install call here, so reading the first registry value already fails.
TEST_F(VideoOutTest, WithoutTheKeyTheMonitorsAreListedAndTheTvCallsRefused) {
    INolmVideoOutUtil* util = MakeUtil();
    ASSERT_NE(util, nullptr);
    LONG capability = 5;
    EXPECT_EQ(util->GetCapability(&capability), E_FAIL) << "before any Initialize of the process";
    // The output is cleared even though the call fails.
    EXPECT_EQ(capability, 0);
    // 0 and 3 lie just outside the accepted mappings 1 and 2, and are refused for their value
    // although the utility is not initialised yet.
    EXPECT_EQ(util->ChangeDisplayMapping(0), kBadMapping);
    EXPECT_EQ(util->ChangeDisplayMapping(3), kBadMapping);
    // Initialize succeeds without a library. The failed binding shows only in capability 0 and in
    // the refused TV calls.
    EXPECT_EQ(util->Initialize(), S_OK);
    EXPECT_EQ(util->GetCapability(&capability), S_OK);
    EXPECT_EQ(capability, 0);
    EXPECT_EQ(util->ChangeDisplayMapping(1), kNotBound);
    LONG mapping = 9;
    EXPECT_EQ(util->GetDisplayMapping(&mapping), kNotBound);
    VARIANT_BOOL hdtv = 3;
    VARIANT_BOOL sdtv = 3;
    EXPECT_EQ(util->GetConnectedTVType(&hdtv, &sdtv), kNotBound);
    INolmVideoOutMonitor* primary = nullptr;
    // A marker that is never dereferenced; it tells an output left alone from one set to null.
    auto* untouched = reinterpret_cast<INolmVideoOutMonitor*>(uintptr_t{0x1234});
    INolmVideoOutMonitor* secondary = untouched;
    // The monitors are lent, not given: the utility holds the reference, and so this test never
    // releases them.
    ASSERT_EQ(util->GetMonitors(&primary, &secondary), S_OK);
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(secondary, untouched) << "one display: the secondary output is left as it was";
    LONG index = 9;
    EXPECT_EQ(primary->MonitorType(&index), S_OK);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(Name(primary), u"\\\\.\\DISPLAY1");
    ULONG monitorCapability = 9;
    EXPECT_EQ(primary->GetCapability(&monitorCapability), S_OK);
    EXPECT_EQ(monitorCapability, 0u);
    LONG value = 0;
    VARIANT_BOOL mode = 0;
    // 7 is no valid aspect either. With a library bound an invalid aspect gives E_INVALIDARG, so
    // the result here shows which check comes first.
    EXPECT_EQ(primary->SetAspectMode(7), kNotBound) << "the binding is tested before the argument";
    EXPECT_EQ(primary->GetAspectMode(&value), kNotBound);
    EXPECT_EQ(primary->SetTVOutputType(3), kNotBound);
    EXPECT_EQ(primary->GetTVOutputType(&value), kNotBound);
    EXPECT_EQ(primary->IsOptimizeMode(&mode), kNotBound);
    // Unlike the other getters, this one accepts a null output.
    EXPECT_EQ(primary->MonitorName(nullptr), S_OK);

    // Null outputs are refused, never written through.
    EXPECT_EQ(util->GetCapability(nullptr), E_POINTER);
    EXPECT_EQ(util->GetDisplayMapping(nullptr), E_POINTER);
    EXPECT_EQ(util->GetConnectedTVType(nullptr, &sdtv), E_POINTER);
    EXPECT_EQ(util->GetConnectedTVType(&hdtv, nullptr), E_POINTER);
    EXPECT_EQ(util->GetMonitors(nullptr, &secondary), E_POINTER);
    EXPECT_EQ(util->GetMonitors(&primary, nullptr), E_POINTER);
    EXPECT_EQ(util->GetMonitorNum(nullptr), E_POINTER);
    // Fetches the pair anew, so the checks below do not depend on what the two refused calls did
    // with the monitors.
    ASSERT_EQ(util->GetMonitors(&primary, &secondary), S_OK);
    // Nothing is bound here, yet the null output is reported rather than the lacking binding, so
    // the pointer is tested first.
    EXPECT_EQ(primary->MonitorType(nullptr), E_POINTER);
    EXPECT_EQ(primary->IsOptimizeMode(nullptr), E_POINTER);
    EXPECT_EQ(primary->GetAspectMode(nullptr), E_POINTER);
    EXPECT_EQ(primary->GetTVOutputType(nullptr), E_POINTER);
    EXPECT_EQ(primary->GetCapability(nullptr), E_POINTER);
    util->Release();
}

TEST_F(VideoOutTest, TheLibraryIsBoundOnInitializeAndItsStatusesTranslated) {
    InstallStandIn();
    // A script line is the export, its status and then its outputs: the open answers 0 with handle
    // 17, and the TV query answers 0 with 1 for HDTV and 0 for SDTV.
    Script("TVQ_IsWorking 0 1\nTVQ_VBIOpenEx 0 17\nTVQ_GetConnectedTVType 0 1 0\n");
    INolmVideoOutUtil* util = MakeUtil();
    ASSERT_NE(util, nullptr);
    LONG capability = 5;
    EXPECT_EQ(util->GetCapability(&capability), E_FAIL);
    EXPECT_EQ(capability, 0);
    EXPECT_EQ(util->ChangeDisplayMapping(0), kBadMapping) << "tested before the initialisation";
    EXPECT_EQ(util->ChangeDisplayMapping(1), kNotBound);
    EXPECT_TRUE(Calls().empty()) << "nothing is bound before Initialize";
    EXPECT_EQ(util->Initialize(), S_OK);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"TVQ_IsWorking", "TVQ_VBIOpenEx"}));
    EXPECT_EQ(util->GetCapability(&capability), S_OK);
    // 7 stands while the utility is initialised and bound; otherwise a successful call gives 0.
    EXPECT_EQ(capability, 7);
    VARIANT_BOOL hdtv = 3;
    VARIANT_BOOL sdtv = 3;
    EXPECT_EQ(util->GetConnectedTVType(&hdtv, &sdtv), S_OK);
    // The library's plain 1 has to arrive as VARIANT_TRUE, which is -1.
    EXPECT_EQ(hdtv, VARIANT_TRUE);
    EXPECT_EQ(sdtv, VARIANT_FALSE);
    // The two mappings are swapped on the way: 1 reaches the library as 2, and 2 as 1, as the log
    // below shows. The refused 3 leaves no entry there.
    EXPECT_EQ(util->ChangeDisplayMapping(1), S_OK);
    EXPECT_EQ(util->ChangeDisplayMapping(2), S_OK);
    EXPECT_EQ(util->ChangeDisplayMapping(3), kBadMapping);
    LONG mapping = 9;
    // With a library bound the answer is E_NOTIMPL; without one it is the not-bound code.
    EXPECT_EQ(util->GetDisplayMapping(&mapping), E_NOTIMPL);
    EXPECT_EQ(mapping, 9) << "nothing written";
    EXPECT_EQ(Calls(), (std::vector<std::string>{"TVQ_GetConnectedTVType", "TVQ_ChangeDisplayMapping 2",
                                                 "TVQ_ChangeDisplayMapping 1"}));
    // Covers the edges of the status table. 15 gives 0x80046501 + 14 = 0x8004650F and 50 gives
    // 0x80046501 + 49 = 0x80046532; 69 and 70 share a value; 6 and 71 are not in the table and get
    // the general failure.
    const struct {
        int status;
        uint32_t result;
    } statuses[] = {{70, 0x80046545u}, {69, 0x80046545u}, {6, 0x80046401u},  {20, 0x80046514u},
                    {1, 0x80046501u},  {50, 0x80046532u}, {15, 0x8004650Fu}, {71, 0x80046401u}};
    for (const auto& expected : statuses) {
        // The outputs scripted here, 0 and 1, are the reverse of the earlier ones, so a failing
        // call that wrote them would change hdtv.
        Script("TVQ_ChangeDisplayMapping " + std::to_string(expected.status) + "\nTVQ_GetConnectedTVType " +
               std::to_string(expected.status) + " 0 1\n");
        EXPECT_EQ(static_cast<uint32_t>(util->ChangeDisplayMapping(1)), expected.result) << expected.status;
        EXPECT_EQ(static_cast<uint32_t>(util->GetConnectedTVType(&hdtv, &sdtv)), expected.result);
        EXPECT_EQ(hdtv, VARIANT_TRUE) << "a failing call leaves the outputs";
    }
    // Drops the loop's entries, so the next look covers Finalize and the second Initialize
    // together.
    Calls();
    // Ends the utility's use of the binding but does not close the handle: no close is logged
    // until the utility is released.
    EXPECT_EQ(util->Finalize(), S_OK);
    EXPECT_EQ(util->GetCapability(&capability), S_OK);
    EXPECT_EQ(capability, 0);
    EXPECT_EQ(util->ChangeDisplayMapping(1), kNotBound);
    EXPECT_EQ(util->Initialize(), S_OK);
    EXPECT_TRUE(Calls().empty()) << "the holder's binding again";
    EXPECT_EQ(util->GetCapability(&capability), S_OK);
    EXPECT_EQ(capability, 7);
    // The last reference destroys the holder and with it the binding, which closes handle 17 once.
    util->Release();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"TVQ_VBICloseEx 17"}));
}

TEST_F(VideoOutTest, TwoDisplaysGiveTwoMonitorsWithTheirSettings) {
    InstallStandIn();
    Script("TVQ_IsWorking 0 1\nTVQ_VBIOpenEx 0 23\n");
    // Two displays side by side: 1280 by 800 at the origin, and 1024 by 768 from x = 1280 to 2304.
    const UiMonitor two[] = {{{0, 0, 1280, 800}, {0, 0, 1280, 800}},
                             {{1280, 0, 2304, 768}, {1280, 0, 2304, 768}}};
    ASSERT_TRUE(SetDisplayMonitors(two, 2));
    INolmVideoOutUtil* util = MakeUtil();
    ASSERT_NE(util, nullptr);
    INolmVideoOutMonitor* first = nullptr;
    INolmVideoOutMonitor* firstSecondary = nullptr;
    ASSERT_EQ(util->GetMonitors(&first, &firstSecondary), S_OK);
    ASSERT_TRUE(first != nullptr && firstSecondary != nullptr);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"TVQ_IsWorking", "TVQ_VBIOpenEx"}))
        << "the monitors bind the library also without Initialize";
    // The extra references keep the first pair alive past the second GetMonitors, so that their
    // counts can be read. A Release that gives 0 proves the utility had let go of its own.
    first->AddRef();
    firstSecondary->AddRef();
    INolmVideoOutMonitor* primary = nullptr;
    INolmVideoOutMonitor* secondary = nullptr;
    ASSERT_EQ(util->GetMonitors(&primary, &secondary), S_OK);
    EXPECT_EQ(first->Release(), 0u) << "the second call released the first pair";
    EXPECT_EQ(firstSecondary->Release(), 0u);
    LONG index = 9;
    EXPECT_EQ(secondary->MonitorType(&index), S_OK);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(Name(primary), u"\\\\.\\DISPLAY1");
    EXPECT_EQ(Name(secondary), u"\\\\.\\DISPLAY2");
    ULONG count = 5;
    // The output is written although the call answers E_NOTIMPL, whereas GetDisplayMapping leaves
    // its output alone.
    EXPECT_EQ(util->GetMonitorNum(&count), E_NOTIMPL);
    EXPECT_EQ(count, 7u);
    ULONG capability = 0;
    EXPECT_EQ(secondary->GetCapability(&capability), S_OK);
    // The bound value; a monitor without a library reports 0.
    EXPECT_EQ(capability, 0x101Fu);

    // Aspect 1 is sent to the library as 2. The invalid 3 is refused before the library is
    // reached.
    EXPECT_EQ(primary->SetAspectMode(1), S_OK);
    EXPECT_EQ(primary->SetAspectMode(3), E_INVALIDARG);
    // The monitor's index goes first in the library call: 1 for the secondary, 0 for the primary.
    // Type 256 is sent as 0, while 512 passes unchanged.
    EXPECT_EQ(secondary->SetTVOutputType(256), S_OK);
    EXPECT_EQ(primary->SetTVOutputType(512), S_OK);
    EXPECT_EQ(primary->SetTVOutputType(3), E_INVALIDARG);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"TVQ_SetAspectEx 23 2", "TVQ_SetTVOutputType 1 0",
                                                 "TVQ_SetTVOutputType 0 512"}));
    // What the library reports, read back through the translations.
    const struct {
        const char* script;
        HRESULT aspectResult;
        LONG aspect;
        LONG type;
    } reports[] = {
        {"TVQ_GetAspectEx 0 2\nTVQ_GetRunningTVType 0 16\n", S_OK, 1, 16},
        {"TVQ_GetAspectEx 0 1\nTVQ_GetRunningTVType 0 0\n", S_OK, 2, 99},    // type 0 leaves the output
        {"TVQ_GetAspectEx 0 7\nTVQ_GetRunningTVType 0 256\n", S_OK, 99, 99}, // unknown values too
        {"TVQ_GetAspectEx 3\nTVQ_GetRunningTVType 0 512\n", static_cast<HRESULT>(0x80046503u), 0, 512},
    };
    for (const auto& report : reports) {
        Script(std::string("TVQ_IsWorking 0 1\n") + report.script);
        LONG aspect = 99;
        LONG type = 99;
        EXPECT_EQ(primary->GetAspectMode(&aspect), report.aspectResult) << report.script;
        EXPECT_EQ(aspect, report.aspect) << report.script;
        EXPECT_EQ(primary->GetTVOutputType(&type), S_OK);
        EXPECT_EQ(type, report.type) << report.script;
    }
    // The same status 5 is used for both calls, to show one translating it to 0x80046505 and the
    // other passing it on as it is.
    Script("TVQ_GetRunningTVType 5 1\nTVQ_TVIsOptimizeMode 5 1\n");
    LONG type = 99;
    EXPECT_EQ(secondary->GetTVOutputType(&type), static_cast<HRESULT>(0x80046505u));
    EXPECT_EQ(type, 99);
    VARIANT_BOOL optimize = 3;
    EXPECT_EQ(secondary->IsOptimizeMode(&optimize), static_cast<HRESULT>(5)) << "the status itself";
    EXPECT_EQ(optimize, 3) << "nothing written";
    Script("TVQ_TVIsOptimizeMode 0 1\n");
    EXPECT_EQ(secondary->IsOptimizeMode(&optimize), S_OK);
    EXPECT_EQ(optimize, VARIANT_TRUE);
    Calls();
    util->Release();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"TVQ_VBICloseEx 23"}));
    // The display list belongs to the test process, not to the module copy, so it is set back to
    // one display for the tests that follow.
    const UiMonitor one[] = {{{0, 0, 1280, 800}, {0, 0, 1280, 800}}};
    SetDisplayMonitors(one, 1);
}

TEST_F(VideoOutTest, EachUtilityHasItsHandleAndADisplayChangeReopensIt) {
    InstallStandIn();
    UiRuntimeOptions options;
    // Started before any utility is made, so that this is the UI thread and the utilities get
    // top-level windows, which hear display changes.
    ASSERT_TRUE(StartUiRuntime(options));
    Script("TVQ_IsWorking 0 1\nTVQ_VBIOpenEx 0 11\n");
    INolmVideoOutUtil* first = MakeUtil();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->Initialize(), S_OK);
    // A different handle for the second utility, so the log tells the two apart. The holder is per
    // object, which is why the library is asked and opened twice.
    Script("TVQ_IsWorking 0 1\nTVQ_VBIOpenEx 0 22\n");
    INolmVideoOutUtil* second = MakeUtil();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->Initialize(), S_OK);
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"TVQ_IsWorking", "TVQ_VBIOpenEx", "TVQ_IsWorking", "TVQ_VBIOpenEx"}));
    // The log is read directly afterwards, so the test counts on both windows having handled the
    // message by the time this returns.
    ASSERT_TRUE(ChangeUiScreenSize(1024, 768));
    std::vector<std::string> reopened = Calls();
    // Sorted because the order in which the windows are told is not part of the check.
    std::sort(reopened.begin(), reopened.end());
    EXPECT_EQ(reopened, (std::vector<std::string>{"TVQ_VBIReOpenEx 11", "TVQ_VBIReOpenEx 22"}));
    // Only stops the reopening. Handle 22 stays open until the utility is released below.
    ASSERT_EQ(second->Finalize(), S_OK);
    ASSERT_TRUE(ChangeUiScreenSize(1280, 800));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"TVQ_VBIReOpenEx 11"})) << "not after Finalize";
    second->Release();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"TVQ_VBICloseEx 22"}));
    // Off the UI thread the window is message-only: made, and no display change reaches it.
    std::thread([&] {
        // COM is set up per thread, so the new thread needs its own call, and the object must be
        // released before CoUninitialize. The thread is joined at once, which keeps the captured
        // references valid.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        INolmVideoOutUtil* elsewhere = MakeUtil();
        ASSERT_NE(elsewhere, nullptr);
        elsewhere->Release();
        CoUninitialize();
    }).join();
    EXPECT_EQ(Calls(), (std::vector<std::string>{})) << "its binding was never made";
    // The first utility stayed initialised throughout and still owns handle 11.
    first->Release();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"TVQ_VBICloseEx 11"}));
    StopUiRuntime();
}

TEST_F(VideoOutTest, AFailedBindingIsNotTriedAgainInTheProcess) {
    // Three points of failure and the cleanup each leaves. A library without one of the exports is
    // unloaded before any call. One that reports it does not work gets a close with handle 0. A
    // failing open is followed by one close, not a second from the teardown.
    const struct {
        const char16_t* file;
        const char* script;
        std::vector<std::string> calls;
    } cases[] = {
        {u"libTvqVideoSettingNoHdtv.so", "TVQ_IsWorking 0 1\n", {}},
        {u"libTvqVideoSetting.so", "TVQ_IsWorking 0 0\n", {"TVQ_IsWorking", "TVQ_VBICloseEx 0"}},
        {u"libTvqVideoSetting.so",
         "TVQ_IsWorking 0 1\nTVQ_VBIOpenEx 4\n",
         {"TVQ_IsWorking", "TVQ_VBIOpenEx", "TVQ_VBICloseEx 0"}},
    };
    for (const auto& failing : cases) {
        SetUp(); // a fresh copy of the module
        InstallStandIn(failing.file);
        Script(failing.script);
        INolmVideoOutUtil* util = MakeUtil();
        ASSERT_NE(util, nullptr);
        // A failed binding is not an error of Initialize; it shows in the capability and the
        // refused calls.
        EXPECT_EQ(util->Initialize(), S_OK);
        EXPECT_EQ(Calls(), failing.calls) << failing.script;
        LONG capability = 5;
        EXPECT_EQ(util->GetCapability(&capability), S_OK);
        EXPECT_EQ(capability, 0);
        EXPECT_EQ(util->ChangeDisplayMapping(1), kNotBound);
        // From here the script would let a binding past the working check, so an empty log below
        // is due to the process's mark and not to the library's replies.
        Script("TVQ_IsWorking 0 1\n");
        INolmVideoOutUtil* later = MakeUtil();
        ASSERT_NE(later, nullptr);
        EXPECT_EQ(later->Initialize(), S_OK);
        INolmVideoOutMonitor* primary = nullptr;
        INolmVideoOutMonitor* secondary = nullptr;
        // Listing monitors also asks for the binding, so this is a second occasion on which a new
        // attempt could show up in the log.
        ASSERT_EQ(later->GetMonitors(&primary, &secondary), S_OK);
        EXPECT_EQ(Name(primary), u"\\\\.\\DISPLAY1");
        EXPECT_EQ(later->GetCapability(&capability), S_OK);
        EXPECT_EQ(capability, 0);
        EXPECT_TRUE(Calls().empty()) << "no second attempt";
        later->Release();
        util->Release();
        // Neither utility holds a binding, so releasing them closes nothing.
        EXPECT_TRUE(Calls().empty());
    }
}

TEST_F(VideoOutTest, OnlyATerminatedTextWithinTheLimitNamesTheLibrary) {
    // Copies of the stand-in that each value would reach without the checks: in folders whose paths
    // are 127 and 128 characters long, and in the working folder, which a folder "." names.
    const std::string root = m_folder + "/";
    // Pads the path to exactly 127 characters: a root of 40 gets 87 letters. The root itself must
    // not be longer than 127, or the subtraction would wrap.
    const std::string fits = root + std::string(127 - root.size(), 'f');
    const std::string tooLong = root + std::string(128 - root.size(), 'l');
    const std::string file = "libTvqVideoSettingCopy.so";
    for (const std::string& folder : {fits, tooLong}) {
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(std::string(NOLM_TVQ_DIR) + "/libTvqVideoSetting.so", folder + "/" + file);
    }
    // Gives the raw bytes of the text, so a value can be stored without its terminator. For the
    // 127-character folder that is 256 bytes with it and 254 without.
    auto text = [](const std::string& folder, bool terminated) {
        std::u16string wide = Os::Utf8ToUtf16(folder);
        std::vector<uint8_t> bytes(
            reinterpret_cast<const uint8_t*>(wide.c_str()),
            reinterpret_cast<const uint8_t*>(wide.c_str() + wide.size() + (terminated ? 1 : 0)));
        return bytes;
    };
    const std::vector<uint8_t> dot{'.', 0, 0, 0}; // "." and its terminator, as a REG_DWORD
    const struct {
        const char* what;
        uint32_t kind;
        std::vector<uint8_t> folder;
        // A reference on purpose of the loop below: SetUp gives m_folder a new value each round
        // and the entries naming it follow, while the two long folders stay in the first scratch
        // folder.
        const std::string& working;
        LONG capability;
    } cases[] = {
        {"127 characters, REG_EXPAND_SZ", Os::REG_EXPAND_SZ, text(fits, true), m_folder, 7},
        {"128 characters", Os::REG_SZ, text(tooLong, true), m_folder, 0},
        {"no terminator", Os::REG_SZ, text(fits, false), m_folder, 0},
        {"a REG_DWORD", Os::REG_DWORD, dot, fits, 0},
    };
    // The working folder belongs to the whole process, so it is remembered here and put back after
    // each round.
    const std::filesystem::path working = std::filesystem::current_path();
    for (const auto& value : cases) {
        SetUp();
        Script("TVQ_IsWorking 0 1\n");
        // Writes the file name properly; the empty folder is only a filler that the raw bytes
        // below replace.
        Install(u"", Os::Utf8ToUtf16(file));
        Os::RegistryStore machine(Os::RegistryHivePath(Os::RegistryHive::LocalMachine),
                                  Os::RegistryStore::Access::ReadWrite);
        // Goes round Install, which can only write terminated REG_SZ text.
        machine.SetValue(kInstallKey, u"path-dll", value.kind, value.folder.data(), value.folder.size());
        std::filesystem::current_path(value.working);
        INolmVideoOutUtil* util = MakeUtil();
        ASSERT_NE(util, nullptr);
        EXPECT_EQ(util->Initialize(), S_OK);
        LONG capability = 5;
        EXPECT_EQ(util->GetCapability(&capability), S_OK);
        EXPECT_EQ(capability, value.capability) << value.what;
        util->Release();
        std::filesystem::current_path(working);
        // A refused value must stop the binding before the library is called, so the log is empty
        // exactly in the cases with capability 0.
        EXPECT_EQ(Calls().empty(), value.capability == 0) << value.what;
    }
    // RTLD_NOLOAD only finds a library that is already loaded, so the question does not load it.
    EXPECT_EQ(dlopen((tooLong + "/" + file).c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "never loaded";
}

TEST_F(VideoOutTest, RegistrationWritesTheScriptsAndTheClassesComeWithoutIt) {
    IClassFactory* factory = nullptr;
    // The type library's id is not a class, so the module must offer no factory for it.
    EXPECT_EQ(GetClassObjectFromPath(m_module, LIBID_NolmVideoOutLib, IID_IClassFactory, Out(&factory)),
              CLASS_E_CLASSNOTAVAILABLE);
    ASSERT_EQ(GetClassObjectFromPath(m_module, CLSID_NolmVideoOutMonitor, IID_IClassFactory, Out(&factory)),
              S_OK);
    // A monitor made directly by its factory, not by a utility, starts with index 0 and no name.
    INolmVideoOutMonitor* monitor = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_INolmVideoOutMonitor, Out(&monitor)), S_OK);
    factory->Release();
    LONG index = 9;
    EXPECT_EQ(monitor->MonitorType(&index), S_OK);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(Name(monitor), u"(none)");
    // Gets a handle to the copy COM has already loaded, to look up its export. It adds a reference
    // to the module, which the dlclose below gives back.
    void* handle = dlopen(m_module.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    auto canUnload = reinterpret_cast<HRESULT (*)()>(dlsym(handle, "DllCanUnloadNow"));
    ASSERT_NE(canUnload, nullptr);
    // The factory was released earlier, so the monitor alone keeps the module in use.
    EXPECT_EQ(canUnload(), S_FALSE) << "a monitor lives";
    monitor->Release();
    EXPECT_EQ(canUnload(), S_OK);
    dlclose(handle);

    ASSERT_EQ(RegisterServerFromPath(m_module, true), S_OK);
    // Registration goes to the current user's hive, not to the machine hive that holds the install
    // key.
    Os::RegistryStore& user = Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser);
    const std::u16string classKey = u"Software\\Classes\\CLSID\\" + GuidText(CLSID_NolmVideoOutUtil);
    const std::u16string appId = u"{0EC1B0D7-BD8D-4EC3-A75F-8FAC39DABD37}";
    // An empty name stands for the key's default value.
    const struct {
        std::u16string key;
        std::u16string name;
        std::u16string value;
    } strings[] = {
        {u"Software\\Classes\\AppID\\" + appId, u"", u"NolmVideoOut"},
        {u"Software\\Classes\\AppID\\NolmVideoOut.DLL", u"AppID", appId},
        {classKey, u"", u"NolmVideoOutUtil Class"},
        {classKey, u"AppID", appId},
        {classKey + u"\\ProgID", u"", u"NolmVideoOut.NolmVideoOutUtil.1"},
        {classKey + u"\\VersionIndependentProgID", u"", u"NolmVideoOut.NolmVideoOutUtil"},
        {classKey + u"\\InprocServer32", u"", Os::Utf8ToUtf16(m_module)},
        {classKey + u"\\InprocServer32", u"ThreadingModel", u"Apartment"},
        {classKey + u"\\TypeLib", u"", u"{2F065B2C-DAC7-4B95-B166-9F807CB2B333}"},
        {u"Software\\Classes\\NolmVideoOut.NolmVideoOutMonitor\\CurVer", u"",
         u"NolmVideoOut.NolmVideoOutMonitor.1"},
        {u"Software\\Classes\\NolmVideoOut.NolmVideoOutMonitor.1\\CLSID", u"",
         GuidText(CLSID_NolmVideoOutMonitor)},
        {u"Software\\Classes\\TypeLib\\{2F065B2C-DAC7-4B95-B166-9F807CB2B333}\\1.0", u"", u"NolmVideoOutLib"},
    };
    for (const auto& expected : strings) {
        Os::RegistryKey key;
        std::u16string value;
        ASSERT_EQ(Os::RegistryKey::Open(user, expected.key, key), Os::RegistryStatus::Success)
            << Os::Utf16ToUtf8(expected.key);
        EXPECT_EQ(key.QueryString(expected.name, value), Os::RegistryStatus::Success)
            << Os::Utf16ToUtf8(expected.key);
        EXPECT_EQ(value, expected.value) << Os::Utf16ToUtf8(expected.key);
    }
    // This key is checked for existence only; no value is expected in it.
    EXPECT_TRUE(user.KeyExists(classKey + u"\\Programmable"));
    INolmVideoOutUtil* util = nullptr;
    // The other tests create from a path. This one goes by class id, so it works only because of
    // the registration above.
    ASSERT_EQ(CoCreateInstance(CLSID_NolmVideoOutUtil, nullptr, CLSCTX_INPROC_SERVER, IID_INolmVideoOutUtil,
                               Out(&util)),
              S_OK)
        << "made through the class table";
    util->Release();

    // The same entry point with false takes the registration back. The module's own keys go, while
    // the parents AppID and CLSID, which other classes share, stay.
    ASSERT_EQ(RegisterServerFromPath(m_module, false), S_OK);
    EXPECT_FALSE(user.KeyExists(classKey));
    EXPECT_FALSE(user.KeyExists(u"Software\\Classes\\NolmVideoOut.NolmVideoOutUtil"));
    EXPECT_FALSE(user.KeyExists(u"Software\\Classes\\AppID\\" + appId));
    EXPECT_TRUE(user.KeyExists(u"Software\\Classes\\AppID")) << "never removed";
    EXPECT_TRUE(user.KeyExists(u"Software\\Classes\\CLSID")) << "never removed";
}

// An outer object that counts the calls its parts pass on.
class CountingOuter final : public IUnknown {
public:
    // Refuses every interface and nulls the output, as COM asks of a failing query.
    HRESULT QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++count; }
    // Never deletes: the object lives on the test's stack, and the count is there to be read.
    uint32_t Release() override { return --count; }
    // Starts at 1 for the test's own hold on the object.
    uint32_t count = 1;
};

TEST_F(VideoOutTest, BothClassesArePartsOfAnAggregate) {
    const struct {
        const CLSID* clsid;
        const IID* iid;
    } classes[] = {{&CLSID_NolmVideoOutUtil, &IID_INolmVideoOutUtil},
                   {&CLSID_NolmVideoOutMonitor, &IID_INolmVideoOutMonitor}};
    for (const auto& entry : classes) {
        CountingOuter outer;
        IUnknown* inner = nullptr;
        // An aggregated object has to be asked for IUnknown at creation; that gives the inner
        // object's own IUnknown, which does not pass its calls to the outer one.
        ASSERT_EQ(CreateInstanceFromPath(m_module, *entry.clsid, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                         Out(&inner)),
                  S_OK);
        IUnknown* part = nullptr;
        // The interface handed out counts on the outer object, taking it from 1 to 2, and its
        // Release takes it back to 1.
        ASSERT_EQ(inner->QueryInterface(*entry.iid, Out(&part)), S_OK);
        EXPECT_EQ(outer.count, 2u) << "the part's reference is the outer object's";
        part->Release();
        EXPECT_EQ(outer.count, 1u);
        // The inner object's own count was not touched by the part, so this single release
        // destroys it.
        EXPECT_EQ(inner->Release(), 0u);
    }
}

} // namespace
} // namespace Velmora
