// The stand-in AV-control library beside the test program, installed in the test's machine hive as
// the PC model's: its answer to "TAVQ_IsWorking" and the last line-in it was switched to.
#pragma once

#include "os/Registry.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <string>

namespace Velmora::NolmDevices::Testing {

struct AvControlStandIn {
    void (*answer)(int16_t, int16_t) = nullptr;
    void (*lastLine)(int32_t*, int32_t*) = nullptr;
};

// Binds the stand-in's test hooks; with `install`, names it in the machine hive.
inline AvControlStandIn LoadAvControlStandIn(bool install) {
    AvControlStandIn standIn;
    void* library = dlopen((std::string(NOLM_AVCONTROL_DIR) + "/libNolmAvControl.so").c_str(), RTLD_NOW);
    EXPECT_NE(library, nullptr);
    if (library == nullptr) {
        return standIn;
    }
    standIn.answer = reinterpret_cast<void (*)(int16_t, int16_t)>(dlsym(library, "AvControlAnswer"));
    standIn.lastLine = reinterpret_cast<void (*)(int32_t*, int32_t*)>(dlsym(library, "AvControlLastLine"));
    if (install) {
        constexpr char16_t kAvInstallKey[] = u"SOFTWARE\\Kovo Corporation\\series Q Utilities\\Install";
        Os::RegistryStore machine(Os::RegistryHivePath(Os::RegistryHive::LocalMachine),
                                  Os::RegistryStore::Access::ReadWrite);
        EXPECT_EQ(machine.CreateKey(kAvInstallKey), Os::RegistryStatus::Success);
        const std::u16string folder = Os::Utf8ToUtf16(NOLM_AVCONTROL_DIR);
        const std::u16string file = u"libNolmAvControl.so";
        machine.SetValue(kAvInstallKey, u"path-dll", Os::REG_SZ, folder.c_str(), (folder.size() + 1) * 2);
        machine.SetValue(kAvInstallKey, u"file-AVCtrl", Os::REG_SZ, file.c_str(), (file.size() + 1) * 2);
    }
    return standIn;
}

} // namespace Velmora::NolmDevices::Testing
