// The timed progress threads of the DVD-VR writer.
#include "VRBurnNotifyThread.h"

#include "VRClock.h"
#include "VRWritingProgressNotifier.h"

#include <algorithm>

namespace {
constexpr uint32_t kReportIntervalMs = 1000;
}

VRBurnNotifyThread::VRBurnNotifyThread(VRWritingProgressNotifier* notifier, Velmora::LSignalEvent& ended,
                                       Velmora::LSignalEvent& stop, unsigned start, unsigned span,
                                       uint32_t durationMs, unsigned totalSeconds)
    : QelThread("VRBurnNotifyThread"), m_notifier(notifier), m_ended(ended), m_stop(stop), m_start(start),
      m_span(span), m_durationMs(durationMs), m_totalSeconds(totalSeconds) {
    m_ended.SetEventInActive();
    m_stop.SetEventInActive();
}

VRBurnNotifyThread::~VRBurnNotifyThread() {
    join(-1);
    m_ended.SetEventActive();
}

unsigned VRBurnNotifyThread::remainingAt(unsigned percentage) const {
    const unsigned p = std::min(percentage, 100u);
    return m_totalSeconds - static_cast<unsigned>(static_cast<double>(m_totalSeconds) * p * 0.01);
}

void VRBurnNotifyThread::report(unsigned percentage) {
    if (m_notifier != nullptr) {
        m_notifier->NotifyProgress(std::min(percentage, 100u), remainingAt(percentage));
    }
}

VRBurnNotifyThreadForDirectRecording::~VRBurnNotifyThreadForDirectRecording() {
    join(-1);
}

void VRBurnNotifyThreadForDirectRecording::report(unsigned percentage) {
    if (m_notifier != nullptr) {
        m_notifier->NotifyDirectProgress(percentage, remainingAt(percentage));
    }
}

void VRBurnNotifyThread::run() {
    report(m_start);
    unsigned last = m_start;
    const uint64_t begin = VRClock::Now();
    if (VRClock::WaitFor(m_stop, kReportIntervalMs)) {
        return;
    }
    for (;;) {
        const uint64_t elapsed = VRClock::Now() - begin;
        const double duration = m_durationMs == 0 ? 1.0 : static_cast<double>(m_durationMs);
        // Never past the span: a late look at the clock would report more than the step's share.
        const unsigned value = std::min(
            m_start + m_span,
            static_cast<unsigned>((static_cast<double>(elapsed) / duration * m_span * 0.01 + m_start * 0.01) * 100.0));
        if (value > last) {
            report(value);
            last = value;
        }
        if (elapsed > m_durationMs) {
            report(m_start + m_span);
            return;
        }
        if (VRClock::WaitFor(m_stop, kReportIntervalMs)) {
            return;
        }
    }
}
