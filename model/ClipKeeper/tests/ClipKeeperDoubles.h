// Test doubles of the media registry and its items, and the fixture every movie-manager test uses.
#pragma once

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemVideo.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "QelThread/QelObserver.h"
#include "Utility/LMediaFormat.h"
#include "Utility/LVideoTimeSpan.h"

#include "ModelDoubles/FakeAssetItem.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {

class ILActionRunnerManager;
class ILClipKeeper;
class ILDvdStructManager;
class ILStructCut;
class ILStructCutList;
class LClipKeeperCommandResult;
class LVideoSource;
struct LAudioFormat;
struct LVideoFormat;

namespace Testing {

class FakeRegistry;

// An item of a registered file: its span is the whole file, its source record the format it was
// registered with (none when the file has no usable format).
class FakeItem : public virtual ILAssetItem {
public:
    FakeItem(FakeRegistry& registry, unsigned long id, const LFile& file,
             std::shared_ptr<ILAssetItemInfo> info, const LVideoTimeSpan& span);
    unsigned long GetID() const override { return m_id; }
    TImage* ExtractImage(const LMediaFormat&, const LVideoTime&) override { return nullptr; }
    // Answers at once, on the calling thread, that no picture could be extracted.
    TImage* RequestImage(const LMediaFormat&, const LVideoTime&, QelObserver* observer) override;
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

protected:
    FakeRegistry* m_registry;
    unsigned long m_id;
    LFile m_file;
    std::shared_ptr<ILAssetItemInfo> m_info;
    LVideoTimeSpan m_span;
};

class FakeVideoItem final : public FakeItem, public ILAssetItemVideo {
public:
    using FakeItem::FakeItem;
    std::shared_ptr<ILAssetItem> Clone() override;
};

class FakeAudioItem final : public FakeItem, public ILAssetItemAudio {
public:
    using FakeItem::FakeItem;
    std::shared_ptr<ILAssetItem> Clone() override;
};

// The registry double: answers for the files it was told about, by path, and logs what it was asked.
class FakeRegistry final : public ILAssetItemManager {
public:
    // What registering `path` as a movie (or as audio) gives: an item with this format (a null
    // format gives an item without one) and a span of `durationMs`.
    void AddVideo(const LString& path, const LMediaFormat* format, long long durationMs);
    void AddAudio(const LString& path, const LMediaFormat* format, long long durationMs);

    void Release() override {}
    std::shared_ptr<ILAssetItem> RegisterVideoWithFormat(const LFile&, const LMediaFormat&) override {
        return {};
    }
    std::shared_ptr<ILAssetItem> RegisterVideo(const LFile& file) override;
    std::shared_ptr<ILAssetItem> RegisterAudioWithFormat(const LFile&, const LMediaFormat&) override {
        return {};
    }
    std::shared_ptr<ILAssetItem> RegisterAudio(const LFile& file) override;
    std::shared_ptr<ILAssetItem> RegisterPictureWithFormat(const LFile&, const LMediaFormat&) override {
        return {};
    }
    std::shared_ptr<ILAssetItem> RegisterPicture(const LFile&) override { return {}; }
    void AddItem(const std::shared_ptr<ILAssetItem>&) override {}
    std::shared_ptr<ILAssetItem> FindItem(unsigned long) override { return {}; }
    void RemoveItem(unsigned long id) override { removed.push_back(id); }
    void RemoveItems(ILAssetItemList) override {}
    void RemoveUnusedItems() override {}
    void Synchronize() override {}
    void CancelConversions() override {}
    std::vector<std::shared_ptr<ILAssetItem>> GetItems() override { return {}; }
    ILFormatShifterManager* GetFormatShifterManager() override { return nullptr; }
    void RecomputeTimes() override { ++recomputed; }

    unsigned long NextId() { return ++m_lastId; }

    int registrations = 0;
    int recomputed = 0;
    int imageRequests = 0;
    std::vector<unsigned long> removed;

private:
    struct Entry {
        std::shared_ptr<ILAssetItemInfo> info;
        long long durationMs = 0;
    };
    template <class Item>
    std::shared_ptr<ILAssetItem> make(const std::map<std::u16string, Entry>& entries, const LFile& file);

    std::map<std::u16string, Entry> m_videos;
    std::map<std::u16string, Entry> m_audios;
    unsigned long m_lastId = 0;
};

// Keeps a copy of every result it is shown.
class ResultRecorder final : public QelObserver {
public:
    void update(QelObservable& observable, void* record) override;
    std::vector<LClipKeeperCommandResult> results;
};

// A test name made of the letters and digits of `what`, other characters as '_'.
std::string CaseName(const std::string& what);

// Formats the tests build movies from. The duration is a time under the current video system.
LVideoFormat MovieFormat(int codec, unsigned width, unsigned height, unsigned aspectX, unsigned aspectY,
                         unsigned frameRate, long long durationMs);
// A 720x480 4:3 DV NTSC movie, or a 720x576 one for PAL.
LVideoFormat DvFormat(bool pal, long long durationMs);
LAudioFormat StereoFormat(long long durationMs);

// A structure, a runner and a manager over the registry double, PAL chosen; per test.
class ClipKeeperTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A scratch file path; `name` is a file name.
    LString PathOf(const std::string& name) const;
    // Registers a PAL DV movie of `durationMs` at `name` (video and audio in the one file) and
    // returns the source for it.
    LVideoSource AddPalMovie(const std::string& name, long long durationMs);
    // The result of the one command run since the recorder was last cleared.
    const LClipKeeperCommandResult& OnlyResult();
    // Appends to `list` a cut of a movie `name` of `format`, captioned with its name, not selected.
    ILStructCut* AddCut(ILStructCutList& list, const std::string& name, const LVideoFormat& format);
    ILStructCut* AddPalCut(ILStructCutList& list, const std::string& name, long long ms = 10000);

    FakeRegistry registry;
    ResultRecorder recorder;
    ILActionRunnerManager* runners = nullptr;
    ILDvdStructManager* structure = nullptr;
    ILClipKeeper* keeper = nullptr;
    std::string folder;
};

// The manager over the real media registry and the generated fixtures, NTSC chosen. The runners
// go first at the end, so that no threaded command outlives the manager.
class RealMediaTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    static LVideoSource Fixture(const char* name);

    ILAssetItemManager* registry = nullptr;
    ILActionRunnerManager* runners = nullptr;
    ILDvdStructManager* structure = nullptr;
    ILClipKeeper* keeper = nullptr;
    ResultRecorder recorder;
};

} // namespace Testing
} // namespace Velmora
