// Thumbnails: file names from serial numbers, fitted JPEG pictures read back, records and abort.
#include "BurnDiscThumbnailFilter.h"
#include "ClipTestSupport.h"
#include "DiscFileTestSupport.h"

#include "TBaseU/TImage.h"
#include "TBaseU/TImageGenerator.h"
#include "TBaseU/TImageJPEG.h"
#include "TBaseU/TMovieImageProvider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Velmora::Testing {
namespace {

// Stands in for the media engine's gate: it knows the stills the image library reads, no movies.
class StillsOnlyEngine : public TMovieImageProvider {
public:
    TImage* CreateMovieImage(const void*, size_t) override { return nullptr; }
    bool IsSupported(const void* bytes, size_t length) override {
        return TImageGenerator::GetImageType(bytes, length, TImageTypeStillMask) != 0;
    }
    uint32_t GetImageType(const char16_t*) override { return 0; }
};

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
    filter.MakeThumbnailPath(path, 0, BurnDiscUnitInfo(1, 2, 1, 0));
    EXPECT_EQ(path, LString(ScratchPath16("htmldata/HDT000Fy.jpg")));
}

class ThumbnailTest : public ClipTest {
protected:
    void SetUp() override {
        ClipTest::SetUp();
        m_previous = TImageGenerator::SetMovieImageProvider(&m_engine);
    }
    void TearDown() override { TImageGenerator::SetMovieImageProvider(m_previous); }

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

TEST_F(ThumbnailTest, PicturesAreFittedSavedAsJpegAndRecorded) {
    const std::u16string wide = writeStill("wide.jpg", 1920, 1080);
    const std::u16string hdv = writeStill("hdv.jpg", 1440, 1080);
    const std::u16string broken = ScratchPath16("broken.txt");
    WriteAll(ScratchPath("broken.txt"), Bytes("not a picture"));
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
    const std::pair<int, int> sizes[] = {{320, 180}, {240, 180}};
    size_t index = 0;
    for (const BurnDiscThumbnailInfo& record : records) {
        SCOPED_TRACE(index);
        EXPECT_EQ(record.GetWidth(), sizes[index].first);
        EXPECT_EQ(record.GetHeight(), sizes[index].second);
        EXPECT_GT(record.GetFileSize(), 0u);
        TImageJPEG back;
        ASSERT_EQ(back.Open(record.GetPath().GetString(), 1), 0);
        int width = 0;
        int height = 0;
        ASSERT_EQ(back.GetDimension(&width, &height), 0);
        EXPECT_EQ(width, sizes[index].first);
        EXPECT_EQ(height, sizes[index].second);
        ++index;
    }
}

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

} // namespace
} // namespace Velmora::Testing
