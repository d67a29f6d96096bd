// Transactions on their own: their records, the relay of a sub-transaction, the registry's finish,
// and the link through which callbacks of other threads reach them.
#include "OrbelEventConnector.h"
#include "OrbelTransactionBase.h"
#include "TransactionLink.h"

#include "HomeNetSource/LOrbelClientResult.h"

#include "CoreKit/LString.h"
#include "QelThread/QelSyncObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace {

using namespace Velmora;

// An adopter that keeps the records and finishes through a registry of its own.
class Adopter final : public IVcLibWrapper {
public:
    void Notify(const LOrbelClientResult& result) override { records.push_back(result); }
    void NotifyAndFinish(const LOrbelClientResult& result, OrbelTransactionBase* transaction) override {
        records.push_back(result);
        registry.Finish(transaction);
    }
    void Stop() override {}
    int32_t Restart() override { return 0; }
    VcLibServerManager* GetServerManager() override { return nullptr; }
    OrbelObjectsKeeper* GetKeeper() override { return nullptr; }
    const std::shared_ptr<QelSyncObject>& GetConnectionLock() override { return lock; }

    std::vector<LOrbelClientResult> records;
    OrbelEventConnector registry;
    std::shared_ptr<QelSyncObject> lock = std::make_shared<QelSyncObject>();
};

class Transaction final : public OrbelTransactionBase {
public:
    Transaction(IVcLibWrapper* adopter, int32_t eventBase, int32_t startStatus, int* deletions = nullptr)
        : OrbelTransactionBase(adopter, eventBase, nullptr, nullptr), startStatus_(startStatus),
          deletions_(deletions) {}
    ~Transaction() override {
        CutCallbacks();
        if (deletions_ != nullptr) {
            ++*deletions_;
        }
    }
    int32_t StartTransaction() override { return startStatus_; }
    void Cancel() override {}
    void SubTransactionNotice(const LOrbelClientResult& result) override { notices.push_back(result.event); }
    void SubTransactionEnd(const LOrbelClientResult& result, OrbelTransactionBase*) override {
        ends.push_back(result.event);
    }
    void* Token() { return CallbackLink()->Token(); }

    std::vector<int32_t> notices;
    std::vector<int32_t> ends;

private:
    int32_t startStatus_;
    int* deletions_;
};

TEST(Transaction, ReportsAreNumberedFromItsEventBase) {
    Adopter adopter;
    Transaction refused(&adopter, 50, -1);
    EXPECT_EQ(refused.Start(), -1);
    EXPECT_TRUE(adopter.records.empty()) << "a start that fails reports nothing";

    Transaction transaction(&adopter, 50, 0);
    EXPECT_EQ(transaction.Start(), 0);
    transaction.Progress(40, 0, 0);
    transaction.Progress(41, 2, 7);
    transaction.FileCreated(LString(u"/tmp/VC000001.mpg"));
    ASSERT_EQ(adopter.records.size(), 4u);
    EXPECT_EQ(adopter.records[0].event, 50);
    EXPECT_EQ(adopter.records[0].GetCommandId(), ORBEL_CLIENT_COMMAND_ID);
    EXPECT_EQ(adopter.records[1].event, 51);
    EXPECT_EQ(adopter.records[1].value, 40);
    EXPECT_EQ(adopter.records[1].value3, 1) << "a third value of 0 is sent as 1";
    EXPECT_EQ(adopter.records[2].value2, 2);
    EXPECT_EQ(adopter.records[2].value3, 7);
    EXPECT_EQ(adopter.records[3].event, 55);
    EXPECT_EQ(adopter.records[3].text.Text(), u"/tmp/VC000001.mpg");
}

TEST(Transaction, TheEndingRecordFinishesItThroughTheRegistry) {
    Adopter adopter;
    int deletions = 0;
    auto* transaction = new Transaction(&adopter, 210, 0, &deletions);
    adopter.registry.Register(transaction, transaction);
    transaction->Failed(412005);
    EXPECT_EQ(deletions, 1);
    ASSERT_EQ(adopter.records.size(), 1u);
    EXPECT_EQ(adopter.records[0].event, 214);
    EXPECT_EQ(adopter.records[0].value, 100);
    EXPECT_EQ(adopter.records[0].error, 412005);

    // Finishing one that a clear took already only reports.
    auto* cleared = new Transaction(&adopter, 50, 0, &deletions);
    adopter.registry.Register(cleared, cleared);
    Transaction survivor(&adopter, 50, 0);
    adopter.registry.ClearAll();
    EXPECT_EQ(deletions, 2);
    survivor.Completed();
    EXPECT_EQ(adopter.records.back().event, 52);
    EXPECT_EQ(deletions, 2);
}

TEST(Transaction, ASubTransactionsRecordsReachOnlyItsParent) {
    Adopter adopter;
    Transaction parent(&adopter, 200, 0);
    SubTransactionAdopter relay(&adopter, &parent);
    Transaction child(&relay, 20, 0);
    EXPECT_EQ(child.Start(), 0);
    child.Completed();
    EXPECT_TRUE(adopter.records.empty());
    EXPECT_EQ(parent.notices, std::vector<int32_t>{20});
    EXPECT_EQ(parent.ends, std::vector<int32_t>{22});
    EXPECT_EQ(relay.Restart(), -1);
    EXPECT_EQ(relay.GetConnectionLock(), adopter.lock);
}

TEST(TransactionLink, ACallbackAfterTheTransactionWentFindsNothing) {
    Adopter adopter;
    void* token = nullptr;
    int entered = 0;
    {
        Transaction transaction(&adopter, 200, 0);
        token = transaction.Token();
        TransactionLink::Enter(token, [&](OrbelTransactionBase& reached) {
            EXPECT_EQ(&reached, &transaction);
            ++entered;
        });
    }
    TransactionLink::Enter(token, [&](OrbelTransactionBase&) { ++entered; });
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(TransactionLink::Find(token), nullptr);
    Transaction next(&adopter, 200, 0);
    EXPECT_NE(next.Token(), token) << "tokens are not reused";
}

TEST(TransactionLink, DestructionWaitsForACallbackInside) {
    Adopter adopter;
    auto* transaction = new Transaction(&adopter, 200, 0);
    void* token = transaction->Token();
    std::promise<void> inside;
    std::promise<void> letGo;
    std::atomic<bool> finishedInside{false};
    std::thread callback([&] {
        TransactionLink::Enter(token, [&](OrbelTransactionBase&) {
            inside.set_value();
            letGo.get_future().wait();
            finishedInside = true;
        });
    });
    inside.get_future().wait();
    std::thread destroyer([&] {
        delete transaction;
        EXPECT_TRUE(finishedInside.load()) << "the destruction began only after the callback ended";
    });
    letGo.set_value();
    destroyer.join();
    callback.join();
}

TEST(TransactionLink, AReporterWaitingForTheLockGivesUpWhenTheHolderCutsTheLink) {
    // The holder deletes the transaction under the connection's lock and then waits for the
    // reporter's thread: the reporter must give up rather than wait for the lock.
    Adopter adopter;
    auto* transaction = new Transaction(&adopter, 50, 0);
    const std::shared_ptr<TransactionLink> link = TransactionLink::Find(transaction->Token());
    ASSERT_NE(link, nullptr);
    std::atomic<int> reached{0};
    adopter.lock->lock();
    std::promise<bool> reported;
    std::thread reporter(
        [&] { reported.set_value(link->Report([&](OrbelTransactionBase&) { ++reached; })); });
    delete transaction;
    auto answer = reported.get_future();
    EXPECT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "gave up with the lock held";
    adopter.lock->unlock();
    EXPECT_FALSE(answer.get());
    reporter.join();
    EXPECT_EQ(reached.load(), 0);
}

TEST(TransactionLink, AReportReachesTheTransactionUnderTheLock) {
    Adopter adopter;
    Transaction transaction(&adopter, 50, 0);
    const std::shared_ptr<TransactionLink> link = TransactionLink::Find(transaction.Token());
    ASSERT_NE(link, nullptr);
    bool locked = false;
    std::thread reporter([&] {
        EXPECT_TRUE(link->Report([&](OrbelTransactionBase& reached) {
            EXPECT_EQ(&reached, &transaction);
            locked = !std::async(std::launch::async, [&] { return adopter.lock->try_lock(); }).get();
        }));
    });
    reporter.join();
    EXPECT_TRUE(locked) << "no other thread took the lock meanwhile";
}

} // namespace
