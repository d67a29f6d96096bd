// Test doubles and helpers of the AssetItem tests; installs the doubles before any test runs.
#include "TestDoubles.h"

#include "AssetItemCollaborators.h"

#include "TestSupport/ScratchFolder.h"
#include "Utility/LVideoTime.h"
#include "Utility/LVideoTimeSpan.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace AssetItemTest {
namespace {

// Atomic, so calls arriving on several threads are counted without a data race.
std::atomic<int> g_managerFactoryCalls{0};
std::atomic<int> g_probeAnalyses{0};

// A conversion that is over from the start: the result is there at once and Cancel changes
// nothing. Every handle has id 1, so ids cannot tell two conversions apart.
class FakeHandle final : public Velmora::IMediaConvertInfo {
public:
    explicit FakeHandle(std::shared_ptr<Velmora::ILAssetItemInfo> result) : m_result(std::move(result)) {}
    unsigned long GetId() const override { return 1; }
    std::shared_ptr<Velmora::ILAssetItemInfo> GetResultInfo() override { return m_result; }
    void SetReserved(int) override {}
    bool IsFinished() const override { return true; }
    void Cancel() override {}

private:
    std::shared_ptr<Velmora::ILAssetItemInfo> m_result;
};

class FakeProbe final : public Velmora::ILAssetProbe {
public:
    FakeProbe() : m_format(-1, Velmora::VS_NTSC) { m_format.duration.SetMilliSec(kProbeDurationMs); }
    // Ignores the path, so even a missing or non-media file is recognised. The format is fixed at
    // construction and can be read before any analysis.
    bool Analyze(const char16_t*) override {
        ++g_probeAnalyses;
        return true;
    }
    const Velmora::LMediaFormat& GetFormat() const override { return m_format; }
    const Velmora::LString& GetTitle() const override { return m_title; }
    void Release() override { delete this; }

private:
    Velmora::LVideoFormat m_format;
    Velmora::LString m_title;
};

// Hands out the shared manager, whose Release only counts, so it outlives each release.
Velmora::ILFormatShifterManager* CreateFakeManager() {
    ++g_managerFactoryCalls;
    return &FakeManager();
}

Velmora::ILAssetProbe* CreateFakeProbe() {
    return new FakeProbe;
}

class DoublesEnvironment final : public testing::Environment {
public:
    void SetUp() override {
        Velmora::LVideoTime::SetVideoSystem(Velmora::VS_NTSC);
        Velmora::SetFormatShifterManagerFactory(&CreateFakeManager);
        Velmora::SetAssetProbeFactory(&CreateFakeProbe);
    }
};

// Registered during static initialisation, so SetUp runs before the first test, also in the
// processes that ExpectInFreshProcess starts. GoogleTest owns and deletes the environment.
const testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new DoublesEnvironment);

} // namespace

// The observer is recorded but never notified. With `nextResult` unset the caller still gets a
// finished handle, holding an empty result. `lastItem` keeps the item alive until the next call
// replaces it.
std::shared_ptr<Velmora::IMediaConvertInfo>
FakeFormatShifterManager::Convert(bool synchronous, const std::shared_ptr<Velmora::ILAssetItem>& item,
                                  const Velmora::LMediaFormat&, QelObserver* observer) {
    ++convertCalls;
    lastSynchronous = synchronous;
    lastItem = item;
    lastObserver = observer;
    return std::make_shared<FakeHandle>(nextResult);
}

TImage* FakeFormatShifterManager::Extract(bool synchronous, const std::shared_ptr<Velmora::ILAssetItem>& item,
                                          const Velmora::LMediaFormat&, const Velmora::LVideoTime&,
                                          QelObserver* observer) {
    ++extractCalls;
    lastSynchronous = synchronous;
    lastItem = item;
    lastObserver = observer;
    return nullptr;
}

FakeFormatShifterManager& FakeManager() {
    // Never deleted, so it stays usable while other statics are destroyed at exit.
    static FakeFormatShifterManager* manager = new FakeFormatShifterManager;
    return *manager;
}

int ManagerFactoryCalls() {
    return g_managerFactoryCalls.load();
}

int ProbeAnalyses() {
    return g_probeAnalyses.load();
}

const Velmora::LVideoTimeSpan& ForeignItem::GetSpan() {
    static const Velmora::LVideoTimeSpan span;
    return span;
}

Velmora::LString ToLString(const std::string& text) {
    // Turns each byte into one UTF-16 unit without decoding, so `text` must be ASCII.
    return Velmora::LString(std::u16string(text.begin(), text.end()));
}

Velmora::LString WriteScratchFile(const std::string& folderHint, const std::string& name,
                                  const std::string& bytes) {
    const std::string path = TestSupport::MakeScratchFolder(folderHint) + "/" + name;
    TestSupport::WriteFileBytes(path, bytes);
    return ToLString(path);
}

void ExpectInFreshProcess(const std::function<bool()>& check) {
    // The threadsafe style re-executes the binary and runs the calling test again up to
    // EXPECT_EXIT, so statements before this call run in both processes.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // `check` runs only in the child, so changes to captured variables never reach the parent;
    // true becomes exit code 0. _Exit skips static destructors and atexit handlers.
    EXPECT_EXIT(std::_Exit(check() ? 0 : 1), testing::ExitedWithCode(0), "");
}

} // namespace AssetItemTest
