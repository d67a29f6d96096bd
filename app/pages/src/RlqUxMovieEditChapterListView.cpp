// The chapter list of the movie pages.
#include "ReelcraftPages/RlqUxMovieEditChapterListView.h"

#include "ReelcraftShell/DnDListViews.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "FormatShifter/LImageGeneratorWrapper.h"
#include "Items/ItemControls.h"
#include "Mfc/AfxOle.h"
#include "Shell/Shell.h"
#include "UiRuntime/Clipboard.h"
#include "os/GlobalMemory.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace Velmora {
namespace {
// The order here sets the order of m_capsuleFormats, since the constructor registers name i into
// slot i. Its loop bound is a literal 4, so a name added here needs that bound and the member
// array to grow with it.
constexpr const char16_t* kCapsuleFormatNames[4] = {u"HarboraCapsuleTape", u"HarboraCapsuleList",
                                                    u"HarboraCapsuleMulti", u"HarboraCapsuleNotPlay"};
// A combine button: 38 by 18, centred on the gap below the elements.
constexpr int kCombineHalfWidth = 19;
// Both offsets count down from an element's bottom edge, and their difference is the button
// height: 22 - 4 = 18.
constexpr int kCombineTop = 4;
constexpr int kCombineBottom = 22;
// A Multi block is an 8-byte header whose first four bytes are the record count, then 8-byte
// records that each begin with a four-byte id.
constexpr size_t kMultiHeader = 8;
constexpr size_t kMultiRecord = 8;

// Compares without regard to case; a null class name matches nothing.
bool NamedOneOf(LPCTSTR className, std::initializer_list<const char16_t*> names) {
    if (className == nullptr) {
        return false;
    }
    for (const char16_t* name : names) {
        if (CString(className).CompareNoCase(name) == 0) {
            return true;
        }
    }
    return false;
}

// Reads four bytes lowest first, whatever their alignment: 01 02 00 00 gives 513. Each byte is
// widened to unsigned before the shift, so a high bit in the last one cannot land in a sign bit.
// The caller must have checked that four bytes are there.
uint32_t Word(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}
} // namespace

// ---- the element ----

RlqUxMovieEditChapterListViewElement::RlqUxMovieEditChapterListViewElement(CLIPFORMAT chapterFormat)
    : RlqUxDnDListViewElement(chapterFormat, nullptr) {}

RlqUxMovieEditChapterListViewElement::~RlqUxMovieEditChapterListViewElement() {
    // The icon may already have been destroyed elsewhere, so the pointer is tested for a live item
    // before it is used.
    if (m_titlerIcon != nullptr && CItem::IsLiveItem(m_titlerIcon)) {
        m_titlerIcon->Destroy();
    }
}

void RlqUxMovieEditChapterListViewElement::GetClassNames(std::vector<CString>& names) {
    RlqUxDnDListViewElement::GetClassNames(names);
    names.emplace_back(u"RlqUxMovieEditChapterListViewElement");
}

BOOL RlqUxMovieEditChapterListViewElement::ExistClassName(LPCTSTR className) {
    return NamedOneOf(className, {u"RlqUxMovieEditChapterListViewElement"}) ||
           RlqUxDnDListViewElement::ExistClassName(className);
}

void RlqUxMovieEditChapterListViewElement::SetTitlerIcon(CNodeData* node) {
    // The old icon goes in and the returned pointer takes its place, so the destructor only ever
    // deals with the latest one.
    m_titlerIcon = ReplaceTitlerIcon(*this, node, m_titlerIcon);
}

// ---- the list ----

RlqUxMovieEditChapterListView::RlqUxMovieEditChapterListView() : RlqUxDnDListView(true) {
    // Its own chapters are what a drag of the list moves.
    SetDragFormat(GetChapterFormat());
    // The handlers capture this and so must not outlive the list. This one also keeps the address
    // of the node, which RefreshItems loads into each new button later; the node has to stay alive
    // as long as buttons can be made.
    AddFormat(XMLFORMAT{u"CombineButtonState",
                        [this](CNodeData& node) {
                            m_combineNode = &node;
                            CheckButtonTemplate(GetElementArea() ? GetElementArea() : this, node, true);
                        },
                        XMLNODE_ELEMENT,
                        {}});
    // Only the text "1" turns the buttons on; any other value, "true" included, turns them off.
    AddFormat(XMLFORMAT{
        u"CombineButtonVisible",
        [this](CNodeData& node) { m_combineVisible = CString(node.GetText()).CompareNoCase(u"1") == 0; },
        XMLNODE_VALUE,
        {}});
    AddFormat(XMLFORMAT{u"TitlerIcon",
                        [this](CNodeData& node) {
                            m_titlerIconNode = &node;
                            CheckButtonTemplate(GetElementArea() ? GetElementArea() : this, node, false);
                        },
                        XMLNODE_ELEMENT,
                        {}});
    AddFormat(XMLFORMAT{u"TitlerIconVisible", [](CNodeData&) {}, XMLNODE_VALUE, {}});
    for (size_t i = 0; i < 4; ++i) {
        // Windows returns the same id for the same name in every process of the session, which is
        // how a drag from another program is recognised. Registered ids fit in 16 bits, so the
        // cast loses nothing.
        m_capsuleFormats[i] = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(kCapsuleFormatNames[i]));
    }
}

RlqUxMovieEditChapterListView::~RlqUxMovieEditChapterListView() {
    for (RlqUxItemButtonEx* button : m_combineButtons) {
        if (CItem::IsLiveItem(button)) {
            button->Destroy();
        }
    }
    m_combineButtons.clear();
}

void RlqUxMovieEditChapterListView::GetClassNames(std::vector<CString>& names) {
    RlqUxDnDListView::GetClassNames(names);
    names.emplace_back(u"RlqUxMovieEditChapterListView");
}

BOOL RlqUxMovieEditChapterListView::ExistClassName(LPCTSTR className) {
    return NamedOneOf(className, {u"RlqUxMovieEditChapterListView"}) ||
           RlqUxDnDListView::ExistClassName(className);
}

CItemListViewElement* RlqUxMovieEditChapterListView::NewListElement() {
    // Elements carry the same format that OnDrop tests to tell a reordering from a drop from
    // outside.
    return new RlqUxMovieEditChapterListViewElement(m_chapterFormat);
}

void RlqUxMovieEditChapterListView::OnCreateEnd() {
    RlqUxDnDListView::OnCreateEnd();
    SetDropTarget(TRUE);
    if (CItem* area = GetElementArea()) {
        auto* holder = dynamic_cast<CUxItem*>(area);
        // A right-button release over the element area becomes a ShowContextMenu command. Without
        // an area, or if it is not a CUxItem, the hook is left out and the rest of the list still
        // works.
        if (CUxHookCommandSender* sender = holder ? CUxHookCommandSender::CreateModule(holder) : nullptr) {
            sender->SetCommand(u"RButtonUp", u"ThumbnailViewer", u"ShowContextMenu", u"", u"", 0);
        }
    }
}

// The index and the list itself travel with the command. With no stage attached the command is
// dropped silently.
void RlqUxMovieEditChapterListView::SendChapterCommand(LPCTSTR name, int index) {
    if (CUxStage* stage = GetUxStage()) {
        stage->OnCommand(CUxCommand(kCommandTarget, name, u"", u"", index, this));
    }
}

std::vector<uint32_t> RlqUxMovieEditChapterListView::ReadCapsuleDrop(CapsuleDropKind kind, const void* bytes,
                                                                     size_t size) {
    std::vector<uint32_t> ids;
    const auto* data = static_cast<const uint8_t*>(bytes);
    // Every kind needs at least one whole four-byte word; a null or shorter block gives an empty
    // list.
    if (data == nullptr || size < 4) {
        return ids;
    }
    if (kind != CapsuleDropKind::Multi) {
        ids.push_back(Word(data));
        return ids;
    }
    // The count is the sender's word: no more records are read than the block holds.
    const size_t claimed = Word(data);
    // The size test comes first because the subtraction is unsigned and would wrap for a block of
    // 4 to 7 bytes. A block of 24 bytes holds (24 - 8) / 8 = 2 records, so a claimed count of 5 is
    // cut to 2.
    const size_t held = size >= kMultiHeader ? (size - kMultiHeader) / kMultiRecord : 0;
    const size_t count = std::min(claimed, held);
    for (size_t i = 0; i < count; ++i) {
        ids.push_back(Word(data + kMultiHeader + i * kMultiRecord));
    }
    return ids;
}

bool RlqUxMovieEditChapterListView::IsDroppableMovie(const CString& path) {
    // A file that cannot be opened for reading is refused before its type is looked at.
    std::ifstream probe(std::filesystem::path(path.Str()), std::ios::binary);
    if (!probe) {
        return false;
    }
    if (LImageGeneratorWrapper::GetImageTypeMovieOnly(path.GetString()) != 0) {
        return true;
    }
    // When the image library does not know the file, the text after the last dot decides:
    // "show.dvr-ms" gives "dvr-ms". A path without a dot gives an empty extension, which matches
    // none of the three.
    const int dot = path.ReverseFind(u'.');
    const CString extension = dot >= 0 ? path.Mid(dot + 1) : CString();
    return extension.CompareNoCase(u"dvr-ms") == 0 || extension.CompareNoCase(u"wmv") == 0 ||
           extension.CompareNoCase(u"asf") == 0;
}

std::vector<CString> RlqUxMovieEditChapterListView::ReadDroppedPaths(COleDataObject* data) {
    std::vector<CString> paths;
    HGLOBAL block = data != nullptr ? data->GetGlobalData(CF_HDROP) : HGLOBAL{};
    if (!block) {
        return paths;
    }
    // Index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileW(block, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The length leaves out the terminating null, so a path of 5 characters needs a buffer of
        // 6 and is cut back to 5 after the call.
        const UINT length = DragQueryFileW(block, i, nullptr, 0);
        std::u16string path(length + 1, u'\0');
        if (DragQueryFileW(block, i, path.data(), length + 1) != 0) {
            path.resize(length);
            paths.emplace_back(path.c_str());
        }
    }
    // The block from GetGlobalData belongs to the caller. The paths have been copied by now, so it
    // can go.
    GlobalFree(block);
    return paths;
}

DROPEFFECT RlqUxMovieEditChapterListView::OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) {
    // The list's own chapters, with the insertion marker where they would go.
    DROPEFFECT effect = RlqUxDnDListView::OnDragOver(data, keyState, point);
    // The marker is updated below only when the base class has declined the drag, so its own
    // placement is not overwritten.
    if (effect != DROPEFFECT_NONE || data == nullptr) {
        return effect;
    }
    effect = DropEffectOf(data);
    UpdateInsertMarker(effect, point);
    return effect;
}

DROPEFFECT RlqUxMovieEditChapterListView::DropEffectOf(COleDataObject* data) {
    if (Carries(data, CF_HDROP)) {
        const std::vector<CString> paths = ReadDroppedPaths(data);
        // One movie among the files is enough to accept the drag. Files decide the matter alone:
        // the capsule formats are not consulted when CF_HDROP is present.
        const bool movie = std::any_of(paths.begin(), paths.end(), &IsDroppableMovie);
        return movie ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    // A drag of programs that cannot be played is refused.
    for (CapsuleDropKind kind : {CapsuleDropKind::List, CapsuleDropKind::Tape, CapsuleDropKind::Multi}) {
        if (Carries(data, GetCapsuleFormat(kind))) {
            return DROPEFFECT_COPY;
        }
    }
    return DROPEFFECT_NONE;
}

bool RlqUxMovieEditChapterListView::ReadCapsules(COleDataObject* data) {
    // Cleared first, so a drop that yields nothing does not leave the ids of an earlier one
    // behind.
    m_droppedCapsules.clear();
    for (CapsuleDropKind kind :
         {CapsuleDropKind::Tape, CapsuleDropKind::List, CapsuleDropKind::Multi, CapsuleDropKind::NotPlay}) {
        if (!Carries(data, GetCapsuleFormat(kind))) {
            continue;
        }
        HGLOBAL block = data->GetGlobalData(GetCapsuleFormat(kind));
        if (!block) {
            // A format that is offered but gives no block is passed over for the next; the first
            // block obtained ends the search, even if it holds no ids.
            continue;
        }
        const void* bytes = GlobalLock(block);
        // The ids are copied out while the block is locked. If the lock fails, the size is given
        // as 0 and the result is empty.
        m_droppedCapsules = ReadCapsuleDrop(kind, bytes, bytes != nullptr ? GlobalSize(block) : 0);
        GlobalUnlock(block);
        GlobalFree(block);
        return true;
    }
    return false;
}

int RlqUxMovieEditChapterListView::OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) {
    HideMarker();
    const CSize element = GetElementRectSizeAddMarign();
    // Half an element is added so that the index changes at an element's middle instead of its
    // edge: with a width of 100, a drop at x = 60 is looked up at 110.
    const CPoint shifted(point.x + element.cx / 2, point.y);
    int index = GetReplaceInsertIndex(ListViewPoint2MapScalePoint(shifted));
    if (Carries(data, m_chapterFormat)) {
        if (index >= 0) {
            index = std::min(index, GetElementCount());
            std::vector<int> selected;
            GetSelectedElementIndices(selected);
            std::vector<CItemListViewElement*> moved;
            for (int from : selected) {
                // Pointers are gathered before anything moves, because each move can change the
                // indices of the others. The target is likewise worked out again from where the
                // last chapter landed.
                moved.push_back(GetElement(from));
            }
            // In their order, each behind the one moved before it.
            int target = index;
            for (CItemListViewElement* chapter : moved) {
                MoveElement(GetElementIndex(chapter), target);
                target = GetElementIndex(chapter) + 1;
            }
            RefreshItems();
        }
        SendChapterCommand(u"OrderChanged", index);
        return 1;
    }
    if (!Carries(data, CF_HDROP)) {
        const bool taken = ReadCapsules(data);
        SendChapterCommand(u"OnVideoCapsuleDroped", index);
        return taken ? 1 : 0;
    }
    // The paths are stored before the command is sent, so they are in place when it is handled.
    m_droppedFiles = ReadDroppedPaths(data);
    SendChapterCommand(u"OnFileDroped", index);
    (void)effect;
    return 1;
}

void RlqUxMovieEditChapterListView::RefreshItems() {
    CUxItemListView::RefreshItems();
    if (!m_combineVisible) {
        return;
    }
    // All buttons are hidden, then one per gap is shown again. Going from 5 elements to 3 leaves
    // the first two of four buttons visible and keeps the others for reuse. An empty list gives -1
    // gaps, which the signed loop skips.
    for (RlqUxItemButtonEx* button : m_combineButtons) {
        button->SetVisible(FALSE);
    }
    CItem* area = GetElementArea();
    const int gaps = GetElementCount() - 1;
    for (int j = 0; j < gaps; ++j) {
        if (static_cast<size_t>(j) < m_combineButtons.size()) {
            m_combineButtons[static_cast<size_t>(j)]->SetVisible(TRUE);
            continue;
        }
        if (area == nullptr) {
            return;
        }
        auto* button = new (std::nothrow) RlqUxItemButtonEx();
        if (button == nullptr) {
            return;
        }
        if (!button->Create(area)) {
            delete button;
            return;
        }
        button->AttachToStage(GetUxStage());
        const CRect below = GetElement(j)->GetRect();
        // The button is centred on the element's right edge: right = 100 and bottom = 50 give left
        // 81, top 54, right 119, bottom 72.
        button->SetRect(CRect(below.right - kCombineHalfWidth, below.bottom + kCombineTop,
                              below.right + kCombineHalfWidth, below.bottom + kCombineBottom));
        if (m_combineNode != nullptr) {
            button->XMLLoad(m_combineNode);
        }
        if (CUxHookCommandSender* sender = CUxHookCommandSender::CreateModule(button)) {
            // The gap number is fixed in the command when the button is made, so button j must
            // stay at position j in m_combineButtons.
            sender->SetCommand(u"Click", kCommandTarget, u"Combine", u"", u"", j);
        }
        button->SetVisible(TRUE);
        m_combineButtons.push_back(button);
    }
}

void RegisterChapterListClasses() {
    // The string is the name under which the factory finds this class; each call of the lambda
    // makes a separate list.
    CUxClassFactoryCustom::RegisterItemClass(u"RlqUxMovieEditChapterListView", [] {
        return static_cast<CUxItem*>(new RlqUxMovieEditChapterListView());
    });
}

} // namespace Velmora
