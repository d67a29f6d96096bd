// The link between the user's processes: slots held and seen, requests answered, time-outs.
#include "os/UserLink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

using namespace Velmora::Os;

namespace {

TEST(UserLink, SlotsAreTakenLowestFirstAndSeenWhileHeld) {
    std::vector<int> before = HeldLinkSlots();
    LinkSlot first;
    LinkSlot second;
    ASSERT_TRUE(first.Claim());
    ASSERT_TRUE(second.Claim());
    EXPECT_LT(first.Number(), second.Number());
    std::vector<int> held = HeldLinkSlots();
    EXPECT_EQ(held.size(), before.size() + 2);
    EXPECT_NE(std::find(held.begin(), held.end(), first.Number()), held.end());
    int number = first.Number();
    first.Release();
    EXPECT_EQ(first.Number(), 0);
    held = HeldLinkSlots();
    EXPECT_EQ(std::find(held.begin(), held.end(), number), held.end());
    LinkSlot third;
    ASSERT_TRUE(third.Claim());
    EXPECT_EQ(third.Number(), number) << "a slot let go is free again";
}

TEST(UserLink, AServerAnswersEachRequestOfAConnection) {
    LinkSlot slot;
    ASSERT_TRUE(slot.Claim());
    LinkServer server;
    ASSERT_TRUE(server.Start(slot.Number(), [](const std::string& request) { return "re:" + request; }));
    std::string answer;
    ASSERT_TRUE(CallLinkSlot(slot.Number(), "one", answer, 5000));
    EXPECT_EQ(answer, "re:one");
    std::string big(300000, 'x');
    ASSERT_TRUE(CallLinkSlot(slot.Number(), big, answer, 5000));
    EXPECT_EQ(answer.size(), big.size() + 3);
    server.Stop();
    EXPECT_FALSE(CallLinkSlot(slot.Number(), "two", answer, 5000)) << "nobody serves the slot any more";
}

TEST(UserLink, ACallGivesUpAfterItsTimeOutWhileServingItsOwnWork) {
    LinkSlot slot;
    ASSERT_TRUE(slot.Claim());
    std::mutex lock;
    std::condition_variable changed;
    bool release = false;
    LinkServer server;
    ASSERT_TRUE(server.Start(slot.Number(), [&](const std::string&) {
        std::unique_lock<std::mutex> held(lock);
        changed.wait(held, [&] { return release; });
        return std::string("late");
    }));
    std::atomic<int> served{0};
    std::string answer;
    EXPECT_FALSE(CallLinkSlot(slot.Number(), "slow", answer, 30, [&] { ++served; }));
    EXPECT_GT(served.load(), 0);
    {
        std::lock_guard<std::mutex> held(lock);
        release = true;
    }
    changed.notify_all();
    server.Stop();
}

} // namespace
