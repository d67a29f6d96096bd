// The project deletion (template 124): the core's projects with check boxes; Delete asks once and
// hands every checked project to the core, from the last row up, and the list is made again when
// every answer came.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Kvq/Kvq.h"
#include "QelThread/QelObserver.h"
#include "ReelcraftShell/TolvaneLists.h"
#include "UiRuntime/Handles.h"

#include <atomic>

namespace Velmora {

class ILDiscFlowKeeper;

class RLQPAGES_API DlgProjectDelete : public TolvaneDialog2 {
public:
    static constexpr UINT IDD = 124;
    static constexpr int IDC_PROJECTS = 1132;
    static constexpr int IDC_DELETE = 1040;
    static constexpr DWORD kHelpId = 8011;
    // Posted by the dialog's observer with a copy of a deletion's result (an owned payload).
    static constexpr UINT WM_DELETION_RESULT = WM_USER + 0x1F5;

    // Observes the facade from here to the destructor.
    DlgProjectDelete(ILDiscFlowKeeper* facade, CWnd* parent);
    ~DlgProjectDelete() override;

    int GetPendingDeletions() const { return m_pendingDeletions; }
    TolvaneListCtrlEx& GetList() { return m_list; }

protected:
    BOOL OnInitDialog() override;
    void OnDelete();
    void OnHelp();
    LRESULT OnCheckChanged(WPARAM, LPARAM);
    LRESULT OnDeletionResult(WPARAM, LPARAM payload);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    class Observer : public QelObserver {
    public:
        std::atomic<HWND> window;
        void update(QelObservable& observable, void* record) override;
    };
    void FillList();
    void UpdateDeleteButton();

    ILDiscFlowKeeper* m_facade;
    int m_pendingDeletions = 0;
    Observer m_observer;
    TolvaneListCtrlEx m_list;
    TolvaneButton2 m_delete;
    TolvaneButton2 m_close;
    TolvaneButton2 m_help;
};

} // namespace Velmora
