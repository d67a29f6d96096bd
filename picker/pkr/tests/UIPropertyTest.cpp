// The UI property bag: typed values, their texts, and the registry value it is kept in.
#include "pkr/PKRUIProperty.h"

#include "os/Registry.h"
#include "os/SystemTime.h"
#include "os/Win32Records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Velmora {
namespace {

// The part after the last backslash names the value and the rest names the key. StoredBlob and
// Store spell out the same two parts, so all three have to change together.
constexpr const char16_t* ValuePath = u"Software\\Velmora Test\\Picker\\LastView";

// Lays each word out low byte first whatever the machine's own order: 100 becomes 64 00 00 00 in
// hex. A negative number is given as its unsigned pattern, so 0xFFFFFFFF stands for -1.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> bytes;
    for (uint32_t word : words) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
        }
    }
    return bytes;
}

// A googletest ASSERT can only be used in a function returning void, so a failed read is reported
// here with EXPECT and the helper still returns.
std::vector<uint8_t> StoredBlob() {
    Os::RegistryValue value;
    EXPECT_EQ(Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser)
                  .QueryValue(u"Software\\Velmora Test\\Picker", u"LastView", value),
              Os::RegistryStatus::Success);
    EXPECT_EQ(value.kind, Os::REG_BINARY);
    return value.data;
}

// Writes the bytes past the bag, so that tests can load blobs the bag itself would not produce. A
// failed ASSERT leaves this helper only; the calling test goes on.
void Store(const std::vector<uint8_t>& blob) {
    Os::RegistryKey key;
    ASSERT_EQ(Os::RegistryKey::Create(Os::RegistryHive::CurrentUser, u"Software\\Velmora Test\\Picker", key),
              Os::RegistryStatus::Success);
    ASSERT_EQ(key.SetValue(u"LastView", Os::REG_BINARY, blob.data(), blob.size()),
              Os::RegistryStatus::Success);
}

TEST(PKRUIPropertyTest, AnIntAloneIsTheDocumentedTwentyEightBytes) {
    PKRUIProperty bag;
    bag.SetInt(100, 5);
    ASSERT_EQ(bag.WriteToRegistry(PKRRegistryRoot::CurrentUser, ValuePath), 1);
    // Seven words of four bytes make the 28: version 1, one record, id 100, type 2 for an int,
    // size 4, the value 5, and a count of 0 columns.
    EXPECT_EQ(StoredBlob(), Words({1, 1, 100, 2, 4, 5, 0}));
}

TEST(PKRUIPropertyTest, EveryTypeComesBackFromTheRegistry) {
    PKRUIProperty bag;
    bag.SetBool(1, 0x101);
    bag.SetInt(2, -7);
    bag.SetFloat(3, 2.5f);
    bag.SetString(4, u"Details");
    // The empty string in the middle must not be taken for the end of the list; all three entries
    // have to come back.
    const std::vector<std::u16string> list{u"a", u"", u"bc"};
    bag.SetStringList(5, &list);
    const GUID guid{0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};
    bag.SetGuid(8, &guid);
    const Os::FileTime time{0x89ABCDEF, 0x01D00000};
    bag.SetFileTime(9, &time);
    bag.SetLongLong(10, -1234567890123LL);
    const RECT rect{1, 2, 300, 400};
    bag.SetRect(12, &rect);
    std::list<PKRUIColumnItem> columns{{-3, 120, u"Name", 0}, {400, 80, u"Size", 1}};
    bag.SetUIColumnList(&columns);
    ASSERT_EQ(bag.WriteToRegistry(PKRRegistryRoot::CurrentUser, ValuePath), 1);

    PKRUIProperty loaded;
    loaded.SetInt(77, 1); // loading empties the bag first
    ASSERT_EQ(loaded.LoadFromRegistory(PKRRegistryRoot::CurrentUser, ValuePath), 1);
    EXPECT_FALSE(loaded.IsExistsValue(77));
    EXPECT_EQ(loaded.GetBool(1), 1); // only the low byte was kept
    EXPECT_EQ(loaded.GetInt(2), -7);
    // 2.5 has an exact binary form, so comparing with == is sound.
    EXPECT_EQ(loaded.GetFloat(3), 2.5f);
    EXPECT_EQ(std::u16string(loaded.GetString(4)), u"Details");
    EXPECT_EQ(loaded.GetStringList(5), list);
    ASSERT_NE(loaded.GetGuid(8), nullptr);
    // A GUID is 4 + 2 + 2 + 8 bytes without padding, so memcmp compares its fields and nothing
    // else.
    EXPECT_EQ(std::memcmp(loaded.GetGuid(8), &guid, sizeof guid), 0);
    ASSERT_NE(loaded.GetFileTime(9), nullptr);
    EXPECT_EQ(loaded.GetFileTime(9)->dwHighDateTime, time.dwHighDateTime);
    EXPECT_EQ(loaded.GetLongLong(10), -1234567890123LL);
    ASSERT_NE(loaded.GetRect(12), nullptr);
    EXPECT_EQ(loaded.GetRect(12)->bottom, 400);
    ASSERT_EQ(loaded.GetUIColumnList()->size(), 2u);
    EXPECT_EQ(loaded.GetUIColumnList()->back().caption, u"Size");
    EXPECT_EQ(loaded.GetUIColumnList()->back().alignment, 1);
    EXPECT_EQ(loaded.GetUIColumnList()->back().width, 80);
    // Comparing the whole blobs covers what the single checks leave out, such as the first column
    // and the rect's other sides, and shows that a loaded bag serialises to the same bytes.
    EXPECT_EQ(loaded.ToBlob(), bag.ToBlob());
}

TEST(PKRUIPropertyTest, TextsOfEachType) {
    PKRUIProperty bag;
    bag.SetInt(1, 7);
    bag.SetFloat(2, 1.5f);
    const RECT rect{};
    bag.SetRect(3, &rect);
    bag.SetLongLong(4, 9000000000LL);
    // A null string is still stored as an entry and reads back as empty text, whereas an id that
    // was never set, such as 99, reads as a null pointer.
    bag.SetString(5, nullptr);
    bag.SetStringList(6, nullptr);
    bag.SetBool(7, 1);
    EXPECT_EQ(std::u16string(bag.GetString(1)), u"7");
    // A float's text has six decimals, as printf's %f gives.
    EXPECT_EQ(std::u16string(bag.GetString(2)), u"1.500000");
    EXPECT_EQ(std::u16string(bag.GetString(3)), u"");
    EXPECT_EQ(std::u16string(bag.GetString(4)), u"");
    // A 64-bit value has text only through GetStringList, while GetString gives an empty string
    // for the same id. The number is beyond 32 bits, so a narrowing conversion would show.
    EXPECT_EQ(bag.GetStringList(4), std::vector<std::u16string>{u"9000000000"});
    EXPECT_EQ(bag.GetStringList(3), std::vector<std::u16string>{u""});
    EXPECT_EQ(std::u16string(bag.GetString(5)), u"");
    EXPECT_TRUE(bag.GetStringList(6).empty());
    EXPECT_EQ(bag.GetString(99), nullptr);
    EXPECT_TRUE(bag.GetStringList(99).empty());
    EXPECT_EQ(bag.GetInt(7), 0); // a bool is no int
    EXPECT_EQ(bag.DeleteValue(7), 1);
    EXPECT_EQ(bag.DeleteValue(7), 0);
    PKRUIProperty copy(bag);
    // Clearing the original must leave the copy's values alone.
    bag.ClearData();
    EXPECT_EQ(copy.GetInt(1), 7);
}

TEST(PKRUIPropertyTest, WhatIsNotWrittenAndWhatLoadsEmpty) {
    PKRUIProperty columnsOnly;
    std::list<PKRUIColumnItem> columns{{-3, 120, u"Name", 0}};
    columnsOnly.SetUIColumnList(&columns);
    // Columns by themselves do not make a bag worth writing: the call returns 0 and does not even
    // create the key.
    EXPECT_EQ(columnsOnly.WriteToRegistry(PKRRegistryRoot::CurrentUser, u"Software\\Velmora Test\\Columns"),
              0);
    // The whole parent key must be absent, which also requires that nothing stored by the other
    // tests is still visible here.
    EXPECT_FALSE(
        Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser).KeyExists(u"Software\\Velmora Test"));

    PKRUIProperty bag;
    bag.SetInt(1, 1);
    EXPECT_EQ(bag.WriteToRegistry(PKRRegistryRoot::None, ValuePath), 0);
    EXPECT_EQ(bag.WriteToRegistry(PKRRegistryRoot::CurrentUser, nullptr), 0);
    EXPECT_EQ(bag.WriteToRegistry(PKRRegistryRoot::LocalMachine, ValuePath), 0); // read-only here
    // The root is checked before the bag is emptied, unlike the missing value below, which is
    // noticed only after the old contents are gone.
    EXPECT_EQ(bag.LoadFromRegistory(PKRRegistryRoot::None, ValuePath), 0);
    EXPECT_EQ(bag.GetInt(1), 1); // a refused root leaves the bag
    // A missing value empties the bag; under the user's hive the key is made on the way.
    EXPECT_EQ(bag.LoadFromRegistory(PKRRegistryRoot::CurrentUser, u"Software\\Velmora Test\\Missing\\None"),
              0);
    EXPECT_FALSE(bag.IsExistsValue(1));
    // The last part, None, is the value's name, so the key made on the way is Missing.
    EXPECT_TRUE(Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser)
                    .KeyExists(u"Software\\Velmora Test\\Missing"));
}

TEST(PKRUIPropertyTest, BlobsOfOtherVersionsAndShortBlobs) {
    struct Case {
        const char* what;
        std::vector<uint8_t> blob;
        int result;
        int at7; // the int loaded under id 7 (0: none)
    };
    // No records and one column: 5, 9 and 1 are its numbers, and 100 is a caption length with no
    // text behind it. The load still returns 1, but the unfinished column is dropped.
    std::vector<uint8_t> shortCaption = Words({1, 0, 1, 5, 9, 1, 100});
    // A damaged tail does not undo what was read before it: with a count of 3 and record 8 cut
    // off, id 7 is kept and the result is 1. Only an unusable version gives 0. The absurd size
    // guards the bounds check: 0x7FFFFFF0 plus the 36 bytes already read exceeds a signed 32-bit
    // integer, so a sum in that type would overflow.
    const Case cases[] = {
        {"version 2 reads as 1", Words({2, 1, 7, 2, 4, 3, 0}), 1, 3},
        {"version 0", Words({0, 1, 7, 2, 4, 3, 0}), 0, 0},
        {"too short for a version", {1, 0}, 0, 0},
        {"counts past the end", Words({1, 3, 7, 2, 4, 3, 8, 2, 4}), 1, 3},
        {"an absurd size", Words({1, 2, 7, 2, 4, 3, 8, 4, 0x7FFFFFF0}), 1, 3},
        {"a negative size", Words({1, 2, 7, 2, 4, 3, 8, 4, 0xFFFFFFFF, 0}), 1, 3},
        {"a caption longer than the data", shortCaption, 1, 0},
        {"a repeated id keeps its last record", Words({1, 2, 7, 2, 4, 3, 7, 2, 4, 4, 0}), 1, 4},
    };
    for (const Case& c : cases) {
        Store(c.blob);
        PKRUIProperty bag;
        EXPECT_EQ(bag.LoadFromRegistory(PKRRegistryRoot::CurrentUser, ValuePath), c.result) << c.what;
        // at7 doubles as the sign that id 7 exists, so a case must not store 0 there.
        EXPECT_EQ(bag.IsExistsValue(7), c.at7 != 0) << c.what;
        EXPECT_EQ(bag.GetInt(7), c.at7) << c.what;
        EXPECT_FALSE(bag.IsExistsValue(8)) << c.what; // the record that runs past the end
        EXPECT_TRUE(bag.GetUIColumnList()->empty()) << c.what;
    }
}

} // namespace
} // namespace Velmora
