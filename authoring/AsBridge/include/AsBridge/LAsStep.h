// LAsStep, LAsStepList, LAsStepID: the steps of a build as the user sees them.
#pragma once

#include "AsBridge/AsBridgeExport.h"
#include "CoreKit/LString.h"

#include <list>

// A build step; the engine's state texts map to these (LAsStep::ConvertMessage).
enum LAsStepID : int32_t {
    LAS_STEP_NONE = 0,
    LAS_STEP_BUILD_MENUS = 8,
    LAS_STEP_READ_SCRIPT = 9,
    LAS_STEP_PLAN_PROJECT = 10,
    LAS_STEP_BUILD_IMAGE = 11,
    LAS_STEP_VALIDATE_MEDIA = 13,
    LAS_STEP_LOAD_DISC = 14,
    LAS_STEP_READ_DISC_INFO = 15,
    LAS_STEP_ERASE_DISC = 16,
    LAS_STEP_WRITE_FILES = 17,
    LAS_STEP_FLUSH_BUFFERS = 18,
    LAS_STEP_BUILD_SLIDESHOWS = 20,
};

// One step: its id (LAS_STEP_NONE when new), estimated time (1 when new) and progress in percent.
class ASBRIDGE_API LAsStep {
public:
    LAsStep() = default;
    LAsStep(const LAsStep&) = default;
    LAsStep& operator=(const LAsStep&) = default;
    virtual ~LAsStep();

    LAsStepID GetStepId() const { return id_; }
    void SetStepId(LAsStepID id) { id_ = id; }
    unsigned long GetEstimatedTime() const { return estimatedTime_; }
    void SetEstimatedTime(unsigned long time) { estimatedTime_ = static_cast<uint32_t>(time); }
    unsigned long GetProgress() const { return progress_; }
    void SetProgress(unsigned long percent) { progress_ = static_cast<uint32_t>(percent); }

    // The step of an engine state text, compared without regard to case; LAS_STEP_NONE for any
    // other text, an empty text and null.
    static LAsStepID ConvertMessage(const char16_t* text);
    static LAsStepID ConvertMessage(const Velmora::LString& text);

private:
    LAsStepID id_ = LAS_STEP_NONE;
    uint32_t estimatedTime_ = 1;
    uint32_t progress_ = 0;
};

// An owned, ordered list of steps with a current position (none at first). One thread at a time.
class ASBRIDGE_API LAsStepList {
public:
    LAsStepList();
    LAsStepList(const LAsStepList&) = delete;
    LAsStepList& operator=(const LAsStepList&) = delete;
    ~LAsStepList();

    void AppendStep(const LAsStep& step);
    // Before the step at `index` (0 the first); `index` equal to the count appends.
    void InsertStep(int index, const LAsStep& step);
    // Takes `step` over and puts it right before the current step, or at the end when there is none.
    void InsertStepNext(LAsStep* step);
    // The step at `index`, or null outside the list.
    LAsStep* GetAt(int index) const;
    int GetCount() const { return static_cast<int>(steps_.size()); }
    void Clear();
    void ResetCurrentPosition();
    // Makes the position holding that very step current; nothing when the list does not hold it.
    void SetActiveStep(const LAsStep* step);
    LAsStep* GetActiveStep() const;
    // The first of at most `count` steps after the current one with `id`, without moving; null when
    // none, for an empty list and without a current step.
    LAsStep* SearchNext(LAsStepID id, int count) const;
    unsigned long GetTotalTime() const;
    // Sum of the whole-number terms progress x 0.01 x estimated time, x 100 / total time; 0 when the
    // total time is 0.
    unsigned long GetTotalProgress() const;

private:
    using Steps = std::list<LAsStep*>;
    Steps steps_;
    Steps::iterator current_;
    bool hasCurrent_ = false;
};
