// PlanKeeperCommandContext: a project command's result record and its progress.
#pragma once

#include "PlanKeeper/LPlanKeeperCommandResult.h"

#include <cstdint>

namespace Velmora {

class ILCommandObservable;

// The result starts as id 9000. Progress is units done x 100 / total (0 for no total), reported
// (kind 1) only when the percentage changes. Used on the command's thread.
class PlanKeeperCommandContext {
public:
    explicit PlanKeeperCommandContext(ILCommandObservable& observable);

    // At the start of a body: the failed files are cleared, total and done zeroed.
    void Start();
    void SetTotal(uint64_t total);
    // More work found on the way (the bytes of an import's copies).
    void AddTotal(uint64_t units) { m_total += units; }
    void AddDone(uint64_t units = 1);

    LPlanKeeperCommandResult& Result() { return m_result; }
    // The result fails with `error` (kind 4).
    void Fail(ERROR_CODE error);
    void Complete();
    // Kind 3, no error code.
    void Abort();

private:
    ILCommandObservable& m_observable;
    LPlanKeeperCommandResult m_result;
    uint64_t m_total = 0;
    uint64_t m_done = 0;
    uint32_t m_lastPercent = 0;
};

} // namespace Velmora
