// Named modal loops, the driver of a thread's idle loops, and box announcements.
#include "UiRuntime/Driver.h"
#include "UiRuntime/NonClientScrollBars.h"

#include "InputQueue.h"
#include "ThreadQueue.h"

#include <atomic>

namespace Velmora {

namespace Ui {

namespace {

// Each thread has its own driver. While it is null, DriveIdle returns false and AnnounceBox does
// nothing.
thread_local UiDriver* t_driver = nullptr;

} // namespace

bool HasDriver() {
    return t_driver != nullptr;
}

bool DriveIdle(bool again) {
    return t_driver && t_driver->OnLoopIdle(again);
}

} // namespace Ui

// The names form a stack on the calling thread's queue, so scopes must end on the same thread,
// innermost first.
UiLoopScope::UiLoopScope(std::u16string name) {
    Ui::CurrentQueue()->input.loops.push_back(std::move(name));
}

UiLoopScope::~UiLoopScope() {
    std::vector<std::u16string>& loops = Ui::CurrentQueue()->input.loops;
    if (!loops.empty()) {
        loops.pop_back();
    }
}

std::vector<std::u16string> CurrentUiLoops() {
    return Ui::CurrentQueue()->input.loops;
}

// Returns the driver it replaces so that a caller can put it back. Ownership stays with the
// caller.
UiDriver* SetUiDriver(UiDriver* driver) {
    UiDriver* previous = Ui::t_driver;
    Ui::t_driver = driver;
    return previous;
}

// Without a driver, `end` is dropped and never called.
void AnnounceBox(const UiBoxInfo& box, std::function<void(int answer)> end) {
    if (Ui::t_driver) {
        Ui::t_driver->OnBoxAnnounced(box, std::move(end));
    }
}

namespace {
std::atomic<NonClientScrollBars*> g_scrollBars{nullptr};
} // namespace

// One provider serves the whole process. PaintFrame fetches it afresh for each paint.
NonClientScrollBars* SetNonClientScrollBars(NonClientScrollBars* provider) {
    return g_scrollBars.exchange(provider);
}

NonClientScrollBars* GetNonClientScrollBars() {
    return g_scrollBars.load();
}

} // namespace Velmora
