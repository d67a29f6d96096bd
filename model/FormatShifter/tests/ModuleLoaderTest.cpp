// The conversion package's module loader: objects from the server next to the program, through the
// suite's one loader, and its refusals.
#include "ModuleLoader.h"
#include "comserver/ProbeServer.h"

#include "COM/ModuleLoader.h"

#include <gtest/gtest.h>

namespace Velmora {
namespace {

using ProbeServer::IProbe;
using ProbeServer::kProbeClass;
using ProbeServer::kProbeInterface;

// Never called. Its address lies inside this test program, which tells the loader beside which
// module to look for the server.
void AddressInThisProgram() {}

HRESULT Make(const std::string& file, void** object) {
    return CreateObjectFromModule(reinterpret_cast<const void*>(&AddressInThisProgram), file, kProbeClass, nullptr,
                                  1, kProbeInterface, object);
}

TEST(ModuleLoaderTest, ObjectsComeFromTheServerNextToTheProgramThroughTheSharedCache) {
    // Other tests in the same process may have loaded modules already, so the later check compares
    // with this count: two objects may add one module.
    const size_t before = LoadedModuleCount();
    IProbe* first = nullptr;
    ASSERT_EQ(Make("libComProbeServer.so", reinterpret_cast<void**>(&first)), S_OK);
    EXPECT_EQ(first->Answer(), 42);
    IProbe* second = nullptr;
    ASSERT_EQ(Make("libComProbeServer.so", reinterpret_cast<void**>(&second)), S_OK);
    // Both objects are still alive and are counted by one copy of the server, hence 2. The
    // releases must come after this.
    EXPECT_EQ(second->LiveObjects(), 2);
    EXPECT_EQ(LoadedModuleCount(), before + 1);
    second->Release();
    first->Release();
}

TEST(ModuleLoaderTest, MissingLibrariesEntryPointsAndBadArgumentsAreRefused) {
    // Starts out non-null, so the null check after the failed call proves that a failure clears
    // the output pointer.
    void* object = &object;
    EXPECT_EQ(Make("libNoSuchServer.so", &object), E_FAIL);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(Make("libComProbeNoEntry.so", &object), E_FAIL);
    // A name with folders in it is an invalid argument, a different answer from the E_FAIL of a
    // library that is not found.
    EXPECT_EQ(Make("../lib/libComProbeServer.so", &object), E_INVALIDARG);
    EXPECT_EQ(Make("", &object), E_INVALIDARG);
    EXPECT_EQ(Make("libComProbeServer.so", nullptr), E_POINTER);
}

} // namespace
} // namespace Velmora
