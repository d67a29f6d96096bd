// The picker's drawn tree: its own nodes (a name, a URL, a kind, an owner's object, five states and a
// style), node styles with five-state image strips, layout and scrolling on the drawn scroll bars,
// selection with the 1221 notification, expansion, painting with lines and expand marks, the mouse and
// the keys (through PreTranslateMessage, with auto-repeat), tips for cut names and, when switched on,
// reordering by drag and drop inside the one window.
#pragma once

#include "controls/UIItemViewWnd.h"

#include "Mfc/AfxCtrls.h"
#include "Mfc/AfxOle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TImage;

namespace Velmora {

class UIDragImageWnd;
class UITreeNode;

// The tree-view constants as node arguments: the root, the first or last place, sorted by name.
UITreeNode* const PKR_TVI_ROOT = reinterpret_cast<UITreeNode*>(static_cast<uintptr_t>(0xFFFF0000u));
UITreeNode* const PKR_TVI_FIRST = reinterpret_cast<UITreeNode*>(static_cast<uintptr_t>(0xFFFF0001u));
UITreeNode* const PKR_TVI_LAST = reinterpret_cast<UITreeNode*>(static_cast<uintptr_t>(0xFFFF0002u));
UITreeNode* const PKR_TVI_SORT = reinterpret_cast<UITreeNode*>(static_cast<uintptr_t>(0xFFFF0003u));

// Where a node's image and text lie in its row and the images of its five states (normal,
// highlighted, pressed, selected, disabled: fifths of a strip, top first), collapsed and expanded.
struct UITreeNodeStyle {
    enum State : int { kNormal = 0, kHighlighted = 1, kPressed = 2, kSelected = 3, kDisabled = 4 };
    struct ImageSet {
        std::shared_ptr<TImage> strip;
        // White where the strip shows, black where its transparent colour was (null: opaque).
        std::shared_ptr<TImage> mask;
    };

    RECT imageRect{};
    RECT textRect{};
    UINT textFormat = 0;
    ImageSet collapsed;
    ImageSet expanded;

    // The set of `image` (24 bits) with its mask for `transparent` (-1: none).
    static ImageSet MakeSet(const TImage& image, COLORREF transparent);
    bool HasImages() const { return collapsed.strip != nullptr; }
};

class UITreeNode {
public:
    static constexpr COLORREF kNoColour = 0xFFFFFFFF;

    UITreeNode(const char16_t* name, const char16_t* url, int kind, void* object,
               std::vector<std::unique_ptr<UITreeNodeStyle>>* styles, int style);
    UITreeNode(const UITreeNode&) = delete;
    UITreeNode& operator=(const UITreeNode&) = delete;
    virtual ~UITreeNode();

    virtual RECT GetRect() const { return m_rect; }
    virtual void SetRect(const RECT& rect) { m_rect = rect; }
    // The style's image rectangle joined with the text's extent, at the row's top-left corner.
    virtual RECT GetContentRect(HDC dc);
    virtual RECT GetTextRect() const { return m_textRect; }
    virtual void SetTextRect(const RECT& rect) { m_textRect = rect; }
    // The style's text rectangle; with `cutToText` (a left-aligned text beside its image) its right edge
    // cut to the measured name.
    virtual RECT GetTextExtentRect(HDC dc, bool cutToText);
    // Draws the row onto `dc` at its place less `scroll`, indented by `indent`, over `background`.
    virtual void Draw(HDC dc, COLORREF background, COLORREF text, POINT scroll, int indent);

    const UITreeNodeStyle* GetStyle() const;
    int GetStyleIndex() const { return m_style; }
    // Disabled rows cannot be chosen by a click.
    void SetDisabled(bool disabled) { m_disabled = disabled ? 1 : 0; }
    bool IsDisabled() const { return m_disabled != 0; }
    bool IsExpanded() const { return !m_children.empty() && m_expanded != 0; }
    void SetExpanded(bool expanded) { m_expanded = (!m_children.empty() && expanded) ? 1 : 0; }
    const char16_t* GetName() const { return m_name.empty() && !m_hasName ? nullptr : m_name.c_str(); }
    void SetName(const char16_t* name);
    const std::u16string& GetUrl() const { return m_url; }
    int GetKind() const { return m_kind; }
    void* GetObject() const { return m_object; }
    void SetObject(void* object) { m_object = object; }

    // The links, owned downwards.
    std::vector<std::unique_ptr<UITreeNode>> m_children;
    UITreeNode* m_parent = nullptr;
    int m_highlighted = 0;
    int m_selected = 0;
    int m_pressed = 0;
    COLORREF m_backColour = kNoColour;
    COLORREF m_textColour = 0;
    // Selected, highlighted, pressed and selected-highlighted backgrounds and texts (kNoColour: unset).
    COLORREF m_selectedBack = kNoColour;
    COLORREF m_selectedText = kNoColour;
    COLORREF m_highlightBack = kNoColour;
    COLORREF m_highlightText = kNoColour;
    COLORREF m_pressedBack = kNoColour;
    COLORREF m_pressedText = kNoColour;
    COLORREF m_selectedHighlightBack = kNoColour;
    COLORREF m_selectedHighlightText = kNoColour;

private:
    std::u16string m_name;
    bool m_hasName = false;
    std::u16string m_url;
    int m_kind;
    void* m_object;
    int m_expanded = 0;
    int m_disabled = 0;
    RECT m_rect{};
    RECT m_textRect{};
    std::vector<std::unique_ptr<UITreeNodeStyle>>* m_styles;
    int m_style;
};

// Node queries over the links.
int UITreeDepth(const UITreeNode* node);
UITreeNode* UITreeNextSibling(const UITreeNode* node);
UITreeNode* UITreePreviousSibling(const UITreeNode* node);
bool UITreeIsAncestorOrSelf(const UITreeNode* ancestor, const UITreeNode* node);
// Levels below `node` (0 for a leaf).
int UITreeSubtreeHeight(const UITreeNode* node);
int UITreeDescendantCount(const UITreeNode* node);
// Every ancestor below the root expanded.
bool UITreeIsVisible(const UITreeNode* node);
UITreeNode* UITreeNextVisible(const UITreeNode* node);
UITreeNode* UITreePreviousVisible(const UITreeNode* node);

class UITreeCtrl : public UIDropScrollWnd {
public:
    static constexpr const char16_t* kWindowName = u"UI Tree Control Window";
    static constexpr DWORD kDefaultStyle = 0x4D;
    static constexpr DWORD kClickToggles = 0x01;
    static constexpr DWORD kSingleExpand = 0x02;
    static constexpr DWORD kLines = 0x10;
    static constexpr DWORD kTopLevelLines = 0x20;
    static constexpr DWORD kExpandMarks = 0x80;
    static constexpr int kIndent = 20;
    static constexpr int kMarkSize = 11;
    static constexpr UINT kSelectionMessage = 1221;
    static constexpr UINT_PTR kLeaveTimer = 1204;
    static constexpr int kDragDistance = 5;
    static constexpr UINT_PTR kToolId = 1;

    UITreeCtrl(bool dragDrop, bool tooltips);
    ~UITreeCtrl() override;

    virtual BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD treeStyle);

    // Styles: their index, -1 when an image cannot be read. A null path or id 0 is no image; a missing
    // or equal expanded image uses the collapsed one. `transparent` -1 for opaque images.
    virtual int AddStyleFromFiles(const char16_t* collapsed, const char16_t* expanded, const RECT& imageRect,
                                  const RECT& textRect, UINT textFormat, COLORREF transparent);
    virtual int AddStyleFromResources(UINT collapsed, UINT expanded, const RECT& imageRect,
                                      const RECT& textRect, UINT textFormat, COLORREF transparent);
    virtual bool ReplaceStyleImages(int index, const TImage* collapsed, const TImage* expanded,
                                    COLORREF transparent);

    // Nodes: null when the depth limit forbids it. `position` PKR_TVI_FIRST, PKR_TVI_LAST, PKR_TVI_SORT
    // or the sibling to follow; `parent` PKR_TVI_ROOT or null for the root.
    virtual UITreeNode* InsertNode(const char16_t* name, const char16_t* url, int kind, void* object,
                                   int style, const RECT& row, UITreeNode* parent, UITreeNode* position,
                                   bool redraw);
    virtual UITreeNode* InsertNodeColors8(const char16_t* name, const char16_t* url, int kind, void* object,
                                          int style, const RECT& row, COLORREF selectedBack,
                                          COLORREF pressedBack, COLORREF highlightBack,
                                          COLORREF selectedHighlightBack, COLORREF selectedText,
                                          COLORREF pressedText, COLORREF highlightText,
                                          COLORREF selectedHighlightText, UITreeNode* parent,
                                          UITreeNode* position, bool redraw);
    virtual UITreeNode* InsertNodeColors6(const char16_t* name, const char16_t* url, int kind, void* object,
                                          int style, const RECT& row, COLORREF selectedBack,
                                          COLORREF highlightBack, COLORREF selectedHighlightBack,
                                          COLORREF selectedText, COLORREF highlightText,
                                          COLORREF selectedHighlightText, UITreeNode* parent,
                                          UITreeNode* position, bool redraw);
    virtual UITreeNode* MoveNode(UITreeNode* node, UITreeNode* parent, UITreeNode* position, bool redraw);
    virtual bool DeleteAllNodes();
    virtual bool DeleteNode(UITreeNode* node, bool redraw);
    virtual bool CanInsertAt(int levels, UITreeNode* parent, UITreeNode* position);
    virtual void RecalcLayout();
    // The visible node under the client point; `zone` 0 the row's upper fifth, 1 its lower fifth, 2
    // between; `onMark` 1 on the node's expand mark.
    virtual UITreeNode* HitTest(int x, int y, int* zone, int* onMark);
    virtual void InvalidateNode(UITreeNode* node);
    virtual int GetIndentX(UITreeNode* node);
    virtual RECT GetNodeExtent(UITreeNode* node);
    virtual void DrawLinesAndMark(HDC dc, UITreeNode* node, POINT scroll);
    virtual void DrawDottedLine(HDC dc, int x1, int y1, int x2, int y2);
    virtual void DrawExpandMark(HDC dc, int x, int y, int mark);
    virtual UINT RegisterDragFormat();
    virtual bool CanDragNode(UITreeNode* node);
    virtual bool CanDropAt(DWORD keyState, int x, int y);
    virtual void CreateDragImage();
    virtual void DestroyDragImage();
    virtual int OnSelChanged(const char16_t* name, UITreeNode* node);
    virtual void OnToolTipNeedText(NMTTDISPINFOW* info);
    virtual bool OnToolTipShow();
    virtual bool OnToolTipPop();

    bool SetNodeText(UITreeNode* node, const char16_t* text);
    // Null clears. True when something was selected or cleared.
    bool Select(UITreeNode* node, bool notify);
    // 0 collapse, 1 collapse and delete the children, 2 expand, 3 toggle. 1.
    int Expand(UITreeNode* node, int code);
    // 1 horizontally, 2 vertically as little as needed, 4 the row at the top, 8 at the bottom. 0 when put
    // off until the window has a size.
    int EnsureVisible(UITreeNode* node, int flags);
    UITreeNode* GetFirstNodeOnPage();
    UITreeNode* GetLastNodeOnPage();

    UITreeNode* GetRootNode() const { return m_root.get(); }
    UITreeNode* GetFirstTopNode() const { return GetFirstChild(m_root.get()); }
    UITreeNode* GetFirstChild(UITreeNode* node) const;
    UITreeNode* GetNextSibling(UITreeNode* node) const { return node ? UITreeNextSibling(node) : nullptr; }
    std::u16string GetNodeName(UITreeNode* node) const;
    std::u16string GetNodeUrl(UITreeNode* node) const;
    UITreeNode* GetSelectedNode() const { return m_selected; }
    UITreeNode* GetHotNode() const { return m_hot; }
    UITreeNode* GetPressedNode() const { return m_pressedNode; }
    int CountNodes() const { return UITreeDescendantCount(m_root.get()); }
    void SetMaxDepth(int depth) { m_maxDepth = depth; }
    void SetBackColor(COLORREF colour) { m_background = colour; }
    void SetSelectedBackColor(COLORREF colour) { m_selectedBackground = colour; }
    void SetHighlightBackColor(COLORREF colour) { m_highlightBackground = colour; }
    void SetInsertMarkColor(COLORREF colour) { m_insertMarkColour = colour; }
    void SetLayoutMode(int mode) { m_layoutMode = mode; }
    DWORD GetTreeStyle() const { return m_treeStyle; }
    size_t GetStyleCount() const { return m_styles.size(); }
    const UITreeNodeStyle* GetStyle(int index) const;
    bool IsInsertMarkShown() const { return m_insertMark; }
    int GetInsertMarkY() const { return m_insertMarkY; }
    UINT GetDragFormat() const { return m_dragFormat; }
    bool IsKeyRepeating() const { return m_autoRepeat; }
    const TImage* GetExpandMarkImage() const { return m_markImage.get(); }
    CToolTipCtrl* GetToolTip() { return m_tip.GetSafeHwnd() ? &m_tip : nullptr; }

    BOOL PreTranslateMessage(MSG* message) override;
    // A line or a page is the whole content: those steps go to the start or the end.
    BOOL OnScroll(UINT code, UINT position, BOOL doScroll = TRUE) override;

    // The drop relay's notifications.
    DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
    BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;
    DROPEFFECT OnDropEx(COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList,
                        CPoint point) override;
    void OnDragLeave() override;
    DROPEFFECT OnDragScroll(DWORD keyState, CPoint point) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void CreateScrollBars() override;

private:
    UITreeNode* ParentOf(UITreeNode* parent) const;
    void Link(std::unique_ptr<UITreeNode> node, UITreeNode* parent, UITreeNode* position);
    std::unique_ptr<UITreeNode> Unlink(UITreeNode* node);
    int AddStyle(const TImage* collapsed, const TImage* expanded, const RECT& imageRect, const RECT& textRect,
                 UINT textFormat, COLORREF transparent);
    void BuildMarkImage();
    void CollapseAll(UITreeNode* node);
    void ExpandPath(UITreeNode* node);
    // Collapses, expands or toggles `node` (the steps of Expand without the layout).
    bool ChangeExpansion(UITreeNode* node, int code);
    void ScrollExpandedIntoView(UITreeNode* node);
    void Repaint();
    void Paint(HDC dc);
    void OnMouseMove(POINT point);
    void OnButtonDown(POINT point);
    void OnButtonUp(POINT point);
    void OnDoubleClick(POINT point);
    void OnLeaveTimer();
    bool OnKeyDown(UINT key, bool repeat);
    bool OnKeyUp(UINT key);
    // One step of a selection key; the node it selects (without notifying when `quiet`).
    void KeyStep(UINT key, bool quiet);
    void StartDrag();
    bool HasDragFormat(COleDataObject* data) const;
    // Where a drop at (x, y) would put the source: its new parent and position.
    bool DropTarget(int x, int y, UITreeNode** parent, UITreeNode** position);
    void UpdateTipRect();

    DWORD m_treeStyle = kDefaultStyle;
    std::unique_ptr<UITreeNode> m_root;
    std::vector<std::unique_ptr<UITreeNodeStyle>> m_styles;
    int m_maxDepth = 0;
    COLORREF m_background = 0xFFFFFF;
    COLORREF m_textColour = 0;
    COLORREF m_selectedText = UITreeNode::kNoColour;
    COLORREF m_highlightBackground = UITreeNode::kNoColour;
    COLORREF m_selectedBackground = UITreeNode::kNoColour;
    COLORREF m_insertMarkColour = 0;
    COLORREF m_lineColour = 0x808080;
    UINT_PTR m_leaveTimer = 0;
    UITreeNode* m_hot = nullptr;
    UITreeNode* m_selected = nullptr;
    bool m_insertMark = false;
    int m_insertMarkY = 0;
    std::unique_ptr<TImage> m_markImage;
    UITreeNode* m_pressedNode = nullptr;
    bool m_overMark = false;
    bool m_autoRepeat = false;
    int m_barThickness;
    bool m_focus = false;
    int m_layoutMode = 0;
    bool m_ensurePending = false;
    UITreeNode* m_ensureNode = nullptr;
    int m_ensureFlags = 0;
    bool m_dragDrop;
    UIDropTarget m_dropTarget;
    UINT m_dragFormat = 0;
    POINT m_pressPoint{};
    bool m_dragPending = false;
    UITreeNode* m_dragSource = nullptr;
    std::unique_ptr<UIDragImageWnd> m_dragWindow;
    std::unique_ptr<TImage> m_dragImage;
    POINT m_hotSpot{};
    int m_cursorIndex = 0;
    bool m_tooltips;
    CToolTipCtrl m_tip;
    RECT m_tipLabel{};
    std::u16string m_tipText;
    int m_sizeDepth = 0;
};

} // namespace Velmora
