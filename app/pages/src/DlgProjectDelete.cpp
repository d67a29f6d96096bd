// The project deletion.
#include "ReelcraftPages/DlgProjectDelete.h"

#include "DialogIds.h"
#include "PlainBox.h"

#include "ProjectList.h"

#include "ReelcraftShell/HtmlHelpLauncher.h"

#include "CoreKit/LFile.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscFlowKeeper/ILProjectManagement.h"
#include "RecDiscScribe/LBurningCommandResult.h"
#include "UiRuntime/Messages.h"

#include <exception>
#include <string>

namespace Velmora {
namespace {
// Lets the user tick projects in a list and delete them, then waits for the core's answer to each
// deletion. OnDelete starts the deletions and counts them in m_pendingDeletions. The nested
// observer picks the deletion results out of the core's notifications and posts each one to the
// dialog as an owned payload. OnDeletionResult counts them down and refills the list once the last
// has arrived. The window handle in the observer is what links the two sides: while it is zero,
// results are dropped.
constexpr UINT IDS_ASK_DELETE = 106;
constexpr UINT IDS_PROJECT_OPEN = 45031;
constexpr LCommandId kDeleteCommand = LCommandId(9004);
// The one error that gets its own message to the user; other failures are only counted.
constexpr int kProjectIsOpen = 460010;

// What the dialog needs of one deletion's answer, taken on the core's thread.
struct DeletionResult : UiPayload {
    bool failed = false;
    int error = 0;
    // The bare file name without its folder, empty when the result lists no file.
    LString failedFile;
};
} // namespace

BEGIN_MESSAGE_MAP(DlgProjectDelete, TolvaneDialog2)
ON_BN_CLICKED(DlgProjectDelete::IDC_DELETE, &DlgProjectDelete::OnDelete)
ON_BN_CLICKED(DialogIds::IDC_HELP_BUTTON, &DlgProjectDelete::OnHelp)
ON_MESSAGE(Reelcraft::WM_LIST_CHECK_CHANGED, &DlgProjectDelete::OnCheckChanged)
ON_MESSAGE(DlgProjectDelete::WM_DELETION_RESULT, &DlgProjectDelete::OnDeletionResult)
ON_WM_DESTROY()
END_MESSAGE_MAP()

void DlgProjectDelete::Observer::update(QelObservable&, void* record) {
    // The record arrives untyped, so it is first cast to the base type and then checked. Another
    // kind of result, or null, gives null here.
    const auto* result = dynamic_cast<const LBurningCommandResult*>(static_cast<LCommandResult*>(record));
    const HWND target = window.load();
    if (result == nullptr || !target || result->GetCommandId() != kDeleteCommand) {
        return;
    }
    // Only a deletion's end counts: its completion or its failure.
    const LCommandResultId kind = result->GetResult();
    if (kind != COMMAND_RESULT_COMPLETED && kind != COMMAND_RESULT_FAILED) {
        return;
    }
    // The values are copied because the dialog handles the message later, when update has already
    // returned.
    auto copy = std::make_unique<DeletionResult>();
    copy->failed = kind == COMMAND_RESULT_FAILED;
    copy->error = static_cast<int>(result->GetError());
    if (result->GetErrorFileList().GetCount() > 0) {
        const std::u16string path = result->GetErrorFileList().GetFilePath(0).GetString();
        // Cuts after the last separator of either kind: in "D:\Work\Trip.rlq" it is at 7, so
        // "Trip.rlq" remains. A path without one is kept whole.
        const size_t separator = path.find_last_of(u"/\\");
        copy->failedFile = LString(separator == std::u16string::npos ? path : path.substr(separator + 1));
    }
    PostMessageOwned(target, WM_DELETION_RESULT, 0, std::move(copy));
}

DlgProjectDelete::DlgProjectDelete(ILDiscFlowKeeper* facade, CWnd* parent)
    : TolvaneDialog2(IDD, parent), m_facade(facade) {
    if (m_facade != nullptr) {
        // Registered before the window exists; until OnInitDialog stores the handle, update
        // discards what it receives.
        m_facade->AddObserver(&m_observer);
    }
}

DlgProjectDelete::~DlgProjectDelete() {
    // The target is cleared before the observer is removed, so a notification in between posts
    // nothing.
    m_observer.window.store(HWND());
    if (m_facade != nullptr) {
        m_facade->RemoveObserver(&m_observer);
    }
}

BOOL DlgProjectDelete::OnInitDialog() {
    TolvaneDialog2::OnInitDialog();
    m_delete.SubclassDlgItem(IDC_DELETE, this);
    m_close.SubclassDlgItem(IDCANCEL, this);
    m_help.SubclassDlgItem(DialogIds::IDC_HELP_BUTTON, this);
    m_list.SubclassDlgItem(IDC_PROJECTS, this);
    m_list.Tolvane();
    ProjectList::AddColumns(m_list);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    m_observer.window.store(m_hWnd);
    FillList();
    return TRUE;
}

void DlgProjectDelete::FillList() {
    if (m_facade != nullptr) {
        if (ILProjectManagement* projects = m_facade->GetProjectManagement()) {
            ProjectList::Fill(m_list, *projects);
        }
    }
    UpdateDeleteButton();
}

// Off first, then on at the first ticked row, so an empty list leaves the button disabled.
void DlgProjectDelete::UpdateDeleteButton() {
    m_delete.EnableWindow(FALSE);
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        if (m_list.GetCheck(row)) {
            m_delete.EnableWindow(TRUE);
            return;
        }
    }
}

LRESULT DlgProjectDelete::OnCheckChanged(WPARAM, LPARAM) {
    UpdateDeleteButton();
    return 0;
}

void DlgProjectDelete::OnDelete() {
    m_delete.EnableWindow(FALSE);
    m_pendingDeletions = 0;
    ILProjectManagement* projects = m_facade ? m_facade->GetProjectManagement() : nullptr;
    bool asked = false;
    // Runs from the bottom up because the row number is also the core's project index. With rows 1
    // and 3 ticked, 3 goes first and 1 keeps its number; the other way round, 3 could have moved
    // to 2.
    for (int row = m_list.GetItemCount() - 1; row >= 0 && projects != nullptr; --row) {
        if (!m_list.GetCheck(row)) {
            continue;
        }
        // The question is put once, at the first ticked row found, and No ends the loop with
        // nothing started.
        if (!asked) {
            asked = true;
            if (ShowPlainBox(this, IDS_ASK_DELETE, MB_YESNO) == IDNO) {
                break;
            }
        }
        try {
            projects->DeleteProject(static_cast<unsigned>(row));
            ++m_pendingDeletions;
        } catch (const std::exception&) {
            // A row the core no longer lists is not counted.
        }
    }
    // With nothing started no answer will come to refill the list, so the button is set again
    // here.
    if (m_pendingDeletions == 0) {
        UpdateDeleteButton();
    }
}

LRESULT DlgProjectDelete::OnDeletionResult(WPARAM, LPARAM payload) {
    const std::unique_ptr<DeletionResult> result = AdoptMessagePayload<DeletionResult>(payload);
    if (!result) {
        return 0;
    }
    if (result->failed && result->error == kProjectIsOpen) {
        CString format;
        format.LoadString(IDS_PROJECT_OPEN);
        CString text;
        text.Format(format, ProjectList::NameWithoutExtension(result->failedFile).GetString());
        AfxMessageBox(text, MB_ICONWARNING);
    }
    // Failures count down as well as successes. The list is refilled only at zero, and FillList
    // then also sets the button again.
    if (m_pendingDeletions > 0 && --m_pendingDeletions == 0) {
        FillList();
    }
    return 0;
}

void DlgProjectDelete::OnHelp() {
    ContextHelpViewer().ShowContextHelp(kHelpId);
}

void DlgProjectDelete::OnDestroy() {
    m_observer.window.store(HWND());
    TolvaneDialog2::OnDestroy();
}

} // namespace Velmora
