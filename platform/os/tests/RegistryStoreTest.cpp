// The registry store: case rules, enumeration, deletion, read-only hives, concurrent writers, reloads.
#include "os/Registry.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace Velmora::Os;
using TestSupport::MakeScratchFolder;
using TestSupport::ReadFileBytes;
using TestSupport::WriteFileBytes;

// Drives the registry store through a real hive file in a scratch folder and checks both the
// returned statuses and what ends up on disk. A typical test creates a key through the fixture,
// changes values through the key handle or by path through the store, and reads the result back by
// another route: a second handle, a second store object or the raw bytes. Later tests bring in
// other writers of the same file: a write by hand, threads, a forked process. Inside a batch the
// order matters, since changes show through the store at once but reach the file only when the
// outermost batch ends.
constexpr char16_t kGeneral[] = u"Software\\Kovo Corporation\\Reelcraft 2\\2.4\\General";

class RegistryStoreTest : public testing::Test {
protected:
    // These three members depend on their order: each is built from the one above it, and members
    // are initialised in the order they are declared.
    std::string folder = MakeScratchFolder("registry");
    std::string hive = folder + "/user.reg";
    RegistryStore store{hive, RegistryStore::Access::ReadWrite};

    // The check is an EXPECT because an ASSERT returns without a value and would not compile here.
    // A failed creation is therefore reported, and the test carries on with the handle as it is.
    RegistryKey CreatedKey(std::u16string_view path) {
        RegistryKey key;
        EXPECT_EQ(RegistryKey::Create(store, path, key), RegistryStatus::Success);
        return key;
    }
};

TEST_F(RegistryStoreTest, NamesCompareWithoutCaseAndKeepTheCaseTheyWereMadeWith) {
    RegistryKey key = CreatedKey(kGeneral);
    ASSERT_EQ(key.SetString(u"WorkFolder", u"/home/user/Reelcraft 2"), RegistryStatus::Success);
    // Same name in other letters and another kind: this replaces the string in place. One value
    // remains, now a number, still spelled "WorkFolder".
    ASSERT_EQ(key.SetDword(u"WORKFOLDER", 7), RegistryStatus::Success);

    RegistryKey other;
    ASSERT_EQ(RegistryKey::Open(store, u"software\\KOVO CORPORATION\\reelcraft 2\\2.4\\general", other),
              RegistryStatus::Success);
    RegistryValue value;
    ASSERT_EQ(other.QueryValue(u"workfolder", value), RegistryStatus::Success);
    EXPECT_EQ(value.name, u"WorkFolder");
    EXPECT_EQ(value.kind, REG_DWORD);
    uint32_t number = 0;
    EXPECT_EQ(other.QueryDword(u"workFolder", number), RegistryStatus::Success);
    EXPECT_EQ(number, 7u);
    std::u16string text;
    // Asking for the wrong kind gives the same status as asking for a missing value, so a caller
    // cannot tell the two apart by it.
    EXPECT_EQ(other.QueryString(u"WorkFolder", text), RegistryStatus::NotFound) << "a number is not a string";

    std::vector<std::u16string> names;
    // Creating the long path also made each key above it, and the listing gives direct children
    // only, in their stored spelling although the path asked for is in capitals.
    ASSERT_EQ(store.ListSubKeys(u"SOFTWARE", names), RegistryStatus::Success);
    EXPECT_EQ(names, std::vector<std::u16string>{u"Kovo Corporation"});
    // This search is case-sensitive, so it proves that opening the key in other letters did not
    // change the section line on disk.
    EXPECT_NE(ReadFileBytes(hive).find("[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\General]"),
              std::string::npos);
}

TEST_F(RegistryStoreTest, AValueSetToWhatItHoldsLeavesTheFileAlone) {
    RegistryKey key = CreatedKey(kGeneral);
    ASSERT_EQ(key.SetDword(u"Count", 7), RegistryStatus::Success);
    // The inode number shows whether a save took place, because a save puts a new file in the old
    // one's place. Each check compares with the save just before it, since a file system may reuse
    // a number freed earlier.
    auto inode = [&] {
        struct stat info {};
        EXPECT_EQ(stat(hive.c_str(), &info), 0);
        return info.st_ino;
    };
    const ino_t written = inode();
    ASSERT_EQ(key.SetDword(u"COUNT", 7), RegistryStatus::Success);
    EXPECT_EQ(inode(), written);
    // Another kind with the same bytes, or other bytes, is a change.
    const uint32_t seven = 7;
    // The value already holds the bytes 07 00 00 00, so only the kind differs here.
    ASSERT_EQ(store.SetValue(kGeneral, u"Count", REG_BINARY, &seven, sizeof(seven)), RegistryStatus::Success);
    const ino_t binary = inode();
    EXPECT_NE(binary, written);
    // Now the kind stays and the data shrinks to 07 00. A comparison over the common length alone
    // would miss this change.
    ASSERT_EQ(store.SetValue(kGeneral, u"Count", REG_BINARY, &seven, 2), RegistryStatus::Success);
    EXPECT_NE(inode(), binary);
}

TEST_F(RegistryStoreTest, StringsKeepTheirTerminatorAndEmptyStringsReadBack) {
    RegistryKey key = CreatedKey(u"A");
    ASSERT_EQ(key.SetString(u"Empty", u""), RegistryStatus::Success);
    ASSERT_EQ(key.SetString(u"Text", u"\u65E5\u672C"), RegistryStatus::Success);
    RegistryValue value;
    ASSERT_EQ(key.QueryValue(u"Text", value), RegistryStatus::Success);
    // The raw query shows the stored form: code units 65E5 and 672C with the low byte first, then
    // a two-byte terminator, six bytes in all.
    EXPECT_EQ(value.data, (std::vector<uint8_t>{0xE5, 0x65, 0x2C, 0x67, 0, 0}));
    // Starts with text in it, so a query that reports success without assigning anything is
    // noticed.
    std::u16string text = u"not cleared";
    ASSERT_EQ(key.QueryString(u"Empty", text), RegistryStatus::Success);
    EXPECT_EQ(text, u"");
}

TEST_F(RegistryStoreTest, EnumeratesSubKeysInOrderAndValuesAsSet) {
    RegistryKey root = CreatedKey(u"Root");
    CreatedKey(u"Root\\beta");
    // Alpha is made only on the way to Deep. It must be listed under Root, while Deep, one level
    // further down, must not.
    CreatedKey(u"Root\\Alpha\\Deep");
    CreatedKey(u"Root\\GAMMA");
    root.SetDword(u"z", 1);
    root.SetDword(u"a", 2);

    std::vector<std::u16string> names;
    std::u16string name;
    // Any status but Success ends the loop, so an early failure shows up below as a list that is
    // too short.
    for (uint32_t i = 0; root.EnumKey(i, name) == RegistryStatus::Success; ++i) {
        names.push_back(name);
    }
    // The order ignores case. By plain code units the capital G would put GAMMA before beta.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Alpha", u"beta", u"GAMMA"}));
    RegistryValue value;
    // Values are not sorted: z was set first and stays first.
    ASSERT_EQ(root.EnumValue(0, value), RegistryStatus::Success);
    EXPECT_EQ(value.name, u"z");
    ASSERT_EQ(root.EnumValue(1, value), RegistryStatus::Success);
    EXPECT_EQ(value.name, u"a");
    // The first index past the end equals the count: 2 for the two values, and 3 below for the
    // three subkeys.
    EXPECT_EQ(root.EnumValue(2, value), RegistryStatus::NoMoreItems);
    EXPECT_EQ(root.EnumKey(3, name), RegistryStatus::NoMoreItems);
}

TEST_F(RegistryStoreTest, DeletesValuesKeysAndTrees) {
    RegistryKey root = CreatedKey(u"Root");
    CreatedKey(u"Root\\Leaf");
    CreatedKey(u"Root\\Branch\\Twig");
    root.SetDword(u"V", 1);

    EXPECT_EQ(root.DeleteValue(u"v"), RegistryStatus::Success);
    EXPECT_EQ(root.DeleteValue(u"v"), RegistryStatus::NotFound);
    EXPECT_EQ(root.DeleteSubKey(u"LEAF"), RegistryStatus::Success);
    EXPECT_FALSE(store.KeyExists(u"Root\\Leaf"));
    // A plain delete refuses a key that still has children, and Twig is still there. Only the tree
    // delete below takes both.
    EXPECT_EQ(root.DeleteSubKey(u"Branch"), RegistryStatus::HasSubKeys);
    EXPECT_EQ(store.DeleteTree(u"root\\branch"), RegistryStatus::Success);
    EXPECT_FALSE(store.KeyExists(u"Root\\Branch\\Twig"));
    EXPECT_EQ(store.DeleteKey(u"Root\\Missing"), RegistryStatus::NotFound);

    // Succeeds only because Leaf and Branch are gone by now; with either left it would be refused
    // like Branch above.
    EXPECT_EQ(store.DeleteKey(u"Root"), RegistryStatus::Success);
    // Setting a value through the old handle must not bring the key back.
    EXPECT_EQ(root.SetDword(u"V", 1), RegistryStatus::NotFound) << "the key was deleted under the handle";
}

TEST_F(RegistryStoreTest, RefusesNamesTheFileCannotHoldAndValuesOfMissingKeys) {
    RegistryKey key;
    // The hive is text with one line for each key or value, so a name with a line break could not
    // be read back as the same name.
    EXPECT_EQ(RegistryKey::Create(store, u"Bad\nKey", key), RegistryStatus::InvalidName);
    EXPECT_EQ(RegistryKey::Create(store, u"", key), RegistryStatus::InvalidName);
    // The explicit length passes four zero bytes. Setting a value by path does not create the key
    // it names.
    EXPECT_EQ(store.SetValue(u"Missing", u"V", REG_DWORD, "\0\0\0\0", 4), RegistryStatus::NotFound);
    key = CreatedKey(u"Good");
    EXPECT_EQ(key.SetDword(u"Bad\rName", 1), RegistryStatus::InvalidName);
    EXPECT_EQ(RegistryKey::Open(store, u"Nowhere", key), RegistryStatus::NotFound);
}

TEST_F(RegistryStoreTest, AReadOnlyHiveIsNeverWritten) {
    std::string machine = folder + "/machine.reg";
    // The text is kept so that the byte comparison at the end also catches a rewrite that changes
    // nothing but the layout.
    const std::string text = "REGEDIT4\n\n[Software\\X]\n\"V\"=dword:00000009\n";
    WriteFileBytes(machine, text);
    RegistryStore readOnly(machine, RegistryStore::Access::ReadOnly);
    RegistryKey key;
    EXPECT_EQ(RegistryKey::Create(readOnly, u"Software\\Y", key), RegistryStatus::AccessDenied);
    ASSERT_EQ(RegistryKey::Open(readOnly, u"Software\\X", key), RegistryStatus::Success);
    uint32_t number = 0;
    EXPECT_EQ(key.QueryDword(u"V", number), RegistryStatus::Success);
    EXPECT_EQ(number, 9u);
    EXPECT_EQ(key.SetDword(u"V", 1), RegistryStatus::AccessDenied);
    EXPECT_EQ(key.DeleteValue(u"V"), RegistryStatus::AccessDenied);
    EXPECT_EQ(readOnly.DeleteTree(u"Software"), RegistryStatus::AccessDenied);
    EXPECT_EQ(ReadFileBytes(machine), text);
    struct stat info {};
    // A failing stat is the wanted result. The lock file's name is spelled out here, so this line
    // has to follow any change to it.
    EXPECT_NE(stat((machine + ".lock").c_str(), &info), 0) << "not even a lock file";
}

TEST_F(RegistryStoreTest, TheProcessStoresFollowTheRegistryFolder) {
    // The variable has to be set before the tests run, as a std::string cannot be built from a
    // null pointer.
    std::string expected = std::string(std::getenv("VELMORA_REGISTRY_DIR"));
    EXPECT_EQ(RegistryHivePath(RegistryHive::CurrentUser), expected + "/user.reg");
    EXPECT_EQ(RegistryHivePath(RegistryHive::LocalMachine), expected + "/machine.reg");
    EXPECT_TRUE(RegistryStore::ForHive(RegistryHive::CurrentUser).IsWritable());
    EXPECT_FALSE(RegistryStore::ForHive(RegistryHive::LocalMachine).IsWritable());
    RegistryKey key;
    EXPECT_EQ(RegistryKey::Create(RegistryHive::LocalMachine, u"Software", key),
              RegistryStatus::AccessDenied);
}

TEST_F(RegistryStoreTest, SeesAChangeMadeByHandInPlace) {
    RegistryKey key = CreatedKey(u"K");
    ASSERT_EQ(key.SetDword(u"V", 1), RegistryStatus::Success);
    uint32_t number = 0;
    // This query makes sure the store has already read the version with 1, so the next one has to
    // notice that the file is different.
    ASSERT_EQ(key.QueryDword(u"V", number), RegistryStatus::Success);
    // Same size, same inode, at once: only the content tells the versions apart.
    WriteFileBytes(hive, "REGEDIT4\n\n[K]\n\"V\"=dword:00000002\n");
    ASSERT_EQ(key.QueryDword(u"V", number), RegistryStatus::Success);
    EXPECT_EQ(number, 2u);
    // A write has to start from the file as it now is. Starting from the content read earlier
    // would put V back to 1 while adding W.
    ASSERT_EQ(key.SetDword(u"W", 3), RegistryStatus::Success);
    EXPECT_EQ(ReadFileBytes(hive), "REGEDIT4\n\n[K]\n\"V\"=dword:00000002\n\"W\"=dword:00000003\n");
}

TEST_F(RegistryStoreTest, AHiveThatCannotBeReadIsNotReplaced) {
    std::string blocked = folder + "/blocked.reg";
    // A folder at the hive's path gives a read error that is not "no such file". A missing hive
    // may be started afresh, as the fixture's is, but this one must be left as it stands.
    ASSERT_EQ(mkdir(blocked.c_str(), 0700), 0);
    RegistryStore broken(blocked, RegistryStore::Access::ReadWrite);
    RegistryKey key;
    EXPECT_EQ(RegistryKey::Create(broken, u"K", key), RegistryStatus::IoError);
    struct stat info {};
    ASSERT_EQ(stat(blocked.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

// Writers with their own store objects on one file: every value of each must survive.
void WriteValues(const std::string& hive, const char16_t* prefix, int count) {
    // With a store object of its own, a writer shares nothing in memory with the others and has
    // only the file in common with them.
    RegistryStore own(hive, RegistryStore::Access::ReadWrite);
    RegistryKey key;
    // Returns quietly, as this also runs in a forked child. The missing values make the count in
    // the test come out short.
    if (RegistryKey::Create(own, u"Shared", key) != RegistryStatus::Success) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        std::u16string name = prefix;
        for (char c : std::to_string(i)) {
            name.push_back(static_cast<char16_t>(c));
        }
        // Outside a batch each set is a change of its own, so the writers' changes can interleave
        // value by value.
        key.SetDword(name, static_cast<uint32_t>(i));
    }
}

TEST_F(RegistryStoreTest, ConcurrentWritersInThreadsAndProcessesLoseNothing) {
    constexpr int kCount = 40;
    // The fork comes before the threads start, because a child forked while other threads run may
    // inherit locks that nobody in it can release.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WriteValues(hive, u"process", kCount);
        // Leaves without running exit handlers or the fixture's destructor, which belong to the
        // parent.
        _exit(0);
    }
    std::thread first(WriteValues, hive, u"first", kCount);
    std::thread second(WriteValues, hive, u"second", kCount);
    first.join();
    second.join();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));

    std::vector<RegistryValue> values;
    // This store object took no part in the writing, so it has to pick up 3 times 40 values from
    // the file.
    ASSERT_EQ(store.ListValues(u"Shared", values), RegistryStatus::Success);
    EXPECT_EQ(values.size(), 3u * kCount);
    RegistryValue last;
    EXPECT_EQ(store.QueryValue(u"Shared", u"process39", last), RegistryStatus::Success);
    EXPECT_EQ(last.data, (std::vector<uint8_t>{39, 0, 0, 0}));
}

TEST_F(RegistryStoreTest, ABatchWritesItsChangesOnceAtItsEndAndOtherWritersWaitForIt) {
    RegistryKey key = CreatedKey(u"K");
    ASSERT_EQ(key.SetDword(u"V", 1), RegistryStatus::Success);
    const std::string before = ReadFileBytes(hive);
    // Declared outside the batch's scope so that it can be joined after the batch has ended. A
    // join inside would never return, since the thread waits for the lock the batch holds.
    std::thread other;
    {
        RegistryBatch batch(store);
        RegistryKey made = CreatedKey(u"K\\Made");
        ASSERT_EQ(made.SetDword(u"A", 2), RegistryStatus::Success);
        {
            RegistryBatch inner(store);
            ASSERT_EQ(made.SetDword(u"B", 3), RegistryStatus::Success);
            // Ending the inner batch succeeds but writes nothing, which the file comparison below
            // confirms; the outer batch still owns the changes.
            EXPECT_EQ(inner.End(), RegistryStatus::Success);
        }
        uint32_t number = 0;
        EXPECT_EQ(made.QueryDword(u"B", number), RegistryStatus::Success);
        EXPECT_EQ(number, 3u);
        EXPECT_EQ(ReadFileBytes(hive), before) << "nothing written before the outer batch ends";
        // A writer of its own store object waits for the hive's lock.
        other = std::thread(WriteValues, hive, u"other", 3);
        // Gives the thread time to reach the lock. If it starts later than that, the check below
        // still holds.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(ReadFileBytes(hive), before);
        EXPECT_EQ(batch.End(), RegistryStatus::Success);
    }
    other.join();
    // A new store object can only know what is in the file, so these queries prove that the batch
    // and the waiting writer both got there.
    RegistryStore fresh(hive, RegistryStore::Access::ReadOnly);
    RegistryValue value;
    EXPECT_EQ(fresh.QueryValue(u"K", u"V", value), RegistryStatus::Success);
    EXPECT_EQ(fresh.QueryValue(u"K\\Made", u"A", value), RegistryStatus::Success);
    EXPECT_EQ(fresh.QueryValue(u"K\\Made", u"B", value), RegistryStatus::Success);
    EXPECT_EQ(fresh.QueryValue(u"Shared", u"other2", value), RegistryStatus::Success);
}

TEST_F(RegistryStoreTest, ABatchThatCannotWriteSaysSoAndKeepsNothingOfItsChanges) {
    RegistryKey key = CreatedKey(u"K");
    ASSERT_EQ(key.SetDword(u"V", 1), RegistryStatus::Success);
    RegistryBatch batch(store);
    ASSERT_EQ(key.SetDword(u"W", 2), RegistryStatus::Success);
    // The hive's place is taken by a folder, which no file can replace.
    ASSERT_EQ(unlink(hive.c_str()), 0);
    ASSERT_EQ(mkdir(hive.c_str(), 0700), 0);
    EXPECT_EQ(batch.End(), RegistryStatus::IoError);
    uint32_t number = 0;
    // The change must vanish from memory too, or the store would report a value that was never
    // saved. The answer is NotFound even though a folder now stands in the hive's place.
    EXPECT_EQ(key.QueryDword(u"W", number), RegistryStatus::NotFound);
}

} // namespace
