// The leaves of the HD data-disc stages: the capture stage's steps, which pass through without work
// of their own (the movies are already on disk), and the burning stage's wait, disc-count estimate,
// medium check and burn through the HD data-disc creator. Event thread only.
#pragma once

#include "EasyrunStages.h"
#include "StageServices.h"
#include "StateCore.h"

#include <cstdint>

namespace Velmora {

// The base of the HD leaves: the id, the name and the posts they make.
class HdSubState : public BaseCorvanneSubState {
public:
    HdSubState(int32_t id, const char16_t* name) : m_id(id), m_name(name) {}
    int32_t GetStateId() override { return m_id; }
    LString GetStateName() override { return LString(m_name); }

protected:
    void Post(int32_t id, int32_t commandId = 0);
    static int32_t EventId(LStage& stage);
    // IllegalStateException when the stage is not a burning stage.
    HdBurningStageServices& Burning();

private:
    int32_t m_id;
    const char16_t* m_name;
};

class SubStateHDVDataEasyrunWait final : public HdSubState {
public:
    SubStateHDVDataEasyrunWait() : HdSubState(600, u"SubStateHDVDataEasyrunWait") {}
    int OnEvent(LStage& stage) override;
};

class SubStateHDVDataEasyrunScanning final : public HdSubState {
public:
    SubStateHDVDataEasyrunScanning() : HdSubState(601, u"SubStateHDVDataEasyrunScanning") {}
    int OnEnter(LStage& stage) override;
};

class SubStateHDVDataEasyrunAutoCapturing final : public HdSubState {
public:
    SubStateHDVDataEasyrunAutoCapturing() : HdSubState(602, u"SubStateHDVDataEasyrunAutoCapturing") {}
    int OnEnter(LStage& stage) override;
    int OnEvent(LStage& stage) override;
};

class SubStateHDVDataEasyrunEnd final : public HdSubState {
public:
    SubStateHDVDataEasyrunEnd() : HdSubState(603, u"SubStateHDVDataEasyrunEnd") {}
    int OnEnter(LStage& stage) override;
};

class SubStateHDVDataEasyrunBurningWait final : public HdSubState {
public:
    static constexpr int32_t kCancelledCommand = 8500;

    SubStateHDVDataEasyrunBurningWait() : HdSubState(700, u"SubStateHDVDataEasyrunBurningWait") {}
    int OnEnter(LStage& stage) override;
    int OnEvent(LStage& stage) override;
};

class SubStateHDVDataEasyrunBurningCheckingMedia final : public HdSubState {
public:
    SubStateHDVDataEasyrunBurningCheckingMedia()
        : HdSubState(701, u"SubStateHDVDataEasyrunBurningCheckingMedia") {}
    int OnEnter(LStage& stage) override;
    int OnEvent(LStage& stage) override;
};

class SubStateHDVDataEasyrunBurningCreatingDvd final : public HdSubState {
public:
    SubStateHDVDataEasyrunBurningCreatingDvd()
        : HdSubState(702, u"SubStateHDVDataEasyrunBurningCreatingDvd") {}
    int OnEnter(LStage& stage) override;
    int OnEvent(LStage& stage) override;
};

class SubStateHDVDataEasyrunBurningEnd final : public HdSubState {
public:
    SubStateHDVDataEasyrunBurningEnd() : HdSubState(703, u"SubStateHDVDataEasyrunBurningEnd") {}
    int OnEnter(LStage& stage) override;
};

// The disc-count estimate. Whether it finished (the chooser of 1109 asks) is whether the stage was
// entered from the HD capture stage (event 1100) during this visit.
class SubStateHDVDataEasyrunBurningDiscCountEstimating final : public HdSubState, public FinishingSubState {
public:
    SubStateHDVDataEasyrunBurningDiscCountEstimating()
        : HdSubState(704, u"SubStateHDVDataEasyrunBurningDiscCountEstimating") {}
    int OnEnter(LStage& stage) override;
    void OnExit(LStage& stage) override;
    int OnEvent(LStage& stage) override;
    bool HasFinished() const override { return m_captureEntry; }

private:
    bool m_captureEntry = false;
    bool m_refresh = false;
};

} // namespace Velmora
