// Test set-up: the pinned font configuration and fixed text rendering.
#pragma once

#include <gtest/gtest.h>

namespace UiTest {

// Points fontconfig at the tests' own configuration (before any font is used in the process) and
// fixes the rendering: grey antialiasing, no hinting, unhinted metrics.
void PinFonts(const char* configuration = VELMORA_UI_TEST_FONTS_CONF);

class PinnedFontsTest : public testing::Test {
protected:
    void SetUp() override { PinFonts(); }
};

} // namespace UiTest
