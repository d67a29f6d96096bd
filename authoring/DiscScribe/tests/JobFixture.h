// What the job tests share: a simulated writer and a manager over an empty structure whose jobs make
// the stand-in generator.
#pragma once

#include "DiscScribeManager.h"
#include "ProjectGenerator.h"

#include "AuthoringEngineDoubles/AsEngineTest.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "AssetItem/ILAssetItemManager.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "GeneratorDoubles/StandInGenerator.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LWritingSetting.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace JobTests {

using namespace Velmora;
using namespace Velmora::DiscScribe;
namespace Hooks = Velmora::AsEngineTest;

using namespace GeneratorDoubles;
using Recorder = ResultRecorder<LDiscScribeCommandResult>;

// A simulated writer with a blank DVD-R that passes every check, writing into `folder`.
inline Hooks::SimulatedDevice Writer(const std::u16string& name, const std::string& folder) {
    Hooks::SimulatedDevice device;
    device.name = name;
    device.type = 3; // a writer
    device.caps = AS_DeviceCaps{1, 1, 1, 0, 1};
    device.state = 4;
    device.mediaState = 3;
    device.mediaType = 6;
    device.attrs = AS_MediaAttrs{1, 0, 0, 1};
    device.volumeFolder = Os::Utf8ToUtf16(folder);
    return device;
}

// A manager over an empty structure with the stand-in generator.
class ManagerTest : public testing::Test {
protected:
    void SetUp() override {
        {
            std::lock_guard hold(g_scriptMutex);
            g_script = GeneratorScript{};
        }
        SetGeneratorFactory(&StandInGenerator::Make);
        structure = CreateDvdStructManager();
        effects = CreateEffectKeeper(*structure);
        manager = std::make_unique<DiscScribeManager>(*structure, *GetAssetItemManager(), *effects);
        manager->AddObserver(&recorder);
    }
    void TearDown() override {
        WaitIdle();
        manager->RemoveObserver(&recorder);
        manager.reset();
        effects->Release();
        structure->Release();
        SetGeneratorFactory(nullptr);
        Hooks::ClearInjectedErrors();
        Hooks::SetDevices({});
    }
    void WaitIdle() {
        for (int i = 0; i < 3000 && !manager->IsIdle(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(manager->IsIdle());
    }
    // The job's last result once it has ended.
    LDiscScribeCommandResult Final() {
        WaitIdle();
        const auto results = recorder.Results();
        if (results.empty()) {
            ADD_FAILURE() << "no result";
            return LDiscScribeCommandResult(static_cast<LCommandId>(0));
        }
        return results.back();
    }

    ILDvdStructManager* structure = nullptr;
    ILEffectKeeper* effects = nullptr;
    std::unique_ptr<DiscScribeManager> manager;
    Recorder recorder;
};

} // namespace JobTests
