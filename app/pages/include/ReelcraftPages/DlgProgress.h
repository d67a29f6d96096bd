// The modal dialogs a long core operation runs under: a callback starts the operation when the
// dialog opens and reacts to the core's reports; the dialog, an observer of the core, turns the
// reports of the commands it watches into its own messages, which move its bars and end it.
// DlgProgressPlus adds an overall bar and three item texts for operations over several items.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Kvq/Kvq.h"
#include "Mfc/AfxWin.h"
#include "QelThread/QelObserver.h"

#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace Velmora {

class DlgProgress;
class DlgProgressPlus;
class LCommandResult;

// The dialogs' private messages (lParam 0).
inline constexpr UINT WM_PROGRESS_DONE = 1531;  // ends with IDOK
inline constexpr UINT WM_PROGRESS_CLOSE = 1538; // ends with IDCANCEL
inline constexpr UINT WM_PROGRESS_TEXT = 1539;  // shows the stored message
inline constexpr UINT WM_PROGRESS_POS = 1540;   // wParam: the bar's percent
inline constexpr UINT WM_CORE_ERROR = 1541;     // wParam: the error code to show, then IDCANCEL

// Starts an operation under a DlgProgress and reacts to its reports. Start and OnCancel run on the
// UI thread; the others on the thread that notifies the dialog.
class RLQPAGES_API IDlgProgressCallback {
public:
    virtual ~IDlgProgressCallback() = default;
    virtual void Start(DlgProgress* dialog) = 0;
    virtual void OnStarted(LCommandResult* result, DlgProgress* dialog);
    virtual void OnProgress(LCommandResult* result, DlgProgress* dialog) = 0;
    virtual void OnCompleted(LCommandResult* result, DlgProgress* dialog) = 0;
    virtual void OnAborted(LCommandResult* result, DlgProgress* dialog);
    virtual void OnFailed(LCommandResult* result, DlgProgress* dialog);
    // True lets the dialog close at once; false keeps it open until the operation reports its end.
    virtual bool OnCancel(DlgProgress* dialog);
};

class RLQPAGES_API IDlgProgressPlusCallback {
public:
    virtual ~IDlgProgressPlusCallback() = default;
    virtual void Start(DlgProgressPlus* dialog) = 0;
    virtual void OnStarted(LCommandResult* result, DlgProgressPlus* dialog);
    virtual void OnProgress(LCommandResult* result, DlgProgressPlus* dialog) = 0;
    virtual void OnCompleted(LCommandResult* result, DlgProgressPlus* dialog) = 0;
    virtual void OnAborted(LCommandResult* result, DlgProgressPlus* dialog);
    virtual void OnFailed(LCommandResult* result, DlgProgressPlus* dialog);
    virtual bool OnCancel(DlgProgressPlus* dialog);
};

// What both dialogs keep apart from their windows: the watched commands, the message line and the
// window, which the notifying thread reads and writes beside the UI thread under one lock. A
// command's reports may come before the dialog opens (its operation started first): what they post
// is kept and posted when the window opens.
class RLQPAGES_API ProgressDialogState {
public:
    // The window from its opening (the kept posts go to it) to its destruction (later posts are
    // dropped).
    void Open(HWND window);
    void Close();
    HWND Window() const;
    // Posts a private message to the window, or keeps it until the window opens.
    void Post(UINT message, WPARAM wParam);
    void WatchCommand(int commandId);
    bool IsWatched(int commandId) const;
    // Stores the text; false when it was the stored one already.
    bool StoreMessage(const CString& text);
    CString Message() const;
    void ClearWatched();

private:
    mutable std::mutex m_lock;
    std::set<int> m_watched;
    CString m_message;
    HWND m_window = HWND();
    bool m_closed = false;
    std::vector<std::pair<UINT, WPARAM>> m_kept;
};

class RLQPAGES_API DlgProgress : public TolvaneDialog, public QelObserver {
    DECLARE_MESSAGE_MAP()
public:
    // On dialog template 119; a dialog that is not cancellable has no Cancel button and no close box.
    DlgProgress(bool cancellable, CWnd* parent);
    ~DlgProgress() override;

    void WatchCommand(int commandId) { m_state.WatchCommand(commandId); }
    // The window title when it opens; empty takes the parent's.
    void SetTitle(const CString& title) { m_title = title; }
    // Stores the message line and, while the window exists and is enabled, has it shown (any thread).
    void SetMessage(const CString& text);
    CString GetMessage() const { return m_state.Message(); }
    // A message box over the dialog, shown on the dialog's thread (the callbacks' failure messages,
    // which arrive on the notifying thread); the box's answer, or 0 when it was handed over.
    int ShowBox(const CString& text, UINT style);
    bool IsCancellable() const { return m_cancellable; }
    void update(QelObservable& observable, void* record) override;

    IDlgProgressCallback* callback = nullptr;

    TolvaneButton m_cancelButton;
    TolvaneProgressCtrl m_progress;
    CStatic m_messageText;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnCancel() override;
    void OnOK() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id);
    void OnDestroy();

private:
    const bool m_cancellable;
    CString m_title;
    UINT_PTR m_timerId = 0;
    ProgressDialogState m_state;
};

class RLQPAGES_API DlgProgressPlus : public TolvaneDialog2, public QelObserver {
    DECLARE_MESSAGE_MAP()
public:
    // On dialog template 257.
    DlgProgressPlus(bool cancellable, CWnd* parent);
    ~DlgProgressPlus() override;

    void WatchCommand(int commandId) { m_state.WatchCommand(commandId); }
    void SetTitle(const CString& title) { m_title = title; }
    void SetMessage(const CString& text);
    CString GetMessage() const { return m_state.Message(); }
    int ShowBox(const CString& text, UINT style);
    // The overall bar at the item's share (the item bar's percent within item `number` of `count`)
    // and the item's name, percent and number; a count of 0 puts the overall bar at 0.
    void SetItemProgress(const CString& name, unsigned number, unsigned count);
    void update(QelObservable& observable, void* record) override;

    IDlgProgressPlusCallback* callback = nullptr;

    TolvaneButton2 m_cancelButton;
    TolvaneProgressCtrl m_progress;
    TolvaneProgressCtrl m_overallProgress;
    CStatic m_messageText;
    CStatic m_itemName;
    CStatic m_itemPercent;
    CStatic m_itemCount;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnCancel() override;
    void OnOK() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    LRESULT OnItemProgress(WPARAM, LPARAM);

private:
    const bool m_cancellable;
    CString m_title;
    UINT_PTR m_timerId = 0;
    ProgressDialogState m_state;
};

} // namespace Velmora
