// The control's window and its drawn children: buttons, text fields and labels, the list's rows and
// arrows, each a child window painting its picture from the picture folder and its text by the
// widget rules; the control paints its background and the message box.
#include "reelcraftui/ReelcraftuiCtrl.h"

#include "DrawnWidgets.h"
#include "JobFile.h"
#include "Pictures.h"
#include "ProgramList.h"
#include "Screens.h"

#include "Mfc/AfxGdi.h"
#include "Resources/ResourceModule.h"
#include "TBaseU/TImagePNG.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Text.h"

#include <algorithm>
#include <map>
#include <optional>

namespace Velmora {
namespace {

enum class Look { Button, Field, Label, Row, Arrow, Panel };

struct ChildLook {
    Child child;
    Look look;
    ButtonKind kind;
    UINT text; // string id, 0 for none
    int screens; // bit per screen: 1 Main, 2 menu settings, 4 system settings
};

constexpr int kMain = 1, kMenu = 2, kSystem = 4;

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
    {Child::Initialize, Look::Label, ButtonKind::Plain, 82, 0},
    {Child::Ok, Look::Button, ButtonKind::Plain, 64, 0},
    {Child::Ok2, Look::Button, ButtonKind::Plain, 66, 0},
    {Child::Cancel, Look::Button, ButtonKind::Plain, 65, 0},
};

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
    DrawSizedText(textDc, text, whole, emHeight, RGB(255, 255, 255), DT_LEFT | DT_TOP | DT_SINGLELINE);
    auto opacity = [&](int column) {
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

class CDrawnChild;

struct ReelcraftuiWindows {
    explicit ReelcraftuiWindows(CReelcraftuiCtrl& ctrl) : self(ctrl), keys(list) {}

    CReelcraftuiCtrl& self;
    CProgramList list;
    ScreenKeys keys;
    HMODULE strings = nullptr;
    PictureCache pictures;
    std::vector<std::unique_ptr<CDrawnChild>> children;
    std::vector<std::unique_ptr<CDrawnChild>> rows; // 7 rows, then the two arrows
    RECT position{};
    bool ready = false;
    bool unloaded = false;
    bool message = false;
    int layout = 0;
    std::u16string messageText;
    ScreenState shown = ScreenState::Main;
    JobSettings job;

    std::u16string String(UINT id) const {
        const char16_t* text = nullptr;
        const int length = strings ? LoadStringW(strings, id, reinterpret_cast<char16_t*>(&text), 0) : 0;
        return length > 0 ? std::u16string(text, static_cast<size_t>(length)) : std::u16string();
    }
    // The picture of that file name, stretched over (x, y, width, height) of `dc`; false when missing.
    bool DrawPicture(HDC dc, const std::u16string& name, int x, int y, int width, int height) {
        return pictures.Draw(dc, name, x, y, width, height);
    }
    CDrawnChild* Find(Child child) const;
    void Place();
    void ShowChildren();
    void Refresh();
    void Clicked(Child child);
    void RowClicked(int element);
    void PointerEntered(Child child, int element);
    void PointerLeft(int element);
};

// One drawn child: a button, a text field or label, a list row or arrow, or the list's panel.
class CDrawnChild : public CWnd {
public:
    CDrawnChild(ReelcraftuiWindows& owner, const ChildLook& look, int row = -1)
        : m_owner(owner), m_look(look), m_row(row) {
        m_state.kind = look.kind;
        if (look.text) {
            m_text = owner.String(look.text);
        }
    }
    BOOL Make(CWnd* parent) {
        return Create(AfxRegisterWndClass(0), u"", WS_CHILD | WS_CLIPSIBLINGS, CRect(0, 0, 1, 1), parent,
                      100 + static_cast<UINT>(m_look.child) * 16 + static_cast<UINT>(m_row + 1));
    }
    Child Id() const { return m_look.child; }
    ButtonState& State() { return m_state; }
    void SetText(const std::u16string& text) { m_text = text; }
    void SetSecond(const std::u16string& text) { m_second = text; }
    void SetPressed(bool pressed) { m_pressed = pressed; }
    void SetEnabledLook(bool enabled) { m_enabled = enabled; }
    int Row() const { return m_row; }

protected:
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnPaint();
    void OnLButtonDown(UINT, CPoint) {
        m_pressed = true;
        Invalidate(FALSE);
    }
    void OnMouseMove(UINT, CPoint) {
        if (!m_tracking) {
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
            m_tracking = TrackMouseEvent(&track) != FALSE;
        }
        const bool focusable = m_look.look == Look::Button || m_look.look == Look::Row || m_look.look == Look::Arrow;
        if (focusable && !m_state.focused) {
            m_owner.PointerEntered(m_look.child, m_row);
        }
    }
    LRESULT OnMouseLeave(WPARAM, LPARAM) {
        m_tracking = false;
        m_owner.PointerLeft(m_row);
        return 0;
    }
    void OnLButtonUp(UINT, CPoint) {
        if (m_pressed) {
            m_pressed = false;
            Invalidate(FALSE);
            if (m_row >= 0) {
                m_owner.RowClicked(m_row);
            } else {
                m_owner.Clicked(m_look.child);
            }
        }
    }
    DECLARE_MESSAGE_MAP()

private:
    ReelcraftuiWindows& m_owner;
    ChildLook m_look;
    int m_row;
    ButtonState m_state;
    bool m_pressed = false;
    bool m_enabled = true;
    bool m_tracking = false;
    std::u16string m_text;
    std::u16string m_second;
};

BEGIN_MESSAGE_MAP(CDrawnChild, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_MOUSELEAVE, &CDrawnChild::OnMouseLeave)
END_MESSAGE_MAP()

void CDrawnChild::OnPaint() {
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
    m_owner.DrawPicture(dc, u"Common.Background.png", control.left - place.left, control.top - place.top,
                        control.Width(), control.Height());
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
        const bool centred = m_look.child >= Child::ThemeMinus && m_look.child <= Child::DrivePlus;
        DrawSizedText(dc, sized.text, RECT{box.left, box.top, box.right, box.bottom},
                      ButtonFontHeight(sized.factor, h) * 6 / 10, ButtonTextColour(visual),
                      (centred ? DT_CENTER : DT_LEFT) | DT_VCENTER | DT_SINGLELINE);
        break;
    }
    case Look::Row: {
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

CDrawnChild* ReelcraftuiWindows::Find(Child child) const {
    for (const auto& window : children) {
        if (window->Id() == child) {
            return window.get();
        }
    }
    return nullptr;
}

void ReelcraftuiWindows::Place() {
    const int left = position.left, top = position.top;
    const int width = position.right - position.left, height = position.bottom - position.top;
    for (const ChildRect& place : PlaceChildren(left, top, width, height, ready)) {
        if (CDrawnChild* window = Find(place.child)) {
            window->SetWindowPos(nullptr, place.x, place.y, place.width, place.height,
                                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
            if (place.child == Child::ProgramList) {
                // Seven rows in the upper part, the two arrows at their right.
                const int rowHeight = place.height * 10 / 100;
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
    const MessageGeometry box = PlaceMessage(width, height, layout);
    for (Child button : {Child::Ok, Child::Ok2, Child::Cancel}) {
        CDrawnChild* window = Find(button);
        const auto at = std::find_if(box.buttons.begin(), box.buttons.end(),
                                     [&](const auto& entry) { return entry.first == button; });
        const bool visible = message && at != box.buttons.end();
        if (visible) {
            window->SetWindowPos(nullptr, at->second, box.buttonTop, box.buttonWidth, box.buttonHeight,
                                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
        window->ShowWindow(visible ? SW_SHOWNA : SW_HIDE);
    }
}

void ReelcraftuiWindows::ShowChildren() {
    const int bit = shown == ScreenState::Main ? kMain : shown == ScreenState::MenuSettings ? kMenu
                    : shown == ScreenState::SystemSettings                                ? kSystem
                                                                                          : 0;
    Find(Child::Title)->SetText(String(bit == kMenu ? 21 : bit == kSystem ? 22 : 16));
    for (const auto& window : children) {
        const ChildLook* look = std::find_if(std::begin(kLooks), std::end(kLooks),
                                             [&](const ChildLook& l) { return l.child == window->Id(); });
        bool visible = ready ? (look->screens & bit) != 0 : window->Id() == Child::Initialize;
        if (message && (shown == ScreenState::Main || window->Id() == Child::Initialize)) {
            visible = false;
        }
        if (window->Id() == Child::Ok || window->Id() == Child::Ok2 || window->Id() == Child::Cancel) {
            continue; // the message box places them
        }
        window->ShowWindow(visible ? SW_SHOWNA : SW_HIDE);
    }
    Place();
    Refresh();
}

// The focus, press, check and list states onto the windows, and a repaint.
void ReelcraftuiWindows::Refresh() {
    const std::optional<Child> focused = keys.Focused();
    for (const auto& window : children) {
        window->State().focused = focused == window->Id();
        window->SetPressed(focused == window->Id() && keys.Pressed());
        window->SetEnabledLook(window->Id() == Child::Ok || window->Id() == Child::Ok2 ||
                               window->Id() == Child::Cancel || !message);
        window->Invalidate(FALSE);
    }
    Find(Child::SortByDate)->State().checked = list.GetSortMode() == CProgramList::ByDate;
    Find(Child::SortByName)->State().checked = list.GetSortMode() == CProgramList::ByName;
    const auto& view = list.View();
    for (const auto& row : rows) {
        const int r = row->Row();
        row->State().focused = view.focused == r;
        row->SetEnabledLook(view.enabled);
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

void ReelcraftuiWindows::Clicked(Child child) {
    if (!ready) {
        return;
    }
    switch (child) {
    case Child::SortByDate:
    case Child::SortByName:
        keys.SetFocusButton(child);
        list.SetSortMode(child == Child::SortByDate ? CProgramList::ByDate : CProgramList::ByName);
        list.Fill(true);
        break;
    case Child::StartMenu:
    case Child::StartToPlay:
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
        self.CloseMessage();
        return;
    default:
        break;
    }
    Refresh();
}

// A click on a row ticks or unticks it, on an arrow turns the page; the element takes the focus.
void ReelcraftuiWindows::RowClicked(int element) {
    if (!ready || message || !list.View().enabled) {
        return;
    }
    keys.SetFocusButton(std::nullopt);
    list.FocusElement(element);
    list.ClickFocused();
    Refresh();
}

// The pointer on a button focuses it; on a row or arrow the list focuses that element instead, and
// loses its focus when the pointer leaves it.
void ReelcraftuiWindows::PointerEntered(Child child, int element) {
    if (!ready) {
        return;
    }
    if (element >= 0) {
        if (message || !list.View().enabled) {
            return;
        }
        keys.SetFocusButton(std::nullopt);
        list.FocusElement(element);
    } else {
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
        list.SetFocusState(0);
        Refresh();
    }
}

BEGIN_MESSAGE_MAP(CReelcraftuiCtrl, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CReelcraftuiCtrl::CReelcraftuiCtrl() : m_windows(std::make_unique<ReelcraftuiWindows>(*this)) {
    m_windows->strings = LoadResourceModule(u"reelcraftuiRes.dll");
}

CReelcraftuiCtrl::~CReelcraftuiCtrl() {
    if (m_hWnd) {
        DestroyWindow();
    }
    if (m_windows->strings) {
        FreeResourceModule(m_windows->strings);
    }
}

BOOL CReelcraftuiCtrl::Create(CWnd* parent, const RECT& rect, UINT id) {
    if (!CWnd::Create(AfxRegisterWndClass(0), u"Reelcraftui Control",
                      WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect, parent, id)) {
        return FALSE;
    }
    ReelcraftuiWindows& w = *m_windows;
    for (const ChildLook& look : kLooks) {
        w.children.push_back(std::make_unique<CDrawnChild>(w, look));
        w.children.back()->Make(this);
    }
    CDrawnChild* panel = w.Find(Child::ProgramList);
    static constexpr ChildLook kRowLook{Child::ProgramList, Look::Row, ButtonKind::Check, 0, kMain};
    static constexpr ChildLook kArrowLook{Child::ProgramList, Look::Arrow, ButtonKind::Plain, 0, kMain};
    for (int r = 0; r <= CProgramList::kDownArrow; ++r) {
        w.rows.push_back(std::make_unique<CDrawnChild>(w, r < CProgramList::kRows ? kRowLook : kArrowLook, r));
        w.rows.back()->Make(panel);
    }
    w.Find(Child::StartMenu)->State().checked = true;
    w.Find(Child::Version)->SetText(w.String(41) + u" 2.4");
    const CRect client(rect);
    OnSetObjectRects(RECT{0, 0, client.Width(), client.Height()});
    return TRUE;
}

void CReelcraftuiCtrl::OnSetObjectRects(const RECT& position) {
    m_windows->position = position;
    m_windows->ShowChildren();
}

void CReelcraftuiCtrl::OnClientReady() {
    m_windows->ready = true;
    m_windows->keys.SetReady(true);
    m_windows->list.Fill(true);
    ShowScreen(0);
}

bool CReelcraftuiCtrl::IsReady() const {
    return m_windows->ready;
}

bool CReelcraftuiCtrl::IsUnloaded() const {
    return m_windows->unloaded;
}

void CReelcraftuiCtrl::ShowScreen(int screen) {
    m_windows->shown = static_cast<ScreenState>(screen);
    m_windows->keys.ShowScreen(m_windows->shown);
    m_windows->ShowChildren();
}

void CReelcraftuiCtrl::ShowMessage(const std::u16string& text, int layout, const std::u16string& okText,
                                   const std::u16string& cancelText, const std::u16string& ok2Text) {
    const std::pair<Child, const std::u16string*> texts[] = {
        {Child::Ok, &okText}, {Child::Cancel, &cancelText}, {Child::Ok2, &ok2Text}};
    for (const auto& [button, buttonText] : texts) {
        if (!buttonText->empty()) {
            m_windows->Find(button)->SetText(*buttonText);
        }
    }
    m_windows->message = true;
    m_windows->messageText = text;
    m_windows->layout = layout;
    m_windows->keys.ShowScreen(ScreenState::Message, layout);
    m_windows->ShowChildren();
}

void CReelcraftuiCtrl::CloseMessage() {
    m_windows->message = false;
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
        uint64_t size = 0;
        int64_t duration = 0;
        return m_windows->list.CountSelection(size, duration);
    }
    return Velmora::WriteJobFile(path, job, m_windows->list);
}

CWnd* CReelcraftuiCtrl::ChildWindow(int child) const {
    return m_windows->Find(static_cast<Child>(child));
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
                window->State().Click();
            }
            m_windows->Clicked(*clicked);
        }
        m_windows->Refresh();
    }
}

void CReelcraftuiCtrl::Unload() {
    m_windows->unloaded = true;
}

void CReelcraftuiCtrl::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    ReelcraftuiWindows& w = *m_windows;
    SetStretchBltMode(paint.m_hDC, HALFTONE);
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
    RECT text{box.left + bw / 15, box.top + bh / 5, box.right - bw / 15, box.bottom - bh / 5};
    const SizedText sized = SplitSizeDigit(w.messageText);
    const int charHeight = (text.bottom - text.top) * sized.factor / 10 / 4;
    // Wrapped lines, centred vertically by their measured height.
    RECT measured = text;
    const HFONT font = MakeFont(charHeight);
    const HGDIOBJ old = SelectObject(paint.m_hDC, HGDIOBJ(font));
    DrawTextW(paint.m_hDC, sized.text.c_str(), static_cast<int>(sized.text.size()), &measured,
              DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    SelectObject(paint.m_hDC, old);
    DeleteObject(HGDIOBJ(font));
    text.top += std::max(0, static_cast<int>((text.bottom - text.top - (measured.bottom - measured.top)) / 2));
    DrawSizedText(paint.m_hDC, sized.text, text, charHeight, RGB(0, 0, 0), DT_WORDBREAK);
}

BOOL CReelcraftuiCtrl::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CReelcraftuiCtrl::OnDestroy() {
    for (auto& row : m_windows->rows) {
        row->DestroyWindow();
    }
    for (auto& child : m_windows->children) {
        child->DestroyWindow();
    }
    CWnd::OnDestroy();
}

} // namespace Velmora
