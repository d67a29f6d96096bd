// The plug-ins' shared classes: locks, the AV-control binding over the machine registry, owner-only
// events, objects from libraries beside the module, the worker thread and the filter-graph base.
#include "NolmShared/CSecurityAttributes.h"
#include "NolmShared/ModuleServices.h"
#include "NolmShared/MyCritSec.h"
#include "NolmShared/NolmGraph.h"
#include "NolmShared/NolmThread.h"
#include "NolmShared/TrellWrapper.h"

#include "COM/ClassRegistry.h"
#include "FilterDoubles/TestFilters.h"
#include "FilterDoubles/TestGraph.h"
#include "FilterGraph/Uuids.h"
#include "Nolm/NolmInterfaces.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace Velmora::NolmDevices {
namespace {

constexpr char16_t kInstallKey[] = u"SOFTWARE\\Kovo Corporation\\series Q Utilities\\Install";

TEST(NolmLocksTest, AGuardOnNothingDoesNothingAndTheLockIsReentrant) {
    MyCritSec lock;
    {
        MyAutoLock outer(&lock);
        MyAutoLock inner(&lock); // the holder takes it again
        MyAutoLock none(nullptr);
        bool taken = true;
        std::thread([&] {
            MyAutoLock other(nullptr); // a null guard never waits
            taken = false;
        }).join();
        EXPECT_FALSE(taken);
    }
    std::thread([&] { MyAutoLock again(&lock); }).join(); // both guards left it
}

// The machine hive of this test's own registry folder, with the install key's values.
struct Install {
    std::u16string folder;
    std::u16string file;
    uint32_t folderKind = Os::REG_SZ;
};

void WriteInstall(const Install* install) {
    const std::string registry = TestSupport::MakeScratchFolder("trell-registry");
    setenv("VELMORA_REGISTRY_DIR", registry.c_str(), 1);
    if (install == nullptr) {
        return;
    }
    Os::RegistryStore machine(Os::RegistryHivePath(Os::RegistryHive::LocalMachine), Os::RegistryStore::Access::ReadWrite);
    machine.CreateKey(kInstallKey);
    if (install->folderKind == Os::REG_DWORD) {
        const uint32_t number = 7;
        machine.SetValue(kInstallKey, u"path-dll", Os::REG_DWORD, &number, sizeof(number));
    } else {
        machine.SetValue(kInstallKey, u"path-dll", install->folderKind, install->folder.c_str(),
                         (install->folder.size() + 1) * sizeof(char16_t));
    }
    machine.SetValue(kInstallKey, u"file-AVCtrl", Os::REG_SZ, install->file.c_str(),
                     (install->file.size() + 1) * sizeof(char16_t));
}

std::u16string StandInFolder() {
    return Os::Utf8ToUtf16(NOLM_AVCONTROL_DIR);
}

TEST(TrellWrapperTest, StaysUnloadedWithoutTheKeyAValueOrAnExport) {
    const std::u16string full = u"libNolmAvControl.so";
    const std::u16string longName(259, u'x');
    const Install cases[] = {
        {StandInFolder(), u"libNolmAvControlNoGET.so"},
        {StandInFolder(), u"libNolmAvControlNoSET.so"},
        {StandInFolder(), u"libNolmAvControlNoWORKING.so"},
        {StandInFolder(), full, Os::REG_DWORD},
        {longName, full},
        {StandInFolder(), u"libNoSuchControl.so"},
    };
    WriteInstall(nullptr);
    {
        TrellWrapper wrapper;
        EXPECT_FALSE(wrapper.IsWorking()) << "no key";
        EXPECT_EQ(wrapper.SetEncoderLineIn(0, 1), E_FAIL);
        EXPECT_FALSE(wrapper.Unload()) << "nothing was loaded";
    }
    for (const Install& install : cases) {
        WriteInstall(&install);
        TrellWrapper wrapper;
        EXPECT_FALSE(wrapper.Load()) << Os::Utf16ToUtf8(install.file);
        EXPECT_FALSE(wrapper.IsWorking());
        EXPECT_EQ(wrapper.SetEncoderLineIn(0, 1), E_FAIL);
    }
}

TEST(TrellWrapperTest, ALongPathIsNotLoadedAndABoundLibrarySwitchesTheLine) {
    // A real copy of the library whose folder and name together pass 259 characters.
    std::string deep = TestSupport::MakeScratchFolder("trell-deep");
    while (deep.size() < 240) {
        deep += "/" + std::string(40, 'd');
    }
    std::filesystem::create_directories(deep);
    std::filesystem::copy_file(std::string(NOLM_AVCONTROL_DIR) + "/libNolmAvControl.so", deep + "/libNolmAvControl.so");
    const Install tooLong{Os::Utf8ToUtf16(deep), u"libNolmAvControl.so"};
    ASSERT_GT(tooLong.folder.size() + 1 + tooLong.file.size(), 259u);
    ASSERT_LT(tooLong.folder.size(), 259u);
    WriteInstall(&tooLong);
    EXPECT_FALSE(TrellWrapper().Load());

    const Install install{StandInFolder(), u"libNolmAvControl.so"};
    WriteInstall(&install);
    void* library = dlopen((std::string(NOLM_AVCONTROL_DIR) + "/libNolmAvControl.so").c_str(), RTLD_NOW);
    ASSERT_NE(library, nullptr);
    const auto answer = reinterpret_cast<void (*)(int16_t, int16_t)>(dlsym(library, "AvControlAnswer"));
    const auto lastLine = reinterpret_cast<void (*)(int32_t*, int32_t*)>(dlsym(library, "AvControlLastLine"));
    ASSERT_TRUE(answer != nullptr && lastLine != nullptr);
    TrellWrapper wrapper;
    EXPECT_TRUE(wrapper.Load()) << "loaded already: true at once";
    answer(0, 0);
    EXPECT_TRUE(wrapper.IsWorking());
    EXPECT_EQ(wrapper.SetEncoderLineIn(0, 2), S_OK);
    int32_t selector = -1;
    int32_t line = -1;
    lastLine(&selector, &line);
    EXPECT_EQ(selector, 0);
    EXPECT_EQ(line, 2);
    answer(3, 1);
    EXPECT_FALSE(wrapper.IsWorking()) << "any answer but 0";
    EXPECT_EQ(wrapper.SetEncoderLineIn(0, 1), E_FAIL);
    EXPECT_TRUE(wrapper.Unload());
    EXPECT_FALSE(wrapper.Unload());
    dlclose(library);
}

TEST(NolmModuleServicesTest, EventsAreTheUsersAloneAndSharedByName) {
    CSecurityAttributes attributes(0x1F01FF);
    EXPECT_EQ(attributes.permissionBits, 0600u);
    EXPECT_EQ(attributes.GetDescriptor().ownerId, static_cast<uint32_t>(geteuid()));
    EXPECT_EQ(attributes.GetDescriptor().accessMask, 0x1F01FFu);
    EXPECT_EQ(attributes.lpSecurityDescriptor, &attributes.GetDescriptor());
    EXPECT_FALSE(attributes.bInheritHandle);

    const std::u16string name = u"Global\\NolmSharedTest-" + Os::Utf8ToUtf16(std::to_string(getpid()));
    HANDLE first = CreateGlobalEvent(name.c_str(), TRUE);
    ASSERT_NE(first, nullptr);
    HANDLE second = CreateGlobalEvent(name.c_str(), FALSE);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT) << "not set at creation";
    ASSERT_TRUE(SetEvent(first));
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0) << "the creator's manual reset holds";
    EXPECT_EQ(CreateGlobalEvent(nullptr, TRUE), nullptr);
    CloseHandle(first);
    CloseHandle(second);
}

// An address in this program: the libraries are looked for beside it.
void Anchor() {}

TEST(NolmModuleServicesTest, ObjectsComeFromLibrariesBesideTheModuleEachLoadedOnce) {
    const void* module = reinterpret_cast<const void*>(&Anchor);
    void* object = &object;
    EXPECT_EQ(CreateObjectFromLibrary(module, u"NoSuchLibrary.dll", CLSID_NolmMedia, nullptr, 0, IID_INolmMedia, &object),
              E_FAIL);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(CreateObjectFromLibrary(module, u"ComProbeNoEntry.dll", CLSID_NolmMedia, nullptr, 0, IID_INolmMedia,
                                      &object),
              E_FAIL)
        << "no DllGetClassObject";
    EXPECT_EQ(LoadedLibraryCount(), 0u) << "a library that failed is freed again";
    INolmMedia* first = nullptr;
    INolmMedia* second = nullptr;
    ASSERT_EQ(CreateObjectFromLibrary(module, u"Nolm.dll", CLSID_NolmMedia, nullptr, 0, IID_INolmMedia,
                                      reinterpret_cast<void**>(&first)),
              S_OK);
    ASSERT_EQ(CreateObjectFromLibrary(module, u"Nolm.dll", CLSID_NolmMedia, nullptr, 0, IID_INolmMedia,
                                      reinterpret_cast<void**>(&second)),
              S_OK);
    EXPECT_NE(first, second);
    EXPECT_EQ(LoadedLibraryCount(), 1u);
    EXPECT_EQ(CreateObjectFromLibrary(module, u"Nolm.dll", CLSID_NolmHardwareEnumerator, nullptr, 0, IID_IUnknown,
                                      &object),
              static_cast<HRESULT>(0x80040111u));
    EXPECT_EQ(LoadedLibraryCount(), 1u) << "a library loaded earlier stays";
    EXPECT_EQ(CreateObjectFromLibrary(module, u"Nolm.dll", CLSID_NolmMedia, nullptr, 0, IID_INolmMedia, nullptr),
              E_POINTER);
    first->Release();
    second->Release();
}

// A body that runs until stopped, counting its starts.
class Worker final : public NolmThread {
public:
    ~Worker() { Stop(); }
    int runs = 0;
    bool endAtOnce = false;

protected:
    HRESULT ThreadMain() override {
        ++runs;
        if (!endAtOnce) {
            WaitForSingleObject(StopEvent(), INFINITE);
        }
        return S_OK;
    }
};

TEST(NolmThreadTest, StartsOnceStopsThroughItsEventAndStartsAgainAfterItEnded) {
    Worker worker;
    EXPECT_FALSE(worker.IsRunning());
    ASSERT_EQ(worker.Start(), S_OK);
    EXPECT_TRUE(worker.IsRunning());
    EXPECT_EQ(worker.Start(), E_FAIL) << "the running thread is left alone";
    EXPECT_EQ(worker.Stop(), S_OK);
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(worker.runs, 1);
    worker.endAtOnce = true;
    ASSERT_EQ(worker.Start(), S_OK);
    EXPECT_EQ(worker.Stop(), S_OK);
    EXPECT_EQ(worker.Stop(), S_OK) << "nothing to stop";
    EXPECT_EQ(worker.runs, 2);
}

class Graph final : public NolmGraph {
public:
    using NolmGraph::ConnectFilters;
    using NolmGraph::DisconnectFilter;
};

TEST(NolmGraphTest, WithoutAGraphEveryCallFailsAndFiltersOfOneDirectionDoNotConnect) {
    Graph graph;
    LONG state = -1;
    EXPECT_EQ(graph.Run(), E_FAIL);
    EXPECT_EQ(graph.Pause(), E_FAIL);
    EXPECT_EQ(graph.Stop(), E_FAIL);
    EXPECT_EQ(graph.GetState(&state), E_FAIL);
    EXPECT_EQ(graph.StopWhenReady(), E_FAIL);
    EXPECT_EQ(graph.AddFilter(nullptr, u"x"), E_FAIL);
    EXPECT_EQ(graph.DestroyGraph(), S_OK);

    ASSERT_EQ(graph.CreateGraph(), S_OK);
    IGraphBuilder* builder = graph.GraphBuilder();
    ASSERT_NE(builder, nullptr);
    ASSERT_EQ(graph.CreateGraph(), S_OK);
    EXPECT_EQ(graph.GraphBuilder(), builder) << "the first graph manager is kept";
    EXPECT_NE(graph.MediaEvent(), nullptr);
    EXPECT_EQ(graph.RemoveFilter(nullptr), E_FAIL);
    IBaseFilter* renderers[2] = {};
    for (IBaseFilter*& renderer : renderers) {
        ASSERT_EQ(CoCreateInstance(CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                   reinterpret_cast<void**>(&renderer)),
                  S_OK);
        ASSERT_EQ(graph.AddFilter(renderer, &renderer == &renderers[0] ? u"One" : u"Two"), S_OK);
    }
    EXPECT_EQ(graph.ConnectFilters(renderers[0], renderers[1]), E_FAIL) << "only input pins";
    EXPECT_EQ(graph.ConnectFilters(nullptr, renderers[1]), E_FAIL);
    EXPECT_EQ(graph.DisconnectFilter(renderers[0]), S_OK) << "nothing connected";
    EXPECT_EQ(graph.DisconnectFilter(nullptr), E_FAIL);
    EXPECT_EQ(graph.GetState(&state), S_OK);
    EXPECT_EQ(state, 0);
    for (IBaseFilter* renderer : renderers) {
        EXPECT_EQ(graph.RemoveFilter(renderer), S_OK);
        renderer->Release();
    }
    EXPECT_EQ(graph.DestroyGraph(), S_OK);
    EXPECT_EQ(graph.GraphBuilder(), nullptr);
}

TEST(NolmGraphTest, FiltersConnectThroughTheirFreePinsAndDisconnectAtBothEnds) {
    Graph graph;
    ASSERT_EQ(graph.CreateGraph(), S_OK);
    IBaseFilter* source = nullptr;
    IBaseFilter* sinks[2] = {};
    ASSERT_EQ(CreatePushSource(SimpleMediaType(MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_PROGRAM), &source), S_OK);
    const std::string folder = TestSupport::MakeScratchFolder("nolm-graph");
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(CreateDumpSink(Os::Utf8ToUtf16(folder + "/dump" + std::to_string(i)), &sinks[i]), S_OK);
        ASSERT_EQ(graph.AddFilter(sinks[i], i == 0 ? u"Sink 1" : u"Sink 2"), S_OK);
    }
    ASSERT_EQ(graph.AddFilter(source, u"Source"), S_OK);
    ASSERT_EQ(graph.ConnectFilters(source, sinks[0]), S_OK);
    EXPECT_EQ(graph.ConnectFilters(source, sinks[1]), E_FAIL) << "the only output pin is taken";
    EXPECT_EQ(graph.DisconnectFilter(sinks[0]), S_OK);
    EXPECT_EQ(graph.ConnectFilters(source, sinks[1]), S_OK) << "both ends were disconnected";
    EXPECT_EQ(graph.DisconnectFilter(source), S_OK);
    for (IBaseFilter* filter : {source, sinks[0], sinks[1]}) {
        EXPECT_EQ(graph.RemoveFilter(filter), S_OK);
        filter->Release();
    }
    EXPECT_EQ(graph.DestroyGraph(), S_OK);
}

} // namespace
} // namespace Velmora::NolmDevices
