// Transactions and their reports.
#include "OrbelTransactionBase.h"

#include "TransactionLink.h"

#include "HomeNetSource/LOrbelClientResult.h"

namespace Velmora {

IVcLibWrapper::~IVcLibWrapper() = default;

OrbelTransactionBase::OrbelTransactionBase(IVcLibWrapper* adopter, int32_t eventBase, ILOrbelObject* subject,
                                           ILOrbelObject* object)
    : adopter_(adopter), keeper_(adopter->GetKeeper()), eventBase_(eventBase), subject_(subject),
      object_(object) {}

OrbelTransactionBase::~OrbelTransactionBase() {
    CutCallbacks();
}

void OrbelTransactionBase::SubTransactionNotice(const LOrbelClientResult&) {}

void OrbelTransactionBase::SubTransactionEnd(const LOrbelClientResult&, OrbelTransactionBase*) {}

void OrbelTransactionBase::OnFinishing() {}

const std::shared_ptr<TransactionLink>& OrbelTransactionBase::CallbackLink() {
    if (!link_) {
        link_ = TransactionLink::Open(this, adopter_->GetConnectionLock());
    }
    return link_;
}

void OrbelTransactionBase::CutCallbacks() {
    if (link_) {
        link_->Cut();
    }
}

LOrbelClientResult OrbelTransactionBase::MakeResult(int32_t kind) const {
    LOrbelClientResult result;
    result.event = eventBase_ + kind;
    result.subject = subject_;
    result.object = object_;
    return result;
}

int32_t OrbelTransactionBase::Start() {
    const int32_t status = StartTransaction();
    if (status == 0) {
        adopter_->Notify(MakeResult(0));
    }
    return status;
}

void OrbelTransactionBase::Progress(int32_t value, int32_t value2, int32_t value3) {
    Notice(1, value, value2, value3, LString());
}

void OrbelTransactionBase::FileCreated(const LString& path) {
    Notice(5, 0, 0, 0, path);
}

void OrbelTransactionBase::Notice(int32_t kind, int32_t value, int32_t value2, int32_t value3,
                                  const LString& text) {
    LOrbelClientResult result = MakeResult(kind);
    result.value = value;
    result.value2 = value2;
    if (value3 != 0) {
        result.value3 = value3;
    }
    result.text = text;
    adopter_->Notify(result);
}

void OrbelTransactionBase::Completed() {
    LOrbelClientResult result = MakeResult(2);
    result.value = 100;
    adopter_->NotifyAndFinish(result, this);
}

void OrbelTransactionBase::Aborted() {
    LOrbelClientResult result = MakeResult(3);
    result.value = 100;
    adopter_->NotifyAndFinish(result, this);
}

void OrbelTransactionBase::Failed(int32_t error) {
    LOrbelClientResult result = MakeResult(4);
    result.value = 100;
    result.error = error;
    adopter_->NotifyAndFinish(result, this);
}

SubTransactionAdopter::SubTransactionAdopter(IVcLibWrapper* parentAdopter, OrbelTransactionBase* parent)
    : parentAdopter_(parentAdopter), parent_(parent) {}

void SubTransactionAdopter::Notify(const LOrbelClientResult& result) {
    parent_->SubTransactionNotice(result);
}

void SubTransactionAdopter::NotifyAndFinish(const LOrbelClientResult& result,
                                            OrbelTransactionBase* transaction) {
    parent_->SubTransactionEnd(result, transaction);
}

void SubTransactionAdopter::Stop() {}

int32_t SubTransactionAdopter::Restart() {
    return -1;
}

VcLibServerManager* SubTransactionAdopter::GetServerManager() {
    return parentAdopter_->GetServerManager();
}

OrbelObjectsKeeper* SubTransactionAdopter::GetKeeper() {
    return parentAdopter_->GetKeeper();
}

const std::shared_ptr<QelSyncObject>& SubTransactionAdopter::GetConnectionLock() {
    return parentAdopter_->GetConnectionLock();
}

} // namespace Velmora
