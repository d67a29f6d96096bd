// IFormatShifterTask: the unit of work that the conversion pool queues and runs.
#pragma once

#include "FormatShifter/IPriorityItem.h"

namespace Velmora {

// Every operation may be called from any thread. The pool relies on one rule: a task whose Run is
// called after Cancel does no work and only reports that it was aborted.
class IFormatShifterTask : public IPriorityItem {
public:
    ~IFormatShifterTask() override = default;

    virtual bool IsUrgent() const = 0;
    virtual void SetUrgent(bool urgent) = 0;
    // Performs the task on the calling thread, reporting through the task's converter.
    virtual void Run() = 0;
    virtual bool IsRunning() const = 0;
    // True from creation until Cancel.
    virtual bool IsWanted() const = 0;
    // Makes the task unwanted and, while it runs, asks its work to stop.
    virtual void Cancel() = 0;
    virtual bool CanPause() const = 0;
    virtual bool IsPaused() const = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual bool IsFinished() const = 0;
    virtual void SetFinished(bool finished) = 0;
    // Whether no other exclusive task may run while this one runs.
    virtual bool IsExclusive() const = 0;
};

} // namespace Velmora
