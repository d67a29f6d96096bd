// The base of the detail settings' pages: a child dialog of the settings dialog, which loads its
// controls from the settings when it is made (OnInitDialog) and stores them when the user confirms
// the settings (OnOK). The keys a page would take as its own OK or Cancel go to the settings dialog.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Kvq/Kvq.h"
#include "ReelcraftShell/TolvanePainters.h"

#include <memory>
#include <vector>

namespace Velmora {

class RLQPAGES_API DlgDetailSettingsBase : public TolvaneDialog {
public:
    DlgDetailSettingsBase(UINT templateId, CWnd* parent);
    ~DlgDetailSettingsBase() override;

    // Stores the page's controls into the settings; the base stores nothing.
    void OnOK() override;
    // Shows the page's help topic.
    virtual void ShowHelp() = 0;

protected:
    BOOL OnInitDialog() override;
    // IDOK and IDCANCEL of the page's keys are the settings dialog's.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;
    // Gives the group boxes of `ids` the look without vertical lines.
    void PaintGroupBoxes(std::initializer_list<int> ids);
    bool IsChecked(int id) const { return IsDlgButtonChecked(id) == BST_CHECKED; }
    void Check(int id, bool checked) { CheckDlgButton(id, checked ? BST_CHECKED : BST_UNCHECKED); }

private:
    TolvaneGroupBoxPainterNoVLine m_groupPainter;
    std::vector<std::unique_ptr<TolvaneGroupBox>> m_groups;
};

} // namespace Velmora
