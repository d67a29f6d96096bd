// The host program's window through the UI runtime's messages.
#include "HostWindow.h"

#include "UiRuntime/Messages.h"

namespace Velmora {
namespace {

// Passes the executor's messages on to one window: a sent message waits for the window's answer
// and returns it, a posted one is queued and returns at once with no answer.
class RuntimeHostWindow : public HostWindow {
public:
    explicit RuntimeHostWindow(HWND window) : m_window(window) {}
    intptr_t Send(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
        return static_cast<intptr_t>(SendMessageW(m_window, message, static_cast<WPARAM>(wParam),
                                                  static_cast<LPARAM>(lParam)));
    }
    void Post(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
        PostMessageW(m_window, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
    }

private:
    // Not owned: the handle is never destroyed here.
    HWND m_window;
};

} // namespace

HostWindow::~HostWindow() = default;

std::unique_ptr<HostWindow> MakeRuntimeHostWindow(HWND window) {
    return std::make_unique<RuntimeHostWindow>(window);
}

} // namespace Velmora
