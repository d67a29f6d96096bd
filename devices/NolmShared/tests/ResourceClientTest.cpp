// The hardware resource client against the core's resource manager: claims, refusals, releases.
#include "NolmShared/ModuleServices.h"
#include "NolmShared/NolmHardwareResoureClient.h"

#include "Nolm/NolmInterfaces.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace Velmora::NolmDevices {
namespace {

// Never called; only its address is used, to mark the program beside which Nolm.dll is looked up.
void ClientAnchor() {}

// The platform core beside this program, initialised: its resource manager is registered.
INolmCsManager* LoadCore() {
    INolmCsManager* core = nullptr;
    if (FAILED(CreateObjectFromLibrary(reinterpret_cast<const void*>(&ClientAnchor), u"Nolm.dll", CLSID_NolmManager,
                                       nullptr, 0, IID_INolmCsManager, reinterpret_cast<void**>(&core))) ||
        FAILED(core->Initialize(0, 4, 0, 0))) {
        return nullptr;
    }
    // The reference passes to the caller, who ends it with Release().
    return core;
}

class Client final : public NolmHardwareResoureClient {};

// The last letter comes from the process id: 53 % 26 is 1, which gives 'B'. Two processes share a
// context only when their ids agree modulo 26.
std::u16string Context() {
    return u"{DB898EE6-595C-452F-993B-2E21C3AE49CA} Client-" + std::u16string(1, u'A' + static_cast<char16_t>(getpid() % 26));
}

TEST(NolmResourceClientTest, TheFirstClientHoldsTheTunerUntilItGivesItBack) {
    // Cleared before the core is loaded, so that a value inherited from the shell cannot reach it.
    unsetenv("VELMORA_NOLM_ARBITER");
    INolmCsManager* core = LoadCore();
    ASSERT_NE(core, nullptr);
    Client first;
    Client second;
    EXPECT_EQ(first.Acquire(), E_FAIL) << "before Start";
    EXPECT_EQ(first.Release(), E_FAIL) << "before Start";
    // Both clients start with this one context and the same number 7, so they compete for the same
    // tuner.
    const std::u16string context = Context();
    ASSERT_EQ(first.Start(SysAllocString(u"First"), 7, SysAllocString(context.c_str()), NL_RESOURCE_RECORDING, HWND()),
              S_OK);
    EXPECT_EQ(first.Start(SysAllocString(u"Again"), 7, SysAllocString(context.c_str()), NL_RESOURCE_RECORDING, HWND()),
              E_FAIL)
        << "registered already";
    ASSERT_EQ(second.Start(SysAllocString(u"Second"), 7, SysAllocString(context.c_str()), NL_RESOURCE_RECORDING,
                           HWND()),
              S_OK);
    // Once started, releasing without a claim succeeds; the same call before Start failed.
    EXPECT_EQ(first.Release(), S_OK) << "nothing held";
    ASSERT_EQ(first.Acquire(), S_OK);
    EXPECT_TRUE(first.IsHeld());
    EXPECT_EQ(first.Acquire(), E_FAIL) << "held already";
    // A tuner held by the other client has its own code, while E_FAIL above reports a wrong state
    // of the caller itself.
    EXPECT_EQ(second.Acquire(), NOLM_E_TUNER_IN_USE);
    EXPECT_EQ(first.Release(), S_OK);
    EXPECT_EQ(second.Acquire(), S_OK);
    // Stopped while still holding, with no Release first: the next Acquire by the other client
    // shows that Stop includes the release.
    EXPECT_EQ(second.Stop(), S_OK);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_EQ(first.Acquire(), S_OK) << "the stopped client gave it back on its way out";
    EXPECT_FALSE(first.IsLost());
    EXPECT_EQ(first.Stop(), S_OK);
    EXPECT_EQ(first.Acquire(), E_FAIL) << "stopped";
    core->Release();
}

} // namespace
} // namespace Velmora::NolmDevices
