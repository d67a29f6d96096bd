// A machine hive of the test's own: the registry folder points into the C: scratch folder while a
// test runs, and the test writes the keys it needs.
#pragma once

#include "PkrDrives.h"

#include "os/Registry.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace Velmora {

class MachineHiveTest : public PkrDrivesTest {
protected:
    void SetUp() override {
        PkrDrivesTest::SetUp();
        const char* old = std::getenv("VELMORA_REGISTRY_DIR");
        hadOld_ = old != nullptr;
        old_ = old ? old : "";
        ::setenv("VELMORA_REGISTRY_DIR", (cRoot + "/registry").c_str(), 1);
        std::filesystem::create_directories(cRoot + "/registry");
        machine_ = std::make_unique<Os::RegistryStore>(Os::RegistryHivePath(Os::RegistryHive::LocalMachine),
                                                       Os::RegistryStore::Access::ReadWrite);
    }
    void TearDown() override {
        machine_.reset();
        if (hadOld_) {
            ::setenv("VELMORA_REGISTRY_DIR", old_.c_str(), 1);
        } else {
            ::unsetenv("VELMORA_REGISTRY_DIR");
        }
        PkrDrivesTest::TearDown();
    }

    std::unique_ptr<Os::RegistryStore> machine_;

private:
    bool hadOld_ = false;
    std::string old_;
};

} // namespace Velmora
