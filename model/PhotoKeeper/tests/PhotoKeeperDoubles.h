// Test doubles of the media catalogue and the effect keeper, and the fixture of the still-manager tests.
#pragma once

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "EffectKeeper/ILTransitionContainer.h"
#include "EffectKeeper/ILTransitionDataSceneChange.h"
#include "PhotoKeeper/LPhotoKeeperCommandResult.h"
#include "QelThread/QelObserver.h"
#include "TBaseU/TMovieImageProvider.h"
#include "Utility/LMediaFormat.h"
#include "Utility/LVideoTimeSpan.h"

#include "ModelDoubles/FakeAssetItem.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora {

class ILActionRunnerManager;
class ILDvdStructManager;
class ILPhotoKeeper;
class ILStructStillList;

namespace Testing {

// An item of a file: its span, its source record (none for music without a usable format).
class FakeItem : public virtual ILAssetItem {
public:
    FakeItem(unsigned long id, const LFile& file, std::shared_ptr<ILAssetItemInfo> info,
             const LVideoTimeSpan& span)
        : m_id(id), m_file(file), m_info(std::move(info)), m_span(span) {}
    std::shared_ptr<ILAssetItem> Clone() override { return {}; }
    unsigned long GetID() const override { return m_id; }
    TImage* ExtractImage(const LMediaFormat&, const LVideoTime&) override { return nullptr; }
    TImage* RequestImage(const LMediaFormat&, const LVideoTime&, QelObserver*) override { return nullptr; }
    std::shared_ptr<ILAssetItemInfo> ConvertTo(const LMediaFormat&) override { return {}; }
    void RequestConversion(const LMediaFormat&, QelObserver*) override {}
    bool GetThumbnailTime(long, LVideoTime&, long long&) override { return false; }
    const LString& GetPathName() override { return m_file.GetPathName(); }
    void SetFile(const LFile& file) override { m_file = file; }
    const LFile& GetFile() override { return m_file; }
    void AdoptInfo(const LMediaFormat&) override {}
    std::shared_ptr<ILAssetItemInfo> CreateInfo(const LFile&, const LMediaFormat&,
                                                const LVideoTimeSpan&) override {
        return {};
    }
    std::shared_ptr<ILAssetItemInfo> GetSourceInfo() override { return m_info; }
    std::shared_ptr<ILAssetItemInfo> FindInfo(const LMediaFormat&) override { return {}; }
    std::shared_ptr<ILAssetItemInfo> FindInfoByID(unsigned long) override { return {}; }
    void AddInfo(std::shared_ptr<ILAssetItemInfo>) override {}
    const LVideoTimeSpan& GetSpan() override { return m_span; }
    void SetSpan(const LVideoTimeSpan& span) override { m_span = span; }
    void RecomputeTimes() override {}
    void SetFormat(const LMediaFormat&) override {}

private:
    unsigned long m_id;
    LFile m_file;
    std::shared_ptr<ILAssetItemInfo> m_info;
    LVideoTimeSpan m_span;
};

class FakePicture final : public FakeItem, public ILAssetItemPicture {
public:
    using FakeItem::FakeItem;
    TImage* CreateImage() override { return nullptr; }
    void SetPictureTag(long tag) override { m_tag = tag; }
    long GetPictureTag() override { return m_tag; }

private:
    long m_tag = 0;
};

class FakeMusic final : public FakeItem, public ILAssetItemAudio {
public:
    using FakeItem::FakeItem;
};

// The catalogue double: a picture is any file whose name ends in ".png"; music is a file whose name
// was given a length with SetMusicLength (by file name, so copies count); other files registered as
// music give an item without format, and "throws.mp3" throws FileErrorException. Thread-safe.
class FakeCatalogue final : public ILAssetItemManager {
public:
    void SetMusicLength(const std::u16string& fileName, long long ms) { m_music[fileName] = ms; }

    void Release() override {}
    std::shared_ptr<ILAssetItem> RegisterVideoWithFormat(const LFile&, const LMediaFormat&) override {
        return {};
    }
    std::shared_ptr<ILAssetItem> RegisterVideo(const LFile&) override { return {}; }
    std::shared_ptr<ILAssetItem> RegisterAudioWithFormat(const LFile&, const LMediaFormat&) override {
        return {};
    }
    std::shared_ptr<ILAssetItem> RegisterAudio(const LFile& file) override;
    std::shared_ptr<ILAssetItem> RegisterPictureWithFormat(const LFile&, const LMediaFormat&) override {
        return {};
    }
    std::shared_ptr<ILAssetItem> RegisterPicture(const LFile& file) override;
    void AddItem(const std::shared_ptr<ILAssetItem>&) override {}
    std::shared_ptr<ILAssetItem> FindItem(unsigned long) override { return {}; }
    void RemoveItem(unsigned long id) override;
    void RemoveItems(ILAssetItemList) override {}
    void RemoveUnusedItems() override {}
    void Synchronize() override {}
    void CancelConversions() override {}
    std::vector<std::shared_ptr<ILAssetItem>> GetItems() override { return {}; }
    ILFormatShifterManager* GetFormatShifterManager() override { return nullptr; }
    void RecomputeTimes() override {}

    std::vector<unsigned long> Removed();
    std::vector<std::u16string> Registered();

private:
    std::mutex m_mutex;
    std::map<std::u16string, long long> m_music;
    std::vector<unsigned long> m_removed;
    std::vector<std::u16string> m_registered;
    unsigned long m_lastId = 0;
};

struct FakeEffect {
    GUID guid;
    std::u16string name;
    int durationMs;
};

// The scene-change entry double with a fixed list of effects.
class FakeSceneChange final : public ILTransitionDataSceneChange {
public:
    FakeSceneChange(const GUID& plugin, std::vector<FakeEffect> effects);
    const GUID* GetGuid() const override { return &m_plugin; }
    const LString& GetName() const override { return m_name; }
    int GetEffectCount() override { return static_cast<int>(m_effects.size()); }
    ITransition* CreateEffect(int) override { return nullptr; }
    ITransition* CreateTransition(const GUID*) override { return nullptr; }
    LString GetEffectName(int index) override;
    GUID GetEffectGuid(int index) override;
    int GetEffectDuration(int index) override;

private:
    bool has(int index) const { return index >= 0 && static_cast<size_t>(index) < m_effects.size(); }
    GUID m_plugin;
    LString m_name;
    std::vector<FakeEffect> m_effects;
};

// Hands out containers of category 3 holding the one entry (none when it has no entry).
class FakeEffectKeeper final : public ILEffectKeeper {
public:
    explicit FakeEffectKeeper(ILTransitionDataSceneChange* entry) : m_entry(entry) {}
    void Release() override {}
    ITransition* CreateTransition(const GUID*, const GUID*) override { return nullptr; }
    ILTransitionContainer* GetTransitionContainer(int category) override;
    int containersMade = 0;
    int containersReleased = 0;

private:
    ILTransitionDataSceneChange* m_entry;
};

// Accepts every still the image library knows, as the media engine would.
class StillGate final : public TMovieImageProvider {
public:
    TImage* CreateMovieImage(const void*, size_t) override { return nullptr; }
    bool IsSupported(const void* bytes, size_t length) override;
    uint32_t GetImageType(const char16_t*) override { return 0; }
};

// Keeps a copy of every result it is shown; waits for a final one (completed, aborted, failed).
class ResultRecorder final : public QelObserver {
public:
    void update(QelObservable& observable, void* record) override;
    bool WaitForEnd(int count = 1);
    std::vector<LPhotoKeeperCommandResult> Results();
    // Called on the reporting thread after each record is kept.
    std::function<void(const LPhotoKeeperCommandResult&)> onResult;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<LPhotoKeeperCommandResult> m_results;
    int m_ends = 0;
};

GUID MakeGuid(uint32_t first);
extern const GUID kDefaultTransition; // {44DC170E-059C-4735-ADE2-CB230500A49F}

// A structure, a runner and a manager over the doubles, PAL chosen, per test.
class PhotoKeeperTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Remakes the manager over an effect list.
    void UseEffects(std::vector<FakeEffect> effects);
    // Writes a 4 x 3 PNG named `name` into `folder` and answers its path.
    std::u16string WritePicture(const std::string& folder, const std::string& name);
    // A list of `count` stills named A, B, C, ... added straight to the structure.
    ILStructStillList* ListOf(unsigned count);

    FakeCatalogue catalogue;
    std::unique_ptr<FakeSceneChange> entry;
    std::unique_ptr<FakeEffectKeeper> effects;
    ResultRecorder recorder;
    StillGate gate;
    std::string folder;
    ILActionRunnerManager* runners = nullptr;
    ILDvdStructManager* structure = nullptr;
    ILPhotoKeeper* keeper = nullptr;
};

} // namespace Testing
} // namespace Velmora
