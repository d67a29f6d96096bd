/*
 * Keeps a tree of nodes under a hidden root and shows it as a scrolled column of rows.
 * UITreeNextVisible walks the open nodes in display order, and layout, hit testing, painting and
 * the page keys follow that walk. RecalcLayout stores row rectangles in content coordinates, so a
 * change of nodes, texts or expansion needs it before rows are hit or drawn, and client
 * coordinates come from subtracting the scroll position. Mouse, keys and drops end in Select,
 * Expand or MoveNode, and Select tells the parent window by message and then the subclass through
 * OnSelChanged. The hot, pressed, selected and dragged nodes are plain pointers into the tree, so
 * code that frees nodes has to clear or move them first.
 */
#include "controls/UITreeCtrl.h"

#include "controls/DrawnScrollBar.h"
#include "controls/PKRBitmaps.h"
#include "controls/PKRColorScheme.h"
#include "controls/PKRControlSupport.h"
#include "controls/PKRUIFonts.h"
#include "controls/UIDragImageWnd.h"
#include "sources/PKREnvironment.h"

#include "TBaseU/TEffectImage.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImageBMP.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Regions.h"
#include "UiRuntime/Text.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"
#include "os/GlobalMemory.h"
#include "os/Win32Types.h"

#include <algorithm>

namespace Velmora {

namespace {

// Added to a style's own format when a row is drawn. DT_VCENTER works with single-line text alone,
// and DT_NOPREFIX shows an ampersand in a name as it is.
constexpr UINT kTreeTextFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;

void TreeFill(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(HGDIOBJ(brush));
}

// These values mark places in calls and are not nodes, so they must be sorted out before a pointer
// is dereferenced.
bool TreeIsSpecial(const UITreeNode* node) {
    return node == PKR_TVI_ROOT || node == PKR_TVI_FIRST || node == PKR_TVI_LAST || node == PKR_TVI_SORT;
}

// RecalcLayout rewrites top and bottom but keeps their difference, so the height of the rectangle
// given to InsertNode lasts for the node's life.
int TreeRowHeight(const UITreeNode* node) {
    const RECT rect = node->GetRect();
    return rect.bottom - rect.top;
}

// One state image (a fifth of the strip) stretched into `box` of `target`, through the mask.
void TreeBlendState(TImage& target, const RECT& box, const UITreeNodeStyle::ImageSet& set, int state) {
    const TImage& strip = *set.strip;
    const int width = strip.GetWidth();
    // The five states lie one below the other at equal heights. Rows left over by the division are
    // not used.
    const int height = strip.GetHeight() / 5;
    const int boxWidth = box.right - box.left;
    const int boxHeight = box.bottom - box.top;
    // Besides skipping empty pictures, this keeps the two scaling divisions below from dividing by
    // zero.
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) {
        return;
    }
    for (int y = 0; y < boxHeight; ++y) {
        const int ty = box.top + y;
        // A box may reach past the row image, for instance when a deep indent pushes it to the
        // right. The parts outside are dropped row by row and pixel by pixel.
        if (ty < 0 || ty >= target.GetHeight()) {
            continue;
        }
        // Nearest-row scaling: with state images 20 high, a box 40 high and state 2, y = 30 reads
        // strip row 2 * 20 + 30 * 20 / 40 = 55.
        const int sy = state * height + y * height / boxHeight;
        const uint8_t* source = strip.GetLine(sy);
        const uint8_t* mask = set.mask ? set.mask->GetLine(sy) : nullptr;
        uint8_t* line = target.GetLine(ty);
        for (int x = 0; x < boxWidth; ++x) {
            const int tx = box.left + x;
            if (tx < 0 || tx >= target.GetWidth()) {
                continue;
            }
            const int sx = x * width / boxWidth;
            // MakeSet writes the same value to the three mask bytes, so testing the first is
            // enough. A zero leaves the row's background showing, and a set without a mask copies
            // every pixel.
            if (mask && mask[sx * 3] == 0) {
                continue;
            }
            line[tx * 3] = source[sx * 3];
            line[tx * 3 + 1] = source[sx * 3 + 1];
            line[tx * 3 + 2] = source[sx * 3 + 2];
        }
    }
}

} // namespace

// ---- Styles and nodes ----

UITreeNodeStyle::ImageSet UITreeNodeStyle::MakeSet(const TImage& image, COLORREF transparent) {
    ImageSet set;
    // The strip is a copy, so the caller keeps its own image. Being shared, it lets one set serve
    // as both the collapsed and the expanded picture of a style.
    set.strip = std::make_shared<TImage>(image);
    // The colour value -1 means that nothing is transparent. The mask then stays null and
    // TreeBlendState copies whole boxes.
    if (transparent == static_cast<COLORREF>(-1)) {
        return set;
    }
    set.mask = std::make_shared<TImage>();
    set.mask->Create(image.GetWidth(), image.GetHeight(), 24);
    for (int y = 0; y < image.GetHeight(); ++y) {
        uint8_t* pixels = set.strip->GetLine(y);
        uint8_t* mask = set.mask->GetLine(y);
        for (int x = 0; x < image.GetWidth(); ++x) {
            uint8_t* pixel = pixels + x * 3;
            // The pixel bytes lie in the order blue, green, red, while a COLORREF is built from
            // red, green, blue, hence the reversed indices.
            const COLORREF colour = RGB(pixel[2], pixel[1], pixel[0]);
            const uint8_t shown = colour == transparent ? 0 : 255;
            if (colour == transparent) {
                pixel[0] = pixel[1] = pixel[2] = 0;
            }
            mask[x * 3] = mask[x * 3 + 1] = mask[x * 3 + 2] = shown;
        }
    }
    return set;
}

// A null URL becomes an empty one. The node keeps a pointer to the control's style list and an
// index into it, so the list must outlive the node, and images replaced in a style show at the
// node's next drawing.
UITreeNode::UITreeNode(const char16_t* name, const char16_t* url, int kind, void* object,
                       std::vector<std::unique_ptr<UITreeNodeStyle>>* styles, int style)
    : m_url(url ? url : u""), m_kind(kind), m_object(object), m_styles(styles), m_style(style) {
    SetName(name);
}

UITreeNode::~UITreeNode() {
    // Children first, the deepest first.
    while (!m_children.empty()) {
        // Each pop runs the child's own destructor to its end, so the last child's whole subtree
        // is gone before the sibling in front of it goes.
        m_children.pop_back();
    }
}

// The flag keeps a missing name apart from an empty one, while m_name can be read in both cases.
void UITreeNode::SetName(const char16_t* name) {
    m_hasName = name != nullptr;
    m_name = name ? name : u"";
}

// Looked up at each call, since the index may be -1, as it is for the root. A null result makes
// the callers draw no picture and give the text the whole row.
const UITreeNodeStyle* UITreeNode::GetStyle() const {
    if (!m_styles || m_style < 0 || static_cast<size_t>(m_style) >= m_styles->size()) {
        return nullptr;
    }
    return (*m_styles)[static_cast<size_t>(m_style)].get();
}

RECT UITreeNode::GetTextExtentRect(HDC dc, bool cutToText) {
    // The result is relative to the row's top left corner and holds no indent, which callers add.
    // Without a style the text takes the full row.
    const UITreeNodeStyle* style = GetStyle();
    RECT text = style ? style->textRect : RECT{0, 0, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top};
    // The right edge can follow the text when the text starts at the left edge. Centred or
    // right-aligned text keeps the style's rectangle.
    if (!cutToText || !style || (style->textFormat & (DT_CENTER | DT_RIGHT)) != 0) {
        return text;
    }
    RECT overlap{};
    // Where picture and text share space, the style's rectangle is kept as it is, so the overlap
    // set up by the style stays.
    if (IntersectRect(&overlap, &style->imageRect, &style->textRect)) {
        return text;
    }
    std::u16string name = m_name;
    // Trailing blanks are left out of the measuring, otherwise they would widen the content and
    // move the row's extent.
    while (!name.empty() && name.back() == u' ') {
        name.pop_back();
    }
    RECT measured{0, 0, 0, 0};
    HGDIOBJ font = SelectObject(dc, HGDIOBJ(PKRUIFonts::GetInstance()->GetNormalFont()));
    DrawTextW(dc, name.c_str(), static_cast<int>(name.size()), &measured,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    // The DC belongs to the caller, so its former font goes back before it is released or used
    // again.
    SelectObject(dc, font);
    // The text shrinks the box but does not widen it. In a box from 20 to 200 a text 60 wide ends
    // at 80, and one 250 wide still ends at 200.
    text.right = std::min(static_cast<int>(text.right), static_cast<int>(text.left + measured.right));
    return text;
}

// The box around picture and text in content coordinates, still without the indent. Both the
// mark's middle in HitTest and the lines in DrawLinesAndMark are derived from it, so they agree on
// where a mark is.
RECT UITreeNode::GetContentRect(HDC dc) {
    const UITreeNodeStyle* style = GetStyle();
    RECT text = GetTextExtentRect(dc, true);
    RECT content = text;
    if (style && style->HasImages()) {
        UnionRect(&content, &style->imageRect, &text);
    }
    OffsetRect(&content, m_rect.left, m_rect.top);
    return content;
}

// The row is composed in a bitmap of its own and copied in one step, so no half-drawn row is seen.
// The two colours passed in are fallbacks for what the node does not set itself. The indent moves
// the picture alone, because RecalcLayout has already put it into m_textRect.
void UITreeNode::Draw(HDC dc, COLORREF background, COLORREF text, POINT scroll, int indent) {
    const UITreeNodeStyle* style = GetStyle();
    const int width = m_rect.right - m_rect.left;
    const int height = m_rect.bottom - m_rect.top;
    if (width <= 0 || height <= 0) {
        return;
    }
    COLORREF back = background;
    // The first colour that is set wins, in the order selected and highlighted, selected, pressed,
    // highlighted, own. A selected row under the pointer without a colour for both states
    // therefore shows its selected colour. White as the node's own colour counts as not set and
    // leaves the colour passed in.
    if (m_selected && m_highlighted && m_selectedHighlightBack != kNoColour) {
        back = m_selectedHighlightBack;
    } else if (m_selected && m_selectedBack != kNoColour) {
        back = m_selectedBack;
    } else if (m_pressed && m_pressedBack != kNoColour) {
        back = m_pressedBack;
    } else if (m_highlighted && m_highlightBack != kNoColour) {
        back = m_highlightBack;
    } else if (m_backColour != 0xFFFFFF && m_backColour != kNoColour) {
        back = m_backColour;
    }
    COLORREF ink = text;
    // Here the later test wins: highlighted gives way to selected, and selected to pressed. This
    // differs from the backgrounds, where selected comes before pressed.
    if (m_highlighted && m_highlightText != kNoColour) {
        ink = m_highlightText;
    }
    if (m_selected) {
        if (m_highlighted && m_selectedHighlightText != kNoColour) {
            ink = m_selectedHighlightText;
        } else if (m_selectedText != kNoColour) {
            ink = m_selectedText;
        }
    }
    if (m_pressed && m_pressedText != kNoColour) {
        ink = m_pressedText;
    }
    TImage row;
    if (!row.Create(width, height, 24)) {
        return;
    }
    HDC rowDc = row.GetDC();
    TreeFill(rowDc, RECT{0, 0, width, height}, back);
    if (style && style->HasImages()) {
        // An open node without an expanded picture falls back to the collapsed one.
        const UITreeNodeStyle::ImageSet& set =
            IsExpanded() && style->expanded.strip ? style->expanded : style->collapsed;
        int state = UITreeNodeStyle::kNormal;
        // One picture must stand for several states, so a disabled node looks disabled even while
        // selected, and a selected one does not change under the pointer.
        if (m_disabled) {
            state = UITreeNodeStyle::kDisabled;
        } else if (m_selected) {
            state = UITreeNodeStyle::kSelected;
        } else if (m_pressed) {
            state = UITreeNodeStyle::kPressed;
        } else if (m_highlighted) {
            state = UITreeNodeStyle::kHighlighted;
        }
        RECT image = style->imageRect;
        OffsetRect(&image, indent, 0);
        TreeBlendState(row, image, set, state);
    }
    if (!m_name.empty()) {
        HGDIOBJ font = SelectObject(rowDc, HGDIOBJ(PKRUIFonts::GetInstance()->GetNormalFont()));
        const int mode = SetBkMode(rowDc, TRANSPARENT);
        const COLORREF old = SetTextColor(rowDc, ink);
        RECT box = m_textRect;
        DrawTextW(rowDc, m_name.c_str(), -1, &box, (style ? style->textFormat : 0) | kTreeTextFlags);
        SetTextColor(rowDc, old);
        SetBkMode(rowDc, mode);
        SelectObject(rowDc, font);
    }
    // Content coordinates become device coordinates by taking off the scroll position.
    // CreateDragImage uses this by passing the row's corner as the scroll, which puts the row at
    // 0, 0.
    BitBlt(dc, m_rect.left - scroll.x, m_rect.top - scroll.y, width, height, rowDc, 0, 0, SRCCOPY);
}

// ---- Node queries ----

int UITreeDepth(const UITreeNode* node) {
    // The hidden root has depth 0 and a top-level node depth 1. Null also gives 0.
    int depth = 0;
    for (const UITreeNode* up = node ? node->m_parent : nullptr; up; up = up->m_parent) {
        ++depth;
    }
    return depth;
}

// Searches the parent's list, so the cost grows with the number of siblings. The root, a last
// child and a null node give null.
UITreeNode* UITreeNextSibling(const UITreeNode* node) {
    const UITreeNode* parent = node ? node->m_parent : nullptr;
    if (!parent) {
        return nullptr;
    }
    for (size_t i = 0; i + 1 < parent->m_children.size(); ++i) {
        if (parent->m_children[i].get() == node) {
            return parent->m_children[i + 1].get();
        }
    }
    return nullptr;
}

// The search starts at the second child, as the first has nothing before it and ends in the null
// result.
UITreeNode* UITreePreviousSibling(const UITreeNode* node) {
    const UITreeNode* parent = node ? node->m_parent : nullptr;
    if (!parent) {
        return nullptr;
    }
    for (size_t i = 1; i < parent->m_children.size(); ++i) {
        if (parent->m_children[i].get() == node) {
            return parent->m_children[i - 1].get();
        }
    }
    return nullptr;
}

// A node counts as its own ancestor here, so callers that mean strict descendants test for
// equality themselves. A null node gives false.
bool UITreeIsAncestorOrSelf(const UITreeNode* ancestor, const UITreeNode* node) {
    for (const UITreeNode* up = node; up; up = up->m_parent) {
        if (up == ancestor) {
            return true;
        }
    }
    return false;
}

// A leaf has height 0 and a node with leaves below it height 1. To count levels including the node
// itself, add one, as CanDropAt does.
int UITreeSubtreeHeight(const UITreeNode* node) {
    int height = 0;
    for (const auto& child : node->m_children) {
        height = std::max(height, 1 + UITreeSubtreeHeight(child.get()));
    }
    return height;
}

// The node itself is not counted, whether or not its children are shown.
int UITreeDescendantCount(const UITreeNode* node) {
    int count = 0;
    for (const auto& child : node->m_children) {
        count += 1 + UITreeDescendantCount(child.get());
    }
    return count;
}

bool UITreeIsVisible(const UITreeNode* node) {
    // The loop ends at the hidden root, whose expansion state plays no part. Top-level nodes are
    // therefore visible in every case.
    for (const UITreeNode* up = node->m_parent; up && up->m_parent; up = up->m_parent) {
        if (!up->IsExpanded()) {
            return false;
        }
    }
    return true;
}

// Goes into an open node, otherwise to the next sibling of the node or of its nearest ancestor
// that has one. With A open over A1 and A2, followed by B, the walk is A, A1, A2, B, null. Taking
// the front child relies on the rule that a node reported as expanded has at least one child.
UITreeNode* UITreeNextVisible(const UITreeNode* node) {
    if (node->IsExpanded()) {
        return node->m_children.front().get();
    }
    for (const UITreeNode* up = node; up; up = up->m_parent) {
        if (UITreeNode* next = UITreeNextSibling(up)) {
            return next;
        }
    }
    return nullptr;
}

// The reverse of UITreeNextVisible. A first child steps to its parent, unless that is the hidden
// root. Otherwise the step goes down to the last open descendant of the previous sibling, so from
// B it reaches A2 when A is open over A1 and A2.
UITreeNode* UITreePreviousVisible(const UITreeNode* node) {
    UITreeNode* previous = UITreePreviousSibling(node);
    if (!previous) {
        return node->m_parent && node->m_parent->m_parent ? node->m_parent : nullptr;
    }
    while (previous->IsExpanded()) {
        previous = previous->m_children.back().get();
    }
    return previous;
}

// ---- The control ----

UITreeCtrl::UITreeCtrl(bool dragDrop, bool tooltips)
    : m_root(std::make_unique<UITreeNode>(nullptr, nullptr, 0, nullptr, &m_styles, -1)),
      m_barThickness(PKRColorScheme::GetInstance()->GetScrollBarThickness()), m_dragDrop(dragDrop),
      m_tooltips(tooltips) {
    // The scheme's colours are read into the image at this point, so the marks keep them until the
    // image is built again.
    BuildMarkImage();
}

UITreeCtrl::~UITreeCtrl() {
    DestroyDragImage();
    if (m_tip.GetSafeHwnd()) {
        m_tip.DestroyWindow();
    }
    // The nodes point into m_styles, so they are released while that list surely still exists,
    // whatever the order of the members.
    m_root.reset();
}

BOOL UITreeCtrl::Create(const RECT& rect, CWnd* parent, UINT id, DWORD treeStyle) {
    // Set before the window exists, because creating it can bring a WM_SIZE whose layout already
    // reads the style bits.
    m_treeStyle = treeStyle;
    // Without CS_DBLCLKS Windows would send no WM_LBUTTONDBLCLK and OnDoubleClick would not run.
    const char16_t* windowClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursorW(nullptr, IDC_ARROW));
    return CWnd::Create(windowClass, kWindowName, WS_CHILD | WS_VISIBLE, rect, parent, id);
}

// Builds four marks below one another: 0 collapsed, 1 expanded, and 2 and 3 the same pair for a
// pointer over the mark. DrawExpandMark picks one by its index times kMarkSize.
void UITreeCtrl::BuildMarkImage() {
    PKRColorScheme* scheme = PKRColorScheme::GetInstance();
    m_markImage = std::make_unique<TImage>();
    if (!m_markImage->Create(kMarkSize, kMarkSize * 4, 24)) {
        return;
    }
    HDC dc = m_markImage->GetDC();
    TreeFill(dc, RECT{0, 0, kMarkSize, kMarkSize * 4}, scheme->GetColor(u"CR_TREE_EXPANDMARK_BK"));
    HBRUSH frame = CreateSolidBrush(scheme->GetColor(u"CR_TREE_EXPANDMARK_RECT"));
    HBRUSH inner = CreateSolidBrush(scheme->GetColor(u"CR_TREE_EXPANDMARK_RECTIN"));
    const COLORREF line = scheme->GetColor(u"CR_TREE_EXPANDMARK_LINE");
    for (int mark = 0; mark < 4; ++mark) {
        const int top = mark * kMarkSize;
        RECT box{0, top, kMarkSize, top + kMarkSize};
        FrameRect(dc, &box, frame);
        InflateRect(&box, -1, -1);
        FrameRect(dc, &box, inner);
        TreeFill(dc, RECT{3, top + 5, 8, top + 6}, line);
        // The even marks get the upright bar that turns the minus into a plus.
        if (mark == 0 || mark == 2) {
            TreeFill(dc, RECT{5, top + 3, 6, top + 8}, line);
        }
    }
    DeleteObject(HGDIOBJ(frame));
    DeleteObject(HGDIOBJ(inner));
}

// The bars are windows of the tree's parent, beside the tree and not inside it, so nothing is made
// without a parent. They start disabled and are handed on to the scroll window together with their
// thickness.
void UITreeCtrl::CreateScrollBars() {
    CWnd* parent = GetParent();
    if (!parent) {
        return;
    }
    const SIZE arrow{m_barThickness, m_barThickness};
    auto* horizontal = new DrawnScrollBar;
    horizontal->Create(DrawnScrollBarWnd::kProportionalThumb, RECT{0, 0, 0, m_barThickness}, parent, 0, arrow,
                       arrow);
    auto* vertical = new DrawnScrollBar;
    vertical->Create(DrawnScrollBarWnd::kVertical | DrawnScrollBarWnd::kProportionalThumb,
                     RECT{0, 0, m_barThickness, 0}, parent, 0, arrow, arrow);
    horizontal->GetWindow()->EnableWindow(FALSE);
    vertical->GetWindow()->EnableWindow(FALSE);
    CScrollWnd::CreateScrollBars(horizontal, vertical, m_barThickness, m_barThickness);
}

// ---- Styles ----

int UITreeCtrl::AddStyle(const TImage* collapsed, const TImage* expanded, const RECT& imageRect,
                         const RECT& textRect, UINT textFormat, COLORREF transparent) {
    // Copies the images and returns the new style's index, which the nodes store. Styles are only
    // appended in this code, so an index keeps its meaning.
    auto style = std::make_unique<UITreeNodeStyle>();
    style->imageRect = imageRect;
    style->textRect = textRect;
    style->textFormat = textFormat;
    if (collapsed) {
        style->collapsed = UITreeNodeStyle::MakeSet(*collapsed, transparent);
        // Without an expanded picture both states share one set. An expanded picture given without
        // a collapsed one is not used, and the style then has text alone.
        style->expanded = expanded ? UITreeNodeStyle::MakeSet(*expanded, transparent) : style->collapsed;
    }
    m_styles.push_back(std::move(style));
    return static_cast<int>(m_styles.size()) - 1;
}

int UITreeCtrl::AddStyleFromFiles(const char16_t* collapsed, const char16_t* expanded, const RECT& imageRect,
                                  const RECT& textRect, UINT textFormat, COLORREF transparent) {
    // A path that was given but cannot be loaded makes the whole call fail with -1 and adds no
    // style. A node created with -1 has no style, hence no picture.
    std::unique_ptr<TImage> first = PKRLoadBitmapFile(collapsed);
    if (collapsed && !first) {
        return -1;
    }
    std::unique_ptr<TImage> second;
    // When both paths are equal the file is not loaded twice: the second image stays null and
    // AddStyle shares the first.
    if (expanded && (!collapsed || std::u16string_view(expanded) != collapsed)) {
        second = PKRLoadBitmapFile(expanded);
        if (!second) {
            return -1;
        }
    }
    return AddStyle(first.get(), second.get(), imageRect, textRect, textFormat, transparent);
}

// The same rules as for files, with 0 standing for no picture and equal ids sharing one image.
int UITreeCtrl::AddStyleFromResources(UINT collapsed, UINT expanded, const RECT& imageRect,
                                      const RECT& textRect, UINT textFormat, COLORREF transparent) {
    std::unique_ptr<TImage> first = PKRLoadBitmap(collapsed);
    if (collapsed != 0 && !first) {
        return -1;
    }
    std::unique_ptr<TImage> second;
    if (expanded != 0 && expanded != collapsed) {
        second = PKRLoadBitmap(expanded);
        if (!second) {
            return -1;
        }
    }
    return AddStyle(first.get(), second.get(), imageRect, textRect, textFormat, transparent);
}

// Swaps the pictures and keeps rectangles and text format, so existing nodes take them over
// through their index. Nothing is repainted here, which is left to the caller. An expanded image
// that is null or invalid falls back to the collapsed one.
bool UITreeCtrl::ReplaceStyleImages(int index, const TImage* collapsed, const TImage* expanded,
                                    COLORREF transparent) {
    if (index < 0 || static_cast<size_t>(index) >= m_styles.size() || !collapsed || !collapsed->IsValid()) {
        return false;
    }
    UITreeNodeStyle& style = *m_styles[static_cast<size_t>(index)];
    style.collapsed = UITreeNodeStyle::MakeSet(*collapsed, transparent);
    style.expanded =
        expanded && expanded->IsValid() ? UITreeNodeStyle::MakeSet(*expanded, transparent) : style.collapsed;
    return true;
}

const UITreeNodeStyle* UITreeCtrl::GetStyle(int index) const {
    return index >= 0 && static_cast<size_t>(index) < m_styles.size()
               ? m_styles[static_cast<size_t>(index)].get()
               : nullptr;
}

// ---- Nodes ----

UITreeNode* UITreeCtrl::ParentOf(UITreeNode* parent) const {
    // Null and PKR_TVI_ROOT both mean the hidden root. Other special values come back unchanged
    // and must not be passed as a parent.
    return (parent == nullptr || parent == PKR_TVI_ROOT) ? m_root.get() : parent;
}

UITreeNode* UITreeCtrl::GetFirstChild(UITreeNode* node) const {
    UITreeNode* parent = ParentOf(node);
    return parent->m_children.empty() ? nullptr : parent->m_children.front().get();
}

std::u16string UITreeCtrl::GetNodeName(UITreeNode* node) const {
    const char16_t* name = node ? node->GetName() : nullptr;
    return name ? name : u"";
}

std::u16string UITreeCtrl::GetNodeUrl(UITreeNode* node) const {
    return node ? node->GetUrl() : std::u16string();
}

bool UITreeCtrl::CanInsertAt(int levels, UITreeNode* parent, UITreeNode*) {
    // The levels count the inserted node and what hangs below it. With a limit of 3, a parent at
    // depth 2 takes a single node (2 + 1 = 3) but not a node with children (2 + 2 = 4). A limit of
    // 0 means none.
    return m_maxDepth == 0 || UITreeDepth(ParentOf(parent)) + levels <= m_maxDepth;
}

// Takes over the node and expects a real parent, so callers run ParentOf first. The position is a
// special value or the sibling to follow.
void UITreeCtrl::Link(std::unique_ptr<UITreeNode> node, UITreeNode* parent, UITreeNode* position) {
    node->m_parent = parent;
    auto& children = parent->m_children;
    if (position == PKR_TVI_FIRST) {
        children.insert(children.begin(), std::move(node));
    } else if (position == PKR_TVI_SORT) {
        children.push_back(std::move(node));
        // Sorts all the children, including those placed by hand before. Names compare by code
        // units, so "Zoo" comes before "album", and the stable sort keeps equal names in their
        // order of insertion.
        std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) {
            return std::u16string_view(a->GetName() ? a->GetName() : u"") <
                   std::u16string_view(b->GetName() ? b->GetName() : u"");
        });
    } else {
        // The position is merely compared as a pointer, so a special value does no harm in the
        // search. A sibling that is not under this parent puts the node at the end.
        auto after = std::find_if(children.begin(), children.end(),
                                  [position](const auto& child) { return child.get() == position; });
        if (position == PKR_TVI_LAST || after == children.end()) {
            children.push_back(std::move(node));
        } else {
            children.insert(after + 1, std::move(node));
        }
    }
}

// Returns the node with its subtree still attached. Its address does not change, so pointers to it
// hold as long as the caller keeps the result, and dropping the result frees the subtree.
std::unique_ptr<UITreeNode> UITreeCtrl::Unlink(UITreeNode* node) {
    UITreeNode* parent = node->m_parent;
    if (!parent) {
        return nullptr;
    }
    auto found = std::find_if(parent->m_children.begin(), parent->m_children.end(),
                              [node](const auto& child) { return child.get() == node; });
    if (found == parent->m_children.end()) {
        return nullptr;
    }
    // Ownership moves out first, because erasing a slot that still holds the node would destroy
    // it.
    std::unique_ptr<UITreeNode> owned = std::move(*found);
    parent->m_children.erase(found);
    owned->m_parent = nullptr;
    // Keeps the rule that an expanded node has children, on which UITreeNextVisible and others
    // rely when they take the first or last child.
    if (parent->m_children.empty()) {
        parent->SetExpanded(false);
    }
    return owned;
}

UITreeNode* UITreeCtrl::InsertNode(const char16_t* name, const char16_t* url, int kind, void* object,
                                   int style, const RECT& row, UITreeNode* parent, UITreeNode* position,
                                   bool redraw) {
    UITreeNode* under = ParentOf(parent);
    // With a depth limit set, CanInsertAt may refuse the place, and the result is then null.
    // Without a limit it is not asked.
    if (m_maxDepth != 0 && !CanInsertAt(1, under, position)) {
        return nullptr;
    }
    auto node = std::make_unique<UITreeNode>(name, url, kind, object, &m_styles, style);
    // The control's colours are copied at this moment, so later changes to the control do not
    // reach nodes that already exist.
    node->m_backColour = m_background;
    node->m_textColour = m_textColour;
    node->SetRect(row);
    UITreeNode* made = node.get();
    Link(std::move(node), under, position);
    // Callers that add many nodes pass false and lay out once at the end, since each layout walks
    // and measures all visible rows.
    if (redraw && GetSafeHwnd()) {
        RecalcLayout();
        Repaint();
    }
    return made;
}

UITreeNode* UITreeCtrl::InsertNodeColors8(const char16_t* name, const char16_t* url, int kind, void* object,
                                          int style, const RECT& row, COLORREF selectedBack,
                                          COLORREF pressedBack, COLORREF highlightBack,
                                          COLORREF selectedHighlightBack, COLORREF selectedText,
                                          COLORREF pressedText, COLORREF highlightText,
                                          COLORREF selectedHighlightText, UITreeNode* parent,
                                          UITreeNode* position, bool redraw) {
    // Inserted without redraw so that the colours are in place before the row is first laid out
    // and painted.
    UITreeNode* node = InsertNode(name, url, kind, object, style, row, parent, position, false);
    if (node) {
        node->m_selectedBack = selectedBack;
        node->m_pressedBack = pressedBack;
        node->m_highlightBack = highlightBack;
        node->m_selectedHighlightBack = selectedHighlightBack;
        node->m_selectedText = selectedText;
        node->m_pressedText = pressedText;
        node->m_highlightText = highlightText;
        node->m_selectedHighlightText = selectedHighlightText;
        if (redraw && GetSafeHwnd()) {
            RecalcLayout();
            Repaint();
        }
    }
    return node;
}

// Leaves both pressed colours unset, so a pressed row falls through to the next colour in the
// order that Draw tries.
UITreeNode* UITreeCtrl::InsertNodeColors6(const char16_t* name, const char16_t* url, int kind, void* object,
                                          int style, const RECT& row, COLORREF selectedBack,
                                          COLORREF highlightBack, COLORREF selectedHighlightBack,
                                          COLORREF selectedText, COLORREF highlightText,
                                          COLORREF selectedHighlightText, UITreeNode* parent,
                                          UITreeNode* position, bool redraw) {
    return InsertNodeColors8(name, url, kind, object, style, row, selectedBack, UITreeNode::kNoColour,
                             highlightBack, selectedHighlightBack, selectedText, UITreeNode::kNoColour,
                             highlightText, selectedHighlightText, parent, position, redraw);
}

// Takes the node out and links it elsewhere without copying it, so selection and other pointers to
// it stay good. The new parent must not lie inside the node's own subtree, which CanDropAt checks
// for drops. The node is returned even when nothing was moved.
UITreeNode* UITreeCtrl::MoveNode(UITreeNode* node, UITreeNode* parent, UITreeNode* position, bool redraw) {
    if (!node || TreeIsSpecial(node)) {
        return node;
    }
    std::unique_ptr<UITreeNode> owned = Unlink(node);
    if (!owned) {
        return node;
    }
    Link(std::move(owned), ParentOf(parent), position);
    if (redraw && GetSafeHwnd()) {
        RecalcLayout();
        Repaint();
    }
    return node;
}

bool UITreeCtrl::DeleteAllNodes() {
    // These pointers lead into the nodes about to be freed, so they go first. Unlike DeleteNode,
    // this sends no message about the lost selection.
    m_hot = nullptr;
    m_selected = nullptr;
    m_pressedNode = nullptr;
    m_dragSource = nullptr;
    m_root->m_children.clear();
    if (GetSafeHwnd()) {
        RecalcLayout();
        Repaint();
    }
    return true;
}

bool UITreeCtrl::DeleteNode(UITreeNode* node, bool redraw) {
    if (!node || TreeIsSpecial(node) || node == m_root.get() || !node->m_parent) {
        return false;
    }
    UITreeNode* parent = node->m_parent;
    // Confirms that the parent really lists the node, before selection and pointers are touched.
    if (std::none_of(parent->m_children.begin(), parent->m_children.end(),
                     [node](const auto& child) { return child.get() == node; })) {
        return false;
    }
    // A pointer to any node of the subtree would dangle after Unlink, so the whole subtree is
    // tested and not just the node itself.
    if (m_hot && UITreeIsAncestorOrSelf(node, m_hot)) {
        m_hot = nullptr;
    }
    if (m_pressedNode && UITreeIsAncestorOrSelf(node, m_pressedNode)) {
        m_pressedNode = nullptr;
    }
    if (m_dragSource && UITreeIsAncestorOrSelf(node, m_dragSource)) {
        m_dragSource = nullptr;
    }
    if (m_selected && UITreeIsAncestorOrSelf(node, m_selected)) {
        // The selection moves while the node is still linked, because siblings are found through
        // its parent. Next sibling comes first, then the parent, and for a top-level node the
        // previous sibling. Deleting the last child of A selects A, and deleting C from top-level
        // A, B, C selects B. These choices are reported, but an emptied selection is not.
        if (UITreeNode* next = UITreeNextSibling(node)) {
            Select(next, true);
        } else if (parent != m_root.get()) {
            Select(parent, true);
        } else if (UITreeNode* previous = UITreePreviousSibling(node)) {
            Select(previous, true);
        } else {
            Select(nullptr, false);
        }
    }
    // The returned owner is not kept, so the subtree is freed right here.
    Unlink(node);
    if (redraw && GetSafeHwnd()) {
        RecalcLayout();
        Repaint();
    }
    return true;
}

bool UITreeCtrl::SetNodeText(UITreeNode* node, const char16_t* text) {
    if (!node || TreeIsSpecial(node)) {
        return false;
    }
    node->SetName(text);
    if (GetSafeHwnd()) {
        // The text's width takes part in the row width and the scroll range, so a new name needs a
        // layout and not just a repaint.
        RecalcLayout();
        Repaint();
    }
    return true;
}

// ---- Layout ----

int UITreeCtrl::GetIndentX(UITreeNode* node) {
    // Top-level nodes start at 0. If lines or marks are drawn for the top level too, everything
    // moves right to make room for them. Were kIndent 20 and kMarkSize 11, depth 2 would give 20 +
    // 5 + 10 = 35 instead of 20.
    const int depth = UITreeDepth(node);
    if ((m_treeStyle & kTopLevelLines) && (m_treeStyle & (kLines | kExpandMarks))) {
        return kIndent * (depth - 1) + kMarkSize / 2 + kIndent / 2;
    }
    return kIndent * (depth - 1);
}

RECT UITreeCtrl::GetNodeExtent(UITreeNode* node) {
    RECT extent{};
    // Measuring the text needs a device context of the window, so without one the extent is empty.
    if (!node || !GetSafeHwnd()) {
        return extent;
    }
    HDC dc = ::Velmora::GetDC(GetSafeHwnd());
    extent = node->GetContentRect(dc);
    ::Velmora::ReleaseDC(GetSafeHwnd(), dc);
    OffsetRect(&extent, GetIndentX(node), 0);
    return extent;
}

void UITreeCtrl::RecalcLayout() {
    if (!GetSafeHwnd()) {
        return;
    }
    RECT client{};
    GetClientRect(&client);
    // The first pass finds one width for all rows: the client width or the widest content plus 5
    // pixels, whichever is larger. It must end before the rectangles are written, as every row
    // gets that same width.
    int width = client.right;
    for (UITreeNode* node = GetFirstTopNode(); node; node = UITreeNextVisible(node)) {
        width = std::max(width, static_cast<int>(GetNodeExtent(node).right) + 5);
    }
    HDC dc = ::Velmora::GetDC(GetSafeHwnd());
    // The second pass stacks the visible rows without gaps, so rows 18 high cover 0 to 18, 18 to
    // 36 and so on. Nodes below a collapsed one are not reached and keep their old rectangles
    // until they are shown and laid out.
    int y = 0;
    for (UITreeNode* node = GetFirstTopNode(); node; node = UITreeNextVisible(node)) {
        const int height = TreeRowHeight(node);
        node->SetRect(RECT{0, y, width, y + height});
        // Mode 1 cuts the text box to the measured text. Otherwise the style's full rectangle is
        // used.
        RECT text = node->GetTextExtentRect(dc, m_layoutMode == 1);
        OffsetRect(&text, GetIndentX(node), 0);
        node->SetTextRect(text);
        y += height;
    }
    ::Velmora::ReleaseDC(GetSafeHwnd(), dc);
    // An empty tree still gets a height of 1. The total also serves as page and line size, in
    // keeping with OnScroll, which turns such steps into jumps to the ends.
    const SIZE total{width, std::max(y, 1)};
    SetScrollSizes(MM_TEXT, total, total, total);
}

// Takes client coordinates and finds the row over the whole client width, not just over picture
// and text. The zone tells which part of the row was hit: 0 upper edge, 1 lower edge, 2 middle.
// Both outputs may be null and are 0 when no row is found.
UITreeNode* UITreeCtrl::HitTest(int x, int y, int* zone, int* onMark) {
    if (zone) {
        *zone = 0;
    }
    if (onMark) {
        *onMark = 0;
    }
    RECT client{};
    GetClientRect(&client);
    if (x < client.left || x >= client.right) {
        return nullptr;
    }
    const CPoint scroll = GetScrollPosition();
    const POINT content{x + scroll.x, y + scroll.y};
    for (UITreeNode* node = GetFirstTopNode(); node; node = UITreeNextVisible(node)) {
        const RECT row = node->GetRect();
        if (content.y < row.top || content.y >= row.bottom) {
            continue;
        }
        // A row 20 high starting at 100 has fifths of 4: below 104 is the upper zone, above 116
        // the lower, and 104 to 116 the middle.
        const int fifth = (row.bottom - row.top) / 5;
        if (zone) {
            *zone = content.y < row.top + fifth ? 0 : (content.y > row.top + 4 * fifth ? 1 : 2);
        }
        if (onMark && (m_treeStyle & kExpandMarks) && !node->m_children.empty()) {
            // The mark is centred half an indent to the left of the content. This must stay equal
            // to the position in DrawLinesAndMark, or clicks would miss the drawn mark.
            const int markX = row.left + GetIndentX(node) - kIndent / 2;
            HDC dc = ::Velmora::GetDC(GetSafeHwnd());
            const RECT content_ = node->GetContentRect(dc);
            ::Velmora::ReleaseDC(GetSafeHwnd(), dc);
            const int markY = (content_.top + content_.bottom) / 2;
            const RECT mark{markX - kMarkSize / 2, markY - kMarkSize / 2, markX - kMarkSize / 2 + kMarkSize,
                            markY - kMarkSize / 2 + kMarkSize};
            *onMark = PtInRect(&mark, content) ? 1 : 0;
        }
        return node;
    }
    return nullptr;
}

void UITreeCtrl::InvalidateNode(UITreeNode* node) {
    // Null is accepted, so callers can pass m_selected or m_hot without a test.
    if (!node || !GetSafeHwnd() || TreeIsSpecial(node)) {
        return;
    }
    RECT row = node->GetRect();
    const CPoint scroll = GetScrollPosition();
    OffsetRect(&row, -scroll.x, -scroll.y);
    // Widened to the full content so that lines, marks and a highlight across the row are redrawn
    // as well.
    row.left = 0;
    RECT client{};
    GetClientRect(&client);
    row.right = std::max(static_cast<int>(client.right), static_cast<int>(GetFullSize().cx));
    InvalidateRect(&row, TRUE);
}

void UITreeCtrl::Repaint() {
    if (GetSafeHwnd()) {
        // No erasing is asked for, since Paint covers the whole client area itself.
        CWnd::Invalidate(FALSE);
    }
}

UITreeNode* UITreeCtrl::GetFirstNodeOnPage() {
    const CPoint scroll = GetScrollPosition();
    for (UITreeNode* node = GetFirstTopNode(); node; node = UITreeNextVisible(node)) {
        // The first row that is not cut at the top. With rows 20 high and a scroll of 30 that is
        // the row starting at 40.
        if (node->GetRect().top >= scroll.y) {
            return node;
        }
    }
    return nullptr;
}

UITreeNode* UITreeCtrl::GetLastNodeOnPage() {
    const CPoint scroll = GetScrollPosition();
    RECT client{};
    GetClientRect(&client);
    UITreeNode* last = nullptr;
    for (UITreeNode* node = GetFirstTopNode(); node; node = UITreeNextVisible(node)) {
        // Rows come from top to bottom, so the last match is the lowest row that fits whole. With
        // rows 20 high, a scroll of 30 and a view of 100, that is the row ending at 120.
        if (node->GetRect().bottom <= scroll.y + client.bottom) {
            last = node;
        }
    }
    return last;
}

// ---- Selection, expansion, visibility ----

bool UITreeCtrl::Select(UITreeNode* node, bool notify) {
    // A special value means no selection here.
    if (node && TreeIsSpecial(node)) {
        node = nullptr;
    }
    // Choosing the selected node again scrolls to it but reports nothing. Code that wants a report
    // for the same node has to clear the selection first, as OnButtonUp does.
    if (node && node == m_selected) {
        EnsureVisible(node, 2);
        return true;
    }
    if (m_selected) {
        m_selected->m_selected = 0;
        InvalidateNode(m_selected);
    }
    m_selected = node;
    if (node) {
        node->m_selected = 1;
        // Comes before the invalidation because it may open parents, lay out anew and scroll,
        // which changes the place of the row to be redrawn.
        EnsureVisible(node, 2);
        InvalidateNode(node);
    }
    if (notify && GetSafeHwnd() && GetParent()) {
        const char16_t* name = node ? node->GetName() : nullptr;
        // The parent gets the name and the node as plain pointers, both null for an emptied
        // selection. SendMessage returns after the handler has run, and the handler must leave the
        // node alive because OnSelChanged receives it next.
        GetParent()->SendMessage(kSelectionMessage, reinterpret_cast<WPARAM>(name),
                                 reinterpret_cast<LPARAM>(node));
        OnSelChanged(name, node);
    }
    return true;
}

int UITreeCtrl::OnSelChanged(const char16_t*, UITreeNode*) {
    return 0;
}

// Closes everything below the node but not the node itself, and leaves layout to the caller.
void UITreeCtrl::CollapseAll(UITreeNode* node) {
    for (auto& child : node->m_children) {
        child->SetExpanded(false);
        CollapseAll(child.get());
    }
}

// Opens the ancestors below the hidden root, not the node. Rectangles are out of date afterwards
// until RecalcLayout runs.
void UITreeCtrl::ExpandPath(UITreeNode* node) {
    for (UITreeNode* up = node->m_parent; up && up != m_root.get(); up = up->m_parent) {
        up->SetExpanded(true);
    }
}

// The codes are 0 collapse, 1 collapse and delete the children, 2 expand, 3 toggle. The result is
// true when the node was closed before and is open now, which tells Expand to scroll.
bool UITreeCtrl::ChangeExpansion(UITreeNode* node, int code) {
    const bool wasExpanded = node->IsExpanded();
    // With single expansion all branches close and just the path to this node opens again. The old
    // state was read above because CollapseAll would lose it for a toggle.
    if ((m_treeStyle & kSingleExpand) && code != 1) {
        const bool wanted = code == 2 || (code == 3 && !wasExpanded);
        CollapseAll(m_root.get());
        ExpandPath(node);
        node->SetExpanded(wanted);
    } else if (code == 0 || code == 1) {
        node->SetExpanded(false);
    } else if (code == 2) {
        node->SetExpanded(true);
    } else if (code == 3) {
        node->SetExpanded(!wasExpanded);
    }
    const bool collapsed = !node->IsExpanded();
    // A selection that disappears inside the closed node moves up to it and is reported. This has
    // to come before the deletion below, so that m_selected does not point at a freed child.
    if (collapsed && m_selected && m_selected != node && UITreeIsAncestorOrSelf(node, m_selected)) {
        Select(node, true);
    }
    if (code == 1) {
        if (m_hot && m_hot != node && UITreeIsAncestorOrSelf(node, m_hot)) {
            m_hot = nullptr;
        }
        if (m_pressedNode && m_pressedNode != node && UITreeIsAncestorOrSelf(node, m_pressedNode)) {
            m_pressedNode = nullptr;
        }
        node->m_children.clear();
        node->SetExpanded(false);
    }
    return node->IsExpanded() && !wasExpanded;
}

// Needs the rectangles of the newly opened rows, which is why Expand lays out first.
void UITreeCtrl::ScrollExpandedIntoView(UITreeNode* node) {
    if (!GetSafeHwnd() || !node->IsExpanded()) {
        return;
    }
    RECT client{};
    GetClientRect(&client);
    const int top = node->GetRect().top;
    UITreeNode* last = node;
    while (last->IsExpanded()) {
        last = last->m_children.back().get();
    }
    const int height = last->GetRect().bottom - top;
    const CPoint scroll = GetScrollPosition();
    // A subtree taller than the view starts at the top edge, otherwise the view moves just far
    // enough. With a view of 100, a scroll of 0, the node at 60 and 80 pixels of rows, the new
    // scroll is 60 + 80 - 100 = 40.
    if (height > client.bottom) {
        ScrollToPosition(POINT{scroll.x, top});
    } else if (top + height > scroll.y + client.bottom) {
        ScrollToPosition(POINT{scroll.x, std::max(0, top + height - static_cast<int>(client.bottom))});
    }
}

int UITreeCtrl::Expand(UITreeNode* node, int code) {
    if (!node || TreeIsSpecial(node) || node == m_root.get()) {
        return 1;
    }
    const bool expanded = ChangeExpansion(node, code);
    RecalcLayout();
    if (expanded) {
        ScrollExpandedIntoView(node);
    }
    Repaint();
    return 1;
}

// The flags add up: 1 scrolls sideways and 2 vertically, each as little as needed, while 4 puts
// the row at the top of the view and 8 at the bottom. Collapsed ancestors are opened. The result
// is 0 when the request had to be put off.
int UITreeCtrl::EnsureVisible(UITreeNode* node, int flags) {
    if (!node || TreeIsSpecial(node) || node == m_root.get()) {
        return 1;
    }
    RECT client{};
    if (GetSafeHwnd()) {
        GetClientRect(&client);
    }
    if (!GetSafeHwnd() || IsRectEmpty(&client)) {
        // Without a window or a client area there is nothing to scroll. The request waits for a
        // WM_SIZE with a real size, and a later request replaces it.
        m_ensurePending = true;
        m_ensureNode = node;
        m_ensureFlags = flags;
        return 0;
    }
    bool changed = false;
    if (m_treeStyle & kSingleExpand) {
        // Closes the other branches, and the node's own children with them. The loop below then
        // opens the path again.
        CollapseAll(m_root.get());
        changed = true;
    }
    for (UITreeNode* up = node->m_parent; up && up != m_root.get(); up = up->m_parent) {
        if (!up->IsExpanded()) {
            up->SetExpanded(true);
            changed = true;
        }
    }
    // An empty width shows that no layout has reached this node yet, so its position could not be
    // used.
    if (changed || node->GetRect().right <= node->GetRect().left) {
        RecalcLayout();
    }
    const RECT row = node->GetRect();
    CPoint scroll = GetScrollPosition();
    POINT target{scroll.x, scroll.y};
    const int viewHeight = client.bottom;
    const int viewWidth = client.right;
    int contentHeight = 0;
    for (UITreeNode* each = GetFirstTopNode(); each; each = UITreeNextVisible(each)) {
        contentHeight = std::max(contentHeight, static_cast<int>(each->GetRect().bottom));
    }
    const int maxY = std::max(0, contentHeight - viewHeight);
    if (flags & 2) {
        // Leaves 5 pixels beside the row. With a view of 100 and a scroll of 0, a row from 120 to
        // 140 asks for 140 + 5 - 100 = 45, limited by maxY. A row starting at 40 under a scroll of
        // 80 gives 35.
        if (row.bottom - row.top > viewHeight || row.top < scroll.y) {
            target.y = std::max(0, static_cast<int>(row.top) - 5);
        } else if (row.bottom > scroll.y + viewHeight) {
            target.y = std::min(maxY, static_cast<int>(row.bottom) + 5 - viewHeight);
        }
    }
    if (flags & 1) {
        const RECT extent = GetNodeExtent(node);
        if (extent.right - extent.left > viewWidth || extent.left < scroll.x) {
            target.x = std::max(0, static_cast<int>(extent.left) - 5);
        } else if (extent.right > scroll.x + viewWidth) {
            target.x = extent.right + 5 - viewWidth;
        }
    }
    // Flags 4 and 8 come after flag 2 and overwrite its result, with 8 winning over 4.
    if (flags & 4) {
        target.y = std::min(maxY, static_cast<int>(row.top));
    }
    if (flags & 8) {
        target.y = std::max(0, static_cast<int>(row.bottom) - viewHeight);
    }
    if (target.x != scroll.x || target.y != scroll.y) {
        ScrollToPosition(target);
    }
    return 1;
}

BOOL UITreeCtrl::OnScroll(UINT code, UINT position, BOOL doScroll) {
    // Line and page steps become jumps to the beginning or end, and other codes such as thumb
    // moves pass unchanged. The horizontal codes share the numbers of the vertical ones, so one
    // mapping serves both directions.
    const auto whole = [](UINT part) -> UINT {
        switch (part) {
        case SB_LINEUP:
        case SB_PAGEUP:
            return SB_TOP;
        case SB_LINEDOWN:
        case SB_PAGEDOWN:
            return SB_BOTTOM;
        default:
            return part;
        }
    };
    // The low byte holds the horizontal code and the high byte the vertical one, with 0xFF for a
    // direction that does not move.
    const UINT horizontal = code & 0xFF;
    const UINT vertical = (code >> 8) & 0xFF;
    return UIDropScrollWnd::OnScroll(
        MAKEWORD(horizontal == 0xFF ? 0xFF : whole(horizontal), vertical == 0xFF ? 0xFF : whole(vertical)),
        position, doScroll);
}

// ---- Painting ----

void UITreeCtrl::DrawDottedLine(HDC dc, int x1, int y1, int x2, int y2) {
    if (!(m_treeStyle & kLines)) {
        return;
    }
    // Sets every second pixel and leaves out the far end, so a line from 10 to 16 has dots at 10,
    // 12 and 14. Slanted lines draw nothing.
    if (y1 == y2) {
        for (int x = std::min(x1, x2); x < std::max(x1, x2); x += 2) {
            TreeFill(dc, RECT{x, y1, x + 1, y1 + 1}, m_lineColour);
        }
    } else if (x1 == x2) {
        for (int y = std::min(y1, y2); y < std::max(y1, y2); y += 2) {
            TreeFill(dc, RECT{x1, y, x1 + 1, y + 1}, m_lineColour);
        }
    }
}

void UITreeCtrl::DrawExpandMark(HDC dc, int x, int y, int mark) {
    if (!(m_treeStyle & kExpandMarks) || !m_markImage) {
        return;
    }
    const int left = x - kMarkSize / 2;
    const int top = y - kMarkSize / 2;
    BitBlt(dc, left, top, kMarkSize, kMarkSize, m_markImage->GetDC(), 0, mark * kMarkSize, SRCCOPY);
    // The mark is taken out of the clip region, so the upright line drawn after it does not run
    // through it.
    ExcludeClipRect(dc, left, top, left + kMarkSize, top + kMarkSize);
}

void UITreeCtrl::DrawLinesAndMark(HDC dc, UITreeNode* node, POINT scroll) {
    if (!(m_treeStyle & (kLines | kExpandMarks))) {
        return;
    }
    const int depth = UITreeDepth(node);
    // The number of line columns to the left of the content. Top-level nodes have one just when
    // kTopLevelLines is set, and each level below adds one.
    const int columns = (m_treeStyle & kTopLevelLines) ? depth : depth - 1;
    if (columns <= 0) {
        return;
    }
    const RECT row = node->GetRect();
    const RECT content = node->GetContentRect(dc);
    const int indentX = GetIndentX(node);
    // The same centre as in HitTest, here in client coordinates.
    const int x = row.left + indentX - kIndent / 2 - scroll.x;
    const int y = (content.top + content.bottom) / 2 - scroll.y;
    const int top = row.top - scroll.y;
    const int bottom = row.bottom - scroll.y;
    DrawDottedLine(dc, x, y, content.left + indentX - scroll.x, y);
    if (!node->m_children.empty()) {
        int mark = node->IsExpanded() ? 1 : 0;
        if (node == m_hot && m_overMark) {
            mark += 2;
        }
        DrawExpandMark(dc, x, y, mark);
    }
    // Goes from the node's own column to the left, one ancestor per column. The own column runs to
    // the middle of a last sibling and through the row otherwise, and the very first row begins at
    // its middle. An ancestor's column is drawn when that ancestor has a later sibling. For A1,
    // the last child of A with B after A, the own line stops halfway and A's line passes through.
    int columnX = x;
    const UITreeNode* level = node;
    for (int column = 0; column < columns && level && level->m_parent; ++column) {
        const bool hasNext = UITreeNextSibling(level) != nullptr;
        if (level == node) {
            const bool firstTop = level->m_parent == m_root.get() && UITreePreviousSibling(level) == nullptr;
            if (hasNext) {
                DrawDottedLine(dc, columnX, firstTop ? y : top, columnX, bottom);
            } else {
                DrawDottedLine(dc, columnX, top, columnX, y);
            }
        } else if (hasNext) {
            DrawDottedLine(dc, columnX, top, columnX, bottom);
        }
        columnX -= kIndent;
        level = level->m_parent;
    }
}

// Paints from front to back: each finished part is cut out of the clip region, so the final fill
// touches just the area still bare. This order replaces erasing and avoids flicker.
void UITreeCtrl::Paint(HDC dc) {
    RECT client{};
    GetClientRect(&client);
    const CPoint scroll = GetScrollPosition();
    const POINT offset{scroll.x, scroll.y};
    // The insertion mark is a band 4 pixels high across a row boundary. Drawn and excluded first,
    // it stays on top of both neighbouring rows.
    if (m_insertMark) {
        const int y = m_insertMarkY - scroll.y;
        TreeFill(dc, RECT{0, y - 2, client.right, y + 2}, m_insertMarkColour);
        ExcludeClipRect(dc, 0, y - 2, client.right, y + 2);
    }
    RECT clip{};
    GetClipBox(dc, &clip);
    for (UITreeNode* node = GetFirstTopNode(); node; node = UITreeNextVisible(node)) {
        RECT row = node->GetRect();
        OffsetRect(&row, -scroll.x, -scroll.y);
        RECT met{};
        if (!IntersectRect(&met, &row, &clip)) {
            continue;
        }
        COLORREF back = m_background;
        COLORREF text = m_textColour;
        // While a press may still become a drag, the old selection is drawn as a normal row and
        // the pressed row takes the selection's colours. The colours chosen here are fallbacks
        // that a node's own colours can override in Draw.
        if ((node->m_selected && !m_dragPending) || node == m_pressedNode) {
            back = m_selectedBackground != UITreeNode::kNoColour ? m_selectedBackground : m_background;
            text = m_selectedText != UITreeNode::kNoColour ? m_selectedText : m_textColour;
        } else if (node->m_highlighted) {
            back = m_highlightBackground != UITreeNode::kNoColour ? m_highlightBackground : m_background;
        }
        node->Draw(dc, back, text, offset, GetIndentX(node));
        DrawLinesAndMark(dc, node, offset);
        ExcludeClipRect(dc, row.left, row.top, row.right, row.bottom);
    }
    TreeFill(dc, client, m_background);
}

// ---- Mouse ----

void UITreeCtrl::OnMouseMove(POINT point) {
    int onMark = 0;
    UITreeNode* node = HitTest(point.x, point.y, nullptr, &onMark);
    // A press becomes a drag once the pointer has moved more than kDragDistance in either
    // direction while the tree holds the capture. Small movements during a click stay a click.
    if (m_dragDrop && m_dragPending && m_dragSource && CanDragNode(m_dragSource) &&
        GetCapture() == GetSafeHwnd() &&
        (std::abs(point.x - m_pressPoint.x) > kDragDistance ||
         std::abs(point.y - m_pressPoint.y) > kDragDistance)) {
        StartDrag();
        // StartDrag has already run the whole drag, so the node found above may be out of date and
        // is not used.
        return;
    }
    // Both the row and the mark are compared, because moving onto the mark within one row changes
    // which mark is drawn.
    if (node != m_hot || (onMark != 0) != m_overMark) {
        if (m_hot) {
            m_hot->m_highlighted = 0;
            InvalidateNode(m_hot);
        }
        m_hot = node;
        m_overMark = onMark != 0;
        if (node) {
            node->m_highlighted = 1;
            InvalidateNode(node);
        }
    }
    m_cursorIndex = m_dragPending ? 2 : (node ? 1 : 0);
    // Each move sets the same timer again, so OnLeaveTimer looks for a departed pointer 50 ms
    // after the last one.
    m_leaveTimer = SetTimer(kLeaveTimer, 50);
}

void UITreeCtrl::OnLeaveTimer() {
    KillTimer(kLeaveTimer);
    m_leaveTimer = 0;
    POINT cursor{};
    GetCursorPos(&cursor);
    // Asks which window is really under the pointer, so another window lying over the tree also
    // counts as having left.
    if (WindowFromPoint(cursor) != GetSafeHwnd()) {
        const bool hadHot = m_hot != nullptr;
        if (m_hot) {
            m_hot->m_highlighted = 0;
            InvalidateNode(m_hot);
            m_hot = nullptr;
        }
        // While the tree holds the capture the button is still down, and the pressed look stays
        // although the pointer is outside.
        if (m_pressedNode && GetCapture() != GetSafeHwnd()) {
            m_pressedNode->m_pressed = 0;
            InvalidateNode(m_pressedNode);
            InvalidateNode(m_selected);
        }
        if (hadHot) {
            return;
        }
    }
    m_leaveTimer = SetTimer(kLeaveTimer, 50);
}

void UITreeCtrl::OnButtonDown(POINT point) {
    int onMark = 0;
    UITreeNode* node = HitTest(point.x, point.y, nullptr, &onMark);
    SetFocus();
    // A click on the mark just toggles. No capture is taken, so the button's release selects
    // nothing.
    if (node && onMark) {
        Expand(node, 3);
        m_cursorIndex = 0;
        return;
    }
    if (node) {
        m_pressPoint = point;
        // Only prepares a drag: OnMouseMove starts it when the pointer has gone far enough, and
        // OnButtonUp calls it off.
        m_dragPending = true;
        m_dragSource = node;
        if (m_pressedNode && m_pressedNode != node) {
            m_pressedNode->m_pressed = 0;
            InvalidateNode(m_pressedNode);
        }
        m_pressedNode = node;
        node->m_pressed = 1;
        InvalidateNode(node);
        // The selected row must be redrawn too, since Paint shows it unselected while a press is
        // pending.
        InvalidateNode(m_selected);
    } else {
        m_dragSource = nullptr;
    }
    // Taken for a press on empty space as well, so the release reaches the tree even outside its
    // window.
    SetCapture();
    m_cursorIndex = node ? 2 : 0;
}

void UITreeCtrl::OnButtonUp(POINT point) {
    if (GetCapture() == GetSafeHwnd()) {
        ReleaseCapture();
        // The row under the release counts, not the one that was pressed.
        UITreeNode* node = HitTest(point.x, point.y, nullptr, nullptr);
        bool selected = false;
        if (node) {
            // Clearing silently first makes Select treat a click on the selected row as new, so
            // the parent is told again. For a disabled node it also means that the click ends with
            // nothing selected.
            Select(nullptr, false);
            if (!node->IsDisabled()) {
                Select(node, true);
                selected = true;
                if (m_treeStyle & kClickToggles) {
                    Expand(node, 3);
                }
            }
        }
        if (m_pressedNode) {
            m_pressedNode->m_pressed = 0;
            m_pressedNode = nullptr;
        }
        Repaint();
        m_cursorIndex = selected ? 1 : 0;
    } else if (m_pressedNode) {
        m_pressedNode->m_pressed = 0;
        m_pressedNode = nullptr;
    }
    m_dragPending = false;
}

void UITreeCtrl::OnDoubleClick(POINT point) {
    // With kClickToggles the release of the button already toggles, and a second toggle would undo
    // it.
    if (m_treeStyle & kClickToggles) {
        return;
    }
    if (UITreeNode* node = HitTest(point.x, point.y, nullptr, nullptr)) {
        Expand(node, 3);
    }
}

// ---- Keys ----

void UITreeCtrl::KeyStep(UINT key, bool quiet) {
    // Quiet steps are those of a held key. They move the selection without telling the parent, and
    // OnKeyUp catches up when the key is let go.
    const bool notify = !quiet;
    UITreeNode* selected = m_selected;
    switch (key) {
    case VK_PRIOR:
        if (selected) {
            // Puts the selected row at the bottom of the view and selects the first whole row on
            // that page. With rows 20 high, a view of 100 and the selection at 200, the scroll
            // becomes 220 - 100 = 120 and the row at 120 is chosen.
            EnsureVisible(selected, 8);
            if (UITreeNode* first = GetFirstNodeOnPage()) {
                Select(first, notify);
            }
        }
        break;
    case VK_NEXT:
        if (selected) {
            // The mirror case: the selected row goes to the top, as far as the content's end
            // allows, and the last row that fits whole is chosen.
            EnsureVisible(selected, 4);
            if (UITreeNode* last = GetLastNodeOnPage()) {
                Select(last, notify);
            }
        }
        break;
    case VK_HOME:
        ScrollToPosition(POINT{GetScrollPosition().x, 0});
        if (UITreeNode* first = GetFirstNodeOnPage()) {
            Select(first, notify);
        }
        break;
    case VK_END:
        // The position, 268435456, stands for a point past the content, so the last visible row is
        // the one found next.
        ScrollToPosition(POINT{GetScrollPosition().x, 1 << 28});
        if (UITreeNode* last = GetLastNodeOnPage()) {
            Select(last, notify);
        }
        break;
    case VK_UP:
        if (selected) {
            if (UITreeNode* previous = UITreePreviousVisible(selected)) {
                Select(previous, notify);
            }
        } else if (UITreeNode* first = GetFirstTopNode()) {
            Select(first, notify);
        }
        break;
    case VK_DOWN:
        if (selected) {
            if (UITreeNode* next = UITreeNextVisible(selected)) {
                Select(next, notify);
            }
        } else if (UITreeNode* first = GetFirstTopNode()) {
            Select(first, notify);
        }
        break;
    case VK_LEFT:
        if (selected) {
            // The first press closes an open node and the next one goes to the parent. Top-level
            // nodes stop there, as the hidden root cannot be selected.
            if (selected->IsExpanded()) {
                Expand(selected, 0);
            } else if (selected->m_parent && selected->m_parent != m_root.get()) {
                Select(selected->m_parent, notify);
            }
        }
        break;
    case VK_RIGHT:
        // A closed node opens, an open one passes the selection to its first child, and a leaf
        // does nothing.
        if (selected && !selected->m_children.empty()) {
            if (selected->IsExpanded()) {
                Select(selected->m_children.front().get(), notify);
            } else {
                Expand(selected, 2);
            }
        }
        break;
    default:
        break;
    }
}

bool UITreeCtrl::OnKeyDown(UINT key, bool repeat) {
    // The codes from VK_PRIOR to VK_DOWN are consecutive and cover Page Up, Page Down, End, Home
    // and the four arrows, so two comparisons find them all.
    if (key < VK_PRIOR || key > VK_DOWN) {
        return false;
    }
    // The keyboard takes over, so the row under the resting pointer loses its highlight until the
    // pointer moves again.
    if (m_hot) {
        m_hot->m_highlighted = 0;
        InvalidateNode(m_hot);
        m_hot = nullptr;
    }
    // With Ctrl held the keys scroll the view and leave the selection alone.
    if ((GetKeyState(VK_CONTROL) & 0x8000) != 0) {
        static constexpr struct {
            UINT key;
            UINT message;
            UINT code;
        } kScrolls[] = {{VK_PRIOR, WM_VSCROLL, SB_PAGEUP},  {VK_NEXT, WM_VSCROLL, SB_PAGEDOWN},
                        {VK_UP, WM_VSCROLL, SB_LINEUP},     {VK_DOWN, WM_VSCROLL, SB_LINEDOWN},
                        {VK_LEFT, WM_HSCROLL, SB_LINELEFT}, {VK_RIGHT, WM_HSCROLL, SB_LINERIGHT},
                        {VK_HOME, WM_VSCROLL, SB_TOP},      {VK_END, WM_VSCROLL, SB_BOTTOM}};
        for (const auto& scroll : kScrolls) {
            if (scroll.key == key) {
                SendMessage(scroll.message, scroll.code, 0);
            }
        }
        return true;
    }
    if (repeat) {
        // Remembered until the release, which then has to report what the quiet steps did.
        m_autoRepeat = true;
    }
    KeyStep(key, repeat);
    return true;
}

bool UITreeCtrl::OnKeyUp(UINT key) {
    if (key < VK_PRIOR || key > VK_DOWN) {
        return false;
    }
    // A key pressed once has already reported on the way down, so nothing is left to do on its
    // release.
    if (m_autoRepeat) {
        m_autoRepeat = false;
        if ((GetKeyState(VK_CONTROL) & 0x8000) == 0) {
            if (key == VK_UP || key == VK_DOWN) {
                // The steps were quiet: the parent hears of the node they reached.
                if (m_selected && GetParent()) {
                    GetParent()->SendMessage(kSelectionMessage,
                                             reinterpret_cast<WPARAM>(m_selected->GetName()),
                                             reinterpret_cast<LPARAM>(m_selected));
                    OnSelChanged(m_selected->GetName(), m_selected);
                }
            } else if (key != VK_HOME && key != VK_END) {
                KeyStep(key, false);
            }
        }
    }
    return true;
}

BOOL UITreeCtrl::PreTranslateMessage(MSG* message) {
    // The tip control sees mouse messages just through this relay, so it comes before any early
    // return for keys.
    PKRRelayMouseToTip(m_tip, message, GetSafeHwnd(), m_tipLabel, POINT{});
    if (m_focus && message->hwnd == GetSafeHwnd()) {
        const UINT key = static_cast<UINT>(message->wParam);
        if (message->message == WM_KEYDOWN) {
            // Bit 30 of lParam says that the key was already down, which marks an automatic
            // repeat.
            const bool repeat = (message->lParam & (LPARAM(1) << 30)) != 0;
            if (OnKeyDown(key, repeat)) {
                // TRUE ends the message here, so a handled key is not dispatched to the window.
                return TRUE;
            }
        } else if (message->message == WM_KEYUP) {
            if (OnKeyUp(key)) {
                return TRUE;
            }
        }
    }
    return UIDropScrollWnd::PreTranslateMessage(message);
}

// ---- Tips ----

void UITreeCtrl::UpdateTipRect() {
    // The tip's tool is a fixed rectangle, so this has to run again whenever the client area
    // changes.
    PKRCoverClientWithTip(m_tip, this, kToolId);
}

// Supplies a text just for a hot row whose name is cut off. The label rectangle is cleared first,
// so leaving without a text also makes OnToolTipShow decline.
void UITreeCtrl::OnToolTipNeedText(NMTTDISPINFOW* info) {
    m_tipLabel = RECT{};
    m_tipText.clear();
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    UITreeNode* node = HitTest(cursor.x, cursor.y, nullptr, nullptr);
    if (node && node == m_hot && node->GetName()) {
        HDC dc = ::Velmora::GetDC(GetSafeHwnd());
        RECT measured = node->GetTextRect();
        // Starts from zero width, and DT_CALCRECT then extends the right edge to the full length
        // of the name.
        measured.right = measured.left;
        HGDIOBJ font = SelectObject(dc, HGDIOBJ(PKRUIFonts::GetInstance()->GetNormalFont()));
        DrawTextW(dc, node->GetName(), -1, &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, font);
        ::Velmora::ReleaseDC(GetSafeHwnd(), dc);
        const RECT row = node->GetRect();
        const CPoint scroll = GetScrollPosition();
        OffsetRect(&measured, row.left - scroll.x, row.top - scroll.y);
        RECT client{};
        GetClientRect(&client);
        const RECT box = node->GetTextRect();
        // The name is cut when it passes the client's edge or its own text box. With a box from 20
        // to 80 and a name 100 wide, the measured right edge of 120 is past 80 and the tip
        // appears.
        const bool cut = measured.right > client.right || measured.right > row.left + box.right - scroll.x;
        if (cut) {
            m_tipLabel = measured;
            m_tipText = node->GetName();
        }
    }
    // The tip gets a pointer, not a copy, so the text lives in a member that outlasts this call.
    info->lpszText = m_tipText.empty() ? nullptr : m_tipText.data();
}

bool UITreeCtrl::OnToolTipShow() {
    if (IsRectEmpty(&m_tipLabel)) {
        return false;
    }
    // Puts the tip over the cut label itself, so the full name seems to continue in place.
    RECT screen = m_tipLabel;
    ClientToScreen(&screen);
    if (PKREnvironment::GetInstance().GetViewFlag() == 0) {
        screen.left -= 3;
        screen.top -= 2;
    }
    m_tip.SetWindowPos(nullptr, screen.left, screen.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

bool UITreeCtrl::OnToolTipPop() {
    return true;
}

// ---- Drag and drop ----

UINT UITreeCtrl::RegisterDragFormat() {
    // Needs the window handle, so WM_CREATE is the earliest moment for it.
    m_dragFormat = PKRRegisterDragCredit(GetSafeHwnd());
    return m_dragFormat;
}

// Excludes null and the hidden root. Subclasses narrow this further.
bool UITreeCtrl::CanDragNode(UITreeNode* node) {
    return node && node->m_parent != nullptr;
}

bool UITreeCtrl::HasDragFormat(COleDataObject* data) const {
    // A format of 0 means that nothing was registered, and then no drag is accepted.
    return data && m_dragFormat != 0 && data->IsDataAvailable(static_cast<CLIPFORMAT>(m_dragFormat));
}

// Turns a point into the parent and position that Link expects. It does not judge whether the
// place is allowed, which is up to CanDropAt.
bool UITreeCtrl::DropTarget(int x, int y, UITreeNode** parent, UITreeNode** position) {
    int zone = 0;
    UITreeNode* p = HitTest(x, y, &zone, nullptr);
    if (!p) {
        return false;
    }
    // The upper edge means directly below the row above. With A open over A1 and A2 and then B,
    // the upper edge of B puts the node after A2 inside A, not between A and B. If the row above
    // is the parent, or there is none, the node becomes the first child.
    if (zone == 0) {
        UITreeNode* v = UITreePreviousVisible(p);
        if (!v || v == p->m_parent) {
            *parent = p->m_parent;
            *position = PKR_TVI_FIRST;
        } else {
            *parent = v->m_parent;
            *position = v;
        }
    } else if (zone == 1) {
        // Below an open node comes its first child, so the node goes there. Below a closed node or
        // a leaf it becomes the next sibling.
        UITreeNode* n = UITreeNextVisible(p);
        if (n && !p->m_children.empty() && n == p->m_children.front().get()) {
            *parent = p;
            *position = PKR_TVI_FIRST;
        } else {
            *parent = p->m_parent;
            *position = p;
        }
    } else {
        *parent = p;
        *position = PKR_TVI_LAST;
    }
    return true;
}

// Answers whether the drop is possible and, as a side effect, moves or removes the insertion mark,
// so each call may repaint.
bool UITreeCtrl::CanDropAt(DWORD, int x, int y) {
    int zone = 0;
    UITreeNode* p = HitTest(x, y, &zone, nullptr);
    UITreeNode* s = m_dragSource;
    bool allowed = p != nullptr && s != nullptr;
    UITreeNode* q = nullptr;
    if (allowed) {
        // The row below which the node would land, or the node that would take it in as a child.
        q = zone == 0 ? UITreePreviousVisible(p) : p;
        if (!q) {
            // Above the first row: the place before the first top-level node.
            q = m_root.get();
        }
        allowed = q != s;
        if (allowed && zone != 2) {
            // The drop would put the node directly below the row it already follows, so nothing
            // would change.
            allowed = !(q == UITreePreviousSibling(s) && q == UITreePreviousVisible(s));
        }
        // A node cannot go into its own subtree: MoveNode would cut it off together with its new
        // parent.
        allowed = allowed && !UITreeIsAncestorOrSelf(s, q);
        if (allowed && zone == 2) {
            // A drop onto the middle of its own parent is refused.
            allowed = q != s->m_parent;
        }
        // The node is already the first child there. With the root as reference this also covers
        // the first top-level node.
        allowed = allowed && !(!q->m_children.empty() && q->m_children.front().get() == s);
        if (allowed && m_maxDepth != 0) {
            UITreeNode* parent = nullptr;
            UITreeNode* position = nullptr;
            allowed = DropTarget(x, y, &parent, &position) &&
                      CanInsertAt(UITreeSubtreeHeight(s) + 1, parent, position);
        }
    }
    // Edge zones show the mark on the row boundary. A drop into the middle has none, because
    // OnDragOver highlights the row instead.
    if (allowed && zone != 2) {
        const int markY = zone == 0 ? p->GetRect().top : p->GetRect().bottom;
        if (!m_insertMark || m_insertMarkY != markY) {
            m_insertMark = true;
            m_insertMarkY = markY;
            Repaint();
        }
    } else if (m_insertMark) {
        m_insertMark = false;
        Repaint();
    }
    return allowed;
}

void UITreeCtrl::CreateDragImage() {
    DestroyDragImage();
    if (!m_dragSource) {
        return;
    }
    const RECT row = m_dragSource->GetRect();
    m_dragImage = std::make_unique<TImage>();
    if (!m_dragImage->Create(row.right - row.left, row.bottom - row.top, 24)) {
        m_dragImage.reset();
        return;
    }
    HDC dc = m_dragImage->GetDC();
    // Passing the row's own corner as the scroll position puts it at the image's origin, wherever
    // the tree is scrolled.
    m_dragSource->Draw(dc, PKRColorScheme::GetInstance()->GetColor(u"CR_BASIC_WHITE"), m_textColour,
                       POINT{row.left, row.top}, GetIndentX(m_dragSource));
    m_dragWindow = std::make_unique<UIDragImageWnd>();
    m_dragWindow->Create(m_dragImage.get(), this, m_hotSpot.x, m_hotSpot.y, m_background);
}

// The window was given a pointer to the image, so it goes first and the image after it. Calling
// this twice does no harm, which several end paths rely on.
void UITreeCtrl::DestroyDragImage() {
    if (m_dragWindow) {
        if (m_dragWindow->GetSafeHwnd()) {
            m_dragWindow->DestroyWindow();
        }
        m_dragWindow.reset();
    }
    m_dragImage.reset();
}

void UITreeCtrl::StartDrag() {
    // Cleared before the drag, so that later mouse moves do not start another and the selection is
    // drawn normally again.
    m_dragPending = false;
    const CPoint scroll = GetScrollPosition();
    const RECT row = m_dragSource->GetRect();
    // The pointer's place inside the row, so the image hangs where it was picked up. A press at y
    // = 50 with a scroll of 100 on a row starting at 140 gives 10.
    m_hotSpot = POINT{m_pressPoint.x + scroll.x - row.left, m_pressPoint.y + scroll.y - row.top};
    ReleaseCapture();
    CreateDragImage();
    auto* data = new COleDataSource;
    // The one zero byte just announces the format. What is dragged is known from m_dragSource, so
    // a tree that did not start the drag has no source and CanDropAt refuses.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 1);
    data->CacheGlobalData(static_cast<CLIPFORMAT>(m_dragFormat), block);
    // Returns when the drag has ended. The handlers below run during this call, and OnDropEx may
    // already have moved the node.
    data->DoDragDrop(DROPEFFECT_MOVE);
    // The data source is reference counted, so it is released and not deleted.
    data->InternalRelease();
    DestroyDragImage();
    // A drag that was cancelled passes no drop handler, so the pressed look is cleared here as
    // well.
    if (m_pressedNode) {
        m_pressedNode->m_pressed = 0;
        m_pressedNode = nullptr;
    }
    Repaint();
}

DROPEFFECT UITreeCtrl::OnDragEnter(COleDataObject* data, DWORD, CPoint) {
    if (HasDragFormat(data)) {
        if (m_dragWindow && m_dragWindow->GetSafeHwnd()) {
            // OnDragLeave hides the image and clears the pressed row, so coming back restores
            // both. The window is shown without activating it, which keeps the focus where it is.
            m_dragWindow->ShowWindow(SW_SHOWNOACTIVATE);
            if (m_dragSource) {
                if (m_pressedNode && m_pressedNode != m_dragSource) {
                    m_pressedNode->m_pressed = 0;
                }
                m_pressedNode = m_dragSource;
                m_dragSource->m_pressed = 1;
            }
        }
        Repaint();
    }
    return DROPEFFECT_MOVE;
}

DROPEFFECT UITreeCtrl::OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) {
    if (!HasDragFormat(data)) {
        return DROPEFFECT_NONE;
    }
    int zone = 0;
    UITreeNode* node = HitTest(point.x, point.y, &zone, nullptr);
    DROPEFFECT effect = DROPEFFECT_NONE;
    if (CanDropAt(keyState, point.x, point.y)) {
        if (node != m_hot) {
            if (m_hot) {
                m_hot->m_highlighted = 0;
                InvalidateNode(m_hot);
            }
            m_hot = node;
        }
        if (node) {
            // The highlight means "into this node", so it is set for the middle zone. At the edges
            // the insertion mark shows the place.
            node->m_highlighted = zone == 2 ? 1 : 0;
            InvalidateNode(node);
        }
        effect = DROPEFFECT_MOVE;
    } else if (UITreeNode* lit = node ? node : m_hot) {
        lit->m_highlighted = 0;
        InvalidateNode(lit);
    }
    if (m_dragWindow && m_dragWindow->GetSafeHwnd()) {
        m_dragWindow->MoveTo(this, point);
    }
    // Paints at once, so that mark and highlight keep up with the pointer during the drag.
    UpdateWindow();
    return effect;
}

// Removes the traces of the drag and accepts nothing. The move itself is done by OnDropEx.
BOOL UITreeCtrl::OnDrop(COleDataObject*, DROPEFFECT, CPoint) {
    m_insertMark = false;
    Repaint();
    DestroyDragImage();
    return FALSE;
}

DROPEFFECT UITreeCtrl::OnDropEx(COleDataObject* data, DROPEFFECT, DROPEFFECT, CPoint point) {
    DROPEFFECT effect = DROPEFFECT_NONE;
    UITreeNode* parent = nullptr;
    UITreeNode* position = nullptr;
    // The place is checked again at the final point, and DropTarget then derives the same place
    // that the check was made for.
    if (HasDragFormat(data) && m_dragSource && CanDropAt(0, point.x, point.y) &&
        DropTarget(point.x, point.y, &parent, &position)) {
        UITreeNode* source = m_dragSource;
        // Moved without a redraw, because the new ancestors have to be opened first. The layout
        // follows, and then Select can scroll to a current rectangle.
        MoveNode(source, parent, position, false);
        if (m_pressedNode) {
            m_pressedNode->m_pressed = 0;
            m_pressedNode = nullptr;
        }
        ExpandPath(source);
        RecalcLayout();
        Select(source, true);
        effect = DROPEFFECT_MOVE;
    }
    if (m_hot) {
        m_hot->m_highlighted = 0;
    }
    m_insertMark = false;
    DestroyDragImage();
    // Refused drops come through here as well, so the view is brought up to date in both cases.
    RecalcLayout();
    Repaint();
    SetFocus();
    return effect;
}

void UITreeCtrl::OnDragLeave() {
    // Acts while the drag image is showing, so a second call finds nothing to do. The looks set
    // during the drag are taken back, and OnDragEnter sets them again if the pointer returns.
    if (m_dragWindow && m_dragWindow->GetSafeHwnd() && m_dragWindow->IsWindowVisible()) {
        m_dragWindow->ShowWindow(SW_HIDE);
        m_insertMark = false;
        if (m_pressedNode) {
            m_pressedNode->m_pressed = 0;
            m_pressedNode = nullptr;
        }
        if (m_hot) {
            m_hot->m_highlighted = 0;
            m_hot = nullptr;
        }
        Repaint();
        SetFocus();
    }
}

DROPEFFECT UITreeCtrl::OnDragScroll(DWORD, CPoint point) {
    RECT client{};
    GetClientRect(&client);
    const CPoint scroll = GetScrollPosition();
    POINT target{scroll.x, scroll.y};
    // The bands are 12 pixels wide and each call scrolls by 8. In a view 200 high, y up to 11
    // scrolls up, provided there is something above, and y from 189 scrolls down.
    if (point.y <= 11 && scroll.y > 0) {
        target.y -= 8;
    } else if (point.y > client.bottom - 12) {
        target.y += 8;
    }
    if (point.x <= 11 && scroll.x > 0) {
        target.x -= 8;
    } else if (point.x > client.right - 12) {
        target.x += 8;
    }
    if (target.x != scroll.x || target.y != scroll.y) {
        ScrollToPosition(
            POINT{std::max(0, static_cast<int>(target.x)), std::max(0, static_cast<int>(target.y))});
        Repaint();
    }
    return DROPEFFECT_NONE;
}

// ---- Messages ----

LRESULT UITreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = UIDropScrollWnd::WindowProc(message, wParam, lParam);
        // The base class failed to create the window, so nothing is attached to it.
        if (result == -1) {
            return result;
        }
        // Gives the scroll window a valid size before the first layout supplies the real one.
        SetScrollSizes(MM_TEXT, SIZE{1, 1}, SIZE{1, 1}, SIZE{1, 1});
        if (m_dragDrop) {
            RegisterDragFormat();
            m_dropTarget.SetHandler(this);
            m_dropTarget.Register(this);
        }
        if (m_tooltips && m_tip.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX)) {
            m_tip.ModifyStyleEx(0, WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT);
            m_tip.SendMessage(
                WM_SETFONT, static_cast<WPARAM>(HGDIOBJ(PKRUIFonts::GetInstance()->GetNormalFont()).Value()));
            RECT client{};
            GetClientRect(&client);
            // The callback text makes the tip ask through TTN_GETDISPINFOW, because the text
            // depends on the row under the pointer.
            m_tip.AddTool(this, LPSTR_TEXTCALLBACKW, &client, kToolId);
            m_tip.SetDelayTime(TTDT_INITIAL, 100);
        }
        return result;
    }
    case WM_DESTROY:
        if (m_leaveTimer) {
            KillTimer(kLeaveTimer);
            m_leaveTimer = 0;
        }
        if (m_dragDrop) {
            // The drop target is tied to the window handle and has to be withdrawn while that
            // still exists.
            m_dropTarget.Revoke();
        }
        break;
    case WM_SIZE: {
        // The bars' placing resizes the view again inside this message: a put-off request runs once
        // the outermost resize is done.
        ++m_sizeDepth;
        const LRESULT result = UIDropScrollWnd::WindowProc(message, wParam, lParam);
        // After the base class, which settles the client size that the row width depends on.
        RecalcLayout();
        UpdateTipRect();
        --m_sizeDepth;
        RECT client{};
        GetClientRect(&client);
        if (m_sizeDepth == 0 && m_ensurePending && !IsRectEmpty(&client)) {
            // The request is taken out of the members before it runs, as EnsureVisible may store a
            // new one or cause another resize.
            m_ensurePending = false;
            UITreeNode* node = m_ensureNode;
            m_ensureNode = nullptr;
            if (node) {
                EnsureVisible(node, m_ensureFlags);
            }
        }
        return result;
    }
    case WM_SHOWWINDOW:
        if (wParam && IsWindowVisible()) {
            m_ensurePending = false;
        }
        break;
    case WM_ERASEBKGND:
        // Claims the background as erased. Paint fills every part, and erasing before it would
        // flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(GetSafeHwnd(), &paint);
        Paint(dc);
        EndPaint(GetSafeHwnd(), &paint);
        return 0;
    }
    case WM_MOUSEMOVE:
        // The macros keep the sign, which matters while the mouse is captured and the pointer is
        // left of or above the window.
        OnMouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_LBUTTONDOWN:
        OnButtonDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_LBUTTONDBLCLK:
        OnDoubleClick(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_TIMER:
        if (wParam == kLeaveTimer) {
            OnLeaveTimer();
            return 0;
        }
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // PreTranslateMessage handles keys just while this flag is set.
        m_focus = message == WM_SETFOCUS;
        InvalidateNode(m_selected);
        break;
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return TRUE;
    case WM_KEYDOWN:
        // Keys reach the tree through PreTranslateMessage; the scroll window's keys are not its own.
        return 0;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Notifications from windows other than the tree's own tip go on to the base class.
        if (!header || !m_tip.GetSafeHwnd() || header->hwndFrom != m_tip.GetSafeHwnd()) {
            break;
        }
        if (header->code == TTN_GETDISPINFOW) {
            OnToolTipNeedText(reinterpret_cast<NMTTDISPINFOW*>(lParam));
            return 0;
        }
        if (header->code == TTN_SHOW) {
            // A nonzero answer tells the tip to stay where OnToolTipShow has put it. Zero lets it
            // take its default place.
            return OnToolTipShow() ? 1 : 0;
        }
        if (header->code == TTN_POP) {
            OnToolTipPop();
            return 0;
        }
        break;
    }
    default:
        break;
    }
    return UIDropScrollWnd::WindowProc(message, wParam, lParam);
}

} // namespace Velmora
