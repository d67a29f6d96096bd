// LCapsuleIntakeCommandResult: the video capsule importer's report on one capsule to its observers.
#pragma once

#include "CoreKit/LString.h"
#include "Utility/LCommandResult.h"
#include "Utility/LVideoSourceList.h"

#include <cstdint>

namespace Velmora {

// What one report says of the capsule, operations in this order.
class ILCapsuleIntakeObservable {
public:
    // 0 started, 1 progress, 2 failed, 3 aborted, 4 done.
    virtual int32_t GetStatus() const = 0;
    virtual int32_t GetProgress() const = 0;
    virtual const LString& GetItemName() const = 0;
    // The movies the capsule became (with status 4).
    virtual const LVideoSourceList& GetSourceList() const = 0;
    // The items queued after this one.
    virtual int32_t GetRemainingCount() const = 0;
    virtual int32_t GetErrorCode() const = 0;

protected:
    ~ILCapsuleIntakeObservable() = default;
};

// The command id of the capsule importer's reports.
constexpr LCommandId CAPSULE_INTAKE_COMMAND = static_cast<LCommandId>(15100);

// A value record: the report's fields, set by the capsule importer. One thread at a time, or a copy.
class LCapsuleIntakeCommandResult : public LCommandResult, public ILCapsuleIntakeObservable {
public:
    LCapsuleIntakeCommandResult() : LCommandResult(CAPSULE_INTAKE_COMMAND) {}

    const ILCapsuleIntakeObservable& GetInformation() const { return *this; }

    int32_t GetStatus() const override { return m_status; }
    int32_t GetProgress() const override { return static_cast<int32_t>(LCommandResult::GetProgress()); }
    const LString& GetItemName() const override { return m_itemName; }
    const LVideoSourceList& GetSourceList() const override { return m_sources; }
    int32_t GetRemainingCount() const override { return m_remaining; }
    int32_t GetErrorCode() const override { return static_cast<int32_t>(GetError()); }

    void SetStatus(int32_t status) { m_status = status; }
    void SetItemName(const LString& name) { m_itemName = name; }
    LVideoSourceList& SourceList() { return m_sources; }
    void SetRemainingCount(int32_t remaining) { m_remaining = remaining; }

private:
    int32_t m_status = 0;
    LString m_itemName;
    LVideoSourceList m_sources;
    int32_t m_remaining = 0;
};

} // namespace Velmora
