// Shared pieces of the window tests: a started headless runtime on a hand-moved test clock, a class
// whose procedure logs what it gets, scratch files and PNG pixels.
#pragma once

#include "PinnedFonts.h"

#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "os/Clock.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace UiTest {

class HandClock : public Velmora::Os::TestClock {
public:
    uint64_t NowMilliseconds() override { return now.load(); }
    void Advance(uint64_t ms) { now += ms; }
    std::atomic<uint64_t> now{100000};
};

// One message as the logging procedure saw it.
struct Logged {
    Velmora::HWND window;
    Velmora::UINT message;
    Velmora::WPARAM wParam;
    Velmora::LPARAM lParam;
    bool inSend;           // InSendMessage() while it was handled
    Velmora::DWORD thread; // the thread that handled it
};

// The log of the logging class, shared by every thread.
class MessageLog {
public:
    void Add(const Logged& entry);
    std::vector<Logged> Entries() const;
    // The messages (of `window`, or all) in order, keeping only those in `kept` (empty: all).
    std::vector<Velmora::UINT> Messages(Velmora::HWND window = {},
                                        const std::vector<Velmora::UINT>& kept = {}) const;
    void Clear();

private:
    mutable std::mutex m_lock;
    std::vector<Logged> m_entries;
};

MessageLog& Log();
// The logging class's name: its procedure logs every message, answers the test's answers (below),
// and otherwise calls DefWindowProcW.
const char16_t* LoggingClass();
// Answers the procedure gives: WM_CREATE's (0 or -1) and that of WM_USER + 1.
extern std::atomic<Velmora::LRESULT> g_createAnswer;
extern std::atomic<Velmora::LRESULT> g_userAnswer;

// Registers a class of `name` with `procedure`, `background` and `extraBytes` window bytes.
bool RegisterTestClass(const char16_t* name, Velmora::WNDPROC procedure, Velmora::HBRUSH background,
                       int extraBytes = 0);

// A file name in the test's temporary folder.
std::u16string ScratchFile(const char16_t* name);
// The colour of a PNG's pixel as 0x00RRGGBB, read back through Cairo's PNG reader.
uint32_t PngPixel(const std::u16string& path, int x, int y, int* width = nullptr, int* height = nullptr);

// Copies a snapshot into $VELMORA_KEEP_SNAPSHOTS when that is set, for a person to look at.
void KeepSnapshot(const std::u16string& path);

// Handles every message waiting for the calling thread; returns how many it took.
int PumpAll();

// A started headless runtime and an installed test clock for each test.
class WindowTest : public PinnedFontsTest {
protected:
    void SetUp() override;
    void TearDown() override;
    HandClock m_clock;
};

} // namespace UiTest
