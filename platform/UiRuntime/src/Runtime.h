// The runtime's own state as the other parts of the window system see it.
#pragma once

#include <cstdint>
#include <memory>

namespace Velmora::Ui {

// True on the UI thread of a started runtime: the only thread that may own windows that can be shown.
bool IsUiThread();
bool IsRuntimeStarted();
class ThreadQueue;
// The UI thread's queue, where input goes; null while the runtime is not running.
std::shared_ptr<ThreadQueue> UiQueue();
// Something shown changed (a window's pixels, place, order or looks): the screen is to be composed
// and presented again. Any thread.
void ScreenChanged();
// Moves on with every ScreenChanged.
uint64_t ScreenGeneration();

} // namespace Velmora::Ui
