// Tests of the picture export: the DCF tree in the DVD image folder, read back with libexif and the
// JPEG reader; the reports; the copy of Exif files; the failure report.
#include "ExifFileGenerator.h"

#include "AssetItem/ILAssetItemPicture.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "MediaFixtures/FixturePath.h"
#include "ModelDoubles/FakeAssetItem.h"
#include "QelThread/QelObserver.h"
#include "TBaseU/TImageETK.h"
#include "TBaseU/TImageJPEG.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LPictureFormat.h"
#include "Utility/LUnique.h"
#include "os/Text.h"

#include <gtest/gtest.h>
#include <libexif/exif-data.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Velmora;

// Runs the picture export on still lists built in the structure manager and checks both the
// reports it sends and the files it leaves below DCIM. Each still wraps a picture item made of a
// file path, a date and a size, and an observer collects the reports while the export runs. The
// manager and the image folder are not private to a test, so the fixture empties the lists first,
// and checks for absent files rely on the export clearing the old DCIM tree.
class ExifPictureItem : public Testing::FakeAssetItem, public ILAssetItemPicture {
public:
    ExifPictureItem(const std::string& path, const LDateTime& date, int width, int height)
        : FakeAssetItem(Os::Utf8ToUtf16(path).c_str(), 0, 0) {
        // These values are what the export is expected to put into the Exif block: the default
        // date appears as "2005:03:01 10:20:30", the size as pixel dimensions 64 and 48.
        auto format = std::make_unique<LPictureFormat>();
        format->date = date;
        format->width = width;
        format->height = height;
        SetSource(std::move(format));
    }
    // No image is handed out, so the export has to get the picture from the file path.
    TImage* CreateImage() override { return nullptr; }
    void SetPictureTag(long tag) override { m_tag = tag; }
    long GetPictureTag() override { return m_tag; }

private:
    long m_tag = 0;
};

// Plain copies of a result's values, so a report can be examined after the notification that
// brought it is over.
struct Report {
    int kind;
    unsigned progress;
    int error;
    int command;
};

// Attach this to an ExifFileGenerator alone: update casts the untyped record to that generator's
// result type without a check. The mutex lets update and Get be called from different threads.
class Reports : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        auto* result = static_cast<LExifFileGenerateResult*>(record);
        std::lock_guard lock(m_mutex);
        m_reports.push_back({result->GetResult(), result->GetProgress(), static_cast<int>(result->GetError()),
                             static_cast<int>(result->GetCommandId())});
    }
    // Returns a copy made under the lock, so the caller can walk it without holding the mutex.
    std::vector<Report> Get() {
        std::lock_guard lock(m_mutex);
        return m_reports;
    }

private:
    std::mutex m_mutex;
    std::vector<Report> m_reports;
};

std::string Field(ExifData* exif, ExifTag tag) {
    // Zeroed so that a missing entry gives an empty string, which then fails the comparison in the
    // test.
    char text[256] = {};
    if (ExifEntry* entry = exif_data_get_entry(exif, tag)) {
        exif_entry_get_value(entry, text, sizeof text);
    }
    return text;
}

// Gives -1 both for a file without readable Exif data and for a block without the orientation
// entry. Real orientations run from 1 to 8, so the two can't be confused.
int Orientation(const std::string& path) {
    ExifData* exif = exif_data_new_from_file(path.c_str());
    if (exif == nullptr) {
        return -1;
    }
    ExifEntry* entry = exif_data_get_entry(exif, EXIF_TAG_ORIENTATION);
    // The raw value has to be read in the block's own byte order, and before the unref below,
    // which frees the entry with its data.
    const int value = entry == nullptr ? -1 : exif_get_short(entry->data, exif_data_get_byte_order(exif));
    exif_data_unref(exif);
    return value;
}

class ExifExport : public testing::Test {
protected:
    void SetUp() override {
        manager = CreateDvdStructManager();
        // Index 0 is deleted again and again because the remaining lists move up.
        while (manager->GetStillListCount() > 0) {
            manager->DeleteStillList(0);
        }
        // The application's own image folder and not a scratch one, so files of an earlier test
        // may still be there.
        imageFolder = fs::path(Os::Utf16ToUtf8(LUnique::GetInstance()->GetDvdImageFolder().GetPath().Text()));
        fs::create_directories(imageFolder);
        pictures = TestSupport::MakeScratchFolder("exifexport");
    }
    void TearDown() override { manager->Release(); }

    ILStructStillList& NewList() {
        manager->MakeStillList();
        // The new list is found as the last one. The reference points into the manager and must
        // not be used after TearDown.
        return *manager->GetStillList(manager->GetStillListCount() - 1);
    }
    // Rotation is given in tenths of a degree, counterclockwise when positive: 900 is a quarter
    // turn to the left.
    static ILStructStill& Add(ILStructStillList& list, const std::string& path, int rotation = 0,
                              const LDateTime& date = LDateTime(2005, 3, 1, 10, 20, 30)) {
        list.MakeStructStill(std::make_shared<ExifPictureItem>(path, date, 64, 48));
        ILStructStill& still = *list.GetStructStill(list.GetStillCount() - 1);
        still.SetRotation(rotation);
        return still;
    }
    std::vector<Report> Run() {
        ExifFileGenerator generator(*manager);
        Reports reports;
        // Attached before Generate, or the started report would be missed.
        generator.AddObserver(&reports);
        generator.Generate();
        return reports.Get();
    }
    std::string Exported(const std::string& folder, const std::string& file) const {
        return (imageFolder / "DCIM" / folder / file).string();
    }

    ILDvdStructManager* manager = nullptr;
    fs::path imageFolder;
    std::string pictures;
};

TEST_F(ExifExport, TwoListsBecomeTwoNumberedFoldersWithTaggedPictures) {
    const std::string png = MediaFixtures::FixturePath("still.png");
    const std::string jpg = MediaFixtures::FixturePath("still.jpg");
    ILStructStillList& first = NewList();
    Add(first, png, 900);
    Add(first, jpg, -900);
    Add(first, png, 450);
    ILStructStillList& second = NewList();
    Add(second, jpg, 1800);
    Add(second, png);

    const std::vector<Report> reports = Run();

    // One started report, one progress report for each of the five pictures, one completed report.
    ASSERT_EQ(reports.size(), 7u);
    EXPECT_EQ(reports.front().kind, COMMAND_RESULT_STARTED);
    // Progress counts pictures over both lists, so each of the five adds 20 percent.
    const unsigned progress[] = {20, 40, 60, 80, 100};
    for (unsigned i = 0; i < 5; ++i) {
        EXPECT_EQ(reports[i + 1].kind, COMMAND_RESULT_PROGRESS);
        EXPECT_EQ(reports[i + 1].progress, progress[i]);
    }
    EXPECT_EQ(reports.back().kind, COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(reports.back().progress, 100u);
    for (const Report& report : reports) {
        EXPECT_EQ(report.command, 6004);
        EXPECT_EQ(report.error, 0);
    }

    for (const char* name : {"DCF00001.JPG", "DCF00002.JPG", "DCF00003.JPG"}) {
        EXPECT_TRUE(fs::is_regular_file(Exported("100RLCFT", name))) << name;
    }
    EXPECT_TRUE(fs::is_regular_file(Exported("101RLCFT", "DCF00001.JPG")));
    EXPECT_TRUE(fs::is_regular_file(Exported("101RLCFT", "DCF00002.JPG")));
    // The second list has two pictures: file numbers start over in each folder instead of running
    // on from the first list's three.
    EXPECT_FALSE(fs::exists(Exported("101RLCFT", "DCF00003.JPG")));

    // Exif orientations for the rotations set above: 900 gives 8, -900 gives 6 and 1800 gives 3.
    // The 450 of the third picture is no quarter turn, which Exif can't express, so it gets the
    // normal orientation 1.
    EXPECT_EQ(Orientation(Exported("100RLCFT", "DCF00001.JPG")), 8);
    EXPECT_EQ(Orientation(Exported("100RLCFT", "DCF00002.JPG")), 6);
    EXPECT_EQ(Orientation(Exported("100RLCFT", "DCF00003.JPG")), 1);
    EXPECT_EQ(Orientation(Exported("101RLCFT", "DCF00001.JPG")), 3);

    const std::string file = Exported("100RLCFT", "DCF00001.JPG");
    ExifData* exif = exif_data_new_from_file(file.c_str());
    ASSERT_NE(exif, nullptr);
    EXPECT_EQ(Field(exif, EXIF_TAG_MAKE), "KOVO");
    EXPECT_EQ(Field(exif, EXIF_TAG_MODEL), "Reelcraft");
    EXPECT_EQ(Field(exif, EXIF_TAG_SOFTWARE), "Reelcraft Version 1.2");
    EXPECT_EQ(Field(exif, EXIF_TAG_DATE_TIME_ORIGINAL), "2005:03:01 10:20:30");
    // Just the length of an Exif date is checked, 19 characters; the value itself is left open.
    EXPECT_EQ(Field(exif, EXIF_TAG_DATE_TIME).size(), 19u);
    EXPECT_EQ(Field(exif, EXIF_TAG_PIXEL_X_DIMENSION), "64");
    EXPECT_EQ(Field(exif, EXIF_TAG_PIXEL_Y_DIMENSION), "48");
    exif_data_unref(exif);

    // The picture itself is the still's, decoded and written again.
    TImageJPEG reader;
    const std::u16string wide = Os::Utf8ToUtf16(file);
    ASSERT_EQ(reader.Open(wide.c_str(), 1), 0);
    ASSERT_EQ(reader.GetImage(0), 0);
    EXPECT_GT(reader.GetWidth(), 0);
}

TEST_F(ExifExport, ExifPicturesAreCopiedAsTheyAreAndAnOldTreeGoesFirst) {
    // A JPEG with an Exif block of its own.
    TImage picture;
    ASSERT_TRUE(picture.Create(16, 8, TPixelFormatRGB24));
    picture.AddString(u"date_time", u"1999:12:31 23:59:58");
    const std::string exifJpeg = pictures + "/camera.jpg";
    ASSERT_EQ(picture.SetImage(TImageETK(), Os::Utf8ToUtf16(exifJpeg).c_str(), 1), 0);
    // An old read-only tree.
    const fs::path old = imageFolder / "DCIM" / "105RLCFT";
    fs::create_directories(old);
    TestSupport::WriteFileBytes((old / "DCF00009.JPG").string(), "old");
    fs::permissions(old / "DCF00009.JPG", fs::perms::owner_read);
    // Write permission is taken from the folder last, as the file couldn't be created in it
    // afterwards. On POSIX systems removing a file needs write permission on its folder, so the
    // export has to lift this before it can clear the tree.
    fs::permissions(old, fs::perms::owner_read | fs::perms::owner_exec);

    // For a decoded picture 900 would give orientation 8; the checks below show that it leaves no
    // trace in a copied one.
    Add(NewList(), exifJpeg, 900);
    const std::vector<Report> reports = Run();

    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().kind, COMMAND_RESULT_COMPLETED);
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(TestSupport::ReadFileBytes(Exported("100RLCFT", "DCF00001.JPG")), TestSupport::ReadFileBytes(exifJpeg));
    EXPECT_EQ(Orientation(Exported("100RLCFT", "DCF00001.JPG")), -1) << "a copied file is not tagged";
}

TEST_F(ExifExport, AListWithoutStillsUsesUpItsFolderNumber) {
    NewList();
    Add(NewList(), MediaFixtures::FixturePath("still.png"));
    const std::vector<Report> reports = Run();
    // Started, one progress report and completed: the empty list adds no progress step of its own.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports.back().kind, COMMAND_RESULT_COMPLETED);
    // The empty list takes number 100 without creating the folder, so the next list's pictures
    // land in 101.
    EXPECT_FALSE(fs::exists(imageFolder / "DCIM" / "100RLCFT"));
    EXPECT_TRUE(fs::is_regular_file(Exported("101RLCFT", "DCF00001.JPG")));
}

TEST_F(ExifExport, AFailedPictureEndsTheExportWithAFailedReport) {
    ILStructStillList& list = NewList();
    Add(list, MediaFixtures::FixturePath("still.png"));
    const std::string broken = pictures + "/broken.png";
    // A valid PNG signature followed by text: the file starts like a PNG but can't be decoded. The
    // length 8 covers exactly the signature bytes.
    TestSupport::WriteFileBytes(broken, std::string("\x89PNG\r\n\x1a\n", 8) + "not a picture");
    Add(list, broken);
    Add(list, MediaFixtures::FixturePath("still.png"));

    const std::vector<Report> reports = Run();

    // Started, progress for the first picture, then failed. The third picture is intact but is not
    // exported, as the export stops at the second.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[1].kind, COMMAND_RESULT_PROGRESS);
    EXPECT_EQ(reports.back().kind, COMMAND_RESULT_FAILED);
    EXPECT_EQ(reports.back().error, 1);
    EXPECT_TRUE(fs::is_regular_file(Exported("100RLCFT", "DCF00001.JPG"))) << "written pictures stay";
    EXPECT_FALSE(fs::exists(Exported("100RLCFT", "DCF00003.JPG")));
}

TEST_F(ExifExport, AStructureWithoutStillsReportsStartedAndCompleted) {
    // A leftover folder, to show that the old tree is removed even when there is nothing to
    // export.
    fs::create_directories(imageFolder / "DCIM" / "100RLCFT");
    const std::vector<Report> reports = Run();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].kind, COMMAND_RESULT_STARTED);
    EXPECT_EQ(reports[1].kind, COMMAND_RESULT_COMPLETED);
    EXPECT_FALSE(fs::exists(imageFolder / "DCIM"));
}

} // namespace
