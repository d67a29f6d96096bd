// The project name choice for "save as".
#include "ReelcraftPages/DlgProjectSave.h"

#include "DialogIds.h"

#include "ProjectList.h"

#include "ReelcraftShell/ErrorMessageHandler.h"
#include "ReelcraftShell/HtmlHelpLauncher.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LFolder.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscFlowKeeper/ILProjectManagement.h"
#include "RecDiscScribe/LBurningCommandResult.h"
#include "Utility/LUnique.h"

#include <exception>

namespace Velmora {
namespace {
// Asks for a project name, checks it and has the core save the project under it. OnOK refuses
// forbidden characters, asks before replacing a listed project and then starts the save with the
// buttons off. The core's answer reaches the nested observer, which posts it to the window, and
// OnSaved or OnFailed closes the dialog. The observer has to be registered and know the window
// before a save starts, which OnInitDialog sees to.
constexpr UINT IDS_UNTITLED = 33000;
constexpr UINT IDS_BAD_CHARACTER = 45004;
constexpr UINT IDS_REPLACE = 45089;
constexpr int32_t kEventProjectSaved = 521;
constexpr int32_t kEventCoreFailed = 107;
// A folder, a separator, the name and ".rlq" stay within 259 characters.
constexpr int kLongestPath = 254;
// Characters that Windows does not allow in a file name; OnOK walks them up to the terminating
// zero.
constexpr const char16_t* kForbidden = u"\"*/:<>?\\|";
} // namespace

BEGIN_MESSAGE_MAP(DlgProjectSave, TolvaneDialog2)
ON_BN_CLICKED(DialogIds::IDC_HELP_BUTTON, &DlgProjectSave::OnHelp)
ON_EN_CHANGE(DlgProjectSave::IDC_NAME, &DlgProjectSave::OnNameChanged)
ON_MESSAGE(DlgProjectSave::WM_PROJECT_SAVED, &DlgProjectSave::OnSaved)
ON_MESSAGE(DlgProjectSave::WM_SAVE_FAILED, &DlgProjectSave::OnFailed)
ON_WM_DESTROY()
END_MESSAGE_MAP()

void DlgProjectSave::Observer::update(QelObservable&, void* record) {
    const auto* result = dynamic_cast<const LBurningCommandResult*>(static_cast<LCommandResult*>(record));
    // Zero before OnInitDialog and after OnDestroy, when there is no window to post to.
    const HWND target = window.load();
    if (result == nullptr || !target) {
        return;
    }
    const int32_t event = result->GetEventId();
    const int error = static_cast<int>(result->GetError());
    // The saved event also reports failures: error 0 means success, another value goes to OnFailed
    // in wParam. The core's failure event goes to OnFailed whatever its error.
    if (event == kEventProjectSaved) {
        if (error == 0) {
            PostMessageW(target, WM_PROJECT_SAVED, 0, 0);
        } else {
            PostMessageW(target, WM_SAVE_FAILED, static_cast<WPARAM>(error), 0);
        }
    } else if (event == kEventCoreFailed) {
        PostMessageW(target, WM_SAVE_FAILED, static_cast<WPARAM>(error), 0);
    }
}

DlgProjectSave::DlgProjectSave(ILDiscFlowKeeper* facade, const CString& pageName, CWnd* parent)
    : TolvaneDialog2(IDD, parent), m_facade(facade), m_pageName(pageName) {}

DlgProjectSave::~DlgProjectSave() {
    // OnDestroy clears m_observing when it removes the observer, so it is not removed twice.
    if (m_observing && m_facade != nullptr) {
        m_facade->RemoveObserver(&m_observer);
    }
}

// Compares without regard to case, so "trip" matches a listed "Trip". The exception is caught per
// entry, so one that cannot be read does not end the search.
bool DlgProjectSave::IsListedName(const CString& name) {
    ILProjectManagement* projects = m_facade ? m_facade->GetProjectManagement() : nullptr;
    if (projects == nullptr) {
        return false;
    }
    const unsigned count = projects->GetProjectListCount();
    for (unsigned i = 0; i < count; ++i) {
        try {
            LFile file;
            projects->GetProjectListFile(file, i);
            if (name.CompareNoCase(file.GetFileTitle().GetString()) == 0) {
                return true;
            }
        } catch (const std::exception&) {
            // An entry gone meanwhile names no project.
        }
    }
    return false;
}

// Prefers the current project's name. Without one it counts up from 1 until a name is not listed:
// if the names for 1 and 2 are taken, the one for 3 is returned.
CString DlgProjectSave::ProposeName() {
    ILProjectManagement* projects = m_facade ? m_facade->GetProjectManagement() : nullptr;
    if (projects != nullptr) {
        CString current = ProjectList::NameWithoutExtension(projects->GetProjectName());
        if (!current.IsEmpty()) {
            return current;
        }
    }
    CString format;
    format.LoadString(IDS_UNTITLED);
    for (int n = 1;; ++n) {
        CString proposal;
        proposal.Format(format, n);
        if (!IsListedName(proposal)) {
            return proposal;
        }
    }
}

BOOL DlgProjectSave::OnInitDialog() {
    TolvaneDialog2::OnInitDialog();
    m_save.SubclassDlgItem(IDOK, this);
    m_cancel.SubclassDlgItem(IDCANCEL, this);
    m_help.SubclassDlgItem(DialogIds::IDC_HELP_BUTTON, this);
    m_name.SubclassDlgItem(IDC_NAME, this);
    m_name.Tolvane();
    // What the folder leaves for the name: a folder of 30 characters allows 224, and 30 + 1 + 224
    // + 4 is 259. It is set before the text because OnNameChanged reads it.
    m_maximumLength = kLongestPath - LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath().GetLength();
    m_name.SetWindowText(ProposeName());
    // Stored before the observer is added, so that the first notification already finds its
    // target.
    m_observer.window.store(m_hWnd);
    if (m_facade != nullptr) {
        m_facade->AddObserver(&m_observer);
        m_observing = true;
    }
    m_name.SetSel(0, -1);
    m_name.SetFocus();
    OnNameChanged();
    // FALSE keeps the focus just given to the name field; TRUE would let the dialog manager place
    // it.
    return FALSE;
}

void DlgProjectSave::OnNameChanged() {
    CString name;
    m_name.GetWindowText(name);
    // Setting the shortened text can raise the change notification again, but that text fits, so
    // the second pass does not cut. A negative limit means no cutting. The caret goes to the end
    // because setting the text resets it.
    if (m_maximumLength >= 0 && name.GetLength() > m_maximumLength) {
        name = name.Left(m_maximumLength);
        m_name.SetWindowText(name);
        m_name.SetSel(name.GetLength(), name.GetLength());
    }
    m_save.EnableWindow(!name.IsEmpty());
}

void DlgProjectSave::EnableButtons(bool enable) {
    m_save.EnableWindow(enable);
    m_cancel.EnableWindow(enable);
    m_help.EnableWindow(enable);
}

void DlgProjectSave::OnOK() {
    CString name;
    m_name.GetWindowText(name);
    if (name.IsEmpty()) {
        return;
    }
    // Off during the checks and message boxes too; each way out that starts no save has to switch
    // them on again.
    EnableButtons(false);
    for (const char16_t* unit = kForbidden; *unit; ++unit) {
        if (name.Find(*unit) >= 0) {
            AfxMessageBox(IDS_BAD_CHARACTER, MB_ICONWARNING);
            EnableButtons(true);
            return;
        }
    }
    if (IsListedName(name)) {
        CString format;
        format.LoadString(IDS_REPLACE);
        CString question;
        // The name is an argument of the module's own format, never a format itself.
        question.Format(format, name.GetString());
        if (AfxMessageBox(question, MB_ICONWARNING | MB_YESNO) == IDNO) {
            EnableButtons(true);
            return;
        }
    }
    ILProjectManagement* projects = m_facade ? m_facade->GetProjectManagement() : nullptr;
    if (projects == nullptr) {
        EnableButtons(true);
        return;
    }
    // A call that returns normally has only started the save; the dialog ends later, in OnSaved or
    // OnFailed.
    try {
        // The buttons stay off: the dialog waits for the core's answer.
        projects->SaveProjectAs(LString(name.GetString()), LString(m_pageName.GetString()));
    } catch (const std::exception&) {
        // Refused before it started: nothing will answer, so the user may try again.
        EnableButtons(true);
    }
}

LRESULT DlgProjectSave::OnSaved(WPARAM, LPARAM) {
    EndDialog(IDOK);
    return 0;
}

// Closes with IDCANCEL, so the caller sees a failed save as not saved.
LRESULT DlgProjectSave::OnFailed(WPARAM error, LPARAM) {
    ErrorMessageHandler().ShowError(static_cast<int>(error), 0);
    EndDialog(IDCANCEL);
    return 0;
}

void DlgProjectSave::OnHelp() {
    ContextHelpViewer().ShowContextHelp(kHelpId);
}

void DlgProjectSave::OnDestroy() {
    // Cleared first, so a notification that arrives during the removal finds no window.
    m_observer.window.store(HWND());
    if (m_observing && m_facade != nullptr) {
        m_facade->RemoveObserver(&m_observer);
        m_observing = false;
    }
    TolvaneDialog2::OnDestroy();
}

} // namespace Velmora
