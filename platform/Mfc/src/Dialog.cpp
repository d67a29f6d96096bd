// CDialog over the dialog manager (modeless creation with the framework's own modal loop, so idle
// work reaches it), and the data exchange between its controls and its members.
#include "Mfc/AfxCtrls.h"
#include "Mfc/AfxWin.h"

#include "Resources/ResourceModule.h"
#include "os/Format.h"
#include "os/Text.h"

#include <cerrno>
#include <limits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace Velmora {

// ---- The framework's dialog procedure ----

INT_PTR AfxDlgProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    // the dialog's first message meets the object being created and subclasses the window, so
    // every later message goes through the object's map before the dialog manager's procedure
    CWnd* object = CWnd::FromHandlePermanent(dialog);
    _AFX_THREAD_STATE* thread = AfxGetThreadState();
    // The waiting object is claimed only while it has no window of its own, so a message to some
    // other unmapped dialog cannot rebind one that is already attached.
    if (!object && thread->m_pWndInit && !thread->m_pWndInit->m_hWnd) {
        object = thread->m_pWndInit;
        // Cleared before subclassing, so a message arriving for another dialog meanwhile does not
        // claim the same object.
        thread->m_pWndInit = nullptr;
        object->SubclassWindow(dialog);
    }
    if (message == WM_INITDIALOG) {
        CDialog* owner = DYNAMIC_DOWNCAST(CDialog, object);
        // The cast also gives null when no object was found; the default focus is then left to the
        // dialog manager.
        if (!owner) {
            return TRUE;
        }
        RECT before{};
        GetWindowRect(dialog, &before);
        const INT_PTR answer = owner->OnInitDialog();
        // a dialog its initialisation left where the template put it is centred
        RECT after{};
        // OnInitDialog may have destroyed the window, so it is tested first. All four edges are
        // compared, so a dialog that was only resized also counts as placed by its own code.
        if (IsWindow(dialog) && GetWindowRect(dialog, &after) && EqualRect(&before, &after) &&
            owner->CheckAutoCenter()) {
            owner->CenterWindow();
        }
        return answer;
    }
    return FALSE;
}

// ---- CDialog ----

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOkCommand)
ON_COMMAND(IDCANCEL, &CDialog::OnCancelCommand)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

// Resource ids are 16 bits wide, so the name is made from the low word, while m_nIDHelp keeps the
// id as given.
CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCEW(static_cast<WORD>(templateId))), m_nIDHelp(templateId),
      m_pParentWnd(parent) {}

CDialog::CDialog(const char16_t* templateName, CWnd* parent)
    : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}

// A template handed over by InitModalIndirect wins over a resource name. Null means that neither
// is set or that the resource was not found, and the callers treat it as failure.
const void* CDialog::FindTemplate() const {
    if (m_lpDialogTemplate) {
        return m_lpDialogTemplate;
    }
    if (!m_lpszTemplateName) {
        return nullptr;
    }
    HINSTANCE module = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    HRSRC resource = module ? FindResourceW(module, m_lpszTemplateName, RT_DIALOG) : nullptr;
    if (!resource) {
        return nullptr;
    }
    return LockResource(LoadResource(module, resource));
}

// Picks the owner for a modal window: the given parent, else the main window. A child window
// cannot own a dialog, hence the step to its root; the last active popup is taken so that a dialog
// opened from another popup lies above that one and not beside it.
HWND CDialog::PreModal() {
    HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : HWND();
    if (!parent) {
        if (CWnd* main = AfxGetMainWnd()) {
            parent = main->m_hWnd;
        }
    }
    if (parent) {
        HWND root = ::Velmora::GetAncestor(parent, GA_ROOT);
        if (root) {
            parent = ::Velmora::GetLastActivePopup(root);
        }
    }
    return parent;
}

// Refuses an object that already has a window. The object travels to AfxDlgProc through the
// thread's m_pWndInit, since the dialog's creation parameter is left at 0.
BOOL CDialog::CreateFromTemplate(const void* dialogTemplate, HWND parent) {
    if (!dialogTemplate || m_hWnd) {
        return FALSE;
    }
    _AFX_THREAD_STATE* thread = AfxGetThreadState();
    // Creation can nest, for example when OnInitDialog creates another dialog, so the outer object
    // is put back afterwards. This also removes a pointer to this object that no message has
    // claimed.
    CWnd* outer = thread->m_pWndInit;
    thread->m_pWndInit = this;
    HWND dialog = CreateDialogIndirectParamW(
        AfxGetResourceHandle(), static_cast<const DLGTEMPLATE*>(dialogTemplate), parent, &AfxDlgProc, 0);
    thread->m_pWndInit = outer;
    if (!dialog) {
        // The window was subclassed but creation failed later, so the object lets go of the handle
        // and can be used for another attempt.
        if (m_hWnd) {
            Detach();
        }
        return FALSE;
    }
    return m_hWnd == dialog;
}

// Creates the dialog modeless, runs the framework's loop over it and then takes it down. The
// answer is -1 when there is no template or when nothing has set a result, otherwise the result
// the dialog ended with.
INT_PTR CDialog::DoModal() {
    const void* dialogTemplate = FindTemplate();
    if (!dialogTemplate) {
        return -1;
    }
    HWND parent = PreModal();
    bool enableParent = false;
    // Only a parent that was enabled is disabled, and enableParent remembers it. With nested modal
    // dialogs on one parent, the inner one therefore does not enable what the outer one still
    // needs disabled.
    if (parent && parent != GetDesktopWindow() && ::Velmora::IsWindowEnabled(parent)) {
        ::Velmora::EnableWindow(parent, FALSE);
        enableParent = true;
    }
    m_nModalResult = -1;
    // Set before creation, so that EndDialog called from OnInitDialog already reaches
    // EndModalLoop. The flag is tested again after creation, and the loop is not entered if it has
    // gone.
    m_nFlags |= WF_CONTINUEMODAL;
    if (CreateFromTemplate(dialogTemplate, parent) && (m_nFlags & WF_CONTINUEMODAL)) {
        UiLoopScope loop(u"dialog");
        // The window may still be hidden here; the loop shows it once the queue is idle, after its
        // initial messages have been handled.
        DWORD flags = MLF_SHOWONIDLE;
        if (GetStyle() & DS_NOIDLEMSG) {
            flags |= MLF_NOIDLEMSG;
        }
        RunModalLoop(flags);
    }
    m_nFlags &= ~WF_CONTINUEMODAL;
    if (m_hWnd) {
        SetWindowPos(nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    // The parent is enabled before the dialog is destroyed. A disabled window cannot take the
    // activation, and the system would pass it to some other window, perhaps another program's.
    if (enableParent) {
        ::Velmora::EnableWindow(parent, TRUE);
    }
    // The parent is activated only when the dialog still holds the activation, so a window the
    // user has switched to keeps it.
    if (parent && ::Velmora::GetActiveWindow() == m_hWnd) {
        ::Velmora::SetActiveWindow(parent);
    }
    DestroyWindow();
    PostModal();
    return m_nModalResult;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    return Create(MAKEINTRESOURCEW(static_cast<WORD>(templateId)), parent);
}

BOOL CDialog::Create(const char16_t* templateName, CWnd* parent) {
    m_lpszTemplateName = templateName;
    // A numeric name is the id itself in pointer form, so it can serve as the help id. One set
    // earlier, as by the constructor, is kept.
    if (IS_INTRESOURCE(templateName) && m_nIDHelp == 0) {
        m_nIDHelp = static_cast<UINT>(reinterpret_cast<uintptr_t>(templateName));
    }
    m_pParentWnd = parent;
    const void* dialogTemplate = FindTemplate();
    // A modeless dialog takes the parent or main window as it is, without PreModal's search for
    // the last active popup, and the owner stays enabled.
    HWND owner = parent ? parent->m_hWnd : (AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : HWND());
    return CreateFromTemplate(dialogTemplate, owner);
}

// Uses the template at once and does not store it, so a later DoModal on this object does not find
// it through FindTemplate.
BOOL CDialog::CreateIndirect(const void* dialogTemplate, CWnd* parent) {
    m_pParentWnd = parent;
    HWND owner = parent ? parent->m_hWnd : (AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : HWND());
    return CreateFromTemplate(dialogTemplate, owner);
}

// Only the pointer is stored, so the template's memory must stay valid until DoModal has used it.
BOOL CDialog::InitModalIndirect(const void* dialogTemplate, CWnd* parent) {
    m_lpDialogTemplate = dialogTemplate;
    m_pParentWnd = parent;
    return dialogTemplate != nullptr;
}

// Child dialogs and those whose template fixes a placement keep their position. AfxDlgProc asks
// this only after OnInitDialog has left the rectangle unchanged.
BOOL CDialog::CheckAutoCenter() {
    const DWORD style = GetStyle();
    return !(style & WS_CHILD) && !(style & (DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN));
}

void CDialog::EndDialog(int result) {
    // DoModal runs the framework's loop, so that loop has to be told to stop. Either flag is
    // enough, because WF_CONTINUEMODAL is already set while the dialog is being created.
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) {
        EndModalLoop(result);
    }
    ::Velmora::EndDialog(m_hWnd, result);
}

BOOL CDialog::OnInitDialog() {
    // An override that leaves out this call shows the controls as the template made them, and its
    // DDX_Control members get no windows.
    UpdateData(FALSE);
    return TRUE; // the dialog manager focuses the first control
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) {
        return; // the user was told; the dialog stays
    }
    EndDialog(IDOK);
}

// No exchange takes place, so what the user typed does not reach the members.
void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

// Derived classes list their DDX and DDV calls in an override. The same list runs in both
// directions, and the exchange object tells which one.
void CDialog::DoDataExchange(CDataExchange*) {}

// TRUE moves the controls into the members and FALSE the members into the controls. A failed check
// throws from CDataExchange::Fail and ends here as FALSE. Nothing is rolled back: members
// exchanged before the failing one keep their new values.
BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange exchange(this, saveAndValidate);
    _AFX_THREAD_STATE* thread = AfxGetThreadState();
    // The earlier value is saved because one exchange can run inside another; the outer one must
    // find its own window locked out again.
    const HWND lockout = thread->m_hLockoutNotifyWindow;
    thread->m_hLockoutNotifyWindow = m_hWnd; // the controls' notifications wait meanwhile
    BOOL ok = FALSE;
    try {
        DoDataExchange(&exchange);
        ok = TRUE;
    } catch (CException* failure) {
        // The framework throws its exceptions by pointer, so whoever catches one has to release
        // it.
        failure->Delete();
    }
    thread->m_hLockoutNotifyWindow = lockout;
    return ok;
}

void CDialog::NextDlgCtrl() const {
    // The search starts at the focused control and wraps round at the end; FALSE asks for the next
    // tab stop, and PrevDlgCtrl passes TRUE for the previous one.
    HWND next = GetNextDlgTabItem(m_hWnd, ::Velmora::GetFocus(), FALSE);
    if (next) {
        ::Velmora::SetFocus(next);
    }
}

void CDialog::PrevDlgCtrl() const {
    HWND previous = GetNextDlgTabItem(m_hWnd, ::Velmora::GetFocus(), TRUE);
    if (previous) {
        ::Velmora::SetFocus(previous);
    }
}

void CDialog::GotoDlgCtrl(CWnd* control) {
    if (control && control->m_hWnd) {
        ::Velmora::SetFocus(control->m_hWnd);
        // Controls that hold editable text answer with this bit. Their whole text is selected, 0
        // to -1, so that typing replaces it; other controls only get the focus.
        if (::Velmora::SendMessageW(control->m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
            ::Velmora::SendMessageW(control->m_hWnd, EM_SETSEL, 0, -1);
        }
    }
}

void CDialog::SetDefID(UINT id) {
    SendMessage(DM_SETDEFID, id);
}
// The id is in the low word of the answer and DC_HASDEFID in the high word when there is a default
// button, so a caller has to take the low word before comparing ids.
DWORD CDialog::GetDefID() const {
    return static_cast<DWORD>(SendMessage(DM_GETDEFID));
}

BOOL CDialog::PreTranslateMessage(MSG* message) {
    const bool key = message->message >= WM_KEYFIRST && message->message <= WM_KEYLAST;
    const bool mouse = message->message >= WM_MOUSEFIRST && message->message <= WM_MOUSELAST;
    if (!key && !mouse) {
        return FALSE; // only input goes through the dialog manager
    }
    // Input for windows outside the dialog is not its own and must not be taken for its keyboard
    // navigation.
    if (message->hwnd != m_hWnd && !::Velmora::IsChild(m_hWnd, message->hwnd)) {
        return FALSE;
    }
    // TRUE means the dialog manager has already processed the message, Tab or Enter for example,
    // and the caller must not dispatch it again.
    return IsDialogMessageW(m_hWnd, message);
}

// The dialog's own map comes first, then its owner, then the thread; the first one to handle the
// command ends the search.
BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) {
        return TRUE;
    }
    const UINT code = static_cast<UINT>(nCode);
    // Control ids are unique only within one dialog. Passed on, an id used here could set off a
    // handler the owner has for a different control with the same number.
    if ((code != CN_COMMAND && code != CN_UPDATE_COMMAND_UI) || !IS_COMMAND_ID(nID)) {
        return FALSE; // a control's notification or a plain control id goes no further
    }
    // commands: the owner, then the thread
    if (CWnd* owner = CWnd::FromHandlePermanent(::Velmora::GetParent(m_hWnd))) {
        if (owner->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) {
            return TRUE;
        }
    }
    if (CWinThread* thread = AfxGetThread()) {
        if (thread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) {
            return TRUE;
        }
    }
    return FALSE;
}

// ---- Data exchange ----

CDataExchange::CDataExchange(CWnd* dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

// Finds the control and remembers it as the one a failure returns the focus to. A DDV call
// therefore has to follow directly after the DDX call for its control. Null is not returned, since
// Fail throws.
HWND CDataExchange::PrepareCtrl(int id) {
    HWND control = ::Velmora::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (!control) {
        Fail(); // a control the template does not have
    }
    m_hWndLastControl = control;
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    HWND control = PrepareCtrl(id);
    // Set after PrepareCtrl, which resets the flag.
    m_bEditLastControl = TRUE;
    return control;
}

// Does not return: it ends in a throw that UpdateData catches. The focus moves only when saving,
// as there is no input to correct while the controls are being filled.
void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_hWndLastControl) {
        ::Velmora::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl) {
            ::Velmora::SendMessageW(m_hWndLastControl, EM_SETSEL, 0, -1);
        }
    }
    AfxThrowUserException();
}

namespace {
// The framework's prompts: the resource module's text of the id when it has one.
CString Prompt(UINT id, const char16_t* fallback) {
    CString text;
    if (!text.LoadString(id)) {
        text = fallback;
    }
    return text;
}

// Does not return either, because Fail throws, and the callers rely on that. The box is shown
// first, so the focus Fail sets is not lost to it. The texts first and second replace %1 and %2.
void Tell(CDataExchange* exchange, UINT id, const char16_t* fallback, const char16_t* first = nullptr,
          const char16_t* second = nullptr) {
    CString message;
    const char16_t* texts[] = {first, second};
    AfxFormatStrings(message, Prompt(id, fallback), texts, 2);
    AfxMessageBox(message, MB_ICONEXCLAMATION, id);
    exchange->Fail();
}

std::u16string ControlText(HWND control) {
    const int length = GetWindowTextLengthW(control);
    // One unit more for the terminator: "abc" has length 3 and needs a buffer of 4. The text is
    // then cut to the count really copied, as the reported length may be larger than the text.
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    const int copied = GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(copied, 0)));
    return text;
}

// The 64-bit form holds the full UINT range, so 4294967295 is not printed as -1.
std::u16string Number(long long value) {
    const Os::FormatArg args[] = {Os::FormatArg(value)};
    return Os::FormatText(u"%I64d", args, 1, 32);
}

// A whole number in the text (spaces around it allowed), within [minimum, maximum].
bool ParseWhole(const std::u16string& text, long long minimum, long long maximum, long long& value) {
    size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
        negative = text[at] == u'-';
        ++at;
    }
    // Marks where the digits begin. If the position has not moved past it, as with an empty text
    // or a lone "-", there is no number.
    const size_t digits = at;
    long long number = 0;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
        number = number * 10 + (text[at] - u'0');
        // Tested after each digit, so the next multiplication starts from at most 2^40 and cannot
        // overflow, however long the text is.
        if (number > (1LL << 40)) {
            return false; // far past any range asked for
        }
        ++at;
    }
    if (at == digits) {
        return false;
    }
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) {
        ++at;
    }
    // Anything left over refuses the text, such as "12a" or "1 2". For " -12 " the sign is at 1,
    // the digits at 2 and 3 and the last space at 4, so the end is reached and the value is -12.
    if (at != text.size()) {
        return false;
    }
    value = negative ? -number : number;
    // The value is written even when it lies outside the range, so it counts only if the answer is
    // true.
    return value >= minimum && value <= maximum;
}

// Shared by the whole-number DDX_Text overloads. The limits come from T, so the member is assigned
// only a value its type can hold; a refused text leaves it unchanged.
template <class T> void TextWhole(CDataExchange* exchange, int id, T& value, bool isSigned) {
    HWND control = exchange->PrepareEditCtrl(id);
    if (exchange->m_bSaveAndValidate) {
        long long parsed = 0;
        const long long minimum = isSigned ? static_cast<long long>(std::numeric_limits<T>::min()) : 0;
        const long long maximum = static_cast<long long>(std::numeric_limits<T>::max());
        if (!ParseWhole(ControlText(control), minimum, maximum, parsed)) {
            if (isSigned) {
                // Tell throws, so the signed case does not go on to the second prompt.
                Tell(exchange, AFX_IDP_PARSE_INT, u"Please enter an integer.");
            }
            Tell(exchange, AFX_IDP_PARSE_UINT, u"Please enter a positive integer.");
        }
        value = static_cast<T>(parsed);
    } else {
        const std::u16string text = Number(static_cast<long long>(value));
        SetWindowTextW(control, text.c_str());
    }
}
} // namespace

void DDX_Text(CDataExchange* exchange, int id, int& value) {
    TextWhole(exchange, id, value, true);
}
// With a lower limit of 0, "-5" is refused instead of wrapping round to a large number.
void DDX_Text(CDataExchange* exchange, int id, UINT& value) {
    TextWhole(exchange, id, value, false);
}
void DDX_Text(CDataExchange* exchange, int id, long& value) {
    TextWhole(exchange, id, value, true);
}

void DDX_Text(CDataExchange* exchange, int id, double& value) {
    HWND control = exchange->PrepareEditCtrl(id);
    if (exchange->m_bSaveAndValidate) {
        const std::string text = Os::Utf16ToUtf8(ControlText(control));
        char* end = nullptr;
        // strtod sets errno on a range error but does not clear it on success, so an old value
        // would look like a failure.
        errno = 0;
        const double parsed = std::strtod(text.c_str(), &end);
        while (end && (*end == ' ' || *end == '\t')) {
            ++end;
        }
        // "1.5x" stops at the x, "1e999" sets ERANGE, and "inf" parses but is not finite; each of
        // them is refused and the member stays as it was.
        if (text.empty() || !end || *end || errno == ERANGE || !std::isfinite(parsed)) {
            Tell(exchange, AFX_IDP_PARSE_REAL, u"Please enter a number.");
        }
        value = parsed;
    } else {
        const Os::FormatArg args[] = {Os::FormatArg(value)};
        // Fifteen significant digits hide binary rounding: 0.1 appears as 0.1, where seventeen
        // would give 0.10000000000000001.
        SetWindowTextW(control, Os::FormatText(u"%.15g", args, 1, 64).c_str());
    }
}

void DDX_Text(CDataExchange* exchange, int id, CString& value) {
    HWND control = exchange->PrepareEditCtrl(id);
    if (exchange->m_bSaveAndValidate) {
        value = CString(ControlText(control));
    } else {
        SetWindowTextW(control, value);
    }
}

void DDX_Check(CDataExchange* exchange, int id, int& value) {
    HWND control = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate) {
        value = static_cast<int>(SendMessageW(control, BM_GETCHECK, 0, 0));
    } else {
        // The states are 0 unchecked, 1 checked and 2 indeterminate; a member outside them, such
        // as -1 or 3, clears the box.
        SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value < 0 || value > 2 ? 0 : value), 0);
    }
}

// The member is the zero-based place of the checked button in its group, and id must name the
// group's first button. A member of -1 clears all the buttons when loading, and -1 comes back when
// none is checked.
void DDX_Radio(CDataExchange* exchange, int id, int& value) {
    HWND control = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate) {
        value = -1;
    }
    // the group runs from the control to the next WS_GROUP; only radio buttons count
    int index = 0;
    for (HWND each = control; each; each = GetWindow(each, GW_HWNDNEXT)) {
        // The first control normally carries WS_GROUP itself, so it is left out of the test;
        // otherwise the walk would end before it began.
        if (each != control && (GetWindowLongW(each, GWL_STYLE) & WS_GROUP)) {
            break;
        }
        // Other controls between the buttons use up no index: for radio, label, radio with the
        // last one checked, the value is 1.
        if (!(SendMessageW(each, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) {
            continue;
        }
        if (exchange->m_bSaveAndValidate) {
            if (SendMessageW(each, BM_GETCHECK, 0, 0) != 0) {
                value = index;
            }
        } else {
            SendMessageW(each, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

// With nothing selected the member becomes -1 (CB_ERR), and a member of -1 clears the selection.
void DDX_CBIndex(CDataExchange* exchange, int id, int& index) {
    HWND control = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate) {
        index = static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0));
    } else {
        SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

void DDX_LBIndex(CDataExchange* exchange, int id, int& index) {
    HWND control = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate) {
        index = static_cast<int>(SendMessageW(control, LB_GETCURSEL, 0, 0));
    } else {
        SendMessageW(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

// The search covers the whole list and matches the beginning of an item without regard to case, so
// "Re" can select "Red".
void DDX_CBString(CDataExchange* exchange, int id, CString& value) {
    HWND control = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate) {
        value = CString(ControlText(control));
    } else if (SendMessageW(control, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(value.GetString())) == CB_ERR) {
        SetWindowTextW(control, value); // not in the list: the edit shows it
    }
}

void DDX_Slider(CDataExchange* exchange, int id, int& value) {
    HWND control = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate) {
        value = static_cast<int>(SendMessageW(control, TBM_GETPOS, 0, 0));
    } else {
        SendMessageW(control, TBM_SETPOS, TRUE, value);
    }
}

// Ties a window object to its control on the first exchange, whichever the direction. Later
// exchanges return early and leave the last prepared control as it was.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control) {
    if (control.m_hWnd) {
        return;
    }
    HWND window = exchange->PrepareCtrl(id);
    if (!control.SubclassWindow(window)) {
        exchange->Fail(); // already some other object's
    }
}

namespace {
// Returns when the controls are being loaded; when saving it ends in Tell and does not return.
void RangeFailed(CDataExchange* exchange, UINT id, const char16_t* fallback, const std::u16string& minimum,
                 const std::u16string& maximum) {
    if (!exchange->m_bSaveAndValidate) {
        return; // a member out of range going to the controls is the program's business
    }
    Tell(exchange, id, fallback, minimum.c_str(), maximum.c_str());
}

} // namespace

// Both limits are allowed values. The DDX call has stored the member already, so a refused value
// stays in it although UpdateData answers FALSE.
void DDV_MinMaxInt(CDataExchange* exchange, int value, int minimum, int maximum) {
    if (value < minimum || value > maximum) {
        RangeFailed(exchange, AFX_IDP_PARSE_INT_RANGE, u"Please enter an integer between %1 and %2.",
                    Number(minimum), Number(maximum));
    }
}

void DDV_MinMaxUInt(CDataExchange* exchange, UINT value, UINT minimum, UINT maximum) {
    if (value < minimum || value > maximum) {
        RangeFailed(exchange, AFX_IDP_PARSE_INT_RANGE, u"Please enter an integer between %1 and %2.",
                    Number(minimum), Number(maximum));
    }
}

void DDV_MinMaxLong(CDataExchange* exchange, long value, long minimum, long maximum) {
    if (value < minimum || value > maximum) {
        RangeFailed(exchange, AFX_IDP_PARSE_INT_RANGE, u"Please enter an integer between %1 and %2.",
                    Number(minimum), Number(maximum));
    }
}

void DDV_MinMaxDouble(CDataExchange* exchange, double value, double minimum, double maximum) {
    if (value < minimum || value > maximum) {
        const Os::FormatArg low[] = {Os::FormatArg(minimum)};
        const Os::FormatArg high[] = {Os::FormatArg(maximum)};
        // %g shows six significant digits, so a limit of 1234567 reads 1.23457e+06 in the prompt;
        // the comparison uses the full values.
        RangeFailed(exchange, AFX_IDP_PARSE_REAL_RANGE, u"Please enter a number between %1 and %2.",
                    Os::FormatText(u"%g", low, 1, 32), Os::FormatText(u"%g", high, 1, 32));
    }
}

void DDV_MaxChars(CDataExchange* exchange, const CString& value, int count) {
    if (!exchange->m_bSaveAndValidate) {
        // When loading, the limit goes to the edit prepared just before, so typing stops there. A
        // control prepared without the edit flag, as by DDX_CBString, gets no limit and is checked
        // only when saving.
        if (exchange->m_hWndLastControl && exchange->m_bEditLastControl) {
            SendMessageW(exchange->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(count), 0);
        }
        return;
    }
    if (value.GetLength() > count) {
        Tell(exchange, AFX_IDP_PARSE_STRING_SIZE, u"Enter no more than %1 characters.",
             Number(count).c_str());
    }
}

} // namespace Velmora
