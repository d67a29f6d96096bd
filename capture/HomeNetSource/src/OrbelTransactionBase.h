// OrbelTransactionBase: one request of the client to the home network, which reports what happens as
// numbered records; and SubTransactionAdopter, which turns a sub-transaction's records into its parent's.
#pragma once

#include "IVcLibWrapper.h"

#include <cstdint>
#include <memory>

namespace Velmora {

class ILOrbelObject;
class LString;
class TransactionLink;

// Started once; reports with event = the event base + the kind (0 started, 1 progress, 2 completed,
// 3 aborted, 4 failed, 5 file created) and the transaction's subject and object; ends by reporting
// completion, abort or failure, after which (with the connection as adopter) it is deleted and must not
// be touched. Built on the thread that starts it; reports on whichever thread it is on.
class OrbelTransactionBase {
public:
    OrbelTransactionBase(IVcLibWrapper* adopter, int32_t eventBase, ILOrbelObject* subject,
                         ILOrbelObject* object);
    OrbelTransactionBase(const OrbelTransactionBase&) = delete;
    OrbelTransactionBase& operator=(const OrbelTransactionBase&) = delete;
    virtual ~OrbelTransactionBase();

    // A record of a transaction running inside this one; nothing by default.
    virtual void SubTransactionNotice(const LOrbelClientResult& result);
    // The ending record of a transaction running inside this one; nothing by default.
    virtual void SubTransactionEnd(const LOrbelClientResult& result, OrbelTransactionBase* transaction);
    // The transaction's own start: 0 for success.
    virtual int32_t StartTransaction() = 0;
    virtual void Cancel() = 0;
    // Run by the registry just before it deletes the finished transaction; nothing by default.
    virtual void OnFinishing();

    // StartTransaction, and on 0 the record of kind 0. The status.
    int32_t Start();
    void Progress(int32_t value, int32_t value2, int32_t value3);
    void FileCreated(const LString& path);
    void Notice(int32_t kind, int32_t value, int32_t value2, int32_t value3, const LString& text);
    void Completed();
    void Aborted();
    void Failed(int32_t error);

    int32_t GetEventBase() const { return eventBase_; }

protected:
    IVcLibWrapper* GetAdopter() const { return adopter_; }
    OrbelObjectsKeeper* GetKeeper() const { return keeper_; }
    // The link by which the device library's and the package's threads reach this transaction
    // (TransactionLink); made on first use.
    const std::shared_ptr<TransactionLink>& CallbackLink();
    // Every callback that entered has ended, and none enters any more. The most derived destructor
    // calls it first.
    void CutCallbacks();

private:
    LOrbelClientResult MakeResult(int32_t kind) const;

    IVcLibWrapper* adopter_;
    OrbelObjectsKeeper* keeper_;
    int32_t eventBase_;
    ILOrbelObject* subject_;
    ILOrbelObject* object_;
    std::shared_ptr<TransactionLink> link_;
};

// The adopter of a transaction that runs inside a parent transaction: its records go to the parent,
// which decides what its own adopter hears. It cannot restart the search nor stop the connection.
class SubTransactionAdopter final : public IVcLibWrapper {
public:
    SubTransactionAdopter(IVcLibWrapper* parentAdopter, OrbelTransactionBase* parent);

    void Notify(const LOrbelClientResult& result) override;
    // Hands the record and the sub-transaction to the parent; deletes nothing.
    void NotifyAndFinish(const LOrbelClientResult& result, OrbelTransactionBase* transaction) override;
    void Stop() override;
    int32_t Restart() override;
    VcLibServerManager* GetServerManager() override;
    OrbelObjectsKeeper* GetKeeper() override;
    const std::shared_ptr<QelSyncObject>& GetConnectionLock() override;

private:
    IVcLibWrapper* parentAdopter_;
    OrbelTransactionBase* parent_;
};

} // namespace Velmora
