// A stand-in for the resident help host: a window of the test's own, published under the host's
// mapping name as the real host publishes its window, that writes down the help requests (1545) it
// is sent. While it lives the application has a help file, so the dialogs' help buttons ask it.
#pragma once

#include "ReelcraftShell/HtmlHelpLauncher.h"

#include "Mfc/AfxWin.h"
#include "os/NamedMapping.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace Velmora::PagesTesting {

// The Help button of the pages' dialogs.
inline constexpr int kHelpButton = 1006;

class HelpHostDouble final : public CWnd {
public:
    HelpHostDouble() {
        CreateEx(0, nullptr, u"HelpHostDouble", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU());
        bool existed = false;
        if (m_hWnd && m_mapping.Create(kHelpHostMapping, sizeof(uint32_t), existed) && !existed) {
            const uint32_t handle = m_hWnd.Value();
            std::memcpy(m_mapping.Data(), &handle, sizeof handle);
            m_published = true;
        }
        ContextHelpViewer::SetHelpFilePath(u"Reelcraft.chm");
    }
    ~HelpHostDouble() override {
        ContextHelpViewer::SetHelpFilePath(CString());
        m_mapping.Close();
        DestroyWindow();
    }
    HelpHostDouble(const HelpHostDouble&) = delete;
    HelpHostDouble& operator=(const HelpHostDouble&) = delete;

    bool Published() const { return m_published; }
    // The help ids of the context-help requests (command 15) received so far.
    std::vector<DWORD> ContextHelpIds() const {
        std::vector<DWORD> ids;
        for (const auto& [command, value] : m_requests) {
            if (command == 15) {
                ids.push_back(static_cast<DWORD>(value));
            }
        }
        return ids;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_HELP_HOST_REQUEST) {
            m_requests.emplace_back(wParam, lParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    Os::NamedMapping m_mapping;
    bool m_published = false;
    std::vector<std::pair<WPARAM, LPARAM>> m_requests;
};

} // namespace Velmora::PagesTesting
