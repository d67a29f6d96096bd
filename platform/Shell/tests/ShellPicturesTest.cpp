// The pictures of items through GetUIObjectOf: a still's thumbnail at the asked size (its proportions
// kept, or never enlarged), what is no picture, and the icons drawn for files, folders (closed and
// open), drives, the computer and the network (kept as a PNG sheet for a person to look at).
#include "Shell/Shell.h"

#include "ShellTestSupport.h"

#include "TBaseU/TImage.h"
#include "TBaseU/TImagePNG.h"
#include "TestSupport/KeptFiles.h"
#include "TestSupport/ScratchFolder.h"
#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Cursors.h"
#include "UiRuntime/Gdi.h"

#include <gtest/gtest.h>

#include <string>

namespace Velmora {
namespace {

using namespace ShellTesting;

// The folder object of `path` and the child list of `name` in it.
struct PictureFolder {
    Held<IShellFolder> folder;
    LPITEMIDLIST child = nullptr;
    // Walks from the desktop to the folder's own object, then parses the bare name inside it, so
    // `child` is a list relative to `folder`, which is what GetUIObjectOf takes. The checks are
    // EXPECT because a fatal ASSERT returns from its function, which gtest does not allow in a
    // constructor.
    explicit PictureFolder(const std::string& path, const std::u16string& name) {
        Held<IShellFolder> desktop;
        EXPECT_EQ(SHGetDesktopFolder(&desktop.object), S_OK);
        LPITEMIDLIST list = nullptr;
        EXPECT_EQ(desktop->ParseDisplayName(nullptr, nullptr, U16(path).c_str(), nullptr, &list, nullptr),
                  S_OK);
        EXPECT_EQ(desktop->BindToObject(list, nullptr, IID_IShellFolder, folder.Out()), S_OK);
        // The full list is only needed for the bind. `child` lives on until the destructor, since
        // each Get passes it again.
        ILFree(list);
        EXPECT_EQ(folder->ParseDisplayName(nullptr, nullptr, name.c_str(), nullptr, &child, nullptr), S_OK);
    }
    ~PictureFolder() { ILFree(child); }
    // Hands back the raw result, so a test can check refusals as well as successes.
    HRESULT Get(REFIID iid, void** object) {
        LPCITEMIDLIST lists[1] = {child};
        return folder->GetUIObjectOf(nullptr, 1, lists, iid, nullptr, object);
    }
};

// A 400 x 100 PNG, red on the left half, blue on the right.
std::string WriteHalvesPicture(const std::string& folder) {
    TImage picture;
    EXPECT_TRUE(picture.Create(400, 100, 24));
    for (int y = 0; y < 100; ++y) {
        // Pixels are three bytes each in blue, green, red order. All rows are alike, so a check of
        // one row holds whichever way up a bitmap is stored.
        uint8_t* row = picture.GetLine(y);
        for (int x = 0; x < 400; ++x) {
            row[x * 3 + 0] = x < 200 ? 0 : 255; // blue
            row[x * 3 + 2] = x < 200 ? 255 : 0; // red
        }
    }
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(TImagePNG().Encode(picture, bytes));
    const std::string path = folder + "/halves.png";
    TestSupport::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
    return path;
}

TEST(ShellPictures, AStillsThumbnailComesAtTheAskedSize) {
    const std::string folder = TestSupport::MakeScratchFolder("pictures");
    const std::string path = WriteHalvesPicture(folder);
    PictureFolder item(folder, u"halves.png");

    // The source is 400 x 100. Fitted into 200 x 200 the width decides: 200 / 400 is a half, so
    // the height becomes 50. Without flags the picture is squeezed to 64 x 64, and with
    // IEIFLAG_ORIGSIZE the larger request leaves it at 400 x 100.
    struct {
        const char* what;
        SIZE asked;
        DWORD flags;
        LONG width;
        LONG height;
    } const cases[] = {
        {"the proportions kept inside the size", {200, 200}, IEIFLAG_ASPECT, 200, 50},
        {"exactly the size", {64, 64}, 0, 64, 64},
        {"never enlarged", {1000, 1000}, IEIFLAG_ORIGSIZE, 400, 100},
    };
    for (const auto& c : cases) {
        Held<IExtractImage> extract;
        ASSERT_EQ(item.Get(IID_IExtractImage, extract.Out()), S_OK) << c.what;
        char16_t location[1040];
        DWORD priority = 0x7fffffff;
        // GetLocation takes the flags by pointer to writable memory, so the constant case needs a
        // copy.
        DWORD flags = c.flags;
        ASSERT_EQ(extract->GetLocation(location, 1040, &priority, &c.asked, 24, &flags), S_OK) << c.what;
        EXPECT_EQ(std::u16string(location), U16(path));
        HBITMAP bitmap;
        ASSERT_EQ(extract->Extract(&bitmap), S_OK) << c.what;
        DIBSECTION section{};
        // GetObjectW fills a whole DIBSECTION only for a DIB section; for another bitmap it
        // returns the smaller size of a BITMAP. The equality thus shows that the pixels can be
        // read through bmBits below.
        ASSERT_EQ(GetObjectW(HGDIOBJ(bitmap), sizeof section, &section), static_cast<int>(sizeof section))
            << c.what;
        EXPECT_EQ(section.dsBm.bmWidth, c.width) << c.what;
        EXPECT_EQ(section.dsBm.bmHeight, c.height) << c.what;
        EXPECT_EQ(section.dsBm.bmBitsPixel, 24) << c.what;
        const auto* bits = static_cast<const uint8_t*>(section.dsBm.bmBits);
        ASSERT_NE(bits, nullptr);
        // Red at the left of the middle row, blue at its right.
        const size_t middle = static_cast<size_t>(section.dsBm.bmWidthBytes) * (c.height / 2);
        EXPECT_EQ(bits[middle + 2], 255) << c.what;
        EXPECT_EQ(bits[middle + 0], 0) << c.what;
        EXPECT_EQ(bits[middle + (c.width - 1) * 3 + 0], 255) << c.what;
        EXPECT_EQ(bits[middle + (c.width - 1) * 3 + 2], 0) << c.what;
        // The caller owns the extracted bitmap, so each round deletes its own.
        DeleteObject(HGDIOBJ(bitmap));
    }

    // Asked to run later: E_PENDING, then the same picture.
    Held<IExtractImage> later;
    ASSERT_EQ(item.Get(IID_IExtractImage, later.Out()), S_OK);
    // Deliberately shorter than the path: seven characters and the closing zero fit, and the call
    // must still go on to answer E_PENDING.
    char16_t location[8];
    const SIZE size{32, 32};
    DWORD flags = IEIFLAG_ASYNC | IEIFLAG_ASPECT;
    EXPECT_EQ(later->GetLocation(location, 8, nullptr, &size, 32, &flags), E_PENDING);
    EXPECT_EQ(std::char_traits<char16_t>::length(location), 7u) << "what fits, with its zero";
    HBITMAP bitmap;
    ASSERT_EQ(later->Extract(&bitmap), S_OK);
    BITMAP info{};
    GetObjectW(HGDIOBJ(bitmap), sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 32);
    // 400 x 100 kept in proportion inside 32 x 32 is 32 x 8.
    EXPECT_EQ(info.bmHeight, 8);
    DeleteObject(HGDIOBJ(bitmap));
}

TEST(ShellPictures, WhatIsNoPictureIsRefused) {
    const std::string folder = TestSupport::MakeScratchFolder("no-pictures");
    TestSupport::WriteFileBytes(folder + "/notes.txt", "not a picture");
    std::filesystem::create_directory(folder + "/Sub");
    PictureFolder text(folder, u"notes.txt");
    Held<IExtractImage> extract;
    // The text file still gets an extractor. That it holds no picture comes out only when Extract
    // reads it, as E_FAIL, while a folder is refused the interface itself.
    ASSERT_EQ(text.Get(IID_IExtractImage, extract.Out()), S_OK);
    HBITMAP bitmap;
    // The size and depth come from GetLocation, so an Extract before it has nothing to work to and
    // answers E_UNEXPECTED.
    EXPECT_EQ(extract->Extract(&bitmap), E_UNEXPECTED) << "GetLocation first";
    char16_t location[260];
    const SIZE size{96, 96};
    DWORD flags = IEIFLAG_ASPECT;
    ASSERT_EQ(extract->GetLocation(location, 260, nullptr, &size, 24, &flags), S_OK);
    EXPECT_EQ(extract->Extract(&bitmap), E_FAIL);
    EXPECT_EQ(extract->GetLocation(location, 260, nullptr, nullptr, 24, &flags), E_INVALIDARG);

    PictureFolder sub(folder, u"Sub");
    void* object = nullptr;
    EXPECT_EQ(sub.Get(IID_IExtractImage, &object), E_NOINTERFACE) << "a folder has no picture";
    EXPECT_EQ(object, nullptr);
    Held<IExtractIconW> icon;
    ASSERT_EQ(sub.Get(IID_IExtractIconW, icon.Out()), S_OK);
    int index = -1;
    UINT outFlags = 0;
    // GIL_NOTFILENAME says the location is not a file to load the icon from; the index tells which
    // icon to draw. These two input flags leave the folder closed.
    ASSERT_EQ(icon->GetIconLocation(GIL_FORSHELL | GIL_FORSHORTCUT, location, 520, &index, &outFlags), S_OK);
    EXPECT_EQ(index, SHELL_ICON_FOLDER);
    EXPECT_EQ(outFlags, static_cast<UINT>(GIL_NOTFILENAME | GIL_PERCLASS));
    ASSERT_EQ(icon->GetIconLocation(GIL_OPENICON, location, 520, &index, &outFlags), S_OK);
    EXPECT_EQ(index, SHELL_ICON_OPEN_FOLDER) << "an open folder";
    Held<IExtractIconW> textIcon;
    ASSERT_EQ(text.Get(IID_IExtractIconW, textIcon.Out()), S_OK);
    // `index` still holds the open folder from the call before, so the check below passes only if
    // this call writes it anew.
    ASSERT_EQ(textIcon->GetIconLocation(GIL_OPENICON, location, 520, &index, &outFlags), S_OK);
    EXPECT_EQ(index, SHELL_ICON_FILE) << "a file has no open icon";
    EXPECT_EQ(sub.Get(IID_IShellFolder, &object), E_NOINTERFACE);

    // One item at a time; an item that went is not found.
    LPCITEMIDLIST two[2] = {text.child, sub.child};
    // Both lists are children of the same directory, so the count of two is the only thing to
    // refuse.
    EXPECT_EQ(text.folder->GetUIObjectOf(nullptr, 2, two, IID_IExtractIconW, nullptr, &object), E_INVALIDARG);
    // The list was parsed while the file existed; the lookup must notice at the time of the call
    // that it has gone. This comes last because the steps above need the file.
    std::filesystem::remove(folder + "/notes.txt");
    EXPECT_EQ(text.Get(IID_IExtractIconW, &object), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

TEST(ShellPictures, TheItemIconsAreDrawnAtAnySize) {
    // A sheet of every icon at 16, 32 and 64 pixels on white, kept for a person to look at.
    const int sizes[] = {16, 32, 64};
    TImage sheet;
    // Each cell is 72 pixels, room for the largest icon of 64 and a gap of 8, after a margin of 8.
    // The icon index serves as the column, so the width counts from index 0, and the three sizes
    // make a height of 224.
    ASSERT_TRUE(sheet.Create(8 + (SHELL_ICON_OPEN_FOLDER + 1) * 72, 8 + 3 * 72, 24));
    HDC dc = sheet.GetDC();
    ASSERT_TRUE(dc);
    // The page must be white before drawing, as the corner check below looks for white where the
    // icon is transparent.
    PatBlt(dc, 0, 0, sheet.GetWidth(), sheet.GetHeight(), WHITENESS);
    for (int index = SHELL_ICON_FILE; index <= SHELL_ICON_OPEN_FOLDER; ++index) {
        for (int row = 0; row < 3; ++row) {
            HICON icon = ShellDrawItemIcon(index, sizes[row]);
            ASSERT_TRUE(icon) << index;
            EXPECT_TRUE(DrawIconEx(dc, 8 + index * 72, 8 + row * 72, icon, sizes[row], sizes[row], 0,
                                   HBRUSH(), DI_NORMAL));
            // Each drawn icon belongs to the caller and is destroyed once it is on the sheet.
            DestroyIcon(icon);
        }
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(TImagePNG().Encode(sheet, bytes));
    const std::string path = TestSupport::MakeScratchFolder("icons") + "/shell_item_icons.png";
    TestSupport::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
    TestSupport::KeepForViewing(path);

    // The 32-pixel folder: its colour in the middle, the white page showing through its corner.
    const uint8_t* middle = sheet.GetLine(8 + 72 + 18) + (8 + 72 + 16) * 3;
    EXPECT_EQ(middle[2], 0xF0);
    EXPECT_EQ(middle[1], 0xC8);
    EXPECT_EQ(middle[0], 0x50);
    const uint8_t* corner = sheet.GetLine(8 + 72) + (8 + 72 + 31) * 3;
    // The AND of the three bytes is 0xFF only when each of them is.
    EXPECT_EQ(corner[0] & corner[1] & corner[2], 0xFF);

    // An index past the last icon and a size of zero both give a null icon.
    EXPECT_FALSE(ShellDrawItemIcon(SHELL_ICON_OPEN_FOLDER + 1, 32));
    EXPECT_FALSE(ShellDrawItemIcon(SHELL_ICON_FILE, 0));
}

} // namespace
} // namespace Velmora
