// What a disc whose menus the program draws plays first (template 126): the theme's opening movie
// (1139, offered only when the theme has one), a shake of the user's clips (1140, set up in the shake
// dialog behind 1141, which keeps its choice while this dialog lives) or nothing (1143). Nothing
// changes before OK. Help 5006.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Kvq/Kvq.h"

#include <memory>

namespace Velmora {

class DlgShakeSettings;
class ILDiscFlowKeeper;

class RLQPAGES_API DlgOpeningMovieNormalMenu : public TolvaneDialog2 {
public:
    static constexpr UINT IDD = 126;
    enum : int {
        IDC_THEME_OPENING = 1139,
        IDC_SHAKE_OPENING = 1140,
        IDC_NO_OPENING = 1143,
        IDC_SHAKE_SETTINGS = 1141,
    };
    static constexpr DWORD kHelpId = 5006;
    static constexpr UINT IDS_SHAKE_NEEDS_TOP_MENU = 51012;

    DlgOpeningMovieNormalMenu(ILDiscFlowKeeper& facade, CWnd* parent);
    ~DlgOpeningMovieNormalMenu() override;

    // The shake dialog once the shake was chosen or set up; null before.
    DlgShakeSettings* GetShakeDialog() const { return m_shakeDialog.get(); }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnThemeOrNone();
    void OnShakeChosen();
    void OnShakeSettings();
    void OnHelp();
    DECLARE_MESSAGE_MAP()

private:
    bool Checked(int id);

    ILDiscFlowKeeper& m_facade;
    std::unique_ptr<DlgShakeSettings> m_shakeDialog;
    TolvaneButton2 m_buttons[4];
};

} // namespace Velmora
