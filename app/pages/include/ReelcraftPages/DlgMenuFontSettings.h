// The menu font dialog (template 145): the text look of the selected menu's title (target 1202) and
// of its buttons (1203) on private copies, shown one at a time; apply hands the copies to the menu
// manager for every menu (1152) or the selected one; reset puts every menu's text look back to the
// theme's.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Kvq/Kvq.h"
#include "ReelcraftShell/TolvaneLists.h"
#include "ReelcraftShell/TolvanePainters.h"
#include "ReelcraftShell/UIFontComboBox.h"
#include "ReelcraftShell/WindowUtilities.h"

#include "CoreKit/LString.h"

#include <array>
#include <cstdint>

namespace Velmora {

class ILGlyphEffectText;
class ILPageKeeper;
class ILStyleKeeper;
class LTextProperty;

class RLQPAGES_API DlgMenuFontSettings : public TolvaneDialog2 {
public:
    static constexpr UINT IDD = 145;
    enum : int {
        IDC_TARGETS = 1148,
        IDC_MULTI_BYTE_FACE = 1064,
        IDC_MULTI_BYTE_LABEL = 1241,
        IDC_SINGLE_BYTE_FACE = 1065,
        IDC_FONT_SIZE = 1068,
        IDC_SIZE_LABEL = 1230,
        IDC_SIZE_VALUE_LABEL = 1231,
        IDC_BOLD = 1066,
        IDC_ITALIC = 1067,
        IDC_ALIGN_LEFT = 1069,
        IDC_ALIGN_CENTER = 1070,
        IDC_ALIGN_RIGHT = 1071,
        IDC_FONT_COLOR = 1072,
        IDC_EDGE_COLOR = 1073,
        IDC_SHADE_COLOR = 1074,
        IDC_EVERY_MENU = 1152,
        IDC_RESET = 1153,
        IDC_APPLY = 1052,
    };
    enum Target : int { Title = 0, Buttons = 1 };

    // Both lent; the menu manager has a selected menu while the dialog is open.
    DlgMenuFontSettings(ILStyleKeeper* styleKeeper, ILPageKeeper* pageKeeper, CWnd* parent);
    ~DlgMenuFontSettings() override;

    bool IsJapanese() const { return m_isJapanese; }
    bool IsChanged(int target) const { return m_changed[static_cast<size_t>(target)]; }
    // The copy of a target's text (the dialog's until applied).
    ILGlyphEffectText* GetCopy(int target) const { return m_textGlyphs[static_cast<size_t>(target)]; }
    const LString& GetEffectiveSingleByteFace(int target) const {
        return m_effectiveSingleByteFace[static_cast<size_t>(target)];
    }
    UIFontComboBox& GetFaceBox(int id) {
        return id == IDC_MULTI_BYTE_FACE ? m_multiByteFace : m_singleByteFace;
    }
    CToolTipCtrl& GetTips() { return m_tips; }
    // The message the tooltips are given for `message`: addressed to the window under its cursor
    // point, a mouse message's point in that window's client coordinates.
    MSG TipMessageOf(const MSG& message);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnTargetChanged();
    void OnMultiByteFace();
    void OnSingleByteFace();
    void OnSizeReleased(NMHDR*, LRESULT* result);
    void OnBold();
    void OnItalic();
    void OnAlignLeft();
    void OnAlignCenter();
    void OnAlignRight();
    void OnFontColor();
    void OnEdgeColor();
    void OnShadeColor();
    void OnEveryMenu();
    void OnReset();
    void OnApplyNow();
    void OnHelp();
    void OnDestroy();
    LRESULT OnKickIdle(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    struct Look {
        LString multiByteFace;
        LString singleByteFace;
        bool bold = false;
        bool italic = false;
        unsigned size = 0;
        int alignment = -1;
        uint32_t fontColor = 0;
        bool fontColorOn = false;
        uint32_t edgeColor = 0;
        bool edgeOn = false;
        uint32_t shadeColor = 0;
        bool shadeOn = false;
        bool operator==(const Look& other) const = default;
    };

    int SelectedTarget() const;
    // Shows a target in the controls (and takes its snapshot); whether it differs from its snapshot.
    bool ShowTarget(int target, bool snapshot);
    void Refresh();
    // Changes the text property of the selected target's copy, then refreshes.
    template <class Change> void Edit(Change change);
    void SetAlignment(int alignment);
    void Apply();
    void FetchCopies();
    void DeleteCopies();

    ILStyleKeeper* m_styleKeeper;
    ILPageKeeper* m_pageKeeper;
    bool m_isJapanese = false;
    bool m_greatTheme = false;
    std::array<ILGlyphEffectText*, 2> m_textGlyphs{};
    bool m_glyphsReleased = false;
    std::array<bool, 2> m_changed{};
    std::array<bool, 2> m_needsSnapshot{};
    std::array<LString, 2> m_effectiveSingleByteFace;
    std::array<Look, 2> m_snapshots;

    TolvaneListBoxEx m_targets;
    UIFontComboBox m_multiByteFace;
    UIFontComboBox m_singleByteFace;
    TolvaneSliderCtrl m_size;
    std::array<TolvaneButton, 3> m_alignButtons;
    std::array<TolvaneBitmapButtonPainter, 3> m_alignPainters;
    std::array<TolvaneButton, 3> m_colorButtons;
    std::array<ColorBtnPainter, 3> m_colorPainters;
    TolvaneButton2 m_ok;
    TolvaneButton2 m_cancel;
    TolvaneButton2 m_help;
    CToolTipCtrl m_tips;
    bool m_tipsActive = false;
};

} // namespace Velmora
