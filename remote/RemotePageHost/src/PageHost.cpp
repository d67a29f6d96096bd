#include "PageHost.h"

#include "Utility/LCurrentVersionRegistryWriter.h"

#include "CoreKit/LString.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "os/ProgramFile.h"

#include <cstdio>
#include <exception>

namespace Velmora::RemotePage {
namespace {
constexpr UINT kBackspace = 8;
constexpr short kBrowserBack = 166;
} // namespace

std::optional<short> RemoteKey(UINT virtualKey) {
    switch (virtualKey) {
    case 13: // Enter
    case 32: // Space
    case 37: // the arrows
    case 38:
    case 39:
    case 40:
        return static_cast<short>(virtualKey);
    case kBackspace:
        return kBrowserBack;
    default:
        return std::nullopt;
    }
}

bool SetMissingAuthoringAppPath(const std::u16string& folder) {
    try {
        LCurrentVersionRegistryWriter general{LString(u"\\General")};
        LString path;
        if (general.Load(LString(u"AuthoringAppPath"), path) && path.GetLength() > 0) {
            return false;
        }
        return general.Save(LString(u"AuthoringAppPath"), LString((folder + u"/BuildHostExe").c_str()));
    } catch (const std::exception&) {
        return false; // no current version is known: nothing to name it under
    }
}

BEGIN_MESSAGE_MAP(CRemotePageWnd, CWnd)
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_CLOSE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CRemotePageWnd::CreatePage() {
    if (!CreateEx(0, AfxRegisterWndClass(0), u"Remote page", WS_POPUP | WS_VISIBLE, 0, 0, kPageWidth, kPageHeight,
                  HWND(), HMENU())) {
        return FALSE;
    }
    CRect client;
    GetClientRect(&client);
    if (!m_control.Create(this, client, 1)) {
        DestroyWindow();
        return FALSE;
    }
    SetFocus();
    return TRUE;
}

void CRemotePageWnd::OnKeyDown(UINT key, UINT, UINT) {
    if (const std::optional<short> remote = RemoteKey(key)) {
        m_control.KeyDown(*remote);
    }
}

void CRemotePageWnd::OnKeyUp(UINT key, UINT, UINT) {
    if (const std::optional<short> remote = RemoteKey(key)) {
        m_control.KeyUp(*remote);
    }
}

void CRemotePageWnd::OnClose() {
    m_control.Unload();
    DestroyWindow();
}

void CRemotePageWnd::OnDestroy() {
    CWnd::OnDestroy();
    PostQuitMessage(0);
}

namespace {
class PageHostApp : public CWinApp {
public:
    PageHostApp() : CWinApp(u"RemotePageHost") {}
};
} // namespace

int Run() {
    if (!StartUiRuntime(UiRuntimeOptionsFromEnvironment())) {
        std::fprintf(stderr, "RemotePageHost: the UI runtime did not start\n");
        return 1;
    }
    SetMissingAuthoringAppPath(Os::ProgramFolder());
    int result = 1;
    {
        PageHostApp app;
        CRemotePageWnd page;
        if (page.CreatePage()) {
            MSG message{};
            while (GetMessageW(&message, HWND(), 0, 0) > 0) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            result = static_cast<int>(message.wParam);
        }
    }
    StopUiRuntime();
    return result;
}

} // namespace Velmora::RemotePage
