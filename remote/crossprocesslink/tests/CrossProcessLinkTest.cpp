// The shared-memory channel: its named objects, messages to and from another process, sizes, time-outs,
// the pacing of Writes across the tick count's wrap, a hostile peer and a peer of another user.
#include "CrossProcessLink/ILCrossProcessLink.h"
#include "CrossProcessLink/LReceivedData.h"

#include "QelThread/QelObserver.h"

#include "os/ChildProgram.h"
#include "os/Clock.h"
#include "os/Event.h"
#include "os/NamedEvent.h"
#include "os/NamedMapping.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace Velmora;

constexpr int kCapacity = 2048;
constexpr int kWriteTimeOutMs = 5000;
constexpr uint32_t kLongWaitMs = 20000;

// A channel name of this test alone: parallel test processes and earlier tests never share one.
std::u16string UniqueName(const char* hint) {
    static std::atomic<int> counter{0};
    return Os::FromNativePath("T" + std::to_string(getpid()) + "_" + std::to_string(++counter) + "_" + hint);
}

// Keeps what the link delivers, with the tick count of each arrival.
class Inbox : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_received.push_back(*static_cast<LReceivedData*>(record));
        m_ticks.push_back(Os::GetTickCount());
        m_arrived.Set();
    }
    // Waits until `count` records have arrived; false after the limit.
    bool WaitFor(size_t count) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongWaitMs);
        for (;;) {
            {
                std::lock_guard<std::mutex> hold(m_mutex);
                if (m_received.size() >= count) {
                    return true;
                }
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return false;
            }
            m_arrived.Wait(static_cast<uint32_t>(left.count()));
        }
    }
    std::string Text(size_t index) {
        std::lock_guard<std::mutex> hold(m_mutex);
        const auto& data = m_received.at(index).GetData();
        return std::string(data.begin(), data.end());
    }
    LReceivedData At(size_t index) {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_received.at(index);
    }
    uint32_t Tick(size_t index) {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_ticks.at(index);
    }
    size_t Count() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_received.size();
    }

private:
    std::mutex m_mutex;
    std::vector<LReceivedData> m_received;
    std::vector<uint32_t> m_ticks;
    Os::Event m_arrived{Os::EventReset::Automatic, false};
};

// A link with an inbox, closed and unobserved at the end.
struct Side {
    Side() : link(CreateCommunicator()) { link->AddObserver(&inbox); }
    ~Side() {
        link->Close();
        link->RemoveObserver(&inbox);
    }
    Inbox inbox;
    std::unique_ptr<ILCrossProcessLink> link;
};

void StartPeer(Os::ChildProgram& peer, const std::u16string& name, int capacity, const char16_t* mode) {
    Os::ChildProgramSetup setup;
    setup.program = Os::FromNativePath(LINK_PEER_PROGRAM);
    setup.arguments = {name, Os::FromNativePath(std::to_string(capacity)), mode};
    setup.standardOutput.kind = Os::ChildStream::Kind::Capture;
    setup.standardError.kind = Os::ChildStream::Kind::Inherit;
    EXPECT_EQ(peer.Start(setup), 0);
}

// The four words of a direction's info block as another opener sees them.
struct InfoWords {
    uint32_t capacity = 0, state = 0, length = 0, reserved = 0;
};
bool ReadInfo(const std::u16string& direction, InfoWords& words) {
    Os::NamedMapping info;
    if (!info.Open(direction + u"_VELMORA_COMMUNICATION_DATA_INFO_") || info.Size() < sizeof words) {
        return false;
    }
    std::memcpy(&words, info.Data(), sizeof words);
    return true;
}

TEST(CrossProcessLink, EachDirectionIsItsFiveNamedObjectsAndTheInfoBlockHoldsTheCapacity) {
    const std::u16string name = UniqueName("names");
    Side client;
    ASSERT_EQ(client.link->Open(1, name.c_str(), kCapacity), 0);
    EXPECT_EQ(client.link->Open(1, name.c_str(), kCapacity), 183) << "open twice";
    EXPECT_EQ(client.link->Open(0, name.c_str(), 1024), 183) << "nothing changes";

    for (const std::u16string& direction : {u"FROM_CLIENT" + name, u"FROM_SERVER_" + name}) {
        SCOPED_TRACE(Os::ToNativePath(direction));
        for (const char16_t* event : {u"_VELMORA_COMMUNICATION_RECEIVED_EVENT_", u"_VELMORA_COMMUNICATION_SEND_EVENT_",
                                      u"_VELMORA_COMMUNICATION_GUARD_SECTION_"}) {
            Os::NamedEvent opened;
            const std::u16string objectName =
                (std::u16string(event).find(u"GUARD") != std::u16string::npos ? u"MTSEC_CLASS_EVT_" : u"") +
                direction + event;
            EXPECT_TRUE(opened.Open(objectName)) << Os::ToNativePath(objectName);
        }
        Os::NamedMapping guard;
        EXPECT_TRUE(guard.Open(u"QRT_MSECT_MMF_" + direction + u"_VELMORA_COMMUNICATION_GUARD_SECTION_"));
        Os::NamedMapping data;
        ASSERT_TRUE(data.Open(direction + u"_VELMORA_COMMUNICATION_DATA_MAP_FILE_"));
        EXPECT_EQ(data.Size(), static_cast<size_t>(kCapacity));
        InfoWords words;
        ASSERT_TRUE(ReadInfo(direction, words));
        EXPECT_EQ(words.capacity, 2048u);
        EXPECT_EQ(words.state, 0u);
    }

    // Another process that asks for another capacity is refused; the same capacity attaches.
    Os::ChildProgram other;
    StartPeer(other, name, 1024, u"open");
    ASSERT_TRUE(other.Wait(kLongWaitMs));
    EXPECT_EQ(other.CapturedOutput(), "open -1\n");
    Os::ChildProgram same;
    StartPeer(same, name, kCapacity, u"open");
    ASSERT_TRUE(same.Wait(kLongWaitMs));
    EXPECT_EQ(same.CapturedOutput(), "open 0\n");

    // Open, Close, Open on one object.
    client.link->Close();
    EXPECT_EQ(client.link->Write("x", 1, 10), 128) << "closed";
    ASSERT_EQ(client.link->Open(1, name.c_str(), kCapacity), 0);
}

// Through the peer process: the capacity exactly arrives, one byte more is refused and never reaches
// it, and an empty message is handed over without a notification.
TEST(CrossProcessLink, MessagesUpToTheCapacityReachTheOtherProcess) {
    const std::u16string name = UniqueName("sizes");
    Side client;
    ASSERT_EQ(client.link->Open(1, name.c_str(), kCapacity), 0);
    Os::ChildProgram peer;
    StartPeer(peer, name, kCapacity, u"echo");
    ASSERT_TRUE(client.inbox.WaitFor(1));
    ASSERT_EQ(client.inbox.Text(0), "ready");

    std::vector<uint8_t> bytes(kCapacity + 1, 0x5A);
    EXPECT_EQ(client.link->Write(bytes.data(), kCapacity, kWriteTimeOutMs), 0);
    ASSERT_TRUE(client.inbox.WaitFor(2));
    EXPECT_EQ(client.inbox.Text(1), "got 2048");

    EXPECT_EQ(client.link->Write(bytes.data(), kCapacity + 1, kWriteTimeOutMs), 128);
    EXPECT_EQ(client.link->Write(bytes.data(), 0, kWriteTimeOutMs), 0) << "handed over";
    EXPECT_EQ(client.link->Write(bytes.data(), 1, kWriteTimeOutMs), 0);
    ASSERT_TRUE(client.inbox.WaitFor(3));
    EXPECT_EQ(client.inbox.Text(2), "got 1") << "neither the refused nor the empty message reached the peer";

    EXPECT_EQ(client.link->Write("bye", 3, kWriteTimeOutMs), 0);
    ASSERT_TRUE(peer.Wait(kLongWaitMs));
    EXPECT_EQ(peer.ExitCode(), 0);
    EXPECT_EQ(client.inbox.Count(), 3u);
}

TEST(CrossProcessLink, WithoutAReceiverAWriteTimesOutAndTheDirectionIsEmptyAgain) {
    const std::u16string name = UniqueName("alone");
    Side client;
    ASSERT_EQ(client.link->Open(1, name.c_str(), kCapacity), 0);
    EXPECT_EQ(client.link->Write("first", 5, 50), 258);
    InfoWords words;
    ASSERT_TRUE(ReadInfo(u"FROM_CLIENT" + name, words));
    EXPECT_EQ(words.state, 0u);
    EXPECT_EQ(words.length, 0u);
    EXPECT_EQ(client.link->Write("second", 6, 50), 258) << "not 128: nothing is left pending";
}

// A clock that runs with the kernel's from a chosen tick on, and can be moved forward.
class OffsetClock : public Os::ClockSource {
public:
    explicit OffsetClock(uint64_t startAt) : m_offset(startAt - Steady()) {}
    uint64_t NowMilliseconds() override { return Steady() + m_offset.load(); }
    void Jump(uint64_t milliseconds) { m_offset += milliseconds; }

private:
    static uint64_t Steady() {
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
    }
    std::atomic<uint64_t> m_offset;
};

struct InstalledClock {
    explicit InstalledClock(Os::ClockSource& clock) { Os::SetClockSource(&clock); }
    ~InstalledClock() { Os::SetClockSource(nullptr); }
};

// The first Write starts 100 ticks before the tick count wraps, the second 10 ticks after it: it
// still waits the rest of the 200 ms. A Write's pause is counted from the end of the previous one,
// which lies between that one's start and end, so each Write ends at least 200 ms after the start of
// the one before, however the threads are scheduled.
TEST(CrossProcessLink, WritesArePacedTwoHundredMillisecondsApartAlsoAcrossTheTickWrap) {
    const std::u16string name = UniqueName("pacing");
    Side server;
    Side client;
    ASSERT_EQ(server.link->Open(0, name.c_str(), kCapacity), 0);
    ASSERT_EQ(client.link->Open(1, name.c_str(), kCapacity), 0);
    OffsetClock clock((uint64_t{5} << 32) - 100);
    InstalledClock installed(clock);

    const uint32_t firstStarted = Os::GetTickCount();
    ASSERT_EQ(client.link->Write("a", 1, kWriteTimeOutMs), 0);
    const uint32_t firstEnded = Os::GetTickCount();
    if (firstEnded > firstStarted) {
        // Not wrapped yet (unless the first Write took 100 ms): on to 10 ticks past the wrap.
        clock.Jump((uint64_t{1} << 32) - firstEnded + 10);
    }
    const uint32_t secondStarted = Os::GetTickCount();
    EXPECT_LT(secondStarted, firstStarted) << "the second starts after the wrap";
    ASSERT_EQ(client.link->Write("b", 1, kWriteTimeOutMs), 0);
    const uint32_t secondEnded = Os::GetTickCount();
    ASSERT_EQ(client.link->Write("c", 1, kWriteTimeOutMs), 0);
    const uint32_t thirdEnded = Os::GetTickCount();
    EXPECT_GE(secondEnded - firstStarted, 200u);
    EXPECT_GE(thirdEnded - secondStarted, 200u);
    ASSERT_TRUE(server.inbox.WaitFor(3));
    EXPECT_EQ(server.inbox.Text(2), "c");
}

// The peer's words are never trusted: a length beyond the capacity is a failed receive, and blocks
// smaller than the capacity are refused at Open.
TEST(CrossProcessLink, APeerThatLiesAboutSizesIsRefused) {
    const std::u16string name = UniqueName("hostile");
    Side server;
    ASSERT_EQ(server.link->Open(0, name.c_str(), kCapacity), 0);
    const std::u16string direction = u"FROM_CLIENT" + name;
    Os::NamedMapping info;
    ASSERT_TRUE(info.Open(direction + u"_VELMORA_COMMUNICATION_DATA_INFO_"));
    Os::NamedEvent send;
    ASSERT_TRUE(send.Open(direction + u"_VELMORA_COMMUNICATION_SEND_EVENT_"));
    auto* words = static_cast<uint32_t*>(info.Data());
    words[1] = 1;
    words[2] = 1u << 30;
    ASSERT_TRUE(send.Set());
    ASSERT_TRUE(server.inbox.WaitFor(1));
    LReceivedData failure = server.inbox.At(0);
    EXPECT_EQ(failure.GetResult(), 128u);
    EXPECT_TRUE(failure.GetData().empty());
    EXPECT_EQ(words[1], 0u) << "the lie is dropped";

    const std::u16string small = UniqueName("small");
    Os::NamedMapping planted;
    bool existed = true;
    ASSERT_TRUE(planted.Create(u"FROM_CLIENT" + small + u"_VELMORA_COMMUNICATION_DATA_MAP_FILE_", 16, existed));
    Side victim;
    EXPECT_EQ(victim.link->Open(0, small.c_str(), kCapacity), -1);
    EXPECT_EQ(victim.link->Write("x", 1, 10), 128) << "stays closed";
}

// A process of another user finds none of the channel's objects and cannot make them for us.
TEST(CrossProcessLink, AnotherUserCanNeitherOpenNorPlantTheChannel) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    const std::u16string name = UniqueName("user");
    const std::u16string planted = UniqueName("planted");
    Side client;
    ASSERT_EQ(client.link->Open(1, name.c_str(), kCapacity), 0);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        char report[3] = {'?', '?', '?'};
        if (setgid(65534) == 0 && setuid(65534) == 0) {
            Os::NamedEvent event;
            Os::NamedMapping mapping;
            report[0] = event.Open(u"FROM_CLIENT" + name + u"_VELMORA_COMMUNICATION_SEND_EVENT_") ? 'y' : 'n';
            report[1] = mapping.Open(u"FROM_CLIENT" + name + u"_VELMORA_COMMUNICATION_DATA_INFO_") ? 'y' : 'n';
            std::unique_ptr<ILCrossProcessLink> intruder(CreateCommunicator());
            report[2] = intruder->Open(0, planted.c_str(), 16) == 0 ? 'y' : 'n';
            intruder.reset();
        }
        (void)!write(fds[1], report, 3);
        _exit(0);
    }
    close(fds[1]);
    char report[4] = {};
    EXPECT_EQ(read(fds[0], report, 3), 3);
    close(fds[0]);
    EXPECT_EQ(waitpid(pid, nullptr, 0), pid);
    EXPECT_STREQ(report, "nnn");

    Side ours;
    EXPECT_EQ(ours.link->Open(0, planted.c_str(), kCapacity), 0) << "no capacity of the other user's is found";
    EXPECT_EQ(client.link->Write("x", 1, 50), 258) << "no one of the other user took it";
}

} // namespace
