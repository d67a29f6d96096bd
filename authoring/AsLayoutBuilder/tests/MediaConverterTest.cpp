// Tests of the background-music, slide-show WAVE and visual converters: real conversions of the media
// fixtures through the catalogue's conversion queue, and scripted items for failures and aborts.
#include "AudioAssetItemConverter.h"
#include "ConvertNotifier.h"
#include "ConvertObservable.h"
#include "ConvertedEvent.h"
#include "LayoutTestSupport.h"
#include "VisualAssetItemConverter.h"

#include "AsLayoutBuilder/AsLayoutBuilderCodes.h"
#include "AsLayoutBuilder/GenerationExceptions.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "DiscLayout/LGlyphCoordinate.h"
#include "FormatShifter/LConvertCommandResult.h"
#include "Utility/LGuid.h"
#include "Utility/LPictureFormat.h"
#include "Utility/LTextProperty.h"
#include "Utility/LVideoSystemSetting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace Velmora;
using LayoutTest::Fixture;
using LayoutTest::Structure;

// Stands in for a picture that has a format but no image: CreateImage yields null and the path
// leads nowhere. That is enough for a menu background, and it also serves as an item whose format
// is not a sound format.
class ConvertedPicture : public Testing::FakeAssetItem, public ILAssetItemPicture {
public:
    ConvertedPicture() : FakeAssetItem(u"/nowhere/picture.png", 0, 0) {
        SetSource(std::make_unique<LPictureFormat>());
    }
    TImage* CreateImage() override { return nullptr; }
    void SetPictureTag(long) override {}
    long GetPictureTag() override { return 0; }
};

// A sound item whose conversion fails (error 7) at once, or never reports.
class ScriptedSound : public LayoutTest::AudioItem {
public:
    // The source format has to be set here because the converters choose by it: an MP3 needs
    // conversion for burning, so the item gets into the conversion list without a real file behind
    // it.
    ScriptedSound(bool fails) : AudioItem(u"/media/failing.mp3", 0, 3000), m_fails(fails) {
        auto format = std::make_unique<LAudioFormat>();
        format->codec = LAudioFormat::AC_MP3;
        format->channels = 2;
        format->samplingRate = 44100;
        SetSource(std::move(format));
    }
    // The failure is reported on the calling thread, before this method returns, so a converter
    // must cope with a result that arrives while it is still making the request. With `fails`
    // false the observer is never called, and the caller is left waiting until something else ends
    // the run.
    void RequestConversion(const LMediaFormat&, QelObserver* observer) override {
        ++requests;
        if (m_fails) {
            LConvertCommandResult result(static_cast<LCommandId>(12000));
            // The result carries this item's own ID, so that the receiver can match the failure to
            // the item that was asked for.
            result.SetAssetItemID(static_cast<uint32_t>(GetID()));
            result.SetResult(COMMAND_RESULT_FAILED);
            result.SetError(static_cast<ERROR_CODE>(7));
            // Both the source and the result are locals, valid just for the length of the update
            // call; an observer that needs them later has to copy them.
            ConvertObservable source;
            observer->update(source, &result);
        }
    }
    // Atomic because the abort test polls it from a second thread while the run's thread counts
    // the request.
    std::atomic<int> requests{0};

private:
    bool m_fails;
};

class MediaConverter : public testing::Test {
protected:
    void SetUp() override {
        LVideoTime::SetVideoSystem(VS_NTSC);
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
        notifier = std::make_unique<ConvertNotifier>(observable);
        observable.addObserver(&sent);
        // Only the first and third stages have time, 100 each. A finished first stage is therefore
        // 100 of 200, which is the 50 per cent the music test expects; changing these figures
        // changes that expectation.
        estimate.seconds = {100, 0, 100, 0, 0, 0};
        abortEvent.Reset();
        LayoutTest::RemakeUniqueFolders();
    }
    // Detaches `sent` before the fixture's members are destroyed, so the observable does not keep
    // a pointer to it.
    void TearDown() override { observable.removeObserver(&sent); }
    // A menu of the top group with `music` as its background music.
    void MenuWithMusic(std::shared_ptr<ILAssetItem> music) {
        structure.manager->GetStructDvd()->GetTopMenuGroup()->CreateStructMenu(
            std::make_shared<ConvertedPicture>(), std::move(music), nullptr, LGuid(), LGuid(),
            LGlyphCoordinate(), LTextProperty());
    }
    // Gives the test a single empty still list at index 0. Lists are deleted from the front until
    // the count is zero, and the returned reference is to a list held by the manager, so a second
    // call invalidates the first reference.
    ILStructStillList& StillList() {
        while (structure.manager->GetStillListCount() > 0) {
            structure.manager->DeleteStillList(0);
        }
        structure.manager->MakeStillList();
        return *structure.manager->GetStillList(0);
    }

    struct Sent : QelObserver {
        void update(QelObservable&, void* record) override {
            // Copies the record, as the pointer is not known to outlive the call. The cast from
            // void* is unchecked and relies on the notifier sending an LGenerationResult.
            last = *static_cast<LGenerationResult*>(record);
            ++count;
        }
        LGenerationResult last;
        int count = 0;
    } sent;
    Structure structure;
    // Declared before the notifier that is built on it, so that it is destroyed after the
    // notifier.
    ConvertObservable observable;
    std::unique_ptr<ConvertNotifier> notifier;
    StageTimeEstimate estimate;
    ConvertedEvent abortEvent;
};

TEST_F(MediaConverter, BackgroundMusicIsConvertedThroughTheQueueForBurning) {
    std::shared_ptr<ILAssetItem> music = GetAssetItemManager()->RegisterAudio(LFile(Fixture("tone.mp3"), 0));
    ASSERT_NE(music, nullptr);
    MenuWithMusic(music);
    AudioAssetItemConverter converter(*notifier, *structure.manager, *GetAssetItemManager(), &abortEvent);

    // Estimating fills the conversion list and StartConvert then works through it, so the order of
    // the two calls matters.
    converter.EstimateForBurning();
    ASSERT_EQ(converter.GetConversionList()->GetCount(), 1u);
    converter.StartConvert(estimate, nullptr);

    AssetItemConversionInfo& info = converter.GetConversionList()->GetReferenceAt(0);
    EXPECT_EQ(info.GetState(), AssetItemConversionInfo::STATE_DONE);
    // Checked before the cast to unsigned long below, where a negative ID would turn into a huge
    // one and the lookup would fail for a misleading reason.
    ASSERT_GE(info.GetOutputInfoId(), 0);
    std::shared_ptr<ILAssetItemInfo> rendition = music->FindInfoByID(static_cast<unsigned long>(info.GetOutputInfoId()));
    ASSERT_NE(rendition, nullptr);
    const auto* format = dynamic_cast<const LAudioFormat*>(rendition->GetFormat());
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->codec, LAudioFormat::AC_AC3);
    EXPECT_EQ(sent.last.GetStage(), 1u);
    EXPECT_EQ(sent.last.GetProgress(), 50u) << "the whole first of two equal stages";
    EXPECT_FALSE(notifier->IsFailed());

    // For quick preview an MP3 is used as it is.
    converter.EstimateForQuickPreview();
    // The list held one entry after the burning estimate, so zero also shows that a new estimate
    // replaces the former plan instead of adding to it.
    EXPECT_EQ(converter.GetConversionList()->GetCount(), 0u);
}

TEST_F(MediaConverter, AFailedMusicItemNamesItsFileAndStopsTheRun) {
    auto failing = std::make_shared<ScriptedSound>(true);
    MenuWithMusic(failing);
    AudioAssetItemConverter converter(*notifier, *structure.manager, *GetAssetItemManager(), &abortEvent);
    converter.EstimateForBurning();
    // The failure comes out twice: as an exception that ends the run and as a result kept by the
    // notifier. The lines below check that error 7 from the scripted item gets there unchanged,
    // along with one failed file.
    EXPECT_THROW(converter.StartConvert(estimate, nullptr), ConversionFailedException);
    EXPECT_TRUE(notifier->IsFailed());
    EXPECT_EQ(notifier->GetResult().GetError(), static_cast<ERROR_CODE>(7));
    EXPECT_EQ(notifier->GetResult().GetFailedFiles().GetCount(), 1u);
}

TEST_F(MediaConverter, AConversionThatNeverReportsEndsWithTheRunsAbort) {
    auto silent = std::make_shared<ScriptedSound>(false);
    MenuWithMusic(silent);
    AudioAssetItemConverter converter(*notifier, *structure.manager, *GetAssetItemManager(), &abortEvent);
    converter.EstimateForBurning();
    // Waits for the request to be counted, so the abort meets a run that has already asked for its
    // conversion and not one that has yet to begin.
    std::thread canceller([&] {
        while (silent->requests.load() == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The shared event is set before Abort is called, as in an abort of the whole run, where
        // the converter is given the event in its constructor.
        abortEvent.Set();
        converter.Abort();
    });
    // Must return normally: an aborted music run neither throws nor marks the notifier as failed,
    // unlike the failed item in the test before.
    converter.StartConvert(estimate, nullptr);
    // The thread uses `silent` and `converter` by reference, so it has to end before they go out
    // of scope.
    canceller.join();
    EXPECT_NE(converter.GetConversionList()->GetReferenceAt(0).GetState(), AssetItemConversionInfo::STATE_DONE);
    EXPECT_FALSE(notifier->IsFailed());
}

TEST_F(MediaConverter, SlideShowMp3BecomesA48kStereoWaveItem) {
    std::shared_ptr<ILAssetItem> music = GetAssetItemManager()->RegisterAudio(LFile(Fixture("tone.mp3"), 0));
    ASSERT_NE(music, nullptr);
    SlideShowAudioAssetItemConverter converter(*GetAssetItemManager());
    std::shared_ptr<ILAssetItem> wave = converter.ConvertMp3(music);
    ASSERT_NE(wave, nullptr);
    // A new item is expected, not the MP3 with another rendition added; its own source format is
    // the 48 kHz stereo LPCM checked below.
    ASSERT_NE(wave, music);
    const auto* format = dynamic_cast<const LAudioFormat*>(wave->GetSourceInfo()->GetFormat());
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->codec, LAudioFormat::AC_LPCM);
    EXPECT_EQ(format->samplingRate, 48000u);
    EXPECT_EQ(format->channels, 2u);

    // An item without sound format is used as it is.
    auto picture = std::make_shared<ConvertedPicture>();
    EXPECT_EQ(converter.ConvertMp3(picture), picture);
    // This converter is given no notifier, so the exception is how the caller learns of the
    // failure.
    EXPECT_THROW(converter.ConvertMp3(std::make_shared<ScriptedSound>(true)), ConversionFailedException);
}

TEST_F(MediaConverter, StillsAreConvertedForBurningAndTheContentsPlanTakesTheResults) {
    std::shared_ptr<ILAssetItem> item = GetAssetItemManager()->RegisterPicture(LFile(Fixture("still.png"), 0));
    auto picture = std::dynamic_pointer_cast<ILAssetItemPicture>(item);
    ASSERT_NE(picture, nullptr);
    StillList().MakeStructStill(picture);
    AssetItemConversionList contents;
    // The converter gets `contents` by reference. Collect enters the still in its own list and in
    // this one, and StartConvert has to bring both entries to STATE_DONE.
    VisualAssetItemConverter converter(*notifier, *structure.manager, *GetAssetItemManager(), &abortEvent, contents);

    converter.Collect(2, 8000000);
    ASSERT_EQ(converter.GetConversionList().GetCount(), 1u);
    ASSERT_EQ(contents.GetCount(), 1u);
    converter.StartConvert(estimate);

    EXPECT_EQ(converter.GetConversionList().GetReferenceAt(0).GetState(), AssetItemConversionInfo::STATE_DONE);
    AssetItemConversionInfo& adopted = contents.GetReferenceAt(0);
    EXPECT_EQ(adopted.GetState(), AssetItemConversionInfo::STATE_DONE);
    ASSERT_GE(adopted.GetOutputInfoId(), 0);
    // A path equal to the source's would mean that the plan still points at the unconverted
    // picture.
    EXPECT_NE(adopted.GetConvertedFilePath().Text(), item->GetPathName().Text());
    EXPECT_EQ(sent.last.GetStage(), 3u);
}

TEST_F(MediaConverter, AVisualRunWithoutTargetsReturnsAtOnce) {
    std::shared_ptr<ILAssetItem> item = GetAssetItemManager()->RegisterPicture(LFile(Fixture("still.png"), 0));
    StillList().MakeStructStill(std::dynamic_pointer_cast<ILAssetItemPicture>(item));
    AssetItemConversionList contents;
    VisualAssetItemConverter converter(*notifier, *structure.manager, *GetAssetItemManager(), nullptr, contents);
    // The first argument decides whether the still gets a target: 2 in the test above leads to a
    // conversion, 3 here leaves the entry with nothing to convert.
    converter.Collect(3, 8000000);
    ASSERT_EQ(converter.GetConversionList().GetCount(), 1u) << "a still without target is still planned";
    const auto start = std::chrono::steady_clock::now();
    converter.StartConvert(estimate);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // An entry without target must still end as done, or whoever reads the contents plan would
    // take it for unfinished.
    EXPECT_EQ(contents.GetReferenceAt(0).GetState(), AssetItemConversionInfo::STATE_DONE);
}

TEST_F(MediaConverter, AVisualItemWithoutSourceFailsAtOnceInsteadOfWaiting) {
    AssetItemConversionList contents;
    VisualAssetItemConverter converter(*notifier, *structure.manager, *GetAssetItemManager(), nullptr, contents);
    LPictureFormat target;
    // The entry has a target but a null item, so no conversion can be requested and no observer
    // would ever be called. The run must fail it directly, with the builder's own error code
    // because no item supplied one.
    converter.GetConversionList().Insert(
        5, AssetItemConversionInfo(nullptr, AssetItemConversionInfo::KIND_STILL, &target, LVideoTimeSpan()));
    EXPECT_THROW(converter.StartConvert(estimate), ConversionFailedException);
    EXPECT_EQ(converter.GetConversionList().GetReferenceAt(0).GetState(), AssetItemConversionInfo::STATE_FAILED);
    EXPECT_EQ(notifier->GetResult().GetError(), ASLAYOUTBUILDER_ERROR_CONVERSION_FAILED);
}

TEST_F(MediaConverter, AFailedVisualItemAbortsTheOthersAndNamesItsFile) {
    ILStructStillList& list = StillList();
    std::shared_ptr<ILAssetItem> item = GetAssetItemManager()->RegisterPicture(LFile(Fixture("still.png"), 0));
    list.MakeStructStill(std::dynamic_pointer_cast<ILAssetItemPicture>(item));
    AssetItemConversionList contents;
    VisualAssetItemConverter converter(*notifier, *structure.manager, *GetAssetItemManager(), nullptr, contents);
    converter.Collect(2, 8000000);
    auto failing = std::make_shared<ScriptedSound>(true);
    LPictureFormat target;
    // A sound item entered as a still works here because its RequestConversion is scripted. The
    // list now holds two entries, the real still and this one.
    converter.GetConversionList().Insert(
        failing->GetID(), AssetItemConversionInfo(failing, AssetItemConversionInfo::KIND_STILL, &target, LVideoTimeSpan()));
    EXPECT_THROW(converter.StartConvert(estimate), ConversionFailedException);
    EXPECT_EQ(converter.GetConversionList().FindReferenceById(failing->GetID()).GetState(),
              AssetItemConversionInfo::STATE_FAILED);
    // One file for two entries: the still that was stopped because of the other's failure is not
    // listed as failed itself.
    EXPECT_EQ(notifier->GetResult().GetFailedFiles().GetCount(), 1u);
    EXPECT_EQ(notifier->GetResult().GetError(), static_cast<ERROR_CODE>(7));
}

} // namespace
