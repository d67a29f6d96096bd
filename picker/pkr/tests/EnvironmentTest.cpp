// The environment probes over a machine hive the test writes.
#include "MachineHive.h"

#include "os/Registry.h"
#include "sources/PKREnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace Velmora {
namespace {

TEST(PKRVersionTextTest, AcceptsVersionShapes) {
    struct Case {
        const char16_t* text;
        bool version;
    };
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

class RecorderSearchTest : public MachineHiveTest {
protected:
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
    EXPECT_FALSE(PKREnvironment::GetInstance().SearchModuleByRegistryList(
        u"HKLM\\Software\\Kovo Corporation\\Harbora\\HBADBAPIPATH", paths));
    EXPECT_TRUE(paths.empty());
}

TEST_F(RecorderSearchTest, TakesTheEntriesInOrder) {
    std::filesystem::create_directories(dRoot + "/empty");
    std::filesystem::create_directories(dRoot + "/db");
    std::ofstream(dRoot + "/db/libHBADB.so") << "stand-in";
    std::ofstream(dRoot + "/own.so") << "stand-in";
    const std::u16string dNative = Os::Utf8ToUtf16(dRoot);
    struct Case {
        std::u16string value; // of HBADBAPIPATH
        std::u16string list;
        std::u16string found; // empty: none
    };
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
    Install(u"5.1.00.00000", u"");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dRoot + "/cwd");
    std::list<std::u16string> paths;
    const bool installed = PKREnvironment::GetInstance().SearchModuleByRegistryList(u".", paths);
    std::filesystem::current_path(before);
    ASSERT_TRUE(installed);
    for (const std::u16string& path : paths) {
        EXPECT_EQ(path.find(Os::Utf8ToUtf16(dRoot)), std::u16string::npos) << Os::Utf16ToUtf8(path);
    }
}

TEST(PKREnvironmentTest, ModuleProbesLookBesideThePickerLibrary) {
    const std::string folder = PKREnvironment::GetInstance().ModuleFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(folder));
}

TEST(PKRCompareLogicalTest, OrdersNumbersByValue) {
    struct Case {
        const char16_t *a, *b;
        int sign;
    };
    const Case cases[] = {
        {u"file2", u"file10", -1}, {u"File10", u"file2", 1}, {u"a", u"A", 0},   {u"x007", u"x7", 0},
        {u"abc", u"abcd", -1},     {u"2b", u"2a", 1},        {nullptr, u"", 0},
    };
    for (const Case& c : cases) {
        const int r = PKRCompareLogical(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << (c.a ? Os::Utf16ToUtf8(c.a) : "null");
    }
}

TEST(PKRInstanceMutexTest, ASecondInstanceSeesTheFirst) {
    PKRInstanceMutex first;
    ASSERT_FALSE(first.IsOtherInstanceRunning());
    {
        PKRInstanceMutex second;
        EXPECT_TRUE(second.IsOtherInstanceRunning());
        EXPECT_FALSE(second.Close());
    }
    EXPECT_TRUE(first.Close());
    PKRInstanceMutex third;
    EXPECT_FALSE(third.IsOtherInstanceRunning());
}

} // namespace
} // namespace Velmora
