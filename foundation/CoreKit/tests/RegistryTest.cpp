// LRegistry and LRegistryLoader against a temporary store: read order, kinds, writes, enumeration.
#include "CoreKit/Exceptions.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/LRegistryLoader.h"
#include "CoreKit/LStringArray.h"
#include "os/Registry.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace Velmora;
using TestSupport::ReadFileBytes;
using TestSupport::WriteFileBytes;

// Runs LRegistry and LRegistryLoader against two hive files in a scratch folder, to which
// VELMORA_REGISTRY_DIR directs the store. LRegistry takes paths without "Software", as here, and
// looks below that key: reads try the user's hive first and then the machine's, and saves go to
// the user's. LRegistryLoader takes its path as it stands and reads the machine's hive alone.
// Tests plant or inspect data through the lower-level Os::RegistryKey, which needs the full path.
constexpr char16_t kGeneral[] = u"Kovo Corporation\\Reelcraft 2\\2.4\\General";

// The sections below Software serve LRegistry; those starting at "Kovo Corporation" serve the
// loader. "Expand" and "Blob" have kinds that neither form of Load accepts, and "Blob" is four
// bytes long like a dword, so its size alone would not rule it out.
const char kMachineHive[] = "REGEDIT4\n"
                            "\n[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\General]\n"
                            "\"WorkFolder\"=\"/srv/machine work\"\n"
                            "\"VideoMode\"=dword:00000001\n"
                            "\"Expand\"=hex(2):41,00,00,00\n"
                            "\"Blob\"=hex:01,02,03,04\n"
                            "\n[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\General\\MachineOnly]\n"
                            "\n[Software\\Kovo Corporation\\Installed]\n"
                            "\n[Software\\Kovo Corporation\\Installed\\Component A]\n"
                            "\n[Kovo Corporation\\Setup]\n"
                            "\"InstallPath\"=\"/opt/reelcraft\"\n"
                            "\"Build\"=dword:00000424\n"
                            "\n[Kovo Corporation\\Setup\\Parts]\n";

// Each test gets a registry folder of its own, with the machine hive above and no user hive.
class RegistryTest : public testing::Test {
protected:
    void SetUp() override {
        // Copied into a string because setenv may invalidate the pointer from getenv. The variable
        // must already be set, as a null pointer cannot be assigned.
        saved_ = std::getenv("VELMORA_REGISTRY_DIR");
        folder_ = TestSupport::MakeScratchFolder("registry");
        setenv("VELMORA_REGISTRY_DIR", folder_.c_str(), 1);
        WriteFileBytes(MachineHive(), kMachineHive);
    }
    void TearDown() override { setenv("VELMORA_REGISTRY_DIR", saved_.c_str(), 1); }

    std::string UserHive() const { return folder_ + "/user.reg"; }
    std::string MachineHive() const { return folder_ + "/machine.reg"; }
    // Tells whether anything has been written for the user, since SetUp makes only the machine's
    // file.
    bool UserHiveExists() const {
        struct stat info {};
        return stat(UserHive().c_str(), &info) == 0;
    }
    // Writes a raw kind and raw bytes, so a test can plant values that Save would not produce.
    // Strings are given as UTF-16 with their closing null: {'x', 0, 0, 0} is "x".
    static void PutUserValue(std::u16string_view key, std::u16string_view name, uint32_t kind,
                             const std::vector<uint8_t>& data) {
        Os::RegistryKey user;
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(Os::RegistryKey::Create(Os::RegistryHive::CurrentUser, key, user),
                  Os::RegistryStatus::Success);
        ASSERT_EQ(user.SetValue(name, kind, data.data(), data.size()), Os::RegistryStatus::Success);
    }

private:
    std::string saved_;
    std::string folder_;
};

TEST_F(RegistryTest, TheUsersValueWinsAndTheMachinesReturnsWhenItIsDeleted) {
    LRegistry registry(kGeneral);
    ASSERT_TRUE(registry.Save(u"WorkFolder", LString(u"/home/user/Reelcraft 2")));
    LString text;
    // The name differs in case from the saved one and must still match.
    ASSERT_TRUE(registry.Load(u"workfolder", text));
    EXPECT_EQ(text, u"/home/user/Reelcraft 2");

    Os::RegistryKey user;
    ASSERT_EQ(Os::RegistryKey::Open(Os::RegistryHive::CurrentUser,
                                    u"Software\\Kovo Corporation\\Reelcraft 2\\2.4\\General", user),
              Os::RegistryStatus::Success);
    ASSERT_EQ(user.DeleteValue(u"WorkFolder"), Os::RegistryStatus::Success);
    // The same LRegistry object has to notice a deletion made through another key, so it may not
    // hold on to values it read before.
    ASSERT_TRUE(registry.Load(u"WorkFolder", text));
    EXPECT_EQ(text, u"/srv/machine work");
}

TEST_F(RegistryTest, AValueOfTheWrongKindFallsBackToTheMachine) {
    // The string "0" with its null takes four bytes, the size of a dword, so only the kind tells
    // them apart.
    PutUserValue(u"Software\\Kovo Corporation\\Reelcraft 2\\2.4\\General", u"VideoMode", Os::REG_SZ,
                 {'0', 0, 0, 0});
    PutUserValue(u"Software\\Kovo Corporation\\Reelcraft 2\\2.4\\General", u"WorkFolder", Os::REG_DWORD,
                 {7, 0, 0, 0});
    LRegistry registry(kGeneral);
    unsigned long number = 0;
    ASSERT_TRUE(registry.Load(u"VideoMode", number));
    EXPECT_EQ(number, 1u);
    LString text;
    ASSERT_TRUE(registry.Load(u"WorkFolder", text));
    EXPECT_EQ(text, u"/srv/machine work");

    // Other kinds read as missing in both hives; the asked-for value stays as it was.
    text = LString(u"untouched");
    number = 99;
    EXPECT_FALSE(registry.Load(u"Expand", text));
    EXPECT_FALSE(registry.Load(u"Blob", number));
    EXPECT_FALSE(registry.Load(u"Missing", number));
    EXPECT_EQ(text, u"untouched");
    EXPECT_EQ(number, 99u);
}

TEST_F(RegistryTest, SavesReachTheUserHiveOnlyAndReadBack) {
    // Kept to show at the end that no save touched the machine's file.
    const std::string machineBefore = ReadFileBytes(MachineHive());
    LRegistry registry(kGeneral);
    // An empty string is stored as a value of its own and not treated as a missing one.
    EXPECT_TRUE(registry.Save(u"Empty", LString()));
    EXPECT_TRUE(registry.Save(u"VideoMode", 0xFFFFFFFFul));
    EXPECT_TRUE(registry.Save(u"Wide", LString(u"\u30D3\u30C7\u30AA")));

    // Filled beforehand so that a Load that reports success without setting the text is noticed.
    LString text(u"not empty");
    ASSERT_TRUE(registry.Load(u"Empty", text));
    EXPECT_TRUE(text.IsEmpty());
    unsigned long number = 0;
    ASSERT_TRUE(registry.Load(u"VideoMode", number));
    EXPECT_EQ(number, 0xFFFFFFFFul);
    ASSERT_TRUE(registry.Load(u"Wide", text));
    EXPECT_EQ(text, u"\u30D3\u30C7\u30AA");

    EXPECT_EQ(ReadFileBytes(MachineHive()), machineBefore);
    // Read while registry is still open: a save must be in the file by the time it returns.
    const std::string user = ReadFileBytes(UserHive());
    EXPECT_NE(user.find("\"Empty\"=\"\"\n"), std::string::npos) << user;
    EXPECT_NE(user.find("\"VideoMode\"=dword:ffffffff\n"), std::string::npos) << user;
}

TEST_F(RegistryTest, AKeyOnlyTheMachineHasCreatesNothingUntilTheFirstSave) {
    // The machine has this key, so the constructor finds it and creates nothing for the user;
    // neither copying nor loading does so either.
    LRegistry registry(kGeneral);
    LRegistry copy(registry);
    EXPECT_FALSE(UserHiveExists());
    unsigned long number = 0;
    EXPECT_TRUE(copy.Load(u"VideoMode", number));
    EXPECT_FALSE(UserHiveExists());
    EXPECT_TRUE(copy.Save(u"VideoMode", 0ul));
    EXPECT_TRUE(UserHiveExists());
}

TEST_F(RegistryTest, AKeyNobodyHasIsCreatedForTheUser) {
    // Neither hive has this key, so constructing the object is what creates it. The check uses
    // lower case, since key paths ignore case too.
    LRegistry registry(u"Kovo Corporation\\Reelcraft 2\\2.4\\Preview");
    EXPECT_TRUE(Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser)
                    .KeyExists(u"software\\kovo corporation\\reelcraft 2\\2.4\\preview"));
}

TEST_F(RegistryTest, AKeyThatCannotBeCreatedThrows) {
    // A folder under the hive's own name keeps the file from being written, even for root.
    ASSERT_EQ(mkdir(UserHive().c_str(), 0700), 0);
    try {
        LRegistry registry(u"Kovo Corporation\\Nowhere");
        FAIL() << "no exception";
    } catch (const SystemApiErrorException& error) {
        EXPECT_STREQ(error.what(), "LRegistry::LRegistry");
    }
    // The machine's hive has this key, so construction needs no write and succeeds; the failure
    // first shows in Save, as a result and not an exception.
    LRegistry existing(kGeneral);
    EXPECT_FALSE(existing.Save(u"VideoMode", 2ul)) << "a failed write is a false result";
}

TEST_F(RegistryTest, EnumeratesTheUsersSubKeysWhenTheUserHasTheKey) {
    LRegistry registry(u"Kovo Corporation\\Installed");
    LStringArray names;
    names.AddString(u"stale");
    // The user has no such key yet, so the names come from the machine. The list is emptied first,
    // or "stale" would make the count 2.
    registry.EnumKeyNames(names);
    ASSERT_EQ(names.GetCount(), 1u);
    EXPECT_EQ(names.GetString(0), u"Component A");

    Os::RegistryKey user;
    // Creating the subkey also gives the user the parent key, which decides where the names come
    // from.
    ASSERT_EQ(Os::RegistryKey::Create(Os::RegistryHive::CurrentUser,
                                      u"Software\\Kovo Corporation\\Installed\\component b", user),
              Os::RegistryStatus::Success);
    ASSERT_EQ(Os::RegistryKey::Create(Os::RegistryHive::CurrentUser,
                                      u"Software\\Kovo Corporation\\Installed\\Another", user),
              Os::RegistryStatus::Success);
    // The user's key now replaces the machine's instead of being merged with it: "Component A" is
    // gone. The names come sorted, not in order of creation.
    registry.EnumKeyNames(names);
    ASSERT_EQ(names.GetCount(), 2u);
    EXPECT_EQ(names.GetString(0), u"Another");
    EXPECT_EQ(names.GetString(1), u"component b");

    // The constructor creates this key for the user; it has no subkeys, so the list must end up
    // empty.
    LRegistry empty(u"Kovo Corporation\\Brand New");
    empty.EnumKeyNames(names);
    EXPECT_EQ(names.GetCount(), 0u);
}

TEST_F(RegistryTest, TheLoaderReadsTheMachineHiveAtTheFullPath) {
    // The same path and name in the user's hive must not influence the loader.
    PutUserValue(u"Kovo Corporation\\Setup", u"InstallPath", Os::REG_SZ, {'x', 0, 0, 0});
    LRegistryLoader loader(u"Kovo Corporation\\Setup");
    LString text;
    ASSERT_TRUE(loader.Load(u"installpath", text));
    EXPECT_EQ(text, u"/opt/reelcraft");
    unsigned long number = 0;
    ASSERT_TRUE(loader.Load(u"Build", number));
    EXPECT_EQ(number, 0x424u);
    EXPECT_FALSE(loader.Load(u"Build", text)) << "a number is not a string";
    LStringArray names;
    loader.EnumKeyNames(names);
    ASSERT_EQ(names.GetCount(), 1u);
    EXPECT_EQ(names.GetString(0), u"Parts");

    // No "Software" is added or removed, so this path does not exist in the hive. Unlike
    // LRegistry, the loader accepts that without an exception: Load returns false and the list is
    // emptied.
    LRegistryLoader missing(u"Software\\Kovo Corporation\\Setup");
    EXPECT_FALSE(missing.Load(u"InstallPath", text));
    missing.EnumKeyNames(names);
    EXPECT_EQ(names.GetCount(), 0u);
}

} // namespace
