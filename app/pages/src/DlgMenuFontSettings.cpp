// The menu font dialog.
#include "ReelcraftPages/DlgMenuFontSettings.h"

#include "ReelcraftPages/DlgColorSelect.h"
#include "ReelcraftPages/FontTypeList.h"

#include "DialogIds.h"
#include "PlainBox.h"

#include "ReelcraftShell/ControlStateRegistry.h"
#include "ReelcraftShell/HtmlHelpLauncher.h"

#include "DiscLayout/ILGlyphEffectText.h"
#include "PageKeeper/ILPageKeeper.h"
#include "StyleKeeper/ILDvdTheme.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "StyleKeeper/ILThemeCategory.h"
#include "StyleKeeper/ThemeMenuType.h"
#include "Utility/LTextProperty.h"

#include <exception>

namespace Velmora {
namespace {
// Edits the text look of the selected menu's title and buttons on two copies that the dialog owns.
// A control's handler changes the copy of the selected target through Edit, after which Refresh
// shows that copy again and compares it with a snapshot to decide whether Apply is enabled. Apply
// gives both copies away, so FetchCopies must run before editing can go on. Every way out has to
// leave the copies either handed over or deleted, which m_glyphsReleased records for the
// destructor.
constexpr UINT kAlignmentBitmaps[3] = {204, 203, 205};
// The index is the button's offset from IDC_ALIGN_LEFT and also the alignment value that
// ShowTarget compares, so bitmaps, tips and control ids must keep the same order.
constexpr UINT kAlignmentTips[3] = {50511, 50513, 50512};
constexpr UINT IDS_TITLE_TARGET = 1202;
constexpr UINT IDS_BUTTONS_TARGET = 1203;
constexpr UINT IDS_ASK_RESET = 1204;
constexpr UINT IDS_COLOR_TIP = 50514;
constexpr DWORD kColorHelpId = 2003;
constexpr DWORD kTitleHelpId = 2002;
constexpr DWORD kButtonsHelpId = 2001;
constexpr int kSmallestSize = 16;
constexpr int kLargestSize = 50;
constexpr int kStartSize = 20;
// The pointer messages whose point the tooltips read (WM_MOUSEMOVE to WM_XBUTTONDBLCLK).
constexpr UINT kFirstPointMessage = 0x200;
constexpr UINT kLastPointMessage = 0x20D;
// A track bar's word that the user let its thumb go.
constexpr UINT kReleasedCapture = static_cast<UINT>(-16);
} // namespace

BEGIN_MESSAGE_MAP(DlgMenuFontSettings, TolvaneDialog2)
ON_LBN_SELCHANGE(DlgMenuFontSettings::IDC_TARGETS, &DlgMenuFontSettings::OnTargetChanged)
ON_CBN_SELCHANGE(DlgMenuFontSettings::IDC_MULTI_BYTE_FACE, &DlgMenuFontSettings::OnMultiByteFace)
ON_CBN_SELCHANGE(DlgMenuFontSettings::IDC_SINGLE_BYTE_FACE, &DlgMenuFontSettings::OnSingleByteFace)
ON_NOTIFY(kReleasedCapture, DlgMenuFontSettings::IDC_FONT_SIZE, &DlgMenuFontSettings::OnSizeReleased)
ON_BN_CLICKED(DlgMenuFontSettings::IDC_BOLD, &DlgMenuFontSettings::OnBold)
ON_BN_CLICKED(DlgMenuFontSettings::IDC_ITALIC, &DlgMenuFontSettings::OnItalic)
ON_BN_CLICKED(DlgMenuFontSettings::IDC_ALIGN_LEFT, &DlgMenuFontSettings::OnAlignLeft)
ON_BN_CLICKED(DlgMenuFontSettings::IDC_ALIGN_CENTER, &DlgMenuFontSettings::OnAlignCenter)
ON_BN_CLICKED(DlgMenuFontSettings::IDC_ALIGN_RIGHT, &DlgMenuFontSettings::OnAlignRight)
ON_BN_CLICKED(DlgMenuFontSettings::IDC_FONT_COLOR, &DlgMenuFontSettings::OnFontColor)
ON_BN_CLICKED(DlgMenuFontSettings::IDC_EDGE_COLOR, &DlgMenuFontSettings::OnEdgeColor)
ON_BN_CLICKED(DlgMenuFontSettings::IDC_SHADE_COLOR, &DlgMenuFontSettings::OnShadeColor)
ON_BN_CLICKED(DlgMenuFontSettings::IDC_EVERY_MENU, &DlgMenuFontSettings::OnEveryMenu)
ON_BN_CLICKED(DlgMenuFontSettings::IDC_RESET, &DlgMenuFontSettings::OnReset)
ON_BN_CLICKED(DlgMenuFontSettings::IDC_APPLY, &DlgMenuFontSettings::OnApplyNow)
ON_BN_CLICKED(DialogIds::IDC_HELP_BUTTON, &DlgMenuFontSettings::OnHelp)
ON_WM_DESTROY()
ON_MESSAGE(WM_KICKIDLE, &DlgMenuFontSettings::OnKickIdle)
END_MESSAGE_MAP()

DlgMenuFontSettings::DlgMenuFontSettings(ILStyleKeeper* styleKeeper, ILPageKeeper* pageKeeper, CWnd* parent)
    : TolvaneDialog2(IDD, parent), m_styleKeeper(styleKeeper), m_pageKeeper(pageKeeper) {}

// Covers a dialog that goes away without passing through OnOK, OnCancel or OnReset, each of which
// settles the copies itself.
DlgMenuFontSettings::~DlgMenuFontSettings() {
    if (!m_glyphsReleased) {
        DeleteCopies();
    }
}

// Clearing each pointer makes a second call harmless and lets Edit and ShowTarget see that the
// copy is gone.
void DlgMenuFontSettings::DeleteCopies() {
    for (ILGlyphEffectText*& copy : m_textGlyphs) {
        delete copy;
        copy = nullptr;
    }
}

// Overwrites the pointers without deleting anything, so earlier copies must already be handed over
// or deleted. Either copy can be null. Both targets are marked so that the next Refresh takes the
// fresh copies as the new basis for comparison.
void DlgMenuFontSettings::FetchCopies() {
    m_textGlyphs[Title] = m_pageKeeper ? m_pageKeeper->GetGlyphEffectTextFromSlectedMenu() : nullptr;
    m_textGlyphs[Buttons] = m_pageKeeper ? m_pageKeeper->GetGlyphEffectTextButtonFromSlectedMenu() : nullptr;
    m_needsSnapshot = {true, true};
}

BOOL DlgMenuFontSettings::OnInitDialog() {
    TolvaneDialog2::OnInitDialog();
    m_glyphsReleased = false;
    m_changed = {false, false};
    m_needsSnapshot = {false, false};
    m_ok.SubclassDlgItem(IDOK, this);
    m_cancel.SubclassDlgItem(IDCANCEL, this);
    m_help.SubclassDlgItem(DialogIds::IDC_HELP_BUTTON, this);
    m_targets.SubclassDlgItem(IDC_TARGETS, this);
    m_multiByteFace.SubclassDlgItem(IDC_MULTI_BYTE_FACE, this);
    m_singleByteFace.SubclassDlgItem(IDC_SINGLE_BYTE_FACE, this);
    m_size.SubclassDlgItem(IDC_FONT_SIZE, this);

    m_isJapanese = FontTypeList::IsJapaneseMode();
    // Outside Japanese mode the multi-byte combo box stays hidden and unfilled, and ShowTarget
    // leaves it alone.
    m_multiByteFace.ShowWindow(m_isJapanese ? SW_SHOW : SW_HIDE);
    if (CWnd* label = GetDlgItem(IDC_MULTI_BYTE_LABEL)) {
        label->ShowWindow(m_isJapanese ? SW_SHOW : SW_HIDE);
    }
    m_targets.CreateBorder();
    for (size_t i = 0; i < 3; ++i) {
        // The ids of the three buttons must be consecutive: left at +0, center at +1 and right at
        // +2.
        m_alignButtons[i].SubclassDlgItem(static_cast<UINT>(IDC_ALIGN_LEFT + static_cast<int>(i)), this);
        if (m_alignPainters[i].LoadBitmapImage(kAlignmentBitmaps[i])) {
            // The button shrinks or grows to one frame of its bitmap; if the bitmap can't be
            // loaded, it keeps the size from the template.
            m_alignButtons[i].SetWindowPos(nullptr, 0, 0, m_alignPainters[i].GetImageWidth(),
                                           m_alignPainters[i].GetFrameHeight(), SWP_NOMOVE | SWP_NOZORDER);
        }
        m_alignButtons[i].SetPainter(&m_alignPainters[i]);
    }
    CString title;
    title.LoadString(IDS_TITLE_TARGET);
    CString buttons;
    buttons.LoadString(IDS_BUTTONS_TARGET);
    // The position in this list is the target's index, so the title has to be added before the
    // buttons.
    m_targets.AddString(title);
    m_targets.AddString(buttons);
    m_targets.SetCurSel(0);

    FontTypeList fonts;
    if (m_isJapanese) {
        fonts.InitMultiByteCombo(m_multiByteFace);
    }
    fonts.EnumerateSingleByteFonts();
    fonts.FillSingleByteCombo(m_singleByteFace);
    if (m_isJapanese) {
        m_multiByteFace.SetCurSel(0);
    }
    m_singleByteFace.SetCurSel(0);

    m_size.SetRange(kSmallestSize, kLargestSize, FALSE);
    // A provisional position; ShowTarget replaces it with the copy's font size whenever the size
    // controls are visible.
    m_size.SetPos(kStartSize);
    for (size_t i = 0; i < 3; ++i) {
        // These ids must be consecutive as well, in the order font, edge, shade that ShowTarget
        // uses for its swatches.
        m_colorButtons[i].SubclassDlgItem(static_cast<UINT>(IDC_FONT_COLOR + static_cast<int>(i)), this);
        m_colorPainters[i].m_color = 0;
        m_colorPainters[i].m_hasColor = true;
        m_colorButtons[i].SetPainter(&m_colorPainters[i]);
    }
    // This is the default, set before RestoreCheck so that a remembered state can replace it.
    CheckDlgButton(IDC_EVERY_MENU, BST_CHECKED);
    // The menu type only decides whether the size controls are shown, so a missing category or
    // theme, or an exception, simply counts as a theme that is not GREAT_MENU.
    try {
        ILThemeCategory* category = m_styleKeeper ? m_styleKeeper->GetSelectedThemeCategory() : nullptr;
        ILDvdTheme* theme = category ? category->GetSelectedTheme() : nullptr;
        m_greatTheme = theme != nullptr && theme->GetMenuType() == GREAT_MENU;
    } catch (const std::exception&) {
        m_greatTheme = false;
    }
    const ControlStateRegistry states(static_cast<int>(IDD));
    states.RestoreCheck(GetDlgItem(IDC_EVERY_MENU));
    // The remembered target must be selected before Refresh, which fills the controls for
    // whichever target is selected.
    states.RestoreListSelection(&m_targets);
    FetchCopies();
    Refresh();
    if (m_isJapanese) {
        m_multiByteFace.StartFontPreview();
    }
    m_singleByteFace.StartFontPreview();

    if (m_tips.Create(this, TTS_ALWAYSTIP)) {
        for (size_t i = 0; i < 3; ++i) {
            CString tip;
            tip.LoadString(kAlignmentTips[i]);
            m_tips.AddTool(&m_alignButtons[i], tip);
        }
        CString colorTip;
        colorTip.LoadString(IDS_COLOR_TIP);
        for (TolvaneButton& button : m_colorButtons) {
            m_tips.AddTool(&button, colorTip);
        }
        // Setting a maximum width also lets the tooltip break long text into lines, here at 400
        // pixels.
        m_tips.SendMessage(TTM_SETMAXTIPWIDTH, 0, 400);
        m_tips.Activate(TRUE);
        // Set only once the tooltip is complete, because PreTranslateMessage relays messages as
        // soon as this is true.
        m_tipsActive = true;
    }
    return TRUE;
}

// Returns a copy of the message aimed at the window that the tooltip control finds under the
// pointer. The caller's message stays untouched.
MSG DlgMenuFontSettings::TipMessageOf(const MSG& message) {
    MSG relayed = message;
    POINT point = message.pt;
    relayed.hwnd = HWND(
        static_cast<uint32_t>(m_tips.SendMessage(TTM_WINDOWFROMPOINT, 0, reinterpret_cast<LPARAM>(&point))));
    if (relayed.hwnd && message.message >= kFirstPointMessage && message.message <= kLastPointMessage) {
        // The message's point is in screen coordinates, but the tooltip reads lParam relative to
        // the window. With a client area starting at (300, 200), the point (310, 205) becomes (10,
        // 5).
        Velmora::ScreenToClient(relayed.hwnd, &point);
        relayed.lParam = MAKELPARAM(point.x, point.y);
    }
    return relayed;
}

BOOL DlgMenuFontSettings::PreTranslateMessage(MSG* message) {
    if (m_tipsActive && m_tips.m_hWnd) {
        // A disabled control's messages come to the dialog: the tip follows the point instead.
        MSG relayed = TipMessageOf(*message);
        m_tips.RelayEvent(&relayed);
    }
    // The base gets the message as it came; only the tooltip sees the redirected copy.
    return TolvaneDialog2::PreTranslateMessage(message);
}

// Anything other than the buttons entry counts as the title, including no selection at all, so the
// result can always be used as an array index.
int DlgMenuFontSettings::SelectedTarget() const {
    return m_targets.GetCurSel() == Buttons ? Buttons : Title;
}

// Puts one target's copy into the controls and answers whether it differs from that target's
// snapshot. With snapshot set, the present look becomes the basis and the answer is false. A
// missing copy also gives false and leaves the controls as they were.
bool DlgMenuFontSettings::ShowTarget(int target, bool snapshot) {
    ILGlyphEffectText* copy = m_textGlyphs[static_cast<size_t>(target)];
    if (copy == nullptr) {
        return false;
    }
    const LTextProperty& p = copy->GetTextProperty();
    Look shown;
    if (m_isJapanese) {
        m_multiByteFace.SelectString(-1, p.GetMultiByteFontFace().GetString());
        shown.multiByteFace = p.GetMultiByteFontFace();
    }
    // A face that is not in the combo box falls back to entry 0, which in Japanese mode makes the
    // multi-byte face the effective one below.
    if (m_singleByteFace.SelectString(-1, p.GetSingleByteFontFace().GetString()) < 0) {
        m_singleByteFace.SetCurSel(0);
    }
    // In Japanese mode entry 0 stands for the multi-byte face.
    shown.singleByteFace = m_isJapanese && m_singleByteFace.GetCurSel() == 0 ? p.GetMultiByteFontFace()
                                                                             : p.GetSingleByteFontFace();
    // Apply writes this face back. Refresh shows both targets when it takes their snapshots, so a
    // value exists even for a target the user never selected.
    m_effectiveSingleByteFace[static_cast<size_t>(target)] = shown.singleByteFace;
    CheckDlgButton(IDC_BOLD, p.IsBold() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_ITALIC, p.IsItalic() ? BST_CHECKED : BST_UNCHECKED);
    shown.bold = p.IsBold();
    shown.italic = p.IsItalic();
    shown.size = p.GetFontSize();
    // The title never offers a size, and the buttons offer one only when the theme is not of the
    // GREAT_MENU type.
    const bool sizeHidden = target == Title || m_greatTheme;
    for (int id : {static_cast<int>(IDC_FONT_SIZE), static_cast<int>(IDC_SIZE_LABEL),
                   static_cast<int>(IDC_SIZE_VALUE_LABEL)}) {
        if (CWnd* control = GetDlgItem(id)) {
            control->ShowWindow(sizeHidden ? SW_HIDE : SW_SHOW);
        }
    }
    if (!sizeHidden) {
        m_size.SetPos(static_cast<int>(p.GetFontSize()));
    }
    const int alignment = static_cast<int>(p.GetHorizontalAlignment());
    for (int i = 0; i < 3; ++i) {
        m_alignPainters[static_cast<size_t>(i)].SetMode(i == alignment ? 1 : 0);
        m_alignButtons[static_cast<size_t>(i)].Invalidate(FALSE);
    }
    // A value outside 0 to 2 highlights no button and is recorded as -1, so all such values
    // compare equal.
    shown.alignment = alignment >= 0 && alignment <= 2 ? alignment : -1;
    shown.fontColor = p.GetFontColor();
    shown.fontColorOn = p.GetFontColorAlpha() != 0;
    shown.edgeColor = p.GetEdgeColor();
    shown.edgeOn = p.GetEdgeWidth() != 0;
    shown.shadeColor = p.GetShadeColor();
    shown.shadeOn = p.IsShade();
    // Whether a colour is on comes from a separate property each time: the font's alpha, the
    // edge's width and the shade flag. An edge of width 0 is thus drawn as having no colour,
    // although its colour value is kept.
    const std::array<std::pair<uint32_t, bool>, 3> swatches = {
        std::make_pair(shown.fontColor, shown.fontColorOn), std::make_pair(shown.edgeColor, shown.edgeOn),
        std::make_pair(shown.shadeColor, shown.shadeOn)};
    for (size_t i = 0; i < 3; ++i) {
        m_colorPainters[i].m_color = swatches[i].first;
        m_colorPainters[i].m_hasColor = swatches[i].second;
        m_colorButtons[i].Invalidate(FALSE);
    }
    Look& kept = m_snapshots[static_cast<size_t>(target)];
    if (snapshot) {
        kept = shown;
    }
    // The multi-byte face was not read in this mode, so the snapshot's value is taken over to keep
    // it from counting as a change.
    if (!m_isJapanese) {
        shown.multiByteFace = kept.multiByteFace;
    }
    return !(shown == kept);
}

// Targets with fresh copies are shown first for their snapshots, which leaves the controls on the
// last one shown. The selected target must therefore be shown again at the end.
void DlgMenuFontSettings::Refresh() {
    for (int target : {static_cast<int>(Title), static_cast<int>(Buttons)}) {
        if (m_needsSnapshot[static_cast<size_t>(target)]) {
            m_changed[static_cast<size_t>(target)] = ShowTarget(target, true);
            m_needsSnapshot[static_cast<size_t>(target)] = false;
        }
    }
    const int selected = SelectedTarget();
    m_changed[static_cast<size_t>(selected)] = ShowTarget(selected, false);
    // The target that is not selected keeps its earlier flag. After making the title bold and
    // switching to the buttons, m_changed is {true, false} and Apply stays enabled.
    if (CWnd* apply = GetDlgItem(IDC_APPLY)) {
        apply->EnableWindow(m_changed[0] || m_changed[1]);
    }
}

// Changes a value copy of the property and writes it back as a whole. The Refresh afterwards
// compares with the snapshot, so undoing a change by hand disables Apply again.
template <class Change> void DlgMenuFontSettings::Edit(Change change) {
    ILGlyphEffectText* copy = m_textGlyphs[static_cast<size_t>(SelectedTarget())];
    if (copy != nullptr) {
        LTextProperty property = copy->GetTextProperty();
        change(property);
        copy->SetTextProperty(property);
    }
    Refresh();
}

void DlgMenuFontSettings::OnTargetChanged() {
    Refresh();
}

void DlgMenuFontSettings::OnMultiByteFace() {
    CString face;
    if (m_multiByteFace.GetCurSel() >= 0) {
        m_multiByteFace.GetLBText(m_multiByteFace.GetCurSel(), face);
    }
    Edit([&](LTextProperty& p) { p.SetMultiByteFontFace(LString(face.GetString())); });
}

// In Japanese mode, picking entry 0 stores that entry's own text for now. ShowTarget finds the
// entry again by this text, and Apply replaces it with the multi-byte face.
void DlgMenuFontSettings::OnSingleByteFace() {
    CString face;
    if (m_singleByteFace.GetCurSel() >= 0) {
        m_singleByteFace.GetLBText(m_singleByteFace.GetCurSel(), face);
    }
    Edit([&](LTextProperty& p) { p.SetSingleByteFontFace(LString(face.GetString())); });
}

// The size is taken when the thumb is let go, so a drag causes one edit and not one per step. The
// bar's range of 16 to 50 keeps the conversion to unsigned harmless.
void DlgMenuFontSettings::OnSizeReleased(NMHDR*, LRESULT* result) {
    const int size = m_size.GetPos();
    Edit([size](LTextProperty& p) { p.SetFontSize(static_cast<unsigned>(size)); });
    *result = 0;
}

void DlgMenuFontSettings::OnBold() {
    const bool bold = IsDlgButtonChecked(IDC_BOLD) == BST_CHECKED;
    Edit([bold](LTextProperty& p) { p.SetBold(bold); });
}

void DlgMenuFontSettings::OnItalic() {
    const bool italic = IsDlgButtonChecked(IDC_ITALIC) == BST_CHECKED;
    Edit([italic](LTextProperty& p) { p.SetItalic(italic); });
}

// The buttons' highlighting is not touched here, because the Refresh inside Edit sets it from the
// stored value.
void DlgMenuFontSettings::SetAlignment(int alignment) {
    Edit([alignment](LTextProperty& p) {
        p.SetHorizontalAlignment(static_cast<LTextProperty::HORIZONTAL_ALIGNMENT>(alignment));
    });
}

void DlgMenuFontSettings::OnAlignLeft() {
    SetAlignment(LTextProperty::HA_LEFT);
}

void DlgMenuFontSettings::OnAlignCenter() {
    SetAlignment(LTextProperty::HA_CENTER);
}

void DlgMenuFontSettings::OnAlignRight() {
    SetAlignment(LTextProperty::HA_RIGHT);
}

// The colour dialog starts from the copy's values, and nothing is written unless it ends with OK.
// Alpha serves as an on/off switch: a value of 128 opens as used and is stored as 255, or as 0 if
// the user turns the colour off.
void DlgMenuFontSettings::OnFontColor() {
    ILGlyphEffectText* copy = m_textGlyphs[static_cast<size_t>(SelectedTarget())];
    if (copy == nullptr) {
        return;
    }
    const LTextProperty& p = copy->GetTextProperty();
    DlgColorSelect choose(kColorHelpId, p.GetFontColorAlpha() != 0, p.GetFontColor(), this);
    if (choose.DoModal() == IDOK) {
        Edit([&](LTextProperty& edited) {
            edited.SetFontColor(choose.GetColor());
            edited.SetFontColorAlpha(choose.IsColorUsed() ? 255 : 0);
        });
    }
}

// Works like the font colour, with the edge's width as the switch: 1 when the colour is used, 0
// when it is not. The colour itself is stored in both cases.
void DlgMenuFontSettings::OnEdgeColor() {
    ILGlyphEffectText* copy = m_textGlyphs[static_cast<size_t>(SelectedTarget())];
    if (copy == nullptr) {
        return;
    }
    const LTextProperty& p = copy->GetTextProperty();
    DlgColorSelect choose(kColorHelpId, p.GetEdgeWidth() != 0, p.GetEdgeColor(), this);
    if (choose.DoModal() == IDOK) {
        Edit([&](LTextProperty& edited) {
            edited.SetEdgeColor(choose.GetColor());
            edited.SetEdgeWidth(choose.IsColorUsed() ? 1 : 0);
        });
    }
}

// The shade has a flag of its own, so switching it off keeps the chosen colour in the property.
void DlgMenuFontSettings::OnShadeColor() {
    ILGlyphEffectText* copy = m_textGlyphs[static_cast<size_t>(SelectedTarget())];
    if (copy == nullptr) {
        return;
    }
    const LTextProperty& p = copy->GetTextProperty();
    DlgColorSelect choose(kColorHelpId, p.IsShade(), p.GetShadeColor(), this);
    if (choose.DoModal() == IDOK) {
        Edit([&](LTextProperty& edited) {
            edited.SetShadeColor(choose.GetColor());
            edited.SetShade(choose.IsColorUsed());
        });
    }
}

// The click needs no action: Apply reads the box when it runs, and OnDestroy saves its state.
void DlgMenuFontSettings::OnEveryMenu() {}

// Hands both copies to the page keeper and leaves both members null, so a caller that stays open
// must fetch new ones.
void DlgMenuFontSettings::Apply() {
    for (int target : {static_cast<int>(Title), static_cast<int>(Buttons)}) {
        if (ILGlyphEffectText* copy = m_textGlyphs[static_cast<size_t>(target)]) {
            LTextProperty property = copy->GetTextProperty();
            // Resolves the combo box's entry 0 of Japanese mode to a real face before the copy
            // leaves the dialog.
            property.SetSingleByteFontFace(m_effectiveSingleByteFace[static_cast<size_t>(target)]);
            copy->SetTextProperty(property);
        }
    }
    ILGlyphEffectText* title = m_textGlyphs[Title];
    ILGlyphEffectText* buttons = m_textGlyphs[Buttons];
    // The menu manager takes both copies, whatever it answers.
    m_textGlyphs = {nullptr, nullptr};
    // With no page keeper there is nobody to take the copies, so they are deleted here.
    if (m_pageKeeper == nullptr) {
        delete title;
        delete buttons;
        return;
    }
    // The check box chooses between all menus and the selected menu, for title and buttons alike.
    if (IsDlgButtonChecked(IDC_EVERY_MENU) == BST_CHECKED) {
        m_pageKeeper->ApplyAllMenuTitle(title);
        m_pageKeeper->ApplyAllMenuButtons(buttons);
    } else {
        m_pageKeeper->ApplyTextPropertyToMenuTitle(title);
        m_pageKeeper->ApplyTextPropertyToMenuButtons(buttons);
    }
}

// The fresh copies get new snapshots in Refresh, so both change flags fall back to false and Apply
// is disabled until the next edit.
void DlgMenuFontSettings::OnApplyNow() {
    Apply();
    FetchCopies();
    Refresh();
}

void DlgMenuFontSettings::OnOK() {
    Apply();
    m_glyphsReleased = true;
    EndDialog(IDOK);
}

// Drops the edits made since the last Apply; what OnApplyNow has handed over is not taken back.
void DlgMenuFontSettings::OnCancel() {
    m_glyphsReleased = true;
    DeleteCopies();
    EndDialog(IDCANCEL);
}

// The reset goes straight to the style keeper, so the edited copies are thrown away instead of
// applied. The dialog then closes with IDCANCEL, which the caller can't tell from a plain cancel.
// Any answer other than Yes changes nothing.
void DlgMenuFontSettings::OnReset() {
    if (ShowPlainBox(this, IDS_ASK_RESET, MB_YESNO) != IDYES) {
        return;
    }
    if (m_styleKeeper != nullptr) {
        m_styleKeeper->ResetTextProperties();
    }
    m_glyphsReleased = true;
    DeleteCopies();
    EndDialog(IDCANCEL);
}

void DlgMenuFontSettings::OnHelp() {
    ContextHelpViewer().ShowContextHelp(m_targets.GetCurSel() == Buttons ? kButtonsHelpId : kTitleHelpId);
}

// The child controls still exist while the dialog handles WM_DESTROY, so their states can be read
// here, whichever way the dialog was closed. Clearing m_tipsActive stops the relaying of messages
// to the tooltip.
void DlgMenuFontSettings::OnDestroy() {
    const ControlStateRegistry states(static_cast<int>(IDD));
    states.SaveCheck(GetDlgItem(IDC_EVERY_MENU));
    states.SaveListSelection(&m_targets);
    m_tipsActive = false;
    TolvaneDialog2::OnDestroy();
}

// MFC sends this when the modal loop is idle. FALSE keeps buttons without a command handler from
// being disabled, and returning 0 ends the idle round.
LRESULT DlgMenuFontSettings::OnKickIdle(WPARAM, LPARAM) {
    UpdateDialogControls(this, FALSE);
    return 0;
}

} // namespace Velmora
