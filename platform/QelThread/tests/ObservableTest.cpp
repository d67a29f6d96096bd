// The observable: order, the changed mark, the registration rules and changes during notification;
// the safe observable's lock.
#include "QelThread/QelObservable.h"
#include "QelThread/QelObserver.h"
#include "QelThread/QelSafeObservable.h"
#include "QelThread/QelSyncObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Lets the tests set and clear the mark by hand. report sets it right before notifying, because an
// observable without the mark delivers nothing.
class TestObservable : public QelObservable {
public:
    void mark() { setChanged(); }
    void unmark() { clearChanged(); }
    void report(void* record) {
        setChanged();
        notifyObservers(record);
    }
};

// Appends its id to a shared journal and runs an optional action during its update.
class Recorder : public QelObserver {
public:
    Recorder(int id, std::vector<int>& journal) : id_(id), journal_(journal) {}
    void update(QelObservable& observable, void* record) override {
        journal_.push_back(id_);
        lastRecord = record;
        markSeen = observable.hasChanged();
        // The action comes after the journal entry, so an observer that removes itself here is
        // still recorded for this round.
        if (action) {
            action();
        }
    }
    void* lastRecord = nullptr;
    // Starts as true, so that a false value proves that update ran and found the mark already
    // cleared.
    bool markSeen = true;
    // Empty unless a test sets it; it may change the observable, or destroy another recorder, in
    // the middle of a notification.
    std::function<void()> action;

private:
    int id_;
    std::vector<int>& journal_;
};

// Members are public: the table cases below arrange them.
class ObservableTest : public testing::Test {
public:
    ObservableTest() {
        // Registers the ids 1, 2 and 3 in this order, which is the order an undisturbed round
        // leaves in the journal.
        for (int id = 1; id <= 3; ++id) {
            recorders.push_back(std::make_unique<Recorder>(id, journal));
            observable.addObserver(recorders.back().get());
        }
    }
    // Ids start at 1 and the vector at 0, so at(2) is recorders[1]. The entry must still be there:
    // one case below destroys a recorder and leaves a null pointer in its place.
    Recorder& at(int id) { return *recorders[static_cast<size_t>(id - 1)]; }

    TestObservable observable;
    std::vector<int> journal;
    // Owned through pointers so that the addresses registered with the observable stay valid when
    // a case adds a recorder and the vector grows.
    std::vector<std::unique_ptr<Recorder>> recorders;
};

TEST_F(ObservableTest, DeliversInRegistrationOrderWithTheRecordAndTheMarkClearedFirst) {
    int record = 7;
    observable.report(&record);
    EXPECT_EQ(journal, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(at(3).lastRecord, &record);
    // The first observer already sees the mark cleared, so the clearing comes before the first
    // delivery and not after the last.
    EXPECT_FALSE(at(1).markSeen);
    EXPECT_FALSE(observable.hasChanged());
}

TEST_F(ObservableTest, DeliversOnlyWhileTheMarkIsSet) {
    // Nothing has set the mark yet; the second call below finds it set and taken back again.
    // Neither may deliver.
    observable.notifyObservers();
    observable.mark();
    observable.unmark();
    observable.notifyObservers();
    EXPECT_TRUE(journal.empty());

    observable.mark();
    EXPECT_TRUE(observable.hasChanged());
    observable.notifyObservers();
    // The call before has used up the mark, so this one adds nothing and the journal holds a
    // single round.
    observable.notifyObservers();
    EXPECT_EQ(journal, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(at(1).lastRecord, nullptr);
}

// Threads that each mark and notify one observable at once: every report is delivered (a plain flag
// let one thread's notification take the other's mark, and the other's report was lost).
TEST(ObservableThreads, ReportsFromManyThreadsAreAllDelivered) {
    class Counter : public QelObserver {
    public:
        void update(QelObservable&, void*) override { ++count; }
        // Atomic because several threads may be notifying, and so updating this one counter, at
        // the same time.
        std::atomic<int> count{0};
    };
    TestObservable observable;
    Counter counter;
    observable.addObserver(&counter);
    constexpr int kThreads = 4;
    constexpr int kReports = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kReports; ++i) {
                observable.report(nullptr);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // One observer and 4 threads with 2000 reports each make 8000 updates; a single lost report
    // would show.
    EXPECT_EQ(counter.count.load(), kThreads * kReports);
    EXPECT_FALSE(observable.hasChanged());
}

TEST_F(ObservableTest, RegistrationRules) {
    Recorder stranger(9, journal);
    // Removing a stranger or null, and adding null or an observer that is already registered, must
    // all leave the list as it is.
    observable.removeObserver(&stranger);
    observable.removeObserver(nullptr);
    observable.addObserver(nullptr);
    observable.addObserver(&at(1));
    EXPECT_EQ(observable.countObservers(), 3u);
    // The repeated add of the first recorder neither doubles it nor moves it to the end.
    EXPECT_EQ(observable.observers(), (std::vector<QelObserver*>{&at(1), &at(2), &at(3)}));

    observable.removeObserver(&at(2));
    // An observer that comes back joins at the end, which is why the next round reads 1, 3, 2.
    observable.addObserver(&at(2));
    EXPECT_FALSE(observable.hasObserver(&stranger));
    EXPECT_TRUE(observable.hasObserver(&at(2)));
    EXPECT_FALSE(observable.hasObserver(nullptr));
    observable.report(nullptr);
    EXPECT_EQ(journal, (std::vector<int>{1, 3, 2}));

    observable.removeObservers();
    EXPECT_EQ(observable.countObservers(), 0u);
    observable.addObserver(&at(1));
    // The recorder still belongs to the fixture's vector, so this test relies on the observable
    // only forgetting it here.
    observable.destroyObservers();
    EXPECT_EQ(observable.countObservers(), 0u);
}

// One case: arrange gives the recorders their actions before the first report, and the two lists
// are the journals expected from two reports in a row. The actions stay in place for the second
// report, so they must bear being run twice.
struct ChangeDuringUpdate {
    const char* what;
    std::function<void(ObservableTest&)> arrange;
    std::vector<int> firstRound;
    std::vector<int> secondRound;
};

// Printed by its name in the listed test names, which are then the same from run to run (GoogleTest
// would print the case's bytes, pointers and padding among them).
void PrintTo(const ChangeDuringUpdate& c, std::ostream* out) {
    *out << c.what;
}

class ChangeDuringUpdateTest : public ObservableTest,
                               public testing::WithParamInterface<ChangeDuringUpdate> {};

TEST_P(ChangeDuringUpdateTest, TakesEffectSafely) {
    GetParam().arrange(*this);
    observable.report(nullptr);
    EXPECT_EQ(journal, GetParam().firstRound);
    // Emptied so that the second round is compared by itself and shows the lasting effect of the
    // change.
    journal.clear();
    observable.report(nullptr);
    EXPECT_EQ(journal, GetParam().secondRound);
}

INSTANTIATE_TEST_SUITE_P(
    Observable, ChangeDuringUpdateTest,
    testing::Values(ChangeDuringUpdate{"removes itself",
                                       [](ObservableTest& t) {
                                           // The recorder has already entered its 1 when it goes,
                                           // and the two behind it must not be skipped; only the
                                           // next round lacks it.
                                           t.at(1).action = [&t] { t.observable.removeObserver(&t.at(1)); };
                                       },
                                       {1, 2, 3},
                                       {2, 3}},
                    // The removed observer is destroyed at once: calling it would be a use after free.
                    ChangeDuringUpdate{"removes and destroys a later one",
                                       [](ObservableTest& t) {
                                           t.at(1).action = [&t] {
                                               // The first recorder runs this again in the second
                                               // round, when the slot is already null and at(2)
                                               // would dereference it.
                                               if (t.recorders[1] != nullptr) {
                                                   // Removal comes before destruction, so that the
                                                   // observable holds no pointer to a dead observer.
                                                   t.observable.removeObserver(&t.at(2));
                                                   t.recorders[1].reset();
                                               }
                                           };
                                       },
                                       {1, 3},
                                       {1, 3}},
                    ChangeDuringUpdate{"adds one",
                                       [](ObservableTest& t) {
                                           // Recorder 4 exists from the start but is registered
                                           // only by the second recorder's update, so the round in
                                           // progress does not reach it.
                                           t.recorders.push_back(std::make_unique<Recorder>(4, t.journal));
                                           Recorder* late = t.recorders.back().get();
                                           // In the second round the same add runs again and is
                                           // ignored as a duplicate, which leaves one 4 in the
                                           // journal.
                                           t.at(2).action = [&t, late] { t.observable.addObserver(late); };
                                       },
                                       {1, 2, 3},
                                       {1, 2, 3, 4}},
                    ChangeDuringUpdate{
                        "removes them all",
                        [](ObservableTest& t) { t.at(1).action = [&t] { t.observable.removeObservers(); }; },
                        {1},
                        {}}),
    [](const testing::TestParamInfo<ChangeDuringUpdate>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "removes
        // itself" becomes "removes_itself".
        std::string name = info.param.what;
        for (char& c : name) {
            c = c == ' ' ? '_' : c;
        }
        return name;
    });

class Counter : public QelObserver {
public:
    void update(QelObservable&, void*) override { ++calls; }
    std::atomic<int> calls{0};
};

TEST(Observable, AddAndRemoveFromAnotherThreadWhileNotifying) {
    TestObservable observable;
    Counter steady;
    observable.addObserver(&steady);
    std::atomic<bool> done{false};
    // Removed observers stay alive until the end: a notification that took its snapshot before the
    // removal may still be calling one.
    std::vector<std::unique_ptr<Counter>> others;
    std::thread churn([&] {
        for (int i = 0; i < 5000; ++i) {
            others.push_back(std::make_unique<Counter>());
            observable.addObserver(others.back().get());
            if (others.size() > 8) {
                // Keeps the eight newest registered: when the ninth has been added, index 9 - 9 =
                // 0 goes, then index 1, and so on.
                observable.removeObserver(others[others.size() - 9].get());
            }
        }
        done = true;
    });
    int rounds = 0;
    // Only this thread reports, so each round must reach the steady observer exactly once,
    // whatever the other thread adds or removes meanwhile.
    while (!done) {
        observable.report(nullptr);
        ++rounds;
    }
    churn.join();
    EXPECT_EQ(steady.calls, rounds);
    // The steady observer and the eight newest of the others.
    EXPECT_EQ(observable.countObservers(), 9u);
}

// The safe observable holds its owner's lock while its observers run: another thread cannot take it
// (so its removals wait for the notification's end), the notifying thread may remove itself.
TEST(SafeObservable, ANotificationHoldsTheLockItsObserversMayReenter) {
    QelSyncObject lock;
    struct Reporter : QelSafeObservable {
        using QelSafeObservable::QelSafeObservable;
        void report() {
            // Marking and notifying take the lock one after the other; it is the second hold that
            // lasts while the observers run.
            setChanged();
            notifyObservers(nullptr);
        }
    } observable(lock);
    struct Probe : QelObserver {
        explicit Probe(QelSafeObservable& watched) : watched_(watched) {}
        void update(QelObservable&, void*) override {
            // Tried from a second thread, because the notifying thread already holds the lock and
            // would be let in again.
            std::thread other([this] { takenElsewhere = watched_.getLock().try_lock(); });
            other.join();
            if (takenElsewhere) {
                watched_.getLock().unlock();
            }
            // This needs the lock that the running notification holds; it does not block because
            // the same thread is asking.
            watched_.removeObserver(this);
            ++calls;
        }
        QelSafeObservable& watched_;
        // Starts as true, so that false shows the attempt was really made and refused.
        bool takenElsewhere = true;
        int calls = 0;
    } probe(observable);
    observable.addObserver(&probe);
    observable.report();
    // The probe removed itself during the first report, so this one finds no observer and the
    // count of calls stays at 1.
    observable.report();
    EXPECT_FALSE(probe.takenElsewhere);
    EXPECT_EQ(probe.calls, 1) << "removed itself during its update";
    EXPECT_EQ(observable.countObservers(), 0u);
    EXPECT_TRUE(lock.try_lock()) << "given back after the notification";
    lock.unlock();
}

} // namespace
