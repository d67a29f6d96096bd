// LImportItemResult: the report of an importing package (the contents downloader, the video capsule
// importer) on one item of its queue to its observers.
#pragma once

#include "CoreKit/LString.h"
#include "Utility/LCommandResult.h"
#include "Utility/LVideoSourceList.h"
#include "Utility/UtilityExport.h"

#include <cstdint>

namespace Velmora {

// What one report says of the item, operations in this order.
class UTILITY_API ILImportItemObservable {
public:
    // 0 started, 1 progress, 2 failed, 3 aborted, 4 done.
    virtual int32_t GetStatus() const = 0;
    virtual int32_t GetProgress() const = 0;
    virtual const LString& GetItemName() const = 0;
    // The movies the item became (with status 4).
    virtual const LVideoSourceList& GetSourceList() const = 0;
    // The items queued after this one.
    virtual int32_t GetRemainingCount() const = 0;
    virtual int32_t GetErrorCode() const = 0;

protected:
    ~ILImportItemObservable() = default;
};

// A value record: the report's fields, set by the package; the command id tells the package. One
// thread at a time, or a copy.
class UTILITY_API LImportItemResult : public LCommandResult, public ILImportItemObservable {
public:
    explicit LImportItemResult(const LCommandId& id) : LCommandResult(id) {}
    LImportItemResult(const LImportItemResult& other) = default;
    LImportItemResult& operator=(const LImportItemResult& other) = default;
    ~LImportItemResult() override;

    const ILImportItemObservable& GetInformation() const { return *this; }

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
