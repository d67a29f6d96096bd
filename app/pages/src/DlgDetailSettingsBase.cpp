// The base of the detail settings' pages.
#include "ReelcraftPages/DlgDetailSettingsBase.h"

namespace Velmora {

DlgDetailSettingsBase::DlgDetailSettingsBase(UINT templateId, CWnd* parent)
    : TolvaneDialog(templateId, parent) {}

DlgDetailSettingsBase::~DlgDetailSettingsBase() = default;

BOOL DlgDetailSettingsBase::OnInitDialog() {
    return TolvaneDialog::OnInitDialog();
}

void DlgDetailSettingsBase::OnOK() {}

void DlgDetailSettingsBase::OnCancel() {}

BOOL DlgDetailSettingsBase::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if ((id == IDOK || id == IDCANCEL) && lParam == 0) {
        if (CWnd* host = GetParent()) {
            host->SendMessage(WM_COMMAND, wParam, 0);
        }
        return TRUE;
    }
    return TolvaneDialog::OnCommand(wParam, lParam);
}

void DlgDetailSettingsBase::PaintGroupBoxes(std::initializer_list<int> ids) {
    for (int id : ids) {
        if (GetDlgItem(id) == nullptr) {
            continue;
        }
        auto group = std::make_unique<TolvaneGroupBox>();
        if (group->SubclassDlgItem(static_cast<UINT>(id), this)) {
            group->SetPainter(&m_groupPainter);
            m_groups.push_back(std::move(group));
        }
    }
}

} // namespace Velmora
