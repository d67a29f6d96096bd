// The slide-show time page.
#include "ReelcraftPages/DlgSlideShowSettingsTime.h"

#include "UnsignedText.h"

namespace Velmora {
namespace {} // namespace

// Lets the user choose between a fixed number of seconds per picture and a length fitted to the
// music. The two check states on the dialog hold the mode, and UpdateControls derives from them
// and m_noMusic which controls are enabled or shown, so it follows each change of either. The
// seconds text is held to the range given to the constructor when its edit loses the focus.
BEGIN_MESSAGE_MAP(DlgSlideShowSettingsTime, TolvaneDialog)
ON_BN_CLICKED(DlgSlideShowSettingsTime::IDC_BY_TIME, &DlgSlideShowSettingsTime::OnByTime)
ON_BN_CLICKED(DlgSlideShowSettingsTime::IDC_FIT_TO_MUSIC, &DlgSlideShowSettingsTime::OnFitToMusic)
ON_BN_CLICKED(1032, &DlgSlideShowSettingsTime::EmptyMethod)
ON_EN_CHANGE(DlgSlideShowSettingsTime::IDC_SECONDS, &DlgSlideShowSettingsTime::EmptyMethod)
ON_CONTROL(EN_UPDATE, DlgSlideShowSettingsTime::IDC_SECONDS, &DlgSlideShowSettingsTime::EmptyMethod)
ON_EN_KILLFOCUS(DlgSlideShowSettingsTime::IDC_SECONDS, &DlgSlideShowSettingsTime::OnSecondsKillFocus)
END_MESSAGE_MAP()

DlgSlideShowSettingsTime::DlgSlideShowSettingsTime(unsigned minimumSeconds, unsigned maximumSeconds,
                                                   CWnd* parent)
    : TolvaneDialog(IDD, parent), m_minimum(minimumSeconds), m_maximum(maximumSeconds) {}

BOOL DlgSlideShowSettingsTime::OnInitDialog() {
    TolvaneDialog::OnInitDialog();
    m_byTime.SubclassDlgItem(IDC_BY_TIME, this);
    m_fit.SubclassDlgItem(IDC_FIT_TO_MUSIC, this);
    m_seconds.SubclassDlgItem(IDC_SECONDS, this);
    m_seconds.Tolvane();
    m_spin.SubclassDlgItem(IDC_SPIN, this);
    const int labels[] = {IDC_TIME_LABEL, IDC_TIME_UNIT, IDC_FIT_LABEL,
                          IDC_FIT_LEAD,   IDC_FIT_UNIT,  IDC_FIT_SECONDS};
    // The count must match both the id array above and the size of m_labels.
    for (int i = 0; i < 6; ++i) {
        m_labels[i].SubclassDlgItem(labels[i], this);
    }
    // The spin beside the edit, 2 pixels to the right and a pixel taller at either end.
    CRect spin;
    m_spin.GetWindowRect(&spin);
    // GetWindowRect answers in screen coordinates, but MoveWindow places a child in its parent's
    // client coordinates.
    ScreenToClient(&spin);
    spin.OffsetRect(2, 0);
    spin.InflateRect(0, 1);
    m_spin.MoveWindow(spin, FALSE);
    m_spin.SendMessage(UDM_SETBUDDY, static_cast<WPARAM>(m_seconds.m_hWnd.Value()), 0);
    m_noMusic = false;
    return TRUE;
}

// Setting a check by code sends no click notification, so both buttons are set here and
// UpdateControls is called by hand.
void DlgSlideShowSettingsTime::SetFitToMusic(bool fit) {
    CheckDlgButton(IDC_FIT_TO_MUSIC, fit ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_BY_TIME, fit ? BST_UNCHECKED : BST_CHECKED);
    UpdateControls();
}

bool DlgSlideShowSettingsTime::IsFitToMusic() const {
    return IsDlgButtonChecked(IDC_FIT_TO_MUSIC) == BST_CHECKED;
}

// Writes the text as given, without clamping it; that is left to ClampSeconds.
void DlgSlideShowSettingsTime::SetSeconds(const CString& text) {
    SetDlgItemText(IDC_SECONDS, text);
    m_spin.SendMessage(UDM_SETPOS, 0, static_cast<LPARAM>(ReadUnsignedText(text) & 0xFFFF));
    // UDM_SETRANGE takes the upper limit in the low word and the lower limit in the high word,
    // hence the maximum first.
    m_spin.SendMessage(UDM_SETRANGE, 0, MAKELPARAM(m_maximum, m_minimum));
}

// Returns the raw text, which can be out of range while the user is still typing.
CString DlgSlideShowSettingsTime::GetSecondsText() const {
    CString text;
    GetDlgItemText(IDC_SECONDS, text);
    return text;
}

void DlgSlideShowSettingsTime::SetFitSecondsText(const CString& text) {
    SetDlgItemText(IDC_FIT_SECONDS, text);
}

void DlgSlideShowSettingsTime::SetNoMusic(bool noMusic) {
    m_noMusic = noMusic;
    UpdateControls();
}

// The two groups are enabled in opposition, so exactly one mode can be edited. Without music, the
// lead, seconds and unit of the fit group are hidden as well, while its label stays visible.
void DlgSlideShowSettingsTime::UpdateControls() {
    const bool fixed = IsDlgButtonChecked(IDC_BY_TIME) == BST_CHECKED;
    for (int id : {static_cast<int>(IDC_TIME_LABEL), static_cast<int>(IDC_TIME_UNIT),
                   static_cast<int>(IDC_SECONDS), static_cast<int>(IDC_SPIN)}) {
        // An id with no control on the dialog is passed over.
        if (CWnd* control = GetDlgItem(id)) {
            control->EnableWindow(fixed);
        }
    }
    for (int id : {static_cast<int>(IDC_FIT_LABEL), static_cast<int>(IDC_FIT_LEAD),
                   static_cast<int>(IDC_FIT_SECONDS), static_cast<int>(IDC_FIT_UNIT)}) {
        if (CWnd* control = GetDlgItem(id)) {
            control->EnableWindow(!fixed);
        }
    }
    for (int id : {static_cast<int>(IDC_FIT_LEAD), static_cast<int>(IDC_FIT_SECONDS),
                   static_cast<int>(IDC_FIT_UNIT)}) {
        if (CWnd* control = GetDlgItem(id)) {
            control->ShowWindow(m_noMusic ? SW_HIDE : SW_SHOW);
        }
    }
}

void DlgSlideShowSettingsTime::OnByTime() {
    CheckDlgButton(IDC_BY_TIME, BST_CHECKED);
    CheckDlgButton(IDC_FIT_TO_MUSIC, BST_UNCHECKED);
    UpdateControls();
}

void DlgSlideShowSettingsTime::OnFitToMusic() {
    CheckDlgButton(IDC_BY_TIME, BST_UNCHECKED);
    CheckDlgButton(IDC_FIT_TO_MUSIC, BST_CHECKED);
    UpdateControls();
}

// Clamping waits until the edit is left. With a range of 3 to 30, the "1" typed on the way to "15"
// is therefore not replaced by 3.
void DlgSlideShowSettingsTime::OnSecondsKillFocus() {
    ClampSeconds();
}

// Rewrites the text only when it is out of range: with limits 3 and 30, "1" becomes "3", "75"
// becomes "30", and "12" stays as typed.
void DlgSlideShowSettingsTime::ClampSeconds() {
    const unsigned long value = ReadUnsignedText(GetSecondsText());
    CString text;
    if (value < m_minimum) {
        text.Format(u"%d", static_cast<int>(m_minimum));
        SetDlgItemText(IDC_SECONDS, text);
    } else if (value > m_maximum) {
        text.Format(u"%d", static_cast<int>(m_maximum));
        SetDlgItemText(IDC_SECONDS, text);
    }
}

} // namespace Velmora
