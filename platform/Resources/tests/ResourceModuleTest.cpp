// Loading resource modules by name and path, their strings, embedded tables, and what is refused.
#include "Resources/ResourceModule.h"
#include "Resources/ResourceTable.h"

#include "ModuleFixture.h"

#include "os/Path.h"
#include "os/ProgramFile.h"

#include "OsDoubles/AwayCopy.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <thread>

namespace {

using namespace Velmora;
using ResourcesTest::Fields;
using ResourcesTest::ModuleFolder;
using ResourcesTest::Reports;

// Drives the resource modules from outside, through the calls a Win32 program would make. A test
// writes a folder or registers a table, gets a module handle, looks resources up by find, load,
// lock and size, and then gives the module back. Loads of one folder share a handle and are
// counted, so loads and frees must balance. An error code has to be read straight after the call
// that set it. Reports takes over the one debugger sink of the process, so only one may live at a
// time.
TEST(ResourceStrings, LoadStringCountsAndTruncatesAsWin32) {
    ModuleFolder folder;
    // In the file the tab within the text is the escape \t, and the e with diaeresis is two UTF-8
    // bytes. Read back, the text is 5 UTF-16 units. 45001 is present with an empty text.
    folder.Write("strings.txt", "45000\tZo\xC3\xAB\\tA\n45001\t\n");
    const HMODULE module = LoadResourceModule(folder.Path16().c_str());
    ASSERT_NE(module, nullptr);
    char16_t buffer[8];
    // Sets every unit to 0xFFFF, so that any unit written shows.
    std::memset(buffer, 0xFF, sizeof buffer);
    // A size of 4 leaves room for 3 units and the terminator.
    EXPECT_EQ(LoadStringW(module, 45000, buffer, 4), 3);
    EXPECT_EQ(std::u16string(buffer), u"Zo\u00EB");
    EXPECT_EQ(buffer[4], 0xFFFF) << "nothing past the buffer's size";
    EXPECT_EQ(LoadStringW(module, 45000, buffer, 8), 5);
    EXPECT_EQ(std::u16string(buffer), u"Zo\u00EB\tA");
    // With room for the terminator alone nothing is copied and the count is 0.
    EXPECT_EQ(LoadStringW(module, 45000, buffer, 1), 0);
    EXPECT_EQ(buffer[0], u'\0');

    const char16_t* text = nullptr;
    // With size 0 the buffer argument is the address of a pointer, which is set to the module's
    // own text. The text is then read by the returned length, as no terminator is promised.
    EXPECT_EQ(LoadStringW(module, 45000, reinterpret_cast<char16_t*>(&text), 0), 5);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text, 5), u"Zo\u00EB\tA");
    EXPECT_EQ(LoadStringW(module, 45000, reinterpret_cast<char16_t*>(&text), 0), 5)
        << "the same read-only copy";

    // Put there so that the check below shows the failed call wrote an empty string.
    buffer[0] = u'x';
    EXPECT_EQ(LoadStringW(module, 45002, buffer, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(buffer[0], u'\0');
    EXPECT_EQ(LoadStringW(module, 45001, buffer, 8), 0) << "an empty string";
    // The id is not cut to 16 bits; otherwise this would find 45000.
    EXPECT_EQ(LoadStringW(module, 0x10000 + 45000, buffer, 8), 0);
    EXPECT_EQ(LoadStringW(module, 45000, nullptr, 8), 0);
    EXPECT_EQ(LoadStringW(module, 45000, buffer, -1), 0);

    // As MFC finds a string's module: the block of sixteen that holds it.
    const HRSRC block = FindResourceW(module, MAKEINTRESOURCEW(45000 / 16 + 1), RT_STRING);
    ASSERT_NE(block, nullptr);
    Fields strings(LockResource(LoadResource(module, block)), SizeofResource(module, block));
    // 45000 / 16 is 2812, so the block is 2813 and begins at id 44992. The eight ids before 45000
    // have no string and take one zero length word each.
    for (int id = 45000 / 16 * 16; id < 45000; ++id) {
        EXPECT_EQ(strings.Word(), 0) << id;
    }
    EXPECT_EQ(strings.Word(), 5);
    EXPECT_TRUE(FreeResourceModule(module));
    EXPECT_EQ(LoadStringW(module, 45000, buffer, 8), 0) << "a freed module";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(ResourceModules, MalformedEntriesAreReportedWithTheirFileAndLine) {
    ModuleFolder folder;
    folder.Write("strings.txt", "1\tone\ntwo\n3\tthree\n");
    folder.Write("menus.xml", "<menus>\n<menu id=\"1\"><item id=\"one\"/><item id=\"2\"/></menu>\n</menus>");
    Reports reports;
    const HMODULE module = LoadResourceModule(folder.Path16().c_str());
    ASSERT_NE(module, nullptr);
    char16_t buffer[8];
    // The line after the bad one is still read.
    EXPECT_EQ(LoadStringW(module, 3, buffer, 8), 5);
    // A bad item does not cost the menu its place; it is still found.
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(1), RT_MENU), nullptr);
    const std::string base = folder.Path();
    EXPECT_TRUE(reports.Has(base + "/strings.txt:2:", "no tab"));
    EXPECT_TRUE(reports.Has(base + "/menus.xml:2:", "id=\"one\""));
    // An exact count, so a report too many fails as well as one missing.
    EXPECT_EQ(reports.Lines().size(), 2u);
    EXPECT_TRUE(FreeResourceModule(module));
}

TEST(ResourceModules, NamesAreFoundBesideTheProgramAndPathsAsGiven) {
    // The build tree's modules lie in share/velmora/res beside its bin folder, this test's folder.
    const HMODULE byName = LoadResourceModule(u"ReelcraftRes.dll");
    ASSERT_NE(byName, nullptr) << "the build tree's ReelcraftRes module";
    const std::u16string folder = ResourceModuleFolder(Os::ProgramFolder(), u"ReelcraftRes");
    EXPECT_EQ(folder, Os::ProgramFolder() + u"/../share/velmora/res/ReelcraftRes");
    EXPECT_EQ(LoadResourceModule(folder.c_str()), byName) << "one folder, one module";
    EXPECT_EQ(LoadResourceModule(u"ReelcraftRes"), byName);
    // Three loads were made above, by name with .dll, by path and by bare name, so three frees
    // succeed and the fourth finds the module gone.
    for (int use = 0; use < 3; ++use) {
        EXPECT_TRUE(FreeResourceModule(byName)) << use;
    }
    EXPECT_FALSE(FreeResourceModule(byName)) << "each load is freed once";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(FindResourceW(byName, MAKEINTRESOURCEW(4), RT_STRING), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    const HMODULE again = LoadResourceModule(u"ReelcraftRes");
    EXPECT_NE(again, byName) << "a freed module's handle is not given again";
    EXPECT_TRUE(FreeResourceModule(again));

    // A bare name may not hold path parts, in either slash style. "..dll" is refused too: without
    // its .dll ending it is a single dot. A path from the root is taken as a path, so a missing
    // one is not found rather than ill named.
    const struct {
        const char16_t* name;
        DWORD error;
    } refused[] = {
        {u"../ReelcraftRes", ERROR_INVALID_NAME},
        {u"res/ReelcraftRes", ERROR_INVALID_NAME},
        {u"..\\..\\etc", ERROR_INVALID_NAME},
        {u"..", ERROR_INVALID_NAME},
        {u"..dll", ERROR_INVALID_NAME},
        {u"", ERROR_INVALID_PARAMETER},
        {nullptr, ERROR_INVALID_PARAMETER},
        {u"NoSuchRes", ERROR_MOD_NOT_FOUND},
        {u"/nonexistent/velmora/res", ERROR_MOD_NOT_FOUND},
    };
    for (const auto& c : refused) {
        // The null case needs its own text, since it cannot be converted.
        SCOPED_TRACE(c.name != nullptr ? Os::Utf16ToUtf8(c.name) : "null");
        // Cleared so that an error left by the case before cannot pass for this one.
        SetLastError(0);
        EXPECT_EQ(LoadResourceModule(c.name), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // A missing program folder or a name with a slash gives an empty path, not a partly built one.
    EXPECT_EQ(ResourceModuleFolder(u"", u"ReelcraftRes"), u"");
    EXPECT_EQ(ResourceModuleFolder(u"/opt/bin", u"a/b"), u"");
}

// Runs in two processes. The first run finds no variable, goes to the end and starts a copy of
// this program elsewhere; in the copy the variable is set and the checks in the `if` are made.
TEST(ResourceModules, AProgramOutsideTheTreeFindsNamesInTheTreeOfTheLibrary) {
    constexpr char kAway[] = "VELMORA_RESOURCES_TEST_AWAY";
    if (const char* tree = std::getenv(kAway)) {
        // The copy of this program, with nothing beside its folder; `tree` is the build tree's. This
        // program holds the library's code itself, so the library file is asked, as a program using
        // it would.
        EXPECT_FALSE(std::filesystem::exists(
            Os::ToNativePath(ResourceModuleFolder(Os::ProgramFolder(), u"ReelcraftRes"))));
        void* library = dlopen("libResources.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        // This is the mangled C++ name, which encodes the namespace, the function name and the
        // parameter type. A change to any of these must be made here too. The return type is not
        // in it, so the cast has to state it correctly.
        const auto load = reinterpret_cast<HMODULE (*)(const char16_t*)>(
            dlsym(library, "_ZN7Velmora18LoadResourceModuleEPKDs"));
        ASSERT_NE(load, nullptr) << dlerror();
        const HMODULE module = load(u"ReelcraftRes.dll");
        ASSERT_NE(module, nullptr);
        // Loading by the full path in the build tree gives the same handle, which shows where the
        // bare name was found.
        EXPECT_EQ(load(Os::FromNativePath(std::string(tree) + "/share/velmora/res/ReelcraftRes").c_str()),
                  module)
            << "the module of the library's tree";
        SetLastError(0);
        EXPECT_EQ(load(u"NoSuchRes"), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
        // Returns before the part that starts a copy, so the copy does not start another.
        return;
    }
    std::string output;
    // The second argument names this very test, so renaming the test means changing it here as
    // well. The copy's output is shown when it fails.
    EXPECT_TRUE(Os::RunCopyAwayFromTheTree(
        TestSupport::MakeScratchFolder("away"),
        "ResourceModules.AProgramOutsideTheTreeFindsNamesInTheTreeOfTheLibrary", kAway, output))
        << output;
}

TEST(ResourceModules, EmbeddedTablesAreModulesOfTheirLibrary) {
    // Static, since the module lends out these very bytes rather than a copy.
    static const uint8_t kPicture[] = {0x89, 'P', 'N', 'G'};
    static const uint8_t kData[] = {1, 2, 3};
    const ResourceTableEntry entries[] = {
        {"PNG", "TEXT_FRAME.PNG", kPicture, sizeof kPicture},
        {"#10", "#7", kData, sizeof kData},
        {"PNG", "", kData, sizeof kData}, // no name: left out
    };
    // Only the address matters: it is unique in the process and serves as the module's handle.
    static const int kLibrary = 0;
    const auto module = reinterpret_cast<HMODULE>(const_cast<int*>(&kLibrary));
    RegisterResourceTable(module, entries, 3);
    const HRSRC picture = FindResourceW(module, u"text_frame.png", u"PNG");
    ASSERT_NE(picture, nullptr);
    // Compares addresses, not contents.
    EXPECT_EQ(LockResource(LoadResource(module, picture)), kPicture) << "lent, not copied";
    EXPECT_EQ(SizeofResource(module, picture), 4u);
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(7), RT_RCDATA), nullptr);
    EXPECT_FALSE(FreeResourceModule(module)) << "a library's table is not freed by its users";

    // A resource of one module is not loaded through another.
    ModuleFolder folder;
    folder.Write("custom/PNG/1", "x");
    // A second module that is loaded and valid, so the refusals below come from the resource being
    // another module's, not from a bad handle.
    const HMODULE other = LoadResourceModule(folder.Path16().c_str());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(LoadResource(other, picture), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SizeofResource(other, picture), 0u);
    EXPECT_TRUE(FreeResourceModule(other));

    // The table is taken out before the test ends, since its entries are local to it. The handle
    // to the picture no longer works afterwards.
    UnregisterResourceTable(module);
    EXPECT_EQ(FindResourceW(module, u"TEXT_FRAME.PNG", u"PNG"), nullptr);
    EXPECT_EQ(LoadResource(module, picture), nullptr);
}

TEST(ResourceModules, AnEmbeddedStringTableServesStringsAndTheirBlocks) {
    // The third line has no tab, and id 102 comes back in the second table; both are reported and
    // the other strings stay.
    static const char kFirst[] = "102\tMenuBgm.mp3\n7\tseven\nbad line\n";
    static const char kSecond[] = "103\tZo\xC3\xAB\n102\tagain\n";
    static const uint8_t kScene[] = {'x', 's', 'i'};
    // The sizes of the two texts leave out the 0 that ends a literal, which would otherwise be
    // read as part of the text. The scene is a plain array and has none.
    const ResourceTableEntry entries[] = {
        {"STRINGTABLE", "STRINGS.TXT", reinterpret_cast<const uint8_t*>(kFirst), sizeof kFirst - 1},
        {"stringtable", "MORE.TXT", reinterpret_cast<const uint8_t*>(kSecond), sizeof kSecond - 1},
        {"XSI", "#150", kScene, sizeof kScene},
    };
    static const int kLibrary = 0;
    const auto module = reinterpret_cast<HMODULE>(const_cast<int*>(&kLibrary));
    Reports reports;
    RegisterResourceTable(module, entries, 3);
    char16_t buffer[16];
    EXPECT_EQ(LoadStringW(module, 102, buffer, 16), 11);
    EXPECT_EQ(std::u16string(buffer), u"MenuBgm.mp3") << "the first table's string of an id is kept";
    EXPECT_EQ(LoadStringW(module, 103, buffer, 16), 3);
    EXPECT_EQ(std::u16string(buffer), u"Zo\u00EB");
    EXPECT_EQ(LoadStringW(module, 7, buffer, 16), 5);
    EXPECT_TRUE(reports.Has("<table>/STRINGS.TXT:3:", "no tab"));
    EXPECT_TRUE(reports.Has("<table>/MORE.TXT", "second string"));
    // Ids 96 to 111 are block 7, which holds 102 and 103; the table itself is no resource.
    const HRSRC block = FindResourceW(module, MAKEINTRESOURCEW(102 / 16 + 1), RT_STRING);
    ASSERT_NE(block, nullptr);
    Fields strings(LockResource(LoadResource(module, block)), SizeofResource(module, block));
    // Six empty ids, 96 to 101, come before 102, whose length 11 is the next word.
    for (int id = 96; id < 102; ++id) {
        EXPECT_EQ(strings.Word(), 0) << id;
    }
    EXPECT_EQ(strings.Word(), 11);
    // A table entry of this type is used up as strings and cannot be found under its own name,
    // while the scene beside it is an ordinary resource.
    EXPECT_EQ(FindResourceW(module, u"STRINGS.TXT", u"STRINGTABLE"), nullptr);
    const HRSRC scene = FindResourceW(module, MAKEINTRESOURCEW(150), u"xsi");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(SizeofResource(module, scene), 3u);
    UnregisterResourceTable(module);
    EXPECT_EQ(LoadStringW(module, 102, buffer, 16), 0);
}

// Eight threads load one folder and one file at nearly the same time, and must all get the same
// handle and the same bytes.
TEST(ResourceModules, ThreadsShareOneReadOfAFileAndOneModule) {
    ModuleFolder folder;
    folder.Write("pictures/png/1.png", std::string(100000, 'p'));
    const std::u16string path = folder.Path16();
    std::atomic<int> ready{0};
    const void* seen[8] = {};
    HMODULE modules[8] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        // `i` is captured by value, as the loop goes on changing it. Each thread writes only its
        // own slot of the arrays, so they need no lock.
        threads.emplace_back([&, i] {
            ready.fetch_add(1);
            // Holds each thread until all eight have started; otherwise the first could be done
            // before the last begins, and nothing would overlap.
            while (ready.load() < 8) {
                std::this_thread::yield();
            }
            modules[i] = LoadResourceModule(path.c_str());
            seen[i] = LockResource(
                LoadResource(modules[i], FindResourceW(modules[i], MAKEINTRESOURCEW(1), u"PNG")));
        });
    }
    for (std::thread& thread : threads) {
        // The arrays may be read only after every thread has ended.
        thread.join();
    }
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(modules[i], modules[0]) << i;
        EXPECT_NE(seen[i], nullptr) << i;
        // Equal addresses mean that the file's bytes are held once and shared, not read again for
        // each thread.
        EXPECT_EQ(seen[i], seen[0]) << i;
    }
    for (int i = 0; i < 8; ++i) {
        // Each thread's load counted as one use, so all eight frees must succeed although the
        // handles are equal.
        EXPECT_TRUE(FreeResourceModule(modules[i]));
    }
}

} // namespace
