// The contents source root: observers, deliveries and the defaults.
#include "RecordingSource.h"
#include "sources/PKRContentsSource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace Velmora {
namespace {

struct RecordingObserver : PKRSourceObserver {
    void OnSourceNotify(PKRContentsSource* source, PKRNotification notification) override {
        EXPECT_NE(source, nullptr);
        received.push_back(notification);
        if (onNotify) {
            onNotify();
        }
    }
    std::vector<PKRNotification> received;
    std::function<void()> onNotify;
};

TEST(PKRContentsSourceTest, ObserversAndDefaults) {
    EmptySource source;
    RecordingObserver first, second;
    source.AddObserver(&first);
    source.AddObserver(&first);
    source.AddObserver(&second);
    source.Notify(PKRNotification(PKRNotifyItemsChanged, u"file:///C:/", 0));
    EXPECT_EQ(first.received.size(), 1u);
    EXPECT_TRUE(first.received[0].urls.empty());
    EXPECT_EQ(second.received.size(), 1u);
    source.RemoveObserver(&first);
    source.RemoveObserver(&first);
    source.Notify(PKRNotification(PKRNotifyListingEnded));
    EXPECT_EQ(first.received.size(), 1u);
    EXPECT_EQ(second.received.size(), 2u);

    EXPECT_EQ(source.Watch(u"file:///C:/", true), S_OK);
    EXPECT_EQ(source.StopWatching(u"file:///C:/"), S_OK);
    EXPECT_EQ(source.GetContentsType(), 7u);
    source.SetContentsType(9);
    EXPECT_EQ(source.GetContentsType(), 9u);
    EXPECT_TRUE(source.GetTexts()->empty());
}

TEST(PKRContentsSourceTest, RemovingAnObserverWaitsForARunningDelivery) {
    EmptySource source;
    RecordingObserver observer;
    std::promise<void> inside;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> deliveryDone{false};
    observer.onNotify = [&] {
        inside.set_value();
        released.wait();
        deliveryDone = true;
    };
    source.AddObserver(&observer);
    std::thread deliverer([&] { source.Notify(PKRNotification(PKRNotifyItemsChanged)); });
    inside.get_future().wait();
    std::promise<void> removerStarted;
    bool doneWhenRemoved = false;
    std::thread remover([&] {
        removerStarted.set_value();
        source.RemoveObserver(&observer);
        doneWhenRemoved = deliveryDone;
    });
    removerStarted.get_future().wait();
    std::this_thread::yield();
    release.set_value();
    deliverer.join();
    remover.join();
    // The removal ended only after the delivery had left the observer.
    EXPECT_TRUE(doneWhenRemoved);
    source.Notify(PKRNotification(PKRNotifyItemsChanged));
    EXPECT_EQ(observer.received.size(), 1u);
}

} // namespace
} // namespace Velmora
