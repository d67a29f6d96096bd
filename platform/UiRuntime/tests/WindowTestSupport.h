// Shared pieces of the window tests: a started headless runtime on a hand-moved test clock, scratch
// files and PNG pixels (the logging class: MessageLog.h).
#pragma once

#include "MessageLog.h"
#include "PinnedFonts.h"

#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "OsDoubles/TestClock.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace UiTest {

class HandClock : public Velmora::Os::TestClock {
public:
    uint64_t NowMilliseconds() override { return now.load(); }
    void Advance(uint64_t ms) { now += ms; }
    std::atomic<uint64_t> now{100000};
};

// A file name in the test's temporary folder.
std::u16string ScratchFile(const char16_t* name);
// The colour of a PNG's pixel as 0x00RRGGBB, read back through Cairo's PNG reader.
uint32_t PngPixel(const std::u16string& path, int x, int y, int* width = nullptr, int* height = nullptr);

// Copies a snapshot into $VELMORA_KEEP_SNAPSHOTS when that is set, for a person to look at.
void KeepSnapshot(const std::u16string& path);

// A started headless runtime and an installed test clock for each test.
class WindowTest : public PinnedFontsTest {
protected:
    void SetUp() override;
    void TearDown() override;
    HandClock m_clock;
};

} // namespace UiTest
