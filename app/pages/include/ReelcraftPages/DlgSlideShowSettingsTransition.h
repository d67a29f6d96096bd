// The scene-change page of the slide-show settings (template 134): the effects (1026, entry 0 first),
// a random effect at every step (1027, which disables the list) and the shooting date and time in the
// subtitle (1029). Every change the user makes is told to the owner with its notification message
// (wParam this page), so that the owner can restart its preview.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "ReelcraftShell/TolvanePainters.h"

#include "Kvq/Kvq.h"

namespace Velmora {

class RLQPAGES_API DlgSlideShowSettingsTransition : public TolvaneDialog {
public:
    static constexpr UINT IDD = 134;
    enum : int {
        IDC_EFFECTS = 1026,
        IDC_RANDOM = 1027,
        IDC_DATE_TIME = 1029,
        IDC_EFFECT_GROUP = 1214,
        IDC_SUBTITLE_GROUP = 1215,
    };

    DlgSlideShowSettingsTransition(HWND owner, UINT notifyMessage, CWnd* parent);

    void AddEffectName(const CString& name);
    void SetSelectedIndex(int index);
    int GetSelectedIndex() const { return m_selected; }
    // Checked also disables the list.
    void SetRandom(bool random);
    bool IsRandom() const;
    void SetDateTimeSubtitle(bool on);
    bool IsDateTimeSubtitle() const;
    // The page has no box for the still's name in the subtitle: the setter only refreshes the
    // controls and the getter is always false.
    void SetNameSubtitle(bool) { UpdateData(FALSE); }
    bool IsNameSubtitle() const { return false; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnSelChange();
    void OnRandom();
    void EmptyMethod() {}
    DECLARE_MESSAGE_MAP()

private:
    void Notify();

    HWND m_owner;
    UINT m_notifyMessage;
    int m_selected = 0;
    TolvaneComboBox m_effects;
    TolvaneCheckBox m_random;
    TolvaneCheckBox m_dateTime;
    TolvaneGroupBox m_groups[2];
    TolvaneGroupBoxPainterNoVLine m_groupPainter;
};

} // namespace Velmora
