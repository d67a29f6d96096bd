// VRBurnNotifyThread: moves the writer's percentage along a planned span of time where the engine
// reports no progress of its own (initialising the disc, finishing a program, closing the disc).
#pragma once

#include "QelThread/QelThread.h"

#include "CoreKit/LSignalEvent.h"

#include <cstdint>

class VRWritingProgressNotifier;

// Reports `start` at once, then about once a second the share of `span` that the elapsed part of
// `duration` stands for, and start + span when the duration has passed; ends early when the stop
// event is set. Sets the ended event when it is destroyed. The writer that starts it stops and joins
// it before it starts another one or goes on past the step it times.
class VRBurnNotifyThread : public QelThread {
public:
    VRBurnNotifyThread(VRWritingProgressNotifier* notifier, Velmora::LSignalEvent& ended,
                       Velmora::LSignalEvent& stop, unsigned start, unsigned span, uint32_t durationMs,
                       unsigned totalSeconds);
    ~VRBurnNotifyThread() override;

    void run() override;
    virtual void report(unsigned percentage);

protected:
    // The remaining seconds at `percentage` (at most 100) of the total time.
    unsigned remainingAt(unsigned percentage) const;

    VRWritingProgressNotifier* m_notifier;
    Velmora::LSignalEvent& m_ended;
    Velmora::LSignalEvent& m_stop;
    unsigned m_start;
    unsigned m_span;
    uint32_t m_durationMs;
    unsigned m_totalSeconds;
};

// The direct-recording kind reports through the direct-recording progress record. It joins in its
// own destructor: a report made while the base destructor waits would go out as the plain kind.
class VRBurnNotifyThreadForDirectRecording : public VRBurnNotifyThread {
public:
    using VRBurnNotifyThread::VRBurnNotifyThread;
    ~VRBurnNotifyThreadForDirectRecording() override;
    void report(unsigned percentage) override;
};
