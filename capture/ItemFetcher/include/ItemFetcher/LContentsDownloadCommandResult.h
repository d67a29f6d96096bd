// LContentsDownloadCommandResult: the downloader's report on one item to its observers.
#pragma once

#include "CoreKit/LString.h"
#include "Utility/LCommandResult.h"
#include "Utility/LVideoSourceList.h"

#include <cstdint>

namespace Velmora {

// The downloader's state as one report shows it, operations in this order.
class ILContentsDownloadObservable {
public:
    // 0 started, 1 in progress, 2 failed, 3 aborted, 4 completed.
    virtual int GetStatus() const = 0;
    virtual int GetProgress() const = 0;
    virtual const LString& GetContentName() const = 0;
    // The movies the item became; only with status 4 (otherwise IllegalStateException).
    virtual const LVideoSourceList& GetSources() const = 0;
    // The items still queued behind this one.
    virtual int GetRemainCount() const = 0;
    virtual int GetErrorCode() const = 0;

protected:
    ILContentsDownloadObservable() = default;
    ILContentsDownloadObservable(const ILContentsDownloadObservable&) = default;
    ILContentsDownloadObservable& operator=(const ILContentsDownloadObservable&) = default;
    virtual ~ILContentsDownloadObservable() = default;
};

// The command id of the downloader's and of the capsule importer's reports.
constexpr LCommandId CONTENTS_DOWNLOAD_COMMAND = static_cast<LCommandId>(14000);

// Lives on the notifying thread's stack for one notification; it points at the observable.
class LContentsDownloadCommandResult : public LCommandResult {
public:
    explicit LContentsDownloadCommandResult(const ILContentsDownloadObservable& information)
        : LCommandResult(CONTENTS_DOWNLOAD_COMMAND), m_information(&information) {}
    LContentsDownloadCommandResult(const LContentsDownloadCommandResult&) = default;
    LContentsDownloadCommandResult& operator=(const LContentsDownloadCommandResult&) = default;
    ~LContentsDownloadCommandResult() override = default;

    const ILContentsDownloadObservable& GetInformation() const { return *m_information; }

private:
    const ILContentsDownloadObservable* m_information;
};

} // namespace Velmora
