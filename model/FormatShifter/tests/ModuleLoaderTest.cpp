// The module loader: objects made from a server library next to the program, and its refusals.
#include "ModuleLoader.h"
#include "comserver/ProbeServer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Velmora {
namespace {

using ProbeServer::IProbe;
using ProbeServer::kProbeClass;
using ProbeServer::kProbeInterface;

const char kServer[] = "libFormatShifterProbeServer.so";

void AddressInThisProgram() {}

HRESULT Make(const std::string& file, REFCLSID clsid, IUnknown* outer, void** object) {
    return CreateObjectFromModule(reinterpret_cast<const void*>(&AddressInThisProgram), file, clsid, outer, 1,
                                  kProbeInterface, object);
}

TEST(ModuleLoaderTest, TheFolderIsTheProgramsOwn) {
    const std::string folder = ModuleFolderOf(reinterpret_cast<const void*>(&AddressInThisProgram));
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(folder + kServer)) << folder;
    EXPECT_EQ(ModuleFolderOf(nullptr), folder) << "no address: the program";
}

TEST(ModuleLoaderTest, ObjectsComeFromTheServerNextToTheProgram) {
    IProbe* first = nullptr;
    ASSERT_EQ(Make(kServer, kProbeClass, nullptr, reinterpret_cast<void**>(&first)), S_OK);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Answer(), 42);
    EXPECT_EQ(first->LiveObjects(), 1);

    // The library is kept once: a second object shares it, and a failed request after the first
    // object leaves it loaded.
    IProbe* second = nullptr;
    ASSERT_EQ(Make(kServer, kProbeClass, nullptr, reinterpret_cast<void**>(&second)), S_OK);
    EXPECT_EQ(second->LiveObjects(), 2);
    void* refused = &refused;
    EXPECT_EQ(Make(kServer, kProbeInterface, nullptr, &refused), ProbeServer::CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(Make(kServer, kProbeClass, first, &refused), ProbeServer::CLASS_E_NOAGGREGATION);
    EXPECT_EQ(first->Answer(), 42);
    second->Release();
    EXPECT_EQ(first->LiveObjects(), 1);
    first->Release();
}

TEST(ModuleLoaderTest, MissingLibrariesEntryPointsAndBadArgumentsAreRefused) {
    void* object = &object;
    EXPECT_EQ(Make("libNoSuchServer.so", kProbeClass, nullptr, &object), E_FAIL);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(Make("libFormatShifterProbeNoEntry.so", kProbeClass, nullptr, &object), E_FAIL);
    EXPECT_EQ(Make("../lib/" + std::string(kServer), kProbeClass, nullptr, &object), E_INVALIDARG);
    EXPECT_EQ(Make("", kProbeClass, nullptr, &object), E_INVALIDARG);
    EXPECT_EQ(Make(kServer, kProbeClass, nullptr, nullptr), E_POINTER);
}

} // namespace
} // namespace Velmora
