// A workflow core for the shell's and the frame's tests: it counts its observers, answers ready and
// can-finish as told, reports free space and the disc size as told, and records its stop and release.
#pragma once

#include "DiscFlowKeeper/ILCapacityInformation.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "QelThread/QelObservable.h"

#include "CoreKit/LString.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace Velmora::ShellTesting {

// Gives tests a workflow core whose answers are plain public fields and whose work is mostly left
// empty. The core holds one capacity object by value and hands out its address, so a test changes
// the reported sizes through the core's own field. Calls worth checking are counted in a log that
// the test owns and passes in, because the core deletes itself when it is released. Getters for
// parts a test has not supplied return null or throw, depending on whether they return a pointer
// or a reference.
class FakeCapacity final : public ILCapacityInformation {
public:
    uint64_t GetFreeSpace() override { return freeBytes; }
    uint64_t GetTotalSpace() override { return totalBytes; }
    uint64_t GetContentsSize() override { return contentsBytes; }
    uint64_t GetDiscCapacity() override { return largeDisc ? 8000000000ull : 4700000000ull; }
    bool IsBitRateSufficient() override { return sufficient; }
    int32_t GetMovieBitRate() override { return bitRate; }
    bool IsLargeDisc() override { return largeDisc; }

    // The ull suffix makes this a 64-bit shift: 100 << 30 is 107,374,182,400 bytes, too large for
    // a 32-bit int.
    uint64_t freeBytes = 100ull << 30;
    uint64_t totalBytes = 100ull << 30;
    uint64_t contentsBytes = 0;
    int32_t bitRate = 8000000;
    bool sufficient = true;
    bool largeDisc = false;
};

// What a fake core did, kept after the fake itself is released.
struct FakeCoreLog {
    // The counters are atomic so that a test can read them while the code it drives counts on
    // another thread.
    std::atomic<int> stopRequests{0};
    std::atomic<int> canFinishQueries{0};
    std::atomic<int> releases{0};
};

class FakeDiscFlowKeeper final : public ILDiscFlowKeeper, public QelObservable {
public:
    // Only a reference to the log is kept, so the log must outlive the core.
    explicit FakeDiscFlowKeeper(FakeCoreLog& log) : m_log(log) {}

    // Counts first, because m_log is a member and can't be reached after the delete. The core must
    // come from new, and no pointer to it, nor to its capacity, may be used afterwards.
    void Release() override {
        ++m_log.releases;
        delete this;
    }
    void RemoveObserver(QelObserver* observer) override { removeObserver(observer); }
    void AddObserver(QelObserver* observer) override { addObserver(observer); }
    void StartChoosingMedia() override {}
    void EndChoosingMedia() override {}
    void StartEditingMenu() override {}
    void StartEditingMovie() override {}
    void StartEditingStill() override {}
    void PrepareAuthoring() override {}
    void StartEasyrun() override {}
    ILDiscScribe* GetDiscScribe() override { return nullptr; }
    ::ILDashVRInfo* GetDashVRInfo() override { return nullptr; }
    ILEasyrun* GetEasyrun() override { return nullptr; }
    ILPreviewer* GetPreviewer() override { return nullptr; }
    ILCamcorderIntake* GetCamcorderIntake() override { return nullptr; }
    ILContentsImporter* GetContentsImporter() override { return nullptr; }
    ILProjectManagement* GetProjectManagement() override { return nullptr; }
    ILLineInIntake* GetLineInIntake() override { return nullptr; }
    ILCapacityInformation* GetCapacityInformation() override { return &capacity; }
    // Throws whatever the test sets, unlike the getters built on Given, since there is no field
    // for this keeper.
    ILEffectKeeper& GetEffectKeeper() override { throw std::logic_error("no effect keeper"); }
    ILClipKeeper& GetClipKeeper() override { return Given(clipKeeper, "no clip keeper"); }
    ILPhotoKeeper& GetPhotoKeeper() override { return Given(photoKeeper, "no photo keeper"); }
    ILStyleKeeper& GetStyleKeeper() override { return Given(styleKeeper, "no style keeper"); }
    ILPageKeeper& GetPageKeeper() override { throw std::logic_error("no page keeper"); }
    ILDvdStructManager& GetDvdStructManager() override { return Given(structure, "no structure"); }
    ILAssetItemManager& GetAssetItemManager() override { return Given(catalogue, "no catalogue"); }
    const LString& GetModuleVersion() override { return m_version; }
    bool HasPendingContent() override { return false; }
    bool GetStateFlag() override { return ready; }
    void Reserved() override {}
    bool NeedsSaving() override { return false; }
    void RequestStop() override { ++m_log.stopRequests; }
    bool CanFinish() override {
        ++m_log.canFinishQueries;
        return canFinish;
    }
    void BurnImageAgain() override {}
    void EndBurning() override {}
    void AskBurnOneMoreDisc() override {}

    // Tells the observers, as the core's event thread does.
    void Notify(void* record) {
        // The change is marked before the observers are told; in the usual observable pattern a
        // notification without that mark reaches nobody.
        setChanged();
        notifyObservers(record);
    }

    FakeCapacity capacity;
    std::atomic<bool> ready{false};
    std::atomic<bool> canFinish{true};
    // The keepers handed out, when a test gives them (not owned); without one, asking throws.
    ILStyleKeeper* styleKeeper = nullptr;
    ILClipKeeper* clipKeeper = nullptr;
    ILPhotoKeeper* photoKeeper = nullptr;
    ILDvdStructManager* structure = nullptr;
    ILAssetItemManager* catalogue = nullptr;

private:
    // Private, so a core on the stack or a delete from outside does not compile and Release stays
    // the one way to end it.
    ~FakeDiscFlowKeeper() override = default;
    // Turns an optional pointer into the reference the interface asks for. A null styleKeeper, for
    // instance, ends in a logic_error reading "no style keeper" instead of a null reference.
    template <class Keeper> static Keeper& Given(Keeper* keeper, const char* missing) {
        if (keeper == nullptr) {
            throw std::logic_error(missing);
        }
        return *keeper;
    }
    FakeCoreLog& m_log;
    LString m_version{u"2.4.00.00000"};
};

} // namespace Velmora::ShellTesting
