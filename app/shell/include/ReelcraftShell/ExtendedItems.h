// The program's smaller scene items the factory makes by class name: a button whose face follows its
// mode, a list view with a top-left margin and its own grid (with the opening-movie selection list and
// its element), a text box with a hint while it is empty, a text drawn with ClearType, the per-scene
// menu bar, an item that decides mouse-out by polling and a button with the hand cursor.
//
// The scene file's nodes they read, besides an item's own (values are the node's text, numbers
// separated by commas):
//   RlqUxItemButtonEx:       <ButtonIcon name="On" .../>  a face (an item of its own) per mode; no name:
//                            the default face
//   RlqUxItemListViewEx:     <NewElement .../>  <ListViewExTopLeftMargin>12,8</ListViewExTopLeftMargin>
//   RlqUxGreatMenuOpeningSelectListView: <TitlerIcon .../>  <TitlerIconVisible>1</TitlerIconVisible>
//   RlqUxItemTextBoxEx:      <ToUrgeString>text</ToUrgeString>  <ToUrgeStringColor>r,g,b</ToUrgeStringColor>
//                            <ToUrgeStringDisableColor>r,g,b</ToUrgeStringDisableColor>
//   RlqUxMenuBar:            <MenuID>IDR_MENU_TOPPAGE</MenuID>
#pragma once

#include "ReelcraftShell/ShellExport.h"

#include "Ux/UxControls.h"

#include <map>

namespace Velmora {

class UIFlatToolbarMenu;

// Reads one to three comma-separated numbers of a value node's text; false for another count or a
// text that is no number.
RLQSHELL_API bool ReadNodeNumbers(const CNodeData& node, int* values, int count);

class RLQSHELL_API RlqUxItemButtonEx : public CUxItemButton {
public:
    RlqUxItemButtonEx();
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    // The face shown now (the default face or a mode's), or null.
    CItem* GetCurrentFace() const { return m_current; }
    CItem* GetDefaultFace() const { return m_default; }
    CItem* GetModeFace(LPCTSTR mode) const;
    const CRect& GetFaceRect() const { return m_faceRect; }

    void OnNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnChangeState() override;

protected:
    void OnXMLLoadEnd() override;

private:
    void ReadButtonIcon(CNodeData& node);
    void SwitchFace();
    void PlaceFace();

    CItem* m_default = nullptr;
    CRect m_faceRect;
    CItem* m_current = nullptr;
    std::map<CString, CItem*> m_modeFaces;
};

class RLQSHELL_API RlqUxItemListViewEx : public CUxItemListView {
public:
    RlqUxItemListViewEx();
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    CPoint GetTopLeftMargin() const { return CPoint(m_marginX, m_marginY); }
    void SetTopLeftMargin(int x, int y);
    CNodeData* GetElementNode() const { return m_elementNode; }
    // Elements per row in a view mode (as SetElementRowX, remembered for the grid).
    void SetElementsPerRow(int mode, int count);

protected:
    CItemListViewElement* NewListElement() override;
    void CalcElementArrange(int first, std::vector<CRect>& rects) override;
    CSize CalcNeedMapSize() override;

    int m_marginX = 0;
    int m_marginY = 0;
    CNodeData* m_elementNode = nullptr;

private:
    int m_perRow[2] = {0, 0};
};

// The titler icon of a list element: a new button at (70, 50)-(86, 66) loaded from `node` when there is
// one, in place of `previous` (destroyed); when none can be made, `previous` is answered and kept.
RLQSHELL_API RlqUxItemButtonEx* ReplaceTitlerIcon(CUxItemListViewElement& element, CNodeData* node,
                                                  RlqUxItemButtonEx* previous);
// Loads a list's button template once into a button of its own under `holder`, which goes again, so that
// a fault in the template shows when the scene loads (a compiled scene is not read again).
RLQSHELL_API void CheckButtonTemplate(CItem* holder, CNodeData& node, bool extended);

class RLQSHELL_API RlqUxGreatMenuOpeningSelectListViewElement : public CUxItemListViewElement {
public:
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    // A new icon button at (70, 50)-(86, 66) loaded from `node`, in place of the one before.
    void CreateChildButton(CNodeData* node);
    RlqUxItemButtonEx* GetChildButton() const { return m_childButton; }

private:
    RlqUxItemButtonEx* m_childButton = nullptr;
};

class RLQSHELL_API RlqUxGreatMenuOpeningSelectListView : public RlqUxItemListViewEx {
public:
    RlqUxGreatMenuOpeningSelectListView();
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    bool IsTitlerIconVisible() const { return m_titlerIconVisible; }
    CNodeData* GetTitlerIconNode() const { return m_titlerIconNode; }

protected:
    CItemListViewElement* NewListElement() override;

private:
    bool m_titlerIconVisible = false;
    CNodeData* m_titlerIconNode = nullptr;
};

// A text box the user types into: a click gives it the keys (a caret at the end of its text), typed
// characters go in at the caret, Backspace and Delete take one out, Left, Right, Home and End move the
// caret, Enter, Escape or a click elsewhere ends the typing. Every change fires the item's event
// "TextChanged" (the scene's commands bound to it).
class RLQSHELL_API RlqUxItemTextBoxEx : public CUxItemTextBox {
public:
    RlqUxItemTextBoxEx();
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    const CString& GetHint() const { return m_hint; }
    COLORREF GetHintColor() const { return m_hintColor; }
    COLORREF GetHintDisabledColor() const { return m_hintDisabledColor; }
    void OnDraw(CRDib* dib, const CRect& item, const CRect& clip) override;
    void OnLButtonDown(CPoint point) override;
    BOOL OnKeyDown(UINT key) override;
    BOOL OnChar(char16_t unit) override;
    void OnKillKeyFocus() override;
    // The caret's place in the text while the box has the keys.
    int GetCaret() const { return m_caret; }

private:
    void Changed(const CString& text, int caret);

    CString m_hint;
    COLORREF m_hintColor = 0;
    COLORREF m_hintDisabledColor = 0;
    int m_caret = 0;
};

class RLQSHELL_API RlqUxItemTextBoxWithClearFont : public CUxItemPlain {
public:
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    void OnDraw(CRDib* dib, const CRect& item, const CRect& clip) override;
};

// Hosts the flat menu bar of its scene while it may be drawn.
class RLQSHELL_API RlqUxMenuBar : public CUxItemPlain {
public:
    // The bar's control id in the stage's items window.
    static constexpr UINT kBarId = 124;
    RlqUxMenuBar();
    ~RlqUxMenuBar() override;
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    // The menu resource of a "MenuID" text (any case), -1 for another text.
    static int MenuIdOfText(const CString& text);
    int GetMenuId() const { return m_menuId; }
    UIFlatToolbarMenu* GetMenuWindow() const { return m_menuWindow; }
    void OnDrawableChanged() override;

protected:
    void OnXMLLoadEnd() override;

private:
    void CreateMenuWindow();
    void RemoveMenuWindow();

    int m_menuId = -1;
    UIFlatToolbarMenu* m_menuWindow = nullptr;
};

// Tells mouse-out only when a 100 ms poll finds the pointer outside.
class RLQSHELL_API RlqUxMouseCheckItem : public CUxItemPlain {
public:
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    void OnMouseIn(CItem* from) override;
    void OnMouseOut(CItem* to) override;
    void OnTimer(UINT id) override;
    UINT GetCheckTimer() const { return m_timer; }

private:
    UINT m_timer = 0;
};

class RLQSHELL_API RlqUxTaskButton : public CUxItemButton {
public:
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    void OnMouseIn(CItem* from) override;
    void OnMouseOut(CItem* to) override;
};

} // namespace Velmora
