// Fakes of every package the workflow core drives. Each fake writes what is done to it into one shared
// call log ("create <package>", "release <package>", ...), so that tests check the order of creation
// and release across packages. Operations a test does not use throw (see the generated stubs).
#pragma once

#include "ControllerManager.h"

#include "PackageStubs.h"

#include <algorithm>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace FlowTest {

using namespace Velmora;

class CallLog {
public:
    void Add(const std::string& entry) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_entries.push_back(entry);
        }
        if (onEntry) {
            onEntry(entry);
        }
    }
    // Called on the adding thread after each entry; set it before the packages are used.
    std::function<void(const std::string&)> onEntry;
    std::vector<std::string> Entries() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries;
    }
    // The entries that start with `prefix`, in order.
    std::vector<std::string> With(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& entry : Entries()) {
            if (entry.rfind(prefix, 0) == 0) {
                found.push_back(entry);
            }
        }
        return found;
    }
    bool Has(const std::string& entry) const {
        const auto entries = Entries();
        return std::find(entries.begin(), entries.end(), entry) != entries.end();
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_entries;
};

// A one-way gate between threads: Wait blocks until Open.
class Gate {
public:
    void Open() {
        std::call_once(m_once, [this] { m_promise.set_value(); });
    }
    void Wait() { m_future.wait(); }

private:
    std::once_flag m_once;
    std::promise<void> m_promise;
    std::shared_future<void> m_future = m_promise.get_future().share();
};

// Logs "release <name>" and deletes itself on the interface's release operation.
template <class Stub>
class Logged : public Stub {
public:
    template <class... Args>
    Logged(CallLog& log, std::string name, Args&... args) : Stub(args...), m_log(log), m_name(std::move(name)) {}
    const std::string& Name() const { return m_name; }

protected:
    void Released() {
        m_log.Add("release " + m_name);
        delete this;
    }
    void Note(const std::string& what) { m_log.Add(what + " " + m_name); }

    CallLog& m_log;
    std::string m_name;
};

#define FLOWTEST_RELEASED_BY(Operation)                                                                      \
    void Operation() override { this->Released(); }

struct FakeRunner : Logged<Stubs::StubILActionRunnerManager> {
    using Logged::Logged;
    FLOWTEST_RELEASED_BY(Release)
};

struct FakeAssetItems : Logged<Stubs::StubILAssetItemManager> {
    using Logged::Logged;
    FLOWTEST_RELEASED_BY(Release)
};

struct FakeStructure : Logged<Stubs::StubILDvdStructManager> {
    using Logged::Logged;
    FLOWTEST_RELEASED_BY(Release)
    bool HasContents() override { return hasContents; }
    bool IsModified() override { return modified; }
    bool WillCreateMovieTitle() override {
        Note("ask movie title");
        return movieTitle;
    }
    bool WillCreateStillTitle() override {
        Note("ask still title");
        return stillTitle;
    }
    bool WillUsePhotoContent() override {
        Note("ask photo content");
        return photoContent;
    }
    bool hasContents = false;
    bool modified = false;
    bool movieTitle = false;
    bool stillTitle = false;
    bool photoContent = false;
};

struct FakeEffects : Logged<Stubs::StubILEffectKeeper> {
    using Logged::Logged;
    FLOWTEST_RELEASED_BY(Release)
};

struct FakeClips : Logged<Stubs::StubILClipKeeper> {
    using Logged::Logged;
    FLOWTEST_RELEASED_BY(Release)
};

struct FakePhotos : Logged<Stubs::StubILPhotoKeeper> {
    using Logged::Logged;
    FLOWTEST_RELEASED_BY(Release)
};

struct FakeStyles : Logged<Stubs::StubILStyleKeeper> {
    using Logged::Logged;
    FLOWTEST_RELEASED_BY(Release)
    int GenerateDvdStructTree() override {
        Note("generate menu tree");
        return 0;
    }
};

struct FakePages : Logged<Stubs::StubILPageKeeper> {
    using Logged::Logged;
    FLOWTEST_RELEASED_BY(Release)
};

struct FakePlans : Logged<Stubs::StubILPlanKeeper> {
    using Logged::Logged;
    FLOWTEST_RELEASED_BY(Release)
};

struct FakeBurner : Logged<Stubs::StubILBurnerKeeper> {
    using Logged::Logged;
    FLOWTEST_RELEASED_BY(Release)
};

struct FakeFetcher : Logged<Stubs::StubILItemFetcher> {
    using Logged::Logged;
    FLOWTEST_RELEASED_BY(Release)
};

struct FakeCapsules : Logged<Stubs::StubILCapsuleIntake> {
    using Logged::Logged;
    FLOWTEST_RELEASED_BY(Release)
};

struct FakeCamLink : Logged<Stubs::StubILCamLink> {
    using Logged::Logged;
    FLOWTEST_RELEASED_BY(Release)
    void Open() override { Note("open"); }
    void Close() override { Note("close"); }
};

struct FakeRecoder : Logged<Stubs::StubILClipRecoder> {
    using Logged::Logged;
    FLOWTEST_RELEASED_BY(Destroy)
};

struct FakeVideoDevices : Logged<Stubs::StubILVideoDeviceManager> {
    using Logged::Logged;
    FLOWTEST_RELEASED_BY(Release)
};

struct FakeAnalogDevices : Logged<Stubs::StubILAnalogDeviceManager> {
    using Logged::Logged;
    FLOWTEST_RELEASED_BY(Release)
    void CloseDevice() override { Note("close"); }
    bool ReportsOwnStatuses() override { return ownStatuses; }
    bool ownStatuses = false;
};

// The factory record over the fakes; each factory logs "create <package>" first. `structure` is the
// structure fake the last controller manager made.
struct FakePackages {
    CallLog log;
    FakeStructure* structure = nullptr;
    bool analogOwnStatuses = false;

    PackageFactories Factories() {
        PackageFactories f;
        f.actionRunner = [this] { return Made(new FakeRunner(log, "runner")); };
        f.assetItems = [this] { return Made(new FakeAssetItems(log, "assetitems")); };
        f.structure = [this] { return structure = Made(new FakeStructure(log, "structure")); };
        f.effects = [this](ILDvdStructManager&) { return Made(new FakeEffects(log, "effects")); };
        f.clips = [this](ILActionRunnerManager& r, ILDvdStructManager& s, ILAssetItemManager&) {
            return Made(new FakeClips(log, "clips", r, s));
        };
        f.photos = [this](ILActionRunnerManager& r, ILDvdStructManager& s, ILAssetItemManager&, ILEffectKeeper&) {
            return Made(new FakePhotos(log, "photos", r, s));
        };
        f.styles = [this](ILActionRunnerManager& r, ILDvdStructManager& s, ILEffectKeeper&) {
            return Made(new FakeStyles(log, "styles", r, s));
        };
        f.pages = [this](ILActionRunnerManager& r, ILDvdStructManager& s) {
            return Made(new FakePages(log, "pages", r, s));
        };
        f.plans = [this](ILActionRunnerManager& r, ILDvdStructManager& s, ILStyleKeeper&, ILPhotoKeeper&) {
            return Made(new FakePlans(log, "plans", r, s));
        };
        f.burner = [this] { return Made(new FakeBurner(log, "burner")); };
        f.itemFetcher = [this] { return Made(new FakeFetcher(log, "fetcher")); };
        f.capsuleIntake = [this] { return Made(new FakeCapsules(log, "capsules")); };
        f.camLink = [this] { return Made(new FakeCamLink(log, "camlink")); };
        f.videoDevices = [this] { return Made(new FakeVideoDevices(log, "videodevices")); };
        f.analogDevices = [this] {
            auto* analog = Made(new FakeAnalogDevices(log, "analogdevices"));
            analog->ownStatuses = analogOwnStatuses;
            return analog;
        };
        f.clipRecoder = [this] { return Made(new FakeRecoder(log, "recoder")); };
        return f;
    }

private:
    template <class Fake>
    Fake* Made(Fake* fake) {
        log.Add("create " + fake->Name());
        return fake;
    }
};

} // namespace FlowTest
