// The runtime's own state as the other parts of the window system see it.
#pragma once

namespace Velmora::Ui {

// True on the UI thread of a started runtime: the only thread that may own windows that can be shown.
bool IsUiThread();
bool IsRuntimeStarted();

} // namespace Velmora::Ui
