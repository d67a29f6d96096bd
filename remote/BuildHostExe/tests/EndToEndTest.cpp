// The real client of remote/buildhost against this program in another process, over the real
// workflow: the standby, Initialize, requests answered, and the release that ends the program.
#include "BuildHost/IBuildHost.h"

#include "os/Path.h"
#include "os/Registry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora {
namespace {

const std::u16string kProductRoot = u"Software\\Kovo Corporation\\Reelcraft 2";

void PutText(Os::RegistryStore& store, const std::u16string& key, const char16_t* name, const std::u16string& text) {
    ASSERT_EQ(store.CreateKey(key), Os::RegistryStatus::Success);
    ASSERT_EQ(store.SetValue(key, name, Os::REG_SZ, text.c_str(), (text.size() + 1) * 2), Os::RegistryStatus::Success);
}

void PutDword(Os::RegistryStore& store, const std::u16string& key, const char16_t* name, uint32_t value) {
    ASSERT_EQ(store.CreateKey(key), Os::RegistryStatus::Success);
    ASSERT_EQ(store.SetValue(key, name, Os::REG_DWORD, &value, sizeof value), Os::RegistryStatus::Success);
}

// What the client tells its listener, and a wait for it.
class WaitingListener : public IBuildHostListener {
public:
    void OnConvertingProgress(int, int) override { Add("converting"); }
    void OnWritingProgress(int, int) override { Add("writing"); }
    void OnFailed(int result) override { Add("failed " + std::to_string(result)); }
    void OnAborted() override { Add("aborted"); }
    void OnCompleted() override { Add("completed"); }
    void OnRecordingSize(int, int) override { Add("size"); }
    void OnRecordingProgress(int, int) override { Add("recording"); }
    void OnRecordingFinished() override { Add("finished"); }

    std::vector<std::string> WaitFor(size_t count) {
        std::unique_lock<std::mutex> hold(m_mutex);
        m_arrived.wait_for(hold, std::chrono::seconds(120), [&] { return m_calls.size() >= count; });
        return m_calls;
    }

private:
    void Add(const std::string& call) {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_calls.push_back(call);
        m_arrived.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<std::string> m_calls;
};

TEST(BuildHostExeEndToEnd, ARealClientStartsTheProgramInitializesAsksAndReleases) {
    Os::RegistryStore machine(Os::RegistryHivePath(Os::RegistryHive::LocalMachine), Os::RegistryStore::Access::ReadWrite);
    PutText(machine, kProductRoot, u"CURRENTVERSION", u"2.4");
    Os::RegistryStore& user = Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser);
    const std::u16string key = kProductRoot + u"\\2.4";
    PutText(user, key + u"\\General", u"AuthoringAppPath", Os::FromNativePath(BUILD_HOST_EXE));
    PutDword(user, key + u"\\BuildHost", u"SynchronousFunctionTimeOut", 30000);
    PutDword(user, key + u"\\BuildHost", u"CommunicationTimeOut", 10000);
    PutDword(user, key + u"\\BuildHost", u"InitializeTimeOut", 120000);
    PutDword(user, key + u"\\BuildHost", u"ApplicationTerminateTimeOut", 30000);

    IBuildHost* client = CreateBuildHost();
    ASSERT_NE(client, nullptr);
    WaitingListener listener;
    ASSERT_EQ(client->Start(1, nullptr, 0, &listener), 0);
    const std::vector<std::string> calls = listener.WaitFor(1);
    ASSERT_EQ(calls, std::vector<std::string>{"completed"}) << "standby, then Initialize succeeded";

    int count = -1;
    EXPECT_EQ(client->GetDriveCount(&count), 0);
    EXPECT_GE(count, 0);
    int type = 0;
    EXPECT_EQ(client->GetWritableDiscType(&type), 0);
    EXPECT_EQ(type, 1);
    char16_t version[64] = {};
    EXPECT_EQ(client->GetModuleVersion(version, 64), 0);
    // The terminate request reaches the program, which ends; the client waits for that end.
    EXPECT_EQ(client->Release(), 0);
}

} // namespace
} // namespace Velmora
