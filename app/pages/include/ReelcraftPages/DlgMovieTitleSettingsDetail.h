// The title page (template 106), a child page of the title dialogs for one chapter of the selected
// movie folder: the titler effect (category 1), title and sub-title, fonts, bold and italic, size 30
// to 120, text, edge and shade colours and, for the clips of their own (types 1 and 2), a background
// picture. The preview player plays the titler and follows every change (500 ms after typing); Apply
// checks the input, encodes the title clip under a progress dialog and sets a new titler unit on the
// chapter through the movie manager.
#pragma once

#include "ReelcraftPages/DlgProgress.h"
#include "ReelcraftPages/PagesExport.h"

#include "ReelcraftShell/TolvanePainters.h"
#include "ReelcraftShell/WindowUtilities.h"

#include "Kvq/Kvq.h"
#include "Utility/LVideoTime.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Velmora {

class ILAssetItem;
class ILDiscFlowKeeper;
class ILStructTitlerTransitionUnit;
class ILTransitionContainer;
class ILTransitionData;
class ILTransitionEncoder;
class ITransitionTitler;
class ReelettePlayer;
struct LVideoFormat;

class RLQPAGES_API DlgMovieTitleSettingsDetail : public TolvaneDialog, public IDlgProgressCallback {
public:
    static constexpr UINT IDD = 106;
    enum : int {
        IDC_BACKGROUND = 1052,
        IDC_PREVIEW = 1050,
        IDC_TITLE = 1060,
        IDC_SUB_TITLE = 1061,
        IDC_TITLERS = 1062,
        IDC_MULTI_BYTE_FACE = 1064,
        IDC_SINGLE_BYTE_FACE = 1065,
        IDC_BOLD = 1066,
        IDC_ITALIC = 1067,
        IDC_FONT_SIZE = 1068,
        IDC_FONT_COLOR = 1072,
        IDC_EDGE_COLOR = 1073,
        IDC_SHADE_COLOR = 1074,
        IDC_BACKGROUND_NAME = 1078,
        IDC_MULTI_BYTE_LABEL = 1241,
    };
    static constexpr UINT kTypingTimer = 1001;
    static constexpr UINT kTypingDelayMs = 500;
    static constexpr int kSmallestSize = 30;
    static constexpr int kLargestSize = 120;
    static constexpr int kStartSize = 75;
    static constexpr uint32_t kMaxBitRate = 8000000;

    DlgMovieTitleSettingsDetail(ILDiscFlowKeeper* facade, int cutIndex, CWnd* parent);
    ~DlgMovieTitleSettingsDetail() override;

    // Edits `unit` (the chapter's titler, not owned); before the window is made.
    void SetExistingTitle(ILStructTitlerTransitionUnit* unit) { m_existing = unit; }
    // 0 over the chapter's picture, 1 a clip before it, 2 a clip after it.
    void SetType(int type);
    int GetType() const { return m_type; }
    void OnPageShown();
    void SetPageVisible(bool visible) { m_pageVisible = visible; }
    bool IsPageVisible() const { return m_pageVisible; }
    // True when the title was written to the chapter.
    bool Apply();

    ReelettePlayer* GetPreviewPlayer() const { return m_player.get(); }
    ITransitionTitler* GetCurrentTitler() const { return m_titler; }
    ILStructTitlerTransitionUnit* GetNewUnit() const { return m_newUnit.get(); }
    // The format the last encoding was asked for (null when none was made or none was known).
    const LVideoFormat* GetTargetFormat() const { return m_targetFormat.get(); }
    std::shared_ptr<ILAssetItem> GetEncodedClip() const { return m_encodedClip; }
    int GetCutIndex() const { return m_cutIndex; }
    // The titler unit's placement of a title type.
    static int PlacementOfType(int type);
    // The title type of a titler unit's placement.
    static int TypeOfPlacement(int placement);

    // As the encoding's progress callback.
    void Start(DlgProgress* dialog) override;
    void OnProgress(LCommandResult*, DlgProgress*) override {}
    void OnCompleted(LCommandResult* result, DlgProgress* dialog) override;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnTitlerChanged();
    void OnTextChanged();
    void OnStyleChanged();
    void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    void OnFontColor();
    void OnEdgeColor();
    void OnShadeColor();
    void ChooseBackground();
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    LRESULT OnKickIdle(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    struct Swatch {
        COLORREF colour = 0;
        bool on = false;
    };
    void LoadCutVideoInfo();
    ILTransitionData* EntryAt(int index) const;
    void RefreshPreview(bool restart);
    void ApplyToTitler(ITransitionTitler& titler, bool placeholders);
    void WriteTitlerUnit(ILStructTitlerTransitionUnit& unit);
    void ChooseColour(size_t which);
    void ShowBackgroundControls();
    std::unique_ptr<LVideoFormat> MakeTargetFormat() const;
    CString Text(int id) const;
    CString ComboText(int id) const;
    CString StyleSuffix() const;
    void SaveStates();
    void RestoreStates();

    ILDiscFlowKeeper* m_facade;
    int m_cutIndex;
    int m_type = 0;
    bool m_japanese = false;
    bool m_pageVisible = false;
    ILStructTitlerTransitionUnit* m_existing = nullptr;
    ILTransitionContainer* m_titlers = nullptr;
    ILTransitionData* m_chosen = nullptr;
    std::unique_ptr<ILStructTitlerTransitionUnit> m_newUnit;
    ITransitionTitler* m_titler = nullptr;
    std::unique_ptr<ReelettePlayer> m_player;
    std::array<Swatch, 3> m_swatches{};
    std::shared_ptr<ILAssetItem> m_background;
    std::shared_ptr<ILAssetItem> m_encodedClip;
    std::shared_ptr<ILAssetItem> m_encodedAudio;
    ILTransitionEncoder* m_encoder = nullptr;
    std::unique_ptr<LVideoFormat> m_cutFormat;
    std::unique_ptr<LVideoFormat> m_targetFormat;
    bool m_smallFormat = false;
    int m_interlaceMode = 1;
    LVideoTime m_chapterLength;
    bool m_videoInfoLoaded = false;
    UINT_PTR m_timer = 0;
    bool m_wide = false;

    TolvaneEdit m_title;
    TolvaneEdit m_subTitle;
    TolvaneEdit m_backgroundName;
    TolvaneComboBox m_titlerCombo;
    TolvaneComboBox m_multiByteFace;
    TolvaneComboBox m_singleByteFace;
    TolvaneCheckBox m_bold;
    TolvaneCheckBox m_italic;
    TolvaneSliderCtrl m_size;
    std::array<TolvaneButton, 3> m_colourButtons;
    std::array<ColorBtnPainter, 3> m_colourPainters;
    TolvaneButton m_backgroundButton;
    std::array<TolvaneGroupBox, 3> m_groups;
    TolvaneGroupBoxPainterNoVLine m_groupPainter;
    CToolTipCtrl m_tips;
    bool m_tipsActive = false;
};

} // namespace Velmora
