// The menu edit page's canvas: the selected menu as the disc shows it (its page effect's frame 1, or
// the motion-menu plug-in's Top page for a picture or video background, else the background bitmap),
// dashed frames around the editable texts, tooltips over the buttons and texts, an in-place editor
// for a clicked text (written through the menu manager, 1533 sent to the owner after a change) and
// 1532 posted to the owner for a clicked thumbnail button. A burst of size changes renders once,
// 300 ms after the last.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Mfc/AfxCtrls.h"
#include "Mfc/AfxGdi.h"
#include "Mfc/AfxWin.h"

#include <memory>

class TImage;
class TImageBMP;

namespace Velmora {

class ILCanvas;
class ILDrawFocusVisitor;
class ILDrawGlyphVisitor;
class ILEffectKeeper;
class ILGlyphButton;
class ILGlyphEffectText;
class ILHitTestVisitor;
class ILPageKeeper;
class ILStructMenu;
class ILStyleKeeper;
class ITransitionMenu;
class UIInPlaceWnd;

class RLQPAGES_API MenuEditWnd : public CWnd {
public:
    enum : UINT { WM_BUTTON_CLICKED = 1532, WM_TEXT_CHANGED = 1533 };
    static constexpr UINT kRefreshTimer = 10010;
    static constexpr UINT kRefreshDelayMs = 300;
    // The menu's shape on the screen (4:3), which the picture is fitted to.
    static constexpr int kMenuWidth = 768;
    static constexpr int kMenuHeight = 576;
    // The size the menu's glyphs are placed in, as the menu effects draw them: 720 x 480 for NTSC,
    // 720 x 576 for PAL. The canvas maps it onto the fitted picture, so that the hit tests, the tips
    // and the dashed frames lie on what the picture shows.
    static CSize MenuGlyphSize();
    static constexpr int kButtonFilter = 32;
    static constexpr int kTextFilter = 16;
    static constexpr UINT IDS_BUTTON_TIP = 50502;
    static constexpr UINT IDS_TEXT_TIP = 50500;
    static constexpr COLORREF kMessageColour = RGB(95, 98, 102);
    static constexpr const char16_t* kBackgroundPicture = u".\\Data\\Image\\Illust\\CamBase.bmp";

    // The three are borrowed and outlive the window.
    MenuEditWnd(ILEffectKeeper* effects, ILPageKeeper* pages, ILStyleKeeper* themes);
    ~MenuEditWnd() override;

    BOOL CreateChild(const RECT& rect, CWnd* parent, UINT id);
    void SetOwnerWindow(HWND owner) { m_owner = owner; }
    // Shows `menu` (selected in the menu manager) from the next Refresh on.
    void SetMenu(ILStructMenu* menu);
    // The canvas, its visitors and tooltips again, and the menu rendered at the fitted size.
    void Refresh();
    void SetMessage(const CString& message);
    void ClearMessage();

    const CString& GetMessage() const { return m_message; }
    ILStructMenu* GetMenu() const { return m_menu; }
    bool HasEffect() const { return m_effect != nullptr; }
    // The last rendered picture (the effect's), or null.
    const TImage* GetPreviewPicture() const { return m_preview; }
    int GetRenderCount() const { return m_renders; }
    UIInPlaceWnd* GetEditor() const { return m_editor.get(); }
    // The height of the in-place editor's font for a text `rectHeight` pixels high.
    static int EditorFontHeight(int rectHeight);
    // The message's rectangle in a client area of `width` x `height`.
    static CRect MessageRect(int width, int height);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* message) override;

private:
    void OnCreated();
    void OnDestroyed();
    void OnPaint();
    void OnSize();
    void OnTimer(UINT_PTR id);
    void OnLButtonUp(CPoint point);
    void OnMouseMove(CPoint point);
    void BuildEffect();
    void BuildCanvas(int menuWidth, int menuHeight, int width, int height);
    void Render(int width, int height);
    void ReleaseVisitors();
    CPoint PictureOffset() const;
    ILGlyphButton* HitButton(CPoint point);
    ILGlyphEffectText* HitText(CPoint point);
    void StartEdit(ILGlyphEffectText* text);
    static void OnTextEditEnd(void* context, HWND edit, int code);
    void TextEditEnded(HWND edit, int code);

    ILEffectKeeper* m_effects;
    ILPageKeeper* m_pages;
    ILStyleKeeper* m_themes;
    UINT_PTR m_timer = 0;
    ILCanvas* m_canvas = nullptr;
    ILHitTestVisitor* m_hitTest = nullptr;
    ILDrawGlyphVisitor* m_drawing = nullptr;
    ILDrawFocusVisitor* m_focus = nullptr;
    ILStructMenu* m_menu = nullptr;
    ITransitionMenu* m_effect = nullptr;
    int m_frame = 0;
    TImage* m_preview = nullptr;
    HCURSOR m_cursor{};
    std::unique_ptr<UIInPlaceWnd> m_editor;
    ILGlyphEffectText* m_editedText = nullptr;
    CFont m_editorFont;
    HWND m_owner{};
    std::unique_ptr<TImageBMP> m_background;
    CString m_message;
    CToolTipCtrl m_tooltip;
    unsigned m_toolCount = 0;
    bool m_tooltipsReady = false;
    int m_renders = 0;
};

} // namespace Velmora
