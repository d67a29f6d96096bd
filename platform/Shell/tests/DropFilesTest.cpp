// Dropped-file lists: the record's layout, the queries, and blocks that are not lists.
#include "Shell/Shell.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace Velmora {
namespace {

// Checks the memory blocks that carry dropped files: file group descriptors and DROPFILES lists.
// Blocks are built by hand or by CreateDropFiles, then read back through the readers and the
// DragQuery calls. Malformed blocks go to both ReadDropFiles and the handle queries, which must
// agree that they hold nothing.
TEST(DropFiles, AFileGroupDescriptorKeepsTheWin32LayoutAndIsReadOnlyWhole) {
    // The flags (4 bytes), class ID (16), size (8) and point (8) come first, which puts the
    // attributes at 36. Three 8-byte times follow from 40, the last at 56, then the two size
    // halves at 64 and 68.
    EXPECT_EQ(offsetof(FILEDESCRIPTORW, dwFileAttributes), 36u);
    EXPECT_EQ(offsetof(FILEDESCRIPTORW, ftLastWriteTime), 56u);
    EXPECT_EQ(offsetof(FILEDESCRIPTORW, nFileSizeLow), 68u);
    EXPECT_EQ(offsetof(FILEDESCRIPTORW, cFileName), 72u);
    EXPECT_EQ(offsetof(FILEGROUPDESCRIPTORW, fgd), 4u);
    EXPECT_EQ(std::u16string(CFSTR_FILEDESCRIPTORW), u"FileGroupDescriptorW");
    EXPECT_EQ(std::u16string(CFSTR_FILECONTENTS), u"FileContents");
    EXPECT_EQ(std::u16string(CFSTR_SHELLIDLIST), u"Shell IDList Array");

    // A 4-byte count, then the records with no gap between them.
    std::vector<BYTE> block(4 + 2 * sizeof(FILEDESCRIPTORW), 0);
    const UINT two = 2;
    std::memcpy(block.data(), &two, sizeof two);
    FILEDESCRIPTORW first{};
    first.dwFlags = FD_FILESIZE | FD_UNICODE;
    first.nFileSizeLow = 1234;
    std::memcpy(first.cFileName, u"clip.mpg", sizeof(u"clip.mpg"));
    FILEDESCRIPTORW second{};
    for (char16_t& unit : second.cFileName) {
        unit = u'x'; // no ending zero
    }
    std::memcpy(block.data() + 4, &first, sizeof first);
    std::memcpy(block.data() + 4 + sizeof first, &second, sizeof second);
    std::vector<FILEDESCRIPTORW> files;
    ASSERT_TRUE(ReadFileGroupDescriptor(block.data(), block.size(), files));
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(std::u16string(files[0].cFileName), u"clip.mpg");
    EXPECT_EQ(files[0].nFileSizeLow, 1234u);
    // All MAX_PATH units were filled, so the reader has to give up the last one for a closing
    // zero.
    EXPECT_EQ(std::u16string(files[1].cFileName).size(), MAX_PATH - 1) << "cut before the block's end";

    // A count the block cannot hold reads nothing.
    EXPECT_FALSE(ReadFileGroupDescriptor(block.data(), block.size() - 1, files));
    // The failed read also clears what the earlier one left in the vector.
    EXPECT_TRUE(files.empty());
    // Three bytes cannot even hold the count.
    EXPECT_FALSE(ReadFileGroupDescriptor(block.data(), 3, files));
    EXPECT_FALSE(ReadFileGroupDescriptor(nullptr, 100, files));
    // This count times the record size does not fit in 32 bits, so a size check that wrapped would
    // let it through.
    const UINT huge = 0xFFFFFFFF;
    std::memcpy(block.data(), &huge, sizeof huge);
    EXPECT_FALSE(ReadFileGroupDescriptor(block.data(), block.size(), files));
}

TEST(DropFiles, TwoWidePathsMakeTheRecordTheQueriesRead) {
    HDROP drop = CreateDropFiles({u"/home/ann/Clips/a.mpg", u"/home/ann/Clips/Été.mov"}, {12, 34});
    ASSERT_NE(drop, nullptr);
    {
        const auto* header = static_cast<const DROPFILES*>(GlobalLock(drop));
        ASSERT_NE(header, nullptr);
        // The paths start right after the record: 4 bytes of offset, 8 of point and two 4-byte
        // flags make 20.
        EXPECT_EQ(header->pFiles, 20u);
        EXPECT_EQ(header->fWide, 1);
        GlobalUnlock(drop);
    }
    // The index 0xFFFFFFFF asks for the number of paths.
    EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    // Without a buffer the answer is the length in units, the closing zero not counted.
    EXPECT_EQ(DragQueryFileW(drop, 1, nullptr, 0), 23u);
    char16_t path[260];
    EXPECT_EQ(DragQueryFileW(drop, 1, path, 260), 23u);
    EXPECT_EQ(std::u16string(path), u"/home/ann/Clips/Été.mov");
    EXPECT_EQ(DragQueryFileW(drop, 2, path, 260), 0u);
    POINT point{};
    EXPECT_TRUE(DragQueryPoint(drop, &point));
    EXPECT_EQ(point.x, 12);
    EXPECT_EQ(point.y, 34);

    // A short buffer takes what fits, with its zero.
    char16_t shortBuffer[6] = {u'#', u'#', u'#', u'#', u'#', u'#'};
    EXPECT_EQ(DragQueryFileW(drop, 0, shortBuffer, 5), 4u);
    EXPECT_EQ(std::u16string(shortBuffer), u"/hom");
    // The unit past the stated size of 5 must stay as it was.
    EXPECT_EQ(shortBuffer[5], u'#');
    EXPECT_EQ(DragQueryFileW(drop, 0, shortBuffer, 0), 0u);
    DragFinish(drop);

    // An empty path is refused as well, since in the record it would read as the end of the list.
    EXPECT_EQ(CreateDropFiles({}), nullptr);
    EXPECT_EQ(CreateDropFiles({u"/a", u""}), nullptr);
}

TEST(DropFiles, ANarrowListIsReadAsFileSystemBytes) {
    // The written zero ends the second path and the literal's own zero ends the list.
    const char names[] = "/tmp/a b.mpg\0/tmp/c.vob\0";
    std::vector<BYTE> block(sizeof(DROPFILES) + sizeof names);
    const DROPFILES header{sizeof(DROPFILES), {0, 0}, FALSE, FALSE};
    std::memcpy(block.data(), &header, sizeof header);
    std::memcpy(block.data() + sizeof header, names, sizeof names);
    std::vector<std::u16string> paths;
    ASSERT_TRUE(ReadDropFiles(block.data(), block.size(), paths));
    EXPECT_EQ(paths, (std::vector<std::u16string>{u"/tmp/a b.mpg", u"/tmp/c.vob"}));
}

// A block of the record then wide units.
std::vector<BYTE> Block(DWORD pFiles, std::u16string units, BOOL wide = TRUE) {
    std::vector<BYTE> block(sizeof(DROPFILES) + units.size() * 2);
    const DROPFILES header{pFiles, {0, 0}, FALSE, wide};
    std::memcpy(block.data(), &header, sizeof header);
    // The string's own closing zero is not copied, so each case spells out the zeros it wants. The
    // units lie at byte 20 whatever pFiles says, which lets a case point elsewhere.
    std::memcpy(block.data() + sizeof header, units.data(), units.size() * 2);
    return block;
}

TEST(DropFiles, BlocksThatAreNoListAreRefused) {
    using namespace std::string_literals;
    struct {
        const char* what;
        std::vector<BYTE> block;
    } const cases[] = {
        {"a start inside the record", Block(8, u"/a\0\0"s)},
        {"a start past the block", Block(400, u"/a\0\0"s)},
        {"no closing zero", Block(20, u"/a\0"s)},
        {"no zero at all", Block(20, u"/abc"s)},
        {"an empty list", Block(20, u"\0\0"s)},
        {"a narrow list without its end", Block(20, u"ab"s, FALSE)},
        {"shorter than the record", std::vector<BYTE>(12, 0)},
    };
    for (const auto& bad : cases) {
        // Starts with an entry, to show that a refusal empties the vector.
        std::vector<std::u16string> paths{u"left over"};
        EXPECT_FALSE(ReadDropFiles(bad.block.data(), bad.block.size(), paths)) << bad.what;
        EXPECT_TRUE(paths.empty()) << bad.what;
        // The same bytes behind a handle: the queries must come to the same verdict as
        // ReadDropFiles.
        HDROP drop = GlobalAlloc(GMEM_MOVEABLE, bad.block.size());
        std::memcpy(GlobalLock(drop), bad.block.data(), bad.block.size());
        GlobalUnlock(drop);
        EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 0u) << bad.what;
        char16_t path[16];
        EXPECT_EQ(DragQueryFileW(drop, 0, path, 16), 0u) << bad.what;
        DragFinish(drop);
    }
    EXPECT_EQ(DragQueryFileW(nullptr, 0xFFFFFFFF, nullptr, 0), 0u);
}

} // namespace
} // namespace Velmora
