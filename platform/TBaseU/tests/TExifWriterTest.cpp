// Tests of the Exif JPEG writer: files written and changed through it are read back by libexif and by
// the JPEG reader.
#include "TBaseU/TExifFile.h"
#include "TBaseU/TExifWriter.h"
#include "TBaseU/TImageJPEG.h"
#include "TBaseU/TImagePNG.h"
#include "TestPictures.h"
#include "os/Text.h"

#include <gtest/gtest.h>
#include <libexif/exif-data.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using TBaseUTest::MakePattern;

// A packed bottom-up 24-bit bitmap of `picture`.
std::vector<uint8_t> PackedBitmap(const TImage& picture) {
    // Each stored row is padded up to a multiple of 4 bytes, as a DIB needs. At width 33 the
    // pixels take 99 bytes; adding 3 gives 102, and clearing the two low bits leaves 100.
    const size_t rowBytes = (static_cast<size_t>(picture.GetWidth()) * 3 + 3) & ~size_t{3};
    std::vector<uint8_t> dib(sizeof(TBitmapInfoHeader) + rowBytes * static_cast<size_t>(picture.GetHeight()));
    TBitmapInfoHeader header{};
    header.biSize = sizeof header;
    header.biWidth = picture.GetWidth();
    header.biHeight = picture.GetHeight();
    header.biPlanes = 1;
    header.biBitCount = 24;
    std::memcpy(dib.data(), &header, sizeof header);
    for (int row = 0; row < picture.GetHeight(); ++row) {
        // A positive biHeight means the bottom row is stored first, so picture row 0 goes last: at
        // height 21 it lands in stored row 20. The padding bytes keep the 0 the vector was filled
        // with.
        std::memcpy(dib.data() + sizeof header + rowBytes * static_cast<size_t>(picture.GetHeight() - 1 - row),
                    picture.GetLine(row), static_cast<size_t>(picture.GetWidth()) * 3);
    }
    return dib;
}

// The buffer starts zeroed, so a tag that is absent gives "". Numbers come back as libexif's
// decimal text, which is why the pixel dimensions are compared with strings.
std::string Field(ExifData* exif, ExifTag tag) {
    char text[256] = {};
    if (ExifEntry* entry = exif_data_get_entry(exif, tag)) {
        exif_entry_get_value(entry, text, sizeof text);
    }
    return text;
}

// A stored short is read as 0 to 65535, so -1 can't be mistaken for a value. The entry holds raw
// bytes, hence the byte order taken from the same Exif data.
int ShortField(ExifData* exif, ExifTag tag) {
    ExifEntry* entry = exif_data_get_entry(exif, tag);
    return entry == nullptr ? -1 : exif_get_short(entry->data, exif_data_get_byte_order(exif));
}

TEST(ExifWriter, ANewFileCarriesThePictureAndEveryField) {
    const TImage picture = MakePattern(33, 21, TPixelFormatRGB24);
    const std::vector<uint8_t> dib = PackedBitmap(picture);
    const std::string path = Velmora::Os::Utf16ToUtf8(TBaseUTest::ScratchPath("exifwriter", "new.jpg"));

    TExifHandle handle = nullptr;
    ASSERT_EQ(ExifFileNew(path.c_str(), &handle), TEXIF_OK);
    EXPECT_EQ(ExifSetImageSizeType(handle, 33, 21, 1), TEXIF_OK);
    EXPECT_EQ(ExifWriteImage(handle, dib.data()), TEXIF_OK);
    EXPECT_EQ(ExifSetMake(handle, "Maker"), TEXIF_OK);
    EXPECT_EQ(ExifSetModel(handle, "Model"), TEXIF_OK);
    EXPECT_EQ(ExifSetSoftware(handle, "Software 1"), TEXIF_OK);
    // The three dates differ in every part, so a setter that wrote to another date's tag would
    // show in the comparisons below.
    EXPECT_EQ(ExifSetDateTimeOriginal(handle, "2005:03:01 10:20:30"), TEXIF_OK);
    EXPECT_EQ(ExifSetDateTimeDigitized(handle, "2006:04:02 11:21:31"), TEXIF_OK);
    EXPECT_EQ(ExifSetDateTime(handle, "2007:05:03 12:22:32"), TEXIF_OK);
    ASSERT_EQ(ExifFileClose(handle), TEXIF_OK);

    // Reopened, only the orientation changes; the other fields and the picture stay.
    ASSERT_EQ(ExifFileOpen(path.c_str(), &handle), TEXIF_OK);
    // No picture is handed over in this second session, so the one already in the file has to be
    // carried through the close.
    EXPECT_EQ(ExifSetOrientation(handle, 8), TEXIF_OK);
    ASSERT_EQ(ExifFileClose(handle), TEXIF_OK);

    // libexif reads the file directly here, so a mistake the writer and the project's own reader
    // had in common would still show.
    ExifData* exif = exif_data_new_from_file(path.c_str());
    ASSERT_NE(exif, nullptr);
    EXPECT_EQ(Field(exif, EXIF_TAG_MAKE), "Maker");
    EXPECT_EQ(Field(exif, EXIF_TAG_MODEL), "Model");
    EXPECT_EQ(Field(exif, EXIF_TAG_SOFTWARE), "Software 1");
    EXPECT_EQ(Field(exif, EXIF_TAG_DATE_TIME_ORIGINAL), "2005:03:01 10:20:30");
    EXPECT_EQ(Field(exif, EXIF_TAG_DATE_TIME_DIGITIZED), "2006:04:02 11:21:31");
    EXPECT_EQ(Field(exif, EXIF_TAG_DATE_TIME), "2007:05:03 12:22:32");
    EXPECT_EQ(ShortField(exif, EXIF_TAG_ORIENTATION), 8);
    // No setter is called for these two tags; they have to follow from the 33 x 21 size given with
    // the picture.
    EXPECT_EQ(Field(exif, EXIF_TAG_PIXEL_X_DIMENSION), "33");
    EXPECT_EQ(Field(exif, EXIF_TAG_PIXEL_Y_DIMENSION), "21");
    // Between loading and this release the field checks are EXPECTs, because a failing ASSERT
    // would return from the test without freeing the data.
    exif_data_unref(exif);

    EXPECT_TRUE(TExifFile::isExifFile(Velmora::Os::Utf8ToUtf16(path).c_str()));
    TImageJPEG reader;
    const std::u16string wide = Velmora::Os::Utf8ToUtf16(path);
    ASSERT_EQ(reader.Open(wide.c_str(), 1), 0);
    ASSERT_EQ(reader.GetImage(0), 0);
    ASSERT_EQ(reader.GetWidth(), 33);
    ASSERT_EQ(reader.GetHeight(), 21);
    // JPEG is lossy, so the decoded pixels can't be compared for equality; the bound leaves room
    // for the coding error.
    EXPECT_LE(TBaseUTest::LargestDifference(reader, picture), 48);
}

TEST(ExifWriter, RefusalsAreReportedAsNonZeroResults) {
    const std::string path = Velmora::Os::Utf16ToUtf8(TBaseUTest::ScratchPath("exifwriter", "refused.jpg"));
    TExifHandle handle = nullptr;
    EXPECT_NE(ExifFileNew(nullptr, &handle), TEXIF_OK);
    // This has to come before ExifFileNew on the same path, while nothing has been written there.
    EXPECT_NE(ExifFileOpen(path.c_str(), &handle), TEXIF_OK) << "no such file";
    ASSERT_EQ(ExifFileNew(path.c_str(), &handle), TEXIF_OK);
    EXPECT_NE(ExifSetImageSizeType(handle, 10, 10, 2), TEXIF_OK);
    // Exif orientations run from 1 to 8, so 9 is the first value past the range.
    EXPECT_NE(ExifSetOrientation(handle, 9), TEXIF_OK);
    std::vector<uint8_t> dib = PackedBitmap(MakePattern(4, 4, TPixelFormatRGB24));
    // Only the header changes. The buffer still holds rows of 12 bytes, where 4 pixels of 32 bits
    // would need 16, so the refusal has to come from the header and not from reading the pixels.
    reinterpret_cast<TBitmapInfoHeader*>(dib.data())->biBitCount = 32;
    EXPECT_NE(ExifWriteImage(handle, dib.data()), TEXIF_OK);
    // The refused calls leave the handle usable, and closing it reports the lack of a picture with
    // a code of its own.
    EXPECT_EQ(ExifFileClose(handle), TEXIF_NO_IMAGE) << "a file without picture is not written";
    EXPECT_FALSE(TExifFile::isExifFile(Velmora::Os::Utf8ToUtf16(path).c_str()));
}

TEST(ExifWriter, OnlyJpegFilesWithAnExifBlockAreExifFiles) {
    const TImage picture = MakePattern(8, 8, TPixelFormatRGB24);
    const std::u16string plain = TBaseUTest::ScratchPath("exiffiles", "plain.jpg");
    const std::u16string png = TBaseUTest::ScratchPath("exiffiles", "picture.png");
    ASSERT_EQ(picture.SetImage(TImageJPEG(), plain.c_str(), 1), 0);
    ASSERT_EQ(picture.SetImage(TImagePNG(), png.c_str(), 1), 0);
    EXPECT_FALSE(TExifFile::isExifFile(plain.c_str()));
    EXPECT_FALSE(TExifFile::isExifFile(png.c_str()));
    // A null path is answered with false, like a file of the wrong kind.
    EXPECT_FALSE(TExifFile::isExifFile(nullptr));

    // A plain JPEG opened through the writer gets a block of its own.
    TExifHandle handle = nullptr;
    ASSERT_EQ(ExifFileOpen(Velmora::Os::Utf16ToUtf8(plain).c_str(), &handle), TEXIF_OK);
    EXPECT_EQ(ExifSetOrientation(handle, 6), TEXIF_OK);
    ASSERT_EQ(ExifFileClose(handle), TEXIF_OK);
    EXPECT_TRUE(TExifFile::isExifFile(plain.c_str()));
}

} // namespace
