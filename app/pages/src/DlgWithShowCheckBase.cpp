// The do-not-show-again flag of the message dialogs.
#include "ReelcraftPages/DlgWithShowCheckBase.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"

#include <string>

namespace Velmora {
namespace {
LString ShowValueName(int resourceId) {
    const std::string digits = std::to_string(resourceId);
    return LString(std::u16string(digits.begin(), digits.end()).c_str());
}
} // namespace

DlgWithShowCheckBase::DlgWithShowCheckBase(int id, CWnd* parent)
    : TolvaneDialog(static_cast<UINT>(id), parent), m_resourceId(id) {}

bool DlgWithShowCheckBase::ShouldShow() const {
    try {
        LRegistry registry{LString(kKey)};
        unsigned long hidden = 0;
        return !registry.Load(ShowValueName(m_resourceId), hidden) || hidden == 0;
    } catch (const std::exception&) {
        // Without the key nothing was ever stored: the message is shown.
        return true;
    }
}

void DlgWithShowCheckBase::SetShouldShow(bool show) {
    try {
        LRegistry registry{LString(kKey)};
        registry.Save(ShowValueName(m_resourceId), show ? 0ul : 1ul);
    } catch (const std::exception&) {
        // A write that fails is not reported; the message shows again next time.
    }
}

void DlgWithShowCheckBase::OnOK() {
    if (GetDlgItem(IDC_NOT_SHOW_AGAIN) != nullptr && IsDlgButtonChecked(IDC_NOT_SHOW_AGAIN) == BST_CHECKED) {
        SetShouldShow(false);
    }
    TolvaneDialog::OnOK();
}

} // namespace Velmora
