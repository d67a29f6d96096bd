// The application framework over the UI runtime and the system controls: module and thread state,
// command targets with message maps, `CWnd` with its handle maps, subclassing and the pre-translate
// chain, command routing and the update handlers run at idle (`CCmdUI`), `CWinThread` and `CWinApp`
// with their message loops, `CFrameWnd`, `CView`, `CDialog` with data exchange (DDX_, DDV_),
// `AfxMessageBox`, the resource handle and the typed loaders, `CWaitCursor`.
//
// Message maps take member pointers of the class's own handlers:
//
//   BEGIN_MESSAGE_MAP(CBurnDlg, CDialog)
//       ON_BN_CLICKED(IDC_START, &CBurnDlg::OnStart)
//       ON_UPDATE_COMMAND_UI(IDC_START, &CBurnDlg::OnUpdateStart)
//       ON_MESSAGE(WM_KICKIDLE, &CBurnDlg::OnKickIdle)
//       ON_WM_TIMER()
//   END_MESSAGE_MAP()
#pragma once

#include "CommonControls/CommonControlsEx.h"
#include "CommonControls/Controls.h"
#include "CommonControls/Dialogs.h"
#include "CommonControls/MessageBox.h"
#include "CommonControls/ScrollBars.h"
#include "Mfc/Afx.h"
#include "Mfc/MfcExport.h"
#include "UiRuntime/Cursors.h"
#include "UiRuntime/Driver.h"
#include "UiRuntime/Hooks.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"
#include "os/Win32Handles.h"

#include <memory>
#include <unordered_map>

namespace Velmora {

class CCmdTarget;
class CCmdUI;
class CDC;
class CMenu;
class CScrollBar;
class CWinApp;
class CWinThread;
class CWnd;

// ---- The framework's own messages and numbers ----

inline constexpr UINT WM_CTLCOLOR = 0x0019;
inline constexpr UINT WM_IDLEUPDATECMDUI = 0x0363; // wParam: whether to disable commands without handler
inline constexpr UINT WM_KICKIDLE = 0x036A;        // wParam MSGF_DIALOGBOX, lParam: the idle count
inline constexpr UINT WM_REFLECT_BASE = 0xBC00;
inline constexpr UINT CN_COMMAND = 0;
inline constexpr UINT CN_UPDATE_COMMAND_UI = 0xFFFFFFFF; // (int)-1
// Ids that route past a dialog to its owner and the application.
constexpr bool IS_COMMAND_ID(UINT id) {
    return id >= 0x8000 && id < 0xF000;
}

// RunModalLoop's flags.
inline constexpr DWORD MLF_NOIDLEMSG = 0x0001;
inline constexpr DWORD MLF_NOKICKIDLE = 0x0002;
inline constexpr DWORD MLF_SHOWONIDLE = 0x0004;

// CWnd::m_nFlags.
inline constexpr UINT WF_MODALLOOP = 0x0008;
inline constexpr UINT WF_CONTINUEMODAL = 0x0010;

// The framework's prompts (its own resource ids; a resource module may carry texts of its own).
inline constexpr UINT AFX_IDP_PARSE_INT = 0xF110;
inline constexpr UINT AFX_IDP_PARSE_REAL = 0xF111;
inline constexpr UINT AFX_IDP_PARSE_INT_RANGE = 0xF112;
inline constexpr UINT AFX_IDP_PARSE_REAL_RANGE = 0xF113;
inline constexpr UINT AFX_IDP_PARSE_STRING_SIZE = 0xF114;
inline constexpr UINT AFX_IDP_PARSE_UINT = 0xF116;
inline constexpr UINT AFX_IDS_APP_TITLE = 0xE000;
inline constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

// AfxBeginThread's creation flag.
inline constexpr DWORD CREATE_SUSPENDED = 0x4;
inline constexpr DWORD STILL_ACTIVE = 259;

// ---- Module and thread state ----

// What a module (the program or one of its libraries) keeps: its instance, the module its resources
// are loaded from, its application object and name.
struct MFC_API AFX_MODULE_STATE {
    HINSTANCE m_hCurrentInstanceHandle = nullptr;
    HINSTANCE m_hCurrentResourceHandle = nullptr;
    CWinApp* m_pCurrentWinApp = nullptr;
    const char16_t* m_lpszCurrentAppName = nullptr;
};

class CHandleMap;

// What each thread keeps: the message being handled (`m_lastSentMsg`, which `Default` passes on),
// the module state in force, the window being created, the thread object, its window maps.
struct MFC_API _AFX_THREAD_STATE {
    _AFX_THREAD_STATE();
    ~_AFX_THREAD_STATE();
    MSG m_lastSentMsg{};
    MSG m_msgCur{};
    AFX_MODULE_STATE* m_pModuleState = nullptr;
    CWnd* m_pWndInit = nullptr;
    CWinThread* m_pCurrentThread = nullptr;
    HWND m_hLockoutNotifyWindow;
    std::unique_ptr<CHandleMap> m_pmapHWND;
};

MFC_API _AFX_THREAD_STATE* AfxGetThreadState();
// The module state in force on this thread (the program's unless AFX_MANAGE_STATE changed it).
MFC_API AFX_MODULE_STATE* AfxGetModuleState();
// The program's module state.
MFC_API AFX_MODULE_STATE* AfxGetAppModuleState();
// The module state of the library calling it: each shared library that asks keeps its own (its
// resource handle null until it sets one; AfxGetApp answers the program's application unless the
// library has one); the program and this framework have the program's.
MFC_API AFX_MODULE_STATE* AfxGetStaticModuleState();

// Puts a module state in force for a scope.
class MFC_API AFX_MAINTAIN_STATE2 {
public:
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state);
    ~AFX_MAINTAIN_STATE2();
    AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
    AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

private:
    AFX_MODULE_STATE* m_previous;
};
#define AFX_STATE_JOIN2(a, b) a##b
#define AFX_STATE_JOIN(a, b) AFX_STATE_JOIN2(a, b)
#define AFX_MANAGE_STATE(state) ::Velmora::AFX_MAINTAIN_STATE2 AFX_STATE_JOIN(_ctlState, __LINE__)(state)

MFC_API CWinApp* AfxGetApp();
MFC_API CWinThread* AfxGetThread();
MFC_API CWnd* AfxGetMainWnd();
MFC_API HINSTANCE AfxGetInstanceHandle();
MFC_API HINSTANCE AfxGetResourceHandle();
MFC_API void AfxSetResourceHandle(HINSTANCE resources);
MFC_API const char16_t* AfxGetAppName();
// Loads a resource module by name (a folder under the program's resource folder, or a path).
MFC_API HINSTANCE AfxLoadLibrary(const char16_t* name);
MFC_API BOOL AfxFreeLibrary(HINSTANCE module);
// The module holding the resource: the resource handle's when it has it, else the instance's.
MFC_API HINSTANCE AfxFindResourceHandle(const char16_t* name, const char16_t* type);

// ---- Message maps ----

// A handler's call: the message, or a command's id, code and extra record.
struct AfxCall {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    UINT id = 0;
    UINT code = 0;
    void* extra = nullptr;
};
// Calls the entry's handler on the target; false when a BOOL handler declined (ON_COMMAND_EX).
using AfxHandler = bool (*)(CCmdTarget* target, AfxCall& call);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;           // the message (WM_COMMAND, WM_NOTIFY, a reflected one, or any)
    UINT nCode;              // the notification code or CN_ code
    UINT nID;                // the control or command id (first of a range)
    UINT nLastID;            // the last id of a range
    const UINT* pRegistered; // a registered message's number (ON_REGISTERED_MESSAGE)
    AfxHandler pfn;          // null ends the map
};
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Where OnCmdMsg found a handler, when asked only to look.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
    const AFX_MSGMAP_ENTRY* pEntry = nullptr;
};
// A WM_NOTIFY's extra record in command routing.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

namespace AfxSig {
template <class T> struct MemberOf;
template <class C, class R, class... A> struct MemberOf<R (C::*)(A...)> { using Class = C; };
template <auto F> auto* Target(CCmdTarget* target) {
    return static_cast<typename MemberOf<decltype(F)>::Class*>(target);
}
} // namespace AfxSig

// Leaves the class's declarations protected, as the framework's macro does.
#define DECLARE_MESSAGE_MAP()                                                                                \
protected:                                                                                                   \
    static const ::Velmora::AFX_MSGMAP* GetThisMessageMap();                                                 \
    const ::Velmora::AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                               \
    const ::Velmora::AFX_MSGMAP* theClass::GetMessageMap() const {                                           \
        return GetThisMessageMap();                                                                          \
    }                                                                                                        \
    const ::Velmora::AFX_MSGMAP* theClass::GetThisMessageMap() {                                             \
        using ThisClass = theClass;                                                                          \
        using TheBaseClass = baseClass;                                                                      \
        static_assert(sizeof(ThisClass) > 0);                                                                \
        static const ::Velmora::AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                                    \
    { 0, 0, 0, 0, nullptr, nullptr }                                                                         \
    }                                                                                                        \
    ;                                                                                                        \
    static const ::Velmora::AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                                      \
    }

// Commands: void Handler(); the range form void Handler(UINT id); the _EX forms BOOL Handler(UINT id)
// (FALSE passes the command on).
#define ON_COMMAND(nID, memberFxn)                                                                           \
    {::Velmora::WM_COMMAND,                                                                                  \
     ::Velmora::CN_COMMAND,                                                                                  \
     UINT(nID),                                                                                              \
     UINT(nID),                                                                                              \
     nullptr,                                                                                                \
     [](::Velmora::CCmdTarget* t, ::Velmora::AfxCall&) {                                                     \
         (::Velmora::AfxSig::Target<memberFxn>(t)->*(memberFxn))();                                          \
         return true;                                                                                        \
     }},
#define ON_COMMAND_EX(nID, memberFxn)                                                                        \
    {::Velmora::WM_COMMAND,                                                                                  \
     ::Velmora::CN_COMMAND,                                                                                  \
     UINT(nID),                                                                                              \
     UINT(nID),                                                                                              \
     nullptr,                                                                                                \
     [](::Velmora::CCmdTarget* t, ::Velmora::AfxCall& c) {                                                   \
         return (::Velmora::AfxSig::Target<memberFxn>(t)->*(memberFxn))(c.id) != 0;                          \
     }},
#define ON_COMMAND_RANGE(nID, nLastID, memberFxn)                                                            \
    {::Velmora::WM_COMMAND,                                                                                  \
     ::Velmora::CN_COMMAND,                                                                                  \
     UINT(nID),                                                                                              \
     UINT(nLastID),                                                                                          \
     nullptr,                                                                                                \
     [](::Velmora::CCmdTarget* t, ::Velmora::AfxCall& c) {                                                   \
         (::Velmora::AfxSig::Target<memberFxn>(t)->*(memberFxn))(c.id);                                      \
         return true;                                                                                        \
     }},
// Update handlers: void Handler(CCmdUI* cmdUI).
#define ON_UPDATE_COMMAND_UI(nID, memberFxn)                                                                 \
    {::Velmora::WM_COMMAND,                                                                                  \
     ::Velmora::CN_UPDATE_COMMAND_UI,                                                                        \
     UINT(nID),                                                                                              \
     UINT(nID),                                                                                              \
     nullptr,                                                                                                \
     [](::Velmora::CCmdTarget* t, ::Velmora::AfxCall& c) {                                                   \
         (::Velmora::AfxSig::Target<memberFxn>(t)->*(memberFxn))(static_cast<::Velmora::CCmdUI*>(c.extra));  \
         return true;                                                                                        \
     }},
#define ON_UPDATE_COMMAND_UI_RANGE(nID, nLastID, memberFxn)                                                  \
    {::Velmora::WM_COMMAND,                                                                                  \
     ::Velmora::CN_UPDATE_COMMAND_UI,                                                                        \
     UINT(nID),                                                                                              \
     UINT(nLastID),                                                                                          \
     nullptr,                                                                                                \
     [](::Velmora::CCmdTarget* t, ::Velmora::AfxCall& c) {                                                   \
         (::Velmora::AfxSig::Target<memberFxn>(t)->*(memberFxn))(static_cast<::Velmora::CCmdUI*>(c.extra));  \
         return true;                                                                                        \
     }},
// Control notifications through WM_COMMAND: void Handler().
#define ON_CONTROL(code, nID, memberFxn)                                                                     \
    {::Velmora::WM_COMMAND,                                                                                  \
     UINT(::Velmora::WORD(code)),                                                                            \
     UINT(nID),                                                                                              \
     UINT(nID),                                                                                              \
     nullptr,                                                                                                \
     [](::Velmora::CCmdTarget* t, ::Velmora::AfxCall&) {                                                     \
         (::Velmora::AfxSig::Target<memberFxn>(t)->*(memberFxn))();                                          \
         return true;                                                                                        \
     }},
#define ON_CONTROL_RANGE(code, nID, nLastID, memberFxn)                                                      \
    {::Velmora::WM_COMMAND,                                                                                  \
     UINT(::Velmora::WORD(code)),                                                                            \
     UINT(nID),                                                                                              \
     UINT(nLastID),                                                                                          \
     nullptr,                                                                                                \
     [](::Velmora::CCmdTarget* t, ::Velmora::AfxCall& c) {                                                   \
         (::Velmora::AfxSig::Target<memberFxn>(t)->*(memberFxn))(c.id);                                      \
         return true;                                                                                        \
     }},
#define ON_BN_CLICKED(nID, memberFxn) ON_CONTROL(::Velmora::BN_CLICKED, nID, memberFxn)
#define ON_BN_DOUBLECLICKED(nID, memberFxn) ON_CONTROL(::Velmora::BN_DOUBLECLICKED, nID, memberFxn)
#define ON_EN_CHANGE(nID, memberFxn) ON_CONTROL(::Velmora::EN_CHANGE, nID, memberFxn)
#define ON_EN_KILLFOCUS(nID, memberFxn) ON_CONTROL(::Velmora::EN_KILLFOCUS, nID, memberFxn)
#define ON_EN_SETFOCUS(nID, memberFxn) ON_CONTROL(::Velmora::EN_SETFOCUS, nID, memberFxn)
#define ON_CBN_SELCHANGE(nID, memberFxn) ON_CONTROL(::Velmora::CBN_SELCHANGE, nID, memberFxn)
#define ON_CBN_DROPDOWN(nID, memberFxn) ON_CONTROL(::Velmora::CBN_DROPDOWN, nID, memberFxn)
#define ON_CBN_CLOSEUP(nID, memberFxn) ON_CONTROL(::Velmora::CBN_CLOSEUP, nID, memberFxn)
#define ON_LBN_SELCHANGE(nID, memberFxn) ON_CONTROL(::Velmora::LBN_SELCHANGE, nID, memberFxn)
#define ON_LBN_DBLCLK(nID, memberFxn) ON_CONTROL(::Velmora::LBN_DBLCLK, nID, memberFxn)
#define ON_STN_CLICKED(nID, memberFxn) ON_CONTROL(::Velmora::STN_CLICKED, nID, memberFxn)
// A control's own notification reflected to it by its parent: void Handler().
#define ON_CONTROL_REFLECT(code, memberFxn)                                                                  \
    {::Velmora::WM_COMMAND + ::Velmora::WM_REFLECT_BASE,                                                     \
     UINT(::Velmora::WORD(code)),                                                                            \
     0,                                                                                                      \
     0,                                                                                                      \
     nullptr,                                                                                                \
     [](::Velmora::CCmdTarget* t, ::Velmora::AfxCall&) {                                                     \
         (::Velmora::AfxSig::Target<memberFxn>(t)->*(memberFxn))();                                          \
         return true;                                                                                        \
     }},
// WM_NOTIFY: void Handler(NMHDR* header, LRESULT* result).
#define ON_NOTIFY(code, nID, memberFxn)                                                                      \
    {::Velmora::WM_NOTIFY,                                                                                   \
     UINT(::Velmora::WORD(code)),                                                                            \
     UINT(nID),                                                                                              \
     UINT(nID),                                                                                              \
     nullptr,                                                                                                \
     [](::Velmora::CCmdTarget* t, ::Velmora::AfxCall& c) {                                                   \
         auto* n = static_cast<::Velmora::AFX_NOTIFY*>(c.extra);                                             \
         (::Velmora::AfxSig::Target<memberFxn>(t)->*(memberFxn))(n->pNMHDR, n->pResult);                     \
         return true;                                                                                        \
     }},
#define ON_NOTIFY_RANGE(code, nID, nLastID, memberFxn)                                                       \
    {::Velmora::WM_NOTIFY,                                                                                   \
     UINT(::Velmora::WORD(code)),                                                                            \
     UINT(nID),                                                                                              \
     UINT(nLastID),                                                                                          \
     nullptr,                                                                                                \
     [](::Velmora::CCmdTarget* t, ::Velmora::AfxCall& c) {                                                   \
         auto* n = static_cast<::Velmora::AFX_NOTIFY*>(c.extra);                                             \
         (::Velmora::AfxSig::Target<memberFxn>(t)->*(memberFxn))(c.id, n->pNMHDR, n->pResult);               \
         return true;                                                                                        \
     }},
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                                   \
    {::Velmora::WM_NOTIFY + ::Velmora::WM_REFLECT_BASE,                                                      \
     UINT(::Velmora::WORD(code)),                                                                            \
     0,                                                                                                      \
     0,                                                                                                      \
     nullptr,                                                                                                \
     [](::Velmora::CCmdTarget* t, ::Velmora::AfxCall& c) {                                                   \
         auto* n = static_cast<::Velmora::AFX_NOTIFY*>(c.extra);                                             \
         (::Velmora::AfxSig::Target<memberFxn>(t)->*(memberFxn))(n->pNMHDR, n->pResult);                     \
         return true;                                                                                        \
     }},
// Any message: LRESULT Handler(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn)                                                                       \
    {UINT(message), 0, 0, 0, nullptr, [](::Velmora::CCmdTarget* t, ::Velmora::AfxCall& c) {                  \
         c.result = (::Velmora::AfxSig::Target<memberFxn>(t)->*(memberFxn))(c.wParam, c.lParam);             \
         return true;                                                                                        \
     }},
// A message registered at run time; `message` is the variable that holds its number.
#define ON_REGISTERED_MESSAGE(message, memberFxn)                                                            \
    {0xC000, 0, 0, 0, &(message), [](::Velmora::CCmdTarget* t, ::Velmora::AfxCall& c) {                      \
         c.result = (::Velmora::AfxSig::Target<memberFxn>(t)->*(memberFxn))(c.wParam, c.lParam);             \
         return true;                                                                                        \
     }},
// A thread's posted message (no window): void Handler(WPARAM, LPARAM).
#define ON_THREAD_MESSAGE(message, memberFxn)                                                                \
    {UINT(message), 0, 0, 0, nullptr, [](::Velmora::CCmdTarget* t, ::Velmora::AfxCall& c) {                  \
         (::Velmora::AfxSig::Target<memberFxn>(t)->*(memberFxn))(c.wParam, c.lParam);                        \
         return true;                                                                                        \
     }},
#define ON_REGISTERED_THREAD_MESSAGE(message, memberFxn)                                                     \
    {0xC000, 0, 0, 0, &(message), [](::Velmora::CCmdTarget* t, ::Velmora::AfxCall& c) {                      \
         (::Velmora::AfxSig::Target<memberFxn>(t)->*(memberFxn))(c.wParam, c.lParam);                        \
         return true;                                                                                        \
     }},

// The window messages, each with the handler of the usual name and signature.
#define AFX_ON_WM(message, memberFxn, call)                                                                  \
    {UINT(message), 0, 0, 0, nullptr, [](::Velmora::CCmdTarget* t, ::Velmora::AfxCall& c) {                  \
         auto* self = static_cast<ThisClass*>(t);                                                            \
         (void)c;                                                                                            \
         call;                                                                                               \
         return true;                                                                                        \
     }},
#define AFX_POINT(c) ::Velmora::CPoint(c.lParam)
#define ON_WM_CREATE()                                                                                       \
    AFX_ON_WM(::Velmora::WM_CREATE, OnCreate,                                                                \
              c.result = self->OnCreate(reinterpret_cast<::Velmora::CREATESTRUCTW*>(c.lParam)))
#define ON_WM_DESTROY() AFX_ON_WM(::Velmora::WM_DESTROY, OnDestroy, self->OnDestroy())
#define ON_WM_NCDESTROY() AFX_ON_WM(::Velmora::WM_NCDESTROY, OnNcDestroy, self->OnNcDestroy())
#define ON_WM_CLOSE() AFX_ON_WM(::Velmora::WM_CLOSE, OnClose, self->OnClose())
#define ON_WM_PAINT() AFX_ON_WM(::Velmora::WM_PAINT, OnPaint, self->OnPaint())
#define ON_WM_NCPAINT() AFX_ON_WM(::Velmora::WM_NCPAINT, OnNcPaint, self->OnNcPaint())
#define ON_WM_ERASEBKGND()                                                                                   \
    AFX_ON_WM(::Velmora::WM_ERASEBKGND, OnEraseBkgnd,                                                        \
              c.result = self->OnEraseBkgnd(::Velmora::CDC::FromHandle(::Velmora::HDC(uint32_t(c.wParam)))))
#define ON_WM_TIMER() AFX_ON_WM(::Velmora::WM_TIMER, OnTimer, self->OnTimer(::Velmora::UINT_PTR(c.wParam)))
#define ON_WM_SIZE()                                                                                         \
    AFX_ON_WM(::Velmora::WM_SIZE, OnSize,                                                                    \
              self->OnSize(UINT(c.wParam), int16_t(::Velmora::LOWORD(c.lParam)),                             \
                           int16_t(::Velmora::HIWORD(c.lParam))))
#define ON_WM_MOVE()                                                                                         \
    AFX_ON_WM(::Velmora::WM_MOVE, OnMove,                                                                    \
              self->OnMove(int16_t(::Velmora::LOWORD(c.lParam)), int16_t(::Velmora::HIWORD(c.lParam))))
#define ON_WM_SHOWWINDOW()                                                                                   \
    AFX_ON_WM(::Velmora::WM_SHOWWINDOW, OnShowWindow,                                                        \
              self->OnShowWindow(::Velmora::BOOL(c.wParam), UINT(c.lParam)))
#define ON_WM_ENABLE() AFX_ON_WM(::Velmora::WM_ENABLE, OnEnable, self->OnEnable(::Velmora::BOOL(c.wParam)))
#define AFX_ON_WM_MOUSE(message, memberFxn)                                                                  \
    AFX_ON_WM(message, memberFxn, self->memberFxn(UINT(c.wParam), AFX_POINT(c)))
#define ON_WM_MOUSEMOVE() AFX_ON_WM_MOUSE(::Velmora::WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_ON_WM_MOUSE(::Velmora::WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_ON_WM_MOUSE(::Velmora::WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_ON_WM_MOUSE(::Velmora::WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_ON_WM_MOUSE(::Velmora::WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_ON_WM_MOUSE(::Velmora::WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_ON_WM_MOUSE(::Velmora::WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_ON_WM_MOUSE(::Velmora::WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_ON_WM_MOUSE(::Velmora::WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_NCLBUTTONDOWN() AFX_ON_WM_MOUSE(::Velmora::WM_NCLBUTTONDOWN, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() AFX_ON_WM_MOUSE(::Velmora::WM_NCLBUTTONUP, OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() AFX_ON_WM_MOUSE(::Velmora::WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
#define ON_WM_NCMOUSEMOVE() AFX_ON_WM_MOUSE(::Velmora::WM_NCMOUSEMOVE, OnNcMouseMove)
#define ON_WM_CANCELMODE() AFX_ON_WM(::Velmora::WM_CANCELMODE, OnCancelMode, self->OnCancelMode())
#define ON_WM_MOUSEWHEEL()                                                                                   \
    AFX_ON_WM(::Velmora::WM_MOUSEWHEEL, OnMouseWheel,                                                        \
              c.result = self->OnMouseWheel(::Velmora::LOWORD(c.wParam),                                     \
                                            int16_t(::Velmora::HIWORD(c.wParam)), AFX_POINT(c)))
#define ON_WM_SETCURSOR()                                                                                    \
    AFX_ON_WM(::Velmora::WM_SETCURSOR, OnSetCursor,                                                          \
              c.result = self->OnSetCursor(::Velmora::CWnd::FromHandle(::Velmora::HWND(uint32_t(c.wParam))), \
                                           ::Velmora::LOWORD(c.lParam), ::Velmora::HIWORD(c.lParam)))
#define ON_WM_NCHITTEST()                                                                                    \
    AFX_ON_WM(::Velmora::WM_NCHITTEST, OnNcHitTest, c.result = self->OnNcHitTest(AFX_POINT(c)))
#define ON_WM_MOUSEACTIVATE()                                                                                \
    AFX_ON_WM(::Velmora::WM_MOUSEACTIVATE, OnMouseActivate,                                                  \
              c.result =                                                                                     \
                  self->OnMouseActivate(::Velmora::CWnd::FromHandle(::Velmora::HWND(uint32_t(c.wParam))),    \
                                        ::Velmora::LOWORD(c.lParam), ::Velmora::HIWORD(c.lParam)))
#define ON_WM_CAPTURECHANGED()                                                                               \
    AFX_ON_WM(::Velmora::WM_CAPTURECHANGED, OnCaptureChanged,                                                \
              self->OnCaptureChanged(::Velmora::CWnd::FromHandle(::Velmora::HWND(uint32_t(c.lParam)))))
#define AFX_ON_WM_KEY(message, memberFxn)                                                                    \
    AFX_ON_WM(message, memberFxn,                                                                            \
              self->memberFxn(UINT(c.wParam), ::Velmora::LOWORD(c.lParam), ::Velmora::HIWORD(c.lParam)))
#define ON_WM_KEYDOWN() AFX_ON_WM_KEY(::Velmora::WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_ON_WM_KEY(::Velmora::WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_ON_WM_KEY(::Velmora::WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() AFX_ON_WM_KEY(::Velmora::WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SETFOCUS()                                                                                     \
    AFX_ON_WM(::Velmora::WM_SETFOCUS, OnSetFocus,                                                            \
              self->OnSetFocus(::Velmora::CWnd::FromHandle(::Velmora::HWND(uint32_t(c.wParam)))))
#define ON_WM_KILLFOCUS()                                                                                    \
    AFX_ON_WM(::Velmora::WM_KILLFOCUS, OnKillFocus,                                                          \
              self->OnKillFocus(::Velmora::CWnd::FromHandle(::Velmora::HWND(uint32_t(c.wParam)))))
#define AFX_ON_WM_SCROLL(message, memberFxn)                                                                 \
    AFX_ON_WM(message, memberFxn,                                                                            \
              self->memberFxn(::Velmora::LOWORD(c.wParam), int16_t(::Velmora::HIWORD(c.wParam)),             \
                              reinterpret_cast<::Velmora::CScrollBar*>(                                      \
                                  ::Velmora::CWnd::FromHandle(::Velmora::HWND(uint32_t(c.lParam))))))
#define ON_WM_HSCROLL() AFX_ON_WM_SCROLL(::Velmora::WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() AFX_ON_WM_SCROLL(::Velmora::WM_VSCROLL, OnVScroll)
// WM_CTLCOLOR stands for every WM_CTLCOLOR* message: HBRUSH OnCtlColor(CDC*, CWnd*, UINT kind).
#define ON_WM_CTLCOLOR()                                                                                     \
    AFX_ON_WM(::Velmora::WM_CTLCOLOR, OnCtlColor,                                                            \
              c.result = ::Velmora::LRESULT(                                                                 \
                  self->OnCtlColor(::Velmora::CDC::FromHandle(::Velmora::HDC(uint32_t(c.wParam))),           \
                                   ::Velmora::CWnd::FromHandle(::Velmora::HWND(uint32_t(c.lParam))), c.code) \
                      .Value()))
#define ON_WM_DRAWITEM()                                                                                     \
    AFX_ON_WM(::Velmora::WM_DRAWITEM, OnDrawItem,                                                            \
              self->OnDrawItem(int(c.wParam), reinterpret_cast<::Velmora::DRAWITEMSTRUCT*>(c.lParam)))
#define ON_WM_MEASUREITEM()                                                                                  \
    AFX_ON_WM(::Velmora::WM_MEASUREITEM, OnMeasureItem,                                                      \
              self->OnMeasureItem(int(c.wParam), reinterpret_cast<::Velmora::MEASUREITEMSTRUCT*>(c.lParam)))
#define ON_WM_COMPAREITEM()                                                                                  \
    AFX_ON_WM(::Velmora::WM_COMPAREITEM, OnCompareItem,                                                      \
              c.result = self->OnCompareItem(int(c.wParam),                                                  \
                                             reinterpret_cast<::Velmora::COMPAREITEMSTRUCT*>(c.lParam)))
#define ON_WM_ACTIVATE()                                                                                     \
    AFX_ON_WM(::Velmora::WM_ACTIVATE, OnActivate,                                                            \
              self->OnActivate(::Velmora::LOWORD(c.wParam),                                                  \
                               ::Velmora::CWnd::FromHandle(::Velmora::HWND(uint32_t(c.lParam))),             \
                               ::Velmora::HIWORD(c.wParam) != 0))
#define ON_WM_ACTIVATEAPP()                                                                                  \
    AFX_ON_WM(::Velmora::WM_ACTIVATEAPP, OnActivateApp,                                                      \
              self->OnActivateApp(::Velmora::BOOL(c.wParam), ::Velmora::DWORD(c.lParam)))
#define ON_WM_NCACTIVATE()                                                                                   \
    AFX_ON_WM(::Velmora::WM_NCACTIVATE, OnNcActivate,                                                        \
              c.result = self->OnNcActivate(::Velmora::BOOL(c.wParam)))
#define ON_WM_SYSCOMMAND()                                                                                   \
    AFX_ON_WM(::Velmora::WM_SYSCOMMAND, OnSysCommand, self->OnSysCommand(UINT(c.wParam), c.lParam))
#define ON_WM_GETMINMAXINFO()                                                                                \
    AFX_ON_WM(::Velmora::WM_GETMINMAXINFO, OnGetMinMaxInfo,                                                  \
              self->OnGetMinMaxInfo(reinterpret_cast<::Velmora::MINMAXINFO*>(c.lParam)))
#define ON_WM_WINDOWPOSCHANGING()                                                                            \
    AFX_ON_WM(::Velmora::WM_WINDOWPOSCHANGING, OnWindowPosChanging,                                          \
              self->OnWindowPosChanging(reinterpret_cast<::Velmora::WINDOWPOS*>(c.lParam)))
#define ON_WM_WINDOWPOSCHANGED()                                                                             \
    AFX_ON_WM(::Velmora::WM_WINDOWPOSCHANGED, OnWindowPosChanged,                                            \
              self->OnWindowPosChanged(reinterpret_cast<::Velmora::WINDOWPOS*>(c.lParam)))
#define ON_WM_CONTEXTMENU()                                                                                  \
    AFX_ON_WM(                                                                                               \
        ::Velmora::WM_CONTEXTMENU, OnContextMenu,                                                            \
        self->OnContextMenu(::Velmora::CWnd::FromHandle(::Velmora::HWND(uint32_t(c.wParam))), AFX_POINT(c)))
#define ON_WM_DEVICECHANGE()                                                                                 \
    AFX_ON_WM(::Velmora::WM_DEVICECHANGE, OnDeviceChange,                                                    \
              c.result = self->OnDeviceChange(UINT(c.wParam), ::Velmora::DWORD_PTR(c.lParam)))
#define ON_WM_GETDLGCODE() AFX_ON_WM(::Velmora::WM_GETDLGCODE, OnGetDlgCode, c.result = self->OnGetDlgCode())
#define ON_WM_INITMENUPOPUP()                                                                                \
    AFX_ON_WM(::Velmora::WM_INITMENUPOPUP, OnInitMenuPopup,                                                  \
              self->OnInitMenuPopup(::Velmora::CMenu::FromHandle(::Velmora::HMENU(uint32_t(c.wParam))),      \
                                    ::Velmora::LOWORD(c.lParam), ::Velmora::HIWORD(c.lParam) != 0))
#define ON_WM_SETTINGCHANGE()                                                                                \
    AFX_ON_WM(::Velmora::WM_SETTINGCHANGE, OnSettingChange,                                                  \
              self->OnSettingChange(UINT(c.wParam), reinterpret_cast<const char16_t*>(c.lParam)))
#define ON_WM_QUERYENDSESSION()                                                                              \
    AFX_ON_WM(::Velmora::WM_QUERYENDSESSION, OnQueryEndSession, c.result = self->OnQueryEndSession())
#define ON_WM_ENDSESSION()                                                                                   \
    AFX_ON_WM(::Velmora::WM_ENDSESSION, OnEndSession, self->OnEndSession(::Velmora::BOOL(c.wParam)))

// ---- Command targets ----

class MFC_API CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget();
    // Finds the handler of a command (nCode CN_COMMAND, CN_UPDATE_COMMAND_UI, a control's notification,
    // or MAKELONG(code, WM_NOTIFY) and the reflected forms) in this target's map and its bases'; calls
    // it, or with `handlerInfo` only says where it is.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

protected:
    // The map's entry for the message, or null (registered messages by their number).
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id);
};

// The user-interface element an update handler sets: a control (m_pOther) or a menu item.
class MFC_API CCmdUI {
public:
    UINT m_nID = 0;
    UINT m_nIndex = 0;
    CMenu* m_pMenu = nullptr;
    CMenu* m_pSubMenu = nullptr;
    CWnd* m_pOther = nullptr;
    UINT m_nIndexMax = 0;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(BOOL on = TRUE);
    virtual void SetText(const char16_t* text);
    void ContinueRouting() { m_bContinueRouting = TRUE; }
    // Asks the target's update handler; with `disableIfNoHandler`, an element whose command nobody
    // handles is disabled.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);
};

// ---- Windows ----

class MFC_API CHandleMap {
public:
    CWnd* FromHandle(HWND window);
    CWnd* LookupPermanent(HWND window) const;
    CWnd* LookupTemporary(HWND window) const;
    void SetPermanent(HWND window, CWnd* object);
    void RemoveHandle(HWND window);
    // Frees the temporary objects (at idle).
    void DeleteTemp();
    size_t TemporaryCount() const { return m_temporary.size(); }

private:
    std::unordered_map<uint32_t, CWnd*> m_permanent;
    std::unordered_map<uint32_t, std::unique_ptr<CWnd>> m_temporary;
};
// The calling thread's window map (made when `create`).
MFC_API CHandleMap* afxMapHWND(BOOL create = FALSE);

// The window procedure of every framework window and subclassed control.
MFC_API LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the object's WindowProc with the thread's last-message record set to this message.
MFC_API LRESULT AfxCallWndProc(CWnd* object, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The framework's dialog procedure (OnInitDialog).
MFC_API INT_PTR AfxDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The name of a class with AfxWndProc and these looks (registered once per combination).
MFC_API const char16_t* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr,
                                            HBRUSH background = nullptr, HICON icon = nullptr);
// Runs the pre-translate chain of the thread (thread messages, the windows up from the message's).
MFC_API BOOL AfxPreTranslateMessage(MSG* message);
// Takes and handles one message; FALSE at WM_QUIT.
MFC_API BOOL AfxPumpMessage();
MFC_API BOOL AfxIsIdleMessage(MSG* message);

class MFC_API CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
    DECLARE_MESSAGE_MAP()
public:
    CWnd();
    explicit CWnd(HWND window);
    ~CWnd() override;

    HWND m_hWnd;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return GetSafeHwnd(); }

    // The permanent object of a handle, else a temporary one freed at idle; null for null.
    static CWnd* FromHandle(HWND window);
    // The permanent object of a handle, or null.
    static CWnd* FromHandlePermanent(HWND window);
    static void DeleteTempMap();
    BOOL Attach(HWND window);
    HWND Detach();
    // Routes the window's messages through this object (its procedure kept to call by default).
    BOOL SubclassWindow(HWND window);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    virtual BOOL CreateEx(DWORD exStyle, const char16_t* className, const char16_t* windowName, DWORD style,
                          int x, int y, int width, int height, HWND parent, HMENU idOrMenu,
                          void* param = nullptr);
    BOOL CreateEx(DWORD exStyle, const char16_t* className, const char16_t* windowName, DWORD style,
                  const RECT& rect, CWnd* parent, UINT id, void* param = nullptr);
    BOOL Create(const char16_t* className, const char16_t* windowName, DWORD style, const RECT& rect,
                CWnd* parent, UINT id, void* param = nullptr);
    virtual BOOL DestroyWindow();

    // The message being handled (the thread's last-message record).
    static const MSG* GetCurrentMessage();
    // Passes the message being handled to the default procedure.
    LRESULT Default();
    virtual BOOL PreTranslateMessage(MSG* message);
    static BOOL WalkPreTranslateTree(HWND stop, MSG* message);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // Modal loops (CDialog::DoModal): idle work sends WM_KICKIDLE to the window.
    int RunModalLoop(DWORD flags = 0);
    virtual BOOL ContinueModal();
    virtual void EndModalLoop(int result);
    // Runs each child's update handler in `target` (disabling buttons nobody handles when asked).
    void UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler);
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE,
                                  BOOL onlyPermanent = FALSE);

    // What the window calls through.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;
    static CWnd* GetFocus();
    CWnd* SetFocus();
    static CWnd* GetActiveWindow();
    CWnd* GetWindow(UINT command) const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    void SetWindowText(const char16_t* text);
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsWindowVisible() const;
    BOOL ShowWindow(int command);
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* after, int x, int y, int width, int height, UINT flags);
    void GetClientRect(RECT* rect) const;
    void GetWindowRect(RECT* rect) const;
    void ScreenToClient(POINT* point) const;
    void ScreenToClient(RECT* rect) const;
    void ClientToScreen(POINT* point) const;
    void ClientToScreen(RECT* rect) const;
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void UpdateWindow();
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC procedure = nullptr);
    BOOL KillTimer(UINT_PTR id);
    CWnd* SetCapture();
    void SetFont(HFONT font, BOOL redraw = TRUE);
    HFONT GetFont() const;
    void CenterWindow(CWnd* alternateOwner = nullptr);
    BOOL SetForegroundWindow();
    void BringWindowToTop();
    BOOL IsChild(const CWnd* window) const;
    BOOL IsIconic() const;
    BOOL OpenIcon();
    int MessageBox(const char16_t* text, const char16_t* caption = nullptr, UINT type = MB_OK);
    void SetDlgItemText(int id, const char16_t* text);
    int GetDlgItemText(int id, CString& text) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int first, int last, int checked);
    HDC GetDC();
    int ReleaseDC(HDC dc);

    // The modal result (CDialog) and the framework's flags.
    int m_nModalResult = -1;
    UINT m_nFlags = 0;

protected:
    virtual BOOL PreCreateWindow(CREATESTRUCTW& createStruct);
    virtual void PreSubclassWindow() {}
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A child's notification offered to the child itself first (reflection).
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    static BOOL ReflectLastMsg(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // After WM_NCDESTROY, with the object detached: frames and modeless windows delete themselves here.
    virtual void PostNcDestroy() {}

    // The default handlers pass the message on.
    int OnCreate(CREATESTRUCTW*) { return static_cast<int>(Default()); }
    void OnDestroy() { Default(); }
    void OnNcDestroy();
    void OnClose() { Default(); }
    void OnPaint() { Default(); }
    void OnNcPaint() { Default(); }
    BOOL OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
    void OnTimer(UINT_PTR) { Default(); }
    void OnSize(UINT, int, int) { Default(); }
    void OnMove(int, int) { Default(); }
    void OnShowWindow(BOOL, UINT) { Default(); }
    void OnEnable(BOOL) { Default(); }
    void OnMouseMove(UINT, CPoint) { Default(); }
    void OnLButtonDown(UINT, CPoint) { Default(); }
    void OnLButtonUp(UINT, CPoint) { Default(); }
    void OnLButtonDblClk(UINT, CPoint) { Default(); }
    void OnRButtonDown(UINT, CPoint) { Default(); }
    void OnRButtonUp(UINT, CPoint) { Default(); }
    void OnRButtonDblClk(UINT, CPoint) { Default(); }
    void OnMButtonDown(UINT, CPoint) { Default(); }
    void OnMButtonUp(UINT, CPoint) { Default(); }
    void OnNcLButtonDown(UINT, CPoint) { Default(); }
    void OnNcLButtonUp(UINT, CPoint) { Default(); }
    void OnNcLButtonDblClk(UINT, CPoint) { Default(); }
    void OnNcMouseMove(UINT, CPoint) { Default(); }
    void OnCancelMode() { Default(); }
    BOOL OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
    BOOL OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
    UINT OnNcHitTest(CPoint) { return static_cast<UINT>(Default()); }
    int OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
    void OnCaptureChanged(CWnd*) { Default(); }
    void OnKeyDown(UINT, UINT, UINT) { Default(); }
    void OnKeyUp(UINT, UINT, UINT) { Default(); }
    void OnChar(UINT, UINT, UINT) { Default(); }
    void OnSysKeyDown(UINT, UINT, UINT) { Default(); }
    void OnSetFocus(CWnd*) { Default(); }
    void OnKillFocus(CWnd*) { Default(); }
    void OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
    void OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
    HBRUSH OnCtlColor(CDC*, CWnd*, UINT) { return HBRUSH(static_cast<uint32_t>(Default())); }
    void OnDrawItem(int, DRAWITEMSTRUCT*) { Default(); }
    void OnMeasureItem(int, MEASUREITEMSTRUCT*) { Default(); }
    int OnCompareItem(int, COMPAREITEMSTRUCT*) { return static_cast<int>(Default()); }
    void OnActivate(UINT, CWnd*, BOOL) { Default(); }
    void OnActivateApp(BOOL, DWORD) { Default(); }
    BOOL OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
    void OnSysCommand(UINT, LPARAM) { Default(); }
    void OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
    void OnWindowPosChanging(WINDOWPOS*) { Default(); }
    void OnWindowPosChanged(WINDOWPOS*) { Default(); }
    void OnContextMenu(CWnd*, CPoint) { Default(); }
    BOOL OnDeviceChange(UINT, DWORD_PTR) { return static_cast<BOOL>(Default()); }
    UINT OnGetDlgCode() { return static_cast<UINT>(Default()); }
    void OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
    void OnSettingChange(UINT, const char16_t*) { Default(); }
    BOOL OnQueryEndSession() { return static_cast<BOOL>(Default()); }
    void OnEndSession(BOOL) { Default(); }

    WNDPROC m_pfnSuper = nullptr; // the procedure a subclassed window had
    friend LRESULT AfxCallWndProc(CWnd*, HWND, UINT, WPARAM, LPARAM);
    friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend INT_PTR AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
    friend class CHandleMap;

private:
    bool DispatchMessageMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
};

// A scroll bar control's object (what ON_WM_HSCROLL hands over).
class MFC_API CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    int GetScrollPos() const;
    int SetScrollPos(int position, BOOL redraw = TRUE);
};

// ---- Threads and the application ----

using AFX_THREADPROC = UINT (*)(void* parameter);

class MFC_API CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
    DECLARE_MESSAGE_MAP()
public:
    CWinThread();
    CWinThread(AFX_THREADPROC procedure, void* parameter);
    ~CWinThread() override;

    CWnd* m_pMainWnd = nullptr;
    CWnd* m_pActiveWnd = nullptr;
    BOOL m_bAutoDelete = TRUE;
    // Set when the thread has ended (waitable; GetExitCodeThread tells its code).
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    MSG m_msgCur{};

    // Starts the thread (CREATE_SUSPENDED: once ResumeThread is called); answers once its queue
    // exists.
    BOOL CreateThread(DWORD flags = 0, UINT stackSize = 0);
    DWORD ResumeThread();
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);

    virtual BOOL InitInstance();
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* message);
    virtual BOOL PumpMessage();
    virtual BOOL OnIdle(LONG count);
    virtual BOOL IsIdleMessage(MSG* message);
    virtual int ExitInstance();
    virtual CWnd* GetMainWnd();
    // Frees the object when m_bAutoDelete.
    virtual void Delete();
    // Handles a thread message through the map (ON_THREAD_MESSAGE); TRUE when a handler took it.
    BOOL DispatchThreadMessageEx(MSG* message);

    AFX_THREADPROC m_pfnThreadProc = nullptr;
    void* m_pThreadParams = nullptr;

private:
    struct Start;
    std::shared_ptr<Start> m_start;
    friend void AfxThreadBody(CWinThread* thread, AFX_MODULE_STATE* moduleState);
};

// A worker running `procedure(parameter)`, or a UI thread of a DECLARE_DYNCREATE class derived from
// CWinThread (InitInstance, its loop, ExitInstance). Null when the thread cannot start.
MFC_API CWinThread* AfxBeginThread(AFX_THREADPROC procedure, void* parameter, int priority = 0,
                                   UINT stackSize = 0, DWORD flags = 0, void* security = nullptr);
MFC_API CWinThread* AfxBeginThread(const CRuntimeClass* threadClass, int priority = 0, UINT stackSize = 0,
                                   DWORD flags = 0, void* security = nullptr);
// Ends the calling framework thread with the code (from inside its procedure or handlers).
[[noreturn]] MFC_API void AfxEndThread(UINT exitCode, BOOL deleteThread = TRUE);
// The code a thread of AfxBeginThread ended with, STILL_ACTIVE while it runs; FALSE for another
// handle.
MFC_API BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
MFC_API void AfxPostQuitMessage(int exitCode);

class MFC_API CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
    DECLARE_MESSAGE_MAP()
public:
    // The application of the module state in force: the program's, or made under a library's own
    // state, that library's (which leaves the program's application and the thread's object alone).
    explicit CWinApp(const char16_t* appName = nullptr);
    ~CWinApp() override;

    const char16_t* m_pszAppName = nullptr;
    const char16_t* m_pszExeName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    const char16_t* m_lpCmdLine = u"";
    int m_nCmdShow = SW_SHOWNORMAL;

    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    int Run() override;
    BOOL OnIdle(LONG count) override;
    int ExitInstance() override;
    // The box AfxMessageBox shows: the main window's last active pop-up owns it, the application's
    // name is its caption, and a box without icon gets the one its buttons call for.
    virtual int DoMessageBox(const char16_t* prompt, UINT type, UINT promptId);
    // The wait cursor's count: 1 begins (the first keeps the cursor it replaced), -1 ends (the last
    // puts that cursor back), 0 shows the wait cursor again while the count holds.
    virtual void DoWaitCursor(int code);
    int m_nWaitCursorCount = 0;
    HCURSOR m_hcurWaitCursorRestore{};

    HICON LoadIcon(UINT id) const;
    HICON LoadIcon(const char16_t* name) const;
    HICON LoadStandardIcon(const char16_t* name) const;
    HCURSOR LoadCursor(UINT id) const;
    HCURSOR LoadStandardCursor(const char16_t* name) const;

private:
    std::u16string m_appNameStore;
    std::u16string m_exeNameStore;
    AFX_MODULE_STATE* m_pAppModuleState = nullptr; // the state it is the application of
    friend int AfxWinMain(int argc, char** argv);
};

// The program's start: the runtime (unless a session already started it on this thread), the
// application's InitApplication and InitInstance, then Run (or ExitInstance when InitInstance fails).
MFC_API int AfxWinMain(int argc, char** argv);

// Text, type and help id reach the application's DoMessageBox (a default box without one).
MFC_API int AfxMessageBox(const char16_t* text, UINT type = MB_OK, UINT helpId = 0);
// The string of the id from the resource module; the help id is the prompt's id unless given.
MFC_API int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = UINT(-1));

// The wait cursor for a scope, counted through the application's DoWaitCursor: nested ones keep it
// until the outermost ends, which puts back the cursor it found.
class MFC_API CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();
};

// ---- Frames and views ----

class CView;

class MFC_API CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
    DECLARE_MESSAGE_MAP()
public:
    CFrameWnd();
    // Title from the string of the id (up to its first "\n"), the menu and icon of the id when the
    // resource module has them; the frame is made visible later by its owner.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr,
                           void* context = nullptr);
    BOOL Create(const char16_t* className, const char16_t* title, DWORD style = WS_OVERLAPPEDWINDOW,
                const RECT& rect = RECT{0, 0, 640, 480}, CWnd* parent = nullptr,
                const char16_t* menuName = nullptr, DWORD exStyle = 0, void* context = nullptr);
    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* view) { m_pViewActive = view; }
    HMENU GetMenu() const { return m_hMenu; }
    // Active view, then the frame, then the application.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    UINT m_nIDHelp = 0;
    BOOL m_bAutoMenuEnable = TRUE;

protected:
    void PostNcDestroy() override;
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    void OnInitMenuPopup(CMenu* menu, UINT index, BOOL systemMenu);
    void OnClose();
    CView* m_pViewActive = nullptr;
    HMENU m_hMenu;
};

class MFC_API CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CFrameWnd* GetParentFrame() const;
};

// ---- Dialogs and data exchange ----

class MFC_API CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate);
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl;
    BOOL m_bEditLastControl = FALSE;
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Puts the focus back on the last control (its text selected for an edit) and throws.
    [[noreturn]] void Fail();
};

class MFC_API CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
    DECLARE_MESSAGE_MAP()
public:
    CDialog();
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(const char16_t* templateName, CWnd* parent = nullptr);

    // The dialog of the template from the resource handle's module, run modally: -1 when the
    // template is missing or the dialog cannot be made, else EndDialog's result.
    virtual INT_PTR DoModal();
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL Create(const char16_t* templateName, CWnd* parent = nullptr);
    BOOL CreateIndirect(const void* dialogTemplate, CWnd* parent = nullptr);
    BOOL InitModalIndirect(const void* dialogTemplate, CWnd* parent = nullptr);
    void EndDialog(int result);
    virtual BOOL OnInitDialog();
    // Whether a dialog left in place by OnInitDialog is centred (not for a child, DS_CENTER,
    // DS_CENTERMOUSE or DS_ABSALIGN).
    virtual BOOL CheckAutoCenter();
    virtual void OnOK();
    virtual void OnCancel();
    // Moves data between the controls and the members; FALSE (nothing ended) when a DDX or DDV
    // check failed, after the user was told.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* control);
    void SetDefID(UINT id);
    DWORD GetDefID() const;
    BOOL PreTranslateMessage(MSG* message) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    const char16_t* m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    const void* m_lpDialogTemplate = nullptr;
    CWnd* m_pParentWnd = nullptr;

protected:
    virtual void DoDataExchange(CDataExchange* exchange);
    HWND PreModal();
    void PostModal() {}
    const void* FindTemplate() const;
    BOOL CreateFromTemplate(const void* dialogTemplate, HWND parent);
    void OnOkCommand() { OnOK(); }
    void OnCancelCommand() { OnCancel(); }
};

MFC_API void DDX_Text(CDataExchange* exchange, int id, int& value);
MFC_API void DDX_Text(CDataExchange* exchange, int id, UINT& value);
MFC_API void DDX_Text(CDataExchange* exchange, int id, long& value);
MFC_API void DDX_Text(CDataExchange* exchange, int id, double& value);
MFC_API void DDX_Text(CDataExchange* exchange, int id, CString& value);
MFC_API void DDX_Check(CDataExchange* exchange, int id, int& value);
// The index of the checked radio button in the group that starts at the control (-1: none).
MFC_API void DDX_Radio(CDataExchange* exchange, int id, int& value);
MFC_API void DDX_CBIndex(CDataExchange* exchange, int id, int& index);
MFC_API void DDX_LBIndex(CDataExchange* exchange, int id, int& index);
MFC_API void DDX_CBString(CDataExchange* exchange, int id, CString& value);
MFC_API void DDX_Slider(CDataExchange* exchange, int id, int& value);
// Subclasses the control into the object the first time.
MFC_API void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
MFC_API void DDV_MinMaxInt(CDataExchange* exchange, int value, int minimum, int maximum);
MFC_API void DDV_MinMaxUInt(CDataExchange* exchange, UINT value, UINT minimum, UINT maximum);
MFC_API void DDV_MinMaxLong(CDataExchange* exchange, long value, long minimum, long maximum);
MFC_API void DDV_MinMaxDouble(CDataExchange* exchange, double value, double minimum, double maximum);
MFC_API void DDV_MaxChars(CDataExchange* exchange, const CString& value, int count);

// ---- Typed loaders over the resource modules (pictures decoded by the image library) ----

// IMAGE_BITMAP, IMAGE_ICON and IMAGE_CURSOR are the controls' (CommonControls/Controls.h).
inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT LR_LOADFROMFILE = 0x0010;
inline constexpr UINT LR_DEFAULTSIZE = 0x0040;
inline constexpr UINT LR_CREATEDIBSECTION = 0x2000;
inline constexpr UINT LR_SHARED = 0x8000;

// A device bitmap of the module's RT_BITMAP (or "PNG") resource; null when missing or unreadable.
MFC_API HBITMAP LoadBitmapW(HINSTANCE module, const char16_t* name);
// A picture of the module (IMAGE_BITMAP as a DIB section, IMAGE_ICON, IMAGE_CURSOR with its hot
// spot), or of a file with LR_LOADFROMFILE; a null module gives the system's icons and cursors.
MFC_API HANDLE LoadImageW(HINSTANCE module, const char16_t* name, UINT type, int width, int height,
                          UINT flags);
// LoadIconW and LoadCursorW (UiRuntime/Cursors.h) of a module's instance decode its RT_GROUP_ICON and
// RT_GROUP_CURSOR here.
// The module's RT_MENU.
MFC_API HMENU LoadMenuW(HINSTANCE module, const char16_t* name);

} // namespace Velmora
