// The environment probes over a machine hive the test writes.
#include "MachineHive.h"

#include "os/Registry.h"
#include "sources/PKREnvironment.h"
#include "sources/PKRPath.h"
#include "sources/PKRRegKey.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace Velmora {
namespace {

// Two shapes count: dotted numbers with at least three parts, and the full shape of 1, 1, 2 and 5
// digits, 12 characters in all.
TEST(PKRVersionTextTest, AcceptsVersionShapes) {
    struct Case {
        const char16_t* text;
        bool version;
    };
    // "1.2.3a.12345" and "5.0.0.000000" both have the 12 characters of the full shape, so they are
    // measured against it alone and fail: the one has a letter among its digits, the other its
    // points in the wrong places. Empty parts, at the start, in the middle or at the end, are
    // refused too.
    const Case cases[] = {
        {u"10.0.1.1", true},      {u"5.0.00.00000", true},
        {u"4.9.00.00000", true},  {u"1.2.3", true},
        {u"1..2.3", false},       {u"1.2", false},
        {u"1.2.3a", false},       {u"1.2.3.", false},
        {u".1.2.3", false},       {u"", false},
        {nullptr, false},         {u"1.2.3a.12345", false},
        {u"5.0.0.000000", false}, // as long as the full shape: only that shape counts
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PKRIsVersionText(c.text), c.version) << (c.text ? Os::Utf16ToUtf8(c.text) : "null");
    }
}

// Writes the registry entries of an installed Harbora into the test's machine hive, so that the
// search finds a version and perhaps a library path.
class RecorderSearchTest : public MachineHiveTest {
protected:
    // An empty `apiPath` leaves the value unwritten. Calling it again is allowed: creating an
    // existing key succeeds and the value is replaced, which the table of the next test relies on.
    void Install(const char16_t* version, const std::u16string& apiPath) {
        const std::u16string key = u"Software\\Kovo Corporation\\Harbora";
        ASSERT_EQ(machine_->CreateKey(key + u"\\" + version), Os::RegistryStatus::Success);
        if (!apiPath.empty()) {
            ASSERT_EQ(machine_->SetValue(key, u"HBADBAPIPATH", Os::REG_SZ, apiPath.c_str(),
                                         (apiPath.size() + 1) * sizeof(char16_t)),
                      Os::RegistryStatus::Success);
        }
    }
};

TEST_F(RecorderSearchTest, AnOldHarboraStopsTheSearch) {
    std::ofstream(dRoot + "/libHBADB.so") << "stand-in";
    Install(u"4.9.00.00000", u"D:\\libHBADB.so");
    std::list<std::u16string> paths{u"stale"};
    // The library is present and the value names it, so only the version 4.9 can be what stops the
    // search. The list is emptied even so, and no stale path is left to load.
    EXPECT_FALSE(PKREnvironment::GetInstance().SearchModuleByRegistryList(
        u"HKLM\\Software\\Kovo Corporation\\Harbora\\HBADBAPIPATH", paths));
    EXPECT_TRUE(paths.empty());
}

// Entries are separated by semicolons. One starting with a registry root is replaced by the value
// it names; any other is taken as a path itself.
TEST_F(RecorderSearchTest, TakesTheEntriesInOrder) {
    std::filesystem::create_directories(dRoot + "/empty");
    std::filesystem::create_directories(dRoot + "/db");
    std::ofstream(dRoot + "/db/libHBADB.so") << "stand-in";
    std::ofstream(dRoot + "/own.so") << "stand-in";
    // Paths are found in their native form, whatever form the entry had, so the expected ones are
    // built from the drive's real folder.
    const std::u16string dNative = Os::Utf8ToUtf16(dRoot);
    struct Case {
        std::u16string value; // of HBADBAPIPATH
        std::u16string list;
        std::u16string found; // empty: none
    };
    // In the second row the value leads to D:\empty, which has no library, so the search moves on
    // to D:\db. In the third nothing is usable: "db" is relative and the last key does not exist.
    // The fourth passes over a value that is not there and takes a native path.
    const Case cases[] = {
        // A value naming the file itself is used as it is.
        {u"D:\\own.so", u"HKLM\\Software\\Kovo Corporation\\Harbora\\HBADBAPIPATH", dNative + u"/own.so"},
        // A folder without the library is skipped; the next folder has it.
        {u"D:\\empty", u"HKLM\\Software\\Kovo Corporation\\Harbora\\HBADBAPIPATH;D:\\db",
         dNative + u"/db/libHBADB.so"},
        // A relative entry never reaches the working folder; a missing key or value is skipped.
        {u"db", u"HKLM\\Software\\Kovo Corporation\\Harbora\\HBADBAPIPATH;db;HKLM\\Software\\None\\X", u""},
        {u"D:\\empty", u"HKCR\\Software\\X;" + dNative + u"/db", dNative + u"/db/libHBADB.so"},
    };
    for (const Case& c : cases) {
        Install(u"5.1.00.00000", c.value);
        std::list<std::u16string> paths;
        // True even for the row that finds nothing: the result tells that the installed version is
        // acceptable, and the list tells whether a library was found.
        ASSERT_TRUE(PKREnvironment::GetInstance().SearchModuleByRegistryList(c.list.c_str(), paths))
            << Os::Utf16ToUtf8(c.list);
        if (c.found.empty()) {
            EXPECT_TRUE(paths.empty()) << Os::Utf16ToUtf8(c.list);
        } else {
            EXPECT_EQ(paths, std::list<std::u16string>{c.found}) << Os::Utf16ToUtf8(c.list);
        }
    }
}

TEST_F(RecorderSearchTest, DotIsNeverTheWorkingFolder) {
    std::filesystem::create_directories(dRoot + "/cwd");
    std::ofstream(dRoot + "/cwd/libHBADB.so") << "planted";
    // The empty path leaves the registry value out, so "." is all the search has to go on.
    Install(u"5.1.00.00000", u"");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dRoot + "/cwd");
    std::list<std::u16string> paths;
    const bool installed = PKREnvironment::GetInstance().SearchModuleByRegistryList(u".", paths);
    // The working folder belongs to the whole process. It is put back before the first assertion,
    // so that a failure cannot leave later tests in the wrong place.
    std::filesystem::current_path(before);
    ASSERT_TRUE(installed);
    // The list need not be empty, since "." may stand for some other folder; what matters is that
    // no path leads into the test drive, where the working folder was.
    for (const std::u16string& path : paths) {
        EXPECT_EQ(path.find(Os::Utf8ToUtf16(dRoot)), std::u16string::npos) << Os::Utf16ToUtf8(path);
    }
}

TEST(PKREnvironmentTest, ModuleProbesLookBesideThePickerLibrary) {
    const std::string folder = PKREnvironment::GetInstance().ModuleFolder();
    ASSERT_FALSE(folder.empty());
    // The closing slash is part of the result, so a module's file name can be appended directly.
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(folder));
}

TEST(PKRCompareLogicalTest, OrdersNumbersByValue) {
    struct Case {
        const char16_t *a, *b;
        int sign;
    };
    // Runs of digits compare as numbers: 2 comes before 10, although the character '1' comes
    // before '2', and 007 equals 7. Case is ignored, and null counts as an empty text.
    const Case cases[] = {
        {u"file2", u"file10", -1}, {u"File10", u"file2", 1}, {u"a", u"A", 0},   {u"x007", u"x7", 0},
        {u"abc", u"abcd", -1},     {u"2b", u"2a", 1},        {nullptr, u"", 0},
    };
    for (const Case& c : cases) {
        const int r = PKRCompareLogical(c.a, c.b);
        // Reduces the result to -1, 0 or 1, because only its sign matters.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << (c.a ? Os::Utf16ToUtf8(c.a) : "null");
    }
}

TEST(PKRInstanceMutexTest, ASecondInstanceSeesTheFirst) {
    PKRInstanceMutex first;
    // Has to hold before the rest means anything: another running instance would make every later
    // answer wrong.
    ASSERT_FALSE(first.IsOtherInstanceRunning());
    {
        PKRInstanceMutex second;
        EXPECT_TRUE(second.IsOtherInstanceRunning());
        // The second object has nothing of its own to give up, so its Close fails and the first
        // one's claim stays in place.
        EXPECT_FALSE(second.Close());
    }
    EXPECT_TRUE(first.Close());
    // Once the first has closed, a new object finds no other instance; the name is free again
    // within the same process.
    PKRInstanceMutex third;
    EXPECT_FALSE(third.IsOtherInstanceRunning());
}

class PKRRegKeyTest : public MachineHiveTest {};

TEST_F(PKRRegKeyTest, ReadsAndWritesUnderTheUserRootAndOnlyReadsTheMachines) {
    PKRRegKey user(HKEY_CURRENT_USER, u"Software\\Kovo Corporation\\PKRRegKeyTest");
    // The zero in the middle shows that the data is kept by its size and not cut like a text.
    const BYTE blob[] = {1, 2, 3, 0, 5};
    ASSERT_TRUE(user.WriteBinary(u"Layout", blob, sizeof blob));
    BYTE* data = nullptr;
    DWORD size = 0;
    ASSERT_TRUE(user.ReadBinary(u"Layout", &data, &size));
    ASSERT_EQ(size, sizeof blob);
    EXPECT_EQ(std::memcmp(data, blob, size), 0);
    // The read functions allocate the block they hand out, and the caller returns it with free.
    std::free(data);
    EXPECT_FALSE(user.ReadBinary(u"Missing", &data, &size));
    // A failed read sets the pointer to null, so the block freed just above is not left in the
    // caller's hand.
    EXPECT_EQ(data, nullptr);

    const std::u16string key = u"Software\\Kovo Corporation\\Wyra Entertainment\\1.0";
    ASSERT_EQ(machine_->CreateKey(key), Os::RegistryStatus::Success);
    const std::u16string path = u"C:\\Wyra";
    // The size is in bytes and includes the closing zero: two bytes for each character and two
    // more at the end.
    machine_->SetValue(key, u"ApplicationPath", Os::REG_SZ, path.c_str(), (path.size() + 1) * 2);
    machine_->SetValue(key, u"Empty", Os::REG_SZ, nullptr, 0);
    const uint32_t one = 1;
    machine_->SetValue(key, u"Finished", Os::REG_DWORD, &one, 4);
    machine_->SetValue(key, u"Other", Os::REG_SZ, u"x", 4);
    PKRRegKey machine(HKEY_LOCAL_MACHINE, key.c_str());
    char16_t* text = nullptr;
    ASSERT_TRUE(machine.ReadString(u"ApplicationPath", &text));
    EXPECT_EQ(std::u16string(text), path);
    std::free(text);
    // The value exists and has the right type, but without data there is no text to give. The
    // output becomes null here too.
    EXPECT_FALSE(machine.ReadString(u"Empty", &text)) << "a size of zero gives no block";
    EXPECT_EQ(text, nullptr);
    EXPECT_FALSE(machine.ReadString(u"Finished", &text)) << "a number is no string";
    DWORD number = 0;
    ASSERT_TRUE(machine.ReadDword(u"Finished", &number));
    EXPECT_EQ(number, 1u);
    std::list<char16_t*> names;
    // Each name is a separate block that the caller frees. The empty text is listed because its
    // type counts, not its content; the number "Finished" is left out.
    ASSERT_TRUE(machine.EnumStringValueNames(&names));
    std::list<std::u16string> kept;
    for (char16_t* name : names) {
        kept.emplace_back(name);
        std::free(name);
    }
    EXPECT_EQ(kept, (std::list<std::u16string>{u"ApplicationPath", u"Empty", u"Other"}));
    EXPECT_FALSE(machine.WriteBinary(u"Layout", blob, sizeof blob)) << "the machine hive is never written";

    // Opening a key that does not exist is no error in itself; the calls on it fail instead.
    PKRRegKey absent(HKEY_LOCAL_MACHINE, u"Software\\None");
    EXPECT_FALSE(absent.EnumStringValueNames(&names));
    EXPECT_FALSE(absent.ReadDword(u"X", &number));
}

TEST_F(PKRRegKeyTest, MediaObjectVersionsFromTheLibrarysName) {
    struct Case {
        const char* target; // what libQIVMediaObject.so is: null none, "" a plain file, else a link to it
        bool found;
        uint64_t major, minor;
        bool usable;
    };
    // 5.5 is the lowest usable version in the table, and 5.4 is refused. A part after the minor
    // version is ignored, and a missing minor version is 0, as in "so.7". A plain file, or a link
    // to another library's name, is found but has version 0.0.
    const Case cases[] = {
        {nullptr, false, 0, 0, false},
        {"", true, 0, 0, false},
        {"libQIVMediaObject.so.5.5", true, 5, 5, true},
        {"libQIVMediaObject.so.5.4.2", true, 5, 4, false},
        // A later major version serves whatever its minor version.
        {"libQIVMediaObject.so.6.0", true, 6, 0, true},
        {"libQIVMediaObject.so.7", true, 7, 0, true},
        {"libOther.so.9.9", true, 0, 0, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets a folder of its own, so no link of an earlier case is found.
        const std::string folder = dRoot + "/m" + std::to_string(n++) + "/";
        std::filesystem::create_directories(folder);
        if (c.target != nullptr && *c.target == 0) {
            std::ofstream(folder + "libQIVMediaObject.so") << "stand-in";
        } else if (c.target != nullptr) {
            std::ofstream(folder + c.target) << "stand-in";
            ASSERT_EQ(::symlink(c.target, (folder + "libQIVMediaObject.so").c_str()), 0);
        }
        // Neither 99 appears in the table, so the zeros expected for a missing file prove that
        // both numbers are always set.
        uint64_t major = 99;
        uint64_t minor = 99;
        EXPECT_EQ(PKRReadModuleVersion(folder, "libQIVMediaObject.so", major, minor), c.found) << folder;
        EXPECT_EQ(major, c.major) << folder;
        EXPECT_EQ(minor, c.minor) << folder;
        EXPECT_EQ(c.found && PKRIsUsableMediaObjectVersion(major, minor), c.usable) << folder;
    }
    // No stand-in beside the test's picker library.
    EXPECT_TRUE(PKREnvironment::GetInstance().LacksMediaObjectModule());
}

TEST(PKREnvironmentTextTest, SplitsListsAndWidensTexts) {
    std::list<std::u16string> parts{u"stale"};
    // A null list is refused, yet the output is still cleared of its old entry.
    EXPECT_FALSE(PKRSplitList(nullptr, parts));
    EXPECT_TRUE(parts.empty());
    // The two semicolons in a row and those at the ends yield no empty entries. A single point is
    // kept as an entry like any other.
    ASSERT_TRUE(PKRSplitList(u";HKLM\\a;;.;", parts));
    EXPECT_EQ(parts, (std::list<std::u16string>{u"HKLM\\a", u"."}));

    char16_t buffer[8];
    // 65001 is UTF-8: the two bytes of the last letter become one character. Success is reported
    // by returning the buffer itself.
    EXPECT_EQ(PKRMultiByteToWide(buffer, "caf\xc3\xa9", 8, 65001), buffer);
    EXPECT_EQ(std::u16string(buffer), u"caf\u00e9");
    // 0 is the system's default code page, which agrees with UTF-8 for plain ASCII.
    EXPECT_EQ(PKRMultiByteToWide(buffer, "abc", 8, 0), buffer);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    // Eight characters need nine places with the closing zero. The text is refused as a whole and
    // not cut to fit.
    EXPECT_EQ(PKRMultiByteToWide(buffer, "12345678", 8, 65001), nullptr) << "no room for the end";
    EXPECT_EQ(PKRMultiByteToWide(nullptr, "abc", 8, 0), nullptr);
    EXPECT_EQ(PKRMultiByteToWide(buffer, nullptr, 8, 0), nullptr);
    EXPECT_EQ(PKRMultiByteToWide(buffer, "abc", 8, 1200), nullptr) << "an unknown code page";
}

TEST(PKREnvironmentTest, TheDocumentsFolderIsTheHomeFolder) {
    const std::u16string path = PKREnvironment::GetInstance().GetMyDocumentsPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(PKREnvironment::GetInstance().GetMyDocumentsPath(), path) << "the first answer is kept";
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    std::string native = Os::Utf16ToUtf8(path);
    // The folder may come in the drive form or in native form. A colon in second place marks the
    // drive form, which has to be converted before the comparison.
    if (path.size() > 1 && path[1] == u':') {
        ASSERT_TRUE(PKRToNativePath(path, native)) << "the picker's form of a drive's folder";
    }
    // Both sides are normalized, so that two spellings of the same folder, such as one with "/./"
    // in it, compare equal.
    EXPECT_EQ(std::filesystem::path(native).lexically_normal(),
              std::filesystem::path(home).lexically_normal());
    EXPECT_TRUE(PKREnvironment::GetInstance().CanUseCameraCards());
}

} // namespace
} // namespace Velmora
