// A sub-stage under a root and a main state, over a controller manager of fakes, driven by hand: the
// test posts an event and Run hands it and everything posted on its way to the sub-stage, noting each
// as "id:command:error" (":size" when it carries one). The recording packages are the fakes of
// RecordingFakes.h; the capacity figures are scripted.
#pragma once

#include "BurnSubStates.h"
#include "ControllerManager.h"
#include "EventCatalogue.h"
#include "EventQueue.h"
#include "Events.h"
#include "RecordingFakes.h"
#include "StateCore.h"

#include <memory>
#include <string>
#include <vector>

namespace FlowTest {

struct ScriptedFigures final : Velmora::CapacityFigures {
    uint64_t capacity = 4700000000ULL;
    uint64_t freeSpace = 200000000000ULL;
    uint64_t GetDiscCapacity() override { return capacity; }
    uint64_t GetContentsSize() override { return 0; }
    bool IsOverCapacity() override { return false; }
    bool IsBitRateSufficient() override { return true; }
    bool IsLargeDisc() override { return capacity >= 8000000000ULL; }
    uint32_t GetMovieBitRate() override { return 8000000; }
    uint32_t GetMovieBitRateConvertingAll() override { return 8000000; }
    uint64_t GetWorkFolderFreeSpace() override { return freeSpace; }
    uint64_t GetPreviewWorkSpace() override { return 0; }
};

// The main state over the sub-stage: a refresh notice is posted as 210.
struct RigMain final : Velmora::BaseCorvanneMainState {
    int32_t GetStateId() override { return 4; }
    LString GetStateName() override { return LString(u"RigMain"); }
    void RequestRefreshNotice() override { GetStage()->PostEvent(new Velmora::EventCorvanne(210, 0, 0)); }
};

template <class Stage> class SubStageRig {
public:
    SubStageRig() {
        if (LVideoTime::GetVideoSystem() == VS_UNKNOWN) {
            LVideoTime::SetVideoSystem(VS_NTSC);
        }
        Velmora::PackageFactories factories = packages.Factories();
        factories.recDiscScribe = [this] { return writer = new FakeRecWriter(calls); };
        factories.hdvDiscComposer = [this](Velmora::ILBurnerKeeper&) -> Velmora::IHdvDiscComposerMgr* {
            if (!composerMade) {
                return nullptr;
            }
            composer = new FakeComposer(calls);
            composer->expectedStructure = &controllers->GetDvdStructManager();
            composer->expectedProject = &controllers->GetPlanKeeper();
            return composer;
        };
        factories.videoDevices = [this] { return camcorder = new ScriptedCamcorder(calls); };
        factories.analogDevices = [this] { return analog = new ScriptedAnalog(calls); };
        controllers = std::make_unique<Velmora::ControllerManager>(std::move(factories));
        controllers->MakeVideoDeviceManager();
        controllers->MakeAnalogDeviceManager();
        root = std::make_unique<Velmora::BaseCorvanneStage>(nullptr, *controllers, handler);
        main = new RigMain;
        root->addState(main);
        stage = std::make_unique<Stage>(main, *controllers, handler);
    }
    ~SubStageRig() {
        stage.reset();
        root.reset();
        // The event thread gives the device managers up when it stops; here there is none.
        controllers->ClearVideoDeviceManager();
        controllers->ClearAnalogDeviceManager();
        controllers.reset();
    }

    template <class State> State* Add(State* state) {
        stage->addState(state);
        return state;
    }

    // Hands `first` and everything posted on its way to the sub-stage.
    void Run(Velmora::EventCorvanne* first = nullptr) {
        if (first != nullptr) {
            handler.PostEvent(first);
        }
        while (handler.Queue().Count() > 0) {
            std::unique_ptr<Velmora::LEvent> entry(handler.Queue().Take());
            handler.Queue().Handled();
            auto* event = dynamic_cast<Velmora::EventCorvanne*>(entry.get());
            std::string seen = std::to_string(event->GetEventId()) + ":" +
                               std::to_string(event->GetCommandId()) + ":" +
                               std::to_string(event->GetErrorCode());
            if (event->GetSize() != 0) {
                seen += ":" + std::to_string(event->GetSize());
            }
            posted.push_back(seen);
            if (Velmora::IsTransitEvent(event->GetEventId())) {
                stage->Transit(event);
            }
        }
    }
    // The events handled since the last call, the first one given to Run included.
    std::vector<std::string> Posted() { return std::exchange(posted, {}); }

    FakePackages packages;
    CallLog calls;
    FakeRecWriter* writer = nullptr;
    FakeComposer* composer = nullptr;
    // False: the creator cannot be made.
    bool composerMade = true;
    ScriptedCamcorder* camcorder = nullptr;
    ScriptedAnalog* analog = nullptr;
    std::unique_ptr<Velmora::ControllerManager> controllers;
    Velmora::EventHandler handler;
    std::unique_ptr<Velmora::BaseCorvanneStage> root;
    RigMain* main = nullptr;
    std::unique_ptr<Stage> stage;
    std::shared_ptr<ScriptedFigures> figures = std::make_shared<ScriptedFigures>();
    std::vector<std::string> posted;
};

} // namespace FlowTest
