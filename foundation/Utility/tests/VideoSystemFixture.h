// Test fixtures that choose the process video system for a test and restore "none" after it.
#pragma once

#include "Utility/LVideoTime.h"

#include <gtest/gtest.h>

namespace Velmora::Testing {

class VideoSystemTest : public ::testing::Test {
protected:
    void TearDown() override { LVideoTime::SetVideoSystem(VS_UNKNOWN); }
    static void Choose(VIDEO_SYSTEM system) { LVideoTime::SetVideoSystem(system); }
};

class NtscTest : public VideoSystemTest {
protected:
    void SetUp() override { Choose(VS_NTSC); }
};

class PalTest : public VideoSystemTest {
protected:
    void SetUp() override { Choose(VS_PAL); }
};

// Runs `action` and expects an exception of type `Expected` whose message is `message`.
template <class Expected, class Action> void ExpectThrowWithMessage(Action action, const char* message) {
    try {
        action();
        ADD_FAILURE() << "expected an exception with the message " << message;
    } catch (const Expected& error) {
        EXPECT_STREQ(error.what(), message);
    }
}

} // namespace Velmora::Testing
