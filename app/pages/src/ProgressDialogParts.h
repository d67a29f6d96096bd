// What the progress dialogs do alike with their windows: the title, a text set only when it changed,
// a bar's position and its animation, and their timers.
#pragma once

#include "CommonControls/CommonControlsEx.h"
#include "Kvq/Kvq.h"
#include "Mfc/AfxWin.h"

namespace Velmora::ProgressParts {

// The controls of templates 119 and 257 and the bars' animation.
constexpr int kMessageControl = 1044;
constexpr int kItemBar = 1099;
constexpr int kOverallBar = 1270;
constexpr int kItemNameControl = 1267;
constexpr int kItemCountControl = 1268;
constexpr int kItemPercentControl = 1269;
constexpr UINT_PTR kAnimationTimer = 100;
constexpr UINT kAnimationPeriodMs = 33;

// The controls of template 257: Cancel, the item and overall bars, the message and the item's name,
// percentage and number.
inline void ExchangeItemControls(CDataExchange* exchange, CWnd& cancel, CWnd& itemBar, CWnd& overallBar,
                                 CWnd& message, CWnd& name, CWnd& percent, CWnd& count) {
    DDX_Control(exchange, IDCANCEL, cancel);
    DDX_Control(exchange, kItemBar, itemBar);
    DDX_Control(exchange, kOverallBar, overallBar);
    DDX_Control(exchange, kMessageControl, message);
    DDX_Control(exchange, kItemNameControl, name);
    DDX_Control(exchange, kItemPercentControl, percent);
    DDX_Control(exchange, kItemCountControl, count);
}

// The dialog's title; an empty one takes the parent's.
inline void OpenTitle(CWnd& dialog, CString title) {
    if (title.IsEmpty()) {
        if (CWnd* parent = dialog.GetParent()) {
            parent->GetWindowText(title);
        }
    }
    dialog.SetWindowText(title);
}

inline void ShowTextWhenChanged(CStatic& control, const CString& text) {
    if (!control.m_hWnd) {
        return;
    }
    CString shown;
    control.GetWindowText(shown);
    if (shown != text) {
        control.SetWindowText(text);
    }
}

inline void AnimateBar(TolvaneProgressCtrl& bar) {
    if (bar.m_hWnd) {
        bar.Animation();
        bar.Invalidate(TRUE);
    }
}

inline void SetBar(TolvaneProgressCtrl& bar, WPARAM position) {
    if (bar.m_hWnd && IsWindow(bar.m_hWnd)) {
        bar.SendMessage(PBM_SETPOS, position, 0);
    }
}

// Stops the window's timer `timer` when it runs.
inline void StopTimer(CWnd& window, UINT_PTR& timer) {
    if (timer != 0) {
        window.KillTimer(timer);
        timer = 0;
    }
}

// Starts the running timer `timer` again with id `id`; a stopped one stays stopped.
inline void RestartTimer(CWnd& window, UINT_PTR& timer, UINT_PTR id, UINT periodMs) {
    if (timer != 0) {
        window.KillTimer(timer);
        timer = window.SetTimer(id, periodMs);
    }
}

} // namespace Velmora::ProgressParts
