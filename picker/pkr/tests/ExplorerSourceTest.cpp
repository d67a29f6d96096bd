// The file-system source over the test drives: listings in batches, file properties, copies and the
// item handle.
#include "PkrDrives.h"
#include "RecordingSource.h"

#include "COM/TaskMemory.h"
#include "Shell/Shell.h"
#include "databases/PKRMediaInfo.h"
#include "sources/PKRExplorerSource.h"
#include "sources/PKRVolumeDate.h"

#include "TestSupport/ShellLinkBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <map>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace Velmora {
namespace {

using ExplorerSourceTest = PkrDrivesTest;

// Collects what a source reports, from whichever thread it comes. The tests read `received`
// without the lock only after they have taken the observer off.
struct Recorder : PKRSourceObserver {
    void OnSourceNotify(PKRContentsSource*, PKRNotification notification) override {
        std::lock_guard<std::mutex> guard(lock);
        received.push_back(std::move(notification));
        arrived.notify_all();
    }
    // Looks through everything received so far, so a code that came before the call counts as
    // well. It does not look at the URL, and it gives up with false after 15 seconds.
    bool WaitForCode(int32_t code) {
        std::unique_lock<std::mutex> guard(lock);
        return arrived.wait_for(guard, std::chrono::seconds(15), [&] {
            return std::any_of(received.begin(), received.end(),
                               [&](const PKRNotification& n) { return n.code == code; });
        });
    }
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<PKRNotification> received;
};

// Starts the source's workers and lists `url` through them until its end (7), into `recorder`.
bool ListThroughWorkers(PKRExplorerSource& source, Recorder& recorder, const char16_t* url) {
    // Added before the workers start, so that their first report is not missed.
    source.AddObserver(&recorder);
    source.StartWorkers();
    // The order matters: Exists makes the URL known to the source, GetChildren then puts the
    // listing in the queue, and only an accepted request is waited for.
    const bool listed = source.Exists(url) && source.GetChildren(nullptr, url) == 0 && recorder.WaitForCode(7);
    // Taken off whether or not the listing worked, because the recorder belongs to the caller.
    source.RemoveObserver(&recorder);
    return listed;
}

// 120 files force more than one batch, since a batch holds at most 50: 50, 50 and 20.
TEST_F(ExplorerSourceTest, ListsFilesInBatchesWithTheirProperties) {
    for (int i = 1; i <= 120; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%03d.jpg", i);
        // The content of f001.jpg is "picture1", 8 bytes, the size that the properties below must
        // show.
        std::ofstream(dRoot + "/" + name) << "picture" << i;
    }
    std::ofstream(dRoot + "/.hidden.jpg") << "hidden";
    Recorder recorder; // outlives the source, whose workers may still report to it
    PKRExplorerSource source(7);
    ASSERT_TRUE(ListThroughWorkers(source, recorder, u"file:///D:/"));

    std::vector<std::pair<int32_t, size_t>> shape;
    std::set<std::u16string> files;
    for (const PKRNotification& n : recorder.received) {
        if (n.url == u"expl:///") {
            EXPECT_EQ(n.code, 1) << "the namespace's roots, announced once";
            continue;
        }
        EXPECT_EQ(n.url, u"file:///D:/");
        // Code 5 brings children and tells their kind in `param`, 601 for folders and 602 for
        // files, so the kind is recorded in place of the code.
        shape.emplace_back(n.code == 5 ? n.param : n.code, n.urls.size());
        if (n.param == 602) {
            files.insert(n.urls.begin(), n.urls.end());
        }
    }
    // Code 4 opens the listing and 7 ends it. The folder batch is sent even though the drive has
    // no folders.
    const std::vector<std::pair<int32_t, size_t>> expected = {{4, 0},    {601, 0},  {602, 50},
                                                              {602, 50}, {602, 20}, {7, 0}};
    EXPECT_EQ(shape, expected); // the sub-folder batch comes before the files here: it is done first
    // The set drops repeated URLs, so 120 here means that no file was sent twice in the three
    // batches.
    EXPECT_EQ(files.size(), 120u);
    EXPECT_EQ(files.count(u"file:///D:/.hidden.jpg"), 0u);

    // Ids 400 and 0x8F0003ED both ask for the size in bytes and must agree. The "400" in the first
    // row is a value, not an id.
    const struct {
        int32_t id;
        const char16_t* text;
    } properties[] = {
        {-2, u"400"},
        {-3, u"f001.jpg"},
        {500, u"D:\\f001.jpg"},
        {400, u"8"},
        {static_cast<int32_t>(0x8F0003EDu), u"8"},
    };
    for (const auto& p : properties) {
        std::u16string text;
        EXPECT_EQ(source.GetPropertyText(&text, p.id, u"file:///D:/f001.jpg"), 0) << p.id;
        EXPECT_EQ(text, p.text) << p.id;
    }
    PKRPropertySet set;
    ASSERT_EQ(source.GetProperties(&set, u"file:///D:/f001.jpg"), 0);
    EXPECT_EQ(set.GetInt64(PKRPropertyId::SizeBytes), 8);
}

TEST_F(ExplorerSourceTest, ASizeOfAllOnesInItsLowWordIsZero) {
    { std::ofstream(dRoot + "/huge.bin") << ""; }
    // The length 4294967295 has a low word of 0xFFFFFFFF, the value with which GetFileSize on
    // Windows reports a failure. The source gives such a file the size 0, in the texts and in the
    // property set alike.
    ASSERT_EQ(::truncate((dRoot + "/huge.bin").c_str(), 0xFFFFFFFFll), 0); // sparse
    PKRExplorerSource source(7);
    std::u16string text;
    for (int32_t id : {400, static_cast<int32_t>(0x8F0003EDu)}) {
        ASSERT_EQ(source.GetPropertyText(&text, id, u"file:///D:/huge.bin"), 0);
        EXPECT_EQ(text, u"0");
    }
    PKRPropertySet set;
    ASSERT_EQ(source.GetProperties(&set, u"file:///D:/huge.bin"), 0);
    EXPECT_EQ(set.GetInt64(PKRPropertyId::SizeBytes), 0);
}

TEST_F(ExplorerSourceTest, CopyOntoAnExistingFileKeepsIt) {
    std::ofstream(dRoot + "/a.jpg") << "new";
    std::ofstream(cRoot + "/a.jpg") << "kept";
    Recorder recorder; // outlives the source, whose workers may still report to it
    PKRExplorerSource source(7);
    source.AddObserver(&recorder);
    // The target comes first, as a Windows path, and the source second, as a URL. No workers were
    // started, so the copy runs and reports within this call.
    EXPECT_NE(source.Copy(u"C:\\a.jpg", u"file:///D:/a.jpg", 0), 0);
    source.RemoveObserver(&recorder);
    std::vector<std::pair<int32_t, int32_t>> codes;
    for (const PKRNotification& n : recorder.received) {
        codes.emplace_back(n.code, n.param);
    }
    // A copy that fails still opens with 100 and 101, then ends with 102 where a good one ends
    // with 103. The observer hears of the failure as well as the caller.
    EXPECT_EQ(codes, (std::vector<std::pair<int32_t, int32_t>>{{100, 0}, {101, -1}, {102, 8}}));
    std::ifstream kept(cRoot + "/a.jpg");
    std::string content;
    kept >> content;
    // The result code alone would not show whether the target had been emptied first, so its
    // content is read back.
    EXPECT_EQ(content, "kept");

    // The same source file copies well to a free name, so it was the existing target that stopped
    // the first copy.
    EXPECT_EQ(source.Copy(u"C:\\b.jpg", u"file:///D:/a.jpg", 0), 0);
    EXPECT_TRUE(std::filesystem::exists(cRoot + "/b.jpg"));
}

// A folder's links: to a file in it, read as that file; out of it (a file elsewhere, /etc/shadow, a
// folder elsewhere, nothing), listed among the files as broken, never read or copied.
TEST_F(ExplorerSourceTest, ALinkOutOfTheChosenFolderIsListedBroken) {
    std::filesystem::create_directories(dRoot + "/trip");
    std::filesystem::create_directories(cRoot + "/elsewhere");
    std::ofstream(dRoot + "/trip/a.jpg") << "picture";
    std::ofstream(cRoot + "/secret.jpg") << "secret";
    // A relative link that stays in the folder. The others are absolute; the last one points into
    // the folder too, but at nothing.
    std::filesystem::create_symlink("a.jpg", dRoot + "/trip/in.jpg");
    std::filesystem::create_symlink(cRoot + "/secret.jpg", dRoot + "/trip/out.jpg");
    std::filesystem::create_symlink("/etc/shadow", dRoot + "/trip/shadow.jpg");
    std::filesystem::create_symlink(cRoot + "/elsewhere", dRoot + "/trip/away");
    std::filesystem::create_symlink(dRoot + "/trip/none.jpg", dRoot + "/trip/dangling.jpg");
    PKRExplorerSource source(7);
    Recorder recorder;
    ASSERT_TRUE(ListThroughWorkers(source, recorder, u"file:///D:/trip/"));
    std::set<std::u16string> files;
    std::set<std::u16string> folders;
    for (const PKRNotification& n : recorder.received) {
        // Code 5 with 602 brings files; its other batches go with the folders.
        if (n.code == 5) {
            (n.param == 602 ? files : folders).insert(n.urls.begin(), n.urls.end());
        }
    }
    EXPECT_TRUE(folders.empty()) << "the link to a folder elsewhere is no folder here";
    const struct {
        const char16_t* name;
        bool readable;
    } cases[] = {{u"a.jpg", true},       {u"in.jpg", true}, {u"out.jpg", false},
                 {u"shadow.jpg", false}, {u"away", false},  {u"dangling.jpg", false}};
    for (const auto& c : cases) {
        const std::u16string url = std::u16string(u"file:///D:/trip/") + c.name;
        const std::string name = Os::Utf16ToUtf8(c.name);
        // The link to a folder turns up here, among the files and without a closing slash, so
        // nobody can open it as a folder.
        EXPECT_EQ(files.count(url), 1u) << name << ": listed";
        PKRPropertySet set;
        // Asking a broken link for its properties still succeeds. The missing Location is what
        // tells it from a readable file, since the class code is the same for both.
        ASSERT_EQ(source.GetProperties(&set, url.c_str()), 0) << name;
        EXPECT_EQ(set.Exists(PKRPropertyId::Location), c.readable) << name;
        EXPECT_EQ(std::u16string(set.GetValueAsText(PKRPropertyId::ClassCode)), u"400") << name;
        const std::u16string copy = u"C:\\copy-" + std::u16string(c.name);
        EXPECT_EQ(source.Copy(copy.c_str(), url.c_str(), 0) == 0, c.readable) << name;
        // A refused copy must also leave no empty target behind.
        EXPECT_EQ(std::filesystem::exists(cRoot + "/copy-" + name), c.readable) << name;
    }
}

// The handle is handed out as a decimal number in a text and looked up again on each use, so a
// wrong number gives null and is never followed as an address.
TEST_F(ExplorerSourceTest, TheItemHandleIsANumberCheckedOnUse) {
    std::filesystem::create_directory(dRoot + "/trip");
    PKRExplorerSource source(7);
    std::u16string handle;
    ASSERT_EQ(source.GetPropertyText(&handle, PKRItemHandleProperty, u"file:///D:/trip/"), 0);
    const PKRShellFolderItem* item = source.FindItemByHandle(std::stoi(Os::Utf16ToUtf8(handle)));
    ASSERT_NE(item, nullptr);
    // The item's path has no closing backslash, although the URL of a folder ends in a slash.
    EXPECT_EQ(item->GetPath(), u"D:\\trip");
    EXPECT_EQ(source.FindItemByHandle(0), nullptr);
    EXPECT_EQ(source.FindItemByHandle(std::stoi(Os::Utf16ToUtf8(handle)) + 1000), nullptr);
}

TEST_F(ExplorerSourceTest, FileTimesAreLocalAndTheNoTimeInstantIsLeftOut) {
    std::ofstream(dRoot + "/trip.mpg") << "movie";
    std::filesystem::create_directory(dRoot + "/trip");
    // Modified 2024-05-01 10:30 UTC; accessed 1979-12-31 15:00 UTC, the instant that stands for none.
    const timespec stamps[2] = {{315500400, 0}, {1714559400, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dRoot + "/trip.mpg").c_str(), stamps, 0), 0);
    PKRExplorerSource source(7);
    PKRPropertySet set;
    ASSERT_EQ(source.GetProperties(&set, u"file:///D:/trip.mpg"), 0);
    // FILETIME counts steps of 100 nanoseconds from 1601. The seconds are multiplied by
    // 10,000,000, and the steps from 1601 to 1970 are added; the source then keeps the result as
    // local time.
    const uint64_t modified = PKRFileTimeToLocal(1714559400ull * 10000000 + 116444736000000000ull);
    const Os::FileTime* time = set.GetFileTime(PKRPropertyId::ModificationTime);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(static_cast<uint64_t>(time->dwHighDateTime) << 32 | time->dwLowDateTime, modified);
    // The first cast keeps the low 32 bits of the value, and the shift brings down the high ones.
    const std::u16string text =
        PKRFileTimeText(Os::FileTime{static_cast<uint32_t>(modified), static_cast<uint32_t>(modified >> 32)});
    ASSERT_FALSE(text.empty());
    std::vector<std::u16string> texts;
    // The modification text and the general date text are two properties with the same content for
    // a file.
    for (int32_t id : {PKRPropertyId::ModificationText, PKRPropertyId::DateTimeText}) {
        set.GetValueAsStrings(&texts, id);
        ASSERT_EQ(texts.size(), 1u) << id;
        EXPECT_EQ(texts[0], text) << id;
    }
    // Both the time and its text are left out, so a caller tests for existence and does not have
    // to know the special instant.
    EXPECT_FALSE(set.Exists(PKRPropertyId::AccessTime));
    EXPECT_FALSE(set.Exists(PKRPropertyId::AccessText));
    set.GetValueAsStrings(&texts, PKRPropertyId::TypeText);
    // The type text is made from the extension in capitals; a folder has a fixed text.
    EXPECT_EQ(texts, std::vector<std::u16string>{u"MPG File"});

    PKRPropertySet folder;
    ASSERT_EQ(source.GetProperties(&folder, u"file:///D:/trip/"), 0);
    folder.GetValueAsStrings(&texts, PKRPropertyId::TypeText);
    EXPECT_EQ(texts, std::vector<std::u16string>{u"File folder"});
    EXPECT_TRUE(folder.Exists(PKRPropertyId::ModificationTime));
    // A folder has no size at all, which differs from a size of 0.
    EXPECT_FALSE(folder.Exists(PKRPropertyId::SizeBytes));
}

TEST_F(ExplorerSourceTest, HiddenEntriesAreListedOnlyUnderTheShowHiddenPolicy) {
    std::ofstream(dRoot + "/.hidden.jpg") << "hidden";
    std::filesystem::create_directory(dRoot + "/.cache");
    // The policy is a setting of the whole process, so each round makes a new source after setting
    // it.
    for (int policy : {0, 1}) {
        PKRSetHiddenFilePolicy(policy);
        Recorder recorder; // outlives the source, whose workers may still report to it
        PKRExplorerSource source(7);
        source.AddObserver(&recorder);
        source.StartWorkers();
        ASSERT_EQ(source.GetChildren(nullptr, u"file:///D:/"), 0);
        ASSERT_TRUE(recorder.WaitForCode(7));
        source.RemoveObserver(&recorder);
        std::set<std::u16string> listed;
        for (const PKRNotification& n : recorder.received) {
            // Leaves out the announcement of the namespace's roots, which has another URL and
            // would add entries to the set.
            if (n.url == u"file:///D:/") {
                listed.insert(n.urls.begin(), n.urls.end());
            }
        }
        const std::set<std::u16string> hidden{u"file:///D:/.cache/", u"file:///D:/.hidden.jpg"};
        // The two hidden entries are all there is on the drive, so policy 0 must give an empty
        // listing.
        EXPECT_EQ(listed, policy == 1 ? hidden : std::set<std::u16string>{}) << policy;
    }
    // Back to the setting that other tests expect.
    PKRSetHiddenFilePolicy(0);
}

// `count` may be less than the size of `bytes`, to write a file that breaks off, but never more.
// Binary mode keeps each byte as it is.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, size_t count) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(count));
}

TEST_F(ExplorerSourceTest, AShortcutToAFolderIsListedAsThatFolder) {
    std::filesystem::create_directories(cRoot + "/Trips/2024");
    const std::vector<uint8_t> link = TestSupport::FolderShortcut("C:\\Trips\\2024", u".\\Trips\\2024");
    WriteBytes(cRoot + "/Holiday.lnk", link, link.size());
    WriteBytes(cRoot + "/Damaged.lnk", link, link.size() - 7); // cut short
    WriteBytes(dRoot + "/Holiday.lnk", link, link.size());     // not on a fixed drive
    Recorder recorder; // outlives the source, whose workers may still report to it
    PKRExplorerSource source(7);
    source.AddObserver(&recorder);
    source.StartWorkers();
    // Both listings are asked for before either is waited for.
    for (const char16_t* folder : {u"file:///C:/", u"file:///D:/"}) {
        ASSERT_EQ(source.GetChildren(nullptr, folder), 0);
    }
    ASSERT_TRUE(recorder.WaitForCode(7));
    {
        std::unique_lock<std::mutex> guard(recorder.lock);
        // WaitForCode is content with the first 7, which may belong to either drive. Only two of
        // them show that both listings are complete.
        ASSERT_TRUE(recorder.arrived.wait_for(guard, std::chrono::seconds(15), [&] {
            return std::count_if(recorder.received.begin(), recorder.received.end(),
                                 [](const PKRNotification& n) { return n.code == 7; }) == 2;
        }));
    }
    source.RemoveObserver(&recorder);
    std::map<std::u16string, std::set<std::u16string>> folders;
    for (const PKRNotification& n : recorder.received) {
        if (n.code == 5 && n.param == 601) {
            // Grouped by the folder that was listed, since reports of the two listings may come
            // mixed.
            folders[n.url].insert(n.urls.begin(), n.urls.end());
        }
    }
    // The shortcut keeps its own name in the URL but gets the closing slash of a folder. The
    // damaged one has no entry here.
    EXPECT_EQ(folders[u"file:///C:/"],
              (std::set<std::u16string>{u"file:///C:/Holiday.lnk/", u"file:///C:/Trips/"}));
    EXPECT_TRUE(folders[u"file:///D:/"].empty());
    PKRPropertySet set;
    ASSERT_EQ(source.GetProperties(&set, u"file:///C:/Holiday.lnk/"), 0);
    std::vector<std::u16string> texts;
    set.GetValueAsStrings(&texts, PKRPropertyId::Location);
    // The URL names the shortcut, while Location gives the folder it leads to, so a path cannot be
    // worked out from such a URL.
    EXPECT_EQ(texts, std::vector<std::u16string>{u"C:\\Trips\\2024"});
}

TEST_F(ExplorerSourceTest, FolderAccessNeedsAFolderTheShellCanRead) {
    std::filesystem::create_directories(dRoot + "/trip/day1");
    PKRExplorerSource source(7);
    EXPECT_TRUE(source.HasFolderAccess(nullptr, u"file:///D:/trip/"));
    EXPECT_TRUE(source.HasFolderAccess(nullptr, u"file:///C:/"));
    std::filesystem::create_directories(dRoot + "/trip/day2");
    std::u16string handle;
    ASSERT_EQ(source.GetPropertyText(&handle, PKRItemHandleProperty, u"file:///D:/trip/"), 0);
    const PKRShellFolderItem* item = source.FindItemByHandle(std::stoi(Os::Utf16ToUtf8(handle)));
    ASSERT_NE(item, nullptr);
    // The item must count as a folder before its shell folder is asked for.
    EXPECT_NE(item->GetAttributes() & SFGAO_FOLDER, 0u);
    IShellFolder* folder = item->GetShellFolder();
    ASSERT_NE(folder, nullptr);
    // The item keeps the folder it bound and hands out the same pointer again; the test releases
    // neither.
    EXPECT_EQ(item->GetShellFolder(), folder) << "bound once";
    LPITEMIDLIST first = nullptr;
    LPITEMIDLIST again = nullptr;
    LPITEMIDLIST other = nullptr;
    // Each call allocates a new list, which the caller frees with ILFree.
    ASSERT_EQ(folder->ParseDisplayName(nullptr, nullptr, u"day1", nullptr, &first, nullptr), 0);
    ASSERT_EQ(folder->ParseDisplayName(nullptr, nullptr, u"day1", nullptr, &again, nullptr), 0);
    ASSERT_EQ(folder->ParseDisplayName(nullptr, nullptr, u"day2", nullptr, &other, nullptr), 0);
    // `first` and `again` are two separate blocks for the same name, so the comparison goes by
    // what the lists name and not by their addresses.
    EXPECT_TRUE(item->IsSameItem(first, again));
    EXPECT_FALSE(item->IsSameItem(first, other));
    ILFree(first);
    ILFree(again);
    ILFree(other);
    std::filesystem::remove_all(dRoot + "/trip");
    // Access is checked on the disk at each call; having known the folder is not enough.
    EXPECT_FALSE(source.HasFolderAccess(nullptr, u"file:///D:/trip/")) << "gone since it became known";
    EXPECT_FALSE(source.HasFolderAccess(nullptr, u"file:///E:/")) << "a drive without a medium";
    EXPECT_FALSE(source.HasFolderAccess(nullptr, u"file:///D:/none/"));
}

// SFGAO_CANMOVE decides. With it, the URL takes the last part of the parsing path; without it,
// "sn:" and the display name.
TEST(PKRMakeItemUrlTest, MovableItemsByTheirPathsOthersByTheirNames) {
    const struct {
        const char16_t* display;
        const char16_t* parsing;
        uint32_t attributes;
        const char16_t* url;
    } cases[] = {
        {u"Computer", u"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", 0xF0000050, u"expl:///sn:Computer/"},
        {u"Trips", u"", SFGAO_CANMOVE | SFGAO_FOLDER, u""},
        {u"SYSTEM (C:)", u"C:\\", 0xFFFFFFFF, u"expl:///C:/"},
        {u"2024", u"D:\\Trips\\2024", SFGAO_CANMOVE, u"expl:///2024/"},
        {u"Videos", u"/home/user/Videos", SFGAO_CANMOVE, u"expl:///Videos/"},
    };
    // "SYSTEM (C:)" gives "C:", from its path and not its display name. The first row's attributes
    // lack the bit, so "Computer" gets the "sn:" form. A movable item without a path gets no URL.
    // Each URL made ends in a slash, even where the folder attribute is missing.
    for (const auto& c : cases) {
        EXPECT_EQ(PKRMakeItemUrl(u"expl:///", c.display, c.parsing, c.attributes), c.url)
            << Os::Utf16ToUtf8(c.parsing);
    }
}

TEST(PKRStrRetToTextTest, EveryKindOfShellNameWithinItsBounds) {
    char16_t text[8];
    STRRET wide{};
    wide.uType = STRRET_WSTR;
    // Comes from the task allocator because PKRStrRetToText frees it, as a caller of the shell
    // must. 12 places hold the 11 letters and the closing zero.
    wide.pOleStr = static_cast<char16_t*>(CoTaskMemAlloc(12 * sizeof(char16_t)));
    std::u16string_view long_name = u"Holiday2024";
    std::copy(long_name.begin(), long_name.end(), wide.pOleStr);
    wide.pOleStr[long_name.size()] = 0;
    ASSERT_EQ(PKRStrRetToText(text, &wide, nullptr, 8), text);
    // Eight places take seven letters and the end. A name that is too long is cut here, whereas
    // PKRMultiByteToWide refuses it.
    EXPECT_EQ(std::u16string(text), u"Holiday") << "cut to the buffer, ended";
    // The pointer is cleared after the block is freed, so a second call cannot free it again.
    EXPECT_EQ(wide.pOleStr, nullptr) << "the shell's text is freed";

    STRRET inline_name{};
    inline_name.uType = STRRET_CSTR;
    std::strcpy(inline_name.cStr, "Trips");
    ASSERT_NE(PKRStrRetToText(text, &inline_name, nullptr, 8), nullptr);
    // This kind holds its name as narrow characters inside the structure, so it is widened and
    // there is nothing to free.
    EXPECT_EQ(std::u16string(text), u"Trips");

    // A one-item list holding its name at offset 2, then the list's end.
    const uint8_t bytes[] = {7, 0, 'D', 'a', 'y', '1', 0, 0, 0};
    // The item's size, 7, counts its own two bytes, the four letters and their zero. Two zero
    // bytes end the list, 9 bytes in all.
    const auto* list = reinterpret_cast<const ITEMIDLIST*>(bytes);
    STRRET offset{};
    offset.uType = STRRET_OFFSET;
    // Counted from the start of the list, so 2 lies just behind the size field.
    offset.uOffset = 2;
    ASSERT_NE(PKRStrRetToText(text, &offset, list, 8), nullptr);
    EXPECT_EQ(std::u16string(text), u"Day1");
    offset.uOffset = 40;
    // 40 lies beyond the 9 bytes. The list's own sizes give the limit, and nothing is read past
    // it.
    EXPECT_EQ(PKRStrRetToText(text, &offset, list, 8), nullptr) << "an offset past the list";
    STRRET unknown{};
    unknown.uType = 9;
    EXPECT_EQ(PKRStrRetToText(text, &unknown, nullptr, 8), nullptr);
    // `inline_name` worked above, so the null buffer is the reason for this failure.
    EXPECT_EQ(PKRStrRetToText(nullptr, &inline_name, nullptr, 8), nullptr);
}

// Waits for the end (7 or 6) of `count` requests and gives the children each URL reported.
std::map<std::u16string, std::vector<std::u16string>> ListAll(PKRExplorerSource& source,
                                                              const std::vector<std::u16string>& urls) {
    Recorder recorder;
    source.AddObserver(&recorder);
    for (const std::u16string& url : urls) {
        // The result is not looked at. A request that never reports an end makes the wait below
        // run its full 15 seconds, and the map then holds whatever arrived.
        source.GetChildren(nullptr, url.c_str());
    }
    {
        std::unique_lock<std::mutex> guard(recorder.lock);
        recorder.arrived.wait_for(guard, std::chrono::seconds(15), [&] {
            // Counts the ends of all requests together, good or failed, until there is one for
            // each URL.
            return std::count_if(recorder.received.begin(), recorder.received.end(),
                                 [](const PKRNotification& n) { return n.code == 7 || n.code == 6; }) ==
                   static_cast<std::ptrdiff_t>(urls.size());
        });
    }
    source.RemoveObserver(&recorder);
    std::map<std::u16string, std::vector<std::u16string>> children;
    for (const PKRNotification& n : recorder.received) {
        if (n.code == 5) {
            children[n.url].insert(children[n.url].end(), n.urls.begin(), n.urls.end());
        } else if (n.code == 6) {
            // The marker makes a failed listing differ from an empty one when the tests compare
            // children.
            children[n.url].push_back(u"<failed>");
        }
    }
    return children;
}

TEST_F(ExplorerSourceTest, TheRootHoldsTheUserPlacesAndTheComputerWithItsDrives) {
    std::filesystem::create_directories(dRoot + "/trip");
    std::ofstream(dRoot + "/f.jpg") << "picture";
    std::filesystem::create_directories(cRoot + "/home/Clips");
    const char* oldHome = std::getenv("HOME");
    // Copied at once, because the text getenv points to may change with the next setenv.
    const std::string keptHome = oldHome != nullptr ? oldHome : "";
    ::setenv("HOME", (cRoot + "/home").c_str(), 1);
    // HOME points into the test drive only while the source is made and started. It is put back
    // before the first assertion, so a failure cannot leave it changed.
    PKRExplorerSource source(7);
    source.StartWorkers();
    ::setenv("HOME", keptHome.c_str(), 1);

    const std::u16string computer = source.GetComputerUrl();
    EXPECT_EQ(computer, u"expl:///sn:Computer/");
    EXPECT_EQ(source.GetNetworkUrl(), u"expl:///sn:Network/");
    const std::u16string documents = source.GetDocumentsUrl();
    // Only the beginning is checked, since the name that follows is not fixed by the test.
    ASSERT_EQ(documents.rfind(u"expl:///sn:", 0), 0u) << Os::Utf16ToUtf8(documents);
    const std::u16string drive = computer + u"D:/";
    // The first question announces the roots, once; the root lists them.
    Recorder announced;
    source.AddObserver(&announced);
    // Two questions are asked, but the roots must be announced by the first alone.
    EXPECT_TRUE(source.Exists(u"expl:///"));
    EXPECT_TRUE(source.Exists(computer.c_str()));
    source.RemoveObserver(&announced);
    // The user's places (the home folder, "/"), then the computer, whose drives no place stands for;
    // the network places (with nothing below them) are not listed.
    const std::list<std::u16string> roots{documents, u"expl:///sn:FileSystem/", computer};
    ASSERT_EQ(announced.received.size(), 1u);
    EXPECT_EQ(announced.received[0].code, 1);
    EXPECT_EQ(announced.received[0].url, u"expl:///");
    EXPECT_EQ(announced.received[0].urls, roots);
    // Five listings run through one recorder; their children are told apart by URL, so the order
    // in which they finish does not matter.
    auto children = ListAll(source, {u"expl:///", computer, u"expl:///sn:Network/", drive, documents});
    EXPECT_EQ(children[u"expl:///"], std::vector<std::u16string>(roots.begin(), roots.end()));
    // E: is listed although it has no medium; a drive's place in the list says nothing about
    // access to it.
    EXPECT_EQ(children[computer], (std::vector<std::u16string>{computer + u"C:/", drive, computer + u"E:/"}));
    // Empty and not "<failed>": the network place can be listed and simply has nothing in it.
    EXPECT_TRUE(children[u"expl:///sn:Network/"].empty());
    // The folder comes before the file, although "f.jpg" would sort ahead of "trip".
    EXPECT_EQ(children[drive], (std::vector<std::u16string>{drive + u"trip/", drive + u"f.jpg"}));
    EXPECT_EQ(children[documents], std::vector<std::u16string>{documents + u"Clips/"});

    std::u16string text;
    ASSERT_EQ(source.GetPropertyText(&text, PKRPropertyId::Location, (drive + u"f.jpg").c_str()), 0);
    EXPECT_EQ(text, u"D:\\f.jpg");
    ASSERT_EQ(source.GetPropertyText(&text, PKRPropertyId::Title, (computer + u"C:/").c_str()), 0);
    // The title is the drive's display name, while its URL uses just "C:".
    EXPECT_EQ(text, u"SYSTEM (C:)");
    ASSERT_EQ(source.GetPropertyText(&text, PKRPropertyId::Title, computer.c_str()), 0);
    EXPECT_EQ(text, u"Computer");

    // Paths become the namespace's URLs: below the documents folder, else below the computer's drives.
    std::u16string url;
    ASSERT_TRUE(source.PathToUrl(&url, u"D:\\trip"));
    // The path had no closing backslash; the URL gets its slash because the source finds a folder
    // there.
    EXPECT_EQ(url, drive + u"trip/");
    ASSERT_TRUE(source.PathToUrl(&url, u"C:\\home\\Clips"));
    // The path lies on drive C: as well, but the documents folder is tried first and wins.
    EXPECT_EQ(url, documents + u"Clips/");
    // The call succeeds with an empty URL, so a caller has to look at the text and not only at the
    // result.
    ASSERT_TRUE(source.PathToUrl(&url, u"\\\\server\\share\\a.jpg"));
    EXPECT_EQ(url, u"") << "no network paths";
    ASSERT_TRUE(source.FileUrlToUrl(&url, u"file:///D:/f.jpg"));
    EXPECT_EQ(url, drive + u"f.jpg");

    // A URL below a drive that was never listed still has its path.
    PKRExplorerSource fresh(7);
    fresh.StartWorkers();
    std::u16string path;
    // x.jpg was never written, so the path is worked out from the URL alone: the part behind the
    // computer is the drive, and the rest follows it.
    ASSERT_TRUE(fresh.UrlToPath(&path, u"expl:///sn:Computer/D:/trip/x.jpg"));
    EXPECT_EQ(path, u"D:\\trip\\x.jpg");
    // Making it known walks down from the computer, announcing each level to the one above it.
    Recorder walk;
    fresh.AddObserver(&walk);
    // A question about a deep folder is enough to make every level above it known; no listing is
    // needed first.
    EXPECT_TRUE(fresh.Exists(u"expl:///sn:Computer/D:/trip/"));
    fresh.RemoveObserver(&walk);
    std::vector<std::pair<std::u16string, std::list<std::u16string>>> levels;
    for (const PKRNotification& n : walk.received) {
        EXPECT_EQ(n.code, 1);
        levels.emplace_back(n.url, n.urls);
    }
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].first, u"expl:///") << "the roots first";
    // Only the drive on the way is announced below the computer, not C: and E: as well. The next
    // level holds just "trip" in the same manner.
    EXPECT_EQ(levels[1], (std::pair<std::u16string, std::list<std::u16string>>{computer, {drive}}));
    EXPECT_EQ(levels[2], (std::pair<std::u16string, std::list<std::u16string>>{drive, {drive + u"trip/"}}));
    std::filesystem::create_directories(dRoot + "/trip/secret/inner");
    ASSERT_EQ(fresh.AddHiddenPath(u"D:\\trip\\secret"), 0);
    // The inner folder exists on the disk and is not hidden itself. Hiding a folder cuts off
    // everything below it.
    EXPECT_FALSE(fresh.Exists(u"expl:///sn:Computer/D:/trip/secret/inner/")) << "below a hidden folder";
    EXPECT_FALSE(fresh.Exists(u"expl:///sn:Network/server/"));
    EXPECT_FALSE(fresh.UrlToPath(&path, u"expl:///sn:Network/server/")) << "network places have no paths";
}

} // namespace
} // namespace Velmora
