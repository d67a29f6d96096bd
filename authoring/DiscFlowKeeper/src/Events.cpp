/*
 * Builds the workflow events through a chain of delegating constructors: the shortest stores id,
 * command and error code, and the longer ones add percent, step, remaining seconds, task numbers
 * or a whole details record. The percent and the remaining seconds live inside the details record,
 * while the step has a field of its own. The capture and import events pass their arguments to
 * this chain and leave their own fields at the defaults for the poster to fill in.
 */
#include "Events.h"

namespace Velmora {

LEvent::~LEvent() = default;

// From 1 of 1 this gives 2 of 2; from 1 of 3 it gives 2 of 3.
void TaskIndex::Advance() {
    ++m_current;
    if (m_total < m_current) {
        m_total = m_current;
    }
}

ProgressDetails EventCorvanne::DefaultDetails() {
    ProgressDetails details{};
    // The braces zero the other fifteen words. A constructor that is given a whole record replaces
    // this one, word 15 included.
    details[15] = 10000;
    return details;
}

EventCorvanne::EventCorvanne(int32_t id, int32_t commandId, int32_t errorCode)
    : LEvent(id), m_errorCode(errorCode), m_commandId(commandId) {}

// With four integers the second is the percent; with three it is the command id.
EventCorvanne::EventCorvanne(int32_t id, int32_t progress, int32_t commandId, int32_t errorCode)
    : EventCorvanne(id, commandId, errorCode) {
    m_details[kPercentWord] = progress;
}

EventCorvanne::EventCorvanne(int32_t id, int32_t progress, int32_t step, int32_t remainingSeconds,
                             int32_t commandId, int32_t errorCode)
    : EventCorvanne(id, progress, commandId, errorCode) {
    // The step goes into the field only; word 14 of the details keeps its 0.
    m_step = step;
    m_details[kRemainingSecondsWord] = remainingSeconds;
}

EventCorvanne::EventCorvanne(int32_t id, const ProgressDetails& details, int32_t commandId, int32_t errorCode)
    : EventCorvanne(id, commandId, errorCode) {
    m_details = details;
    // Here the field is filled from word 14, so GetStep and the record agree at construction.
    m_step = details[kStepWord];
}

EventCorvanne::EventCorvanne(int32_t id, int32_t progress, const TaskIndex& tasks, int32_t commandId,
                             int32_t errorCode)
    : EventCorvanne(id, progress, commandId, errorCode) {
    m_tasks = tasks;
}

// The members are listed by hand: a new field must be added here, or the copy gets its default
// value instead of the source's.
EventCorvanne::EventCorvanne(const EventCorvanne& other)
    : LEvent(other), m_details(other.m_details), m_tasks(other.m_tasks), m_errorCode(other.m_errorCode),
      m_commandId(other.m_commandId), m_step(other.m_step), m_failedFiles(other.m_failedFiles),
      m_text(other.m_text), m_size(other.m_size), m_secondText(other.m_secondText) {}

EventCorvanne::~EventCorvanne() = default;

EventCapturing::EventCapturing(int32_t id, int32_t commandId, int32_t errorCode)
    : EventCorvanne(id, commandId, errorCode) {}

EventCapturing::EventCapturing(int32_t id, int32_t progress, int32_t step, int32_t remainingSeconds,
                               int32_t commandId, int32_t errorCode)
    : EventCorvanne(id, progress, step, remainingSeconds, commandId, errorCode) {}

EventCapturing::~EventCapturing() = default;

EventImporting::EventImporting(int32_t id, int32_t commandId, int32_t errorCode)
    : EventCorvanne(id, commandId, errorCode) {}

EventImporting::EventImporting(int32_t id, int32_t progress, const TaskIndex& tasks, int32_t commandId,
                               int32_t errorCode)
    : EventCorvanne(id, progress, tasks, commandId, errorCode) {}

EventImporting::~EventImporting() = default;

} // namespace Velmora
