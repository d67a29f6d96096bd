// Thumbnails: file names from serial numbers, fitted JPEG pictures read back, records and abort; and
// a burn's data (thumbnails, converted list) feeding DiscInfo.ini and the project file's media.
#include "BurnDiscFilters.h"
#include "BurnDiscThumbnailFilter.h"
#include "BurnStructManager.h"
#include "ClipTestSupport.h"
#include "ComposerTestSupport.h"
#include "DiscFileTestSupport.h"
#include "DiscInfoCreator.h"
#include "RlqProjectSaveWrapper.h"

#include "DiscLayout/ILStructDvd.h"
#include "HdvDiscComposer/LHdDiscInfoAccess.h"
#include "Utility/ILHdDiscMediaInfoList.h"
#include "Utility/ILHdDiscMediaKey.h"

#include "TBaseU/TImage.h"
#include "TBaseU/TImageGenerator.h"
#include "TBaseU/TImageJPEG.h"
#include "TBaseU/TMovieImageProvider.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::Testing {
namespace {

// Stands in for the media engine's gate: it knows the stills the image library reads, no movies.
class StillsOnlyEngine : public TMovieImageProvider {
public:
    TImage* CreateMovieImage(const void*, size_t) override { return nullptr; }
    bool IsSupported(const void* bytes, size_t length) override {
        // The mask limits detection to still formats, and type 0 means that none was recognised. A
        // text file is therefore refused.
        return TImageGenerator::GetImageType(bytes, length, TImageTypeStillMask) != 0;
    }
    uint32_t GetImageType(const char16_t*) override { return 0; }
};

// The job records progress in order and checks the stage and the notify flag at each report.
// Setting abort makes the filter see a request to stop.
class RecordingJob : public BurnThumbnailJob {
public:
    bool IsAbortRequested() const override { return abort; }
    void UpdateProgress(uint32_t stage, uint32_t value, bool notify) override {
        EXPECT_EQ(stage, kStageThumbnail);
        EXPECT_TRUE(notify);
        values.push_back(value);
    }
    bool abort = false;
    std::vector<uint32_t> values;
};

// The name is the serial number in base 62, with digits 0-9, then A-Z, then a-z, padded to five
// places. For example 990 = 15 * 62 + 60, and digits 15 and 60 are F and y, which gives 000Fy.
// Five is only the least width: 916132832 is 62 to the power 5 and needs six digits, and the
// largest 32-bit serial fits in six as well.
TEST(ThumbnailNameTest, SerialNumbersGiveBase62Names) {
    const std::pair<uint32_t, const char16_t*> names[] = {
        {0, u"HDT00000.jpg"},    {61, u"HDT0000z.jpg"},         {62, u"HDT00010.jpg"},
        {3843, u"HDT000zz.jpg"}, {916132832, u"HDT100000.jpg"}, {4294967295u, u"HDT4gfFC3.jpg"},
        {990, u"HDT000Fy.jpg"},  {9702990, u"HDT0eiBq.jpg"},
    };
    for (const auto& [serial, name] : names) {
        EXPECT_EQ(ThumbnailFileName(serial), LString(name)) << serial;
    }
    BurnDiscThumbnailFilter filter(LString(ScratchPath16("htmldata")), 320, 180);
    LString path;
    // The unit's numbers are turned into a serial: title 1, cut 2, unit 1, part 0 gives 990, the
    // same name as in the table above.
    filter.MakeThumbnailPath(path, 0, BurnDiscUnitInfo(1, 2, 1, 0));
    EXPECT_EQ(path, LString(ScratchPath16("htmldata/HDT000Fy.jpg")));
}

// The image library holds one movie provider for the whole process. The fixture puts its own in
// place for each test and keeps the one that was there before.
class ThumbnailTest : public ClipTest {
protected:
    void SetUp() override {
        ClipTest::SetUp();
        m_previous = TImageGenerator::SetMovieImageProvider(&m_engine);
    }
    // The previous provider is restored because the library would otherwise keep a pointer to
    // m_engine, which ends with the fixture.
    void TearDown() override { TImageGenerator::SetMovieImageProvider(m_previous); }

    // Saves an empty picture of the given size as a JPEG. The tests look at dimensions and records
    // only, so its content does not matter.
    std::u16string writeStill(const std::string& name, int width, int height) {
        TImage picture;
        EXPECT_TRUE(picture.Create(width, height, TPixelFormatRGB24));
        const std::u16string path = ScratchPath16(name);
        EXPECT_EQ(picture.SetImage(TImageJPEG(), path.c_str(), 1), 0);
        return path;
    }

    StillsOnlyEngine m_engine;
    TMovieImageProvider* m_previous = nullptr;
    ProjectBuilder project;
};

// Three clips go in and two records come out. Progress is on a scale of 100000 over all three
// clips, so the two reports are 100000 / 3 and 200000 / 3, rounded down, and the clip without a
// picture reports nothing.
TEST_F(ThumbnailTest, PicturesAreFittedSavedAsJpegAndRecorded) {
    const std::u16string wide = writeStill("wide.jpg", 1920, 1080);
    const std::u16string hdv = writeStill("hdv.jpg", 1440, 1080);
    const std::u16string broken = ScratchPath16("broken.txt");
    WriteAll(ScratchPath("broken.txt"), Bytes("not a picture"));
    // The entries point into the strings above, which therefore have to outlive the array. The
    // numbers are the length in milliseconds and the size in bytes.
    const SourceFile files[] = {
        {wide.c_str(), 10000, 250000}, {hdv.c_str(), 10000, 250000}, {broken.c_str(), 10000, 250000}};
    project.AddCutsToNewTitle(
        {MakeItems(files[0], 0, 10000), MakeItems(files[1], 0, 10000), MakeItems(files[2], 0, 10000)});
    BurnDiscClipInfoList clips;
    ASSERT_TRUE(project.Walk(clips));

    BurnDiscThumbnailFilter filter(LString(ScratchPath16("image/htmldata")), 320, 180);
    RecordingJob job;
    BurnDiscThumbnailInfoList records;
    ASSERT_TRUE(filter.MakeThumbnails(job, records, clips));
    ASSERT_EQ(records.GetSize(), 2u); // the text file gives no image object
    // Progress counts every clip of the list, the one without a record too.
    EXPECT_EQ(job.values, (std::vector<uint32_t>{33333, 66666}));
    // Pictures are fitted into 320 by 180 with their own proportions. 1920 by 1080 fills the box,
    // while 1440 by 1080 is bound by its height: 180 * 1440 / 1080 = 240.
    const std::pair<int, int> sizes[] = {{320, 180}, {240, 180}};
    size_t index = 0;
    for (const BurnDiscThumbnailInfo& record : records) {
        SCOPED_TRACE(index);
        EXPECT_EQ(record.GetWidth(), sizes[index].first);
        EXPECT_EQ(record.GetHeight(), sizes[index].second);
        EXPECT_GT(record.GetFileSize(), 0u);
        TImageJPEG back;
        // The saved file is opened again, so the size is checked in the JPEG itself and not only
        // in the record.
        ASSERT_EQ(back.Open(record.GetPath().GetString(), 1), 0);
        int width = 0;
        int height = 0;
        ASSERT_EQ(back.GetDimension(&width, &height), 0);
        EXPECT_EQ(width, sizes[index].first);
        EXPECT_EQ(height, sizes[index].second);
        ++index;
    }
}

// Both an empty list and an abort give false. The clip list used with the abort is not empty, so
// that second refusal can only come from the signal, and it comes before the first record or
// progress report.
TEST_F(ThumbnailTest, EmptyListsAndAbortMakeNothing) {
    const std::u16string wide = writeStill("wide.jpg", 64, 36);
    const SourceFile file{wide.c_str(), 10000, 250000};
    project.AddCutsToNewTitle({MakeItems(file, 0, 10000)});
    BurnDiscClipInfoList clips;
    ASSERT_TRUE(project.Walk(clips));
    BurnDiscThumbnailFilter filter(LString(ScratchPath16("htmldata")), 320, 180);
    RecordingJob job;
    BurnDiscThumbnailInfoList records;
    EXPECT_FALSE(filter.MakeThumbnails(job, records, BurnDiscClipInfoList()));
    job.abort = true;
    EXPECT_FALSE(filter.MakeThumbnails(job, records, clips));
    EXPECT_TRUE(records.IsEmpty());
    EXPECT_TRUE(job.values.empty());
}

// Follows a burn's data through its stages, where each needs the one before: collect the clips,
// set the capacity, estimate and relocate the disc, make thumbnails, map the clips to output
// files, and store the converted list. Only then can the project media be filled. DiscInfo.ini and
// the project file are written from the same manager at the end.
TEST_F(ThumbnailTest, TheBurnDataFeedsDiscInfoAndTheProjectMedia) {
    const std::u16string wide = writeStill("wide.jpg", 1920, 1080);
    const std::u16string hdv = writeStill("hdv.jpg", 1440, 1080);
    const SourceFile files[] = {{wide.c_str(), 10000, 250000}, {hdv.c_str(), 10000, 250000}};
    // A whole file, then four seconds of the other one.
    project.AddCutsToNewTitle({MakeItems(files[0], 0, 10000), MakeItems(files[1], 0, 4000)});
    project.Structure().GetStructDvd()->SetDiscTitle(LString(u"Summer"));
    LSignalEvent abort;
    abort.SetEventInActive();
    BurnStructManager data(project.Structure());
    ASSERT_NE(data.CollectDiscClips(abort), nullptr);
    data.GetProgressInfo().SetCapacity(BurnEstimateProgressInfo::CapacityOrDefault(0));
    // The estimate is asked for first, because the relocated list of a disc is built from it.
    const BurnDiscClipInfoList* estimated = data.GetEstimatedDiscClipInfo(0);
    const BurnDiscClipInfoList* relocated = data.GetRelocatedDiscClipInfo(0);
    ASSERT_TRUE(estimated != nullptr && relocated != nullptr);
    ASSERT_EQ(estimated->GetSize(), 2u);

    RecordingJob job;
    const LString htmldata(ScratchPath16("image/htmldata"));
    EXPECT_EQ(data.GetCreatedThumbnailInfo(job, htmldata, 1, 320, 180), nullptr); // no such disc
    BurnDiscThumbnailInfoList* thumbnails = data.GetCreatedThumbnailInfo(job, htmldata, 0, 320, 180);
    ASSERT_NE(thumbnails, nullptr);
    EXPECT_EQ(thumbnails->GetSize(), 2u);
    EXPECT_EQ(data.GetCreatedThumbnailInfo(job, htmldata, 0, 320, 180), thumbnails); // made once
    // One report for each of the two clips; the repeated call above added none, so it did no work
    // again.
    EXPECT_EQ(job.values.size(), 2u);

    // The project media need the disc's converted list: each merged clip in a video file of its own.
    auto projectMedia = std::unique_ptr<ILHdDiscMediaInfoList>(ILHdDiscMediaInfoList::Create());
    // Without a stored converted list the fill fails, and the lookup for the same disc finds
    // nothing.
    EXPECT_FALSE(data.FillDiscMediaInfoList(*projectMedia, 0));
    EXPECT_EQ(data.FindClipList(0), nullptr);
    // The manager's list is reached through a const pointer, so the output files are set in a
    // copy.
    BurnDiscClipInfoList written(*relocated);
    int fileNumber = 0;
    for (BurnDiscClipInfo& clip : written) {
        // The counter is raised before use, so the files are numbered from 001 in clip order.
        const std::string name = "image/VideoFiles/HD-1-00" + std::to_string(++fileNumber) + ".m2t";
        clip.SetOutputFile(LFile(LString(ScratchPath16(name)), 0));
    }
    BurnDiscClipInfoList converted;
    // The mapping joins three lists: the estimated clips, their thumbnails, and the written clips
    // that name the output files.
    ASSERT_TRUE(BurnDiscConvertedFilter().MapToOutputFiles(converted, *estimated, *thumbnails, written));
    data.StoreConvertedDiscClipInfo(0, converted);
    // The stored list is now found under disc 0 and still carries the disc title that was set on
    // the structure.
    ASSERT_NE(data.FindClipList(0), nullptr);
    EXPECT_EQ(data.FindClipList(0)->GetProjectTitle(), u"Summer");

    // The same call that failed before now succeeds, with one entry for each clip. The clip key
    // names the source and its time span, the file key the output file and its frames.
    ASSERT_TRUE(data.FillDiscMediaInfoList(*projectMedia, 0));
    ASSERT_EQ(projectMedia->GetCount(), 2u);
    const ILHdDiscMediaInfo* first = projectMedia->First();
    EXPECT_EQ(first->GetClipKey().GetName(), LString(wide));
    EXPECT_EQ(first->GetClipKey().GetTimeSpan().GetOutMilliSec(), 10000);
    EXPECT_EQ(first->GetFileKey().GetName(), u"HD-1-001.m2t");
    EXPECT_EQ(first->GetFileKey().GetTimeSpan().GetInFrame(), 0);
    // Ten seconds make 250 frames, so 25 a second. The four-second clip below ends at frame 100 by
    // the same rate.
    EXPECT_EQ(first->GetFileKey().GetTimeSpan().GetOutFrame(), 250);
    const ILHdDiscMediaInfo* second = projectMedia->Next();
    EXPECT_EQ(second->GetClipKey().GetName(), LString(hdv));
    EXPECT_EQ(second->GetClipKey().GetTimeSpan().GetOutMilliSec(), 4000);
    EXPECT_EQ(second->GetFileKey().GetName(), u"HD-1-002.m2t");
    EXPECT_EQ(second->GetFileKey().GetTimeSpan().GetOutFrame(), 100);
    // The clip keys find the project's own cuts, as the project manager looks them up.
    unsigned position[3] = {9, 9, 9};
    // The positions start at 9, so the zeros expected below can only have been written by the
    // lookup.
    ASSERT_TRUE(project.Structure().FindCutListPosition(first->GetClipKey().GetId(), &position[0], &position[1],
                                                        &position[2]));
    EXPECT_EQ(std::vector<unsigned>(position, position + 3), (std::vector<unsigned>{0, 0, 0}));
    ASSERT_TRUE(project.Structure().FindCutListPosition(second->GetClipKey().GetId(), &position[0], &position[1],
                                                        &position[2]));
    // The second clip is found in the first list, at cut index 1 and unit index 0. These positions
    // count from 0, unlike the numbers in the clips.
    EXPECT_EQ(std::vector<unsigned>(position, position + 3), (std::vector<unsigned>{0, 1, 0}));

    // DiscInfo.ini of the first of two discs.
    const std::string iniPath = ScratchPath("image/DiscInfo.ini");
    // Disc 3 has no lists, so the creator answers false and leaves no file behind.
    EXPECT_FALSE(DiscInfoCreator(data).Serialize(LString(ScratchPath16("image/Other.ini")), 3, false));
    EXPECT_FALSE(std::filesystem::exists(ScratchPath("image/Other.ini")));
    // The disc index counts from 0 but the file stores number 1. The last argument says that
    // another disc follows, and it is read back as the continued flag.
    ASSERT_TRUE(DiscInfoCreator(data).Serialize(LString(ScratchPath16("image/DiscInfo.ini")), 0, true));
    LHdDiscInfoAccess back;
    ASSERT_TRUE(back.ReadDiscInfo(LString(ScratchPath16("image/DiscInfo.ini"))));
    // Reading the file back with the access class checks both sides at once: the values have to
    // survive as text and match the manager's own data.
    EXPECT_TRUE(LGuid(back.GetProjectGUID()) == data.GetDistributionId());
    EXPECT_EQ(back.GetProjectTitle(), u"Summer");
    EXPECT_EQ(back.GetProjectTotalSize(), data.GetProgressInfo().GetProjectSize());
    EXPECT_EQ(back.GetProjectTotalTime(), 0u);
    EXPECT_EQ(back.GetProjectAppName(), u"Reelcraft");
    // Names are stored relative to the disc's root, with backslashes whatever the platform of the
    // test.
    EXPECT_EQ(back.GetProjectFileName(), u"VideoFiles\\RlqHDPj.xml");
    EXPECT_EQ(back.GetHTMLTopFileName(), u"VideoFiles\\index.htm");
    EXPECT_EQ(back.GetNlplFileName(), u"VideoFiles\\PlayList.nlpl");
    EXPECT_EQ(back.GetDiscNo(), 1u);
    EXPECT_TRUE(back.GetDiscContinued());
    const Os::FileTime created = back.GetDiscCreateDate();
    // The creation date comes as two 32-bit halves, joined here into the 64-bit value that the
    // manager keeps as its collect time.
    EXPECT_EQ((uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime, data.GetCollectTime());
    // Nothing precedes the first disc, so the size already written is 0.
    EXPECT_EQ(back.GetWritedSize(), 0u);
    // The part counts by its share of the time: 250000 + 250000 * 4000 / 10000 = 350000.
    EXPECT_EQ(back.GetWritingSize(), 350000u); // the whole file and 4 of its 10 seconds

    // The project file is saved with the disc's two media.
    ILActionRunnerManager* runners = CreateActionRunnerManager();
    {
        // The inner block ends the wrapper first, then the keeper it observes, and both before the
        // runner manager is released.
        ScriptedPlanKeeper planKeeper(*runners, project.Structure());
        planKeeper.script.reports = {{PLANKEEPER_SAVE_PROJECT, COMMAND_RESULT_COMPLETED}};
        RlqProjectSaveWrapper wrapper(planKeeper, data, abort);
        EXPECT_TRUE(wrapper.Serialize(LString(ScratchPath16("image/VideoFiles/RlqHDPj.xml")), 0));
        ASSERT_EQ(planKeeper.saves.size(), 1u);
        // The first value of a recorded save is the number of media passed along, here the disc's
        // two clips.
        EXPECT_EQ(planKeeper.saves[0].first, 2u);
        // A disc without lists saves nothing.
        EXPECT_FALSE(wrapper.Serialize(LString(ScratchPath16("image/VideoFiles/RlqHDPj.xml")), 1));
        // The count is still 1, so the wrapper gave up before it asked the keeper to save.
        EXPECT_EQ(planKeeper.saves.size(), 1u);
    }
    runners->Release();
}

} // namespace
} // namespace Velmora::Testing
