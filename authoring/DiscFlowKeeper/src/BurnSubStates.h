// The leaves of the authoring, burning and preview stages: what each starts on entry, which events it
// turns into which new ones and what it stops on exit. The stages' tables move between them.
#pragma once

#include "PackageObservers.h"
#include "StateCore.h"

#include <cstdint>
#include <memory>

namespace Velmora {

class ControllerManager;
class DriveAccess;

// The capacity figures the start checks and the jobs use.
class CapacityFigures {
public:
    virtual ~CapacityFigures() = default;
    virtual uint64_t GetDiscCapacity() = 0;
    virtual uint64_t GetContentsSize() = 0;
    virtual bool IsOverCapacity() = 0;
    // CheckAuthoringStart asks this, and IsLargeDisc after it, only once the contents are over
    // capacity.
    virtual bool IsBitRateSufficient() = 0;
    virtual bool IsLargeDisc() = 0;
    // The rate for jobs without fitting; the next one is for fitted jobs. Authoring and preview
    // both choose between them by burn option B.
    virtual uint32_t GetMovieBitRate() = 0;
    virtual uint32_t GetMovieBitRateConvertingAll() = 0;
    // Compared with GetPreviewWorkSpace before a preview starts, so both must use the same unit.
    virtual uint64_t GetWorkFolderFreeSpace() = 0;
    virtual uint64_t GetPreviewWorkSpace() = 0;

    // The figures of CapacityInformationCore over `controllers`.
    static std::shared_ptr<CapacityFigures> Of(ControllerManager& controllers);
};

// What an authoring job makes: the size and the movie bit rate.
struct AuthoringTarget {
    // The contents size, limited to the disc capacity only when fitting.
    uint64_t size;
    // Signed, although the figures deliver it unsigned; ChooseAuthoringTarget converts it.
    int32_t bitRate;
};
// Without fitting: the contents at the first-way bit rate; fitted: at most the disc, converting all.
AuthoringTarget ChooseAuthoringTarget(CapacityFigures& figures, bool fitToDisc);
// 0 when authoring may start, else the code of the first check that refuses it.
int32_t CheckAuthoringStart(ControllerManager& controllers, CapacityFigures& figures, bool reject, bool overwrite,
                            bool fitToDisc);

// A sub-state that only names a position in its stage's table.
class NamedSubState : public BaseCorvanneSubState {
public:
    // Adds no event handling of its own, so whatever happens in such a position comes from the
    // base class and the stage.
    NamedSubState(int32_t id, const char16_t* name) : m_id(id), m_name(name) {}
    int32_t GetStateId() override { return m_id; }
    LString GetStateName() override { return LString(m_name); }

private:
    int32_t m_id;
    // Only the pointer is kept, so the text must outlive the sub-state; the classes below pass
    // string literals.
    const char16_t* m_name;
};

// Sub-states that need the capacity figures.
class FigureSubState : public BaseCorvanneSubState {
public:
    // Null is allowed: Figures() then builds the figures from the controllers on first use.
    explicit FigureSubState(std::shared_ptr<CapacityFigures> figures) : m_figures(std::move(figures)) {}

protected:
    CapacityFigures& Figures();

private:
    // Shared, so several sub-states can be given the same figures; null until the first Figures()
    // call if none were given.
    std::shared_ptr<CapacityFigures> m_figures;
};

// Waiting before authoring, and idle burning: abort, start writing and end burning.
class SubStateWaitAuthoring : public BaseCorvanneSubState {
public:
    int32_t GetStateId() override { return 100; }
    LString GetStateName() override { return LString(u"SubStateWaitAuthoring"); }
    int OnEvent(LStage& stage) override;
};

// Inherits OnEvent unchanged, so a change to the parent's event mapping changes idle burning too.
class SubStateIdleBurning : public SubStateWaitAuthoring {
public:
    int32_t GetStateId() override { return 800; }
    LString GetStateName() override { return LString(u"SubStateIdleBurning"); }
};

// Maps 1207, 1208 and 108 as SubStateWaitAuthoring does, and also requests a refresh notice on
// 208. The mapping is written out separately, so a change to one has to be repeated in the other.
class SubStateQueryingToBurnOneMoreDisk : public BaseCorvanneSubState {
public:
    int32_t GetStateId() override { return 803; }
    LString GetStateName() override { return LString(u"SubStateQueryingToBurnOneMoreDisk"); }
    int OnEvent(LStage& stage) override;
};

// Refuses or admits an authoring job before anything is written; the verdict passes through an
// event of its own, 201.
class SubStateCheckStartAuthoring : public FigureSubState {
public:
    explicit SubStateCheckStartAuthoring(std::shared_ptr<CapacityFigures> figures = nullptr)
        : FigureSubState(std::move(figures)) {}
    int32_t GetStateId() override { return 101; }
    LString GetStateName() override { return LString(u"SubStateCheckStartAuthoring"); }
    int OnEnter(LStage& stage) override;
    int OnEvent(LStage& stage) override;

private:
    // Set by 108, cleared on entry and once the cancellation has been posted.
    bool m_abort = false;
};

// Authors straight to the selected drive. The authoring engine holds the drive from entry to exit,
// so OnEnter and OnExit must stay paired.
class SubStateCreatingDvd : public FigureSubState {
public:
    explicit SubStateCreatingDvd(std::shared_ptr<CapacityFigures> figures = nullptr)
        : FigureSubState(std::move(figures)) {}
    int32_t GetStateId() override { return 102; }
    LString GetStateName() override { return LString(u"SubStateCreatingDvd"); }
    int OnEnter(LStage& stage) override;
    void OnExit(LStage& stage) override;
    int OnEvent(LStage& stage) override;
};

// Authors into an image instead of onto a disc; the same engine switch on entry and back on exit
// applies.
class SubStateBuildingImage : public FigureSubState {
public:
    explicit SubStateBuildingImage(std::shared_ptr<CapacityFigures> figures = nullptr)
        : FigureSubState(std::move(figures)) {}
    int32_t GetStateId() override { return 103; }
    LString GetStateName() override { return LString(u"SubStateBuildingImage"); }
    int OnEnter(LStage& stage) override;
    void OnExit(LStage& stage) override;
    int OnEvent(LStage& stage) override;
};

// Checks in two places: on entry whether the image fits the medium, and on 210 or 220 whether the
// medium may be written with the chosen options.
class SubStateCheckStartBurning : public BaseCorvanneSubState {
public:
    int32_t GetStateId() override { return 801; }
    LString GetStateName() override { return LString(u"SubStateCheckStartBurning"); }
    int OnEnter(LStage& stage) override;
    int OnEvent(LStage& stage) override;
};

// Writes a finished image to the drive. The lock is dropped on 107, 1205 or 108, the drive itself
// only on exit.
class SubStateBurningImage : public BaseCorvanneSubState {
public:
    // Defined in the .cpp together with the destructor, because DriveAccess is only declared in
    // this header and unique_ptr needs the full type to delete it.
    SubStateBurningImage();
    ~SubStateBurningImage() override;
    int32_t GetStateId() override { return 802; }
    LString GetStateName() override { return LString(u"SubStateBurningImage"); }
    int OnEnter(LStage& stage) override;
    void OnExit(LStage& stage) override;
    int OnEvent(LStage& stage) override;

private:
    // Non-null only between OnEnter and OnExit; OnEvent uses that to tell whether a write is under
    // way.
    std::unique_ptr<DriveAccess> m_drive;
    // Outlives the drive access and is kept for the next entry; OnExit detaches it before the
    // drive access goes.
    std::unique_ptr<BurnerKeeperObserver> m_observer;
};

class SubStateWaitEditing final : public NamedSubState {
public:
    SubStateWaitEditing() : NamedSubState(200, u"SubStateWaitEditing") {}
};

class SubStateEditingMenu final : public NamedSubState {
public:
    SubStateEditingMenu() : NamedSubState(202, u"SubStateEditingMenu") {}
};

class SubStateEditingStill final : public NamedSubState {
public:
    SubStateEditingStill() : NamedSubState(203, u"SubStateEditingStill") {}
};

class SubStateWaitPreviewing final : public NamedSubState {
public:
    SubStateWaitPreviewing() : NamedSubState(300, u"SubStateWaitPreviewing") {}
};

class SubStatePreviewing final : public NamedSubState {
public:
    SubStatePreviewing() : NamedSubState(302, u"SubStatePreviewing") {}
};

// Rebuilds the slide shows and starts the quick preview, or posts 107 with 120001 when the work
// folder is too full.
class SubStatePreparingPreview : public FigureSubState {
public:
    explicit SubStatePreparingPreview(std::shared_ptr<CapacityFigures> figures = nullptr)
        : FigureSubState(std::move(figures)) {}
    int32_t GetStateId() override { return 301; }
    LString GetStateName() override { return LString(u"SubStatePreparingPreview"); }
    int OnEnter(LStage& stage) override;
    int OnEvent(LStage& stage) override;
};

class SubStatePreviewAbortingToEdit : public BaseCorvanneSubState {
public:
    int32_t GetStateId() override { return 304; }
    LString GetStateName() override { return LString(u"SubStatePreviewAbortingToEdit"); }
    int OnEnter(LStage& stage) override;
    int OnEvent(LStage& stage) override;
};

// Aborts exactly like its parent and differs only on exit, where it posts the 200 that carries on
// towards burning.
class SubStatePreviewAbortingToBurn : public SubStatePreviewAbortingToEdit {
public:
    int32_t GetStateId() override { return 303; }
    LString GetStateName() override { return LString(u"SubStatePreviewAbortingToBurn"); }
    void OnExit(LStage& stage) override;
};

} // namespace Velmora
