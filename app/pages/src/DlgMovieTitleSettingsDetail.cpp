// The title page of the title dialogs.
#include "ReelcraftPages/DlgMovieTitleSettingsDetail.h"

#include "ReelcraftPages/DlgColorSelect.h"
#include "ReelcraftPages/FontTypeList.h"
#include "ReelcraftPages/MenuMusicPicker.h"
#include "ReelcraftPages/QavePropRegistryUtils.h"
#include "ReelcraftPages/ReelettePlayer.h"

#include "ReelcraftShell/ControlStateRegistry.h"
#include "ReelcraftShell/ShellNames.h"

#include "AssetItem/ILAssetItemManager.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "ClipKeeper/ILClipKeeper.h"
#include "CommonControls/MessageBox.h"
#include "CoreKit/LCopyFolder.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileList.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/ILStructTitlerTransitionUnit.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "EffectKeeper/ILTransitionContainer.h"
#include "EffectKeeper/ILTransitionData.h"
#include "EffectKeeper/ILTransitionEncoder.h"
#include "FormatShifter/LEncodeCommandResult.h"
#include "TransitionInterface/ITransitionTitler.h"
#include "TransitionInterface/TransitionKind.h"
#include "Utility/LGuid.h"
#include "Utility/LTextProperty.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LVideoTimeSpan.h"

#include <algorithm>
#include <exception>
#include <filesystem>

namespace Velmora {
namespace {
constexpr int kTitlerCategory = 1;
constexpr UINT IDS_TITLE_PLACEHOLDER = 30002;
constexpr UINT IDS_SUB_TITLE_PLACEHOLDER = 30003;
constexpr UINT IDS_NO_BACKGROUND = 30021;
constexpr UINT IDS_COLOR_TIP = 50514;
constexpr UINT IDS_NO_TEXT = 51003;
constexpr UINT IDS_CHAPTER_TOO_SHORT = 51026;
constexpr UINT IDS_PROGRESS_TITLE = 53004;
constexpr UINT IDS_PROGRESS_MESSAGE = 53005;
constexpr UINT IDS_PICKER_TITLE = 1311;
constexpr UINT IDS_PICTURE_FILTER = 1315;
constexpr DWORD kColorHelpId = 2003;
// The preview in ApplyToTitler and the stored text property in WriteTitlerUnit both use these
// values, which keeps the saved title looking like the previewed one.
constexpr int kEdgeWidth = 3;
constexpr int kShadeOffset = 2;
constexpr int kShadeBlur = 50;
// The order font, edge, shade is shared by m_swatches, m_colourButtons, m_colourPainters and the
// index given to ChooseColour. A change here must be made in all of them.
constexpr int kColourIds[3] = {DlgMovieTitleSettingsDetail::IDC_FONT_COLOR, DlgMovieTitleSettingsDetail::IDC_EDGE_COLOR,
                               DlgMovieTitleSettingsDetail::IDC_SHADE_COLOR};
constexpr int kGroupIds[3] = {1232, 1233, 1234};
// The picker's content kind of pictures.
constexpr int kPictureKind = 2;

// The entry whose text is `text` exactly, or -1.
int FindExact(const CComboBox& combo, const LString& text) {
    // Compares whole strings, so a face that merely begins with the text does not match, and case
    // counts.
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString entry;
        combo.GetLBText(i, entry);
        if (entry.Str() == text.GetString()) {
            return i;
        }
    }
    return -1;
}

int WarnBox(CWnd* owner, UINT textId) {
    CString text;
    text.LoadString(textId);
    CString caption;
    caption.LoadString(Reelcraft::IDS_APP_TITLE);
    return MessageBoxW(owner->m_hWnd, text, caption, MB_OK | MB_ICONWARNING);
}
} // namespace

BEGIN_MESSAGE_MAP(DlgMovieTitleSettingsDetail, TolvaneDialog)
ON_WM_DESTROY()
ON_CBN_SELCHANGE(DlgMovieTitleSettingsDetail::IDC_TITLERS, &DlgMovieTitleSettingsDetail::OnTitlerChanged)
ON_EN_CHANGE(DlgMovieTitleSettingsDetail::IDC_TITLE, &DlgMovieTitleSettingsDetail::OnTextChanged)
ON_EN_CHANGE(DlgMovieTitleSettingsDetail::IDC_SUB_TITLE, &DlgMovieTitleSettingsDetail::OnTextChanged)
ON_CBN_SELCHANGE(DlgMovieTitleSettingsDetail::IDC_MULTI_BYTE_FACE, &DlgMovieTitleSettingsDetail::OnStyleChanged)
ON_CBN_SELCHANGE(DlgMovieTitleSettingsDetail::IDC_SINGLE_BYTE_FACE, &DlgMovieTitleSettingsDetail::OnStyleChanged)
ON_BN_CLICKED(DlgMovieTitleSettingsDetail::IDC_BOLD, &DlgMovieTitleSettingsDetail::OnStyleChanged)
ON_BN_CLICKED(DlgMovieTitleSettingsDetail::IDC_ITALIC, &DlgMovieTitleSettingsDetail::OnStyleChanged)
ON_WM_HSCROLL()
ON_BN_CLICKED(DlgMovieTitleSettingsDetail::IDC_FONT_COLOR, &DlgMovieTitleSettingsDetail::OnFontColor)
ON_BN_CLICKED(DlgMovieTitleSettingsDetail::IDC_EDGE_COLOR, &DlgMovieTitleSettingsDetail::OnEdgeColor)
ON_BN_CLICKED(DlgMovieTitleSettingsDetail::IDC_SHADE_COLOR, &DlgMovieTitleSettingsDetail::OnShadeColor)
ON_BN_CLICKED(DlgMovieTitleSettingsDetail::IDC_BACKGROUND, &DlgMovieTitleSettingsDetail::ChooseBackground)
ON_WM_TIMER()
ON_MESSAGE(WM_KICKIDLE, &DlgMovieTitleSettingsDetail::OnKickIdle)
END_MESSAGE_MAP()

DlgMovieTitleSettingsDetail::DlgMovieTitleSettingsDetail(ILDiscFlowKeeper* facade, int cutIndex, CWnd* parent)
    : TolvaneDialog(IDD, parent), m_facade(facade), m_cutIndex(cutIndex) {}

// The encoder goes first because Start handed it the titler that is released below.
DlgMovieTitleSettingsDetail::~DlgMovieTitleSettingsDetail() {
    delete m_encoder;
    m_newUnit.reset();
    if (m_titler != nullptr) {
        m_titler->Release();
    }
    if (m_titlers != nullptr) {
        m_titlers->Release();
    }
}

// Types other than 1 and 2 fall to the overlay placement, so type 0 and unknown values behave
// alike. TypeOfPlacement is the reverse: 1 becomes OPENING_TITLER and back to 1, and an unknown
// placement gives 0.
int DlgMovieTitleSettingsDetail::PlacementOfType(int type) {
    switch (type) {
    case 1:
        return OPENING_TITLER;
    case 2:
        return ENDROLL_TITLER;
    default:
        return OVERWRAP_TITLER;
    }
}

int DlgMovieTitleSettingsDetail::TypeOfPlacement(int placement) {
    switch (placement) {
    case OPENING_TITLER:
        return 1;
    case ENDROLL_TITLER:
        return 2;
    default:
        return 0;
    }
}

// Accepts the -1 that a combo box without a selection returns and answers it with null. The
// callers here use the entry without releasing it.
ILTransitionData* DlgMovieTitleSettingsDetail::EntryAt(int index) const {
    if (m_titlers == nullptr || index < 0 || static_cast<size_t>(index) >= m_titlers->GetCount()) {
        return nullptr;
    }
    ILTransitionData* const* first = nullptr;
    m_titlers->Begin(first);
    return first[index];
}

CString DlgMovieTitleSettingsDetail::Text(int id) const {
    CString text;
    if (const CWnd* control = GetDlgItem(id)) {
        control->GetWindowText(text);
    }
    return text;
}

// GetCurSel gives -1 when nothing is selected. That case, like a missing control, yields an empty
// string.
CString DlgMovieTitleSettingsDetail::ComboText(int id) const {
    const auto* combo = static_cast<const CComboBox*>(GetDlgItem(id));
    CString text;
    if (combo != nullptr && combo->GetCurSel() >= 0) {
        combo->GetLBText(combo->GetCurSel(), text);
    }
    return text;
}

BOOL DlgMovieTitleSettingsDetail::OnInitDialog() {
    TolvaneDialog::OnInitDialog();
    // Must be known early, because it decides whether the multi-byte combo is shown, filled,
    // restored and saved.
    m_japanese = FontTypeList::IsJapaneseMode();
    m_title.SubclassDlgItem(IDC_TITLE, this);
    m_subTitle.SubclassDlgItem(IDC_SUB_TITLE, this);
    m_backgroundName.SubclassDlgItem(IDC_BACKGROUND_NAME, this);
    m_titlerCombo.SubclassDlgItem(IDC_TITLERS, this);
    m_multiByteFace.SubclassDlgItem(IDC_MULTI_BYTE_FACE, this);
    m_singleByteFace.SubclassDlgItem(IDC_SINGLE_BYTE_FACE, this);
    m_bold.SubclassDlgItem(IDC_BOLD, this);
    m_italic.SubclassDlgItem(IDC_ITALIC, this);
    m_size.SubclassDlgItem(IDC_FONT_SIZE, this);
    m_backgroundButton.SubclassDlgItem(IDC_BACKGROUND, this);
    for (size_t i = 0; i < 3; ++i) {
        m_groups[i].SubclassDlgItem(static_cast<UINT>(kGroupIds[i]), this);
        m_groups[i].SetPainter(&m_groupPainter);
    }
    m_multiByteFace.ShowWindow(m_japanese ? SW_SHOW : SW_HIDE);
    if (CWnd* label = GetDlgItem(IDC_MULTI_BYTE_LABEL)) {
        label->ShowWindow(m_japanese ? SW_SHOW : SW_HIDE);
    }
    // Reads the chapter before the preview is built, since RefreshPreview takes the picture shape
    // from the format found here.
    LoadCutVideoInfo();

    CRect place(0, 0, 0, 0);
    // The placeholder gives its place in screen coordinates, which are turned into client ones for
    // the player. It is destroyed first because the player's window takes over its control id.
    if (CWnd* placeholder = GetDlgItem(IDC_PREVIEW)) {
        placeholder->GetWindowRect(&place);
        ScreenToClient(&place);
        placeholder->DestroyWindow();
    }
    m_player = std::make_unique<ReelettePlayer>();
    m_player->Create(place, this, IDC_PREVIEW);
    m_title.Tolvane();
    m_subTitle.Tolvane();
    m_backgroundName.Tolvane();

    // Fetched once and held until the destructor releases it.
    if (m_titlers == nullptr && m_facade != nullptr) {
        m_titlers = m_facade->GetEffectKeeper().GetTransitionContainer(kTitlerCategory);
    }
    // The first titler is the default. When an existing title is edited, the entry with the same
    // plug-in GUID is selected instead.
    int selected = 0;
    const int count = m_titlers != nullptr ? static_cast<int>(m_titlers->GetCount()) : 0;
    for (int i = 0; i < count; ++i) {
        ILTransitionData* entry = EntryAt(i);
        m_titlerCombo.AddString(entry->GetName().GetString());
        if (m_existing != nullptr && entry->GetGuid() != nullptr &&
            TransitionKind::SameGuid(*entry->GetGuid(), m_existing->GetPluginGuid().GetGuid())) {
            selected = i;
        }
    }
    m_titlerCombo.SetCurSel(selected);

    FontTypeList fonts;
    if (m_japanese) {
        fonts.InitMultiByteCombo(m_multiByteFace);
    }
    fonts.EnumerateSingleByteFonts();
    fonts.FillSingleByteCombo(m_singleByteFace);
    if (m_japanese) {
        // Entry 0 stands until a stored face is found. In Japanese mode, entry 0 of the
        // single-byte combo has a meaning of its own, see ApplyToTitler.
        m_multiByteFace.SetCurSel(0);
    }
    m_singleByteFace.SetCurSel(0);
    m_size.SetRange(kSmallestSize, kLargestSize, FALSE);
    m_size.SetPos(kStartSize);
    // Starting colours: white letters and a black edge, both on, and a black shade that is off.
    m_swatches = {Swatch{RGB(255, 255, 255), true}, Swatch{RGB(0, 0, 0), true}, Swatch{RGB(0, 0, 0), false}};

    // An existing title fills the controls from its own unit. A new one starts with the states
    // remembered from the last new title.
    if (m_existing != nullptr) {
        m_title.SetWindowText(m_existing->GetTitleText().GetString());
        m_subTitle.SetWindowText(m_existing->GetSubText().GetString());
        const LTextProperty& p = m_existing->GetTextProperty();
        m_bold.SetCheck(p.IsBold() ? BST_CHECKED : BST_UNCHECKED);
        m_italic.SetCheck(p.IsItalic() ? BST_CHECKED : BST_UNCHECKED);
        m_size.SetPos(static_cast<int>(p.GetFontSize()));
        // The on flags are derived, not stored as such: a font alpha or an edge width other than 0
        // means on. WriteTitlerUnit writes them in the matching way.
        m_swatches[0] = {p.GetFontColor(), p.GetFontColorAlpha() != 0};
        m_swatches[1] = {p.GetEdgeColor(), p.GetEdgeWidth() != 0};
        m_swatches[2] = {p.GetShadeColor(), p.IsShade()};
        if (m_japanese) {
            const int found = FindExact(m_multiByteFace, p.GetMultiByteFontFace());
            // A title may name a font that is not in the list. The selection then stays on entry
            // 0.
            if (found >= 0) {
                m_multiByteFace.SetCurSel(found);
            }
        }
        const int found = FindExact(m_singleByteFace, p.GetSingleByteFontFace());
        if (found >= 0) {
            m_singleByteFace.SetCurSel(found);
        }
        // A title of type 0 lies over the chapter and takes its background from there, so no
        // background of its own is picked up.
        if (m_type != 0) {
            m_background = m_existing->GetBackgroundItem();
        }
    } else {
        RestoreStates();
    }
    ShowBackgroundControls();
    for (size_t i = 0; i < 3; ++i) {
        m_colourButtons[i].SubclassDlgItem(static_cast<UINT>(kColourIds[i]), this);
        // The painters hold copies of the colours, so they are set after the swatches have got
        // their final values from the unit or the registry.
        m_colourPainters[i].m_color = m_swatches[i].colour;
        m_colourPainters[i].m_hasColor = m_swatches[i].on;
        m_colourButtons[i].SetPainter(&m_colourPainters[i]);
    }
    // Comes after the controls are filled, because it builds the first unit and preview from what
    // they show.
    OnTitlerChanged();

    if (m_tips.Create(this, TTS_ALWAYSTIP)) {
        CString tip;
        tip.LoadString(IDS_COLOR_TIP);
        for (TolvaneButton& button : m_colourButtons) {
            m_tips.AddTool(&button, tip);
        }
        // Setting a width limit also lets the tip break into several lines.
        m_tips.SendMessage(TTM_SETMAXTIPWIDTH, 0, 400);
        m_tips.Activate(TRUE);
        m_tipsActive = true;
    }
    return TRUE;
}

// Used for new titles only. The colour sits at index 0 of its button and the on flag at index 1,
// the same places SaveStates uses.
void DlgMovieTitleSettingsDetail::RestoreStates() {
    const ControlStateRegistry states(static_cast<int>(IDD));
    states.RestoreCheck(&m_bold);
    states.RestoreCheck(&m_italic);
    states.RestoreSliderPos(&m_size);
    states.RestoreComboText(&m_titlerCombo);
    if (m_japanese) {
        states.RestoreComboText(&m_multiByteFace);
    }
    states.RestoreComboText(&m_singleByteFace);
    for (size_t i = 0; i < 3; ++i) {
        CWnd* button = GetDlgItem(kColourIds[i]);
        uint32_t colour = m_swatches[i].colour;
        // The swatch changes only if a stored value was found. Otherwise the starting colour
        // stays.
        if (states.RestoreIndexedValue(button, 0, colour)) {
            m_swatches[i].colour = colour;
        }
        bool on = m_swatches[i].on;
        if (states.RestoreIndexedFlag(button, 1, on)) {
            m_swatches[i].on = on;
        }
    }
}

// Reads the live controls, so it has to run while they still have windows. OnDestroy sees to that.
void DlgMovieTitleSettingsDetail::SaveStates() {
    const ControlStateRegistry states(static_cast<int>(IDD));
    states.SaveCheck(&m_bold);
    states.SaveCheck(&m_italic);
    states.SaveSliderPos(&m_size);
    states.SaveComboText(&m_titlerCombo);
    if (m_japanese) {
        states.SaveComboText(&m_multiByteFace);
    }
    states.SaveComboText(&m_singleByteFace);
    for (size_t i = 0; i < 3; ++i) {
        CWnd* button = GetDlgItem(kColourIds[i]);
        states.SaveIndexedValue(button, 0, m_swatches[i].colour);
        states.SaveIndexedValue(button, 1, m_swatches[i].on ? 1 : 0);
    }
}

// Types 1 and 2 have a background picture of their own. For type 0 the name and the button are
// disabled and the text is left alone.
void DlgMovieTitleSettingsDetail::ShowBackgroundControls() {
    const bool ownClip = m_type == 1 || m_type == 2;
    m_backgroundName.EnableWindow(ownClip);
    m_backgroundButton.EnableWindow(ownClip);
    if (!ownClip) {
        return;
    }
    if (m_background) {
        m_backgroundName.SetWindowText(LFile(m_background->GetPathName(), 0).GetFileName().GetString());
    } else if (Text(IDC_BACKGROUND_NAME).IsEmpty()) {
        // The "none" text goes in only when the field is blank, so switching between types does
        // not overwrite it.
        CString none;
        none.LoadString(IDS_NO_BACKGROUND);
        m_backgroundName.SetWindowText(none);
    }
}

BOOL DlgMovieTitleSettingsDetail::PreTranslateMessage(MSG* message) {
    if (m_tipsActive && m_tips.m_hWnd) {
        m_tips.RelayEvent(message);
    }
    return TolvaneDialog::PreTranslateMessage(message);
}

// Finds the chapter's format, its length and whether it is MPEG-1. Called from OnInitDialog and
// again from Apply, but the work is done once.
void DlgMovieTitleSettingsDetail::LoadCutVideoInfo() {
    if (m_videoInfoLoaded || m_facade == nullptr) {
        return;
    }
    // Set before the reading starts, so a chapter that throws is not tried again.
    m_videoInfoLoaded = true;
    try {
        ILStructCutList* folder = m_facade->GetClipKeeper().GetSelectedMovieFolder();
        ILStructCut* cut = folder->GetStructCut(static_cast<unsigned>(m_cutIndex));
        ILStructMediaUnit* first = cut->GetMediaUnit(0);
        if (std::shared_ptr<ILAssetItem> item = first->GetMediaItem()) {
            std::shared_ptr<ILAssetItemInfo> info = item->GetSourceInfo();
            const LMediaFormat* format = info ? info->GetFormat() : nullptr;
            if (const auto* video = dynamic_cast<const LVideoFormat*>(format)) {
                m_smallFormat = video->codec == LVideoFormat::VC_MPEG1_PS || video->codec == LVideoFormat::VC_MPEG1_ES;
                // The format belongs to the source information, which is let go at the end of this
                // block, so a copy is kept.
                m_cutFormat = std::make_unique<LVideoFormat>(*video);
            }
        }
        m_chapterLength = first->GetDuration();
        // With an existing overlay title the chapter's length is spread over two units. A first
        // unit of 5 seconds and a second of 20 make 25 for the length check in Apply.
        if (m_existing != nullptr && m_existing->GetTitlerType() == OVERWRAP_TITLER && cut->GetMediaUnitCount() > 1) {
            m_chapterLength += cut->GetMediaUnit(1)->GetDuration();
        }
    } catch (const std::exception&) {
        // A chapter that cannot be read keeps no format and a length of 0.
    }
}

// Makes a fresh unit for the selected titler and the current type, then the preview. It has to run
// again when either changes, which is why SetType calls it.
void DlgMovieTitleSettingsDetail::OnTitlerChanged() {
    if (m_titlers == nullptr) {
        return;
    }
    ILTransitionData* entry = EntryAt(m_titlerCombo.GetCurSel());
    if (entry == nullptr) {
        return;
    }
    // The old unit is dropped first. If no new one can be made, m_newUnit stays empty and Apply
    // returns false.
    m_newUnit.reset();
    if (m_facade != nullptr && entry->GetGuid() != nullptr) {
        m_newUnit.reset(m_facade->GetClipKeeper().CreateTitlerUnit(m_cutIndex, PlacementOfType(m_type),
                                                                    LGuid(*entry->GetGuid()),
                                                                    LGuid(TransitionKind::Titler)));
    }
    // Set after the unit is made, and the preview comes last, since for a new overlay title
    // RefreshPreview asks the unit for its background.
    m_chosen = entry;
    RefreshPreview(true);
}

// Before the window exists the type is just stored, and OnInitDialog works with it later.
// Afterwards the controls, unit and preview are rebuilt at once.
void DlgMovieTitleSettingsDetail::SetType(int type) {
    m_type = type;
    if (!m_hWnd) {
        return;
    }
    ShowBackgroundControls();
    OnTitlerChanged();
}

void DlgMovieTitleSettingsDetail::OnPageShown() {
    m_pageVisible = true;
    if (m_player) {
        m_player->PostCommand(1);
    }
}

// Builds a new titler from the controls and puts it in m_titler. With restart the player is moved
// to it, and empty texts show placeholders. Apply passes false to get a titler with the real text
// and to leave the player alone.
void DlgMovieTitleSettingsDetail::RefreshPreview(bool restart) {
    if (m_chosen == nullptr) {
        return;
    }
    ITransition* made = m_chosen->CreateTransition(&TransitionKind::Titler);
    if (made == nullptr) {
        return;
    }
    // The transition made above is held by this method. If it is no titler it is released, and the
    // old one with it, so m_titler is null and Apply stops before encoding.
    auto* titler = dynamic_cast<ITransitionTitler*>(made);
    if (titler == nullptr) {
        made->Release();
        if (m_titler != nullptr) {
            m_titler->Release();
            m_titler = nullptr;
        }
        return;
    }
    std::shared_ptr<ILAssetItem> background;
    // An overlay title shows the clip it covers: the overlapped unit of an existing title, or the
    // background of the new unit. The other types use the chosen picture, which may be null.
    if (m_type == 0) {
        if (m_existing != nullptr) {
            if (ILStructMediaUnit* covered = m_existing->GetOverlappedUnit()) {
                background = covered->GetMediaItem();
            }
        } else if (m_newUnit) {
            background = m_newUnit->GetBackgroundItem();
        }
    } else {
        background = m_background;
    }
    titler->SetBackground(background);
    ApplyToTitler(*titler, restart);
    if (restart && m_player) {
        m_player->ResetCommand();
        // Only a known 16:9 format counts as wide. Without a chapter format the preview is not
        // wide.
        m_wide = m_cutFormat && m_cutFormat->aspectX == 16 && m_cutFormat->aspectY == 9;
        m_player->SetWide(m_wide);
        m_player->SetSource(titler, true);
        // While the page is hidden the source is set but the command is held back. It is posted
        // once the page is shown.
        if (m_pageVisible) {
            m_player->PostCommand(1);
        }
    }
    // The old titler goes last. On a restart the player has been given the new one by then.
    if (m_titler != nullptr) {
        m_titler->Release();
    }
    m_titler = titler;
}

// Gives the ending that follows a face name, such as ":bold:italic" for both boxes ticked, or
// nothing for neither.
CString DlgMovieTitleSettingsDetail::StyleSuffix() const {
    CString style;
    if (m_bold.m_hWnd && m_bold.GetCheck() == BST_CHECKED) {
        style += u":bold";
    }
    if (m_italic.m_hWnd && m_italic.GetCheck() == BST_CHECKED) {
        style += u":italic";
    }
    return style;
}

// Copies the text, fonts and colours of the page to a titler. It reads the controls and swatches
// afresh on each call, so it needs no record of what changed.
void DlgMovieTitleSettingsDetail::ApplyToTitler(ITransitionTitler& titler, bool placeholders) {
    CString title = Text(IDC_TITLE);
    CString subTitle = Text(IDC_SUB_TITLE);
    // Placeholders stand in only when both lines are empty. A title without a subtitle is shown as
    // typed.
    if (placeholders && title.IsEmpty() && subTitle.IsEmpty()) {
        title.LoadString(IDS_TITLE_PLACEHOLDER);
        subTitle.LoadString(IDS_SUB_TITLE_PLACEHOLDER);
    }
    titler.SetText(title.GetString(), subTitle.GetString());
    const CString style = StyleSuffix();
    const int size = m_size.m_hWnd ? m_size.GetPos() : kStartSize;
    const CString multiByte = ComboText(IDC_MULTI_BYTE_FACE) + style;
    if (m_japanese) {
        titler.SetWideFont(multiByte.GetString(), size);
    }
    // In Japanese mode the first entry of the single-byte combo means "same as the multi-byte
    // face", so that face is used for both scripts. In other modes entry 0 is an ordinary font.
    const CString singleByte =
        m_japanese && m_singleByteFace.GetCurSel() == 0 ? multiByte : ComboText(IDC_SINGLE_BYTE_FACE) + style;
    titler.SetFont(singleByte.GetString(), size);
    // The lower 24 bits are the colour and the top byte tells on from off. White gives 0xFFFFFFFF
    // when on and 0x01FFFFFF when off.
    titler.SetColor((m_swatches[0].colour & 0x00FFFFFFu) | (m_swatches[0].on ? 0xFF000000u : 0x01000000u));
    // A width of 0 switches the edge off. Its colour is still passed on.
    titler.SetEdge1(m_swatches[1].on ? kEdgeWidth : 0, m_swatches[1].colour);
    titler.SetShadow(m_swatches[2].on, m_swatches[2].colour, kShadeOffset, kShadeOffset, kShadeBlur);
}

// Waits for a pause in typing instead of rebuilding the preview on each key. Setting the timer
// again under the same id restarts the delay, and the player is paused only for the first change
// of a burst.
void DlgMovieTitleSettingsDetail::OnTextChanged() {
    if (m_timer == 0 && m_player) {
        m_player->Pause();
    }
    m_timer = SetTimer(kTypingTimer, kTypingDelayMs, nullptr);
}

void DlgMovieTitleSettingsDetail::OnTimer(UINT_PTR id) {
    // Turns the repeating timer into a single shot. The check of m_timer drops a WM_TIMER message
    // that was already queued when the timer was killed.
    if (id == kTypingTimer && m_timer != 0) {
        KillTimer(m_timer);
        m_timer = 0;
        RefreshPreview(true);
    }
    TolvaneDialog::OnTimer(id);
}

void DlgMovieTitleSettingsDetail::OnStyleChanged() {
    RefreshPreview(true);
}

void DlgMovieTitleSettingsDetail::OnHScroll(UINT code, UINT position, CScrollBar* bar) {
    // Other scroll bars, and messages that come without a control, do not touch the preview.
    if (bar != nullptr && bar->m_hWnd == m_size.m_hWnd) {
        RefreshPreview(true);
    }
    TolvaneDialog::OnHScroll(code, position, bar);
}

// Takes 0 for the font, 1 for the edge and 2 for the shade. Cancelling changes nothing. The
// painter has its own copy of the colour, so both it and the swatch are updated before the button
// is redrawn.
void DlgMovieTitleSettingsDetail::ChooseColour(size_t which) {
    DlgColorSelect choose(kColorHelpId, m_swatches[which].on, m_swatches[which].colour, this);
    if (choose.DoModal() != IDOK) {
        return;
    }
    m_swatches[which] = {choose.GetColor(), choose.IsColorUsed()};
    m_colourPainters[which].m_color = choose.GetColor();
    m_colourPainters[which].m_hasColor = choose.IsColorUsed();
    m_colourButtons[which].Invalidate(FALSE);
    RefreshPreview(true);
}

void DlgMovieTitleSettingsDetail::OnFontColor() {
    ChooseColour(0);
}

void DlgMovieTitleSettingsDetail::OnEdgeColor() {
    ChooseColour(1);
}

void DlgMovieTitleSettingsDetail::OnShadeColor() {
    ChooseColour(2);
}

// Lets the user pick a picture, copies it into the still folder and registers the copy as the
// title's background.
void DlgMovieTitleSettingsDetail::ChooseBackground() {
    MenuMusicRequest request;
    request.title.LoadString(IDS_PICKER_TITLE);
    request.filterName.LoadString(IDS_PICTURE_FILTER);
    request.extensions = {u"jpg", u"jpeg", u"bmp", u"tif"};
    request.mimeTypes = {{u"image/jpeg", u"jpg"}, {u"image/jpeg", u"jpeg"}, {u"image/x-bmp", u"bmp"},
                         {u"image/bmp", u"bmp"},  {u"image/tiff", u"tif"}};
    const ControlStateRegistry windows(0);
    RECT saved{};
    if (windows.LoadRect(u"TitlerBackground", saved)) {
        request.windowRect = saved;
    }
    const QavePropRegistryUtils picker;
    CString lastPath;
    if (picker.LoadLastPath(kPictureKind, lastPath)) {
        request.startUrl = MusicFileUrl(lastPath);
    }
    request.showMediaInformation = picker.ShouldShowPimDialog();
    const MenuMusicPick pick = PickMenuMusic(request, this);
    // The window's place and the media information choice are saved before the result is looked
    // at, so they are kept after a cancelled pick too.
    windows.SaveRect(u"TitlerBackground", pick.lastWindowRect);
    picker.SetShowPimDialog(pick.showMediaInformationNext);
    if (pick.result != 1 || pick.items.empty()) {
        return;
    }
    if (!pick.lastTreePath.IsEmpty()) {
        picker.SaveLastPath(kPictureKind, pick.lastTreePath);
    }
    // Only the first picked item counts. If it has to be fetched, an empty download result leaves
    // the path empty and the method ends below.
    CString path = pick.items.front().path;
    if (pick.items.front().needsDownload) {
        const std::vector<CString> fetched = DownloadMenuMusic({pick.items.front()}, this);
        path = fetched.empty() ? CString() : fetched.back();
    }
    // With an error code passed in, is_regular_file answers false for a path it cannot read and
    // does not throw.
    std::error_code error;
    if (path.IsEmpty() || !std::filesystem::is_regular_file(std::filesystem::path(path.Str()), error)) {
        return;
    }
    try {
        LFileList files;
        files.AddFile(LFile(LString(path.GetString()), 0));
        const LCopyFolder copy(files, LUnique::GetInstance()->GetStillFolder().GetPath());
        // A reference into the list held by copy, which therefore has to live until the name has
        // been shown below.
        const LFile& copied = copy.GetCopiedFiles().GetFile(0);
        if (m_background) {
            // The last choice's copy goes with its folder once nothing holds it.
            const std::filesystem::path old(m_background->GetPathName().GetString());
            // The path was read first because the item is let go here. This page's own hold must
            // end before RemoveUnusedItems, or the item would still count as used.
            m_background.reset();
            GetAssetItemManager()->RemoveUnusedItems();
            std::filesystem::remove(old, error);
            // This removes a folder only when it is empty. Otherwise the call just sets the error
            // code.
            std::filesystem::remove(old.parent_path(), error);
        }
        // Without a facade the result is an empty pointer, and the title has no background.
        m_background = m_facade != nullptr ? m_facade->GetAssetItemManager().RegisterPicture(copied)
                                           : std::shared_ptr<ILAssetItem>();
        m_backgroundName.SetWindowText(copied.GetFileName().GetString());
        RefreshPreview(true);
    } catch (const std::exception&) {
        // A picture that cannot be copied changes nothing.
    }
}

// Describes the clip to be encoded so that it fits the chapter. An MPEG-1 chapter gets a fixed
// small picture, other chapters pass on their own codec, shape and size. Null means that the
// chapter gave no usable format.
std::unique_ptr<LVideoFormat> DlgMovieTitleSettingsDetail::MakeTargetFormat() const {
    const int system = LVideoSystemSetting::IsVideoSystemPal() ? 2 : 1;
    auto format = std::make_unique<LVideoFormat>(LVideoFormat::VC_MPEG2_PS, system);
    if (m_smallFormat) {
        format->codec = LVideoFormat::VC_MPEG1_PS;
        format->aspectX = 4;
        format->aspectY = 3;
        format->frameRate = static_cast<uint32_t>(LVideoSystemSetting::GetFrameRate());
        // The quarter picture of the video system: 352 x 240 for NTSC, 352 x 288 for PAL.
        format->width = 352;
        // Half the lines of the video system, so 480 becomes 240 and 576 becomes 288.
        format->height = static_cast<uint32_t>(LVideoSystemSetting::GetResolution() / 2);
        if (m_cutFormat) {
            format->closedCaptions = m_cutFormat->closedCaptions;
            format->transportStreamKind = m_cutFormat->transportStreamKind;
        }
        return format;
    }
    // A format without a width or height cannot describe a picture, so it is treated like a
    // missing one.
    if (!m_cutFormat || m_cutFormat->width == 0 || m_cutFormat->height == 0) {
        return nullptr;
    }
    format->codec = m_cutFormat->codec;
    format->aspectX = m_cutFormat->aspectX;
    format->aspectY = m_cutFormat->aspectY;
    format->width = m_cutFormat->width;
    format->height = m_cutFormat->height;
    // The chapter's rates are taken over up to kMaxBitRate. A lower rate stays as it is.
    format->bitRate = std::min(m_cutFormat->bitRate, kMaxBitRate);
    format->maxBitRate = std::min(m_cutFormat->maxBitRate, kMaxBitRate);
    format->scanCode = m_interlaceMode;
    format->frameRate = static_cast<uint32_t>(LVideoSystemSetting::GetFrameRate());
    format->closedCaptions = m_cutFormat->closedCaptions;
    format->transportStreamKind = m_cutFormat->transportStreamKind;
    return format;
}

// Checks the entries, encodes the title in a modal progress box and puts the finished unit into
// the layout. False tells the dialog to stay open. The checks come first so that nothing in the
// layout is touched before they pass.
bool DlgMovieTitleSettingsDetail::Apply() {
    const CString title = Text(IDC_TITLE);
    const CString subTitle = Text(IDC_SUB_TITLE);
    LoadCutVideoInfo();
    // Only an overlay title has to fit into the chapter. Its length plus a margin of
    // LVideoTime(1000) may equal the chapter's length but not exceed it. A chapter that could not
    // be read has length 0 and so ends in the warning.
    if (m_titler != nullptr && m_newUnit && m_newUnit->GetTitlerType() == OVERWRAP_TITLER) {
        try {
            LVideoTime needed;
            needed.SetFrameIndex(m_titler->GetLength());
            needed += LVideoTime(1000);
            if (needed > m_chapterLength) {
                WarnBox(this, IDS_CHAPTER_TOO_SHORT);
                return false;
            }
        } catch (const std::exception&) {
            // A length that cannot be worked out is treated like one that does not fit.
            WarnBox(this, IDS_CHAPTER_TOO_SHORT);
            return false;
        }
    }
    // One of the two lines is enough.
    if (title.IsEmpty() && subTitle.IsEmpty()) {
        WarnBox(this, IDS_NO_TEXT);
        return false;
    }
    if (m_player) {
        // The preview is stopped before the encoding starts.
        m_player->ResetCommand();
    }
    if (!m_newUnit) {
        return false;
    }
    // Makes the titler that gets encoded. Text typed within the last delay may not have reached
    // the preview yet, and placeholders must not end up in the clip.
    RefreshPreview(false);
    if (m_encoder == nullptr) {
        // Kept in the member for a later Apply and deleted in the destructor.
        m_encoder = CreateTransitionEncoder();
    }
    if (m_encoder == nullptr || m_titler == nullptr) {
        return false;
    }
    // Held in a member because Start hands the encoder a bare pointer to it.
    m_targetFormat = MakeTargetFormat();
    {
        DlgProgress progress(false, nullptr);
        // The box calls Start and OnCompleted on this page while DoModal runs, so m_encodedClip
        // and m_encodedAudio are filled by the time it returns.
        progress.callback = this;
        progress.WatchCommand(static_cast<int>(TRANSITION_ENCODER_COMMAND_ID));
        CString text;
        text.LoadString(IDS_PROGRESS_MESSAGE);
        progress.SetMessage(text);
        CString caption;
        caption.LoadString(IDS_PROGRESS_TITLE);
        progress.SetTitle(caption);
        // The encoder holds a pointer to the local progress box, so the observer must be removed
        // again before this block ends.
        m_encoder->AddObserver(&progress);
        progress.DoModal();
        m_encoder->AbortEncoding();
        m_encoder->RemoveObserver(&progress);
        m_encoder->ReleaseEncoder();
    }
    if (m_encodedClip) {
        m_newUnit->SetMediaItem(m_encodedClip);
    }
    if (m_encodedAudio) {
        m_newUnit->SetAudioItem(m_encodedAudio);
    }
    // The texts and style are written once the encoding is over, from the same controls the titler
    // was built from.
    WriteTitlerUnit(*m_newUnit);
    if (m_facade == nullptr) {
        return true;
    }
    ILClipKeeper& clips = m_facade->GetClipKeeper();
    // Must be found out before RemoveTitlerCut, since the old title can no longer be seen after
    // it.
    bool hadTitler = false;
    try {
        ILStructCutList* folder = clips.GetSelectedMovieFolder();
        hadTitler = folder->GetStructCut(static_cast<unsigned>(m_cutIndex))->GetTitlerTransition() != nullptr;
    } catch (const std::exception&) {
        hadTitler = false;
    }
    clips.RemoveTitlerCut(m_cutIndex);
    // Replacing an end roll takes its old cut out first, so the index moves back by one: with
    // m_cutIndex 4 the new unit is set at 3.
    if (hadTitler && m_newUnit->GetTitlerType() == ENDROLL_TITLER) {
        --m_cutIndex;
    }
    // Passes a plain pointer, so m_newUnit goes on owning the unit.
    clips.SetTitlerCut(m_cutIndex, m_newUnit.get());
    return true;
}

// Called by the progress box, by which time it is registered as an observer of the encoder. The
// target format may be null here if the chapter had no usable one.
void DlgMovieTitleSettingsDetail::Start(DlgProgress*) {
    if (m_encoder != nullptr && m_titler != nullptr) {
        m_encoder->StartEncodeTransition(m_titler, m_targetFormat.get());
    }
}

// Takes the encoded clip and finds the sound that goes with it. Results of another kind, and
// results without a clip, leave the audio untouched.
void DlgMovieTitleSettingsDetail::OnCompleted(LCommandResult* result, DlgProgress*) {
    auto* encoded = dynamic_cast<LEncodeCommandResult*>(result);
    if (encoded == nullptr) {
        return;
    }
    m_encodedClip = encoded->GetAssetItem();
    if (!m_encodedClip) {
        return;
    }
    // An opening title or end roll is a clip of its own, so its sound comes from the encoded file.
    // If that cannot be registered, the title goes on without a separate audio item.
    if (m_type == 1 || m_type == 2) {
        try {
            m_encodedAudio = GetAssetItemManager()->RegisterAudio(m_encodedClip->GetFile());
        } catch (const std::exception&) {
            m_encodedAudio.reset();
        }
        return;
    }
    std::shared_ptr<ILAssetItem> audio;
    // An overlay title keeps the chapter's sound, taken from the covered unit of an existing title
    // or else from the new unit.
    if (m_existing != nullptr && m_existing->GetOverlappedUnit() != nullptr) {
        audio = m_existing->GetOverlappedUnit()->GetAudioItem();
    } else if (m_newUnit) {
        audio = m_newUnit->GetAudioItem();
    }
    if (audio) {
        try {
            const LVideoTime in = audio->GetSpan().GetInPoint();
            // The sound starts where it did and is cut to the length of the clip. From an in point
            // of 10 seconds, a clip of 5 seconds gives the span 10 to 15.
            audio->SetSpan(LVideoTimeSpan(in, in + m_encodedClip->GetSpan().GetDuration()));
        } catch (const std::exception&) {
            // A span that cannot be had keeps the audio as it was.
        }
        m_encodedAudio = audio;
    }
}

// Stores what OnInitDialog reads back when the title is edited later, so the two have to stay in
// step.
void DlgMovieTitleSettingsDetail::WriteTitlerUnit(ILStructTitlerTransitionUnit& unit) {
    unit.SetTitleText(LString(Text(IDC_TITLE).GetString()));
    unit.SetSubText(LString(Text(IDC_SUB_TITLE).GetString()));
    LTextProperty property;
    property.SetBold(m_bold.GetCheck() == BST_CHECKED);
    property.SetItalic(m_italic.GetCheck() == BST_CHECKED);
    property.SetFontSize(static_cast<unsigned>(m_size.GetPos()));
    // In other modes the multi-byte combo was not filled, so the property keeps its default face.
    if (m_japanese) {
        property.SetMultiByteFontFace(LString(ComboText(IDC_MULTI_BYTE_FACE).GetString()));
    }
    property.SetSingleByteFontFace(LString(ComboText(IDC_SINGLE_BYTE_FACE).GetString()));
    property.SetFontColor(m_swatches[0].colour);
    // The colour is stored even when it is off, and comes back if the user switches it on again.
    property.SetFontColorAlpha(m_swatches[0].on ? 255 : 0);
    property.SetEdgeColor(m_swatches[1].colour);
    property.SetEdgeWidth(m_swatches[1].on ? kEdgeWidth : 0);
    property.SetShade(m_swatches[2].on);
    property.SetShadeColor(m_swatches[2].colour);
    property.SetShadeXOffset(kShadeOffset);
    property.SetShadeYOffset(kShadeOffset);
    property.SetShadeBlur(kShadeBlur);
    unit.SetTextProperty(property);
    // For an overlay title the unit keeps the background it already has.
    if (m_type == 1 || m_type == 2) {
        unit.SetBackgroundItem(m_background);
    }
}

void DlgMovieTitleSettingsDetail::OnDestroy() {
    if (m_timer != 0) {
        KillTimer(m_timer);
        m_timer = 0;
    }
    // Editing an existing title does not change what the next new title starts with. This has to
    // happen before the base class call, while the controls can still be read.
    if (m_existing == nullptr) {
        SaveStates();
    }
    // Stops PreTranslateMessage from relaying to the tip control during teardown.
    m_tipsActive = false;
    if (m_player) {
        // The player's window goes before its object, and the pointer is cleared so that later
        // calls see there is no player.
        m_player->DestroyWindow();
        m_player.reset();
    }
    TolvaneDialog::OnDestroy();
}

// Runs the command update handlers for the page's controls, which a dialog does not do by itself.
// Returning 0 asks for no further idle calls until the next message.
LRESULT DlgMovieTitleSettingsDetail::OnKickIdle(WPARAM, LPARAM) {
    UpdateDialogControls(this, FALSE);
    return 0;
}

} // namespace Velmora
