// The slide-show scene-change page.
#include "ReelcraftPages/DlgSlideShowSettingsTransition.h"

namespace Velmora {

BEGIN_MESSAGE_MAP(DlgSlideShowSettingsTransition, TolvaneDialog)
ON_BN_CLICKED(DlgSlideShowSettingsTransition::IDC_DATE_TIME, &DlgSlideShowSettingsTransition::EmptyMethod)
ON_CBN_SELCHANGE(DlgSlideShowSettingsTransition::IDC_EFFECTS, &DlgSlideShowSettingsTransition::OnSelChange)
ON_BN_CLICKED(DlgSlideShowSettingsTransition::IDC_RANDOM, &DlgSlideShowSettingsTransition::OnRandom)
END_MESSAGE_MAP()

DlgSlideShowSettingsTransition::DlgSlideShowSettingsTransition(HWND owner, UINT notifyMessage, CWnd* parent)
    : TolvaneDialog(IDD, parent), m_owner(owner), m_notifyMessage(notifyMessage) {}

BOOL DlgSlideShowSettingsTransition::OnInitDialog() {
    TolvaneDialog::OnInitDialog();
    m_effects.SubclassDlgItem(IDC_EFFECTS, this);
    m_random.SubclassDlgItem(IDC_RANDOM, this);
    m_dateTime.SubclassDlgItem(IDC_DATE_TIME, this);
    m_groups[0].SubclassDlgItem(IDC_EFFECT_GROUP, this);
    m_groups[1].SubclassDlgItem(IDC_SUBTITLE_GROUP, this);
    for (TolvaneGroupBox& group : m_groups) {
        group.SetPainter(&m_groupPainter);
    }
    return TRUE;
}

void DlgSlideShowSettingsTransition::AddEffectName(const CString& name) {
    m_effects.AddString(name);
    UpdateData(FALSE);
}

void DlgSlideShowSettingsTransition::SetSelectedIndex(int index) {
    m_effects.SetCurSel(index);
    m_selected = index;
    UpdateData(FALSE);
}

void DlgSlideShowSettingsTransition::SetRandom(bool random) {
    CheckDlgButton(IDC_RANDOM, random ? BST_CHECKED : BST_UNCHECKED);
    if (random) {
        m_effects.EnableWindow(FALSE);
    }
    UpdateData(FALSE);
}

bool DlgSlideShowSettingsTransition::IsRandom() const {
    return IsDlgButtonChecked(IDC_RANDOM) == BST_CHECKED;
}

void DlgSlideShowSettingsTransition::SetDateTimeSubtitle(bool on) {
    CheckDlgButton(IDC_DATE_TIME, on ? BST_CHECKED : BST_UNCHECKED);
    UpdateData(FALSE);
}

bool DlgSlideShowSettingsTransition::IsDateTimeSubtitle() const {
    return IsDlgButtonChecked(IDC_DATE_TIME) == BST_CHECKED;
}

void DlgSlideShowSettingsTransition::Notify() {
    if (m_owner) {
        SendMessageW(m_owner, m_notifyMessage, reinterpret_cast<WPARAM>(this), 0);
    }
}

void DlgSlideShowSettingsTransition::OnSelChange() {
    m_selected = m_effects.GetCurSel();
    Notify();
}

void DlgSlideShowSettingsTransition::OnRandom() {
    m_effects.EnableWindow(!IsRandom());
    Notify();
}

} // namespace Velmora
