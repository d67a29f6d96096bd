// The still edit page's still list.
#include "ReelcraftPages/RlqUxStillImageListView.h"

#include "FormatShifter/LImageGeneratorWrapper.h"
#include "Mfc/AfxOle.h"
#include "Shell/Shell.h"
#include "TBaseU/TImage.h"
#include "UiRuntime/Clipboard.h"

#include <algorithm>

namespace Velmora {
namespace {

// One name serves both the module's constructor and the lookup in OnCreateEnd, so the two must
// stay the same for the lookup to find a module already attached.
constexpr const char16_t* kRightClickHook = u"RlqStillListRightClick";

// The right button's release over the element area or an element sends ("ThumbnailViewer",
// "ShowContextMenu") with the element's reference (empty over the area) as the first text.
class StillRightClick : public CItemHookModule {
public:
    // The list is held by reference, so a module must not outlive the list it was made for.
    explicit StillRightClick(RlqUxStillImageListView& list)
        : CItemHookModule(kRightClickHook), m_list(list) {}
    // A null event name counts as an empty one and is ignored.
    void OnItemEvent(CItem* item, LPCTSTR event, CPoint) override {
        if (CString(event ? event : u"") != u"RButtonUp") {
            return;
        }
        CUxStage* stage = m_list.GetUxStage();
        if (stage == nullptr) {
            return;
        }
        auto* element = dynamic_cast<CItemListViewElement*>(item);
        const CString reference = element ? CUxHookCommandSender::ItemPtr2String(element) : CString();
        // The sender is the list, even when an element was clicked; the element is known only by
        // its reference text.
        stage->OnCommand(CUxCommand(u"ThumbnailViewer", u"ShowContextMenu", reference, u"", 0, &m_list));
    }

private:
    RlqUxStillImageListView& m_list;
};

// The dropped paths of a shell drop.
std::vector<std::u16string> DroppedPaths(COleDataObject* data) {
    // GetGlobalData hands over a block that the caller must free, so it is freed here even if
    // locking fails. Null data or data without files gives an empty vector.
    std::vector<std::u16string> paths;
    HGLOBAL block = data ? data->GetGlobalData(CF_HDROP) : nullptr;
    if (block == nullptr) {
        return paths;
    }
    if (const void* bytes = GlobalLock(block)) {
        ReadDropFiles(bytes, GlobalSize(block), paths);
        GlobalUnlock(block);
    }
    GlobalFree(block);
    return paths;
}

bool IsStillPicture(const std::u16string& path) {
    return LImageGeneratorWrapper::GetImageTypeStillOnly(path.c_str()) != 0;
}

} // namespace

StillElementData::~StillElementData() = default;

RlqUxStillImageListView::RlqUxStillImageListView() : RlqUxDnDListView(false) {}

RlqUxStillImageListView::~RlqUxStillImageListView() = default;

// The chain starts at CUxItemListView, not at the direct base, so the base's name is added here by
// hand, ahead of this class's own.
void RlqUxStillImageListView::GetClassNames(std::vector<CString>& names) {
    CUxItemListView::GetClassNames(names);
    names.emplace_back(u"RlqUxDnDListView");
    names.emplace_back(u"RlqUxStillImageListView");
}

BOOL RlqUxStillImageListView::ExistClassName(LPCTSTR className) {
    const CString name(className ? className : u"");
    if (name == u"RlqUxDnDListView" || name == u"RlqUxStillImageListView") {
        return TRUE;
    }
    return CUxItemListView::ExistClassName(className);
}

void RlqUxStillImageListView::OnCreateEnd() {
    RlqUxDnDListView::OnCreateEnd();
    // A module of this name already on the area is kept, since a second one would send the menu
    // command twice for one release.
    if (CItem* area = GetElementArea(); area != nullptr && area->GetHookModule(kRightClickHook) == nullptr) {
        area->AddHookModule(std::make_unique<StillRightClick>(*this));
    }
}

CItemListViewElement* RlqUxStillImageListView::NewListElement() {
    CItemListViewElement* element = RlqUxDnDListView::NewListElement();
    // A right click on a still is one on the element area it lies in.
    element->AddHookModule(std::make_unique<StillRightClick>(*this));
    return element;
}

// The point is moved right by half a pitch before the hit test, so the insert place changes at an
// element's middle. With a pitch of 100, x = 40 is tested at 90 and x = 60 at 160 - 50 = 110, in
// the next column.
int RlqUxStillImageListView::InsertIndexAt(CPoint point) const {
    const CSize pitch = GetElementRectSizeAddMarign();
    return HitTestInsertIndex(ListViewPoint2MapScalePoint(CPoint(point.x + pitch.cx / 2, point.y)));
}

DROPEFFECT RlqUxStillImageListView::OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) {
    DROPEFFECT effect = RlqUxDnDListView::OnDragOver(data, keyState, point);
    if (effect == DROPEFFECT_NONE && data != nullptr && data->IsDataAvailable(CF_HDROP)) {
        const std::vector<std::u16string> paths = DroppedPaths(data);
        // One still among the files is enough to accept the drop; OnDrop leaves out the others. An
        // empty path list gives DROPEFFECT_NONE.
        effect = std::any_of(paths.begin(), paths.end(), IsStillPicture) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
        UpdateInsertMarker(effect, point);
    }
    return effect;
}

int RlqUxStillImageListView::OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) {
    // Taken before any element moves, because it refers to the order the user sees while dropping.
    const int index = InsertIndexAt(point);
    int answer = 0;
    if (Carries(data, m_ownFormat)) {
        if (index >= 0) {
            // The selected elements, in list order, go to start at the index among those that stay.
            std::vector<CItemListViewElement*> moving;
            std::vector<CItemListViewElement*> staying;
            // Becomes the number of staying elements before the index, so it fits within that
            // vector. With A B C D E, A and C selected and index 4, it falls from 4 to 2; B D E
            // then becomes B D A C E.
            int target = std::min(index, GetElementCount());
            for (int i = 0; i < GetElementCount(); ++i) {
                CItemListViewElement* element = GetElement(i);
                if (element->IsSelected()) {
                    moving.push_back(element);
                    if (i < index) {
                        --target;
                    }
                } else {
                    staying.push_back(element);
                }
            }
            staying.insert(staying.begin() + std::max(0, target), moving.begin(), moving.end());
            // The vector now holds the whole wanted order. Places are settled from the front, and
            // each element's index is asked anew because earlier moves shift the elements behind
            // them.
            for (int i = 0; i < static_cast<int>(staying.size()); ++i) {
                const int from = GetElementIndex(staying[static_cast<size_t>(i)]);
                if (from != i) {
                    MoveElement(from, i);
                }
            }
            RefreshItems();
        }
        answer = 1;
        SendDragCommand(u"StillImageListView", u"OrderChanged", index);
    } else if (data != nullptr && data->IsDataAvailable(CF_HDROP)) {
        // Holds the stills of the latest drop only, and is filled before the command goes out so
        // that its handler can read them.
        m_droppedFiles.clear();
        for (const std::u16string& path : DroppedPaths(data)) {
            if (IsStillPicture(path)) {
                m_droppedFiles.emplace_back(path.c_str());
            }
        }
        // The shell keeps its files: nothing is moved.
        answer = 0;
        SendDragCommand(u"StillImageListView", u"OnFileDroped", index);
    }
    // The base runs last and its result is not used: 1 stands for a reorder within the list, 0 for
    // anything else.
    RlqUxDnDListView::OnDrop(data, effect, point);
    return answer;
}

} // namespace Velmora
