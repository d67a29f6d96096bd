// The host program's window as the executor talks to it: messages sent (the host answers) or posted.
#pragma once

#include "UiRuntime/Handles.h"

#include <cstdint>
#include <memory>

namespace Velmora {

// The messages the executor gives its host program.
enum HostMessage : uint32_t {
    kHostAliveCheck = 1025,        // sent: wParam the alive-check interval in ms
    kHostShowProgress = 1026,      // posted
    kHostConvertingProgress = 1028, // posted: progress, remaining seconds
    kHostWritingProgress = 1029,   // posted: progress, remaining seconds
    kHostConfirmCancel = 1031,     // sent: wParam the authoring stage; 6 lets the cancel proceed
    kHostAuthoringEnded = 1032,    // sent: 27 or 28, the host status
    kHostAuthoringFailed = 1033,   // sent: the result code, the host status
    kHostEnd = 1034,               // sent for request 31, else posted: the authoring-running flag
};

// The answer of the host that lets a cancel proceed.
inline constexpr intptr_t kHostCancelConfirmed = 6;

class HostWindow {
public:
    virtual ~HostWindow();
    virtual intptr_t Send(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
    virtual void Post(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
};

// The host window of the UI runtime (SendMessageW, PostMessageW).
std::unique_ptr<HostWindow> MakeRuntimeHostWindow(HWND window);

} // namespace Velmora
