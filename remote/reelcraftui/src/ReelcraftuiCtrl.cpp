// The control's window and its drawn children: buttons, text fields and labels, the list's rows and
// arrows, each a child window painting its picture from the picture folder and its text by the
// widget rules; the control paints its background and the message box.
#include "ControlWindows.h"

#include "Recordings.h"

#include "Mfc/AfxGdi.h"
#include "TBaseU/TImagePNG.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Text.h"
#include "UiRuntime/Window.h"

#include <algorithm>
#include <map>
#include <optional>

namespace Velmora {
namespace {

// One row for each drawn child except the list's rows and arrows; Create makes the windows in this
// order. The last column is the set of screens the child belongs to, which ShowChildren tests. It
// is 0 for Initialize, shown while the control isn't ready, and for the three message buttons,
// which Place shows and hides. Several calls use Find's result for a fixed child without a null
// test, so taking that child's row out of the table breaks them.
const ChildLook kLooks[] = {
    {Child::Title, Look::Label, ButtonKind::Plain, 16, kMain | kMenu | kSystem},
    {Child::SortByDate, Look::Button, ButtonKind::RadioRight, 6, kMain},
    {Child::SortByName, Look::Button, ButtonKind::RadioRight, 5, kMain},
    {Child::Option, Look::Button, ButtonKind::Plain, 7, kMain},
    {Child::Burn, Look::Button, ButtonKind::Plain, 8, kMain},
    {Child::Help, Look::Button, ButtonKind::Plain, 9, kMain},
    {Child::ProgramList, Look::Panel, ButtonKind::Plain, 0, kMain},
    {Child::Configuration, Look::Button, ButtonKind::Plain, 12, kMenu},
    {Child::Menu, Look::Button, ButtonKind::Plain, 11, kSystem},
    {Child::BackToMain, Look::Button, ButtonKind::Plain, 13, kMenu | kSystem},
    {Child::DesignLabel, Look::Label, ButtonKind::Plain, 17, kMenu},
    {Child::DriveLabel, Look::Label, ButtonKind::Plain, 23, kSystem},
    {Child::ThemeName, Look::Field, ButtonKind::Plain, 0, kMenu},
    {Child::DriveName, Look::Field, ButtonKind::Plain, 0, kSystem},
    {Child::ThemeMinus, Look::Button, ButtonKind::Plain, 38, kMenu},
    {Child::DriveMinus, Look::Button, ButtonKind::Plain, 38, kSystem},
    {Child::ThemePlus, Look::Button, ButtonKind::Plain, 37, kMenu},
    {Child::DrivePlus, Look::Button, ButtonKind::Plain, 37, kSystem},
    {Child::PlaybackLabel, Look::Label, ButtonKind::Plain, 18, kMenu},
    {Child::StartMenu, Look::Button, ButtonKind::RadioLeft, 19, kMenu},
    {Child::StartToPlay, Look::Button, ButtonKind::RadioLeft, 20, kMenu},
    {Child::Version, Look::Label, ButtonKind::Plain, 0, kSystem},
    {Child::Preview, Look::Field, ButtonKind::Plain, 0, kMenu},
    {Child::ProgressCancel, Look::Button, ButtonKind::Plain, 10, kProgress},
    {Child::Initialize, Look::Label, ButtonKind::Plain, 82, 0},
    {Child::Ok, Look::Button, ButtonKind::Plain, 64, 0},
    {Child::Ok2, Look::Button, ButtonKind::Plain, 66, 0},
    {Child::Cancel, Look::Button, ButtonKind::Plain, 65, 0},
};

// Picture names are built from set, state and ".png": a focused "Common.Button" is
// "Common.Button.Focused.png", and the normal state adds nothing.
const char16_t* StateSuffix(ButtonVisual visual) {
    switch (visual) {
    case ButtonVisual::Dormant:
        return u".Dormant";
    case ButtonVisual::Pressed:
        return u".Pressed";
    case ButtonVisual::Focused:
        return u".Focused";
    case ButtonVisual::Normal:
        break;
    }
    return u"";
}

// A list row's title: drawn into a memory picture, then blended on with an alpha per column that
// stays solid to nine tenths of the box and fades out towards its right edge (a gradient from the
// box's left to twice its width, blend stops 0, 0.01, 0.95, 1 at 0, 0.45, 0.5, 1).
void DrawFadingText(HDC dc, const std::u16string& text, RECT box, int emHeight, COLORREF colour) {
    const int width = box.right - box.left, height = box.bottom - box.top;
    TImage memory;
    if (text.empty() || width <= 0 || height <= 0 || !memory.Create(width, height, 32)) {
        return;
    }
    const HDC textDc = memory.GetDC();
    RECT whole{0, 0, width, height};
    // White text makes each colour channel a measure of how far the glyph covers the pixel, given
    // a black ground; the real colour comes in below.
    DrawSizedText(textDc, text, whole, emHeight, RGB(255, 255, 255), DT_LEFT | DT_TOP | DT_SINGLELINE);
    auto opacity = [&](int column) {
        // Taken at the column's middle and over twice the width, so `at` stays under 0.5 inside
        // the box and the last pair of stops isn't reached. In a box 200 wide, column 190 gives
        // 0.476, just over half way between the stops 0.45 and 0.5, and an opacity of about 0.5.
        const double at = (column + 0.5) / (2.0 * width);
        const double stops[][2] = {{0, 0}, {0.45, 0.01}, {0.5, 0.95}, {1, 1}};
        for (int i = 1; i < 4; ++i) {
            if (at <= stops[i][0]) {
                const double t = (at - stops[i - 1][0]) / (stops[i][0] - stops[i - 1][0]);
                return 1.0 - (stops[i - 1][1] + t * (stops[i][1] - stops[i - 1][1]));
            }
        }
        return 0.0;
    };
    const uint8_t red = GetRValue(colour), green = GetGValue(colour), blue = GetBValue(colour);
    for (int column = 0; column < width; ++column) {
        const double fade = opacity(column);
        for (int row = 0; row < height; ++row) {
            uint8_t* pixel = memory.GetLine(row) + column * 4;
            // The white text's coverage, faded, as a premultiplied colour.
            const double alpha = pixel[2] / 255.0 * fade;
            // AlphaBlend with AC_SRC_ALPHA expects colours already multiplied by alpha. The
            // coverage was read from pixel[2] first, because that byte is overwritten here.
            pixel[0] = static_cast<uint8_t>(blue * alpha);
            pixel[1] = static_cast<uint8_t>(green * alpha);
            pixel[2] = static_cast<uint8_t>(red * alpha);
            pixel[3] = static_cast<uint8_t>(255 * alpha);
        }
    }
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, box.left, box.top, width, height, textDc, 0, 0, width, height, blend);
}

} // namespace

BEGIN_MESSAGE_MAP(CDrawnChild, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_MOUSELEAVE, &CDrawnChild::OnMouseLeave)
END_MESSAGE_MAP()

void CDrawnChild::OnPaint() {
    // Paints from back to front on every call: the control's background, the message box if this
    // is one of its buttons, then the picture and text of the child's look. Refresh sets the
    // focus, press and enabled states this draws from and asks for the repaint.
    CPaintDC paint(this);
    const HDC dc = paint.m_hDC;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    // The control's background under this child, so that what the pictures leave shows it.
    CRect place;
    GetWindowRect(&place);
    CRect control;
    m_owner.self.GetWindowRect(&control);
    // Offsets run from this child to the control: a child 60 pixels from the control's left draws
    // the full-width background at x = -60, so its part lines up with the control's own painting.
    m_owner.DrawPicture(dc, u"Common.Background.png", control.left - place.left, control.top - place.top,
                        control.Width(), control.Height());
    // A range test on the enum, so Ok, Ok2 and Cancel have to stay next to one another.
    if (m_owner.message && m_look.child >= Child::Ok && m_look.child <= Child::Cancel) {
        // A message's buttons stand on its box.
        const MessageGeometry box = PlaceMessage(control.Width(), control.Height(), m_owner.layout);
        m_owner.DrawPicture(dc, u"MessageBox.png", control.left + box.left - place.left,
                            control.top + box.top - place.top, box.right - box.left, box.bottom - box.top);
    }
    const ButtonVisual visual = m_state.Visual(m_enabled, m_pressed);
    const std::u16string suffix = std::u16string(StateSuffix(visual)) + u".png";
    switch (m_look.look) {
    case Look::Button: {
        std::u16string set = u"Common.Button";
        if (m_look.kind == ButtonKind::RadioRight) {
            set = m_state.UsesCheckedPictures() ? u"RadioOn.Button" : u"RadioOff.Button";
        } else if (m_look.kind == ButtonKind::RadioLeft) {
            set = m_state.UsesCheckedPictures() ? u"RadioOn2.Button" : u"RadioOff2.Button";
        }
        // A left radio's picture is its square mark, composed on the background at the left.
        m_owner.DrawPicture(dc, set + suffix, 0, 0, m_look.kind == ButtonKind::RadioLeft ? h : w, h);
        const SizedText sized = SplitSizeDigit(m_text);
        const TextBox box = m_state.TextRect(w, h);
        // Another enum range, from ThemeMinus to DrivePlus: a value put between them would get
        // centred text as well.
        const bool centred = m_look.child >= Child::ThemeMinus && m_look.child <= Child::DrivePlus;
        DrawSizedText(dc, sized.text, RECT{box.left, box.top, box.right, box.bottom},
                      ButtonFontHeight(sized.factor, h) * 6 / 10, ButtonTextColour(visual),
                      (centred ? DT_CENTER : DT_LEFT) | DT_VCENTER | DT_SINGLELINE);
        break;
    }
    case Look::Row: {
        // `visible` is read live from the list, while m_text is the copy Refresh made. A row that
        // has lost its item since then still holds the old text, and stops here with only the
        // background drawn.
        if (!m_owner.list.View().rows[static_cast<size_t>(m_row)].visible && !m_text.empty()) {
            break;
        }
        m_owner.DrawPicture(dc, (m_state.checked ? u"Common.ListButtonChecked" : u"Common.ListButton") + suffix, 0,
                            0, w, h);
        const SizedText title = SplitSizeDigit(m_text);
        const SizedText date = SplitSizeDigit(m_second);
        const TextBox box = m_state.TextRect(w, h);
        const int margin = (box.right - box.left) * 5 / 100;
        // The date at half size, ending a margin before the text box's right edge.
        const HFONT dateFont = MakeFont(date.factor / 2 * h / 10);
        const HGDIOBJ old = SelectObject(dc, HGDIOBJ(dateFont));
        SIZE dateSize{};
        GetTextExtentPoint32W(dc, date.text.c_str(), static_cast<int>(date.text.size()), &dateSize);
        // GDI can't delete a font still selected into a device context, so the old one goes back
        // first.
        SelectObject(dc, old);
        DeleteObject(HGDIOBJ(dateFont));
        const int dateLeft = box.right - margin - dateSize.cx;
        DrawSizedText(dc, date.text, RECT{dateLeft, 0, box.right - margin, h}, date.factor / 2 * h / 10,
                      ButtonTextColour(visual), DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        DrawFadingText(dc, title.text, RECT{box.left, 0, dateLeft - margin, h}, h * title.factor / 10,
                       ButtonTextColour(visual));
        break;
    }
    case Look::Arrow:
        m_owner.DrawPicture(dc, (m_row == CProgramList::kUpArrow ? u"ArrowUp" : u"ArrowDown") + suffix, 0, 0, w,
                            h);
        break;
    case Look::Field:
        if (m_look.child != Child::Preview) { // the preview shows the theme's picture, when there is one
            m_owner.DrawPicture(dc, u"StaticBackground.png", 0, 0, w, h);
        }
        // A field is a label with a picture behind it, so its text is drawn by the label's code.
        [[fallthrough]];
    case Look::Label: {
        const SizedText sized = SplitSizeDigit(m_text);
        const std::vector<TextLine> lines = StaticLines(0, h, sized.factor, 10, 10);
        const int inset = m_look.look == Look::Field ? h * 30 / 100 : 0;
        const UINT align = m_look.child == Child::Initialize ? DT_CENTER : DT_LEFT;
        DrawSizedText(dc, sized.text, RECT{inset, lines[0].top, w - inset, lines[0].bottom}, lines[0].charHeight,
                      m_enabled ? RGB(255, 255, 255) : RGB(128, 128, 128), align | DT_VCENTER | DT_SINGLELINE);
        break;
    }
    case Look::Panel: {
        // The counter and the selected row's detail under the rows.
        const auto& view = m_owner.list.View();
        // Bands are percentages of the panel: at a height of 400 the counter takes 312 to 344 and
        // the detail lines start at 344, 364 and 384.
        const SizedText counter = SplitSizeDigit(view.counter);
        DrawSizedText(dc, counter.text, RECT{0, h * 78 / 100, w, h * 86 / 100}, counter.factor * h / 160,
                      RGB(255, 255, 255), DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        for (size_t line = 0; line < view.detail.size(); ++line) {
            const SizedText detail = SplitSizeDigit(view.detail[line]);
            const int top = h * (86 + static_cast<int>(line) * 5) / 100;
            DrawSizedText(dc, detail.text, RECT{0, top, w, top + h * 5 / 100}, detail.factor * h / 240,
                          RGB(255, 255, 255), DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        }
        break;
    }
    }
}

// Null when no child has the id. The gauge, the progress view and the list's rows live outside
// `children`, and nothing is found before Create has filled it.
CDrawnChild* ReelcraftuiWindows::Find(Child child) const {
    for (const auto& window : children) {
        if (window->Id() == child) {
            return window.get();
        }
    }
    return nullptr;
}

// Moves windows with SWP_NOREDRAW and leaves the painting to Refresh, which ShowChildren calls
// next. Visibility is settled here for the message buttons alone.
void ReelcraftuiWindows::Place() {
    const int left = position.left, top = position.top;
    const int width = position.right - position.left, height = position.bottom - position.top;
    for (const ChildRect& place : PlaceChildren(left, top, width, height, ready)) {
        CWnd* view = place.child == Child::Gauge ? static_cast<CWnd*>(gauge.get())
                     : place.child == Child::Progress ? static_cast<CWnd*>(progress.get())
                                                      : nullptr;
        if (view) {
            view->SetWindowPos(nullptr, place.x, place.y, place.width, place.height,
                               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
        if (CDrawnChild* window = Find(place.child)) {
            window->SetWindowPos(nullptr, place.x, place.y, place.width, place.height,
                                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
            if (place.child == Child::ProgramList) {
                // Seven rows in the upper part, the two arrows at their right.
                const int rowHeight = place.height * 10 / 100;
                // At a panel height of 400 a row is 40 high and the next starts 44 lower, so row 6
                // ends at 6 * 44 + 40 = 304, above the counter at 312. The arrows are squares of
                // the row's height.
                const int arrow = rowHeight;
                for (const auto& row : rows) {
                    const int r = row->Row();
                    if (r < CProgramList::kRows) {
                        row->SetWindowPos(nullptr, 0, r * (rowHeight + rowHeight / 10), place.width - arrow - 4,
                                          rowHeight, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
                    } else {
                        const int y = r == CProgramList::kUpArrow ? 0 : 6 * (rowHeight + rowHeight / 10);
                        row->SetWindowPos(nullptr, place.width - arrow, y, arrow, rowHeight,
                                          SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
                    }
                }
            }
        }
    }
    // The same PlaceMessage call gives the painted box in OnPaint and the buttons here, so they
    // match as long as both pass the same size and layout.
    const MessageGeometry box = PlaceMessage(width, height, layout);
    for (Child button : {Child::Ok, Child::Ok2, Child::Cancel}) {
        CDrawnChild* window = Find(button);
        const auto at = std::find_if(box.buttons.begin(), box.buttons.end(),
                                     [&](const auto& entry) { return entry.first == button; });
        // A button shows only while a message is up and its layout has a place for it; otherwise
        // it is hidden, also after the message closes.
        const bool visible = message && at != box.buttons.end();
        if (visible) {
            window->SetWindowPos(nullptr, at->second, box.buttonTop, box.buttonWidth, box.buttonHeight,
                                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
        window->ShowWindow(visible ? SW_SHOWNA : SW_HIDE);
    }
}

void ReelcraftuiWindows::ShowChildren() {
    // Progress keeps the main screen's bit, so the main children stay up behind the progress view.
    const int bit = shown == ScreenState::Main ? kMain : shown == ScreenState::MenuSettings ? kMenu
                    : shown == ScreenState::SystemSettings                                ? kSystem
                    : shown == ScreenState::Progress                                      ? kMain | kProgress
                                                                                          : 0;
    // Compared for equality, so the combined progress mask falls to the main title, 16.
    Find(Child::Title)->SetText(String(bit == kMenu ? 21 : bit == kSystem ? 22 : 16));
    // A negative selectedDrive turns into a huge size_t and fails the range test, which leaves the
    // field blank.
    const size_t drive = static_cast<size_t>(selectedDrive);
    Find(Child::DriveName)->SetText(drive < driveNames.size() ? driveNames[drive] : std::u16string());
    const bool mainShown = ready && (bit & kMain) != 0 && !message;
    if (gauge) {
        gauge->ShowWindow(mainShown ? SW_SHOWNA : SW_HIDE);
    }
    if (progress) {
        progress->ShowWindow(mainShown && (bit & kProgress) ? SW_SHOWNA : SW_HIDE);
    }
    for (const auto& window : children) {
        // The result is used without an end test: each window in `children` was made from a row of
        // this table.
        const ChildLook* look = std::find_if(std::begin(kLooks), std::end(kLooks),
                                             [&](const ChildLook& l) { return l.child == window->Id(); });
        bool visible = ready ? (look->screens & bit) != 0 : window->Id() == Child::Initialize;
        // On the main and progress screens a message hides the children, and on the main screen
        // OnPaint then draws dormant pictures in their places. On the settings screens they stay,
        // with the disabled look from Refresh.
        if (message && (bit & kMain || window->Id() == Child::Initialize)) {
            visible = false;
        }
        if (window->Id() == Child::Ok || window->Id() == Child::Ok2 || window->Id() == Child::Cancel) {
            continue; // the message box places them
        }
        window->ShowWindow(visible ? SW_SHOWNA : SW_HIDE);
    }
    // Placing comes after the loop because it alone shows the message buttons, and before Refresh
    // because it suppresses redrawing.
    Place();
    Refresh();
}

// The focus, press, check and list states onto the windows, and a repaint.
void ReelcraftuiWindows::Refresh() {
    // State flows one way, from the key handler and the list into the windows, so a change in
    // either shows only after this call. With no focused button the optional is empty and matches
    // no window.
    const std::optional<Child> focused = keys.Focused();
    for (const auto& window : children) {
        window->State().focused = focused == window->Id();
        window->SetPressed(focused == window->Id() && keys.Pressed());
        const bool messageButton =
            window->Id() == Child::Ok || window->Id() == Child::Ok2 || window->Id() == Child::Cancel;
        // The progress Cancel button is left out, so the disabled look of the progress screen
        // doesn't reach it.
        if (window->Id() != Child::ProgressCancel) {
            window->SetEnabledLook(messageButton || (!message && shown != ScreenState::Progress));
        }
        window->Invalidate(FALSE);
    }
    // Sort radios are set from the list's mode, which overrides the Click that KeyUp makes on
    // their own state. The start-mode radios have no such source: their checks are kept in the
    // windows themselves.
    Find(Child::SortByDate)->State().checked = list.GetSortMode() == CProgramList::ByDate;
    Find(Child::SortByName)->State().checked = list.GetSortMode() == CProgramList::ByName;
    const auto& view = list.View();
    for (const auto& row : rows) {
        const int r = row->Row();
        row->State().focused = view.focused == r;
        row->SetEnabledLook(view.enabled && shown != ScreenState::Progress);
        if (r < CProgramList::kRows) {
            const auto& shownRow = view.rows[static_cast<size_t>(r)];
            row->State().checked = shownRow.checked;
            row->SetText(shownRow.text);
            row->SetSecond(shownRow.second);
            row->ShowWindow(shownRow.visible || r == 0 ? SW_SHOWNA : SW_HIDE);
        } else {
            row->ShowWindow((r == CProgramList::kUpArrow ? view.upArrow : view.downArrow) ? SW_SHOWNA : SW_HIDE);
        }
        row->Invalidate(FALSE);
    }
    self.Invalidate(FALSE);
}

// Clicks before the control is ready are dropped. Cases that change the screen return early,
// because ShowScreen ends in a Refresh of its own; those that break reach the one at the end.
void ReelcraftuiWindows::Clicked(Child child) {
    if (!ready) {
        return;
    }
    switch (child) {
    case Child::SortByDate:
    case Child::SortByName:
        keys.SetFocusButton(child);
        // The mode has to change before Fill, which reads the rows through it. Ticks belong to
        // items and stay; the page keeps its position, so other items may appear on it.
        list.SetSortMode(child == Child::SortByDate ? CProgramList::ByDate : CProgramList::ByName);
        list.Fill(true);
        break;
    case Child::StartMenu:
    case Child::StartToPlay:
        // Set as a pair, so exactly one is checked. WriteJobFile reads StartToPlay from here.
        Find(Child::StartMenu)->State().checked = child == Child::StartMenu;
        Find(Child::StartToPlay)->State().checked = child == Child::StartToPlay;
        break;
    case Child::Option:
        self.ShowScreen(1);
        return;
    case Child::Configuration:
        self.ShowScreen(2);
        return;
    case Child::Menu:
        self.ShowScreen(1);
        return;
    case Child::BackToMain:
        self.ShowScreen(0);
        return;
    case Child::Ok:
    case Child::Ok2:
    case Child::Cancel:
        Answer(child);
        return;
    case Child::Burn:
        self.RefreshDriveInfo(true);
        OnBurnPressed();
        return;
    case Child::DriveMinus:
    case Child::DrivePlus:
        StepDrive(child, child == Child::DriveMinus ? -1 : 1);
        break;
    case Child::ProgressCancel:
        // Only asks: the mode picks the question, 84 in mode 2 and 83 otherwise, and the reply
        // comes back as a click on one of the message buttons handled above.
        ShowFlow(FlowMessage{progressMode == 2 ? 84u : 83u, 0, false, MessageKind::CancelConfirm,
                             {kYesText, kNoText}});
        return;
    default:
        break;
    }
    Refresh();
}

// A click on a row ticks or unticks it, on an arrow turns the page; the element takes the focus.
void ReelcraftuiWindows::RowClicked(int element) {
    if (!ready || message || shown == ScreenState::Progress || !list.View().enabled) {
        return;
    }
    // Button focus and list focus are held apart, so one is dropped before the other is set.
    // ClickFocused acts on the focused element and therefore follows FocusElement.
    keys.SetFocusButton(std::nullopt);
    list.FocusElement(element);
    list.ClickFocused();
    SelectionChanged();
    Refresh();
}

// The pointer on a button focuses it; on a row or arrow the list focuses that element instead, and
// loses its focus when the pointer leaves it.
void ReelcraftuiWindows::PointerEntered(Child child, int element) {
    if (!ready) {
        return;
    }
    // An element of 0 or more is a row or arrow, a negative one a button.
    if (element >= 0) {
        if (message || !list.View().enabled) {
            return;
        }
        keys.SetFocusButton(std::nullopt);
        list.FocusElement(element);
    } else {
        // Both sides must agree: with a message up only its own buttons take the focus, without
        // one only the others do.
        if (message != (child == Child::Ok || child == Child::Ok2 || child == Child::Cancel)) {
            return;
        }
        list.SetFocusState(0);
        keys.SetFocusButton(child);
    }
    Refresh();
}

void ReelcraftuiWindows::PointerLeft(int element) {
    if (ready && element >= 0) {
        // The list still remembers the element, so SetFocusState(1) can bring it back. Buttons
        // keep their focus when the pointer leaves.
        list.SetFocusState(0);
        Refresh();
    }
}

BEGIN_MESSAGE_MAP(CReelcraftuiCtrl, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_MESSAGE(WM_POWERBROADCAST, &CReelcraftuiCtrl::OnPowerBroadcast)
END_MESSAGE_MAP()

CReelcraftuiCtrl::CReelcraftuiCtrl(BuildHostMaker makeClient)
    : m_windows(std::make_unique<ReelcraftuiWindows>(*this)) {
    // Strings come first, because the making of the progress view below already needs String(34).
    m_windows->strings = LoadResourceModule(u"reelcraftuiRes.dll");
    m_windows->makeClient = std::move(makeClient);
    m_windows->gauge = std::make_unique<CDVDInfoStatic>(m_windows->pictures);
    m_windows->progress = std::make_unique<CProgressStatic>(m_windows->pictures, m_windows->String(34));
    // Registered once everything above is set; the destructor takes it back with
    // ForgetHookControl.
    SetHookControl(m_windows.get());
}

CReelcraftuiCtrl::~CReelcraftuiCtrl() {
    // The window goes while this is still a CReelcraftuiCtrl, so that OnDestroy is reached; in
    // CWnd's destructor this class's message map would no longer apply.
    if (m_hWnd) {
        DestroyWindow();
    }
    // Unload and OnDestroy release the client too, so ReleaseClient has to bear repeated calls.
    m_windows->ReleaseClient();
    ForgetHookControl(m_windows.get());
    if (m_windows->strings) {
        FreeResourceModule(m_windows->strings);
    }
}

BOOL CReelcraftuiCtrl::Create(CWnd* parent, const RECT& rect, UINT id) {
    // WS_CLIPCHILDREN keeps the control's background painting off its children, which draw their
    // own copy of it.
    if (!CWnd::Create(AfxRegisterWndClass(0), u"Reelcraftui Control",
                      WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect, parent, id)) {
        return FALSE;
    }
    ReelcraftuiWindows& w = *m_windows;
    w.progress->Create(this, CRect(0, 0, 1, 1), 90);
    w.progress->ShowWindow(SW_HIDE);
    for (const ChildLook& look : kLooks) {
        w.children.push_back(std::make_unique<CDrawnChild>(w, look));
        w.children.back()->Make(this);
    }
    // The panel must exist before the rows, which are its child windows; they are therefore placed
    // in its coordinates and vanish with it.
    CDrawnChild* panel = w.Find(Child::ProgramList);
    static constexpr ChildLook kRowLook{Child::ProgramList, Look::Row, ButtonKind::Check, 0, kMain};
    static constexpr ChildLook kArrowLook{Child::ProgramList, Look::Arrow, ButtonKind::Plain, 0, kMain};
    for (int r = 0; r <= CProgramList::kDownArrow; ++r) {
        w.rows.push_back(std::make_unique<CDrawnChild>(w, r < CProgramList::kRows ? kRowLook : kArrowLook, r));
        w.rows.back()->Make(panel);
    }
    LoadRecordings(w.list); // the recorder's watched folders
    w.Find(Child::StartMenu)->State().checked = true;
    w.Find(Child::Version)->SetText(w.String(41) + u" 2.4");
    w.gauge->Create(this, CRect(0, 0, 1, 1), 91);
    w.gauge->ShowWindow(SW_HIDE);
    // The progress view over the list's lower part, its Cancel button over it.
    ::Velmora::SetWindowPos(w.progress->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::Velmora::SetWindowPos(w.Find(Child::ProgressCancel)->m_hWnd, HWND_TOP, 0, 0, 0, 0,
                            SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    const CRect client(rect);
    // `rect` is in the parent's coordinates and the layout in the control's own, so only the size
    // is passed on. This first layout looks up many children and so comes after all of them are
    // made.
    OnSetObjectRects(RECT{0, 0, client.Width(), client.Height()});
    const int started = w.StartClient();
    // A client that fails to start is reported in a message on the control; the window exists, so
    // Create still returns TRUE.
    if (started != 0) {
        w.ShowFlow(FailureMessage(started, FailureContext::Start, false));
    }
    return TRUE;
}

void CReelcraftuiCtrl::OnSetObjectRects(const RECT& position) {
    m_windows->position = position;
    m_windows->ShowChildren();
}

bool CReelcraftuiCtrl::IsReady() const {
    return m_windows->ready;
}

bool CReelcraftuiCtrl::IsUnloaded() const {
    return m_windows->unloaded;
}

void CReelcraftuiCtrl::ShowScreen(int screen) {
    ReelcraftuiWindows& w = *m_windows;
    // `screen` is the number of a ScreenState and isn't checked. A message that is up stays up,
    // because `message` isn't touched.
    w.shown = static_cast<ScreenState>(screen);
    w.keys.ShowScreen(w.shown);
    if (w.shown == ScreenState::Progress) {
        // The step of the current mode, its frames turning; none without a step.
        if (w.progressMode == 1 || w.progressMode == 2) {
            w.progress->SetText(w.String(w.progressMode == 2 ? 27 : 26), w.progressMode);
        }
        if (w.progressMode != 3) {
            w.progress->StartAnimation();
        }
    }
    w.ShowChildren();
}

void CReelcraftuiCtrl::ShowMessage(const std::u16string& text, int layout, const std::u16string& okText,
                                   const std::u16string& cancelText, const std::u16string& ok2Text) {
    const std::pair<Child, const std::u16string*> texts[] = {
        {Child::Ok, &okText}, {Child::Cancel, &cancelText}, {Child::Ok2, &ok2Text}};
    for (const auto& [button, buttonText] : texts) {
        // An empty text leaves the button's earlier caption; whether the button shows is settled
        // by the layout in Place.
        if (!buttonText->empty()) {
            m_windows->Find(button)->SetText(*buttonText);
        }
    }
    m_windows->message = true;
    // Reset each time, so a question's kind doesn't carry over to a plain notice.
    m_windows->kind = MessageKind::Notice;
    m_windows->messageText = text;
    m_windows->layout = layout;
    m_windows->keys.ShowScreen(ScreenState::Message, layout);
    m_windows->ShowChildren();
}

void CReelcraftuiCtrl::CloseMessage() {
    m_windows->message = false;
    // `shown` kept the screen underneath during the message. Showing it again moves the key
    // handling back to it and brings the hidden children back.
    ShowScreen(static_cast<int>(m_windows->shown));
}

int CReelcraftuiCtrl::Screen() const {
    return m_windows->message ? static_cast<int>(ScreenState::Message) : static_cast<int>(m_windows->shown);
}

CProgramList& CReelcraftuiCtrl::Programs() {
    return m_windows->list;
}

int CReelcraftuiCtrl::WriteJobFile() {
    JobSettings& job = m_windows->job;
    CDrawnChild* toPlay = m_windows->Find(Child::StartToPlay);
    job.playAll = toPlay != nullptr && toPlay->State().checked;
    std::u16string path;
    if (!JobFilePath(path)) {
        // Without a path nothing is written and the number of ticked recordings is returned; the
        // two totals are only there to satisfy the call.
        uint64_t size = 0;
        int64_t duration = 0;
        return m_windows->list.CountSelection(size, duration);
    }
    // Qualified, because the plain name would find this member function.
    return Velmora::WriteJobFile(path, job, m_windows->list);
}

CWnd* CReelcraftuiCtrl::ChildWindow(int child) const {
    switch (static_cast<Child>(child)) {
    case Child::Gauge:
        return m_windows->gauge.get();
    case Child::Progress:
        return m_windows->progress.get();
    default:
        return m_windows->Find(static_cast<Child>(child));
    }
}

std::u16string CReelcraftuiCtrl::MessageText() const {
    return m_windows->message ? SplitSizeDigit(m_windows->messageText).text : std::u16string();
}

void CReelcraftuiCtrl::KeyDown(short keyCode) {
    if (m_windows->keys.KeyDown(keyCode)) {
        m_windows->Refresh();
    }
}

void CReelcraftuiCtrl::KeyUp(short keyCode) {
    std::optional<Child> clicked;
    if (m_windows->keys.KeyUp(keyCode, clicked)) {
        if (clicked) {
            if (CDrawnChild* window = m_windows->Find(*clicked)) {
                // The button's own state changes first; Clicked and Refresh then put the radio
                // pairs right.
                window->State().Click();
            }
            m_windows->Clicked(*clicked);
        } else {
            m_windows->SelectionChanged(); // Enter on a row ticks it
        }
        m_windows->Refresh();
    }
}

void CReelcraftuiCtrl::Unload() {
    m_windows->unloaded = true;
    m_windows->ReleaseClient();
}

void CReelcraftuiCtrl::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    ReelcraftuiWindows& w = *m_windows;
    SetStretchBltMode(paint.m_hDC, HALFTONE);
    // Black stands in when the picture can't be drawn, since OnEraseBkgnd leaves the ground
    // unpainted.
    if (!w.DrawPicture(paint.m_hDC, u"Common.Background.png", 0, 0, client.Width(), client.Height())) {
        paint.FillSolidRect(&client, RGB(0, 0, 0));
    }
    if (!w.message) {
        return;
    }
    if (w.shown == ScreenState::Main) {
        // The hidden main screen's buttons, rows and arrows keep their places, dormant.
        auto dormant = [&](CWnd* window, const char16_t* picture) {
            CRect place;
            // Hidden windows keep their rectangle, so the place is still right; it comes in screen
            // coordinates and is turned into the control's.
            window->GetWindowRect(&place);
            ScreenToClient(&place);
            w.DrawPicture(paint.m_hDC, picture, place.left, place.top, place.Width(), place.Height());
        };
        for (const auto& window : w.children) {
            const Child id = window->Id();
            if (id == Child::SortByDate || id == Child::SortByName) {
                dormant(window.get(), u"RadioOff.Button.Dormant.png");
            } else if (id >= Child::Option && id <= Child::Help) {
                dormant(window.get(), u"Common.Button.Dormant.png");
            }
        }
        for (const auto& row : w.rows) {
            const int r = row->Row();
            // The list's view is asked, since the row windows are hidden together with their panel
            // at this time.
            const bool there = r < CProgramList::kRows ? w.list.View().rows[static_cast<size_t>(r)].visible
                               : r == CProgramList::kUpArrow ? w.list.View().upArrow
                                                             : w.list.View().downArrow;
            if (there) {
                dormant(row.get(), u"Common.Button.Dormant.png");
            }
        }
    }
    const MessageGeometry box = PlaceMessage(client.Width(), client.Height(), w.layout);
    const int bw = box.right - box.left, bh = box.bottom - box.top;
    w.DrawPicture(paint.m_hDC, u"MessageBox.png", box.left, box.top, bw, bh);
    // A box of 600 by 200 loses 40 pixels on each of its four sides, which leaves 520 by 120 for
    // the text.
    RECT text{box.left + bw / 15, box.top + bh / 5, box.right - bw / 15, box.bottom - bh / 5};
    const SizedText sized = SplitSizeDigit(w.messageText);
    // A quarter of the text height, scaled by the size figure in tenths: 120 high with a factor of
    // 8 gives 24.
    const int charHeight = (text.bottom - text.top) * sized.factor / 10 / 4;
    // Wrapped lines, centred vertically by their measured height.
    RECT measured = text;
    const HFONT font = MakeFont(charHeight);
    const HGDIOBJ old = SelectObject(paint.m_hDC, HGDIOBJ(font));
    // DT_CALCRECT draws nothing and only sets `measured` to the wrapped size, so the font must be
    // as high as the one used for drawing.
    DrawTextW(paint.m_hDC, sized.text.c_str(), static_cast<int>(sized.text.size()), &measured,
              DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    SelectObject(paint.m_hDC, old);
    DeleteObject(HGDIOBJ(font));
    // 48 pixels of lines in 120 move the top down by 36; text taller than the box starts at its
    // top instead of above it.
    text.top += std::max(0, static_cast<int>((text.bottom - text.top - (measured.bottom - measured.top)) / 2));
    DrawSizedText(paint.m_hDC, sized.text, text, charHeight, RGB(0, 0, 0), DT_WORDBREAK);
}

BOOL CReelcraftuiCtrl::OnEraseBkgnd(CDC*) {
    // Reports the ground as erased; OnPaint covers the whole client area, and erasing first would
    // flicker.
    return TRUE;
}

void CReelcraftuiCtrl::OnDestroy() {
    m_windows->ReleaseClient();
    KillTimer(kRedrawTimer);
    KillTimer(kReadyTimer);
    KillTimer(kDiscTimer);
    m_windows->gauge->DestroyWindow();
    m_windows->progress->DestroyWindow();
    // WM_DESTROY reaches a parent before its children are gone, so they can be taken down in order
    // here: the rows before the panel that contains them. The objects themselves stay until
    // m_windows is freed.
    for (auto& row : m_windows->rows) {
        row->DestroyWindow();
    }
    for (auto& child : m_windows->children) {
        child->DestroyWindow();
    }
    CWnd::OnDestroy();
}

} // namespace Velmora
