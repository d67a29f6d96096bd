// LCapsuleIntakeCommandResult: the video capsule importer's report on one capsule to its observers.
#pragma once

#include "CoreKit/LString.h"
#include "Utility/LCommandResult.h"
#include "Utility/LVideoSourceList.h"

namespace Velmora {

// The importer's state as one report shows it, operations in this order.
class ILCapsuleIntakeObservable {
public:
    // 0 started, 1 in progress, 2 failed, 3 aborted, 4 completed.
    virtual int GetStatus() const = 0;
    virtual int GetProgress() const = 0;
    virtual const LString& GetContentName() const = 0;
    // The movie the capsule became; only with status 4 (otherwise IllegalStateException).
    virtual const LVideoSourceList& GetSources() const = 0;
    // The ids still queued behind this one.
    virtual int GetRemainCount() const = 0;
    virtual int GetErrorCode() const = 0;

protected:
    ILCapsuleIntakeObservable() = default;
    ILCapsuleIntakeObservable(const ILCapsuleIntakeObservable&) = default;
    ILCapsuleIntakeObservable& operator=(const ILCapsuleIntakeObservable&) = default;
    ~ILCapsuleIntakeObservable() = default;
};
using ILVideoCapsuleImportObservable = ILCapsuleIntakeObservable;

// The command id of the importer's reports (the downloader's too; the record's type tells them apart).
constexpr LCommandId CAPSULE_INTAKE_COMMAND = static_cast<LCommandId>(14000);

// Lives on the notifying thread's stack for one notification; it points at the observable.
class LCapsuleIntakeCommandResult : public LCommandResult {
public:
    explicit LCapsuleIntakeCommandResult(const ILCapsuleIntakeObservable& information)
        : LCommandResult(CAPSULE_INTAKE_COMMAND), m_information(&information) {}
    LCapsuleIntakeCommandResult(const LCapsuleIntakeCommandResult&) = default;
    LCapsuleIntakeCommandResult& operator=(const LCapsuleIntakeCommandResult&) = default;
    ~LCapsuleIntakeCommandResult() override = default;

    const ILCapsuleIntakeObservable& GetInformation() const { return *m_information; }

private:
    const ILCapsuleIntakeObservable* m_information;
};
using LVideoCapsuleImportCommandResult = LCapsuleIntakeCommandResult;

} // namespace Velmora
