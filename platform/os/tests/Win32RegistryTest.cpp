// The Win32 registry calls over the process's hives: opening and creating, values through small and
// large buffers, enumeration, access rights, the read-only machine hive and handles checked on use.
#include "os/Win32Registry.h"

#include "TestSupport/ScratchFolder.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace Velmora;

// Runs the registry calls against hives in a scratch folder, chosen through an environment
// variable that is set before each test and put back after it. Tests make their keys with Created,
// then write, reopen, query and enumerate them through the public calls. Only the machine hive is
// filled through the store class directly, since the calls refuse to write there. Sizes are passed
// in and out through the same variables, so their values before and after a call are part of what
// is checked.
class Win32RegistryTest : public testing::Test {
protected:
    // Hives of the test's own, in a scratch folder.
    void SetUp() override {
        const char* old = std::getenv("VELMORA_REGISTRY_DIR");
        // Kept apart from the text because a variable set to nothing and one not set at all both
        // leave `old_` empty, yet must be restored differently.
        hadOld_ = old != nullptr;
        old_ = old != nullptr ? old : "";
        ::setenv("VELMORA_REGISTRY_DIR", TestSupport::MakeScratchFolder("win32registry").c_str(), 1);
    }
    void TearDown() override {
        if (hadOld_) {
            ::setenv("VELMORA_REGISTRY_DIR", old_.c_str(), 1);
        } else {
            ::unsetenv("VELMORA_REGISTRY_DIR");
        }
    }

    std::u16string base = u"Software\\Kovo Corporation";
    bool hadOld_ = false;
    std::string old_;

    // Reports a failure with EXPECT because the fatal ASSERT macros need a function returning
    // void; the test then goes on with whatever handle it got. The caller closes the key.
    HKEY Created(const std::u16string& path, DWORD* disposition = nullptr) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &key, disposition),
                  static_cast<LONG>(ERROR_SUCCESS));
        return key;
    }
};

TEST_F(Win32RegistryTest, CreatesOpensAndReadsValuesThroughBuffersOfAnySize) {
    DWORD disposition = 0;
    // Creating the deep path also makes the levels above it, which is why `App` can be opened on
    // its own below, there in another letter case.
    HKEY key = Created(base + u"\\App\\1.0", &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    const std::u16string text = u"C:\\Movies";
    // Sizes are in bytes and include the terminator: nine characters plus one, two bytes each,
    // make the 20 that the query reports later.
    ASSERT_EQ(RegSetValueExW(key, u"Folder", 0, Os::REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * 2)),
              0);
    const DWORD number = 7;
    ASSERT_EQ(RegSetValueExW(key, u"Count", 0, Os::REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), 0);
    ASSERT_EQ(RegCloseKey(key), 0);
    EXPECT_EQ(RegCloseKey(key), static_cast<LONG>(ERROR_INVALID_HANDLE)) << "a closed handle names nothing";

    HKEY again = Created(base + u"\\App\\1.0", &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(again);

    HKEY read = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (base + u"\\app").c_str(), 0, KEY_READ, &read), 0);
    HKEY version = nullptr;
    ASSERT_EQ(RegOpenKeyExW(read, u"1.0", 0, KEY_READ, &version), 0) << "a sub-key of an open key";
    DWORD kind = 0;
    DWORD size = 0;
    // Without a buffer the call only reports the kind and the size needed; the name is matched
    // without regard to case.
    ASSERT_EQ(RegQueryValueExW(version, u"FOLDER", nullptr, &kind, nullptr, &size), 0);
    EXPECT_EQ(kind, Os::REG_SZ);
    EXPECT_EQ(size, 20u);
    std::vector<BYTE> small(4);
    // Goes in as the capacity of 4 and comes back as the 20 bytes needed, so a caller can allocate
    // and try again.
    DWORD smallSize = 4;
    EXPECT_EQ(RegQueryValueExW(version, u"Folder", nullptr, nullptr, small.data(), &smallSize),
              static_cast<LONG>(ERROR_MORE_DATA));
    EXPECT_EQ(smallSize, 20u);
    // Ten UTF-16 units are exactly the 20 bytes still held in `size`. The fill of question marks
    // would show in the comparison if the terminator were not copied.
    std::u16string back(10, u'?');
    ASSERT_EQ(
        RegQueryValueExW(version, u"Folder", nullptr, nullptr, reinterpret_cast<BYTE*>(back.data()), &size),
        0);
    EXPECT_EQ(std::u16string(back.c_str()), text);
    DWORD got = 0;
    DWORD four = 4;
    ASSERT_EQ(RegQueryValueExW(version, u"Count", nullptr, &kind, reinterpret_cast<BYTE*>(&got), &four), 0);
    EXPECT_EQ(got, 7u);
    EXPECT_EQ(RegQueryValueExW(version, u"Missing", nullptr, &kind, nullptr, &size),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    // The rights asked for at opening stay with the handle: KEY_READ lets the queries through but
    // not a write.
    EXPECT_EQ(RegSetValueExW(version, u"X", 0, Os::REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
              static_cast<LONG>(ERROR_ACCESS_DENIED))
        << "opened for reading only";
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (base + u"\\Nothing").c_str(), 0, KEY_READ, &read),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(read, nullptr);
    RegCloseKey(version);
}

TEST_F(Win32RegistryTest, EnumeratesKeysAndValuesToTheirEnd) {
    HKEY key = Created(base);
    // Created out of order, so that the sorted result below cannot simply be the order of
    // creation.
    for (const char16_t* name : {u"b", u"A", u"c"}) {
        RegCloseKey(Created(base + u"\\" + name));
    }
    char16_t name[8];
    std::vector<std::u16string> names;
    for (DWORD index = 0;; ++index) {
        // Set again on each pass because the call overwrites it: 8 goes in as the room including
        // the terminator, and 1 comes out as the length without it.
        DWORD chars = 8;
        const LONG result = RegEnumKeyExW(key, index, name, &chars, nullptr, nullptr, nullptr, nullptr);
        if (result == static_cast<LONG>(ERROR_NO_MORE_ITEMS)) {
            break;
        }
        ASSERT_EQ(result, 0);
        EXPECT_EQ(chars, 1u);
        names.emplace_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"A", u"b", u"c"}));

    const DWORD one = 1;
    RegSetValueExW(key, u"LongerName", 0, Os::REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
    RegSetValueExW(key, u"S", 0, Os::REG_BINARY, reinterpret_cast<const BYTE*>("xyz"), 3);
    // `LongerName` has ten characters, so four units cannot hold it and its terminator; the call
    // must report that instead of cutting the name.
    DWORD chars = 4;
    EXPECT_EQ(RegEnumValueW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr),
              static_cast<LONG>(ERROR_MORE_DATA))
        << "a name that does not fit with its end";
    chars = 8;
    DWORD kind = 0;
    BYTE data[8];
    // Counted in bytes, unlike the name's room, which is counted in characters.
    DWORD size = sizeof data;
    ASSERT_EQ(RegEnumValueW(key, 1, name, &chars, nullptr, &kind, data, &size), 0);
    EXPECT_EQ(std::u16string(name), u"S");
    EXPECT_EQ(kind, Os::REG_BINARY);
    // Binary data has no terminator, so the string is built from the returned size, here 3.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "xyz");
    chars = 8;
    // There are two values, at indexes 0 and 1, so index 2 is the first past the end.
    EXPECT_EQ(RegEnumValueW(key, 2, name, &chars, nullptr, nullptr, nullptr, nullptr),
              static_cast<LONG>(ERROR_NO_MORE_ITEMS));
    RegCloseKey(key);
}

TEST_F(Win32RegistryTest, TheMachineHiveIsReadOnlyAndMadeUpHandlesAreRefused) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, (base + u"\\New").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              static_cast<LONG>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(key, nullptr);
    // Fills the machine hive through the store itself, opened for writing, to give the read-only
    // calls something to find.
    Os::RegistryStore machine(Os::RegistryHivePath(Os::RegistryHive::LocalMachine),
                              Os::RegistryStore::Access::ReadWrite);
    ASSERT_EQ(machine.CreateKey(base + u"\\Harbora\\5.0.00.00000"), Os::RegistryStatus::Success);
    // Asking for full access succeeds on this hive; the refusal comes only when a value is written
    // through the handle.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, (base + u"\\Harbora").c_str(), 0, KEY_ALL_ACCESS, &key), 0);
    char16_t name[16];
    DWORD chars = 16;
    ASSERT_EQ(RegEnumKeyExW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(std::u16string(name), u"5.0.00.00000");
    const DWORD one = 1;
    EXPECT_EQ(RegSetValueExW(key, u"V", 0, Os::REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
              static_cast<LONG>(ERROR_ACCESS_DENIED))
        << "the machine hive is never written";
    RegCloseKey(key);
    // A value no call handed out. It must be looked up and refused, not followed as a pointer.
    const HKEY madeUp = reinterpret_cast<HKEY>(uintptr_t{0x1234});
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(madeUp, u"V", nullptr, nullptr, nullptr, &size),
              static_cast<LONG>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(RegOpenKeyExW(madeUp, u"K", 0, KEY_READ, &key), static_cast<LONG>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(RegCloseKey(madeUp), static_cast<LONG>(ERROR_INVALID_HANDLE));
    // Closing a predefined root succeeds, where closing an unknown handle is an error.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), 0) << "the roots stay";
}

} // namespace
