// TRegistry's finds and writes on the test's own user hive: values found by kind and size.
#include "TBaseU/TSystemInfo.h"

#include "os/Registry.h"

#include <gtest/gtest.h>

#include <string>

using namespace Velmora;

// Takes one key of the current user through its life: a plain open fails, a creating open writes
// two values, and a second plain open reads them back through the finds. Writing and reading use
// separate opens, so the values must outlast Close. The first check relies on the key being absent
// when the test starts.
TEST(TRegistry, FindsValuesByKindAndSizeAndWritesThem) {
    const char16_t* key = u"Software\\TRegistryTest\\Find";
    TRegistry registry;
    EXPECT_FALSE(registry.Open(TRegistry::Root::CurrentUser, key,
                               false)); // not there yet, and not made by a plain open
    EXPECT_FALSE(registry.IsOpen());
    EXPECT_FALSE(registry.WriteUInt32(u"n", 1));
    ASSERT_TRUE(registry.Open(TRegistry::Root::CurrentUser, key, true));
    ASSERT_TRUE(registry.WriteUInt32(u"count", 0xFFFFFFFFu));
    ASSERT_TRUE(registry.WriteString(u"name", u"Chapter 1")); // 10 units with the terminator: 20 bytes
    registry.Close();

    ASSERT_TRUE(registry.Open(TRegistry::Root::CurrentUser, key, false));
    struct Case {
        const char16_t* name;
        uint32_t type, size;
        bool found;
    };
    // The size has to cover a text's terminator: 18 bytes hold the nine characters of the name
    // alone and are refused, 20 are accepted.
    const Case cases[] = {
        {u"count", Os::REG_DWORD, 4, true},  {u"COUNT", Os::REG_DWORD, 4, true}, // names compare without case
        {u"count", Os::REG_DWORD, 3, false},                                     // does not fit
        {u"count", Os::REG_SZ, 512, false},                                      // another kind
        {u"name", Os::REG_SZ, 20, true},     {u"name", Os::REG_SZ, 18, false},
        {u"name", Os::REG_DWORD, 4, false},  {u"missing", Os::REG_DWORD, 4, false},
    };
    for (const Case& each : cases) {
        // Copying 16-bit units into chars keeps these names readable because they are plain ASCII.
        SCOPED_TRACE(std::string(each.name, each.name + std::char_traits<char16_t>::length(each.name)));
        EXPECT_EQ(registry.FindItem(each.name, each.type, each.size), each.found);
    }
    uint32_t number = 7;
    EXPECT_TRUE(registry.FindUInt32(u"count", number));
    EXPECT_EQ(number, 0xFFFFFFFFu);
    // Reset to a value the registry does not hold, so a failed find that still wrote its output
    // would show.
    number = 7;
    EXPECT_FALSE(registry.FindUInt32(u"name", number));
    EXPECT_EQ(number, 7u);
    std::u16string text = u"before";
    EXPECT_TRUE(registry.FindString(u"name", text));
    EXPECT_EQ(text, u"Chapter 1");
    text = u"before";
    EXPECT_FALSE(registry.FindString(u"count", text));
    EXPECT_EQ(text, u"before");
    registry.Close();
    EXPECT_FALSE(registry.FindItem(u"count", Os::REG_DWORD, 4));
}
