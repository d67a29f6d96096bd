// The module loader: objects from a server library next to the program, one load per library, and the
// refusals that leave nothing loaded.
#include "COM/ClassFactory.h"
#include "COM/ModuleLoader.h"
#include "comserver/ProbeServer.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <thread>
#include <vector>

namespace Velmora {
namespace {

using ProbeServer::IProbe;
using ProbeServer::kProbeClass;
using ProbeServer::kProbeInterface;

// Objects are made here from a library beside the program that serves IProbe, and a second library
// without the entry point shows what a failed load leaves behind. Make passes a bare file name and
// Beside builds the full path, both from an address in this program. LoadedModuleCount gives the
// loader's view and IsLoaded the dynamic linker's; the count is compared with one taken when the
// test starts.
const char kServer[] = "libComProbeServer.so";
const char kNoEntry[] = "libComProbeNoEntry.so";

void AddressInThisProgram() {}

HRESULT Make(const std::string& file, REFCLSID clsid, IUnknown* outer, void** object) {
    // The address selects the folder to load from.
    return CreateInstanceBesideModule(reinterpret_cast<const void*>(&AddressInThisProgram), file, clsid, outer, 1,
                                      kProbeInterface, object);
}

std::string Beside(const char* file) { return ModuleFolderOf(reinterpret_cast<const void*>(&AddressInThisProgram)) + file; }

// Whether the process has the library loaded now (asked without loading it).
bool IsLoaded(const std::string& path) {
    // RTLD_NOLOAD gives a handle only for a library already loaded. That handle adds a reference,
    // so it must be closed again or the question itself would keep the library in memory.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        return false;
    }
    dlclose(handle);
    return true;
}

TEST(ModuleLoaderTest, TheFolderIsTheProgramsOwn) {
    const std::string folder = ModuleFolderOf(reinterpret_cast<const void*>(&AddressInThisProgram));
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(folder + kServer)) << folder;
    EXPECT_EQ(ModuleFolderOf(nullptr), folder) << "no address: the program";
}

TEST(ModuleLoaderTest, ObjectsOfOneLibraryShareOneLoadThatStaysAfterAFailure) {
    const size_t before = LoadedModuleCount();
    IProbe* first = nullptr;
    ASSERT_EQ(Make(kServer, kProbeClass, nullptr, reinterpret_cast<void**>(&first)), S_OK);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Answer(), 42);
    EXPECT_EQ(first->LiveObjects(), 1);
    EXPECT_EQ(LoadedModuleCount(), before + 1);

    // From several threads at once: still the one library, held once.
    std::vector<IProbe*> more(8, nullptr);
    std::vector<std::thread> threads;
    for (IProbe*& probe : more) {
        // Each thread writes only its own slot, and the vector is not resized while they run, so
        // the references stay valid.
        threads.emplace_back([&probe] {
            EXPECT_EQ(CreateInstanceFromPath(Beside(kServer), kProbeClass, nullptr, 1, kProbeInterface,
                                             reinterpret_cast<void**>(&probe)),
                      S_OK);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // The first object and eight from the threads.
    EXPECT_EQ(first->LiveObjects(), 9);
    EXPECT_EQ(LoadedModuleCount(), before + 1);

    // Failures after the first object leave the library loaded: its objects are alive.
    void* refused = &refused;
    // An interface identifier stands in as a class the server does not know. `refused` starts
    // non-null, so the null below shows that the failure cleared it.
    EXPECT_EQ(Make(kServer, kProbeInterface, nullptr, &refused), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(refused, nullptr);
    // The first probe serves merely as some outer object, which the factory refuses.
    EXPECT_EQ(Make(kServer, kProbeClass, first, &refused), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(first->Answer(), 42);
    EXPECT_EQ(LoadedModuleCount(), before + 1);
    for (IProbe* probe : more) {
        probe->Release();
    }
    EXPECT_EQ(first->LiveObjects(), 1);
    first->Release();
    // No object is left, yet the library stays loaded.
    EXPECT_TRUE(IsLoaded(Beside(kServer))) << "kept until the process ends";
}

TEST(ModuleLoaderTest, ALibraryWithoutTheEntryPointIsUnloadedAtOnce) {
    const size_t before = LoadedModuleCount();
    void* object = &object;
    EXPECT_EQ(Make(kNoEntry, kProbeClass, nullptr, &object), E_FAIL);
    // It began as its own address, so the failed call must have written the null.
    EXPECT_EQ(object, nullptr);
    EXPECT_FALSE(IsLoaded(Beside(kNoEntry)));
    EXPECT_EQ(LoadedModuleCount(), before);
}

TEST(ModuleLoaderTest, RegisteringNeedsTheRegistrationEntryPoints) {
    EXPECT_EQ(RegisterServerFromPath(Beside(kNoEntry), true), E_FAIL);
    // Removing needs an entry point from the library just as registering does.
    EXPECT_EQ(RegisterServerFromPath(Beside(kNoEntry), false), E_FAIL);
    EXPECT_FALSE(IsLoaded(Beside(kNoEntry)));
    EXPECT_EQ(RegisterServerFromPath(Beside("libNoSuchServer.so"), true), E_FAIL);
    EXPECT_EQ(RegisterServerFromPath("", true), E_FAIL);
}

TEST(ModuleLoaderTest, ForgettingAModuleUnloadsItOnce) {
    // Opened directly and not through the loader, so the loader's cache does not know this handle.
    void* handle = dlopen(Beside(kNoEntry).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr);
    ForgetModule(handle); // not in the cache: nothing happens
    EXPECT_TRUE(IsLoaded(Beside(kNoEntry)));
    // Closes the only handle; it is still the test's to close because ForgetModule left it alone.
    dlclose(handle);
    EXPECT_FALSE(IsLoaded(Beside(kNoEntry)));
}

TEST(ModuleLoaderTest, MissingLibrariesAndBadArgumentsAreRefused) {
    void* object = &object;
    EXPECT_EQ(Make("libNoSuchServer.so", kProbeClass, nullptr, &object), E_FAIL);
    EXPECT_EQ(object, nullptr);
    // A file name that leads out of the folder is refused as an argument, although the library
    // itself exists.
    EXPECT_EQ(Make("../lib/" + std::string(kServer), kProbeClass, nullptr, &object), E_INVALIDARG);
    EXPECT_EQ(Make("", kProbeClass, nullptr, &object), E_INVALIDARG);
    EXPECT_EQ(Make(kServer, kProbeClass, nullptr, nullptr), E_POINTER);
    EXPECT_EQ(CreateInstanceFromPath("", kProbeClass, nullptr, 1, kProbeInterface, &object), E_FAIL);
}

} // namespace
} // namespace Velmora
