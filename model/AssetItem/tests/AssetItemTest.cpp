// Tests of media items: lazy analysis, shared analyses, spans, version records and their ids,
// conversion and extraction requests, clones.
#include "AudioFileBytes.h"
#include "TestDoubles.h"

#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/LFile.h"
#include "FormatShifter/LConvertCommandResult.h"
#include "MediaFixtures/FixturePath.h"
#include "QelThread/QelObserver.h"
#include "TBaseU/TImage.h"
#include "CoreKit/LDateTime.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LPictureFormat.h"
#include "Utility/LVideoTimeSpan.h"

#include <gtest/gtest.h>

#include <vector>

namespace Velmora {
namespace {

using namespace AssetItemTest;

// The tests register media items in the process-wide catalogue, ask them for spans, source
// records, conversions and extracted images, and compare the answers with files written for the
// occasion. Analysis runs only when a span or record is asked for, so the order of asking,
// spoiling the file and asking again decides what a test proves. Conversions and extractions end
// in FakeManager, and movie analyses are counted by ProbeAnalyses. Both keep their state between
// tests, which is why counts are compared with an earlier reading and items are removed at the
// end.
ILAssetItemManager& ItemCatalogue() {
    return *GetAssetItemManager();
}

// Gives each test its own registered audio item that has not been analysed yet, so the test itself
// decides which call triggers the first analysis.
class AudioItemTest : public testing::Test {
protected:
    void SetUp() override {
        // One second of sound: 44100 samples x 2 channels x 2 bytes = 176400 bytes. The 1000 ms
        // expected below come from this.
        path = WriteScratchFile("item", "a.wav", Wav(2, 44100, 16, 176400));
        item = ItemCatalogue().RegisterAudio(LFile(path, 0));
        ASSERT_TRUE(item);
    }
    // Runs even after a test has already taken the item out of the catalogue, so removing an id
    // that is no longer there must do no harm.
    void TearDown() override { ItemCatalogue().RemoveItem(item->GetID()); }

    // Makes the file unreadable as audio, so a second analysis would fail.
    void SpoilFile() const {
        // After the 12 bytes of the RIFF header only "junk" follows, too short for a chunk header,
        // so neither a "fmt " nor a "data" chunk can be found. The path is narrowed unit by unit,
        // which holds for ASCII paths.
        TestSupport::WriteFileBytes(std::string(path.Text().begin(), path.Text().end()), "RIFF....WAVEjunk");
    }

    LString path;
    std::shared_ptr<ILAssetItem> item;
};

TEST_F(AudioItemTest, TheFirstAskAnalysesTheFileAndLaterAsksKeepTheResult) {
    // This is the first ask: the span has to come from an analysis, since nothing has set one.
    const LVideoTimeSpan& span = item->GetSpan();
    EXPECT_EQ(span.GetInMilliSec(), 0);
    // The expected length passes through LVideoTime as well, so both sides carry the same
    // adjustment; GetUnadjustedMilliSec is the raw counterpart.
    EXPECT_EQ(span.GetOutMilliSec(), LVideoTime(1000).GetMilliSec());
    SpoilFile();
    EXPECT_EQ(item->GetSpan().GetOutMilliSec(), LVideoTime(1000).GetMilliSec());

    // Asked for only after the file was spoiled, so the record must stem from the analysis that
    // GetSpan started.
    auto source = item->GetSourceInfo();
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->IsSource());
    EXPECT_EQ(source->GetID(), 1u);
    const auto* format = dynamic_cast<const LAudioFormat*>(source->GetFormat());
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->codec, LAudioFormat::AC_LPCM);
    EXPECT_EQ(format->audioMode, LAudioFormat::AM_STEREO);
    // 44100 samples x 2 channels x 16 bits = 1411200 bits per second.
    EXPECT_EQ(format->bitRate, 1411200u);
    // 3 is binary 11, one bit for each of the two channels.
    EXPECT_EQ(format->channelMask, 3u);
    EXPECT_EQ(format->selectedChannelMask, 3u);
    // Compares pointers: a repeated ask returns the same record, not an equal new one.
    EXPECT_EQ(item->GetSourceInfo(), source);
}

// The first item must be analysed before the file is spoiled. The second item's first ask comes
// afterwards, so it can succeed only by taking over the record the first item holds.
TEST_F(AudioItemTest, ASecondItemForThePathCopiesTheSourceRecordWithoutAnalysing) {
    auto source = item->GetSourceInfo();
    ASSERT_TRUE(source);
    auto second = ItemCatalogue().RegisterAudio(LFile(path, 0));
    ASSERT_TRUE(second);
    SpoilFile();
    auto copy = second->GetSourceInfo();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, source);
    // Ids are counted per item, so the copy is number 1 of the second item just as the source is
    // number 1 of the first.
    EXPECT_EQ(copy->GetID(), 1u);
    // The mark tells a copied record from one that the item's own analysis made.
    EXPECT_FALSE(copy->IsSource());
    // Asked in both directions, because IsEqual is a method of one side and has to be symmetric.
    EXPECT_TRUE(copy->GetFormat()->IsEqual(source->GetFormat()));
    EXPECT_TRUE(source->GetFormat()->IsEqual(copy->GetFormat()));
    EXPECT_EQ(second->GetSpan().GetOutMilliSec(), item->GetSpan().GetOutMilliSec());
    ItemCatalogue().RemoveItem(second->GetID());
}

TEST_F(AudioItemTest, SetSpanKeepsRecordsForTheSameSpanAndDropsThemForAnother) {
    auto source = item->GetSourceInfo();
    ASSERT_TRUE(source);
    // Exactly the span the analysis gave, 0 to one second, so nothing changes and the record stays
    // findable by its id.
    item->SetSpan(LVideoTimeSpan(0, LVideoTime(1000).GetMilliSec()));
    EXPECT_EQ(item->FindInfoByID(source->GetID()), source);

    const LVideoTimeSpan part(100, 400);
    item->SetSpan(part);
    // A record describes the item over its span, so another span makes the old ones invalid and
    // they leave the list.
    EXPECT_FALSE(item->FindInfoByID(source->GetID()));
    auto again = item->GetSourceInfo();
    ASSERT_TRUE(again);
    // The comparison is meaningful because `source` still keeps the old record alive; a freed
    // address could otherwise be reused by the new one.
    EXPECT_NE(again, source);
    // The new analysis must not put the full length of the file back over the span that was set:
    // 100 to 400 stays.
    EXPECT_EQ(item->GetSpan().GetInMilliSec(), part.GetInMilliSec());
    EXPECT_EQ(item->GetSpan().GetOutMilliSec(), part.GetOutMilliSec());
}

// After AdoptInfo the item's file is the converted one: the next source record describes that file,
// not the earlier source, whose record is still in the list with its source mark.
TEST_F(AudioItemTest, AnAdoptedVersionIsAnalysedAsTheItemsNewFile) {
    // Analysing first puts a record with the source mark into the list, which is the one that must
    // not be returned after the adoption.
    ASSERT_TRUE(item->GetSourceInfo());
    // 48000 samples x 1 channel x 2 bytes = 96000 bytes, again one second. Rate and channel count
    // both differ from the first file, so the checks at the end can tell the two apart.
    const LString converted = WriteScratchFile("adopted", "b.wav", Wav(1, 48000, 16, 96000));
    const LAudioFormat target(LAudioFormat::AC_LPCM, LAudioFormat::AM_MONO, 1, 48000, 1000, 16, 768000);
    auto version = item->CreateInfo(LFile(converted, 0), target, item->GetSpan());
    version->SetTemporary(true);
    version->SetConverted(true);
    // The record has to be in the item's list before AdoptInfo, which is given just the format and
    // not the record.
    item->AddInfo(version);
    item->AdoptInfo(target);
    EXPECT_EQ(item->GetPathName(), converted);

    auto source = item->GetSourceInfo();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->GetFile().GetPathName(), converted);
    const auto* format = dynamic_cast<const LAudioFormat*>(source->GetFormat());
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->samplingRate, 48000u);
    EXPECT_EQ(format->channels, 1u);
}

// The item has not been analysed, so its numbering starts at 1. CreateInfo uses up an id even
// though the record is not added, hence 1 and 2. The copy is then added with id 3, the next one
// due, and the counter has to step over it to 4.
TEST_F(AudioItemTest, InformationIdsCountOnAndSkipIdsAlreadyAdded) {
    const LAudioFormat format;
    const LVideoTimeSpan span(0, 100);
    auto first = item->CreateInfo(LFile(path, 0), format, span);
    auto second = item->CreateInfo(LFile(path, 0), format, span);
    EXPECT_EQ(first->GetID(), 1u);
    EXPECT_EQ(second->GetID(), 2u);
    first->SetSource(true);
    first->SetUserValue(9);
    std::shared_ptr<ILAssetItemInfo> copy(first->CloneWithID(3));
    // CloneWithID carries the user value over but not the source mark.
    EXPECT_FALSE(copy->IsSource());
    EXPECT_EQ(copy->GetUserValue(), 9u);
    item->AddInfo(copy);
    EXPECT_EQ(item->CreateInfo(LFile(path, 0), format, span)->GetID(), 4u);
}

TEST_F(AudioItemTest, AnExistingVersionIsAnsweredAtOnceAndNotifiedOnce) {
    // Copies the fields out of the result while update runs, so the test keeps no pointer to a
    // record that belongs to the notifier.
    class Recorder final : public QelObserver {
    public:
        void update(QelObservable&, void* record) override {
            auto* result = static_cast<LConvertCommandResult*>(record);
            ++calls;
            commandId = result->GetCommandId();
            outcome = result->GetResult();
            itemId = result->GetAssetItemID();
            infoId = result->GetAsestItemInfoID();
        }
        int calls = 0;
        int commandId = 0;
        int outcome = -1;
        uint32_t itemId = 0;
        uint32_t infoId = 0;
    } recorder;

    LAudioFormat target(LAudioFormat::AC_AC3, LAudioFormat::AM_STEREO, 2, 48000, 2000, 16, 192000);
    // Gives the item a version in the target format, so the ConvertTo below finds one.
    item->SetFormat(target);
    // Read after SetFormat, so the later comparison covers ConvertTo and RequestConversion
    // together: neither may reach the conversion manager.
    const int convertsBefore = FakeManager().convertCalls;
    auto version = item->ConvertTo(target);
    ASSERT_TRUE(version);
    EXPECT_FALSE(version->IsSource());

    item->RequestConversion(target, &recorder);
    EXPECT_EQ(FakeManager().convertCalls, convertsBefore);
    // Checked without waiting: for an existing version the observer is called before
    // RequestConversion returns.
    EXPECT_EQ(recorder.calls, 1);
    EXPECT_EQ(recorder.commandId, 10000);
    EXPECT_EQ(recorder.outcome, COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(recorder.itemId, item->GetID());
    EXPECT_EQ(recorder.infoId, version->GetID());
}

TEST_F(AudioItemTest, AMissingVersionIsAskedOfTheConversionManager) {
    LAudioFormat target(LAudioFormat::AC_AC3, LAudioFormat::AM_STEREO, 2, 48000, 1000, 16, 192000);
    auto produced = item->CreateInfo(LFile(path, 0), target, item->GetSpan());
    // The fake answers with this record, so pointer equality below shows that ConvertTo hands the
    // manager's result through unchanged.
    FakeManager().nextResult = produced;
    EXPECT_EQ(item->ConvertTo(target), produced);
    // ConvertTo waits for the result and needs no observer; RequestConversion, further down,
    // passes its observer on and does not wait.
    EXPECT_TRUE(FakeManager().lastSynchronous);
    EXPECT_EQ(FakeManager().lastItem, item);
    EXPECT_EQ(FakeManager().lastObserver, nullptr);

    class Silent final : public QelObserver {
        void update(QelObservable&, void*) override {}
    } observer;
    item->RequestConversion(target, &observer);
    EXPECT_FALSE(FakeManager().lastSynchronous);
    EXPECT_EQ(FakeManager().lastObserver, &observer);
    // The fake outlives the test and holds shared pointers. Left in place they would keep the
    // record and the item alive and answer conversions of later tests.
    FakeManager().nextResult.reset();
    FakeManager().lastItem.reset();
}

// Sound and video formats are turned down inside the item: the result is null and the manager's
// count does not move. The picture format is passed on even though the item is an audio item,
// because it is the target that decides.
TEST_F(AudioItemTest, OnlyPictureTargetsAreExtracted) {
    // Compared as a difference, since other tests may have raised the count before.
    const int before = FakeManager().extractCalls;
    EXPECT_EQ(item->ExtractImage(LAudioFormat(), LVideoTime(0)), nullptr);
    EXPECT_EQ(item->RequestImage(LVideoFormat(-1, VS_NTSC), LVideoTime(0), nullptr), nullptr);
    EXPECT_EQ(FakeManager().extractCalls, before);

    LPictureFormat frame;
    frame.width = 80;
    frame.height = 60;
    // The return value is left aside; what counts is that the call reached the manager as a
    // synchronous one.
    item->ExtractImage(frame, LVideoTime(0));
    EXPECT_EQ(FakeManager().extractCalls, before + 1);
    EXPECT_TRUE(FakeManager().lastSynchronous);
    EXPECT_EQ(FakeManager().lastItem, item);
    FakeManager().lastItem.reset();
}

TEST_F(AudioItemTest, AnItemOutOfTheCatalogueIsNotConverted) {
    // The fixture still holds the item, so the object is alive; what it lacks is its place in the
    // catalogue.
    ItemCatalogue().RemoveItem(item->GetID());
    LAudioFormat target(LAudioFormat::AC_AC3, LAudioFormat::AM_STEREO, 2, 48000, 1000, 16, 192000);
    item->ConvertTo(target);
    EXPECT_EQ(FakeManager().lastItem, nullptr); // the manager is handed an empty item, which it refuses
}

TEST_F(AudioItemTest, CloneIsANewItemSharingFormatRecordsAndSpan) {
    // Analysed before cloning, so there is a record for the clone to share.
    auto source = item->GetSourceInfo();
    auto clone = item->Clone();
    ASSERT_TRUE(clone);
    EXPECT_NE(clone->GetID(), item->GetID());
    // The clone finds the very same record object under the same id, unlike a second item
    // registered for the path, which gets a copy of its own.
    EXPECT_EQ(clone->FindInfoByID(source->GetID()), source);
    EXPECT_EQ(clone->GetSpan().GetOutMilliSec(), item->GetSpan().GetOutMilliSec());
    ItemCatalogue().RemoveItem(clone->GetID());
}

// Times keep their milliseconds and a frame index derived from them. Switching the video system
// makes the stored frames stale until RecomputeTimes goes through the catalogue's items and their
// records.
TEST_F(AudioItemTest, RecomputeTimesRederivesFramesFromMillisecondsAfterAVideoSystemChange) {
    auto source = item->GetSourceInfo();
    ASSERT_TRUE(source);
    // Read before the switch and without adjustment, so the number does not depend on either video
    // system.
    const long long spanMs = item->GetSpan().GetOutPoint().GetUnadjustedMilliSec();
    const long long durationMs = source->GetFormat()->duration.GetUnadjustedMilliSec();
    EXPECT_EQ(durationMs, 1000);
    LVideoTime::SetVideoSystem(VS_PAL);
    ItemCatalogue().RecomputeTimes();
    // The expected LVideoTime is built after the switch and therefore counts in PAL frames.
    EXPECT_EQ(item->GetSpan().GetOutFrame(), LVideoTime(spanMs).GetFrameIndex());
    EXPECT_EQ(source->GetSpan().GetOutFrame(), LVideoTime(spanMs).GetFrameIndex());
    EXPECT_EQ(source->GetFormat()->duration.GetFrameIndex(), 25); // 1000 ms at 25 frames per second
    // The video system is shared by the whole process. It is set back and the times are derived
    // again, so later tests do not count in PAL frames.
    LVideoTime::SetVideoSystem(VS_NTSC);
    ItemCatalogue().RecomputeTimes();
}

// Registration succeeds and the refusal shows only when the format is asked for. The WAV analyser
// itself reads 24-bit sound, as WavMono48k24Bit in AudioAnalyzerTest shows, so depth alone does
// not make the reading fail.
TEST(AudioItemRefusal, AudioBeyondWhatADiscTakesHasNoFormatAndNoSpan) {
    auto item =
        ItemCatalogue().RegisterAudio(LFile(WriteScratchFile("deep", "a.wav", Wav(2, 48000, 24, 288000)), 0));
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->GetSourceInfo());
    // Without a format the span stays empty, although the file holds one second: 48000 x 2 x 3 =
    // 288000 bytes.
    EXPECT_EQ(item->GetSpan().GetOutMilliSec(), 0);
    ItemCatalogue().RemoveItem(item->GetID());
}

// The sound of the movies phones and downloads give (MP4, Matroska) is read through the media engine:
// a format and a span as long as the movie, 5.1 as six channels; a movie without sound has none.
TEST(AudioItemOfAMovie, MovieContainersGiveTheirSoundAndASoundlessOneNone) {
    struct Case {
        const char* file;
        uint32_t samplingRate;
        uint32_t channels;
        long long milliseconds;
    };
    for (const Case& c : {Case{"phone_25.mp4", 44100, 2, 1200}, Case{"film_23976.mkv", 48000, 2, 1210},
                          Case{"surround_51.mkv", 48000, 6, 1500}, Case{"dts_51.mkv", 48000, 6, 1520}}) {
        // Adds the file name to a failure message, as the same checks run for four files.
        SCOPED_TRACE(c.file);
        auto item = ItemCatalogue().RegisterAudio(LFile(LString(MediaFixtures::FixturePath16(c.file)), 0));
        ASSERT_TRUE(item);
        auto source = item->GetSourceInfo();
        ASSERT_TRUE(source);
        const auto* format = dynamic_cast<const LAudioFormat*>(source->GetFormat());
        ASSERT_NE(format, nullptr);
        // One codec value stands for sound read through the engine, whichever container it came
        // from.
        EXPECT_EQ(format->codec, LAudioFormat::AC_ENGINE_KIND4);
        EXPECT_EQ(format->samplingRate, c.samplingRate);
        EXPECT_EQ(format->channels, c.channels);
        const LVideoTimeSpan& span = item->GetSpan();
        // The length may be off by up to 80 ms: for phone_25.mp4 anything from 1120 to 1280 ms
        // passes.
        EXPECT_NEAR(static_cast<double>(span.GetOutMilliSec() - span.GetInMilliSec()),
                    static_cast<double>(c.milliseconds), 80.0);
        ItemCatalogue().RemoveItem(item->GetID());
    }
    auto silent =
        ItemCatalogue().RegisterAudio(LFile(LString(MediaFixtures::FixturePath16("no_sound.mp4")), 0));
    // Two outcomes are accepted: the catalogue refuses the file, or it takes it and the item then
    // has no source record or one without a format.
    if (silent) {
        auto source = silent->GetSourceInfo();
        EXPECT_TRUE(!source || source->GetFormat() == nullptr);
        ItemCatalogue().RemoveItem(silent->GetID());
    }
}

TEST(MovieItem, TheProbeAnalysesOncePerPathAcrossItems) {
    // WAV bytes pass the media engine's gate; the probe double answers for the movie.
    const LString path = WriteScratchFile("movie", "m.mpg", Wav(2, 44100, 16, 1000));
    auto first = ItemCatalogue().RegisterVideo(LFile(path, 0));
    auto second = ItemCatalogue().RegisterVideo(LFile(path, 0));
    ASSERT_TRUE(first && second);
    // Read after both registrations, so only the asks below are counted.
    const int before = ProbeAnalyses();
    EXPECT_EQ(first->GetSpan().GetOutMilliSec(), LVideoTime(kProbeDurationMs).GetMilliSec());
    first->GetSpan();
    // The first item holds an analysed record by now, so the second copies it: no source mark, and
    // the count rises by one for both items together.
    auto copy = second->GetSourceInfo();
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->IsSource());
    EXPECT_EQ(ProbeAnalyses(), before + 1);
    ItemCatalogue().RemoveItem(first->GetID());
    ItemCatalogue().RemoveItem(second->GetID());
}

// Each round registers a new item and then drops its records, so the next item finds none to copy.
// That the count still rises only once means the result is remembered for the file, apart from the
// items' records.
TEST(MovieItem, AnUnchangedFileIsAnalysedOnceThoughEveryItemDropsItsRecords) {
    const LString path = WriteScratchFile("unchanged", "m.mpg", Wav(2, 44100, 16, 1000));
    // Read before any registration, so an analysis made while registering would be counted too.
    const int before = ProbeAnalyses();
    std::vector<std::shared_ptr<ILAssetItem>> items;
    for (int cut = 0; cut < 4; ++cut) {
        items.push_back(ItemCatalogue().RegisterVideo(LFile(path, 0)));
        ASSERT_TRUE(items.back());
        auto source = items.back()->GetSourceInfo();
        ASSERT_TRUE(source);
        // Carries the source mark in each round, also where no new analysis ran; only a record
        // copied from another item lacks it.
        EXPECT_TRUE(source->IsSource());
        EXPECT_EQ(source->GetFormat()->duration.GetMilliSec(), LVideoTime(kProbeDurationMs).GetMilliSec());
        EXPECT_EQ(items.back()->GetSpan().GetOutMilliSec(), LVideoTime(kProbeDurationMs).GetMilliSec());
        // Spans 0 to 100, 101, 102 and 103, different for each item, so the loop at the end can
        // see whether one item's span leaked into another.
        items.back()->SetSpan(LVideoTimeSpan(0, 100 + cut)); // drops the records, as a loaded cut does
    }
    EXPECT_EQ(ProbeAnalyses(), before + 1);
    for (size_t cut = 0; cut < items.size(); ++cut) {
        EXPECT_EQ(items[cut]->GetSpan().GetOutMilliSec(), LVideoTimeSpan(0, 100 + cut).GetOutMilliSec());
        ItemCatalogue().RemoveItem(items[cut]->GetID());
    }
}

TEST(MovieItem, AFileWrittenAgainIsAnalysedAgain) {
    const std::string bytes = Wav(2, 44100, 16, 1000);
    const LString path = WriteScratchFile("written_again", "m.mpg", bytes);
    auto first = ItemCatalogue().RegisterVideo(LFile(path, 0));
    ASSERT_TRUE(first && first->GetSourceInfo());
    // Drops the first item's records. Otherwise the second item could copy one and the test would
    // say nothing about the changed file.
    first->SetSpan(LVideoTimeSpan(0, 100));
    const int before = ProbeAnalyses();
    std::string changed = bytes;
    // The last byte is a sample of the data chunk, as 1000 is even and needs no pad byte. The file
    // stays a valid WAV and still passes the gate.
    changed.back() ^= 1; // the same size, at once: only the bytes tell
    TestSupport::WriteFileBytes(std::string(path.Text().begin(), path.Text().end()), changed);
    auto second = ItemCatalogue().RegisterVideo(LFile(path, 0));
    ASSERT_TRUE(second && second->GetSourceInfo());
    // One more than the count read after the first analysis: the remembered result no longer fits
    // the file.
    EXPECT_EQ(ProbeAnalyses(), before + 1);
    ItemCatalogue().RemoveItem(first->GetID());
    ItemCatalogue().RemoveItem(second->GetID());
}

// A 2 x 2 picture of 24-bit pixels in the plain bitmap form.
std::string TwoByTwoBitmap() {
    std::string bytes = "BM";
    // File size: 14 bytes of file header, 40 of info header and 16 of pixels, 70 in all.
    // AnalysisGivesSizeCodecFileDateAndTheOneSecondSpan checks this number.
    PutLe32(bytes, 54 + 16);
    PutLe32(bytes, 0);
    // Offset of the pixels, right behind the two headers: 14 + 40 = 54.
    PutLe32(bytes, 54);
    PutLe32(bytes, 40);
    PutLe32(bytes, 2);
    PutLe32(bytes, 2);
    PutLe16(bytes, 1);
    PutLe16(bytes, 24);
    PutLe32(bytes, 0);
    // Rows are padded to a multiple of 4 bytes: 2 pixels x 3 bytes = 6, padded to 8, times 2 rows
    // = 16.
    PutLe32(bytes, 16);
    // Pixels per metre, about 72 per inch, for both directions.
    PutLe32(bytes, 2835);
    PutLe32(bytes, 2835);
    PutLe32(bytes, 0);
    PutLe32(bytes, 0);
    return bytes + std::string(16, '\x7F');
}

TEST(PictureItem, AnalysisGivesSizeCodecFileDateAndTheOneSecondSpan) {
    const LString path = WriteScratchFile("bitmap", "p.bmp", TwoByTwoBitmap());
    auto item = ItemCatalogue().RegisterPicture(LFile(path, 0));
    auto source = item->GetSourceInfo();
    ASSERT_TRUE(source);
    const auto* format = dynamic_cast<const LPictureFormat*>(source->GetFormat());
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->width, 2);
    EXPECT_EQ(format->height, 2);
    EXPECT_EQ(format->codec, LPictureFormat::PC_BMP);
    EXPECT_EQ(format->fileSizeLow, 70u);
    EXPECT_TRUE(format->date == LFile(path, 0).GetLastUpdateTime());
    // A still picture has no length of its own, so its item gets one second.
    EXPECT_EQ(item->GetSpan().GetOutMilliSec(), LVideoTime(1000).GetMilliSec());
    // The caller owns the image that CreateImage returns; the unique_ptr frees it.
    std::unique_ptr<TImage> image(dynamic_cast<ILAssetItemPicture&>(*item).CreateImage());
    EXPECT_NE(image, nullptr);
    ItemCatalogue().RemoveItem(item->GetID());
}

TEST(PictureItem, TheTagTravelsWithAClone) {
    // The content is no picture at all. Registering and tagging work regardless, since neither
    // decodes the file.
    auto item = ItemCatalogue().RegisterPicture(LFile(WriteScratchFile("tag", "p.png", "x"), 0));
    auto* picture = dynamic_cast<ILAssetItemPicture*>(item.get());
    ASSERT_NE(picture, nullptr);
    picture->SetPictureTag(42);
    auto clone = item->Clone();
    auto* clonePicture = dynamic_cast<ILAssetItemPicture*>(clone.get());
    ASSERT_NE(clonePicture, nullptr);
    EXPECT_EQ(clonePicture->GetPictureTag(), 42);
    // Time and value start at 500 and 7, so the zeros checked below prove that a refused
    // GetThumbnailTime clears both outputs.
    LVideoTime time(500);
    long long value = 7;
    EXPECT_FALSE(item->GetThumbnailTime(3, time, value));
    EXPECT_EQ(time.GetMilliSec(), 0);
    EXPECT_EQ(value, 0);
    ItemCatalogue().RemoveItem(item->GetID());
    ItemCatalogue().RemoveItem(clone->GetID());
}

} // namespace
} // namespace Velmora
