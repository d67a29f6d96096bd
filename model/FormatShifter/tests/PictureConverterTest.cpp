// Tests of picture conversion: the anti-flicker filter, fitting, framing, turning, writing.
#include "AntiFlickerFilter.h"
#include "PictureConverter.h"
#include "PictureLayout.h"

#include "ModelDoubles/FakeAssetItem.h"
#include "ShifterDoubles.h"

#include "FormatShifter/ILFormatShifterManager.h"
#include "FormatShifter/IMediaConvertInfo.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImageGenerator.h"
#include "TBaseU/TImageJPEG.h"
#include "TBaseU/TImagePNG.h"
#include "TBaseU/TMovieImageProvider.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LPictureFormat.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>

namespace Velmora::Testing {
namespace {

using Bgr = std::array<int, 3>; // blue, green, red as stored

// Channels are stored blue first, so pure red is {0, 0, 255} and pure blue {255, 0, 0}; swapping
// the two would make the rotation checks pass on a mirrored picture.
constexpr Bgr kBlack{0, 0, 0};
constexpr Bgr kWhite{255, 255, 255};
constexpr Bgr kRed{0, 0, 255};
constexpr Bgr kBlue{255, 0, 0};
// White after the filter: green loses a little in the round trip.
constexpr Bgr kFilteredWhite{255, 252, 255};

// Steps by the image's own bytes per pixel, so it reads 24-bit and 32-bit pixels alike and drops
// the fourth byte of the latter. 16-bit pixels need ReadWord instead. The coordinates are not
// checked against the image size; callers compare the size first where it could differ.
Bgr PixelAt(TImage& image, int x, int y) {
    const uint8_t* pixel =
        image.GetLine(y) + static_cast<size_t>(x) * static_cast<size_t>(image.GetBitCount() / 8);
    return {pixel[0], pixel[1], pixel[2]};
}

// A 24-bit picture whose left half is `left` and right half `right`.
TImage MakePicture(int width, int height, Bgr left, Bgr right) {
    TImage image;
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which does not compile in a
    // function that returns one.
    EXPECT_TRUE(image.Create(width, height, 24));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The halving is an integer division, so the middle column of an odd width goes to the
            // right. With width 1 the left half is empty and `right` alone fills the picture,
            // which is why the one-column callers pass the same colour twice.
            const Bgr& colour = x < width / 2 ? left : right;
            uint8_t* pixel = image.GetLine(y) + static_cast<size_t>(x) * 3;
            for (size_t channel = 0; channel < 3; ++channel) {
                pixel[channel] = static_cast<uint8_t>(colour[channel]);
            }
        }
    }
    return image;
}

// --- The anti-flicker filter -----------------------------------------------------------------------

TEST(AntiFlickerFilterTest, UniformColumnsComeOutAsTheRoundTripGivesThem) {
    // With five equal rows, mixing a row with its neighbours changes nothing, so whatever differs
    // between `in` and `out` comes from the colour conversion there and back: grey 128 loses 2 in
    // green, full red loses 1, black loses nothing.
    struct Case {
        Bgr in;
        Bgr out;
    };
    const Case cases[] = {
        {{128, 128, 128}, {128, 126, 128}},
        {kWhite, kFilteredWhite},
        {kBlack, kBlack},
        {kRed, {0, 0, 254}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in[2]);
        TImage image = MakePicture(1, 5, c.in, c.in);
        ApplyAntiFlickerFilter(image);
        for (int row = 0; row < 5; ++row) {
            EXPECT_EQ(c.out, PixelAt(image, 0, row)) << "row " << row;
        }
    }
}

// Reads the first pixel of a row, low byte first. Every format that is not 16-bit is read as four
// bytes, so for a 24-bit pixel the top byte is the one just past the pixel; it has to be zero for
// a comparison with 0xBFBDC0 to hold. The fourth byte is widened before the shift because a value
// of 0x80 or more would not fit a signed int.
uint32_t ReadWord(const TImage& image, int row) {
    const uint8_t* pixel = image.GetLine(row);
    return image.GetBitCount() == 16 ? static_cast<uint32_t>(pixel[0] | (pixel[1] << 8))
                                     : static_cast<uint32_t>(pixel[0] | (pixel[1] << 8) | (pixel[2] << 16) |
                                                             (static_cast<uint32_t>(pixel[3]) << 24));
}

// The counterpart of ReadWord: stores the low byte first and only as many bytes as a pixel has, so
// a 24-bit row gets three and the byte after it stays as Create left it.
void WriteWord(TImage& image, int row, uint32_t word) {
    uint8_t* pixel = image.GetLine(row);
    for (int index = 0; index < image.GetBitCount() / 8; ++index) {
        pixel[index] = static_cast<uint8_t>(word >> (8 * index));
    }
}

// Black, white, black in one column: the white row becomes (0 + 6 x white + 0) / 8 in brightness,
// (R, G, B) = (191, 189, 192); the outer rows stay black. Bit 15 of 5-5-5 pixels and the fourth byte
// of 32-bit pixels are kept.
TEST(AntiFlickerFilterTest, InnerRowsAreSmoothedInEveryLayout) {
    // The words are raw pixels with red in the high bits. The packed results are the same (191,
    // 189, 192) cut to the bits of each channel: in 5-6-5, 191 >> 3 = 23, 189 >> 2 = 47 and 192 >>
    // 3 = 24; in 5-5-5 green becomes 189 >> 3 = 23.
    struct Case {
        TPixelFormat format;
        uint32_t black;
        uint32_t white;
        uint32_t smoothedWhite;
    };
    // The 32-bit rows carry different fourth bytes, 0x11 and 0x7F, so the test notices if that
    // byte is smoothed, cleared or taken from a neighbouring row.
    const Case cases[] = {
        {TPixelFormatRGB24, 0x000000, 0xFFFFFF, 0xBFBDC0},
        {TPixelFormatARGB32, 0x11000000, 0x7FFFFFFF, 0x7FBFBDC0},
        {TPixelFormatRGB565, 0x0000, 0xFFFF, (23u << 11) | (47u << 5) | 24u},
        {TPixelFormatRGB555, 0x8000, 0xFFFF, 0x8000u | (23u << 10) | (23u << 5) | 24u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.format);
        TImage image;
        ASSERT_TRUE(image.Create(1, 3, c.format));
        WriteWord(image, 0, c.black);
        WriteWord(image, 1, c.white);
        WriteWord(image, 2, c.black);
        ApplyAntiFlickerFilter(image);
        EXPECT_EQ(c.black, ReadWord(image, 0));
        EXPECT_EQ(c.smoothedWhite, ReadWord(image, 1));
        EXPECT_EQ(c.black, ReadWord(image, 2));
    }
}

// A single row has no neighbours to mix with, yet it still goes through the colour conversion:
// white comes out with green 252.
TEST(AntiFlickerFilterTest, OneRowIsNotSmoothedAndOtherFormatsAreLeftAlone) {
    TImage row = MakePicture(2, 1, kWhite, kBlack);
    ApplyAntiFlickerFilter(row);
    EXPECT_EQ(kFilteredWhite, PixelAt(row, 0, 0));
    EXPECT_EQ(kBlack, PixelAt(row, 1, 0));

    // An 8-bit grey image has to come back untouched. Smoothing would pull the 200 between two
    // zero rows down to about 150 and could brighten the row above it.
    TImage grey;
    ASSERT_TRUE(grey.Create(1, 3, TPixelFormatGray8));
    grey.GetLine(1)[0] = 200;
    ApplyAntiFlickerFilter(grey);
    EXPECT_EQ(200, grey.GetLine(1)[0]);
    EXPECT_EQ(0, grey.GetLine(0)[0]);
}

// --- Fitting and framing -----------------------------------------------------------------------------

TEST(PictureLayoutTest, BoxesAndFittedSizes) {
    LVideoTime::SetVideoSystem(VS_NTSC);
    // The box is the area the picture may fill, the fit the largest size of the source's shape
    // inside it. For 1920 x 1080 in 80 x 60 the width limits: 80 / 1920 is 1/24, and 1080 / 24 =
    // 45. With rotation 3 a 400 x 300 source counts as 300 x 400, the height limits, and 300 x 60
    // / 400 = 45 gives 45 x 60. The fitted size is thus that of the picture after the turn.
    struct Case {
        int sourceWidth, sourceHeight;
        int width, height, rotation;
        uint32_t options;
        int boxWidth, boxHeight, fitWidth, fitHeight;
    };
    const Case cases[] = {
        {640, 480, 720, 480, 0, 0x1001, 640, 480, 640, 480}, // NTSC shape: 8/9 of the width
        {640, 480, 720, 576, 0, 0x2001, 640, 480, 640, 480}, // PAL shape: and 5/6 of the height
        {1920, 1080, 80, 60, 0, 0, 80, 60, 80, 45},          // a wide still into a thumbnail
        {400, 300, 80, 60, 3, 0, 80, 60, 45, 60},            // fitted as if turned
        {400, 300, 80, 60, 2, 0, 80, 60, 80, 60},            // a half turn keeps the shape
        {64, 48, 0, 0, 0, 0x0004, 64, 48, 64, 48},           // the source's own size
        {40, 30, 80, 60, 0, 0, 80, 60, 80, 60},              // growing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.sourceWidth << "x" << c.sourceHeight << " options " << c.options);
        LPictureFormat target;
        target.width = c.width;
        target.height = c.height;
        target.rotation = c.rotation;
        // For the shaped targets the box is smaller than the target: 720 x 8/9 = 640, and for PAL
        // also 576 x 5/6 = 480. A 640 x 480 still therefore fills either box without scaling.
        const PictureLayout layout = PlanPictureLayout(c.sourceWidth, c.sourceHeight, target, c.options);
        EXPECT_EQ(c.boxWidth, layout.boxWidth);
        EXPECT_EQ(c.boxHeight, layout.boxHeight);
        EXPECT_EQ(c.fitWidth, layout.fitWidth);
        EXPECT_EQ(c.fitHeight, layout.fitHeight);
    }
}

// Bits 0x1000 and 0x2000 choose the NTSC and PAL shapes. Both together mean that the saved mode
// decides, and the bit of the other system is removed; a single bit is kept whatever the mode.
TEST(PictureLayoutTest, TheVideoSystemShapeFollowsTheSavedMode) {
    // With no mode saved (a fresh settings store: a test saved one earlier in the same process),
    // neither shape is chosen.
    if (!LVideoSystemSetting::IsVideoSystemNtsc() && !LVideoSystemSetting::IsVideoSystemPal()) {
        // Without a saved mode 0x3005 loses both shape bits and bit 0x0001 as well, which leaves
        // just 0x0004.
        EXPECT_EQ(0x0004u, ResolvePictureShape(0x3005));
    }
    EXPECT_EQ(0x1001u, ResolvePictureShape(0x1001));
    // The setters change the saved mode, so they come after the check that needs a store without
    // one. Bit 0x0004 passes through: 0x3005 turns into 0x2005.
    LVideoSystemSetting::SetVideoSystemToPal();
    EXPECT_EQ(0x2005u, ResolvePictureShape(0x3005));
    LVideoSystemSetting::SetVideoSystemToNtsc();
    EXPECT_EQ(0x1001u, ResolvePictureShape(0x3001));
}

// --- The converter on picture files ---------------------------------------------------------------------

// The media engine's gate, accepting every file (the tests only use stills).
class AcceptingEngine : public TMovieImageProvider {
public:
    TImage* CreateMovieImage(const void*, size_t) override { return nullptr; }
    bool IsSupported(const void*, size_t) override { return true; }
    uint32_t GetImageType(const char16_t*) override { return 0; }
};

// Each test writes its source as a real PNG, wraps it in an asset item and hands it to a
// converter, so reading, layout, scaling, turning and filtering run together.
class PictureConverterTest : public ::testing::Test {
protected:
    void SetUp() override {
        LVideoTime::SetVideoSystem(VS_NTSC);
        // The provider slot is shared by the process and receives a pointer to a member of this
        // fixture. The previous provider is kept so that TearDown can put it back.
        m_previous = TImageGenerator::SetMovieImageProvider(&m_engine);
        m_folder = ::TestSupport::MakeScratchFolder("pictures");
        // The process's LUnique makes its temporary folder, where converted pictures go, once; a
        // test that shares the process with earlier ones finds the environment's folders emptied,
        // so the folder is made again here.
        std::filesystem::create_directories(
            Os::Utf16ToUtf8(LUnique::GetInstance()->GetTempFolder().GetPath().GetString()));
    }
    // Has to run before the fixture is destroyed; otherwise the shared slot would keep pointing at
    // the dead m_engine and later tests would call into it.
    void TearDown() override { TImageGenerator::SetMovieImageProvider(m_previous); }

    // A PNG file of the picture; the item's source record says it is a picture.
    std::shared_ptr<ILAssetItem> PictureItem(const TImage& picture, const char* name) {
        const std::u16string path = Os::Utf8ToUtf16(m_folder + "/" + name + ".png");
        TImagePNG writer;
        // 0 means success here. The file is written before the item is made, since the converter
        // later opens it by path. A second call with the same name in one test writes to the same
        // path.
        EXPECT_EQ(0, picture.SetImage(writer, path.c_str(), 1));
        // The id 7 is arbitrary, but the abort test expects the same number from its own item in
        // the report.
        return std::make_shared<FakeAssetItem>(7, path.c_str(), LPictureFormat());
    }
    // Options come before the rotation in the argument list. The defaults give a plain PNG target:
    // fitted, with no frame, filter or turn.
    static LPictureFormat Target(int width, int height, uint32_t options = 0, int rotation = 0) {
        LPictureFormat target;
        target.codec = LPictureFormat::PC_PNG;
        target.width = width;
        target.height = height;
        target.options = static_cast<int32_t>(options);
        target.rotation = rotation;
        return target;
    }
    // ExtractFrame hands over a raw pointer that the caller owns, so it goes straight into a
    // unique_ptr. The converter is gone when this returns, so the image must not depend on it.
    // Callers check for null before they use the result.
    static std::unique_ptr<TImage> Extract(const std::shared_ptr<ILAssetItem>& item,
                                           const LPictureFormat& target) {
        PictureConverter converter;
        converter.SetSource(item, target);
        return std::unique_ptr<TImage>(converter.ExtractFrame(LVideoTime(0)));
    }

    AcceptingEngine m_engine;
    TMovieImageProvider* m_previous = nullptr;
    std::string m_folder;
};

TEST_F(PictureConverterTest, FramesFitsAndFiltersAsTheTargetSays) {
    struct Probe {
        int x, y;
        Bgr colour;
    };
    // `width` and `height` are the expected size of the result, which differs from the target when
    // no frame is asked for: the 80 x 60 thumbnail target yields 80 x 45.
    struct Case {
        const char* name;
        int sourceWidth, sourceHeight;
        LPictureFormat target;
        int width, height;
        std::vector<Probe> probes;
    };
    // In the framed case 320 x 180 shrinks to 80 x 45, and (60 - 45) / 2 = 7 puts it on rows 7 to
    // 51 with 8 black rows below. The filter mixes neighbouring rows, so the probes at 5 and 54
    // keep one row clear of the blended edge rows 6 and 52. White with green 252 shows that the
    // filter ran; 255 shows that it did not.
    const Case cases[] = {
        // The still fills the NTSC box, is brought to 720 x 480 and filtered.
        {"ntsc",
         640,
         480,
         Target(720, 480, 0x1001),
         720,
         480,
         {{360, 240, kFilteredWhite}, {0, 0, kFilteredWhite}}},
        // Fitted to 80 x 45, not framed.
        {"thumbnail", 1920, 1080, Target(80, 60), 80, 45, {{40, 0, kWhite}, {40, 44, kWhite}}},
        // Fitted to 80 x 45 on a black 80 x 60 frame (7 black rows above), then filtered.
        {"framed",
         320,
         180,
         Target(80, 60, 0x0001),
         80,
         60,
         {{40, 0, kBlack}, {40, 5, kBlack}, {40, 30, kFilteredWhite}, {40, 54, kBlack}, {40, 59, kBlack}}},
        {"grown", 40, 30, Target(80, 60), 80, 60, {{40, 30, kWhite}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TImage> image = Extract(
            PictureItem(MakePicture(c.sourceWidth, c.sourceHeight, kWhite, kWhite), c.name), c.target);
        // Fatal, because the checks below dereference the image.
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(c.width, image->GetWidth());
        EXPECT_EQ(c.height, image->GetHeight());
        for (const Probe& probe : c.probes) {
            EXPECT_EQ(probe.colour, PixelAt(*image, probe.x, probe.y)) << probe.x << "," << probe.y;
        }
    }
}

// A picture, red on the left and blue on the right, turned by each rotation code.
TEST_F(PictureConverterTest, RotationCodesTurnTheFittedPicture) {
    // `width` and `height` serve as both target and expected size. They are chosen so that the
    // turned picture fills the target exactly: 40 x 20 becomes 20 x 40, and 400 x 300 becomes 45 x
    // 60.
    struct Case {
        int rotation;
        int sourceWidth, sourceHeight;
        int width, height;
        Bgr topOrLeft;     // at a quarter of the height (a turn) or width (no turn, half turn)
        Bgr bottomOrRight; // at three quarters
    };
    const Case cases[] = {
        {0, 40, 20, 40, 20, kRed, kBlue},
        {1, 40, 20, 20, 40, kBlue, kRed}, // a quarter left: the left side goes down
        {2, 40, 20, 40, 20, kBlue, kRed},
        {3, 40, 20, 20, 40, kRed, kBlue},   // a quarter right: the left side goes up
        {3, 400, 300, 45, 60, kRed, kBlue}, // a portrait photo: shrunk, then turned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << " " << c.sourceWidth);
        const auto item = PictureItem(MakePicture(c.sourceWidth, c.sourceHeight, kRed, kBlue), "turned");
        std::unique_ptr<TImage> image = Extract(item, Target(c.width, c.height, 0, c.rotation));
        ASSERT_NE(nullptr, image);
        // Fatal, since the probe points are derived from the expected size and would lie outside a
        // smaller image.
        ASSERT_EQ(c.width, image->GetWidth());
        ASSERT_EQ(c.height, image->GetHeight());
        // Codes 1 and 3 are the quarter turns, so the lowest bit tells whether the two colours end
        // up stacked or side by side.
        const bool turned = (c.rotation & 1) != 0;
        // Both probes sit in the middle of a colour, away from the seam that scaling may blend.
        // For 20 x 40 turned they are (10, 10) and (10, 30); for 40 x 20 unturned (10, 10) and
        // (30, 10).
        const int x1 = turned ? c.width / 2 : c.width / 4;
        const int y1 = turned ? c.height / 4 : c.height / 2;
        const int x2 = turned ? c.width / 2 : c.width * 3 / 4;
        const int y2 = turned ? c.height * 3 / 4 : c.height / 2;
        EXPECT_EQ(c.topOrLeft, PixelAt(*image, x1, y1));
        EXPECT_EQ(c.bottomOrRight, PixelAt(*image, x2, y2));
    }
}

TEST_F(PictureConverterTest, AcceptsSizedPictureTargetsOfMoviesAndPictures) {
    // The formats are held through pointers to their base so that one table can mix kinds; the
    // objects keep their real type, which CanConvert sees through the reference.
    struct Case {
        std::shared_ptr<LMediaFormat> source;
        std::shared_ptr<LMediaFormat> target;
        bool accepted;
    };
    auto sized = std::make_shared<LPictureFormat>(Target(80, 60));
    // One zero side is enough to refuse the target, even though the width is given.
    auto unsized = std::make_shared<LPictureFormat>(Target(80, 0));
    // A size of 0 x 0 is accepted only because option 0x0004 takes the size from the source.
    auto ownSize = std::make_shared<LPictureFormat>(Target(0, 0, 0x0004));
    const Case cases[] = {
        {std::make_shared<LPictureFormat>(), sized, true},
        {std::make_shared<LVideoFormat>(LVideoFormat::VC_MPEG2_PS, VS_NTSC), sized, true},
        {std::make_shared<LAudioFormat>(), sized, false},
        {std::make_shared<LPictureFormat>(), unsized, false},
        {std::make_shared<LPictureFormat>(), ownSize, true},
        {std::make_shared<LPictureFormat>(),
         std::make_shared<LVideoFormat>(LVideoFormat::VC_MPEG2_PS, VS_NTSC), false},
    };
    PictureConverter converter;
    for (const Case& c : cases) {
        // The path names no picture, and the accepted cases still have to pass: the answer rests
        // on the two formats, not on opening the file.
        auto item = std::make_shared<FakeAssetItem>(1, u"/none", *c.source);
        EXPECT_EQ(c.accepted, converter.CanConvert(item, *c.target))
            << c.source->mediaKind << " " << c.target->mediaKind;
    }
    // A null item is answered with false, so a caller may ask without checking first.
    EXPECT_FALSE(converter.CanConvert(nullptr, *sized));
}

TEST_F(PictureConverterTest, TheManagerWritesTheConvertedFileAndRegistersItOnTheItem) {
    ILFormatShifterManager* manager = CreateFormatShifterManager();
    ASSERT_NE(nullptr, manager);
    auto item = PictureItem(MakePicture(320, 180, kWhite, kWhite), "source");
    std::shared_ptr<IMediaConvertInfo> handle = manager->Convert(true, item, Target(80, 60), nullptr);
    ASSERT_NE(nullptr, handle);
    // No wait stands between Convert and this call; the test expects the info of the finished file
    // here.
    std::shared_ptr<ILAssetItemInfo> info = handle->GetResultInfo();
    ASSERT_NE(nullptr, info);
    EXPECT_TRUE(info->IsTemporary());
    EXPECT_TRUE(info->IsConverted());
    const LString path = info->GetFile().GetPathName();
    EXPECT_TRUE(info->GetFile().IsExist());
    // Position 0 means that the file name starts with PIC, not merely that it contains it.
    EXPECT_EQ(0u, info->GetFile().GetFileName().Find(LString(u"PIC"), 0))
        << Os::Utf16ToUtf8(path.GetString());
    TImagePNG written;
    // The file is read back from disk, so the checks cover what was written and not an image still
    // in memory. Both calls return 0 on success, and the size is read after them. 320 x 180
    // divided by 4 gives 80 x 45, inside the 80 x 60 limit.
    ASSERT_EQ(0, written.Open(path.GetString(), 1));
    ASSERT_EQ(0, written.GetImage(0));
    EXPECT_EQ(80, written.GetWidth());
    EXPECT_EQ(45, written.GetHeight());

    // Extraction hands back an image for the caller to own and must use the same fit as the file,
    // hence the height of 45 again.
    std::unique_ptr<TImage> thumbnail(manager->Extract(true, item, Target(80, 60), LVideoTime(0), nullptr));
    ASSERT_NE(nullptr, thumbnail);
    EXPECT_EQ(45, thumbnail->GetHeight());
    // The manager is a raw pointer given back through Release, not deleted. The handle and the
    // info are still held at this point and are let go at the end of the test.
    manager->Release();
}

TEST_F(PictureConverterTest, ExifKindCarriesTheTargetDate) {
    auto item = PictureItem(MakePicture(32, 24, kWhite, kWhite), "dated");
    LPictureFormat target = Target(32, 24);
    // Replaces the PNG codec set by Target; this kind is written as a JPEG, which is why the file
    // is read back with TImageJPEG.
    target.codec = LPictureFormat::PC_IMAGE_LIBRARY;
    ASSERT_TRUE(target.date.SetDateTime(2024, 5, 6, 7, 8, 9));
    PictureConverter converter;
    converter.SetSource(item, target);
    LConvertCommandResult result(FORMAT_SHIFTER_COMMAND_ID);
    ASSERT_TRUE(converter.Execute(result));
    // Execute registers its output on the source item. The converter and the command result must
    // both name that same entry, so the file is looked up by the one id and compared with the
    // other.
    auto info = item->FindInfoByID(converter.GetResultInfoId());
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(info->GetID(), result.GetAsestItemInfoID());
    TImageJPEG written;
    ASSERT_EQ(0, written.Open(info->GetFile().GetPathName().GetString(), 1));
    ASSERT_EQ(0, written.GetImage(0));
    // Checked first and fatally, because building a string from a null pointer is undefined.
    ASSERT_NE(nullptr, written.FindString(u"date_time"));
    EXPECT_EQ(u"2024:05:06 07:08:09", std::u16string(written.FindString(u"date_time")));
}

TEST_F(PictureConverterTest, FailuresCarryTheirErrorCodes) {
    // The two cases fail at different ends, reading a file that does not exist and writing with a
    // codec that has no writer, and both must report error 4.
    struct Case {
        const char* name;
        bool existingFile;
        int32_t codec;
        int32_t error;
    };
    const Case cases[] = {{"missing", false, LPictureFormat::PC_PNG, 4}, {"no writer", true, 9, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = c.existingFile
                        ? PictureItem(MakePicture(8, 8, kWhite, kWhite), "failing")
                        : std::make_shared<FakeAssetItem>(7, u"/none/missing.png", LPictureFormat());
        LPictureFormat target = Target(8, 8);
        // Set after Target, which would otherwise leave the PNG codec in place and let the case
        // with an existing file succeed.
        target.codec = c.codec;
        PictureConverter converter;
        converter.SetSource(item, target);
        LConvertCommandResult result(FORMAT_SHIFTER_COMMAND_ID);
        EXPECT_FALSE(converter.Execute(result));
        EXPECT_EQ(COMMAND_RESULT_FAILED, result.GetResult());
        EXPECT_EQ(c.error, static_cast<int32_t>(result.GetError()));
    }
    // Without SetSource there is nothing to convert; Execute must return false with its own code,
    // 10003, so a caller can tell this from a failed conversion.
    PictureConverter unconfigured;
    LConvertCommandResult result(FORMAT_SHIFTER_COMMAND_ID);
    EXPECT_FALSE(unconfigured.Execute(result));
    EXPECT_EQ(10003, static_cast<int32_t>(result.GetError()));
}

TEST_F(PictureConverterTest, AbortOnlyReportsForAConfiguredConverter) {
    // Declared before the converter, so it outlives the converter that keeps its address.
    RecordingObserver observer;
    PictureConverter converter;
    converter.addObserver(&observer);
    converter.Abort();
    // Before SetSource there is no item a report could name, so Abort stays silent.
    EXPECT_TRUE(observer.Reports().empty());
    converter.SetSource(std::make_shared<FakeAssetItem>(7, u"/none", LPictureFormat()), Target(8, 8));
    // No Execute has run, yet the configured converter reports the abort. The report is read right
    // after the call without waiting, so it has to be delivered before Abort returns.
    converter.Abort();
    ASSERT_EQ(1u, observer.Reports().size());
    EXPECT_EQ(COMMAND_RESULT_ABORTED, observer.Reports()[0].result);
    EXPECT_EQ(7u, observer.Reports()[0].assetItemId);
    converter.removeObserver(&observer);
}

} // namespace
} // namespace Velmora::Testing
