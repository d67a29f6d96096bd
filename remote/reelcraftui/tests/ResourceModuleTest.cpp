// The control's resource module: its string table and the property page's template.
#include "Resources/ResourceModule.h"

#include <gtest/gtest.h>

#include <string>

namespace Velmora {
namespace {

TEST(ReelcraftuiResourcesTest, StringsAndThePageTemplate) {
    const HMODULE module = LoadResourceModule(u"reelcraftuiRes.dll");
    ASSERT_TRUE(module);
    struct Case {
        UINT id;
        std::u16string text;
    };
    const Case cases[] = {{4, u"trebuchet MS"}, {5, u"7Sort by name"}, {38, u"0-"}, {78, u"7No shows have been recorded."},
                          {82, u"8Initializing..."}, {85, u" Ch %s"},
                          {30, u"7The DVD was created successfully!\nThe disc will be ejected."}};
    for (const Case& c : cases) {
        char16_t buffer[512] = {};
        ASSERT_GT(LoadStringW(module, c.id, buffer, 512), 0) << c.id;
        EXPECT_EQ(std::u16string(buffer), c.text) << c.id;
    }
    EXPECT_TRUE(FindResourceW(module, MAKEINTRESOURCEW(200), RT_DIALOG));
    FreeResourceModule(module);
}

} // namespace
} // namespace Velmora
