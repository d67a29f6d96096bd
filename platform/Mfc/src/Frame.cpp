// Frames and views: LoadFrame from a resource id, command routing through the active view, the
// frame and the application, menu items updated as they drop.
#include "Mfc/AfxCtrls.h"
#include "Mfc/AfxWin.h"

#include "Resources/ResourceModule.h"

namespace Velmora {

// Builds frame windows from resources, routes commands and keeps menu items up to date. LoadFrame
// gathers title, icon and menu under a single resource id and hands them to Create, which loads
// the menu into m_hMenu. Commands go to the active view, then the frame, then the application, and
// the update of a dropping menu takes the frame as its target. When the window goes, PostNcDestroy
// releases the menu and deletes the frame.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_MESSAGE(WM_IDLEUPDATECMDUI, &CFrameWnd::OnIdleUpdateCmdUI)
ON_WM_INITMENUPOPUP()
ON_WM_CLOSE()
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;

BOOL CFrameWnd::Create(const char16_t* className, const char16_t* title, DWORD style, const RECT& rect,
                       CWnd* parent, const char16_t* menuName, DWORD exStyle, void*) {
    if (menuName) {
        HINSTANCE module = AfxFindResourceHandle(menuName, RT_MENU);
        m_hMenu = LoadMenuW(module, menuName);
    }
    if (!className) {
        // A class background may be a system colour index plus one in place of a brush; the one
        // keeps index 0 apart from no brush.
        className = AfxRegisterWndClass(CS_DBLCLKS, LoadCursorW(nullptr, IDC_ARROW),
                                        HBRUSH(static_cast<uint32_t>(COLOR_WINDOW + 1)));
    }
    // a frame's menu stays the frame's own: the program draws its pop-ups from it
    return CreateEx(exStyle, className, title, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : HWND(), HMENU(), nullptr);
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, void* context) {
    m_nIDHelp = resourceId;
    CString title;
    title.LoadString(resourceId);
    // The resource string may hold several parts separated by newlines, and only the first is the
    // caption: "Editor\nDoc" gives "Editor".
    const int newline = title.Find(u'\n');
    if (newline >= 0) {
        title = title.Left(newline);
    }
    const char16_t* name = MAKEINTRESOURCEW(static_cast<WORD>(resourceId));
    HINSTANCE module = AfxFindResourceHandle(name, RT_GROUP_ICON);
    HICON icon = module && FindResourceW(module, name, RT_GROUP_ICON) ? LoadIconW(module, name) : HICON();
    const char16_t* className = AfxRegisterWndClass(CS_DBLCLKS, LoadCursorW(nullptr, IDC_ARROW),
                                                    HBRUSH(static_cast<uint32_t>(COLOR_WINDOW + 1)), icon);
    HINSTANCE menuModule = AfxFindResourceHandle(name, RT_MENU);
    // Checked beforehand, so a frame without a menu resource is created with no menu name and no
    // load is tried.
    const bool hasMenu = menuModule && FindResourceW(menuModule, name, RT_MENU);
    if (!Create(className, title, style, RECT{0, 0, 640, 480}, parent, hasMenu ? name : nullptr, 0,
                context)) {
        return FALSE;
    }
    // The first frame becomes the thread's main window; later ones leave it alone.
    if (CWinThread* thread = AfxGetThread(); thread && !thread->m_pMainWnd) {
        thread->m_pMainWnd = this;
    }
    return TRUE;
}

// The view comes first, so it can take over a command that the frame or the application also
// handles.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) {
        return TRUE;
    }
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) {
        return TRUE;
    }
    if (CWinApp* app = AfxGetApp()) {
        if (app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) {
            return TRUE;
        }
    }
    return FALSE;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    // the frame's own children that take part are updated by SendMessageToDescendants
    return 0;
}

void CFrameWnd::OnInitMenuPopup(CMenu* menu, UINT, BOOL systemMenu) {
    if (systemMenu || !menu) {
        return;
    }
    CCmdUI state;
    state.m_pMenu = menu;
    state.m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = menu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0 || state.m_nID == UINT(-1)) {
            continue; // separators and sub-menus
        }
        // An item without a handler may be disabled automatically if the frame allows it, but ids
        // from 0xF000 up are left out of that.
        state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
    }
}

void CFrameWnd::OnClose() {
    DestroyWindow();
}

// The frame must have been created with new, and nothing may touch it after this call.
void CFrameWnd::PostNcDestroy() {
    if (m_hMenu) {
        DestroyMenu(m_hMenu);
        m_hMenu = HMENU();
    }
    delete this; // frames live on the heap and go with their window
}

// Climbs the parent chain, so a view nested in other windows still finds its frame. Windows
// without a permanent object are passed over, and null means no frame was found.
CFrameWnd* CView::GetParentFrame() const {
    for (HWND window = ::Velmora::GetParent(m_hWnd); window; window = ::Velmora::GetParent(window)) {
        if (CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(window))) {
            return frame;
        }
    }
    return nullptr;
}

} // namespace Velmora
