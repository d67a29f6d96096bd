// Pictures from resource modules by id, the bitmap header GDI reads a picture with, the device bitmap
// of a picture, and file paths built with '\'.
#include "TBaseU/TFileMapping.h"
#include "TBaseU/TImageBMP.h"
#include "TBaseU/TImagePNG.h"
#include "TBaseU/TResource.h"
#include "TBaseU/TStreamFile.h"

#include "TestPictures.h"

#include "Resources/ResourceModule.h"
#include "TestSupport/ScratchFolder.h"
#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Window.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace Velmora;

// A module folder with PNG 209 and bitmap 310 (and the pictures they hold).
class ModulePictures : public testing::Test {
protected:
    // The folder acts as the module: the subfolder gives the kind of resource and the file name
    // its id, so pictures/png/209.png is PNG 209. Loading comes last, when both files are already
    // in place.
    void SetUp() override {
        folder_ = TestSupport::MakeScratchFolder("module");
        png_ = TBaseUTest::MakePattern(5, 3, TPixelFormatARGB32, true);
        bitmap_ = TBaseUTest::MakePattern(6, 4, TPixelFormatIndex8);
        Write("pictures/png/209.png", TImagePNG(), png_);
        Write("pictures/bitmap/310.bmp", TImageBMP(), bitmap_);
        module_ = LoadResourceModule(Os::FromNativePath(folder_).c_str());
        ASSERT_NE(module_, nullptr);
    }
    // The stack of pushed modules is shared state. Emptying it covers tests that never pop or that
    // stop at a failed ASSERT, and it has to happen before the module is freed, or the stack would
    // keep a dead handle.
    void TearDown() override {
        while (TResource::GetResource() != nullptr) {
            TResource::PopResource();
        }
        FreeResourceModule(module_);
    }
    // The writer only chooses the encoding and can be an empty object; the pixels come from
    // picture.
    void Write(const std::string& relative, const TImage& writer, const TImage& picture) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(writer.Encode(picture, bytes));
        std::filesystem::create_directories(std::filesystem::path(folder_ + "/" + relative).parent_path());
        // Building the string from a range keeps the zero bytes that encoded pictures contain.
        TestSupport::WriteFileBytes(folder_ + "/" + relative, std::string(bytes.begin(), bytes.end()));
    }

    std::string folder_;
    // The originals stay in memory so that the tests can compare what comes back from the module.
    TImage png_;
    TImage bitmap_;
    HMODULE module_ = nullptr;
};

TEST_F(ModulePictures, APngOpensByIdFromThePushedModuleAndNotAfterThePop) {
    TResource::PushResource(module_);
    EXPECT_EQ(TResource::GetResourceModule(), module_);
    TImagePNG png;
    ASSERT_EQ(png.Open(MAKEINTRESOURCEW(209), 2), 0);
    // Open only finds the resource; the pixels are there to compare once GetImage has succeeded.
    // Both return 0 for success and a negative value for failure.
    ASSERT_EQ(png.GetImage(0), 0);
    EXPECT_EQ(TBaseUTest::LargestDifference(png, png_), 0);
    TImagePNG missing;
    // Three ways to miss: an id that does not exist, id 0, and an id that belongs to another kind
    // of resource.
    EXPECT_LT(missing.Open(MAKEINTRESOURCEW(210), 2), 0);
    EXPECT_LT(missing.Open(MAKEINTRESOURCEW(0), 2), 0);
    EXPECT_LT(missing.Open(MAKEINTRESOURCEW(310), 2), 0) << "a bitmap is not a PNG";
    TResource::PopResource();
    TImagePNG after;
    // The same id that opened above now fails, because the lookup goes through the pushed module.
    // GetImage after a failed Open fails as well.
    EXPECT_LT(after.Open(MAKEINTRESOURCEW(209), 2), 0);
    EXPECT_LT(after.GetImage(0), 0);
}

TEST_F(ModulePictures, ABitmapOpensFromItsPackedResource) {
    TResource::PushResource(module_);
    TImageBMP bitmap;
    ASSERT_EQ(bitmap.Open(MAKEINTRESOURCEW(310), 2), 0);
    int width = 0;
    int height = 0;
    // The size is known after Open, before any pixels are decoded.
    ASSERT_EQ(bitmap.GetDimension(&width, &height), 0);
    EXPECT_EQ(width, 6);
    EXPECT_EQ(height, 4);
    ASSERT_EQ(bitmap.GetImage(0), 0);
    // The picture stays indexed and keeps its palette; it is not expanded to true colour on the
    // way.
    EXPECT_EQ(bitmap.GetPixelFormat(), TPixelFormatIndex8);
    EXPECT_EQ(TBaseUTest::LargestDifference(bitmap, bitmap_), 0);
    EXPECT_EQ(bitmap.GetPalette(), bitmap_.GetPalette());
    // The kind is checked in this direction too: id 209 exists, but as a PNG. Below, a bitmap id
    // that does exist still fails when the second argument is 3.
    EXPECT_LT(TImageBMP().Open(MAKEINTRESOURCEW(209), 2), 0);
    EXPECT_LT(TImageBMP().Open(MAKEINTRESOURCEW(310), 3), 0);
}

TEST(ResourceNames, TheRuntimesAndTheResourceLayersFormsServeOneFile) {
    const WORD id = 175;
    EXPECT_EQ(MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(175));
    // Only the low 16 bits survive, so 0x1FFFF becomes 0xFFFF.
    EXPECT_EQ(RESOURCE_ID(MAKEINTRESOURCEW(0x1FFFF)), 0xFFFF) << "an id is 16 bits";
    EXPECT_TRUE(IS_INTRESOURCE(MAKEINTRESOURCEW(id)));
    // A real string has an address above the 16-bit range, which is how a name is told from an id.
    EXPECT_FALSE(IS_INTRESOURCE(u"PNG"));
    EXPECT_TRUE(IS_INTRESOURCE(static_cast<const void*>(RT_BITMAP)));
}

TEST(TImageBitmaps, TheHeaderDescribesTheBitsAsGdiReadsThem) {
    const struct {
        TPixelFormat format;
        WORD bits;
        // GDI reads 16-bit BI_RGB pixels as 555, so RGB565 is the one format here that must bring
        // its own channel masks.
        DWORD compression;
        size_t tableWords;
    } cases[] = {
        {TPixelFormatIndex8, 8, BI_RGB, 256}, {TPixelFormatGray8, 8, BI_RGB, 256},
        {TPixelFormatRGB555, 16, BI_RGB, 0},  {TPixelFormatRGB565, 16, BI_BITFIELDS, 3},
        {TPixelFormatRGB24, 24, BI_RGB, 0},   {TPixelFormatARGB32, 32, BI_RGB, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        const TImage picture = TBaseUTest::MakePattern(7, 3, c.format);
        const BITMAPINFOHEADER* header = picture.GetBITMAPINFOHEADER();
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->biSize, 40u);
        EXPECT_EQ(header->biWidth, 7);
        EXPECT_EQ(header->biHeight, -3) << "top row first";
        EXPECT_EQ(header->biPlanes, 1);
        EXPECT_EQ(header->biBitCount, c.bits);
        EXPECT_EQ(header->biCompression, c.compression);
        EXPECT_EQ(header->biSizeImage, picture.GetSize());
        // The palette or the masks follow the 40-byte header directly, so header + 1 is the first
        // of these words. GDI relies on the same layout.
        const auto* table = reinterpret_cast<const uint32_t*>(header + 1);
        if (c.format == TPixelFormatIndex8) {
            EXPECT_EQ(table[1], picture.GetPalette()[1]);
            EXPECT_EQ(table[255], picture.GetPalette()[255]);
        } else if (c.format == TPixelFormatGray8) {
            // Grey pictures get a ramp as their colour table: entry n has n in all three channels,
            // here 0x80 giving 0x808080.
            EXPECT_EQ(table[0x80], 0x808080u);
        } else if (c.format == TPixelFormatRGB565) {
            // The masks come in the order red, green, blue: red is the top five bits, blue the
            // lowest five.
            EXPECT_EQ(table[0], 0xF800u);
            EXPECT_EQ(table[2], 0x001Fu);
        }
    }
    EXPECT_EQ(TImage().GetBITMAPINFOHEADER(), nullptr);
}

TEST(TImageBitmaps, GdiDrawsTheBitsWithTheHeaderAndADeviceBitmapHoldsThePixels) {
    for (const int bits : {24, 32}) {
        SCOPED_TRACE(bits);
        const TImage picture =
            TBaseUTest::MakePattern(5, 4, bits == 24 ? TPixelFormatRGB24 : TPixelFormatARGB32);
        // GDI reads the picture's own bits through its header, rows in their order.
        TImage drawn;
        ASSERT_TRUE(drawn.Create(5, 4, bits));
        // The cast works because the colour data lies right behind the header, as BITMAPINFO
        // expects.
        const auto* info = reinterpret_cast<const BITMAPINFO*>(picture.GetBITMAPINFOHEADER());
        // StretchDIBits returns the number of rows it read, so 4 means the whole picture. Source
        // and destination have the same size and nothing is scaled.
        ASSERT_EQ(StretchDIBits(drawn.GetDC(), 0, 0, 5, 4, 0, 0, 5, 4, picture.GetBits(), info,
                                DIB_RGB_COLORS, 0x00CC0020),
                  4);
        EXPECT_EQ(TBaseUTest::LargestDifference(drawn, picture), 0);

        // The caller owns the device bitmap and has to delete it, as the end of the loop does.
        const HBITMAP device = picture.CreateDDB();
        ASSERT_TRUE(device);
        BITMAPINFO read{};
        read.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        read.bmiHeader.biWidth = 5;
        // A negative height asks for the top row first, which the index y * 5 + x below depends
        // on.
        read.bmiHeader.biHeight = -4;
        read.bmiHeader.biPlanes = 1;
        // Reading back at 32 bits for either source depth leaves no row padding, so the buffer is
        // exactly 5 x 4 x 4 = 80 bytes.
        read.bmiHeader.biBitCount = 32;
        std::vector<uint8_t> pixels(5 * 4 * 4);
        const HDC memory = CreateCompatibleDC(HDC());
        EXPECT_EQ(GetDIBits(memory, device, 0, 4, pixels.data(), &read, DIB_RGB_COLORS), 4);
        DeleteDC(memory);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 5; ++x) {
                const uint32_t expected = TBaseUTest::PixelAt(picture, x, y);
                const uint8_t* p = pixels.data() + (y * 5 + x) * 4;
                // Blue comes first in memory and lands in the lowest byte. The mask drops the
                // fourth byte, so alpha is not compared.
                EXPECT_EQ(p[0] | (p[1] << 8) | (p[2] << 16), expected & 0xFFFFFF) << x << "," << y;
            }
        }
        DeleteObject(HGDIOBJ(device));
    }
    EXPECT_FALSE(TImage().CreateDDB());
}

TEST(TBaseUFiles, PathsBuiltWithBackslashesOpenWhenTheLiteralNameIsMissing) {
    const std::string folder = TestSupport::MakeScratchFolder("built");
    std::filesystem::create_directories(folder + "/Data/Image");
    const std::u16string base = Os::FromNativePath(folder);
    const TImage picture = TBaseUTest::MakePattern(3, 2, TPixelFormatRGB24);
    // Written through a built path too: its folder exists in the '/' reading only.
    ASSERT_EQ(picture.SetImage(TImageBMP(), (base + u"\\Data\\Image\\CamBase.bmp").c_str(), 1), 0);
    // Shows that the backslashes became folders and not part of one long file name.
    EXPECT_TRUE(std::filesystem::exists(folder + "/Data/Image/CamBase.bmp"));
    TImageBMP bitmap;
    // Mixed separators work too: "/.\Data" is read as "/./Data".
    ASSERT_EQ(bitmap.Open((base + u"/.\\Data\\Image\\CamBase.bmp").c_str(), 1), 0);
    ASSERT_EQ(bitmap.GetImage(0), 0);
    EXPECT_EQ(TBaseUTest::LargestDifference(bitmap, picture), 0);
    TStreamFile stream;
    // Success is 1 for the stream and the mapping, but 0 for a picture's Open; mixing them up
    // would turn the check around.
    EXPECT_EQ(stream.Open((base + u"\\Data\\Image\\CamBase.bmp").c_str(), TStreamFile::ModeRead), 1);
    TFileMapping mapping;
    EXPECT_EQ(mapping.Create((base + u"\\Data\\Image\\CamBase.bmp").c_str(), 1, 0), 1);
    // Reading '\' as '/' does not hide a missing file: the open still fails.
    EXPECT_LT(TImageBMP().Open((base + u"\\Data\\Image\\None.bmp").c_str(), 1), 0);
}

} // namespace
