// The menu edit page's canvas.
#include "ReelcraftPages/MenuEditWnd.h"

#include "ReelcraftShell/UIInPlaceWnd.h"
#include "ReelcraftShell/WindowUtilities.h"

#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/Exceptions.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILGlyphPicture.h"
#include "DiscLayout/ILGlyphVideo.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayout/ILStructTransitionUnit.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "GlyphPainter/ILCanvas.h"
#include "GlyphPainter/ILDrawFocusVisitor.h"
#include "GlyphPainter/ILDrawGlyphVisitor.h"
#include "GlyphPainter/ILHitTestVisitor.h"
#include "PageKeeper/ILPageKeeper.h"
#include "RGround/CRCommonAPI.h"
#include "RGround/CRFile.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImageBMP.h"
#include "TBaseU/TRect.h"
#include "TransitionInterface/ITransitionMenu.h"
#include "Utility/LTextProperty.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LVideoTime.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string>

namespace Velmora {
namespace {

// The motion-menu plug-in and its Top page, for a menu whose background is a picture or a video.
constexpr GUID kMenuCanvasMotionPlugin = {
    0xD4788DBA, 0xDC6B, 0x4C72, {0xB0, 0x85, 0x17, 0x25, 0x59, 0xA2, 0x1F, 0xDC}};
constexpr GUID kMenuCanvasTopPage = {
    0xFB46A96D, 0xB997, 0x4160, {0xB2, 0xEC, 0x1D, 0x31, 0xDE, 0x65, 0x8D, 0xD3}};
// In pixels. OnCreated hands it to the tooltip control as the greatest tip width, and a longer tip
// wraps onto further lines.
constexpr int kMenuCanvasTipWidth = 400;
// In characters, set on the editor with EM_LIMITTEXT. TextEditEnded reads the text back through a
// buffer of 512 units, so that buffer has to grow if this ever goes above 511.
constexpr int kMenuCanvasTextLimit = 256;

// Returns the size a picture takes when TRect::GetFitRect fits it into the box. No position comes
// back: OnPaint and PictureOffset both centre the result by halving the room left over, and the
// two sums must stay alike for clicks to land where the picture is painted.
CSize MenuCanvasFit(int width, int height, int boxWidth, int boxHeight) {
    int fittedWidth = 0;
    int fittedHeight = 0;
    TRect::GetFitRect(width, height, boxWidth, boxHeight, &fittedWidth, &fittedHeight);
    return CSize(fittedWidth, fittedHeight);
}

} // namespace

// Each of the three may be null: BuildEffect then makes no effect, SetMenu and TextEditEnded leave
// the pages alone, and OnLButtonUp takes no theme to be generating.
MenuEditWnd::MenuEditWnd(ILEffectKeeper* effects, ILPageKeeper* pages, ILStyleKeeper* themes)
    : m_effects(effects), m_pages(pages), m_themes(themes) {
    m_cursor = LoadCursorW(HINSTANCE(), IDC_ARROW);
}

// DestroyWindow sends WM_DESTROY, whose handler already runs OnDestroyed. The second call serves a
// canvas without a window, for which SetMenu may have built an effect all the same; after a first
// run it finds nothing left to free.
MenuEditWnd::~MenuEditWnd() {
    if (m_hWnd) {
        DestroyWindow();
    }
    OnDestroyed();
}

BOOL MenuEditWnd::CreateChild(const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(nullptr, u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect, parent,
                        id);
}

// Nine tenths of the rectangle's height, but at least 14: a height of 40 gives 36, while 10 would
// give 9 and is raised to 14.
int MenuEditWnd::EditorFontHeight(int rectHeight) {
    return std::max(14, 9 * std::abs(rectHeight) / 10);
}

// Scales a box laid out on a 320 by 240 grid to the client area: 640 by 480 gives left 28, top 66,
// right 612 and bottom 282.
CRect MenuEditWnd::MessageRect(int width, int height) {
    return CRect(width * 14 / 320, height * 33 / 240, width * 306 / 320, height * 141 / 240);
}

// Takes another menu, or none when menu is null. The page keeper selects it too, because
// TextEditEnded compares a new title with that of the keeper's selected menu. Nothing is rendered
// here: the picture comes with the next Refresh.
void MenuEditWnd::SetMenu(ILStructMenu* menu) {
    m_menu = menu;
    if (m_pages != nullptr && menu != nullptr) {
        m_pages->SelectMenu(menu);
    }
    BuildEffect();
}

// The text is kept even while there is no window, and the next OnPaint draws it. An empty string
// takes the message away, which is how ClearMessage works.
void MenuEditWnd::SetMessage(const CString& message) {
    m_message = message;
    if (m_hWnd) {
        Invalidate(TRUE);
    }
}

void MenuEditWnd::ClearMessage() {
    SetMessage(CString());
}

// ---- the effect, the canvas and the rendering ----

void MenuEditWnd::BuildEffect() {
    // The old effect was set up with the previous menu. Clearing the pointer matters because the
    // method may return below without making a new one.
    if (m_effect != nullptr) {
        m_effect->Release();
        m_effect = nullptr;
    }
    m_preview = nullptr;
    if (m_menu == nullptr || m_effects == nullptr) {
        return;
    }
    ILGlyph* background = m_menu->GetBackground();
    // The menu's own transition is tried first. If what CreateTransition makes is not an
    // ITransitionMenu, the cast gives null and the object is released at once, since m_effect does
    // not keep it; the choice then passes to the background.
    if (auto* unit = dynamic_cast<ILStructTransitionUnit*>(m_menu->GetMenuTransitionData())) {
        const GUID plugin = unit->GetPluginGuid().GetGuid();
        const GUID kind = unit->GetTransitionGuid().GetGuid();
        ITransition* made = m_effects->CreateTransition(&plugin, &kind);
        m_effect = dynamic_cast<ITransitionMenu*>(made);
        if (m_effect == nullptr && made != nullptr) {
            made->Release();
        }
    }
    // A menu that gets past this step with neither a transition effect nor a picture or video
    // background ends without an effect, and Refresh does nothing for it.
    if (m_effect == nullptr && (dynamic_cast<ILGlyphPicture*>(background) != nullptr ||
                                dynamic_cast<ILGlyphVideo*>(background) != nullptr)) {
        ITransition* made = m_effects->CreateTransition(&kMenuCanvasMotionPlugin, &kMenuCanvasTopPage);
        m_effect = dynamic_cast<ITransitionMenu*>(made);
        if (m_effect == nullptr && made != nullptr) {
            made->Release();
        }
    }
    if (m_effect != nullptr) {
        m_effect->SetMenus(m_menu, nullptr);
    }
}

// The grid on which the glyphs are laid out, not the size shown: 720 by 480 under NTSC, otherwise
// 720 by 576.
CSize MenuEditWnd::MenuGlyphSize() {
    return CSize(720, LVideoSystemSetting::IsVideoSystemNtsc() ? 480 : 576);
}

// Renders the menu for the present client area. BuildCanvas has to come before Render, because it
// makes the m_focus visitor that Render draws with. If the fitted size is empty, the last canvas
// and preview stay.
void MenuEditWnd::Refresh() {
    if (m_effect == nullptr || !m_hWnd) {
        return;
    }
    CRect client;
    GetClientRect(&client);
    const CSize fitted = MenuCanvasFit(kMenuWidth, kMenuHeight, client.Width(), client.Height());
    if (fitted.cx > 0 && fitted.cy > 0) {
        const CSize glyphs = MenuGlyphSize();
        BuildCanvas(glyphs.cx, glyphs.cy, fitted.cx, fitted.cy);
        Render(fitted.cx, fitted.cy);
    }
}

// Deleting null does nothing, so this may run more than once. The pointers must be cleared too:
// the mouse handlers read a null m_hitTest as nothing to hit.
void MenuEditWnd::ReleaseVisitors() {
    delete m_hitTest;
    m_hitTest = nullptr;
    delete m_drawing;
    m_drawing = nullptr;
    delete m_focus;
    m_focus = nullptr;
}

// Makes the canvas and its three visitors anew for a picture of width by height, then lays the
// tooltips over the glyphs. The scale is set before the visitors are made from the canvas.
void MenuEditWnd::BuildCanvas(int menuWidth, int menuHeight, int width, int height) {
    if (width < 1 || height < 1) {
        return;
    }
    if (m_canvas != nullptr) {
        m_canvas->Release();
        m_canvas = nullptr;
    }
    ReleaseVisitors();
    m_canvas = CreateCanvas(*GetAssetItemManager());
    // The visitors stay null without a canvas, so clicks and mouse moves find nothing until a
    // later build succeeds.
    if (m_canvas == nullptr) {
        return;
    }
    // The axes are scaled apart, since the glyph grid and the shown picture may differ in shape:
    // 720 by 480 shown at 360 by 270 gives 0.5 across and 0.5625 down. The casts keep the division
    // from being cut to whole numbers.
    m_canvas->SetScale(menuWidth, menuHeight, static_cast<float>(width) / static_cast<float>(menuWidth),
                       static_cast<float>(height) / static_cast<float>(menuHeight));
    m_hitTest = CreateHitTestVisitor(*m_canvas);
    m_drawing = CreateDrawGlyphVisitor(*m_canvas);
    m_focus = CreateDrawFocusVisitor(*m_canvas);
    if (!m_tooltipsReady) {
        return;
    }
    // Tool ids run from 1 to m_toolCount without gaps, so the count alone is enough to remove the
    // tools of the last build.
    for (unsigned id = 1; id <= m_toolCount; ++id) {
        m_tooltip.DelTool(this, id);
    }
    m_toolCount = 0;
    if (m_hitTest != nullptr && m_menu != nullptr) {
        // The tools lie where their glyphs are shown: the fitted picture is centred in the window. The
        // texts' tools come first: over a caption inside its button, the caption's tip shows, as a click
        // there edits the caption.
        CRect client;
        GetClientRect(&client);
        const CPoint offset((client.Width() - width) / 2, (client.Height() - height) / 2);
        for (const auto& [stringId, filter] :
             {std::pair{IDS_TEXT_TIP, kTextFilter}, std::pair{IDS_BUTTON_TIP, kButtonFilter}}) {
            CString tip;
            tip.LoadString(stringId);
            // The glyph found at the point is ignored. The call is made for the rectangles it
            // leaves in the visitor, which have to be read before the next filter's call.
            m_hitTest->HitTestWithFilter(m_menu, POINT{0, 0}, filter);
            const std::vector<RECT> rects = m_hitTest->GetRects();
            for (size_t j = 0; j < rects.size(); ++j) {
                CRect place(rects[j]);
                place.OffsetRect(offset);
                // Ids continue after the tools already added: three texts take 1 to 3, then two
                // buttons take 4 and 5. m_toolCount is the base of this sum, so it may grow only
                // after the inner loop.
                m_tooltip.AddTool(this, tip, &place, m_toolCount + j + 1);
            }
            m_toolCount += static_cast<unsigned>(rects.size());
        }
    }
    m_tooltip.Activate(TRUE);
}

// m_menu needs no test here: BuildEffect makes an effect only for a menu that is not null, and
// SetMenu rebuilds the effect whenever it changes the menu.
void MenuEditWnd::Render(int width, int height) {
    if (width < 1 || height < 1) {
        return;
    }
    // Cleared first, so that a render that throws leaves no outdated picture and OnPaint falls
    // back to m_background.
    m_preview = nullptr;
    if (m_effect != nullptr) {
        BeginWaitCursor();
        try {
            m_preview = m_effect->RenderFrameMode2(m_frame + 1, width, height);
            // The visitor draws into the rendered picture itself, so OnPaint has a single image to
            // stretch.
            if (m_focus != nullptr && m_preview != nullptr) {
                m_focus->SetTarget(m_preview);
                m_menu->Accept(*m_focus);
            }
        } catch (const std::exception&) {
            // The menu shows what was rendered, if anything.
        }
        // Stands after the try block so that the wait cursor also ends for a caught failure.
        // m_renders counts such attempts too.
        EndWaitCursor();
        ++m_renders;
    }
    Invalidate(TRUE);
}

// Where the picture's top left corner lies in the client area: a picture fitted to 640 by 480 in a
// window of 800 by 480 gives (80, 0). The mouse handlers subtract it to get canvas coordinates,
// and StartEdit adds it to get back.
CPoint MenuEditWnd::PictureOffset() const {
    if (m_preview == nullptr || !m_preview->IsValid()) {
        return CPoint(0, 0);
    }
    CRect client;
    GetClientRect(&client);
    const CSize fitted =
        MenuCanvasFit(m_preview->GetWidth(), m_preview->GetHeight(), client.Width(), client.Height());
    return CPoint((client.Width() - fitted.cx) / 2, (client.Height() - fitted.cy) / 2);
}

// ---- messages ----

LRESULT MenuEditWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        // A result of -1 means the window is not going to exist, so OnCreated has nothing to
        // attach a tooltip control to.
        if (result != -1) {
            OnCreated();
        }
        return result;
    }
    case WM_DESTROY:
        CWnd::WindowProc(message, wParam, lParam);
        OnDestroyed();
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased, so Windows does not wipe it before OnPaint and the
        // picture does not flicker.
        return TRUE;
    case WM_SIZE: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        OnSize();
        return result;
    }
    case WM_TIMER:
        OnTimer(static_cast<UINT_PTR>(wParam));
        break;
    case WM_SETCURSOR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        Velmora::SetCursor(m_cursor);
        break;
    case WM_LBUTTONUP:
        // The halves of lParam are signed: 0xFFFF has to become -1, not 65535, for a point left of
        // or above the client area.
        OnLButtonUp(CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
        Velmora::SetCursor(m_cursor);
        break;
    case WM_MOUSEMOVE:
        OnMouseMove(CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
        Velmora::SetCursor(m_cursor);
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Lets the tooltip control see the mouse messages before they are dispatched, which is how it
// learns when to show a tip. The message then goes on its usual way.
BOOL MenuEditWnd::PreTranslateMessage(MSG* message) {
    if (m_tooltipsReady && message->message >= WM_MOUSEMOVE && message->message <= 0x20D) {
        m_tooltip.RelayEvent(message);
    }
    return CWnd::PreTranslateMessage(message);
}

void MenuEditWnd::OnCreated() {
    std::u16string drive;
    std::u16string folder;
    CRFile::SplitPath(CRCommonAPI::GetExePath().c_str(), &drive, &folder, nullptr, nullptr);
    auto picture = std::make_unique<TImageBMP>();
    const std::u16string path = drive + folder + kBackgroundPicture;
    // The picture is looked for in the program's own folder. If a step fails, m_background stays
    // empty and OnPaint leaves it out; the window is created all the same.
    if (picture->Open(path.c_str(), 1, -1, 0) >= 0 && picture->GetImage(0) >= 0 && picture->IsValid()) {
        m_background = std::move(picture);
    }
    if (m_tooltip.Create(this, TTS_ALWAYSTIP)) {
        m_tooltip.SendMessage(TTM_SETMAXTIPWIDTH, 0, kMenuCanvasTipWidth);
        // Set only once Create has succeeded, because BuildCanvas and PreTranslateMessage use
        // m_tooltip on the strength of this flag.
        m_tooltipsReady = true;
    }
}

// Runs for WM_DESTROY and again from the destructor, so each pointer is cleared as it is released.
// The timer can be killed only while the window exists.
void MenuEditWnd::OnDestroyed() {
    if (m_timer != 0 && m_hWnd) {
        KillTimer(m_timer);
    }
    m_timer = 0;
    if (m_canvas != nullptr) {
        m_canvas->Release();
        m_canvas = nullptr;
    }
    if (m_effect != nullptr) {
        m_effect->Release();
        m_effect = nullptr;
    }
    m_preview = nullptr;
    ReleaseVisitors();
    m_editor.reset();
    m_tooltipsReady = false;
}

void MenuEditWnd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (m_preview != nullptr && m_preview->IsValid()) {
        const CSize fitted =
            MenuCanvasFit(m_preview->GetWidth(), m_preview->GetHeight(), client.Width(), client.Height());
        const CRect picture(CPoint((client.Width() - fitted.cx) / 2, (client.Height() - fitted.cy) / 2),
                            fitted);
        m_preview->Stretch(dc.m_hDC, picture.left, picture.top, picture.Width(), picture.Height(), SRCCOPY);
        // Takes the picture out of the clip region, so that the black fill of the whole client
        // area reaches just the bars around it.
        ExcludeClipRect(dc.m_hDC, picture.left, picture.top, picture.right, picture.bottom);
        dc.FillSolidRect(&client, RGB(0, 0, 0));
    } else if (m_background) {
        m_background->Stretch(dc.m_hDC, client.left, client.top, client.Width(), client.Height(), SRCCOPY);
    }
    if (!m_message.IsEmpty()) {
        // The message stands over the picture too: the clipping of the bars is let go first.
        dc.SelectClipRgn(nullptr);
        CRect box = MessageRect(client.Width(), client.Height());
        CFont* previous = dc.SelectObject(ATDefaultFont::GetInstance()->GetNormalFont());
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(kMessageColour);
        // DT_NOPREFIX shows an ampersand as it is; without it the next letter would be underlined.
        // Text too long for the box ends in an ellipsis.
        dc.DrawText(m_message, &box, DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS);
        dc.SelectObject(previous);
    }
}

// Each size message starts the delay over, so dragging the window's edge leads to one render after
// the last change instead of one for every step.
void MenuEditWnd::OnSize() {
    if (m_timer != 0) {
        KillTimer(m_timer);
    }
    m_timer = SetTimer(kRefreshTimer, kRefreshDelayMs, nullptr);
}

void MenuEditWnd::OnTimer(UINT_PTR id) {
    if (id == m_timer && m_timer != 0) {
        // A window timer repeats until it is killed, so it is stopped before the render it was set
        // for.
        KillTimer(m_timer);
        m_timer = 0;
        Refresh();
    }
}

// ---- clicks and the in-place editor ----

ILGlyphButton* MenuEditWnd::HitButton(CPoint point) {
    // The point is in canvas coordinates, with PictureOffset already taken off. Each hit test also
    // replaces the rectangle that GetHitRect returns.
    return m_hitTest
               ? dynamic_cast<ILGlyphButton*>(m_hitTest->HitTestWithFilter(m_menu, point, kButtonFilter))
               : nullptr;
}

ILGlyphEffectText* MenuEditWnd::HitText(CPoint point) {
    return m_hitTest
               ? dynamic_cast<ILGlyphEffectText*>(m_hitTest->HitTestWithFilter(m_menu, point, kTextFilter))
               : nullptr;
}

// A click on a text edits it, and a click elsewhere on a button is reported to the owner. Clicks
// are ignored while a theme is being generated.
void MenuEditWnd::OnLButtonUp(CPoint point) {
    if ((m_themes != nullptr && m_themes->IsGenerating()) || m_menu == nullptr || m_hitTest == nullptr) {
        return;
    }
    const CPoint offset = PictureOffset();
    point = CPoint(point.x - offset.x, point.y - offset.y);
    // The button is looked up before the text on purpose: StartEdit reads the rectangle of the
    // last hit, which has to be the text's.
    ILGlyphButton* button = HitButton(point);
    if (ILGlyphEffectText* text = HitText(point)) {
        StartEdit(text);
        return;
    }
    if (button != nullptr && button->GetNaviType() == ILGlyphButton::NAVI_NONE && m_owner) {
        // Posted, not sent, so this mouse handler is finished before the owner acts on the button.
        PostMessageW(m_owner, WM_BUTTON_CLICKED, reinterpret_cast<WPARAM>(button), 0);
    }
}

void MenuEditWnd::StartEdit(ILGlyphEffectText* text) {
    // Read after the text's hit: the visitor's rectangle is the last hit's.
    const RECT* hit = m_hitTest->GetHitRect();
    CRect rect = hit ? CRect(*hit) : CRect();
    bool multiLine = true;
    // A caption whose button links to a cut or a still is edited on a single line, and so is every
    // text of a still menu group.
    if (auto* owner = dynamic_cast<ILGlyphButton*>(text->GetParent())) {
        ILStructBase* target = owner->GetLinkedStruct();
        if (dynamic_cast<ILStructCut*>(target) != nullptr ||
            dynamic_cast<ILStructStill*>(target) != nullptr) {
            multiLine = false;
        }
    }
    if (m_menu->GetMenuGroupType() == MENU_GROUP_STILL) {
        multiLine = false;
    }
    // The old editor goes before the new one is made, and so before the font it was given is
    // deleted below.
    m_editor.reset();
    m_editor = std::make_unique<UIInPlaceWnd>();
    m_editor->SetMultiLine(multiLine ? TRUE : FALSE);
    if (!m_editor->CreateEditor(this)) {
        m_editor.reset();
        return;
    }
    m_editor->SendMessage(EM_LIMITTEXT, kMenuCanvasTextLimit, 0);
    const LTextProperty& look = text->GetTextProperty();
    CString face = look.GetMultiByteFontFace().GetString();
    if (face.IsEmpty()) {
        face = look.GetSingleByteFontFace().GetString();
    }
    m_editorFont.DeleteObject();
    LOGFONTW font{};
    // A negative height asks for the height of the characters themselves; a positive one would
    // mean the whole cell.
    font.lfHeight = -EditorFontHeight(rect.Height());
    font.lfWeight = 400;
    font.lfCharSet = DEFAULT_CHARSET;
    const std::u16string faceName(face.GetString());
    // Copies at most LF_FACESIZE - 1 units. The structure starts zeroed, so the name stays
    // terminated even when it is cut.
    std::copy_n(faceName.begin(), std::min<size_t>(faceName.size(), LF_FACESIZE - 1), font.lfFaceName);
    m_editorFont.CreateFontIndirect(&font);
    m_editor->SetFont(HFONT(m_editorFont.GetSafeHandle()), TRUE);
    m_editedText = text;
    // The hit rectangle is in canvas coordinates, while the editor is a child of this window and
    // needs client coordinates.
    rect.OffsetRect(PictureOffset());
    m_editor->BeginEdit(rect, text->GetText().GetString(), &MenuEditWnd::OnTextEditEnd, this);
}

// The editor calls back through a plain function pointer; context is the this pointer that
// StartEdit gave to BeginEdit.
void MenuEditWnd::OnTextEditEnd(void* context, HWND edit, int code) {
    static_cast<MenuEditWnd*>(context)->TextEditEnded(edit, code);
}

// Stores a committed text through the page keeper and tells the owner if it changed. Any other end
// code stores nothing.
void MenuEditWnd::TextEditEnded(HWND edit, int code) {
    if (code != UIInPlaceWnd::kCommitted) {
        return;
    }
    char16_t buffer[512] = {};
    if (GetWindowTextW(edit, buffer, 511) < 0) {
        m_editedText = nullptr;
        return;
    }
    if (m_editedText == nullptr || m_pages == nullptr) {
        return;
    }
    const LString text(buffer);
    bool changed = true;
    ILStructBase* owner = m_editedText->GetParent();
    if (auto* button = dynamic_cast<ILGlyphButton*>(owner)) {
        ILGlyphEffectText* caption = button->GetEffectText();
        if (caption != nullptr && caption->GetText() == text) {
            changed = false;
        } else {
            // SetButtonTitleText is not told which button it is for, so the button must be
            // selected first.
            m_pages->SelectButton(button);
            m_pages->SetButtonTitleText(text);
        }
    } else if (owner != nullptr) {
        ILStructMenu* selected = nullptr;
        try {
            selected = m_pages->GetSelectedMenu();
        } catch (const NoSuchElementException&) {
            selected = nullptr;
        }
        // With no selected menu or no title there is nothing to compare with, and the text is
        // stored.
        ILGlyphEffectText* title = selected ? selected->GetTitle() : nullptr;
        if (title != nullptr && title->GetText() == text) {
            changed = false;
        } else {
            m_pages->SetMenuTitleText(text);
        }
    }
    // Cleared before the owner is told, because SendMessageW runs the owner's handler at once.
    m_editedText = nullptr;
    if (changed && m_owner) {
        SendMessageW(m_owner, WM_TEXT_CHANGED, 0, 0);
    }
}

// Only chooses m_cursor; WindowProc sets it right afterwards. Text is tested before buttons,
// matching what a click does.
void MenuEditWnd::OnMouseMove(CPoint point) {
    if (m_menu == nullptr || m_hitTest == nullptr) {
        m_cursor = LoadCursorW(HINSTANCE(), IDC_ARROW);
        return;
    }
    const CPoint offset = PictureOffset();
    point = CPoint(point.x - offset.x, point.y - offset.y);
    if (HitText(point) != nullptr) {
        m_cursor = LoadCursorW(HINSTANCE(), IDC_IBEAM);
        return;
    }
    ILGlyphButton* button = HitButton(point);
    if (button == nullptr) {
        m_cursor = LoadCursorW(HINSTANCE(), IDC_ARROW);
    } else if (button->GetNaviType() == ILGlyphButton::NAVI_NONE) {
        m_cursor = LoadCursorW(HINSTANCE(), IDC_HAND);
    }
}

} // namespace Velmora
