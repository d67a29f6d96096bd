// Property sets: encodings, text forms, copying and merging; class codes; notification records.
#include "sources/PKRNotification.h"
#include "sources/PKRPropertySet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace Velmora {
namespace {

TEST(PKRPropertySetTest, StringListEncoding) {
    PKRPropertySet set;
    std::vector<std::u16string> list = {u"a", u"bc"};
    ASSERT_TRUE(set.SetStringList(1, &list));
    int32_t type = 0, size = 0;
    const void* data = nullptr;
    ASSERT_TRUE(set.GetValue(1, type, size, data));
    EXPECT_EQ(type, PKRPropertyStringList);
    ASSERT_EQ(size, 14);
    const char16_t expected[] = {u'a', 0, u'b', u'c', 0, 0, 0};
    EXPECT_EQ(std::memcmp(data, expected, 14), 0);
    std::vector<std::u16string> read;
    set.GetValueAsStrings(&read, 1);
    EXPECT_EQ(read, list);
    EXPECT_EQ(std::u16string(set.GetValueAsText(1)), u"a");

    ASSERT_TRUE(set.SetStringList(2, nullptr));
    ASSERT_TRUE(set.GetValue(2, type, size, data));
    EXPECT_EQ(size, 2);
    std::vector<std::u16string> empty = {};
    ASSERT_TRUE(set.SetStringList(3, &empty));
    ASSERT_TRUE(set.GetValue(3, type, size, data));
    EXPECT_EQ(size, 4);
    for (int32_t id : {2, 3}) {
        set.GetValueAsStrings(&read, id);
        EXPECT_TRUE(read.empty()) << id;
    }
}

TEST(PKRPropertySetTest, TextsOfValues) {
    PKRPropertySet set;
    Os::FileTime time{1, 2};
    set.SetBool(1, true);
    set.SetFileTime(2, &time);
    set.SetInt64(3, -1234567890123LL);
    set.SetInt(4, -42);
    set.SetString(5, nullptr);
    set.SetString(6, u"text");
    for (int32_t id : {1, 2, 3}) {
        EXPECT_EQ(std::u16string(set.GetValueAsText(id)), u"") << id;
    }
    EXPECT_EQ(std::u16string(set.GetValueAsText(4)), u"-42");
    EXPECT_EQ(std::u16string(set.GetValueAsText(5)), u"");
    EXPECT_EQ(std::u16string(set.GetValueAsText(6)), u"text");
    EXPECT_EQ(set.GetValueAsText(7), nullptr);
    // As the sources give a property: a 64-bit number in decimal, the rest as above.
    const std::pair<int32_t, const char16_t*> shown[] = {{1, u""},   {2, u""},     {3, u"-1234567890123"},
                                                         {4, u"-42"}, {6, u"text"}, {7, u""}};
    for (const auto& [id, text] : shown) {
        EXPECT_EQ(set.GetValueAsDisplayText(id), text) << id;
    }
    // As the listing tools print it: a bool 0 or 1, a FILETIME its count of 100 ns.
    const std::pair<int32_t, const char16_t*> listed[] = {{1, u"1"},   {2, u"8589934593"}, {3, u"-1234567890123"},
                                                          {4, u"-42"}, {6, u"text"},       {7, u""}};
    for (const auto& [id, text] : listed) {
        EXPECT_EQ(set.GetValueAsListingText(id), text) << id;
    }

    std::vector<std::u16string> strings;
    set.GetValueAsStrings(&strings, 3);
    EXPECT_EQ(strings, std::vector<std::u16string>{u"-1234567890123"});
    set.GetValueAsStrings(&strings, 1);
    EXPECT_EQ(strings, std::vector<std::u16string>{u""});
    set.GetValueAsStrings(&strings, 7);
    EXPECT_TRUE(strings.empty());

    // Getters of another type give the neutral value.
    EXPECT_EQ(set.GetInt(3), 0);
    EXPECT_EQ(set.GetInt64(4), 0);
    EXPECT_FALSE(set.GetBool(4));
    EXPECT_EQ(set.GetFileTime(3), nullptr);
    ASSERT_NE(set.GetFileTime(2), nullptr);
    EXPECT_EQ(set.GetFileTime(2)->dwHighDateTime, 2u);
    EXPECT_TRUE(set.GetBool(1));
    EXPECT_EQ(set.GetInt64(3), -1234567890123LL);

    // Each thread has its own buffer for the texts of numbers.
    const char16_t* mine = set.GetValueAsText(4);
    std::thread([&] { EXPECT_EQ(std::u16string(set.GetValueAsText(4)), u"-42"); }).join();
    EXPECT_EQ(std::u16string(mine), u"-42");
}

TEST(PKRPropertySetTest, ReplacingValuesAndTheirOwnBytes) {
    PKRPropertySet set;
    set.SetInt(1, 5);
    set.SetString(1, u"twelve bytes"); // now on the heap
    set.SetInt(1, 6);                  // back inline
    EXPECT_EQ(set.GetInt(1), 6);
    set.SetString(2, u"same");
    int32_t type = 0, size = 0;
    const void* data = nullptr;
    ASSERT_TRUE(set.GetValue(2, type, size, data));
    EXPECT_TRUE(set.SetValue(2, type, size, data));
    EXPECT_EQ(std::u16string(set.GetValueAsText(2)), u"same");
    EXPECT_TRUE(set.Remove(2));
    EXPECT_FALSE(set.Remove(2));
    EXPECT_FALSE(set.Exists(2));
}

TEST(PKRPropertySetTest, AssignMergesAndAssignmentReplaces) {
    PKRPropertySet source;
    source.SetString(1, u"from source");
    source.SetInt(2, 2);
    PKRPropertySet merged;
    merged.SetString(1, u"old");
    merged.SetInt(3, 3);
    PKRPropertySet replaced;
    replaced.SetInt(3, 3);

    merged.Assign(source);
    replaced = source;
    EXPECT_TRUE(merged.Exists(3));
    EXPECT_FALSE(replaced.Exists(3));
    for (const PKRPropertySet* set : {&merged, &replaced}) {
        EXPECT_EQ(std::u16string(set->GetValueAsText(1)), u"from source");
        EXPECT_EQ(set->GetInt(2), 2);
        // The copies own their blocks.
        EXPECT_NE(set->GetValueAsText(1), source.GetValueAsText(1));
    }
    PKRPropertySet copy(source);
    PKRPropertySet& same = merged;
    merged = same;
    EXPECT_EQ(copy.GetInt(2), 2);
    EXPECT_EQ(std::u16string(merged.GetValueAsText(1)), u"from source");
}

TEST(PKRPropertySetTest, ClassCodes) {
    struct Case {
        const char16_t* code;
        bool item, folder, ending4;
    };
    const Case cases[] = {
        {u"503", true, false, false}, {u"403", false, true, false}, {u"300", true, false, false},
        {u"104", false, false, true}, {u"", false, false, false},   {nullptr, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PKRIsItemClassCode(c.code), c.item) << (&c - cases);
        EXPECT_EQ(PKRIsFolderClassCode(c.code), c.folder) << (&c - cases);
        EXPECT_EQ(PKRIsClassCodeEnding4(c.code), c.ending4) << (&c - cases);
    }
}

TEST(PKRNotificationTest, Constructors) {
    PKRNotification bare(PKRNotifyListingEnded);
    EXPECT_EQ(bare.url, u"");
    EXPECT_TRUE(bare.urls.empty());
    EXPECT_EQ(bare.param, 0);
    PKRNotification folder(PKRNotifyReadAgain, u"file:///C:/", 401);
    EXPECT_EQ(folder.param, 401);
    PKRNotification items(PKRNotifyItemsRemoved, u"file:///C:/", {u"file:///C:/a"}, 0);
    items.SetUrl(u"file:///D:/");
    EXPECT_EQ(items.url, u"file:///D:/");
    EXPECT_EQ(items.urls.size(), 1u);
}

} // namespace
} // namespace Velmora
