// The drag-and-drop list views, their element, the drop target button and the folder list.
#include "ReelcraftShell/DnDListViews.h"

#include "ReelcraftShell/UxStageCustom.h"

#include "Mfc/AfxOle.h"
#include "UiRuntime/Messages.h"
#include "os/GlobalMemory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Velmora {
namespace {

// Windows gives the same number for the same name throughout a session, so source and target need
// to agree only on the name. A failure gives 0, which Carries treats as "no format".
CLIPFORMAT Register(const char16_t* name) {
    return static_cast<CLIPFORMAT>(RegisterClipboardFormatW(name));
}

// Binds the right button's release of `item` (the folder list's element area or one of its folders)
// to "ShowContextMenu" of "FolderListView".
void BindContextMenu(CItem* item) {
    if (item == nullptr) {
        return;
    }
    // A sender already on the item is reused, so binding twice does not add a second one.
    auto* sender =
        dynamic_cast<CUxHookCommandSender*>(item->GetHookModule(CUxHookCommandSender::GetModuleName()));
    if (sender == nullptr) {
        // The unique_ptr hands the module to the item; the pointer kept here is only borrowed.
        sender =
            static_cast<CUxHookCommandSender*>(item->AddHookModule(std::make_unique<CUxHookCommandSender>()));
    }
    sender->SetCommand(u"RButtonUp", u"", {CUxCommand(u"FolderListView", u"ShowContextMenu", u"", u"", 0)});
}

} // namespace

// ---- the element ----

RlqUxDnDListViewElement::RlqUxDnDListViewElement(CLIPFORMAT format, CNodeData* overItemNode)
    : m_format(format), m_overItemNode(overItemNode) {
    AddDragProp(CRect(), CSize(3, 3));
}

RlqUxDnDListViewElement::~RlqUxDnDListViewElement() = default;

void RlqUxDnDListViewElement::GetClassNames(std::vector<CString>& names) {
    CUxItemListViewElement::GetClassNames(names);
    names.emplace_back(u"RlqUxDnDListViewElement");
}

BOOL RlqUxDnDListViewElement::ExistClassName(LPCTSTR className) {
    if (className != nullptr && CString(className) == u"RlqUxDnDListViewElement") {
        return TRUE;
    }
    return CUxItemListViewElement::ExistClassName(className);
}

// Marks the drag with one zero byte under the element's format. The drop targets here ask only
// whether a format is present, so the content carries no data. An element made with format 0
// builds its own name on the first drag and keeps the number for later ones.
void RlqUxDnDListViewElement::OnDragDrop(COleDataSource* source) {
    if (m_format == 0) {
        char pid[24];
        // The process id makes the name differ between running processes: name "Clip" in process
        // 4660 becomes "Clip0x1234".
        std::snprintf(pid, sizeof pid, "%#x", static_cast<unsigned>(GetCurrentProcessId()));
        CString name = m_nameText;
        // The digits are plain ASCII, so each char can be widened by a cast.
        for (const char* c = pid; *c != 0; ++c) {
            name += CString(std::u16string(1, static_cast<char16_t>(*c)).c_str());
        }
        m_format = Register(name.GetString());
    }
    // When the allocation fails, the drag goes on without this format. On success the data source
    // takes over the block, so it is not freed here.
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 1)) {
        source->CacheGlobalData(m_format, block);
    }
    CUxItemListViewElement::OnDragDrop(source);
}

// The over item is made on the first request to show it; a request to hide before that has nothing
// to do. Later calls reuse the same item.
void RlqUxDnDListViewElement::ShowOverItem(bool show) {
    if (m_overItem == nullptr) {
        if (!show) {
            return;
        }
        auto* over = new CUxItemPlain();
        if (!over->Create(this)) {
            delete over;
            return;
        }
        over->SetRect(CRect());
        if (m_overItemNode != nullptr) {
            over->XMLLoad(m_overItemNode);
        }
        m_overItem = over;
    }
    // Set on each call and after XMLLoad, so the over item covers the element's present size
    // whatever rectangle the node gave.
    m_overItem->SetRect(GetRectMyScale());
    m_overItem->SetVisible(show ? TRUE : FALSE);
}

// ---- the list view ----

RlqUxDnDListView::RlqUxDnDListView(bool acceptChapterElements)
    : m_ownFormat(Register(kDragCreditFormat)), m_acceptChapterElements(acceptChapterElements) {
    // Without chapter elements the format stays 0. NewListElement then passes 0 on, and each
    // element registers a name of its own when it is dragged.
    if (acceptChapterElements) {
        m_chapterFormat = Register(kChapterElementFormat);
    }
    AddFormat(XMLFORMAT{u"DragInserter",
                        [this](CNodeData& node) {
                            // The marker needs the element area. If that does not exist yet, the
                            // node is skipped and a later drag makes a bare marker.
                            MakeMarker();
                            if (m_marker != nullptr) {
                                m_marker->XMLLoad(&node);
                                // The node may have made the marker visible; it must stay hidden
                                // until something is dragged over the list.
                                m_marker->SetVisible(FALSE);
                            }
                        },
                        XMLNODE_ELEMENT,
                        {}});
}

RlqUxDnDListView::~RlqUxDnDListView() = default;

void RlqUxDnDListView::GetClassNames(std::vector<CString>& names) {
    CUxItemListView::GetClassNames(names);
    names.emplace_back(u"RlqUxDnDListView");
}

BOOL RlqUxDnDListView::ExistClassName(LPCTSTR className) {
    if (className != nullptr && CString(className) == u"RlqUxDnDListView") {
        return TRUE;
    }
    return CUxItemListView::ExistClassName(className);
}

// The format is registered once and kept when accept goes back to false. Elements already made
// keep the format they were given.
void RlqUxDnDListView::AcceptChapterElements(bool accept) {
    m_acceptChapterElements = accept;
    if (accept && m_chapterFormat == 0) {
        m_chapterFormat = Register(kChapterElementFormat);
    }
}

// The null node means that an over item of such an element would be a bare item with no scene
// content.
CItemListViewElement* RlqUxDnDListView::NewListElement() {
    auto* element = new RlqUxDnDListViewElement(m_chapterFormat, nullptr);
    element->AttachToStage(GetUxStage());
    return element;
}

// Accepts a null data object and the format 0 of a failed or skipped registration; both mean "not
// carried".
bool RlqUxDnDListView::Carries(COleDataObject* data, CLIPFORMAT format) {
    return data != nullptr && format != 0 && data->IsDataAvailable(format);
}

// Reports a drag result to the stage as a command with this list as its item. Without a stage the
// command is dropped silently.
void RlqUxDnDListView::SendDragCommand(LPCTSTR sender, LPCTSTR name, int number, LPCTSTR text1,
                                       LPCTSTR text2) {
    CUxStage* stage = GetUxStage();
    if (stage == nullptr) {
        return;
    }
    CUxHookCommandSender::CreateModule(this);
    stage->OnCommand(CUxCommand(sender, name, text1, text2, number, this));
}

void RlqUxDnDListView::OnUxListViewElementTextChanged(int index, LPCTSTR text1, LPCTSTR text2) {
    SendDragCommand(u"RlqUxDnDListView", u"TextChanged", index, text1, text2);
}

// Can be called at any time: it makes the marker once, and does nothing while the element area is
// missing, so the next call tries again.
void RlqUxDnDListView::MakeMarker() {
    CItem* area = GetElementArea();
    if (m_marker != nullptr || area == nullptr) {
        return;
    }
    auto* marker = new CUxItemPlain();
    if (!marker->Create(area)) {
        delete marker;
        return;
    }
    marker->SetZOrderLevel(0, TRUE);
    // The marker must not catch the pointer, since it lies over the elements.
    marker->SetAcceptMouseEvent(FALSE);
    marker->SetVisible(FALSE);
    m_marker = marker;
}

void RlqUxDnDListView::HideMarker() {
    if (m_marker != nullptr) {
        m_marker->SetVisible(FALSE);
    }
}

// Turns a map point into the index an element would be inserted at. With a pitch of 100 by 80 and
// 4 per row, the point (250, 90) is row 1, column 2, so index 6. The result may exceed the element
// count; the caller handles that.
int RlqUxDnDListView::HitTestInsertIndex(CPoint mapPoint) const {
    int perRow = 0, rows = 0;
    GetElementRow(perRow, rows);
    const CSize pitch = GetElementRectSizeAddMarign();
    // A zero pitch would divide by zero below.
    if (pitch.cx <= 0 || pitch.cy <= 0) {
        return 0;
    }
    const int row = mapPoint.y / pitch.cy;
    const int column = std::max(0, mapPoint.x / pitch.cx);
    // A point right of the last column is held at perRow, which is the start of the next row:
    // x=450 in row 1 gives 4 + 4 = 8. Points above the first row count as row 0.
    const int index = std::min(perRow, column) + (row < 0 ? 0 : row * perRow);
    return std::max(0, index);
}

void RlqUxDnDListView::UpdateInsertMarker(DROPEFFECT effect, CPoint point) {
    if (effect == DROPEFFECT_NONE) {
        return;
    }
    MakeMarker();
    if (m_marker == nullptr) {
        return;
    }
    const CSize pitch = GetElementRectSizeAddMarign();
    // The half pitch added to x turns "which element" into "nearest gap". With a pitch of 100,
    // x=30 becomes 80 and stays before element 0, while x=60 becomes 110 and goes before element
    // 1.
    const int index =
        HitTestInsertIndex(ListViewPoint2MapScalePoint(CPoint(point.x + pitch.cx / 2, point.y)));
    const int count = GetElementCount();
    // An empty list has no element to take the marker's position from.
    if (count == 0) {
        return;
    }
    // Past the end the marker goes to the right edge of the last element. With 5 elements and
    // index 7, element 4 is the reference.
    const bool pastEnd = index >= count;
    CItemListViewElement* reference = GetElement(pastEnd ? count - 1 : index);
    if (reference == nullptr) {
        return;
    }
    const CRect rect = reference->GetRect();
    const int x = pastEnd ? rect.right : rect.left;
    // The marker is two pixels wide and ends at x, so it lies just left of the insertion edge.
    m_marker->SetRect(CRect(x - 2, rect.top, x, rect.bottom));
    m_marker->SetVisible(TRUE);
}

// The base class answers first, then the list's own format overrides that with a move. The marker
// is updated last because it depends on the final effect.
DROPEFFECT RlqUxDnDListView::OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) {
    DROPEFFECT effect = CUxItemListView::OnDragOver(data, keyState, point);
    if (Carries(data, m_ownFormat)) {
        effect = DROPEFFECT_MOVE;
    }
    UpdateInsertMarker(effect, point);
    return effect;
}

// Only hides the marker and accepts; no command is sent from here. RlqUxFolderListView::OnDrop
// builds on this for its reorder case.
int RlqUxDnDListView::OnDrop(COleDataObject*, DROPEFFECT, CPoint) {
    HideMarker();
    return 1;
}

void RlqUxDnDListView::OnDragLeave() {
    HideMarker();
}

// ---- the drop target button ----

RlqUxDndTargetButton::RlqUxDndTargetButton(CLIPFORMAT format)
    : m_format(format != 0 ? format : Register(kDragCreditFormat)) {
    SetDropTarget(TRUE);
}

void RlqUxDndTargetButton::GetClassNames(std::vector<CString>& names) {
    CUxItemButton::GetClassNames(names);
    names.emplace_back(u"RlqUxDndTargetButton");
}

BOOL RlqUxDndTargetButton::ExistClassName(LPCTSTR className) {
    if (className != nullptr && CString(className) == u"RlqUxDndTargetButton") {
        return TRUE;
    }
    return CUxItemButton::ExistClassName(className);
}

DROPEFFECT RlqUxDndTargetButton::OnDragOver(COleDataObject* data, DWORD, CPoint) {
    return m_format != 0 && data != nullptr && data->IsDataAvailable(m_format) ? DROPEFFECT_MOVE
                                                                               : DROPEFFECT_NONE;
}

// The dropped data is not looked at. The command tells its receiver only that a drop happened and,
// through the item, on which button.
int RlqUxDndTargetButton::OnDrop(COleDataObject*, DROPEFFECT, CPoint) {
    if (CUxStage* stage = GetUxStage()) {
        CUxHookCommandSender::CreateModule(this);
        stage->OnCommand(CUxCommand(u"RlqUxDndTargetButton", u"OnDrop", u"", u"", 0, this));
    }
    return 1;
}

// ---- the folder list ----

RlqUxFolderListView::RlqUxFolderListView() : m_folderFormat(Register(kFolderElementFormat)) {
    AddFormat(XMLFORMAT{u"OverItem",
                        [this](CNodeData& node) {
                            // The node's address is kept and given to each element made later, so
                            // the node must outlive them.
                            m_overItemNode = &node;
                            // The scene is read as XML: the node is tried once on an item of its own.
                            auto* probe = new CUxItemPlain();
                            if (probe->Create(this)) {
                                probe->XMLLoad(&node);
                                // A created item belongs to its parent and leaves through Destroy;
                                // the branch below deletes one that was never attached.
                                probe->Destroy();
                            } else {
                                delete probe;
                            }
                        },
                        XMLNODE_ELEMENT,
                        {}});
}

RlqUxFolderListView::~RlqUxFolderListView() = default;

// The chain starts at CUxItemListView, so the name of the direct base has to be added by hand.
// ExistClassName follows the same pattern.
void RlqUxFolderListView::GetClassNames(std::vector<CString>& names) {
    CUxItemListView::GetClassNames(names);
    names.emplace_back(u"RlqUxDnDListView");
    names.emplace_back(u"RlqUxFolderListView");
}

BOOL RlqUxFolderListView::ExistClassName(LPCTSTR className) {
    // A null name becomes empty and matches neither class; the base still gets the original
    // pointer.
    const CString name(className ? className : u"");
    if (name == u"RlqUxDnDListView" || name == u"RlqUxFolderListView") {
        return TRUE;
    }
    return CUxItemListView::ExistClassName(className);
}

CItemListViewElement* RlqUxFolderListView::NewListElement() {
    auto* element = new RlqUxDnDListViewElement(m_folderFormat, m_overItemNode);
    element->AttachToStage(GetUxStage());
    // A right click on a folder is one on the element area it lies in.
    BindContextMenu(element);
    return element;
}

// Elements bind their own context menu in NewListElement. This covers the free space between and
// below them.
void RlqUxFolderListView::OnCreateEnd() {
    RlqUxDnDListView::OnCreateEnd();
    BindContextMenu(GetElementArea());
}

// With true, the over item shows on folders under the mouse and is hidden on the others; with
// false it is hidden everywhere. Elements of another class are skipped by the cast.
void RlqUxFolderListView::ShowOverItems(bool underMouseOnly) {
    for (int i = 0; i < GetElementCount(); ++i) {
        if (auto* element = dynamic_cast<RlqUxDnDListViewElement*>(GetElement(i))) {
            element->ShowOverItem(underMouseOnly && element->IsMouseInRect());
        }
    }
}

// A dragged folder is accepted anywhere, since it only changes the order. An item in the list's
// own format needs a folder under the mouse to drop into. Anything else is left to the base list.
DROPEFFECT RlqUxFolderListView::OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) {
    if (Carries(data, m_folderFormat)) {
        return DROPEFFECT_MOVE;
    }
    if (Carries(data, m_ownFormat)) {
        if (GetElementCount() == 0) {
            return DROPEFFECT_NONE;
        }
        bool underMouse = false;
        for (int i = 0; i < GetElementCount(); ++i) {
            underMouse = underMouse || GetElement(i)->IsMouseInRect();
        }
        // Called before the early return, so the highlight also goes out when the pointer leaves
        // the last folder for free space.
        ShowOverItems(true);
        if (!underMouse) {
            return DROPEFFECT_NONE;
        }
    }
    return RlqUxDnDListView::OnDragOver(data, keyState, point);
}

// The own format means "put into this folder", the folder format means "reorder". Data with
// neither is refused with 0. Unlike in OnDragOver, the own format is tested first here.
int RlqUxFolderListView::OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) {
    int answer = 0;
    if (Carries(data, m_ownFormat)) {
        answer = 1;
        const CPoint map = ListViewPoint2MapScalePoint(point);
        // Stays -1 when the drop hits no folder. The drop then still answers 1, but no command
        // goes out.
        int target = -1;
        for (int i = 0; i < GetElementCount(); ++i) {
            if (GetElement(i)->GetRect().PtInRect(map)) {
                target = i;
            }
        }
        if (target >= 0) {
            // The receiver must match the command name exactly as spelled here.
            SendDragCommand(u"RlqUxFolderListView", u"ElementDroped", target);
        }
    } else if (Carries(data, m_folderFormat)) {
        answer = RlqUxDnDListView::OnDrop(data, effect, point);
        SendDragCommand(u"RlqUxFolderListView", u"OrderChanged",
                        GetReplaceInsertIndex(ListViewPoint2MapScalePoint(point)));
    }
    // Runs after both branches, so no folder stays highlighted whatever was dropped.
    ShowOverItems(false);
    return answer;
}

void RlqUxFolderListView::OnDragLeave() {
    ShowOverItems(false);
    HideMarker();
}

// Makes the three classes available to scenes by name. A list made this way starts without chapter
// elements, and the 0 given to the button selects the kDragCreditFormat name.
void RegisterDnDListClasses() {
    CUxClassFactoryCustom::RegisterItemClass(
        u"RlqUxDnDListView", [] { return static_cast<CUxItem*>(new RlqUxDnDListView(false)); });
    CUxClassFactoryCustom::RegisterItemClass(
        u"RlqUxDndTargetButton", [] { return static_cast<CUxItem*>(new RlqUxDndTargetButton(0)); });
    CUxClassFactoryCustom::RegisterItemClass(u"RlqUxFolderListView",
                                             [] { return static_cast<CUxItem*>(new RlqUxFolderListView()); });
}

} // namespace Velmora
