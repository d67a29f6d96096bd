// The project name choice for "save as" (template 123): a proposed name, checked as the user types;
// OK hands the save to the core and the dialog waits for the core's answer (event 521) before it
// closes with IDOK; a failure shows its message and closes with IDCANCEL.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Kvq/Kvq.h"
#include "QelThread/QelObserver.h"
#include "UiRuntime/Handles.h"

#include <atomic>

namespace Velmora {

class ILDiscFlowKeeper;

class RLQPAGES_API DlgProjectSave : public TolvaneDialog2 {
public:
    static constexpr UINT IDD = 123;
    static constexpr int IDC_NAME = 1078;
    static constexpr DWORD kHelpId = 8010;
    // Posted by the dialog's observer: the project was saved, or the core failed (wParam the error).
    static constexpr UINT WM_PROJECT_SAVED = 1531;
    static constexpr UINT WM_SAVE_FAILED = 1541;

    DlgProjectSave(ILDiscFlowKeeper* facade, const CString& pageName, CWnd* parent);
    ~DlgProjectSave() override;

    int GetMaximumNameLength() const { return m_maximumLength; }
    // The name proposed when the dialog opens.
    CString ProposeName();
    CEdit& GetNameEdit() { return m_name; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnHelp();
    void OnNameChanged();
    LRESULT OnSaved(WPARAM, LPARAM);
    LRESULT OnFailed(WPARAM error, LPARAM);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // Core results, on the core's thread: posts only.
    class Observer : public QelObserver {
    public:
        std::atomic<HWND> window;
        void update(QelObservable& observable, void* record) override;
    };
    bool IsListedName(const CString& name);
    void EnableButtons(bool enable);

    ILDiscFlowKeeper* m_facade;
    CString m_pageName;
    int m_maximumLength = 0;
    Observer m_observer;
    bool m_observing = false;
    TolvaneEdit m_name;
    TolvaneButton2 m_save;
    TolvaneButton2 m_cancel;
    TolvaneButton2 m_help;
};

} // namespace Velmora
