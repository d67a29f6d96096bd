// Tests of the readers and writers: round trips of generated pictures, sniffing, Exif dates, bad data.
#include "TBaseU/TEffectImage.h"
#include "TBaseU/TExifFile.h"
#include "TBaseU/TImageBMP.h"
#include "TBaseU/TImageETK.h"
#include "TBaseU/TImageGIF.h"
#include "TBaseU/TImageGenerator.h"
#include "TBaseU/TImageJPEG.h"
#include "TBaseU/TImagePNG.h"
#include "TBaseU/TImageTIFF.h"
#include "TBaseU/TStreamFile.h"

#include "TestPictures.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <libexif/exif-data.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using TBaseUTest::LargestDifference;
using TBaseUTest::MakePattern;

// One value per writer class. ETK has a value of its own although its files are JPEGs and are read
// back as such.
enum class Kind { PNG, JPEG, GIF, BMP, TIFF, ETK };

// Gives the caller a new object of the class for the kind. The switch has no default, so a
// compiler can warn when a kind is added without a case; the null at the end is reached only by a
// value outside the enum.
std::unique_ptr<TImage> MakeWriter(Kind kind) {
    switch (kind) {
    case Kind::PNG:
        return std::make_unique<TImagePNG>();
    case Kind::JPEG:
        return std::make_unique<TImageJPEG>();
    case Kind::GIF:
        return std::make_unique<TImageGIF>();
    case Kind::BMP:
        return std::make_unique<TImageBMP>();
    case Kind::TIFF:
        return std::make_unique<TImageTIFF>();
    case Kind::ETK:
        return std::make_unique<TImageETK>();
    }
    return nullptr;
}

// One row of the round-trip table. The decoded format is stated apart from the written one because
// a reader may return another, and the tolerance is the largest pixel difference allowed, with 0
// for a lossless trip.
struct RoundTrip {
    const char* name;
    Kind kind;
    int width;
    int height;
    TPixelFormat written;
    bool varyAlpha;
    TPixelFormat decoded;
    int tolerance;
};

// GoogleTest finds this function by the argument's type and prints the case name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const RoundTrip& c, std::ostream* out) {
    *out << c.name;
}

// Reads the file back the way callers do: sniff its bytes, make the kind, open, size, decode.
std::unique_ptr<TImage> ReadBack(const std::u16string& path, uint32_t expectedType) {
    // The kind is determined twice, from the path by GetImageType and from these bytes by
    // CreateInstance, and both have to give the expected type.
    const std::string bytes = TestSupport::ReadFileBytes(Velmora::Os::Utf16ToUtf8(path));
    EXPECT_EQ(TImageGenerator::GetImageType(path.c_str(), TImageTypeStillMask, 1), expectedType);
    std::unique_ptr<TImage> image(
        TImageGenerator::CreateInstance(bytes.data(), bytes.size(), TImageTypeStillMask));
    // ASSERT macros can't be used in a function that returns a value, so the failure is recorded
    // by hand and the caller stops on the null.
    if (image == nullptr) {
        ADD_FAILURE() << "the generator knows no kind for the file";
        return nullptr;
    }
    EXPECT_EQ(image->GetImageType(), expectedType);
    EXPECT_EQ(image->Open(path.c_str(), 1, -1, 0), 0);
    return image;
}

class ImageRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(ImageRoundTrip, WritesAndReadsBackTheSamePicture) {
    const RoundTrip& c = GetParam();
    const TImage picture = MakePattern(c.width, c.height, c.written, c.varyAlpha);
    const std::unique_ptr<TImage> writer = MakeWriter(c.kind);
    // The case name separates the cases from one another, and the extension comes from the writer,
    // leading dot included.
    const std::u16string path = TBaseUTest::ScratchPath(
        c.name, std::string("picture") + Velmora::Os::Utf16ToUtf8(writer->GetDefaultExt()));
    ASSERT_EQ(picture.SetImage(*writer, path.c_str(), 1), 0);

    std::unique_ptr<TImage> image = ReadBack(path, writer->GetImageType());
    ASSERT_NE(image, nullptr);
    int width = 0;
    int height = 0;
    // Asked before GetImage, so the size has to be available before the pixels are decoded.
    ASSERT_EQ(image->GetDimension(&width, &height), 0);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    ASSERT_EQ(image->GetImage(0), 0);
    EXPECT_EQ(image->GetPixelFormat(), c.decoded);
    const int difference = LargestDifference(*image, picture);
    // A negative result would slip under the tolerance below, so it is ruled out first.
    EXPECT_GE(difference, 0);
    EXPECT_LE(difference, c.tolerance);
}

// Tolerance 0 marks the lossless trips, even where the format changes, as with 555 written to PNG.
// The JPEG kinds lose some precision. The GIF of 15 x 10 has 150 pixels and so at most 150
// colours, which fit a palette of 256; the one of 64 x 64 may have more and allows for the
// reduction. Odd widths bring row padding into play: 13 grey pixels occupy 16 bytes in rows
// aligned to 4.
INSTANTIATE_TEST_SUITE_P(
    Writers, ImageRoundTrip,
    ::testing::Values(
        RoundTrip{"PngGrey", Kind::PNG, 13, 7, TPixelFormatGray8, false, TPixelFormatGray8, 0},
        RoundTrip{"PngIndexed", Kind::PNG, 16, 16, TPixelFormatIndex8, false, TPixelFormatRGB24, 0},
        RoundTrip{"Png555", Kind::PNG, 9, 4, TPixelFormatRGB555, false, TPixelFormatRGB24, 0},
        RoundTrip{"Png24", Kind::PNG, 31, 17, TPixelFormatRGB24, false, TPixelFormatRGB24, 0},
        RoundTrip{"Png32Alpha", Kind::PNG, 10, 11, TPixelFormatARGB32, true, TPixelFormatARGB32, 0},
        RoundTrip{"Jpeg24", Kind::JPEG, 64, 48, TPixelFormatRGB24, false, TPixelFormatRGB24, 24},
        RoundTrip{"JpegGrey", Kind::JPEG, 33, 21, TPixelFormatGray8, false, TPixelFormatGray8, 8},
        RoundTrip{"Jpeg565", Kind::JPEG, 16, 16, TPixelFormatRGB565, false, TPixelFormatRGB24, 24},
        RoundTrip{"EtkNoDate", Kind::ETK, 16, 8, TPixelFormatRGB24, false, TPixelFormatRGB24, 24},
        RoundTrip{"GifIndexed", Kind::GIF, 16, 16, TPixelFormatIndex8, false, TPixelFormatIndex8, 0},
        RoundTrip{"GifFewColours", Kind::GIF, 15, 10, TPixelFormatRGB24, false, TPixelFormatIndex8, 0},
        RoundTrip{"GifManyColours", Kind::GIF, 64, 64, TPixelFormatRGB24, false, TPixelFormatIndex8, 26},
        RoundTrip{"BmpIndexed", Kind::BMP, 13, 5, TPixelFormatIndex8, false, TPixelFormatIndex8, 0},
        RoundTrip{"BmpGrey", Kind::BMP, 6, 3, TPixelFormatGray8, false, TPixelFormatIndex8, 0},
        RoundTrip{"Bmp555", Kind::BMP, 7, 5, TPixelFormatRGB555, false, TPixelFormatRGB555, 0},
        RoundTrip{"Bmp565", Kind::BMP, 7, 5, TPixelFormatRGB565, false, TPixelFormatRGB565, 0},
        RoundTrip{"Bmp24", Kind::BMP, 5, 9, TPixelFormatRGB24, false, TPixelFormatRGB24, 0},
        RoundTrip{"Bmp32Alpha", Kind::BMP, 8, 3, TPixelFormatARGB32, true, TPixelFormatARGB32, 0},
        RoundTrip{"TiffGrey", Kind::TIFF, 11, 6, TPixelFormatGray8, false, TPixelFormatGray8, 0},
        RoundTrip{"Tiff24", Kind::TIFF, 19, 23, TPixelFormatRGB24, false, TPixelFormatRGB24, 0},
        RoundTrip{"Tiff32", Kind::TIFF, 8, 8, TPixelFormatARGB32, false, TPixelFormatARGB32, 0},
        RoundTrip{"TiffIndexed", Kind::TIFF, 8, 8, TPixelFormatIndex8, false, TPixelFormatRGB24, 0}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

// Varying alpha needs a test of its own for TIFF: the colours are multiplied by alpha on the way
// into the file and divided again on reading, which a single fixed tolerance can't describe.
TEST(ImageReaders, TiffAlphaComesBackStraightWithinOnePremultipliedStep) {
    const TImage picture = MakePattern(16, 16, TPixelFormatARGB32, true);
    std::vector<uint8_t> encoded;
    ASSERT_TRUE(TImageTIFF().Encode(picture, encoded));
    TImageTIFF reader;
    ASSERT_EQ(reader.Load(encoded.data(), 4, encoded.size()), 0);
    ASSERT_EQ(reader.GetImage(0), 0);
    ASSERT_EQ(reader.GetPixelFormat(), TPixelFormatARGB32);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const uint32_t want = TBaseUTest::PixelAt(picture, x, y);
            const uint32_t got = TBaseUTest::PixelAt(reader, x, y);
            const int alpha = static_cast<int>(want >> 24);
            ASSERT_EQ(static_cast<int>(got >> 24), alpha);
            // Shifts 0, 8 and 16 visit the three colour bytes; the alpha in the top byte was
            // compared exactly above.
            for (int shift = 0; shift < 24; shift += 8) {
                // The check below is error <= 255 / alpha + 1, multiplied out so that alpha 0
                // needs no division and accepts any colour. At alpha 51 a step is 5, so an error
                // of 6 passes: 6 x 51 = 306 = 255 + 51.
                const int error = std::abs(static_cast<int>((want >> shift) & 0xFF) -
                                           static_cast<int>((got >> shift) & 0xFF));
                // libtiff keeps colour premultiplied by alpha: a step there is 255 / alpha here.
                ASSERT_LE(error * alpha, 255 + alpha) << x << "," << y;
            }
        }
    }
}

TEST(ImageWriters, NameTheirDefaultExtensionsAndTypes) {
    const struct {
        Kind kind;
        const char16_t* extension;
        uint32_t type;
    } cases[] = {{Kind::JPEG, u".jpg", TImageTypeJPEG}, {Kind::GIF, u".gif", TImageTypeGIF},
                 {Kind::PNG, u".png", TImageTypePNG},   {Kind::BMP, u".bmp", TImageTypeBMP},
                 {Kind::TIFF, u".tif", TImageTypeTIFF}, {Kind::ETK, u".jpg", TImageTypeJPEG}};
    for (const auto& c : cases) {
        const std::unique_ptr<TImage> writer = MakeWriter(c.kind);
        EXPECT_EQ(std::u16string(writer->GetDefaultExt()), c.extension);
        EXPECT_EQ(writer->GetImageType(), c.type);
        EXPECT_EQ(writer->GetTypeFlags(), 0u);
        // CreateObject has to return the same class as the writer. typeid applied to a reference
        // gives the type of the object behind it, not the declared TImage.
        const std::unique_ptr<TImage> same(writer->CreateObject());
        const TImage& made = *same;
        const TImage& kind = *writer;
        EXPECT_EQ(typeid(made), typeid(kind));
    }
}

// The Exif date of a JPEG file as libexif itself reads it, "" when there is none.
std::string ExifDate(const std::string& path, ExifTag tag) {
    ExifData* exif = exif_data_new_from_file(path.c_str());
    if (exif == nullptr) {
        return "";
    }
    char text[64] = {0};
    if (ExifEntry* entry = exif_data_get_entry(exif, tag)) {
        exif_entry_get_value(entry, text, sizeof text);
    }
    // The entry belongs to the Exif data, so its text is copied into the local buffer before the
    // data is released.
    exif_data_unref(exif);
    return text;
}

TEST(ImageExif, TheDateWrittenByTheExifWriterReadsBack) {
    // The fields run year, month, day of the week, day, so the 3 is the weekday and 16 the date.
    // The 250 milliseconds have no place in the Exif text and are dropped.
    Velmora::Os::SystemTime time{2026, 12, 3, 16, 22, 30, 5, 250};
    const TString date = TExifFile::ConvertLocalTimeToExifTime(&time);
    ASSERT_EQ(date.str(), u"2026:12:16 22:30:05");
    TImage picture = MakePattern(24, 16, TPixelFormatRGB24);
    // The date travels with the picture as a named string, and the ETK writer puts that one string
    // into all three date tags.
    picture.AddString(u"date_time", date.c_str());
    const std::u16string path = TBaseUTest::ScratchPath("exif", "dated.jpg");
    ASSERT_EQ(picture.SetImage(TImageETK(), path.c_str(), 1), 0);

    const std::string native = Velmora::Os::Utf16ToUtf8(path);
    EXPECT_EQ(ExifDate(native, EXIF_TAG_DATE_TIME), "2026:12:16 22:30:05");
    EXPECT_EQ(ExifDate(native, EXIF_TAG_DATE_TIME_ORIGINAL), "2026:12:16 22:30:05");
    EXPECT_EQ(ExifDate(native, EXIF_TAG_DATE_TIME_DIGITIZED), "2026:12:16 22:30:05");

    TImageJPEG reader;
    ASSERT_EQ(reader.Open(path.c_str(), 1), 0);
    ASSERT_EQ(reader.GetImage(0), 0);
    ASSERT_NE(reader.FindString(u"date_time"), nullptr);
    Velmora::Os::SystemTime back{};
    // Success is non-zero here, the opposite of Open and GetImage, which return 0.
    ASSERT_NE(TExifFile::ConvertExifTimeToSysTime(reader.FindString(u"date_time"), &back), 0);
    EXPECT_EQ(back.wYear, 2026);
    EXPECT_EQ(back.wSecond, 5);
}

TEST(ImageExif, PlainJpegWritersRecordNoDate) {
    TImage picture = MakePattern(8, 8, TPixelFormatRGB24);
    // The picture does carry a date, so its absence from the file comes from the plain JPEG
    // writer.
    picture.AddString(u"date_time", u"2026:12:16 22:30:05");
    const std::u16string path = TBaseUTest::ScratchPath("plainjpeg", "plain.jpg");
    ASSERT_EQ(picture.SetImage(TImageJPEG(), path.c_str(), 1), 0);
    EXPECT_EQ(ExifDate(Velmora::Os::Utf16ToUtf8(path), EXIF_TAG_DATE_TIME), "");
    TImageJPEG reader;
    ASSERT_EQ(reader.Open(path.c_str(), 1), 0);
    ASSERT_EQ(reader.GetImage(0), 0);
    EXPECT_EQ(reader.FindString(u"date_time"), nullptr);
}

TEST(ImageWriters, WriteIntoAStream) {
    const TImage picture = MakePattern(5, 5, TPixelFormatRGB24);
    const std::u16string path = TBaseUTest::ScratchPath("stream", "s.png");
    TStreamFile stream;
    // Opening a stream succeeds with a non-zero result, while SetImage on the next line succeeds
    // with 0.
    ASSERT_NE(stream.Open(path.c_str(), TStream::ModeCreate), 0);
    ASSERT_EQ(picture.SetImage(TImagePNG(), stream, 1), 0);
    // Closed before the file is read back, so that what was written has reached it.
    stream.Close();
    TImagePNG reader;
    ASSERT_EQ(reader.Open(path.c_str(), 1), 0);
    ASSERT_EQ(reader.GetImage(0), 0);
    EXPECT_EQ(LargestDifference(reader, picture), 0);
}

TEST(ImageWriters, RefuseInvalidPicturesAndUnwritablePaths) {
    TImage empty;
    // A picture on which Create was never called has no pixels, and writing it gives a negative
    // result.
    EXPECT_LT(empty.SetImage(TImagePNG(), TBaseUTest::ScratchPath("bad", "e.png").c_str(), 1), 0);
    TImage picture = MakePattern(4, 4, TPixelFormatRGB24);
    EXPECT_LT(picture.SetImage(TImagePNG(), u"/nonexistent-folder/x.png", 1), 0);
    // The cast gives the null a pointer type, so that the overload taking a path is the one
    // called.
    EXPECT_LT(picture.SetImage(TImagePNG(), static_cast<const char16_t*>(nullptr), 1), 0);
}

TEST(ImageWriters, AWriteThatFailsKeepsThePictureThatWasThere) {
    const std::u16string path = TBaseUTest::ScratchPath("keep", "kept.png");
    const TImage first = MakePattern(6, 6, TPixelFormatRGB24);
    ASSERT_EQ(first.SetImage(TImagePNG(), path.c_str(), 1), 0);
    const std::string native = Velmora::Os::Utf16ToUtf8(path);
    ASSERT_EQ(chmod(native.c_str(), 0444), 0); // read-only in our sense, refused also for root
    // Another size than the first picture, so that a replaced file could not pass for the old one.
    const TImage second = MakePattern(9, 9, TPixelFormatRGB24);
    EXPECT_LT(second.SetImage(TImagePNG(), path.c_str(), 1), 0);
    TImagePNG reader;
    ASSERT_EQ(reader.Open(path.c_str(), 1), 0);
    ASSERT_EQ(reader.GetImage(0), 0);
    EXPECT_EQ(LargestDifference(reader, first), 0);
}

class ImageReaderRefuses : public ::testing::TestWithParam<Kind> {};

TEST_P(ImageReaderRefuses, ForeignTruncatedAndEmptyData) {
    const std::unique_ptr<TImage> writer = MakeWriter(GetParam());
    const TImage picture = MakePattern(20, 20, TPixelFormatRGB24);
    std::vector<uint8_t> encoded;
    ASSERT_TRUE(writer->Encode(picture, encoded));
    // Twelve bytes are enough for the signature of each format listed below, but end before any
    // complete picture.
    const std::vector<uint8_t> header(encoded.begin(), encoded.begin() + 12);
    const std::string foreign = "this is plain text, not a picture at all";

    std::unique_ptr<TImage> reader(writer->CreateObject());
    EXPECT_LT(reader->Load(encoded.data(), 4, 0), 0);
    // The same complete data is refused when the second argument is 1 instead of the 4 used
    // elsewhere.
    EXPECT_LT(reader->Load(encoded.data(), 1, encoded.size()), 0);
    // Both loads above failed, so there is nothing to decode.
    EXPECT_LT(reader->GetImage(0), 0);
    // Load accepts bytes of any content; that they aren't a picture of this kind shows only when
    // the size or the pixels are asked for.
    ASSERT_EQ(reader->Load(foreign.data(), 4, foreign.size()), 0);
    EXPECT_LT(reader->GetDimension(nullptr, nullptr), 0);
    EXPECT_LT(reader->GetImage(0), 0);
    ASSERT_EQ(reader->Load(header.data(), 4, header.size()), 0);
    EXPECT_LT(reader->GetImage(0), 0);
    // A decode that fails partway must not leave a picture that counts as valid.
    EXPECT_FALSE(reader->IsValid());
    EXPECT_LT(reader->Open(TBaseUTest::ScratchPath("missing", "none").c_str(), 1), 0);
}

INSTANTIATE_TEST_SUITE_P(Readers, ImageReaderRefuses,
                         ::testing::Values(Kind::PNG, Kind::JPEG, Kind::GIF, Kind::BMP, Kind::TIFF));

TEST(ImageReaders, PreviewShrinksIntoTheAskedSize) {
    const TImage picture = MakePattern(64, 36, TPixelFormatRGB24);
    std::vector<uint8_t> encoded;
    ASSERT_TRUE(TImagePNG().Encode(picture, encoded));
    TImagePNG reader;
    ASSERT_EQ(reader.Load(encoded.data(), 4, encoded.size()), 0);
    // 64 x 36 has to shrink by 4 to fit a width of 16, and the same factor gives the height of 9,
    // so the proportions are kept.
    ASSERT_EQ(reader.GetPreview(16, 16), 0);
    EXPECT_EQ(reader.GetWidth(), 16);
    EXPECT_EQ(reader.GetHeight(), 9);
    // A box larger than the picture doesn't enlarge it. The second preview also starts from the
    // loaded data, or the width would still be 16.
    ASSERT_EQ(reader.GetPreview(100, 100), 0);
    EXPECT_EQ(reader.GetWidth(), 64);
}

TEST(ImageReaders, JpegPreviewDecodesReducedAndMatchesTheFullPictureShrunk) {
    const TImage picture = MakePattern(640, 480, TPixelFormatRGB24);
    std::vector<uint8_t> encoded;
    ASSERT_TRUE(TImageJPEG().Encode(picture, encoded));
    TImageJPEG reader;
    ASSERT_EQ(reader.Load(encoded.data(), 4, encoded.size()), 0);
    // 640 / 80 is 8 and 480 / 8 is 60, a reduction the JPEG decoder can do by itself while
    // decoding.
    ASSERT_EQ(reader.GetPreview(80, 80), 0);
    EXPECT_EQ(reader.GetWidth(), 80);
    EXPECT_EQ(reader.GetHeight(), 60);
    TImage shrunk = picture;
    ASSERT_TRUE(TEffectImage::Resize(&shrunk, 80, 60));
    // The two sides are averaged in different ways, and one has been through JPEG coding, so they
    // agree only approximately.
    EXPECT_LE(LargestDifference(reader, shrunk), 12);
    // A box between two scales: decoded at 1/4 (160 x 120), then shrunk to 150 x 113.
    ASSERT_EQ(reader.GetPreview(150, 150), 0);
    EXPECT_EQ(reader.GetWidth(), 150);
    // 480 x 150 / 640 is 112.5, which is rounded up.
    EXPECT_EQ(reader.GetHeight(), 113);
}

TEST(ImageReaders, BottomUpAndTopDownBitmapsReadTheSame) {
    const TImage picture = MakePattern(6, 4, TPixelFormatRGB24);
    std::vector<uint8_t> encoded;
    ASSERT_TRUE(TImageBMP().Encode(picture, encoded));
    // Flip the stored rows and negate the height: the same picture stored top down.
    std::vector<uint8_t> topDown = encoded;
    // The pixel offset is a four-byte little-endian field at byte 10. Its two low bytes are enough
    // here, as the headers before the pixels are short.
    const size_t offset = encoded[10] | (encoded[11] << 8);
    // Must equal the row size in the file: 6 pixels take 18 bytes, padded to 20.
    const size_t stride = static_cast<size_t>(picture.GetWidthBytes());
    for (size_t row = 0; row < 4; ++row) {
        // Whole rows are copied with their padding, stored row 3 to row 0 and so on; reading from
        // the untouched original keeps the copies from overwriting one another's source.
        std::copy_n(encoded.begin() + static_cast<long>(offset + (3 - row) * stride), stride,
                    topDown.begin() + static_cast<long>(offset + row * stride));
    }
    const uint32_t negative = static_cast<uint32_t>(-4);
    for (int i = 0; i < 4; ++i) {
        // The height sits at byte 22, after the 14-byte file header and 8 bytes of the info
        // header. As a 32-bit two's complement number -4 is FFFFFFFC, stored low byte first as FC
        // FF FF FF.
        topDown[22 + static_cast<size_t>(i)] = static_cast<uint8_t>(negative >> (8 * i));
    }
    TImageBMP reader;
    ASSERT_EQ(reader.Load(topDown.data(), 4, topDown.size()), 0);
    ASSERT_EQ(reader.GetImage(0), 0);
    EXPECT_EQ(LargestDifference(reader, picture), 0);
}

} // namespace
