// The picked item over the process's contents manager: its source's database id, its children, its
// properties and its copies.
#include "ManagerFixture.h"

#include "pkr/PKRContents.h"
#include "sources/PKRPropertySet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace Velmora {
namespace {

// Every test here works on the one manager that GetInstance hands out for the whole process, so
// whatever a test enables, starts or installs would reach the next test if the teardown did not
// drop it.
class PKRContentsTest : public PkrDrivesTest {
protected:
    // The manager goes first, while the test drives its sources may still be reading exist. The
    // makers are then reset because tests install the address of a local of their own, which must
    // not be used for a later manager. The base teardown comes last.
    void TearDown() override {
        PKRContentsManager::ReleaseInstance();
        PKRContentsManager::UseSourceMakers(nullptr);
        PkrDrivesTest::TearDown();
    }
};

// Start is never called and no file is written here, so the answers rest on the URL and on which
// databases are enabled.
TEST_F(PKRContentsTest, TheSourceOfAnItemAndWhetherItMustBeDownloaded) {
    struct Case {
        const char16_t* url;
        uint32_t database;
        int download;
    };
    // "file" and "expl" share one database id. Only "qs" and "vob" need a download. An unknown
    // scheme and a plain Windows path both give database 0 and no download, not an error.
    const Case cases[] = {
        {u"file:///C:/a.mpg", 0x40F00001u, 0},
        {u"expl:///x/", 0x40F00001u, 0},
        {u"dcf:///E:/a.jpg", 0x40200002u, 0},
        {u"qs://server/1", 0x80000004u, 1},
        {u"hb:///1", 0x40000010u, 0},
        {u"mcertv:///a", 0x40000040u, 0},
        {u"nvrc:///1", 0x60000020u, 0},
        {u"vob:///D:/", 0x40100080u, 1},
        {u"nlcdbl:///1", 0, 0},
        {u"C:\\a.mpg", 0, 0},
    };
    for (const Case& c : cases) {
        PKRContents item(c.url);
        EXPECT_EQ(item.GetSourceDatabase(), c.database) << Os::Utf16ToUtf8(c.url);
        EXPECT_EQ(item.bNeedDownLoad(), c.download) << Os::Utf16ToUtf8(c.url);
    }
    // With the network-server worker's servers on, "qs" items belong to it.
    PKRContentsManager::GetInstance()->EnableDataBases(0x0008);
    // The URL that gave 0x80000004 in the table now gives 0xA0000008. The answer follows the
    // manager's state at the time of asking, so it can change during the manager's life.
    EXPECT_EQ(PKRContents(u"qs://server/1").GetSourceDatabase(), 0xA0000008u);
}

// The first half asks before anything was read and gets error codes with no children. The second
// half reads the tree through the manager and gets the children from what was read.
TEST_F(PKRContentsTest, ChildrenOfFoldersReadCompletely) {
    std::filesystem::create_directories(cRoot + "/Trips");
    std::ofstream(cRoot + "/one.jpg") << "jpeg";
    struct Case {
        const char16_t* url;
        bool refresh;
        int32_t result;
    };
    // A file is told apart from a folder by its code. An unread folder gives E_NOTIMPL whether or
    // not a refresh is asked for.
    const Case cases[] = {
        {u"file:///C:/one.jpg", false, static_cast<int32_t>(0x80045008u)},
        {u"file:///C:/", true, E_NOTIMPL},
        {u"file:///C:/", false, E_NOTIMPL}, // not read yet
    };
    for (const Case& c : cases) {
        std::vector<PKRContents> children;
        EXPECT_EQ(PKRContents(c.url).GetChildContents(&children, c.refresh), c.result)
            << Os::Utf16ToUtf8(c.url);
        EXPECT_TRUE(children.empty());
    }
    // This is E_POINTER's value. The same folder gave E_NOTIMPL with a real vector, so the null
    // output is noticed before the folder's state matters.
    EXPECT_EQ(PKRContents(u"file:///C:/").GetChildContents(nullptr, false),
              static_cast<int32_t>(0x80004003u));
    // A scheme with nothing after it counts as a container; an empty URL does not.
    EXPECT_EQ(PKRContents(u"qs://").IsContainer(), 1);
    EXPECT_EQ(PKRContents(u"").IsContainer(), 0);

    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    ManagerObserver observer;
    // Added before Start, so that no end of a listing can be reported before someone listens.
    manager->AddObserver(&observer);
    manager->Start();
    manager->BuildTree();
    std::list<std::u16string> urls;
    // The folders above C: are read first, as the selection window reads them.
    for (const char16_t* folder : {u"expl:///", u"expl:///sn:Computer/", u"expl:///sn:Computer/C:/"}) {
        manager->GetChildren(&urls, folder, false);
        // The listing ends on its own time, so the loop waits for this folder's end before it asks
        // for the folder below it.
        ASSERT_TRUE(observer.WaitForEnd(folder)) << Os::Utf16ToUtf8(folder);
    }
    // The entry already in the vector shows that children are appended: one earlier item, the
    // folder and the file make 3, and index 1 is the first child, the folder.
    std::vector<PKRContents> children{PKRContents(u"earlier")};
    ASSERT_EQ(PKRContents(u"expl:///sn:Computer/C:/").GetChildContents(&children, false), S_OK);
    ASSERT_EQ(children.size(), 3u);
    std::u16string url;
    children[1].GetUITreePath(&url);
    EXPECT_EQ(url, u"expl:///sn:Computer/C:/Trips/");
    EXPECT_EQ(children[1].IsContainer(), 1);
    // The observer is a local, while the manager lives on until TearDown, so it has to be taken
    // off here.
    manager->RemoveObserver(&observer);
}

TEST_F(PKRContentsTest, PropertiesOfAFile) {
    // 1536 bytes are one and a half times 1024, which makes the size text below exactly "1.50 KB".
    std::ofstream(cRoot + "/clip.mpg") << std::string(1536, 'x');
    PKRContentsManager::GetInstance()->Start();
    PKRContents item(u"file:///C:/clip.mpg");
    std::u16string text = u"kept";
    EXPECT_EQ(item.GetUITreePath(nullptr), E_FAIL);
    // The cast picks the string overload; a bare nullptr would fit the vector overload as well.
    EXPECT_EQ(item.GetPropertyValue(static_cast<std::u16string*>(nullptr), 500), E_FAIL);
    ASSERT_EQ(item.GetPropertyValue(&text, 500), S_OK);
    EXPECT_EQ(text, u"C:\\clip.mpg");
    std::vector<std::u16string> texts{u"earlier"};
    // The vector overload appends to what is there, whereas the string overload above replaced
    // "kept".
    ASSERT_EQ(item.GetPropertyValue(&texts, -3), S_OK);
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"earlier", u"clip.mpg"}));
    text = u"kept";
    // On failure the string is left as it was, so a caller may preset a default.
    EXPECT_EQ(PKRContents(u"qs://server/1").GetPropertyValue(&text, 500), E_FAIL);
    EXPECT_EQ(text, u"kept");

    PKRBasicProperties basic;
    ASSERT_EQ(item.GetBasicProperties(&basic), S_OK);
    EXPECT_EQ(basic.path, u"C:\\clip.mpg");
    EXPECT_EQ(basic.size, 1536u);
    EXPECT_EQ(basic.sizeText, u"1.50 KB");
    // GetBasicProperties behaves the other way round from GetPropertyValue: a failure clears the
    // structure, so no value of an earlier item can be shown for this one.
    basic.path = u"stale";
    EXPECT_EQ(PKRContents(u"hb:///1").GetBasicProperties(&basic), E_FAIL);
    EXPECT_TRUE(basic.path.empty());
    EXPECT_EQ(PKRContents(u"hb:///1").GetBasicProperties(nullptr), E_FAIL);
}

TEST_F(PKRContentsTest, SizesAndTimesAsTheUserReadsThem) {
    // ScriptedMakers keeps hold of this variable and fills it when the manager makes its source.
    // It stays null until then, hence the check before the first use.
    ScriptedSource* source = nullptr;
    const PKRSourceMakers makers = ScriptedMakers(source);
    // Installed ahead of the GetInstance call that creates the manager, so that the scripted
    // source takes the place of the real one.
    PKRContentsManager::UseSourceMakers(&makers);
    PKRContentsManager::GetInstance()->Start();
    ASSERT_NE(source, nullptr);
    Os::SystemTime time{};
    time.wYear = 2024;
    time.wMonth = 3;
    time.wDay = 5;
    time.wHour = 13;
    time.wMinute = 45;
    time.wSecond = 38;
    Os::FileTime modified{};
    ASSERT_TRUE(Os::SystemTimeToFileTime(time, modified));
    source->properties.SetString(PKRPropertyId::Location, u"C:\\clip.mpg");
    source->properties.SetFileTime(PKRPropertyId::ModificationTime, &modified);
    PKRBasicProperties basic;
    ASSERT_EQ(PKRContents(u"file:///C:/clip.mpg").GetBasicProperties(&basic), S_OK);
    EXPECT_EQ(basic.modified.dwLowDateTime, modified.dwLowDateTime);
    const std::string text = Os::Utf16ToUtf8(basic.modifiedText);
    EXPECT_NE(text.find("2024"), std::string::npos) << text;
    EXPECT_NE(text.find("45"), std::string::npos) << text;
    // None of the other parts (2024, 3, 5, 13, 45) contains "38", so not finding it proves that
    // the seconds are left out. The hour is not checked, which leaves the 12- or 24-hour form
    // open.
    EXPECT_EQ(text.find("38"), std::string::npos) << text; // no seconds
    // Without a size or the other times their fields stay empty.
    EXPECT_TRUE(basic.sizeText.empty());
    EXPECT_EQ(basic.size, 0u);
    EXPECT_TRUE(basic.createdText.empty());

    struct Case {
        int64_t size;
        const char16_t* text;
    };
    // Three digits are shown and the rest is cut, not rounded: 123456 / 1024 is 120.56 and gives
    // "120 KB". 1048575 is one byte short of a megabyte, yet already shown in MB, as 0.99. Below
    // 1024 the plain byte count is used, and 0 gives no text.
    const Case cases[] = {
        {1000, u"1000 bytes"},
        {1536, u"1.50 KB"},
        {10240, u"10.0 KB"},
        {123456, u"120 KB"},
        {1048575, u"0.99 MB"},
        {5LL << 30, u"5.00 GB"},
        {0, u""},
    };
    for (const Case& c : cases) {
        source->properties.SetInt64(PKRPropertyId::SizeBytes, c.size);
        // `basic` is used again for each size, so the last row also shows that "5.00 GB" is
        // cleared when the size is 0.
        ASSERT_EQ(PKRContents(u"file:///C:/clip.mpg").GetBasicProperties(&basic), S_OK);
        EXPECT_EQ(basic.size, static_cast<uint64_t>(c.size));
        EXPECT_EQ(basic.sizeText, c.text) << c.size;
    }
}

// Turns the plain function pointer CopyContents takes into a record of codes: the context is the
// Progress itself, so it must be non-null and outlive the copy.
struct Progress {
    static void Report(void* context, unsigned long code, unsigned long) {
        static_cast<Progress*>(context)->codes.push_back(code);
    }
    std::vector<unsigned long> codes;
};

TEST_F(PKRContentsTest, CopiesOfAFile) {
    std::ofstream(cRoot + "/clip.mpg") << "mpeg";
    PKRContentsManager::GetInstance()->Start();
    PKRContents item(u"file:///C:/clip.mpg");
    // A callback without a context is refused before anything is written, as the missing target
    // file confirms.
    EXPECT_EQ(item.CopyContents(u"D:\\clip.mpg", 0, &Progress::Report, nullptr), E_FAIL);
    EXPECT_FALSE(std::filesystem::exists(dRoot + "/clip.mpg"));
    // Blocking: each copy waits for its own end.
    EXPECT_EQ(item.CopyContents(u"D:\\clip.mpg", 0, nullptr, nullptr), S_OK);
    EXPECT_TRUE(std::filesystem::exists(dRoot + "/clip.mpg"));
    EXPECT_EQ(item.CopyContents(u"D:\\clip.mpg", 0, nullptr, nullptr), E_FAIL); // never over a file
    // A new name works straight after the refused copy, so a failure does not spoil the item for
    // later copies.
    EXPECT_EQ(item.CopyContents(u"D:\\again.mpg", 0, nullptr, nullptr), S_OK);
    // With a callback the reports go to it.
    Progress progress;
    EXPECT_EQ(item.CopyContents(u"D:\\third.mpg", 0, &Progress::Report, &progress), S_OK);
    // The codes are complete as soon as the call returns, so a copy with a callback has also ended
    // by then. 103 closes a copy that worked.
    EXPECT_EQ(progress.codes, (std::vector<unsigned long>{100, 101, 103}));
    EXPECT_EQ(PKRContents(u"qs://server/1").CopyContents(u"D:\\x.mpg", 0, nullptr, nullptr), E_FAIL);
}

TEST_F(PKRContentsTest, ABlockingCopyEndsWhenTheManagerGoes) {
    ScriptedSource* source = nullptr;
    const PKRSourceMakers makers = ScriptedMakers(source);
    PKRContentsManager::UseSourceMakers(&makers);
    PKRContentsManager::GetInstance()->Start();
    ASSERT_NE(source, nullptr);
    PKRContents item(u"file:///C:/clip.mpg");
    int32_t result = S_OK;
    ScriptedSource::Signal started;
    // Set before the thread starts, so the signal cannot be missed. It is a static pointer to a
    // local and is cleared again below, once the signal has come.
    ScriptedSource::copyAsked = &started;
    // `result` is written by this thread and read only after join, so it needs no lock.
    std::thread copier([&] { result = item.CopyContents(u"D:\\clip.mpg", 0, nullptr, nullptr); });
    // EXPECT and not ASSERT: returning here with the thread still joinable would end the whole
    // process.
    EXPECT_TRUE(started.Wait());
    ScriptedSource::copyAsked = nullptr;
    PKRContentsManager::ReleaseInstance(); // the source goes with it, its copy unfinished
    // Join returns only if releasing the manager woke the waiting copy; otherwise the test would
    // hang here.
    copier.join();
    EXPECT_EQ(result, E_FAIL);
}

} // namespace
} // namespace Velmora
