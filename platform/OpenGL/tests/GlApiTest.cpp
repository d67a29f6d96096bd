/*
 * Swaps the OpenGL function table for a counting one and back, using table addresses to show which
 * one GetApi answers with.
 */
#include "OpenGL/GlApi.h"

#include <gtest/gtest.h>

namespace Velmora::Gl {
namespace {

int g_clears = 0;
void CountClear(GLbitfield) {
    ++g_clears;
}

TEST(GlApiTest, InstalledTableAnswersUntilRemoved) {
    g_clears = 0;
    EXPECT_EQ(&GetApi(), &SystemApi());
    EXPECT_NE(SystemApi().Clear, nullptr);
    EXPECT_NE(SystemApi().Perspective, nullptr);

    Api counting = SystemApi();
    counting.Clear = CountClear;
    InstallApi(&counting);
    EXPECT_EQ(&GetApi(), &counting);
    GetApi().Clear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(g_clears, 1);

    // The installed table is a local, so it is removed before the test returns.
    InstallApi(nullptr);
    EXPECT_EQ(&GetApi(), &SystemApi());
}

} // namespace
} // namespace Velmora::Gl
