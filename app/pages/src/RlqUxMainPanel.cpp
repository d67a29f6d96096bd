// The page panel base and the spin lock guard.
#include "ReelcraftPages/RlqUxMainPanel.h"

#include "ReelcraftPages/RlqUxMainTopPagePanel.h"

#include "ReelcraftShell/ShellNames.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "CoreKit/Log.h"
#include "Utility/LCommandResult.h"

#include <chrono>
#include <thread>

namespace Velmora {

// The panel's message-only window: every message goes to the panel first.
class RlqUxMainPanel::PanelWnd : public MsgWnd {
public:
    explicit PanelWnd(RlqUxMainPanel& panel) : m_panel(panel) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        bool handled = false;
        const LRESULT result = m_panel.OnPanelMessage(message, wParam, lParam, handled);
        return handled ? result : MsgWnd::WindowProc(message, wParam, lParam);
    }

private:
    RlqUxMainPanel& m_panel;
};

RlqUxMainPanel::RlqUxMainPanel() = default;

RlqUxMainPanel::~RlqUxMainPanel() {
    if (m_window && m_window->m_hWnd) {
        m_window->DestroyWindow();
    }
}

void RlqUxMainPanel::OnSettingsChanged() {}

LRESULT RlqUxMainPanel::ShowErrorMessage(WPARAM error, LPARAM) {
    // The error message handler of the program maps the code to its message.
    LFILE_LOG(u"RlqUxMainPanel: core error %u\n", static_cast<unsigned>(error));
    return 0;
}

CWnd* RlqUxMainPanel::GetPanelWindow() {
    return m_windowCreated && m_window ? m_window.get() : nullptr;
}

void RlqUxMainPanel::GetClassNames(std::vector<CString>& names) {
    CUxItemPlain::GetClassNames(names);
    names.emplace_back(u"RlqUxMainPanel");
}

BOOL RlqUxMainPanel::ExistClassName(LPCTSTR className) {
    return CString(className) == CString(u"RlqUxMainPanel") || CUxItemPlain::ExistClassName(className);
}

CUxStageCustom* RlqUxMainPanel::GetStageCustom() const {
    return dynamic_cast<CUxStageCustom*>(GetUxStage());
}

ILDiscFlowKeeper* RlqUxMainPanel::GetDiscFlowKeeper() {
    CUxStageCustom* stage = GetStageCustom();
    return stage ? stage->GetDiscFlowKeeper() : nullptr;
}

bool RlqUxMainPanel::EnterPanel() {
    bool created = false;
    if (!m_windowCreated) {
        m_window = std::make_unique<PanelWnd>(*this);
        if (m_window->CreateMessageWindow()) {
            m_windowCreated = 1;
            created = true;
        }
    }
    m_gaugeTimer = AddTimer(10000);
    if (CWnd* main = AfxGetMainWnd()) {
        main->PostMessage(Reelcraft::WM_UPDATE_RESIZE_BOX, 1, 1);
    }
    return created;
}

bool RlqUxMainPanel::DestroyPanelWindow() {
    bool existed = false;
    if (m_windowCreated) {
        m_windowCreated = 0;
        m_window->DestroyWindow();
        existed = true;
    }
    if (m_gaugeTimer) {
        ReleaseTimer(m_gaugeTimer);
        m_gaugeTimer = 0;
    }
    return existed;
}

void RlqUxMainPanel::OnTimer(UINT id) {
    CUxItemPlain::OnTimer(id);
}

LRESULT RlqUxMainPanel::OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    if (message == Reelcraft::WM_CORE_ERROR) {
        handled = true;
        return ShowErrorMessage(wParam, lParam);
    }
    return 0;
}

void RlqUxMainPanel::update(QelObservable&, void* record) {
    if (!m_windowCreated || !record) {
        return;
    }
    const auto* result = static_cast<const LCommandResult*>(record);
    const int32_t command = static_cast<int32_t>(result->GetCommandId());
    if (command == 9003) {
        std::this_thread::yield();
        m_saving = 0;
    }
    if (command == 9001) {
        if (CUxStageCustom* stage = GetStageCustom()) {
            stage->busy = false;
        }
        m_window->PostMessage(Reelcraft::WM_PROJECT_RENEWED, 0, 0);
    }
    if (result->GetResult() == COMMAND_RESULT_FAILED && reportFailures) {
        m_window->PostMessage(Reelcraft::WM_CORE_ERROR, static_cast<WPARAM>(result->GetError()), 0);
    }
}

SpinLockGuard::SpinLockGuard(volatile int32_t* lock) : m_lock(lock) {
    while (__atomic_exchange_n(m_lock, 1, __ATOMIC_ACQUIRE) != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

SpinLockGuard::~SpinLockGuard() {
    __atomic_exchange_n(m_lock, 0, __ATOMIC_RELEASE);
}

void RegisterPageClasses() {
    CUxClassFactoryCustom::RegisterItemClass(
        u"RlqUxMainTopPagePanel", [] { return static_cast<CUxItem*>(new RlqUxMainTopPagePanel()); });
}

} // namespace Velmora
