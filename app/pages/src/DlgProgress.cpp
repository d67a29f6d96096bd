// The progress dialogs: the core's reports of the watched commands become the dialogs' own
// messages; the bars animate on a timer; Enter and Escape never close them.
#include "ReelcraftPages/DlgProgress.h"

#include "ProgressDialogParts.h"

#include "ReelcraftShell/ErrorMessageHandler.h"

#include "CommonControls/CommonControlsEx.h"
#include "Utility/LCommandResult.h"

#include <memory>

namespace Velmora {
namespace {

// Hiding the dialog and showing an item's progress are window changes, which belong to the dialog's
// own thread: the notifying thread asks for them by these posts.
constexpr UINT kHideProgressDialog = WM_APP + 0x51;
// Carries an ItemProgressPayload in lParam and is handled through the message map of
// DlgProgressPlus.
constexpr UINT kShowItemProgress = WM_APP + 0x52;
// Carries a ProgressBoxPayload in lParam; HandleProgressMessage receives it for both dialogs.
constexpr UINT kShowProgressBox = WM_APP + 0x53;

// Tells whether the caller may touch the window directly. A null window gives false.
bool OnWindowThread(HWND window) {
    return window && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
}

// One report of a watched command, as both dialogs handle it: the posts to the dialog's window and
// the callback's reaction, in their order.
template <class Dialog, class Callback>
void DispatchProgressResult(Dialog* dialog, Callback* callback, ProgressDialogState& state,
                            LCommandResult* result) {
    switch (result->GetResult()) {
    case COMMAND_RESULT_STARTED:
        if (callback) {
            callback->OnStarted(result, dialog);
        }
        break;
    case COMMAND_RESULT_PROGRESS:
        // Posted and not set directly, since the report may come from a thread other than the
        // dialog's.
        state.Post(WM_PROGRESS_POS, static_cast<WPARAM>(result->GetProgress()));
        if (callback) {
            callback->OnProgress(result, dialog);
        }
        break;
    case COMMAND_RESULT_COMPLETED:
        if (callback) {
            // The callback runs before the closing message is posted, so that message cannot end
            // the dialog while the callback still works with it.
            callback->OnCompleted(result, dialog);
        }
        // An error of 0 ends the dialog with IDOK. Any other value travels in wParam to the
        // dialog's thread, which shows it and ends the dialog with IDCANCEL.
        if (const int error = static_cast<int>(result->GetError()); error != 0) {
            state.Post(WM_CORE_ERROR, static_cast<WPARAM>(error));
        } else {
            state.Post(WM_PROGRESS_DONE, 0);
        }
        break;
    case COMMAND_RESULT_ABORTED:
    case COMMAND_RESULT_FAILED:
        // The dialog is to be hidden before the callback reacts. On the dialog's own thread a
        // posted request would wait until the callback had returned, so the window is hidden at
        // once there.
        if (const HWND window = state.Window(); OnWindowThread(window)) {
            ShowWindow(window, SW_HIDE);
        } else {
            state.Post(kHideProgressDialog, 0);
        }
        if (callback) {
            if (result->GetResult() == COMMAND_RESULT_ABORTED) {
                callback->OnAborted(result, dialog);
            } else {
                callback->OnFailed(result, dialog);
            }
        }
        // Comes after the callback for the same reason as in the completed case, and ends the
        // dialog with IDCANCEL.
        state.Post(WM_PROGRESS_CLOSE, 0);
        break;
    default:
        break;
    }
}

// Cancel with a callback: the button is disabled and the callback asked under the wait cursor;
// true when the dialog may close now.
template <class Dialog, class Callback>
bool AskCallbackToCancel(Dialog* dialog, Callback* callback, CWnd& cancelButton) {
    // Nobody needs to be asked, so the dialog may close at once.
    if (!callback) {
        return true;
    }
    CWaitCursor wait;
    if (cancelButton.m_hWnd) {
        cancelButton.EnableWindow(FALSE);
        // Repaints the button now, because the callback may keep this thread from handling paint
        // messages for a while. If the callback answers false, the button stays disabled; nothing
        // here enables it again.
        cancelButton.UpdateWindow();
    }
    return callback->OnCancel(dialog);
}

// Windows dialog handling would turn these keys into the default button and Cancel. Both dialogs
// swallow them in PreTranslateMessage, before that happens.
bool IsClosingKey(const MSG* message) {
    return message && message->message == WM_KEYDOWN &&
           (message->wParam == VK_RETURN || message->wParam == VK_ESCAPE);
}

// Stores the message line; while the window exists and is enabled, has its thread show it (the
// window shows the stored line when it opens).
void AnnounceMessage(ProgressDialogState& state, const CString& text) {
    // An unchanged line ends here, so repeating the same text costs no message.
    if (!state.StoreMessage(text)) {
        return;
    }
    if (const HWND window = state.Window(); window && IsWindow(window) && IsWindowEnabled(window)) {
        // The message carries no text. The receiver reads the stored line when it handles the
        // message, so after several quick changes it shows the newest.
        PostMessageW(window, WM_PROGRESS_TEXT, 0, 0);
    }
}

// An item's progress, handed from the notifying thread to the dialog's.
struct ItemProgressPayload : UiPayload {
    CString name;
    unsigned number = 0;
    unsigned count = 0;
};

// A message box handed to the dialog's thread.
struct ProgressBoxPayload : UiPayload {
    CString text;
    UINT style = MB_OK;
};

// Gives the user's real answer only when the box is shown directly, which is the case on the
// dialog's thread or while there is no window. From any other thread the box is handed over and 0
// comes back at once, without waiting; a caller that needs an answer cannot get it that way.
int ShowBoxOnDialogThread(HWND window, const CString& text, UINT style) {
    if (!window || OnWindowThread(window)) {
        return AfxMessageBox(text, style);
    }
    auto payload = std::make_unique<ProgressBoxPayload>();
    payload->text = text;
    payload->style = style;
    // The payload's ownership passes on with the message, and ShowHandedBox takes it up again.
    PostMessageOwned(window, kShowProgressBox, 0, std::move(payload));
    return 0;
}

void ShowHandedBox(LPARAM lParam) {
    // The unique_ptr owns the payload until the box has been closed, then frees it. If there is
    // nothing to adopt, no box appears.
    if (std::unique_ptr<ProgressBoxPayload> box = AdoptMessagePayload<ProgressBoxPayload>(lParam)) {
        AfxMessageBox(box->text, box->style);
    }
}

// The private messages both dialogs share, handled on the dialog's thread; false for any other.
bool HandleProgressMessage(CDialog& dialog, ProgressDialogState& state, CStatic& line,
                           TolvaneProgressCtrl& bar, UINT message, WPARAM wParam, LPARAM lParam) {
    // Both dialogs call this at the start of WindowProc. True means the message is finished and
    // WindowProc returns 0; false sends it on to the base class and the message map.
    switch (message) {
    case WM_PROGRESS_DONE:
        dialog.EndDialog(IDOK);
        return true;
    case WM_PROGRESS_CLOSE:
        dialog.EndDialog(IDCANCEL);
        return true;
    case WM_PROGRESS_TEXT:
        ProgressParts::ShowTextWhenChanged(line, state.Message());
        return true;
    case WM_PROGRESS_POS:
        // The bar may not be attached or may already be gone when a position arrives; the message
        // then counts as handled all the same.
        if (bar.m_hWnd && IsWindow(bar.m_hWnd)) {
            bar.SendMessage(PBM_SETPOS, wParam, 0);
        }
        return true;
    case WM_CORE_ERROR:
        // The error is shown before the dialog ends. The caller of DoModal sees IDCANCEL, the same
        // result as after a cancel or an abort.
        ErrorMessageHandler(nullptr).ShowError(static_cast<int>(wParam), 0);
        dialog.EndDialog(IDCANCEL);
        return true;
    case kHideProgressDialog:
        dialog.ShowWindow(SW_HIDE);
        return true;
    case kShowProgressBox:
        ShowHandedBox(lParam);
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- callbacks' base behaviour ----

void IDlgProgressCallback::OnStarted(LCommandResult*, DlgProgress*) {}
void IDlgProgressCallback::OnAborted(LCommandResult*, DlgProgress*) {}
void IDlgProgressCallback::OnFailed(LCommandResult*, DlgProgress*) {}
// By default a cancel is granted, so the dialog closes right away. An override that returns false
// keeps it open until a later report closes it.
bool IDlgProgressCallback::OnCancel(DlgProgress*) {
    return true;
}
void IDlgProgressPlusCallback::OnStarted(LCommandResult*, DlgProgressPlus*) {}
void IDlgProgressPlusCallback::OnAborted(LCommandResult*, DlgProgressPlus*) {}
void IDlgProgressPlusCallback::OnFailed(LCommandResult*, DlgProgressPlus*) {}
bool IDlgProgressPlusCallback::OnCancel(DlgProgressPlus*) {
    return true;
}

// ---- shared state ----

void ProgressDialogState::Open(HWND window) {
    // The lock is held over both steps, publishing the window and replaying the kept messages. A
    // Post from another thread therefore comes either before, and is replayed, or after, and goes
    // straight to the window, so the order is kept. PostMessageW does not wait for the receiver,
    // so holding the lock here cannot block on the dialog.
    std::lock_guard<std::mutex> hold(m_lock);
    m_window = window;
    // Clears the mark left by an earlier Close, so the same state can serve a dialog that is
    // opened again.
    m_closed = false;
    for (const auto& [message, wParam] : m_kept) {
        PostMessageW(window, message, wParam, 0);
    }
    m_kept.clear();
}

// From here on Post drops its messages: the window is gone and m_closed keeps them from being
// stored for a later opening.
void ProgressDialogState::Close() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_window = HWND();
    m_closed = true;
    m_kept.clear();
}

HWND ProgressDialogState::Window() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_window;
}

// Has three outcomes. With a window the message is posted; before the first opening it is kept for
// Open; after Close it is dropped. If a command reports 40 percent and then completion before the
// window exists, Open delivers both in that order.
void ProgressDialogState::Post(UINT message, WPARAM wParam) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_window) {
        PostMessageW(m_window, message, wParam, 0);
    } else if (!m_closed) {
        m_kept.emplace_back(message, wParam);
    }
}

void ProgressDialogState::WatchCommand(int commandId) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_watched.insert(commandId);
}

// Called for each incoming report, possibly while another thread adds a command, hence the lock
// around the lookup.
bool ProgressDialogState::IsWatched(int commandId) const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_watched.count(commandId) != 0;
}

// Compares and stores under one lock and returns true only if the line changed, which tells
// AnnounceMessage whether the window needs a post.
bool ProgressDialogState::StoreMessage(const CString& text) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_message == text) {
        return false;
    }
    m_message = text;
    return true;
}

// Returns a copy, because a reference could be read after the lock is released, while another
// thread replaces the text.
CString ProgressDialogState::Message() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_message;
}

void ProgressDialogState::ClearWatched() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_watched.clear();
}

// ---- DlgProgress ----

BEGIN_MESSAGE_MAP(DlgProgress, TolvaneDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

DlgProgress::DlgProgress(bool cancellable, CWnd* parent)
    : TolvaneDialog(119, parent), m_cancellable(cancellable) {}

DlgProgress::~DlgProgress() {
    // Reports that still arrive find no watched command and are ignored by update.
    m_state.ClearWatched();
}

void DlgProgress::DoDataExchange(CDataExchange* exchange) {
    TolvaneDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDCANCEL, m_cancelButton);
    DDX_Control(exchange, ProgressParts::kItemBar, m_progress);
    DDX_Control(exchange, ProgressParts::kMessageControl, m_messageText);
}

// The order matters. The base class attaches the controls, then the bar, text and timer are set
// up, and only then does Open make the window known and deliver what was kept. The callback starts
// last, so reports from the work it begins already find an open window.
BOOL DlgProgress::OnInitDialog() {
    TolvaneDialog::OnInitDialog();
    // With this range a command's progress value can be used as the bar position unchanged.
    m_progress.SendMessage(PBM_SETRANGE32, 0, 100);
    if (m_cancellable) {
        m_cancelButton.ShowWindow(SW_SHOW);
    } else {
        m_cancelButton.ShowWindow(SW_HIDE);
        // Without the system menu the title bar has no close box either; SWP_FRAMECHANGED makes
        // Windows apply the new style to the frame.
        ModifyStyle(WS_SYSMENU, 0, SWP_FRAMECHANGED);
    }
    ProgressParts::OpenTitle(*this, m_title);
    // Shows a line that was stored before the window existed, for which AnnounceMessage could post
    // nothing.
    m_messageText.SetWindowText(m_state.Message());
    m_timerId = SetTimer(ProgressParts::kAnimationTimer, ProgressParts::kAnimationPeriodMs);
    m_state.Open(m_hWnd);
    if (callback) {
        callback->Start(this);
    }
    return TRUE;
}

void DlgProgress::SetMessage(const CString& text) {
    AnnounceMessage(m_state, text);
}

// Receives the reports of the observed source on the notifying thread. It touches no control
// itself: it drops empty records and commands that are not watched, and hands the rest to
// DispatchProgressResult.
void DlgProgress::update(QelObservable&, void* record) {
    auto* result = static_cast<LCommandResult*>(record);
    if (!result || !m_state.IsWatched(static_cast<int>(result->GetCommandId()))) {
        return;
    }
    DispatchProgressResult(this, callback, m_state, result);
}

BOOL DlgProgress::PreTranslateMessage(MSG* message) {
    if (IsClosingKey(message)) {
        return TRUE;
    }
    return TolvaneDialog::PreTranslateMessage(message);
}

void DlgProgress::OnCancel() {
    // Hiding the button does not rule out a cancel command from elsewhere, so it is refused here
    // as well.
    if (!m_cancellable) {
        return;
    }
    if (!AskCallbackToCancel(this, callback, m_cancelButton)) {
        return;
    }
    // SendMessage runs WindowProc at once, so EndDialog has been called with IDCANCEL by the time
    // this returns.
    SendMessage(WM_PROGRESS_CLOSE, 0, 0);
}

void DlgProgress::OnTimer(UINT_PTR id) {
    // A timer id of 0 means that no timer is running, either because SetTimer failed or because
    // OnDestroy has stopped it.
    if (id == m_timerId && m_timerId != 0) {
        ProgressParts::AnimateBar(m_progress);
    }
    Default();
}

void DlgProgress::OnDestroy() {
    // Closing the state comes first, so that reports arriving from other threads during the
    // teardown are dropped and not posted to a vanishing window.
    m_state.Close();
    Default();
    if (m_timerId) {
        KillTimer(m_timerId);
        m_timerId = 0;
    }
}

LRESULT DlgProgress::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The shared private messages are taken out before MFC looks at the message map.
    if (HandleProgressMessage(*this, m_state, m_messageText, m_progress, message, wParam, lParam)) {
        return 0;
    }
    return TolvaneDialog::WindowProc(message, wParam, lParam);
}

int DlgProgress::ShowBox(const CString& text, UINT style) {
    return ShowBoxOnDialogThread(m_state.Window(), text, style);
}

// ---- DlgProgressPlus ----

BEGIN_MESSAGE_MAP(DlgProgressPlus, TolvaneDialog2)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_MESSAGE(kShowItemProgress, &DlgProgressPlus::OnItemProgress)
END_MESSAGE_MAP()

DlgProgressPlus::DlgProgressPlus(bool cancellable, CWnd* parent)
    : TolvaneDialog2(257, parent), m_cancellable(cancellable) {}

DlgProgressPlus::~DlgProgressPlus() {
    m_state.ClearWatched();
}

void DlgProgressPlus::DoDataExchange(CDataExchange* exchange) {
    TolvaneDialog2::DoDataExchange(exchange);
    // Attaches two bars, one for the current item and one for the whole run, along with the texts
    // for the item's name, percentage and number.
    ProgressParts::ExchangeItemControls(exchange, m_cancelButton, m_progress, m_overallProgress,
                                        m_messageText, m_itemName, m_itemPercent, m_itemCount);
}

BOOL DlgProgressPlus::OnInitDialog() {
    TolvaneDialog2::OnInitDialog();
    m_progress.SendMessage(PBM_SETRANGE32, 0, 100);
    m_overallProgress.SendMessage(PBM_SETRANGE32, 0, 100);
    if (m_cancellable) {
        m_cancelButton.ShowWindow(SW_SHOW);
    } else {
        m_cancelButton.ShowWindow(SW_HIDE);
        ModifyStyle(WS_SYSMENU, 0, SWP_FRAMECHANGED);
    }
    ProgressParts::OpenTitle(*this, m_title);
    m_messageText.SetWindowText(m_state.Message());
    m_timerId = SetTimer(ProgressParts::kAnimationTimer, ProgressParts::kAnimationPeriodMs);
    m_state.Open(m_hWnd);
    if (callback) {
        callback->Start(this);
    }
    m_overallProgress.SendMessage(PBM_SETPOS, 0, 0);
    for (CStatic* text : {&m_itemName, &m_itemPercent, &m_itemCount}) {
        text->SetWindowText(u"");
    }
    return TRUE;
}

void DlgProgressPlus::SetMessage(const CString& text) {
    AnnounceMessage(m_state, text);
}

// Can be called from any thread. Off the dialog's thread the values are packed into a payload and
// posted, and OnItemProgress calls this method again on the right thread. Without an open window
// the report is dropped, not kept.
void DlgProgressPlus::SetItemProgress(const CString& name, unsigned number, unsigned count) {
    const HWND window = m_state.Window();
    if (!window) {
        return;
    }
    if (!OnWindowThread(window)) {
        auto payload = std::make_unique<ItemProgressPayload>();
        // The payload holds its own name, since the post returns before the dialog reads it.
        payload->name = name;
        payload->number = number;
        payload->count = count;
        PostMessageOwned(window, kShowItemProgress, 0, std::move(payload));
        return;
    }
    // The item's share is read from the bar and not passed in. Positions that the same thread
    // posted earlier are already applied, since posted messages are handled in order. For item 3
    // of 4 with the bar at 50 the overall value is (200 + 50) / 4, which is 62 after integer
    // division.
    const unsigned percent = static_cast<unsigned>(m_progress.SendMessage(PBM_GETPOS, 0, 0));
    // The core counts its items from 1; a count of 0 has no share to show.
    const unsigned overall = count == 0 ? 0u : ((number - 1) * 100 + percent) / count;
    m_overallProgress.SendMessage(PBM_SETPOS, overall, 0);
    if (m_itemName.m_hWnd) {
        m_itemName.SetWindowText(name);
    }
    if (m_itemPercent.m_hWnd) {
        CString text;
        text.Format(u"%d %%", static_cast<int>(percent));
        m_itemPercent.SetWindowText(text);
    }
    if (m_itemCount.m_hWnd) {
        CString text;
        text.Format(u"%d / %d", static_cast<int>(number), static_cast<int>(count));
        m_itemCount.SetWindowText(text);
    }
}

void DlgProgressPlus::update(QelObservable&, void* record) {
    auto* result = static_cast<LCommandResult*>(record);
    if (!result || !m_state.IsWatched(static_cast<int>(result->GetCommandId()))) {
        return;
    }
    DispatchProgressResult(this, callback, m_state, result);
}

BOOL DlgProgressPlus::PreTranslateMessage(MSG* message) {
    if (IsClosingKey(message)) {
        return TRUE;
    }
    return TolvaneDialog2::PreTranslateMessage(message);
}

void DlgProgressPlus::OnCancel() {
    if (!AskCallbackToCancel(this, callback, m_cancelButton)) {
        return;
    }
    SendMessage(WM_PROGRESS_CLOSE, 0, 0);
}

void DlgProgressPlus::OnTimer(UINT_PTR id) {
    if (id == m_timerId && m_timerId != 0) {
        // The timer animates both bars at the same pace.
        ProgressParts::AnimateBar(m_progress);
        ProgressParts::AnimateBar(m_overallProgress);
    }
    Default();
}

void DlgProgressPlus::OnDestroy() {
    m_state.Close();
    Default();
    if (m_timerId) {
        KillTimer(m_timerId);
        m_timerId = 0;
    }
}

// HandleProgressMessage returns false for the item progress message, which therefore reaches
// OnItemProgress through the base class and the message map.
LRESULT DlgProgressPlus::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (HandleProgressMessage(*this, m_state, m_messageText, m_progress, message, wParam, lParam)) {
        return 0;
    }
    return TolvaneDialog2::WindowProc(message, wParam, lParam);
}

int DlgProgressPlus::ShowBox(const CString& text, UINT style) {
    return ShowBoxOnDialogThread(m_state.Window(), text, style);
}

LRESULT DlgProgressPlus::OnItemProgress(WPARAM, LPARAM lParam) {
    // Takes ownership of the payload, which is freed when the block ends. The call inside now runs
    // on the dialog's thread and so updates the controls directly.
    if (std::unique_ptr<ItemProgressPayload> item = AdoptMessagePayload<ItemProgressPayload>(lParam)) {
        SetItemProgress(item->name, item->number, item->count);
    }
    return 0;
}

} // namespace Velmora
