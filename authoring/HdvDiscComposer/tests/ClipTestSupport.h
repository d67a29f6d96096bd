// Test doubles of media items with a fixed size, length and rate mode, and a builder of DVD
// structures (the real model) whose walk gives the clip lists the tests work on.
#pragma once

#include "BurnDiscClipInfo.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemVideo.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LSignalEvent.h"
#include "CoreKit/LString.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "Utility/LMediaFormat.h"
#include "Utility/LVideoTimeSpan.h"

#include "ModelDoubles/FakeAssetItem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace Velmora::Testing {

// An item of a file with a fixed record; clones share the path, file and record, not the span.
class FixedItem : public virtual ILAssetItem {
public:
    FixedItem(const LString& path, const LFile& file, std::shared_ptr<ILAssetItemInfo> info,
              const LVideoTimeSpan& span);
    unsigned long GetID() const override { return m_id; }
    TImage* ExtractImage(const LMediaFormat&, const LVideoTime&) override { return nullptr; }
    TImage* RequestImage(const LMediaFormat&, const LVideoTime&, QelObserver*) override { return nullptr; }
    std::shared_ptr<ILAssetItemInfo> ConvertTo(const LMediaFormat&) override { return {}; }
    void RequestConversion(const LMediaFormat&, QelObserver*) override {}
    bool GetThumbnailTime(long, LVideoTime&, long long&) override { return false; }
    const LString& GetPathName() override { return m_path; }
    void SetFile(const LFile& file) override { m_file = file; }
    const LFile& GetFile() override { return m_file; }
    void AdoptInfo(const LMediaFormat&) override {}
    std::shared_ptr<ILAssetItemInfo> CreateInfo(const LFile&, const LMediaFormat&, const LVideoTimeSpan&) override {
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
    FixedItem(const FixedItem& other);

private:
    unsigned long m_id;
    LString m_path;
    LFile m_file;
    std::shared_ptr<ILAssetItemInfo> m_info;
    LVideoTimeSpan m_span;
};

class FixedVideoItem : public FixedItem, public ILAssetItemVideo {
public:
    using FixedItem::FixedItem;
    std::shared_ptr<ILAssetItem> Clone() override { return std::shared_ptr<FixedVideoItem>(new FixedVideoItem(*this)); }
};

class FixedAudioItem : public FixedItem, public ILAssetItemAudio {
public:
    using FixedItem::FixedItem;
    std::shared_ptr<ILAssetItem> Clone() override { return std::shared_ptr<FixedAudioItem>(new FixedAudioItem(*this)); }
};

// A source file of `bytes` bytes lasting `durationMs` (PAL), constant or variable rate.
struct SourceFile {
    const char16_t* path;
    long long durationMs;
    uint64_t bytes;
    bool constant = true;
};

// The picture and sound items of `file` using the stretch [inMs, outMs].
struct ItemPair {
    std::shared_ptr<ILAssetItem> video;
    std::shared_ptr<ILAssetItem> audio;
};
ItemPair MakeItems(const SourceFile& file, long long inMs, long long outMs);
// The same using frames.
ItemPair MakeItemsAtFrames(const SourceFile& file, long long inFrame, long long outFrame);

// A real DVD structure, emptied and released with the builder.
class ProjectBuilder {
public:
    ProjectBuilder();
    ~ProjectBuilder();
    ProjectBuilder(const ProjectBuilder&) = delete;
    ProjectBuilder& operator=(const ProjectBuilder&) = delete;

    ILDvdStructManager& Structure() { return *m_structure; }
    // Appends a title; answers its index.
    unsigned AddTitle(const char16_t* name);
    // Appends a cut to the title; answers its index.
    unsigned AddCut(unsigned title, const char16_t* name = u"Cut");
    void AddUnit(unsigned title, unsigned cut, const ItemPair& items);
    // One title, one cut per item pair.
    void AddCutsToNewTitle(std::initializer_list<ItemPair> units);
    // Walks the structure into `list`; the walk's result.
    bool Walk(BurnDiscClipInfoList& list);

private:
    ILDvdStructManager* m_structure;
    LSignalEvent m_abort;
};

// Chooses PAL for each test.
class ClipTest : public ::testing::Test {
protected:
    void SetUp() override;
};

// Milliseconds of `frames` PAL frames.
constexpr long long FramesMs(long long frames) {
    return frames * 40;
}

} // namespace Velmora::Testing
