// Test doubles of the media items and the catalogue, and helpers that build units and cuts.
#pragma once

#include "AssetItem/ILAssetItem.h"
#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItem/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemVideo.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "Utility/LMediaFormat.h"
#include "Utility/LVideoTimeSpan.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Velmora::Testing {

// A version record that only carries a format.
class FakeInfo : public ILAssetItemInfo {
public:
    explicit FakeInfo(std::unique_ptr<LMediaFormat> format) : m_format(std::move(format)) {}
    unsigned long GetID() const override { return 1; }
    const LMediaFormat* GetFormat() const override { return m_format.get(); }
    const LFile& GetFile() const override { return m_file; }
    bool IsTemporary() const override { return false; }
    bool IsConverted() const override { return false; }
    unsigned long GetUserValue() const override { return 0; }
    void SetFile(const LFile& file) override { m_file = file; }
    void SetTemporary(bool) override {}
    void SetConverted(bool) override {}
    void SetUserValue(unsigned long) override {}
    void SetReserved(unsigned long) override {}
    void SetSpan(const LVideoTimeSpan& span) override { m_span = span; }
    const LVideoTimeSpan& GetSpan() const override { return m_span; }
    bool IsSource() const override { return true; }
    void SetSource(bool) override {}
    ILAssetItemInfo* CloneWithID(unsigned long) const override { return nullptr; }

private:
    std::unique_ptr<LMediaFormat> m_format;
    LFile m_file;
    LVideoTimeSpan m_span;
};

// What every fake item records about frame requests made of it (shared by an item and its clones).
struct FrameRequests {
    std::mutex mutex;
    std::vector<QelObserver*> asyncObservers;
    std::atomic<int> asyncCount{0};
    std::atomic<int> syncCount{0};
    // Made for each synchronous extraction; null for none.
    std::function<TImage*()> syncImage;
};

// A media item with an id, a path, a span and an optional source record. Clones get the next id and
// share the path, the record and the request log.
class FakeItem : public virtual ILAssetItem {
public:
    FakeItem(const char16_t* path, long long inMs, long long outMs);
    unsigned long GetID() const override { return m_id; }
    TImage* ExtractImage(const LMediaFormat& target, const LVideoTime& position) override;
    TImage* RequestImage(const LMediaFormat& target, const LVideoTime& position,
                         QelObserver* observer) override;
    std::shared_ptr<ILAssetItemInfo> ConvertTo(const LMediaFormat&) override { return {}; }
    void RequestConversion(const LMediaFormat&, QelObserver*) override {}
    bool GetThumbnailTime(long, LVideoTime&, long long&) override { return false; }
    const LString& GetPathName() override { return m_path; }
    void SetFile(const LFile&) override {}
    const LFile& GetFile() override { return m_file; }
    void AdoptInfo(const LMediaFormat&) override {}
    std::shared_ptr<ILAssetItemInfo> CreateInfo(const LFile&, const LMediaFormat&,
                                                const LVideoTimeSpan&) override {
        return {};
    }
    std::shared_ptr<ILAssetItemInfo> GetSourceInfo() override { return m_source; }
    std::shared_ptr<ILAssetItemInfo> FindInfo(const LMediaFormat&) override { return {}; }
    std::shared_ptr<ILAssetItemInfo> FindInfoByID(unsigned long) override { return {}; }
    void AddInfo(std::shared_ptr<ILAssetItemInfo>) override {}
    const LVideoTimeSpan& GetSpan() override { return m_span; }
    void SetSpan(const LVideoTimeSpan& span) override { m_span = span; }
    void RecomputeTimes() override {}
    void SetFormat(const LMediaFormat&) override {}

    void SetSource(std::unique_ptr<LMediaFormat> format) {
        m_source = std::make_shared<FakeInfo>(std::move(format));
    }
    FrameRequests& Requests() { return *m_requests; }
    void SetId(unsigned long id) { m_id = id; }

protected:
    FakeItem(const FakeItem& other);

private:
    unsigned long m_id;
    LString m_path;
    LFile m_file;
    LVideoTimeSpan m_span;
    std::shared_ptr<ILAssetItemInfo> m_source;
    std::shared_ptr<FrameRequests> m_requests;
};

class FakeVideoItem : public FakeItem, public ILAssetItemVideo {
public:
    using FakeItem::FakeItem;
    std::shared_ptr<ILAssetItem> Clone() override {
        return std::shared_ptr<FakeVideoItem>(new FakeVideoItem(*this));
    }
};

class FakeAudioItem : public FakeItem, public ILAssetItemAudio {
public:
    using FakeItem::FakeItem;
    std::shared_ptr<ILAssetItem> Clone() override {
        return std::shared_ptr<FakeAudioItem>(new FakeAudioItem(*this));
    }
};

std::shared_ptr<FakeVideoItem> MakeVideo(const char16_t* path, long long inMs, long long outMs);
std::shared_ptr<FakeAudioItem> MakeAudio(const char16_t* path, long long inMs, long long outMs);
// A movie item whose source record is an LVideoFormat with these fields (PAL otherwise).
std::shared_ptr<FakeVideoItem> MakeFormattedVideo(const char16_t* path, long long durationMs, int codec,
                                                  unsigned width, unsigned height, unsigned aspectX,
                                                  unsigned aspectY);
// An audio item whose source record is an LAudioFormat.
std::shared_ptr<FakeAudioItem> MakeFormattedAudio(const char16_t* path, long long durationMs, int mode,
                                                  unsigned channels, unsigned bitRate);

// The catalogue double: counts RemoveUnusedItems; everything else answers empty.
class FakeCatalogue : public ILAssetItemManager {
public:
    FakeCatalogue() = default;
    ~FakeCatalogue() override = default;
    void Release() override {}
    std::shared_ptr<ILAssetItem> RegisterVideoWithFormat(const LFile&, const LMediaFormat&) override {
        return {};
    }
    std::shared_ptr<ILAssetItem> RegisterVideo(const LFile&) override { return {}; }
    std::shared_ptr<ILAssetItem> RegisterAudioWithFormat(const LFile&, const LMediaFormat&) override {
        return {};
    }
    std::shared_ptr<ILAssetItem> RegisterAudio(const LFile&) override { return {}; }
    std::shared_ptr<ILAssetItem> RegisterPictureWithFormat(const LFile&, const LMediaFormat&) override {
        return {};
    }
    std::shared_ptr<ILAssetItem> RegisterPicture(const LFile&) override { return {}; }
    void AddItem(const std::shared_ptr<ILAssetItem>&) override {}
    std::shared_ptr<ILAssetItem> FindItem(unsigned long) override { return {}; }
    void RemoveItem(unsigned long) override {}
    void RemoveItems(ILAssetItemList) override {}
    void RemoveUnusedItems() override { ++removeUnusedCount; }
    void Synchronize() override {}
    void CancelConversions() override {}
    std::vector<std::shared_ptr<ILAssetItem>> GetItems() override { return {}; }
    ILFormatShifterManager* GetFormatShifterManager() override { return nullptr; }
    void RecomputeTimes() override {}

    int removeUnusedCount = 0;
};

// Chooses PAL (40 ms a frame) and puts the catalogue double in place for each test.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    FakeCatalogue catalogue;
};

// Expects `action` to throw `Exception` with exactly `message`.
template <class Exception> void expectThrowWith(const std::function<void()>& action, const char* message) {
    try {
        action();
        ADD_FAILURE() << "no exception, expected " << message;
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), message);
    }
}

// The span of an item as in and out milliseconds.
std::pair<long long, long long> SpanMs(const std::shared_ptr<ILAssetItem>& item);

} // namespace Velmora::Testing
