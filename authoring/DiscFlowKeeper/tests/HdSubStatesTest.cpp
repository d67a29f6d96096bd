// The HD data-disc leaves on their own: the capture stage's pass-through steps, and the burning
// stage's wait, disc-count estimate, medium check and burn over a faked HD data-disc creator, in
// stages laid out as the automatic mode's.
#include "DriveControllerWrapper.h"
#include "HdSubStates.h"
#include "HdvDiscComposerWrapper.h"
#include "SubStageRig.h"

#include "CoreKit/Exceptions.h"

#include <gtest/gtest.h>

namespace {

using namespace Velmora;
using Lines = std::vector<std::string>;

struct NoObserver : QelObserver {
    void update(QelObservable&, void*) override {}
};

struct BurningStage final : BaseCorvanneStage, HdBurningStageServices {
    BurningStage(BaseCorvanneMainState* owner, ControllerManager& controllers, EventHandler& sink)
        : BaseCorvanneStage(owner, controllers, sink),
          wrapper(std::make_unique<HdvDiscComposerWrapper>(controllers, observer)) {}
    bool IsBurnPending() const override { return pending; }
    void SetBurnPending(bool on) override { pending = on; }
    HdvDiscComposerWrapper* GetComposerWrapper() override { return wrapper.get(); }
    void CancelBurning() override {
        if (wrapper != nullptr && wrapper->GetHdvDiscComposer() != nullptr) {
            wrapper->GetHdvDiscComposer()->CancelBurning();
        }
    }
    NoObserver observer;
    std::unique_ptr<HdvDiscComposerWrapper> wrapper;
    bool pending = true;
};

void Rows(LState* from, std::initializer_list<int32_t> events, LState* to) {
    for (const int32_t event : events) {
        from->AddTransition(event, to);
    }
}

TEST(HdCapture, TheStepsPassThroughToTheBurningStage) {
    FlowTest::SubStageRig<BaseCorvanneStage> rig;
    auto* wait = rig.Add(new SubStateHDVDataEasyrunWait);
    auto* scanning = rig.Add(new SubStateHDVDataEasyrunScanning);
    auto* capturing = rig.Add(new SubStateHDVDataEasyrunAutoCapturing);
    auto* end = rig.Add(new SubStateHDVDataEasyrunEnd);
    Rows(wait, {1000}, scanning);
    Rows(scanning, {419}, capturing);
    Rows(capturing, {508}, end);
    Rows(end, {1100}, wait);
    rig.stage->SetInitialState(wait);
    rig.Run(new EventCorvanne(1000, 0, 0));
    EXPECT_EQ(rig.Posted(), (Lines{"1000:0:0", "418:0:0", "419:0:0", "506:0:0", "508:0:0", "1100:0:0"}));
    EXPECT_EQ(rig.stage->GetCurrentState(), wait);
    EXPECT_TRUE(rig.calls.Entries().empty()) << "no package is asked";
    EXPECT_EQ(wait->GetStateId() + scanning->GetStateId() + capturing->GetStateId() + end->GetStateId(),
              600 + 601 + 602 + 603);
}

class HdBurning : public ::testing::Test {
protected:
    void SetUp() override {
        wait = rig.Add(new SubStateHDVDataEasyrunBurningWait);
        checking = rig.Add(new SubStateHDVDataEasyrunBurningCheckingMedia);
        creating = rig.Add(new SubStateHDVDataEasyrunBurningCreatingDvd);
        end = rig.Add(new SubStateHDVDataEasyrunBurningEnd);
        estimating = rig.Add(new SubStateHDVDataEasyrunBurningDiscCountEstimating);
        Rows(wait, {1100}, checking);
        Rows(wait, {1108}, estimating);
        Rows(wait, {107, 109}, end);
        estimating->AddTransition(1109, &StageHDVDataEasyrunBurning::HasEstimateFinished, checking, wait);
        Rows(estimating, {107, 109}, end);
        Rows(checking, {1101, 1103, 1104}, creating);
        Rows(checking, {107, 109}, end);
        Rows(creating, {1105}, checking);
        Rows(creating, {1106, 107, 109, 106}, end);
        Rows(end, {1107}, wait);
        rig.stage->SetInitialState(wait);
    }
    void Post(int32_t id) { rig.Run(new EventCorvanne(id, 0, 0)); }

    FlowTest::SubStageRig<BurningStage> rig;
    SubStateHDVDataEasyrunBurningWait* wait = nullptr;
    SubStateHDVDataEasyrunBurningCheckingMedia* checking = nullptr;
    SubStateHDVDataEasyrunBurningCreatingDvd* creating = nullptr;
    SubStateHDVDataEasyrunBurningEnd* end = nullptr;
    SubStateHDVDataEasyrunBurningDiscCountEstimating* estimating = nullptr;
};

TEST_F(HdBurning, ABurnStartsOncePerVisitOfTheWait) {
    Post(1100);
    EXPECT_EQ(rig.Posted(), (Lines{"1100:0:0", "1101:0:0"}));
    EXPECT_EQ(rig.stage->GetCurrentState(), creating);
    EXPECT_FALSE(rig.stage->pending);
    EXPECT_EQ(rig.calls.Entries(), (Lines{"composer add observer", "composer burn structure plan true 1"}));
    EXPECT_TRUE(rig.controllers->GetDriveControllerWrapper().IsStopRequested())
        << "the drive refreshes were stopped before the burn";

    rig.calls.Clear();
    Post(1105);
    EXPECT_EQ(rig.Posted(), (Lines{"1105:0:0"})) << "the medium check reports 1101 only once";
    EXPECT_EQ(rig.stage->GetCurrentState(), checking);
    Post(1104);
    EXPECT_EQ(rig.stage->GetCurrentState(), creating);
    Post(1105);
    Post(1103);
    EXPECT_EQ(rig.calls.Entries(), (Lines{"composer continue true", "composer continue false"}))
        << "the creating step does not burn again";
    Post(1106);
    EXPECT_EQ(rig.Posted(), (Lines{"1104:0:0", "1105:0:0", "1103:0:0", "1106:0:0", "1107:0:0"}));
    EXPECT_EQ(rig.stage->GetCurrentState(), wait);
    EXPECT_TRUE(rig.stage->pending) << "the wait makes the next burn pending";
}

TEST_F(HdBurning, TheEstimateFinishesOnlyWhenEnteredFromTheCaptureStage) {
    Post(1108);
    EXPECT_EQ(rig.stage->GetCurrentState(), estimating);
    EXPECT_EQ(rig.calls.Entries(), (Lines{"composer add observer", "composer estimate structure 0"}));
    Post(1109);
    EXPECT_EQ(rig.stage->GetCurrentState(), wait) << "entered from the wait";

    rig.calls.Clear();
    Post(1108);
    Post(1100);
    EXPECT_TRUE(estimating->HasFinished());
    Post(1109);
    EXPECT_EQ(rig.stage->GetCurrentState(), creating) << "the medium check went on to the burn";
    EXPECT_EQ(rig.calls.Entries(),
              (Lines{"composer estimate structure 0", "composer burn structure plan true 1"}));
    EXPECT_EQ(rig.Posted(), (Lines{"1108:0:0", "1109:0:0", "1108:0:0", "1100:0:0", "1109:0:0", "1101:0:0"}));

    Post(1106);
    Post(1108);
    EXPECT_FALSE(estimating->HasFinished()) << "cleared on entry";
    Post(208);
    EXPECT_EQ(rig.Posted(), (Lines{"1106:0:0", "1107:0:0", "1108:0:0", "208:0:0"})) << "the refresh waits";
    Post(1109);
    EXPECT_EQ(rig.Posted(), (Lines{"1109:0:0", "210:0:0"})) << "asked for when the estimate is left";
}

TEST_F(HdBurning, AbortsCancelTheBurnAndTheWaitReportsThem) {
    Post(108);
    EXPECT_EQ(rig.Posted(), (Lines{"108:0:0", "109:8500:0", "1107:0:0"}));
    EXPECT_EQ(rig.stage->GetCurrentState(), wait);
    EXPECT_TRUE(rig.calls.Entries().empty()) << "no creator yet";

    Post(1100);
    rig.Posted();
    rig.calls.Clear();
    Post(108);
    EXPECT_EQ(rig.calls.Entries(), (Lines{"composer cancel burning"}));
    Post(1105);
    Post(108);
    Post(109);
    Post(1108);
    Post(108);
    Post(208);
    EXPECT_EQ(rig.calls.Entries(), (Lines{"composer cancel burning", "composer cancel burning",
                                          "composer estimate structure 0", "composer cancel burning"}));
    EXPECT_EQ(rig.Posted(), (Lines{"108:0:0", "1105:0:0", "108:0:0", "109:0:0", "1107:0:0", "1108:0:0",
                                   "108:0:0", "208:0:0"}));
    Post(109);
    EXPECT_EQ(rig.Posted(), (Lines{"109:0:0", "210:0:0", "1107:0:0"}));
}

TEST_F(HdBurning, AMediumCheckAsksForARefresh) {
    Post(1100);
    Post(1105);
    rig.Posted();
    Post(208);
    EXPECT_EQ(rig.Posted(), (Lines{"208:0:0", "210:0:0"}));
}

TEST_F(HdBurning, WithoutAWrapperNothingIsMadeAndACreatorThatCannotBeMadeIsOutOfMemory) {
    rig.stage->wrapper.reset();
    Post(1108);
    Post(1109);
    Post(1100);
    EXPECT_EQ(rig.stage->GetCurrentState(), creating);
    EXPECT_FALSE(rig.stage->pending);
    Post(1105);
    Post(1104);
    Post(108);
    EXPECT_TRUE(rig.calls.Entries().empty());

    FlowTest::SubStageRig<BurningStage> other;
    other.composerMade = false;
    auto* otherWait = other.Add(new SubStateHDVDataEasyrunBurningWait);
    auto* otherChecking = other.Add(new SubStateHDVDataEasyrunBurningCheckingMedia);
    auto* otherCreating = other.Add(new SubStateHDVDataEasyrunBurningCreatingDvd);
    Rows(otherWait, {1100}, otherChecking);
    Rows(otherChecking, {1101}, otherCreating);
    other.stage->SetInitialState(otherWait);
    EXPECT_THROW(other.Run(new EventCorvanne(1100, 0, 0)), OutOfMemoryException);
}

} // namespace
