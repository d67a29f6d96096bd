// The registry of running transactions.
#include "OrbelEventConnector.h"

#include "DownloadLiveDataTransaction.h"
#include "GetLocalExternalInputsTransaction.h"

#include "CoreKit/Exceptions.h"
#include "QelThread/QelMonitor.h"

#include <memory>
#include <new>
#include <vector>

namespace Velmora {

OrbelEventConnector::OrbelEventConnector() {
    DownloadLiveDataTransaction::ClearMark();
}

OrbelEventConnector::~OrbelEventConnector() {
    ClearAll();
}

void OrbelEventConnector::ClearAll() {
    std::vector<OrbelTransactionBase*> removed;
    {
        QelMonitor monitor(&lock_);
        for (const auto& [subject, transaction] : transactions_) {
            removed.push_back(transaction);
        }
        transactions_.clear();
    }
    for (OrbelTransactionBase* transaction : removed) {
        delete transaction;
    }
    DownloadLiveDataTransaction::ClearMark();
}

void OrbelEventConnector::EndDownload() {
    QelMonitor monitor(&lock_);
    for (auto it = transactions_.begin(); it != transactions_.end(); ++it) {
        if (auto* download = dynamic_cast<DownloadLiveDataTransaction*>(it->second)) {
            transactions_.erase(it);
            download->Cancel();
            delete download;
            return;
        }
    }
}

int32_t OrbelEventConnector::StartDownload(IVcLibWrapper& adopter, OrbelTuner* tuner, uint32_t durationMs) {
    EndDownload();
    std::unique_ptr<DownloadLiveDataTransaction> download;
    try {
        download = std::make_unique<DownloadLiveDataTransaction>(&adopter, tuner, durationMs);
    } catch (const InstantiationException&) {
        return -2;
    } catch (const std::bad_alloc&) {
        return -1;
    }
    const int32_t status = download->Start();
    if (status != 0) {
        return status;
    }
    Register(tuner, download.release());
    return 0;
}

int32_t OrbelEventConnector::CancelDownload() {
    QelMonitor monitor(&lock_);
    for (const auto& [subject, transaction] : transactions_) {
        if (auto* download = dynamic_cast<DownloadLiveDataTransaction*>(transaction)) {
            download->Cancel();
            return 0;
        }
    }
    return -1;
}

int32_t OrbelEventConnector::StartSearch(IVcLibWrapper& adopter, uint32_t timeoutMs) {
    ClearAll();
    CallBackForServerNotify::ClearMark();
    std::unique_ptr<GetLocalExternalInputsTransaction> search;
    try {
        search = std::make_unique<GetLocalExternalInputsTransaction>(&adopter, timeoutMs);
    } catch (const InstantiationException&) {
        return -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
    const int32_t status = search->Start();
    if (status != 0) {
        return status;
    }
    Register(nullptr, search.release());
    return 0;
}

void OrbelEventConnector::Finish(OrbelTransactionBase* transaction) {
    std::unique_ptr<OrbelTransactionBase> finished;
    {
        QelMonitor monitor(&lock_);
        for (auto it = transactions_.begin(); it != transactions_.end(); ++it) {
            if (it->second == transaction) {
                finished.reset(it->second);
                transactions_.erase(it);
                break;
            }
        }
    }
    if (!finished) {
        return;
    }
    try {
        finished->OnFinishing();
    } catch (...) {
        // A finishing hook that throws ends only the hook; the transaction still goes.
    }
}

void OrbelEventConnector::Register(const void* subject, OrbelTransactionBase* transaction) {
    OrbelTransactionBase* replaced = nullptr;
    {
        QelMonitor monitor(&lock_);
        auto [entry, inserted] = transactions_.emplace(subject, transaction);
        if (!inserted) {
            replaced = entry->second;
            entry->second = transaction;
        }
    }
    delete replaced;
}

} // namespace Velmora
