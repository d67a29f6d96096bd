// The desktop and its folder objects over real scratch folders and a test drive table, the shell
// allocator, the file information of paths and lists, and the system image list.
#include "Shell/Shell.h"

#include "ShellTestSupport.h"

#include "COM/TaskMemory.h"
#include "CommonControls/ImageList.h"
#include "TBaseU/TImage.h"
#include "TestSupport/ScratchFolder.h"
#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Cursors.h"
#include "UiRuntime/Gdi.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace Velmora {
namespace {

using namespace ShellTesting;

// A list freed at the end of the scope.
struct OwnedList {
    LPITEMIDLIST list = nullptr;
    // The destructor frees the list, so a copy would free it twice; the tests hand these around by
    // reference or pointer.
    ~OwnedList() { ILFree(list); }
};

// The empty list: a folder itself.
const BYTE kItself[2] = {0, 0};
// Two zero bytes are the size that ends a list, so this one has no items. Folder calls take it to
// mean the folder they are called on.
const auto* const kSelf = reinterpret_cast<LPCITEMIDLIST>(kItself);

// Asks a folder for one name and returns it as a string, with a marker instead of text on failure,
// so a failed call shows up in a plain comparison.
std::u16string NameOf(IShellFolder* folder, LPCITEMIDLIST list, DWORD flags) {
    STRRET name{};
    if (FAILED(folder->GetDisplayNameOf(list, flags, &name)) || name.uType != STRRET_WSTR) {
        return u"<failed>";
    }
    // The string in the record now belongs to the caller: it is copied first and then given back
    // to the task allocator.
    std::u16string text(name.pOleStr);
    CoTaskMemFree(name.pOleStr);
    return text;
}

// The INFOLDER names of what a folder lists with `flags`, in its order.
std::vector<std::u16string> ListedNames(IShellFolder* folder, DWORD flags) {
    Held<IEnumIDList> items;
    std::vector<std::u16string> names;
    if (FAILED(folder->EnumObjects(nullptr, flags, &items.object))) {
        // Keeps a failed enumeration apart from a folder that lists nothing.
        return {u"<failed>"};
    }
    LPITEMIDLIST child = nullptr;
    // Fetches one item at a time, the one case in which the count pointer may be null. Each item
    // is owned here and freed once its name is read.
    while (items->Next(1, &child, nullptr) == S_OK) {
        names.push_back(NameOf(folder, child, SHGDN_INFOLDER));
        ILFree(child);
    }
    return names;
}

// Parses a name to a list and binds the folder it stands for. The first failure is returned, so a
// caller can tell from the code that a name was not found.
HRESULT Bind(IShellFolder* parent, const char16_t* name, Held<IShellFolder>& folder) {
    OwnedList list;
    const HRESULT hr = parent->ParseDisplayName(nullptr, nullptr, name, nullptr, &list.list, nullptr);
    return FAILED(hr) ? hr
                      : parent->BindToObject(list.list, nullptr, IID_IShellFolder,
                                             reinterpret_cast<void**>(&folder.object));
}

// Copies the text, so a pointer such as home.c_str() has to last only for the call.
std::vector<std::u16string> Names(std::initializer_list<const char16_t*> names) {
    return {names.begin(), names.end()};
}

// The icon drawn at `size` pixels on white, as 24-bit rows.
std::vector<uint8_t> IconPixels(HICON icon, int size) {
    TImage image;
    if (!image.Create(size, size, 24)) {
        return {};
    }
    HDC dc = image.GetDC();
    // White is laid down first, so the transparent parts of the icon get a known colour and two
    // drawings can be compared byte for byte.
    PatBlt(dc, 0, 0, size, size, WHITENESS);
    DrawIconEx(dc, 0, 0, icon, size, size, 0, HBRUSH(), DI_NORMAL);
    std::vector<uint8_t> pixels;
    for (int row = 0; row < size; ++row) {
        // Takes the three bytes of each pixel and leaves out whatever padding a row may have.
        pixels.insert(pixels.end(), image.GetLine(row), image.GetLine(row) + size * 3);
    }
    return pixels;
}

TEST(ShellFolder, TheAllocatorIsTaskMemory) {
    EXPECT_EQ(SHGetMalloc(nullptr), E_POINTER);
    IMalloc* allocator = nullptr;
    ASSERT_EQ(SHGetMalloc(&allocator), S_OK);
    void* same = nullptr;
    // The same pointer comes back with one more reference on it, which is why the test releases
    // twice at the end.
    EXPECT_EQ(allocator->QueryInterface(IID_IMalloc, &same), S_OK);
    EXPECT_EQ(same, allocator);
    void* block = allocator->Alloc(16);
    ASSERT_NE(block, nullptr);
    CoTaskMemFree(block); // the two free each other's blocks
    allocator->Free(CoTaskMemAlloc(8));
    // A null block is not one of the allocator's own.
    EXPECT_EQ(allocator->DidAlloc(nullptr), 0);
    allocator->Release();
    allocator->Release();
}

TEST(ShellFolder, TheDesktopHoldsTheRootsAndTheComputerItsDrives) {
    const std::string root = TestSupport::MakeScratchFolder("desktop");
    std::filesystem::create_directories(root + "/disc/VIDEO_TS");
    // Three kinds of drive: C without a volume label, E with one, and F with an empty root, which
    // stands for a drive with no medium.
    TestDrives table({{u'C', U16(root), Os::DriveEntry::Kind::Fixed},
                      {u'E', U16(root + "/disc"), Os::DriveEntry::Kind::Optical, u"", 0, u"HOLIDAY"},
                      {u'F', u"", Os::DriveEntry::Kind::Optical}});
    InstalledDrives installed(table);

    Held<IShellFolder> desktop;
    ASSERT_EQ(SHGetDesktopFolder(&desktop.object), S_OK);
    // The home folder appears on the desktop under the last part of its path.
    const std::u16string home = U16(std::filesystem::path(std::getenv("HOME")).filename().string());
    EXPECT_EQ(ListedNames(desktop.object, SHCONTF_FOLDERS), Names({home.c_str(), u"Computer", u"Network"}));
    EXPECT_TRUE(ListedNames(desktop.object, SHCONTF_NONFOLDERS).empty());
    // The empty list asks the desktop for its own name.
    EXPECT_EQ(NameOf(desktop.object, kSelf, SHGDN_NORMAL), u"Desktop");

    // The names of the namespace's own folders parse back to them, in either case.
    Held<IShellFolder> computer;
    ASSERT_EQ(Bind(desktop.object, u"::{20d04fe0-3aea-1069-a2d8-08002b30309d}", computer), S_OK);
    // A label is shown in front of the letter when there is one; C and F have none and get a name
    // for their kind of drive.
    EXPECT_EQ(ListedNames(computer.object, SHCONTF_FOLDERS),
              Names({u"Local Disk (C:)", u"HOLIDAY (E:)", u"CD Drive (F:)"}));
    EXPECT_TRUE(ListedNames(computer.object, SHCONTF_NONFOLDERS).empty());
    OwnedList personal;
    // The attributes go both ways: the bits asked about go in, and those the item has come out.
    SFGAOF attributes = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_CANMOVE;
    ASSERT_EQ(desktop->ParseDisplayName(nullptr, nullptr, kShellPersonalParsingName, nullptr, &personal.list,
                                        &attributes),
              S_OK);
    // All three bits asked for are still set, so the home folder has each of them.
    EXPECT_EQ(attributes, SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_CANMOVE);
    EXPECT_EQ(NameOf(desktop.object, personal.list, SHGDN_FORPARSING), U16(std::getenv("HOME")));

    // A drive: its parsing name is its root; one without a medium binds but cannot be listed.
    Held<IShellFolder> optical;
    ASSERT_EQ(Bind(desktop.object, u"E:\\", optical), S_OK);
    EXPECT_EQ(ListedNames(optical.object, SHCONTF_FOLDERS), Names({u"VIDEO_TS"}));
    OwnedList e;
    // The desktop has just parsed this same name, but the computer's own folder object refuses it.
    ASSERT_EQ(computer->ParseDisplayName(nullptr, nullptr, u"E:\\", nullptr, &e.list, nullptr), E_INVALIDARG);
    Held<IShellFolder> empty;
    ASSERT_EQ(Bind(desktop.object, u"F:", empty), S_OK);
    Held<IEnumIDList> none;
    // An error rather than an empty enumerator, so a drive with no medium does not look like an
    // empty folder.
    EXPECT_EQ(empty->EnumObjects(nullptr, SHCONTF_FOLDERS, &none.object), E_FAIL);
    // Every bit is set, to ask for all attributes; a count of 0 with no lists asks about the
    // folder itself.
    SFGAOF drive = ~SFGAOF{0};
    ASSERT_EQ(empty->GetAttributesOf(0, nullptr, &drive), S_OK);
    // Without a medium the drive is still a removable folder but has no place in the file system,
    // so SFGAO_FILESYSTEM must be missing.
    EXPECT_EQ(drive & (SFGAO_FOLDER | SFGAO_REMOVABLE | SFGAO_FILESYSTEM), SFGAO_FOLDER | SFGAO_REMOVABLE);
    // Bound as "F:", it still gives its parsing name with the backslash.
    EXPECT_EQ(NameOf(empty.object, kSelf, SHGDN_FORPARSING), u"F:\\");
    Held<IShellFolder> missing;
    // A drive letter that is not in the table is reported as not found, not as a malformed name.
    EXPECT_EQ(Bind(desktop.object, u"Q:\\", missing), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

TEST(ShellFolder, AFolderListsByFlagsNamesAndOrdersItsItems) {
    const std::string root = TestSupport::MakeScratchFolder("folder");
    std::filesystem::create_directories(root + "/b folder");
    // The two numbered files tell plain order from numeric order, the dot file is the hidden one,
    // and "notes" is made read-only below.
    for (const char* name : {"/file10.mpg", "/file2.mpg", "/.hidden", "/notes"}) {
        TestSupport::WriteFileBytes(root + name, "x");
    }
    ::chmod((root + "/notes").c_str(), 0444);
    Held<IShellFolder> desktop;
    ASSERT_EQ(SHGetDesktopFolder(&desktop.object), S_OK);
    Held<IShellFolder> folder;
    ASSERT_EQ(Bind(desktop.object, U16(root).c_str(), folder), S_OK);

    // The listing order is plain character order: file10.mpg comes before file2.mpg, and the
    // folder sits among the files. The order a person expects comes from CompareIDs, tested
    // further down.
    struct {
        DWORD flags;
        std::vector<std::u16string> names;
    } const listings[] = {
        {SHCONTF_FOLDERS, Names({u"b folder"})},
        {SHCONTF_NONFOLDERS, Names({u"file10.mpg", u"file2.mpg", u"notes"})},
        {SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN,
         Names({u".hidden", u"b folder", u"file10.mpg", u"file2.mpg", u"notes"})},
    };
    for (const auto& listing : listings) {
        EXPECT_EQ(ListedNames(folder.object, listing.flags), listing.names) << listing.flags;
    }

    // Each item's list is one item relative to its folder.
    OwnedList file2, file10, sub, notes, hidden;
    for (auto [name, list] : {std::pair{u"file2.mpg", &file2},
                              {u"file10.mpg", &file10},
                              {u"b folder", &sub},
                              {u"notes", &notes},
                              {u".hidden", &hidden}}) {
        ULONG eaten = 0;
        ASSERT_EQ(folder->ParseDisplayName(nullptr, nullptr, name, &eaten, &list->list, nullptr), S_OK);
        // The count of units eaten covers the whole name.
        EXPECT_EQ(eaten, std::u16string_view(name).size());
        // The last item is also the first one, so the list holds a single item.
        EXPECT_EQ(ILFindLastID(list->list), list->list);
    }
    // The parsing name is the full path; with SHGDN_INFOLDER it shrinks to the name within the
    // folder.
    EXPECT_EQ(NameOf(folder.object, file2.list, SHGDN_FORPARSING), U16(root + "/file2.mpg"));
    EXPECT_EQ(NameOf(folder.object, file2.list, SHGDN_FORPARSING | SHGDN_INFOLDER), u"file2.mpg");
    // A null list is refused; the folder itself has to be asked for with the empty list.
    EXPECT_EQ(NameOf(folder.object, nullptr, SHGDN_FORPARSING), u"<failed>");

    // For each item, the attributes it must have and those it must not. Bits in neither set are
    // not checked.
    struct {
        const OwnedList* item;
        SFGAOF has;
        SFGAOF lacks;
    } const attributeCases[] = {
        {&file2, SFGAO_FILESYSTEM | SFGAO_STREAM | SFGAO_CANMOVE | SFGAO_CANDELETE,
         SFGAO_FOLDER | SFGAO_READONLY},
        {&sub, SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR, SFGAO_STREAM | SFGAO_BROWSABLE},
        {&notes, SFGAO_READONLY, SFGAO_HIDDEN},
        {&hidden, SFGAO_HIDDEN, SFGAO_READONLY},
    };
    for (const auto& wanted : attributeCases) {
        // All bits go in, so a missing one in the answer means that the item lacks it, not that it
        // was not asked for.
        SFGAOF attributes = ~SFGAOF{0};
        LPCITEMIDLIST list = wanted.item->list;
        ASSERT_EQ(folder->GetAttributesOf(1, &list, &attributes), S_OK);
        EXPECT_EQ(attributes & wanted.has, wanted.has)
            << Os::ToNativePath(NameOf(folder.object, list, SHGDN_INFOLDER));
        EXPECT_EQ(attributes & wanted.lacks, 0u)
            << Os::ToNativePath(NameOf(folder.object, list, SHGDN_INFOLDER));
    }
    // Asked about two items at once, the folder answers with what they share: the file is no
    // folder, so SFGAO_FOLDER drops out and the other two bits stay.
    const LPCITEMIDLIST both[] = {file2.list, sub.list};
    SFGAOF common = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_CANCOPY;
    ASSERT_EQ(folder->GetAttributesOf(2, both, &common), S_OK);
    EXPECT_EQ(common, SFGAOF{SFGAO_FILESYSTEM | SFGAO_CANCOPY});

    // Folders first, then names as a person reads them.
    struct {
        const OwnedList* first;
        const OwnedList* second;
        // The low 16 bits of the result are read as a signed number: 0xFFFF is -1, first before
        // second, and 1 is the reverse. file2.mpg precedes file10.mpg because 2 is less than 10,
        // and "b folder" precedes the files because it is a folder.
        HRESULT order;
    } const orders[] = {{&file2, &file10, 0xFFFF},
                        {&file10, &file2, 1},
                        {&sub, &file2, 0xFFFF},
                        {&file2, &file2, 0},
                        {&notes, &sub, 1}};
    for (const auto& order : orders) {
        EXPECT_EQ(folder->CompareIDs(0, order.first->list, order.second->list), order.order);
    }

    // The enumerator counts, skips, resets and clones.
    Held<IEnumIDList> items;
    ASSERT_EQ(folder->EnumObjects(nullptr, SHCONTF_NONFOLDERS, &items.object), S_OK);
    // All four slots are filled by the end: two by the first fetch, one by the copy and one after
    // the reset. They are then freed together.
    LPITEMIDLIST lists[4] = {};
    ULONG fetched = 0;
    // The enumerator holds file10.mpg, file2.mpg and notes; this passes over the first.
    EXPECT_EQ(items->Skip(1), S_OK);
    Held<IEnumIDList> copy;
    // The copy is taken at this position, so it also goes on from file2.mpg.
    ASSERT_EQ(items->Clone(&copy.object), S_OK);
    // Four were asked for and two are left: both are delivered, and S_FALSE says that the request
    // was not met in full.
    EXPECT_EQ(items->Next(4, lists, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(NameOf(folder.object, lists[1], SHGDN_INFOLDER), u"notes");
    // The original has run to its end, yet the copy still delivers file2.mpg, so the two positions
    // are independent.
    EXPECT_EQ(copy->Next(1, lists + 2, nullptr), S_OK);
    EXPECT_EQ(folder->CompareIDs(0, lists[0], lists[2]), 0);
    // Nothing is left to pass over, so the skip falls short and says so.
    EXPECT_EQ(items->Skip(1), S_FALSE);
    EXPECT_EQ(items->Reset(), S_OK);
    // After the reset the first item is file10.mpg again, the one skipped at the start.
    EXPECT_EQ(items->Next(1, lists + 3, nullptr), S_OK);
    EXPECT_EQ(NameOf(folder.object, lists[3], SHGDN_INFOLDER), u"file10.mpg");
    for (LPITEMIDLIST list : lists) {
        ILFree(list);
    }

    Held<IShellFolder> below;
    ASSERT_EQ(
        folder->BindToObject(sub.list, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&below.object)),
        S_OK);
    EXPECT_TRUE(ListedNames(below.object, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS).empty());
    // Seen from inside, the sub-folder gives its own name for the empty list.
    EXPECT_EQ(NameOf(below.object, kSelf, SHGDN_NORMAL), u"b folder");
}

TEST(ShellFolder, OnlyAFolderThatHoldsAShownFolderHasSubFolders) {
    const std::string root = TestSupport::MakeScratchFolder("subfolders");
    namespace fs = std::filesystem;
    // Each folder is one case: nothing in it, just a file, just a hidden folder, a real folder, a
    // link to a folder and a link to a file.
    for (const char* folder : {"/empty", "/files", "/hidden/.cache", "/nested/inner", "/linked", "/filelink"}) {
        fs::create_directories(root + folder);
    }
    TestSupport::WriteFileBytes(root + "/files/take.mpg", "x");
    TestSupport::WriteFileBytes(root + "/filelink/take.mpg", "x");
    // A link that leads to a folder counts as a sub-folder, while one that leads to a file does
    // not.
    fs::create_directory_symlink(root + "/nested", root + "/linked/to nested");
    fs::create_symlink(root + "/files/take.mpg", root + "/filelink/to take");
    Held<IShellFolder> desktop;
    ASSERT_EQ(SHGetDesktopFolder(&desktop.object), S_OK);
    Held<IShellFolder> folder;
    ASSERT_EQ(Bind(desktop.object, U16(root).c_str(), folder), S_OK);
    struct {
        const char16_t* name;
        bool has;
    } const cases[] = {
        {u"empty", false},  {u"files", false}, {u"hidden", false},
        {u"nested", true}, {u"linked", true}, {u"filelink", false},
    };
    for (const auto& c : cases) {
        OwnedList item;
        ULONG eaten = 0;
        ASSERT_EQ(folder->ParseDisplayName(nullptr, nullptr, c.name, &eaten, &item.list, nullptr), S_OK);
        // SFGAO_FOLDER is asked for as well, to show that the item is a folder whichever way the
        // other bit turns out.
        SFGAOF attributes = SFGAO_HASSUBFOLDER | SFGAO_FOLDER;
        LPCITEMIDLIST list = item.list;
        ASSERT_EQ(folder->GetAttributesOf(1, &list, &attributes), S_OK);
        EXPECT_EQ(attributes & SFGAO_FOLDER, SFGAOF{SFGAO_FOLDER}) << Os::ToNativePath(c.name);
        EXPECT_EQ((attributes & SFGAO_HASSUBFOLDER) != 0, c.has) << Os::ToNativePath(c.name);
    }
}

TEST(ShellFolder, BadInputIsRefused) {
    const std::string root = TestSupport::MakeScratchFolder("badinput");
    TestSupport::WriteFileBytes(root + "/clip.mpg", "x");
    Held<IShellFolder> desktop;
    ASSERT_EQ(SHGetDesktopFolder(&desktop.object), S_OK);
    EXPECT_EQ(SHGetDesktopFolder(nullptr), E_POINTER);
    Held<IShellFolder> folder;
    ASSERT_EQ(Bind(desktop.object, U16(root).c_str(), folder), S_OK);
    OwnedList clip;
    ASSERT_EQ(folder->ParseDisplayName(nullptr, nullptr, u"clip.mpg", nullptr, &clip.list, nullptr), S_OK);

    // Names that are not there, or that climb or leave the folder.
    struct {
        // A name that could exist in the folder but does not is reported as not found. One that
        // climbs, starts at the root, names a namespace folder, is empty or is null is refused as
        // an argument.
        const char16_t* name;
        HRESULT answer;
    } const names[] = {{u"gone.mpg", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
                       {u"../x", E_INVALIDARG},
                       {u"/etc", E_INVALIDARG},
                       {u"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", E_INVALIDARG},
                       {u"", E_INVALIDARG},
                       {nullptr, E_INVALIDARG}};
    for (const auto& name : names) {
        // Starts as a value that is not null and is never followed, so the check below shows that
        // a failed parse sets the output to null.
        LPITEMIDLIST list = reinterpret_cast<LPITEMIDLIST>(1);
        EXPECT_EQ(folder->ParseDisplayName(nullptr, nullptr, name.name, nullptr, &list, nullptr),
                  name.answer);
        EXPECT_EQ(list, nullptr);
    }
    OwnedList relative;
    // The desktop is the other way round from a folder: it takes full paths and namespace names,
    // and refuses a bare relative one.
    EXPECT_EQ(desktop->ParseDisplayName(nullptr, nullptr, u"relative", nullptr, &relative.list, nullptr),
              E_INVALIDARG);

    // Malformed lists, one of each way, to every call that takes one.
    const std::vector<BYTE> climb = Bytes({{SHELL_ITEM_NAME, u".."}});
    const std::vector<BYTE> kind = Bytes({{0x77, u"x"}});
    for (const std::vector<BYTE>* bytes : {&climb, &kind}) {
        const auto* bad = reinterpret_cast<LPCITEMIDLIST>(bytes->data());
        void* object = nullptr;
        EXPECT_EQ(folder->BindToObject(bad, nullptr, IID_IShellFolder, &object), E_INVALIDARG);
        SFGAOF attributes = ~SFGAOF{0};
        EXPECT_EQ(folder->GetAttributesOf(1, &bad, &attributes), E_INVALIDARG);
        STRRET name{};
        EXPECT_EQ(folder->GetDisplayNameOf(bad, SHGDN_NORMAL, &name), E_INVALIDARG);
        // After a failure there is no string, so the caller has nothing to free.
        EXPECT_EQ(name.pOleStr, nullptr);
        // The bad list is tried on either side of the comparison, since both have to be checked.
        EXPECT_EQ(folder->CompareIDs(0, bad, clip.list), E_INVALIDARG);
        EXPECT_EQ(folder->CompareIDs(0, clip.list, bad), E_INVALIDARG);
        SHFILEINFOW info{};
        // With SHGFI_PIDL the path argument carries a list instead of text, hence the cast. The
        // answer 0 means failure.
        EXPECT_EQ(SHGetFileInfoW(reinterpret_cast<const char16_t*>(bad), 0, &info, sizeof info,
                                 SHGFI_PIDL | SHGFI_DISPLAYNAME),
                  0u);
    }

    // Null outputs.
    void* object = nullptr;
    // In these calls a missing output gives E_POINTER and a missing input E_INVALIDARG.
    EXPECT_EQ(folder->ParseDisplayName(nullptr, nullptr, u"clip.mpg", nullptr, nullptr, nullptr), E_POINTER);
    EXPECT_EQ(folder->EnumObjects(nullptr, SHCONTF_FOLDERS, nullptr), E_POINTER);
    EXPECT_EQ(folder->BindToObject(clip.list, nullptr, IID_IShellFolder, nullptr), E_POINTER);
    EXPECT_EQ(folder->GetAttributesOf(1, const_cast<const LPCITEMIDLIST*>(&clip.list), nullptr), E_POINTER);
    // The list array is the null argument here; the address of object only stands in as an output
    // that is not null.
    EXPECT_EQ(folder->GetAttributesOf(1, nullptr, reinterpret_cast<SFGAOF*>(&object)), E_INVALIDARG);
    EXPECT_EQ(folder->GetDisplayNameOf(clip.list, SHGDN_NORMAL, nullptr), E_POINTER);
    EXPECT_EQ(folder->QueryInterface(IID_IShellFolder, nullptr), E_POINTER);
    Held<IEnumIDList> items;
    ASSERT_EQ(folder->EnumObjects(nullptr, SHCONTF_NONFOLDERS, &items.object), S_OK);
    EXPECT_EQ(items->Next(1, nullptr, nullptr), E_POINTER);
    LPITEMIDLIST two[2];
    // With more than one item asked for, the count is required, as the caller could not otherwise
    // tell how many lists were filled in.
    EXPECT_EQ(items->Next(2, two, nullptr), E_POINTER);
    EXPECT_EQ(items->Clone(nullptr), E_POINTER);

    // A file is no folder; only folder objects are bound; an item's objects are its pictures.
    EXPECT_EQ(folder->BindToObject(clip.list, nullptr, IID_IShellFolder, &object), E_INVALIDARG);
    EXPECT_EQ(folder->BindToObject(clip.list, nullptr, IID_IEnumIDList, &object), E_NOINTERFACE);
    EXPECT_EQ(folder->BindToObject(nullptr, nullptr, IID_IShellFolder, &object), E_INVALIDARG);
    EXPECT_EQ(folder->GetUIObjectOf(nullptr, 1, const_cast<const LPCITEMIDLIST*>(&clip.list), IID_IMalloc,
                                    nullptr, &object),
              E_NOINTERFACE);
    // None of the refused calls left anything in the output.
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(folder->QueryInterface(IID_IMalloc, &object), E_NOINTERFACE);
}

TEST(ShellFolder, FileInformationGivesNamesTypesAndAttributes) {
    const std::string root = TestSupport::MakeScratchFolder("fileinfo");
    std::filesystem::create_directories(root + "/Clips");
    TestSupport::WriteFileBytes(root + "/take.mpg", "x");
    TestSupport::WriteFileBytes(root + "/README", "x");
    TestDrives table({{u'C', U16(root), Os::DriveEntry::Kind::Fixed}});
    InstalledDrives installed(table);
    LPITEMIDLIST computer = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer), S_OK);
    // The cases below hold bare pointers into these strings, so they are named variables that live
    // to the end of the test.
    const std::u16string clips = U16(root + "/Clips");
    const std::u16string take = U16(root + "/take.mpg");
    const std::u16string readme = U16(root + "/README");

    // The type text follows from the item: a file gets its extension in capitals and " File", so
    // take.mpg gives "MPG File", and README, with no extension, just "File". The last path does
    // not exist and is answered from its name, because SHGFI_USEFILEATTRIBUTES is set.
    struct {
        const char16_t* path;
        UINT flags;
        const char16_t* display;
        const char16_t* type;
        SFGAOF has;
        int icon;
    } const cases[] = {
        {clips.c_str(), 0, u"Clips", u"File folder", SFGAO_FOLDER | SFGAO_FILESYSTEM, SHELL_ICON_FOLDER},
        {take.c_str(), 0, u"take.mpg", u"MPG File", SFGAO_STREAM | SFGAO_FILESYSTEM, SHELL_ICON_FILE},
        {readme.c_str(), 0, u"README", u"File", SFGAO_STREAM, SHELL_ICON_FILE},
        {u"C:\\", 0, u"Local Disk (C:)", u"Local Disk", SFGAO_FOLDER | SFGAO_FILESYSTEM, SHELL_ICON_DRIVE},
        {u"C:\\Clips", 0, u"Clips", u"File folder", SFGAO_FOLDER, SHELL_ICON_FOLDER},
        {reinterpret_cast<const char16_t*>(computer), SHGFI_PIDL, u"Computer", u"System Folder", SFGAO_FOLDER,
         SHELL_ICON_COMPUTER},
        {u"/nowhere/Menu.VOB", SHGFI_USEFILEATTRIBUTES, u"Menu.VOB", u"VOB File", SFGAO_STREAM,
         SHELL_ICON_FILE},
    };
    for (const auto& wanted : cases) {
        SHFILEINFOW info{};
        ASSERT_EQ(SHGetFileInfoW(wanted.path, 0, &info, sizeof info,
                                 wanted.flags | SHGFI_DISPLAYNAME | SHGFI_TYPENAME | SHGFI_ATTRIBUTES),
                  1u)
            << Os::ToNativePath(wanted.display);
        EXPECT_EQ(std::u16string(info.szDisplayName), wanted.display);
        EXPECT_EQ(std::u16string(info.szTypeName), wanted.type);
        EXPECT_EQ(info.dwAttributes & wanted.has, wanted.has) << Os::ToNativePath(wanted.display);
        EXPECT_FALSE(info.hIcon) << "only when asked";
        // The icon of the item's kind, small when asked.
        ASSERT_EQ(
            SHGetFileInfoW(wanted.path, 0, &info, sizeof info, wanted.flags | SHGFI_ICON | SHGFI_SMALLICON),
            1u);
        EXPECT_EQ(info.iIcon, wanted.icon) << Os::ToNativePath(wanted.display);
        // GetIconInfo hands out two bitmaps that belong to the caller. Both are deleted below, and
        // so is the icon itself.
        ICONINFO parts{};
        ASSERT_TRUE(GetIconInfo(info.hIcon, &parts));
        BITMAP colour{};
        GetObjectW(HGDIOBJ(parts.hbmColor), sizeof colour, &colour);
        // The width of 16 shows that SHGFI_SMALLICON was followed.
        EXPECT_EQ(colour.bmWidth, 16);
        DeleteObject(HGDIOBJ(parts.hbmColor));
        DeleteObject(HGDIOBJ(parts.hbmMask));
        DestroyIcon(info.hIcon);
    }

    // A request mask narrows the attributes; a folder named by its attribute needs no disk.
    SHFILEINFOW info{};
    // With SHGFI_ATTR_SPECIFIED this field is read before it is written: it holds the bits asked
    // for. Clips is a folder and not a stream, so one of the two comes back.
    info.dwAttributes = SFGAO_FOLDER | SFGAO_STREAM;
    ASSERT_EQ(SHGetFileInfoW(clips.c_str(), 0, &info, sizeof info, SHGFI_ATTRIBUTES | SHGFI_ATTR_SPECIFIED),
              1u);
    EXPECT_EQ(info.dwAttributes, SFGAOF{SFGAO_FOLDER});
    info.dwAttributes = 0;
    // An empty mask asks for nothing and gets nothing, even for a folder, and the call still
    // succeeds.
    ASSERT_EQ(SHGetFileInfoW(clips.c_str(), 0, &info, sizeof info, SHGFI_ATTRIBUTES | SHGFI_ATTR_SPECIFIED),
              1u);
    EXPECT_EQ(info.dwAttributes, 0u);
    // The attribute passed in makes this a folder; the path itself does not exist.
    ASSERT_EQ(SHGetFileInfoW(u"/nowhere/DVD", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info,
                             SHGFI_USEFILEATTRIBUTES | SHGFI_TYPENAME),
              1u);
    EXPECT_EQ(std::u16string(info.szTypeName), u"File folder");

    // What is not there and a short record answer 0.
    EXPECT_EQ(SHGetFileInfoW(U16(root + "/gone.mpg").c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME), 0u);
    EXPECT_EQ(SHGetFileInfoW(u"Q:\\", 0, &info, sizeof info, SHGFI_DISPLAYNAME), 0u);
    EXPECT_EQ(SHGetFileInfoW(u"relative", 0, &info, sizeof info, SHGFI_DISPLAYNAME), 0u);
    // A record even one byte short is refused.
    EXPECT_EQ(SHGetFileInfoW(take.c_str(), 0, &info, sizeof info - 1, SHGFI_DISPLAYNAME), 0u);
    EXPECT_EQ(SHGetFileInfoW(take.c_str(), 0, nullptr, sizeof info, SHGFI_DISPLAYNAME), 0u);
    EXPECT_EQ(SHGetFileInfoW(nullptr, 0, &info, sizeof info, SHGFI_DISPLAYNAME), 0u);
    // SHGFI_SYSICONINDEX makes a successful call return an image list handle, so 0 has to mean
    // failure here too.
    EXPECT_EQ(SHGetFileInfoW(U16(root + "/gone.mpg").c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX), 0u);
    ILFree(computer);
}

TEST(ShellFolder, TheSystemImageListHoldsEachItemsIconAtItsIndex) {
    const std::string root = TestSupport::MakeScratchFolder("imagelist");
    std::filesystem::create_directories(root + "/Clips");
    TestSupport::WriteFileBytes(root + "/take.mpg", "x");
    const std::u16string clips = U16(root + "/Clips");
    const std::u16string take = U16(root + "/take.mpg");
    LPITEMIDLIST computer = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer), S_OK);

    SHFILEINFOW info{};
    // With SHGFI_SYSICONINDEX the return value is the handle of the image list and not 1; the
    // index of the icon goes into the record.
    const auto small = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(clips.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(info.iIcon, SHELL_ICON_FOLDER);
    EXPECT_FALSE(info.hIcon) << "no icon of its own unless asked";
    const auto large = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(clips.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX));
    ASSERT_NE(large, nullptr);
    // The small and the large icons are in two separate lists.
    EXPECT_NE(large, small);
    for (const auto& [list, size] : {std::pair{small, 16}, std::pair{large, 32}}) {
        int cx = 0;
        int cy = 0;
        ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
        EXPECT_EQ(cx, size);
        EXPECT_EQ(cy, size);
        // The SHELL_ICON_ values are positions in the list, and the open folder is the last, so
        // the count is one more than it.
        EXPECT_EQ(ImageList_GetImageCount(list), SHELL_ICON_OPEN_FOLDER + 1);
    }

    struct {
        const char* what;
        const char16_t* path;
        UINT flags;
        int icon;
    } const cases[] = {
        {"a folder", clips.c_str(), 0, SHELL_ICON_FOLDER},
        {"a folder open", clips.c_str(), SHGFI_OPENICON, SHELL_ICON_OPEN_FOLDER},
        {"a file", take.c_str(), 0, SHELL_ICON_FILE},
        {"a file open", take.c_str(), SHGFI_OPENICON, SHELL_ICON_FILE},
        {"the computer", reinterpret_cast<const char16_t*>(computer), SHGFI_PIDL, SHELL_ICON_COMPUTER},
        {"a folder by its attribute", u"/nowhere/Clips", SHGFI_USEFILEATTRIBUTES | SHGFI_OPENICON,
         SHELL_ICON_OPEN_FOLDER},
    };
    // Each call passes the directory attribute, but it counts only with SHGFI_USEFILEATTRIBUTES:
    // the existing file still gets the file icon.
    for (const auto& wanted : cases) {
        SCOPED_TRACE(wanted.what);
        // Cleared for each case, so an index or name from the one before cannot satisfy a check.
        info = SHFILEINFOW{};
        // One list for the whole process, whichever item asks.
        EXPECT_EQ(SHGetFileInfoW(wanted.path, FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info,
                                 wanted.flags | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_DISPLAYNAME),
                  reinterpret_cast<DWORD_PTR>(small));
        EXPECT_EQ(info.iIcon, wanted.icon);
        EXPECT_NE(info.szDisplayName[0], 0) << "the other requests are answered as well";
        // With SHGFI_ICON too, the icon is the list's one at that index.
        ASSERT_EQ(SHGetFileInfoW(wanted.path, FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info,
                                 wanted.flags | SHGFI_SYSICONINDEX | SHGFI_ICON),
                  reinterpret_cast<DWORD_PTR>(large));
        ASSERT_TRUE(info.hIcon);
        // Makes a separate icon from the list's entry, which the test has to destroy along with
        // the one from the file information.
        HICON fromList = ImageList_GetIcon(large, info.iIcon, ILD_NORMAL);
        ASSERT_TRUE(fromList);
        // The two icons have their own handles, so they are compared by what they draw.
        EXPECT_EQ(IconPixels(fromList, 32), IconPixels(info.hIcon, 32));
        DestroyIcon(fromList);
        DestroyIcon(info.hIcon);
    }
    ILFree(computer);
}

} // namespace
} // namespace Velmora
