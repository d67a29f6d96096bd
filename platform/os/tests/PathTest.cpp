// Native path conversion with the surrogate escape.
#include "os/Path.h"

#include <gtest/gtest.h>

namespace {

using namespace Velmora::Os;

TEST(NativePath, BytesThatAreNotUtf8SurviveARoundTrip) {
    const std::string cases[] = {"/home/user/Movie.avi", "/tmp/\xC3\xA9t\xC3\xA9", "/tmp/latin1-\xE9-name",
                                 "/tmp/\xFF\xFE", "/tmp/\xF0\x9F\x98\x80"};
    for (const std::string& native : cases) {
        EXPECT_EQ(ToNativePath(FromNativePath(native)), native);
    }
    EXPECT_EQ(FromNativePath("a\xE9"), std::u16string(u"a") + char16_t(0xDCE9));
    EXPECT_EQ(FromNativePath("\xC3\xA9"), u"\u00e9");
}

} // namespace
