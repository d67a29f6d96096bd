// The picture and custom files of a module folder as the resources Win32 serves.
#include "Resources/ResourceModule.h"

#include "ModuleFixture.h"
#include "PictureBytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace Velmora;
using ResourcesTest::Fields;
using ResourcesTest::ModuleFolder;
using ResourcesTest::Reports;

// The bytes of a module's resource; empty when it is not found or cannot be loaded.
std::vector<uint8_t> ResourceOf(HMODULE module, const char16_t* name, const char16_t* type) {
    // The results are passed on unchecked from call to call; the one test below turns a failure of
    // any step into an empty vector.
    const HRSRC found = FindResourceW(module, name, type);
    const void* data = LockResource(LoadResource(module, found));
    const DWORD size = SizeofResource(module, found);
    if (data == nullptr || size == 0) {
        return {};
    }
    const auto* first = static_cast<const uint8_t*>(data);
    // Copied, so a test may keep the bytes whatever becomes of the module.
    return std::vector<uint8_t>(first, first + size);
}

// GoogleTest makes a new fixture for each test, so each has its own folder. A test writes its
// files first and then calls Load().
class ResourceFiles : public ::testing::Test {
protected:
    // Runs even when an ASSERT ended the test early, so the module is still freed. A Reports
    // object local to the test is gone by then and does not record what the freeing writes.
    void TearDown() override {
        if (module_ != nullptr) {
            EXPECT_TRUE(FreeResourceModule(module_));
        }
    }
    HMODULE Load() {
        // Call this once in a test: only one handle is kept, and TearDown frees it once.
        module_ = LoadResourceModule(folder_.Path16().c_str());
        EXPECT_NE(module_, nullptr);
        return module_;
    }

    ModuleFolder folder_;
    HMODULE module_ = nullptr;
};

// The folder under custom gives the type and the file name gives the resource name; 225 and 10
// become numeric ids.
TEST_F(ResourceFiles, CustomAndPngFilesAreServedAsTheyStand) {
    const std::string colours = "CR_SELECT=RGB(1,2,3);\r\n// no terminator follows";
    folder_.Write("custom/ColorDef/225", colours);
    // The length is given because the first byte is 0; without it the string would end there and
    // be empty.
    folder_.Write("custom/10/7", std::string("\0\1\2", 3));
    folder_.Write("pictures/png/175.png", "\x89PNG one");
    // Only the last extension is dropped, which leaves TEXT_FRAME.PNG as the name asked for below.
    folder_.Write("pictures/png/TEXT_FRAME.PNG.png", "\x89PNG two");
    const HMODULE module = Load();
    const std::vector<uint8_t> expected(colours.begin(), colours.end());
    EXPECT_EQ(ResourceOf(module, MAKEINTRESOURCEW(225), u"ColorDef"), expected);
    EXPECT_EQ(ResourceOf(module, u"#225", u"COLORDEF"), expected) << "types and names by text, in any case";
    // The folder "10" is the numeric type RT_RCDATA, not a type with the text "10".
    EXPECT_EQ(ResourceOf(module, MAKEINTRESOURCEW(7), RT_RCDATA).size(), 3u);
    EXPECT_EQ(ResourceOf(module, MAKEINTRESOURCEW(175), u"PNG").size(), 8u);
    EXPECT_EQ(ResourceOf(module, u"text_frame.png", u"png").size(), 8u);
    // A number given as plain text is a name, as Win32 reads it.
    EXPECT_EQ(FindResourceW(module, u"225", u"ColorDef"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    // An unknown type gives another error than an unknown name within a known type, as above.
    EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(225), u"Colour"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
    // Names never become paths: one that climbs out of the module names nothing.
    EXPECT_EQ(FindResourceW(module, u"../ColorDef/225", u"ColorDef"), nullptr);
    EXPECT_EQ(FindResourceW(module, u"../../strings.txt", u"PNG"), nullptr);
}

TEST_F(ResourceFiles, BitmapsAreServedAsPackedBitmapsWithoutTheFileHeader) {
    // Made before Load() so that reports written during loading are counted too.
    Reports reports;
    // Two 8-bit rows of 2 pixels, each padded to 4 bytes, with 2 table entries and a gap of 6. The
    // pixels start at 14 + 40 + 8 + 6 = 68 and the file has 76 bytes.
    const std::vector<uint8_t> indexed = ResourcesTest::BitmapFile(8, 2, 6);
    folder_.Write("pictures/bitmap/310.bmp", indexed);
    folder_.Write("pictures/bitmap/Wide.BMP", ResourcesTest::BitmapFile(24, 0, 0));
    folder_.Write("pictures/bitmap/311.bmp", "not a bitmap");
    folder_.Write("pictures/bitmap/312.png", "wrong kind");
    const HMODULE module = Load();
    const std::vector<uint8_t> packed = ResourceOf(module, MAKEINTRESOURCEW(310), RT_BITMAP);
    // Header, table and pixels make 40 + 8 + 8 = 56 bytes: the file's 76 less its 14-byte header
    // and the gap of 6. It is an ASSERT because the ranges below index up to these sizes.
    ASSERT_EQ(packed.size(), 40u + 2 * 4 + 2 * 4);
    Fields header(packed.data(), packed.size());
    EXPECT_EQ(header.Dword(), 40u) << "a packed bitmap starts with its 40-byte header";
    // The table follows the header at once; the file's gap before its pixels is gone.
    EXPECT_EQ(std::vector<uint8_t>(packed.begin() + 40, packed.begin() + 48),
              std::vector<uint8_t>(indexed.begin() + 54, indexed.begin() + 62))
        << "colour table";
    EXPECT_EQ(std::vector<uint8_t>(packed.begin() + 48, packed.end()),
              std::vector<uint8_t>(indexed.end() - 8, indexed.end()))
        << "pixels";
    // No table at 24 bits; a row of 2 x 3 = 6 bytes is padded to 8. The name matches in another
    // case, and so does the extension.
    EXPECT_EQ(ResourceOf(module, u"wide", RT_BITMAP).size(), 40u + 2 * 8);
    // A broken file is found but gives no bytes, and says so once.
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(311), RT_BITMAP), nullptr);
    EXPECT_TRUE(ResourceOf(module, MAKEINTRESOURCEW(311), RT_BITMAP).empty());
    // Asked a second time on purpose: the line count at the end fails if this writes another
    // report.
    EXPECT_TRUE(ResourceOf(module, MAKEINTRESOURCEW(311), RT_BITMAP).empty());
    EXPECT_TRUE(reports.Has("pictures/bitmap/311.bmp", "not a bitmap file"));
    EXPECT_TRUE(reports.Has("pictures/bitmap/312.png", "not a resource file name"));
    // One line for 311.bmp and one for 312.png.
    EXPECT_EQ(reports.Lines().size(), 2u);
}

TEST_F(ResourceFiles, IconsAndCursorsAreGroupsOfImagesAndCursorsKeepTheirHotSpots) {
    Reports reports;
    const std::vector<uint8_t> icon = ResourcesTest::IconFile(false, {16, 32});
    folder_.Write("pictures/icon/128.ico", icon);
    folder_.Write("pictures/cursor/1078.cur", ResourcesTest::IconFile(true, {32}));
    folder_.Write("pictures/cursor/1079.cur", icon); // an icon file under the cursors
    const HMODULE module = Load();

    // The group has a 6-byte header and 14 bytes for each image, here 6 + 2 x 14 = 34. Fields
    // reads strictly in order, so each field has to be taken even when its value is of no
    // interest.
    const std::vector<uint8_t> group = ResourceOf(module, MAKEINTRESOURCEW(128), RT_GROUP_ICON);
    Fields icons(group.data(), group.size());
    EXPECT_EQ(icons.Word(), 0);
    EXPECT_EQ(icons.Word(), 1);
    ASSERT_EQ(icons.Word(), 2);
    for (const int size : {16, 32}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(icons.Byte(), size);
        EXPECT_EQ(icons.Byte(), size);
        EXPECT_EQ(icons.Byte(), 0); // colours
        EXPECT_EQ(icons.Byte(), 0);
        EXPECT_EQ(icons.Word(), 1);  // planes
        EXPECT_EQ(icons.Word(), 32); // bits
        const uint32_t bytes = icons.Dword();
        // The last field of an entry is the id of an RT_ICON resource, where the file has a 4-byte
        // offset.
        const std::vector<uint8_t> image = ResourceOf(module, MAKEINTRESOURCEW(icons.Word()), RT_ICON);
        // The size is also the fill byte of the image, so swapped images would not compare equal.
        // For 16 the image has 40 + 1024 + 64 = 1128 bytes.
        EXPECT_EQ(image, ResourcesTest::IconImage(size, static_cast<uint8_t>(size)));
        EXPECT_EQ(bytes, image.size());
    }
    EXPECT_TRUE(icons.AtEnd());

    const std::vector<uint8_t> cursors = ResourceOf(module, MAKEINTRESOURCEW(1078), RT_GROUP_CURSOR);
    Fields entry(cursors.data(), cursors.size());
    EXPECT_EQ(entry.Word(), 0);
    EXPECT_EQ(entry.Word(), 2);
    ASSERT_EQ(entry.Word(), 1);
    // In a cursor group width and height are words, not bytes as for icons.
    EXPECT_EQ(entry.Word(), 32);
    EXPECT_EQ(entry.Word(), 64) << "the height of the bitmap with its mask";
    // The file's entry holds the hot spot 8, 16 in this place; the 1 and 32 expected here are the
    // planes and bits in the image's own header.
    EXPECT_EQ(entry.Word(), 1);
    EXPECT_EQ(entry.Word(), 32);
    const uint32_t bytes = entry.Dword();
    const std::vector<uint8_t> cursor = ResourceOf(module, MAKEINTRESOURCEW(entry.Word()), RT_CURSOR);
    // The size in the group counts the 4 bytes of the hot spot before the image: 4 + 4264 = 4268.
    ASSERT_EQ(bytes, cursor.size());
    Fields spot(cursor.data(), cursor.size());
    EXPECT_EQ(spot.Word(), 8) << "hot spot x";
    EXPECT_EQ(spot.Word(), 16) << "hot spot y";
    EXPECT_EQ(std::vector<uint8_t>(cursor.begin() + 4, cursor.end()), ResourcesTest::IconImage(32, 32));

    // Unlike the broken bitmap, which is found without bytes, a file of the wrong kind here is not
    // found at all.
    EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(1079), RT_GROUP_CURSOR), nullptr);
    EXPECT_TRUE(reports.Has("pictures/cursor/1079.cur", "not a cursor file"));
}

} // namespace
