// The time page of the slide-show settings (template 133): a fixed number of seconds per still (1030,
// the edit 1023 with its spin 1024) or the time fitted to the music (1031, the computed seconds in
// 1025). The page keeps no model: its owner fills it and reads it.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Kvq/Kvq.h"

namespace Velmora {

class RLQPAGES_API DlgSlideShowSettingsTime : public TolvaneDialog {
public:
    static constexpr UINT IDD = 133;
    enum : int {
        IDC_BY_TIME = 1030,
        IDC_FIT_TO_MUSIC = 1031,
        IDC_SECONDS = 1023,
        IDC_SPIN = 1024,
        IDC_TIME_LABEL = 1033,
        IDC_TIME_UNIT = 1034,
        IDC_FIT_LABEL = 1035,
        IDC_FIT_LEAD = 1036,
        IDC_FIT_UNIT = 1037,
        IDC_FIT_SECONDS = 1025,
    };

    DlgSlideShowSettingsTime(unsigned minimumSeconds, unsigned maximumSeconds, CWnd* parent);

    // Checks 1031 when `fit`, else 1030.
    void SetFitToMusic(bool fit);
    bool IsFitToMusic() const;
    // The edit's text; the spin's place at its value and its range the page's.
    void SetSeconds(const CString& text);
    CString GetSecondsText() const;
    void SetFitSecondsText(const CString& text);
    // Without music the fitted time's row is hidden.
    void SetNoMusic(bool noMusic);
    // The edit's value within the page's range (on leaving the edit).
    void ClampSeconds();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnByTime();
    void OnFitToMusic();
    void OnSecondsKillFocus();
    void EmptyMethod() {}
    DECLARE_MESSAGE_MAP()

private:
    void UpdateControls();

    unsigned m_minimum;
    unsigned m_maximum;
    bool m_noMusic = false;
    TolvaneRadioButton m_byTime;
    TolvaneRadioButton m_fit;
    TolvaneEdit m_seconds;
    TolvaneSpinButtonCtrl m_spin;
    TolvaneStatic m_labels[6];
};

} // namespace Velmora
