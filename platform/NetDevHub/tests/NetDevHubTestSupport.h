// What the device library's tests share: a scratch folder with the trace, fake servers listed in the
// settings, and a recorder of the library's callbacks.
#pragma once

#include "NetDevHub/CVcContentBaseObject.h"
#include "NetDevHub/IVcDeviceManager.h"

#include "FakeMediaServer/FakeServerProcess.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace NetDevHubTest {

// A scenario of one server; `children` are the scenario's "[child]" sections as they stand.
inline std::string ServerScenario(const std::string& id, const std::string& extra = "",
                                  const std::string& children = "") {
    return "[server]\nid = " + id + "\nname = Server " + id + "\nlive = 1\nstate = 0\ninfos = 3\n" + extra +
           "\n" + children;
}

// Records the server notices and content results that reach it, from the library's threads.
class Recorder {
public:
    static void OnNotice(void* context, int32_t kind, const VcWString& serverId) {
        auto* self = static_cast<Recorder*>(context);
        std::lock_guard lock(self->mutex_);
        self->notices.emplace_back(kind, serverId.text());
        self->changed_.notify_all();
    }
    static void OnContent(void* context, const VC_CONTENT_RESULT& result) {
        auto* self = static_cast<Recorder*>(context);
        std::lock_guard lock(self->mutex_);
        self->contents.push_back(result);
        self->changed_.notify_all();
    }

    // Waits up to 10 seconds until `ready` (called under the recorder's lock) answers true.
    template <class Ready> bool WaitFor(Ready ready) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), ready);
    }
    template <class Read> auto Locked(Read read) {
        std::lock_guard lock(mutex_);
        return read();
    }

    std::vector<std::pair<int32_t, std::u16string>> notices;
    std::vector<VC_CONTENT_RESULT> contents;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
};

// A test with its own folder and trace; the settings list no server and fail no call at first.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = TestSupport::MakeScratchFolder("netdevhub");
        trace_ = folder_ + "/trace.txt";
        Velmora::FakeMedia::TraceTo(trace_);
        Velmora::FakeMedia::ListServers({});
        Velmora::FakeMedia::SetFailingCalls("");
        Velmora::FakeMedia::KeepDiscoveryOnLoopback();
    }
    void TearDown() override { IVcDeviceManager::DeleteDeviceManager(manager_); }

    Velmora::FakeMedia::FakeServerProcess& StartServer(const std::string& name, const std::string& scenario) {
        servers_.push_back(std::make_unique<Velmora::FakeMedia::FakeServerProcess>(folder_, name, scenario));
        return *servers_.back();
    }

    // A started manager with its server manager, and the recorder registered on both callbacks.
    IVcServerManager* OpenManager() {
        EXPECT_EQ(IVcDeviceManager::CreateDeviceManager(&manager_, 1), VC_OK);
        EXPECT_EQ(manager_->Initialize(u"2.0", u"pc", u"Kovo Corporation", u"Reelcraft", u"2.0.00"), VC_OK);
        EXPECT_EQ(manager_->Start(1000), VC_OK);
        IVcServerManager* servers = nullptr;
        EXPECT_EQ(manager_->GetServerManager(1000, &servers), VC_OK);
        if (servers != nullptr) {
            servers->RegisterServerNoticeCallback(&Recorder::OnNotice, &recorder_);
            servers->RegisterContentCallback(&Recorder::OnContent, &recorder_);
        }
        return servers;
    }

    bool WaitForNotices(size_t count) {
        return recorder_.WaitFor([&] { return recorder_.notices.size() >= count; });
    }
    bool WaitForContent() {
        return recorder_.WaitFor([&] { return !recorder_.contents.empty(); });
    }

    std::string folder_;
    std::string trace_;
    IVcDeviceManager* manager_ = nullptr;
    Recorder recorder_;
    std::vector<std::unique_ptr<Velmora::FakeMedia::FakeServerProcess>> servers_;
};

} // namespace NetDevHubTest
