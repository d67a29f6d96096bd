// The contents of one location as a list view shows them: made by the selection window for the
// location's URL and owned by the view once set. Attached to the view's window, it enumerates on its
// own and posts 2179 (an item, the source) per content and 2180 (sort flag, reload flag) to the window;
// the view then takes the removed and the new items, and has the source sort its cells.
#pragma once

#include "browser/PKRViewItemList.h"
#include "controls/UIListCell.h"

#include "Mfc/AfxOle.h"
#include "UiRuntime/Handles.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Velmora {

class PKRDiskCache;
class PKRViewItemArray;

// Posted by a source to the view: wParam the PKRViewItem (the view takes its own reference), lParam
// the source.
constexpr uint32_t kPKRItemAdded = 2179;

class PKRViewSource {
public:
    virtual ~PKRViewSource() = default;

    // Starts the enumeration that reports to `view`.
    virtual int Attach(HWND, PKRDiskCache*) { return 1; }
    // Sets the stop flag and waits until the enumeration has ended.
    virtual int Stop() { return 1; }
    // Reads the location again, so the next takes report what changed.
    virtual void Reread() {}
    // The items removed (added) since the last take, appended to `out`; true when any was.
    virtual bool TakeRemoved(PKRViewItemArray&) { return false; }
    virtual bool TakeAdded(PKRViewItemArray&) { return false; }
    // Sorts the cells [first, last] in place by sort mode 8 only (any other mode leaves them and
    // answers 0): containers first, then by `property`. `last` before `first` walks the range backwards,
    // so one order serves both directions. `grouping` compares texts plainly, ignoring case. Cells
    // without a content are not sorted (0).
    virtual int SortAscending(UIListCell** first, UIListCell** last, int mode, int32_t property,
                              bool grouping) {
        if (first && last) {
            for (UIListCell** cell = std::min(first, last); cell <= std::max(first, last); ++cell) {
                if (!*cell || !(*cell)->m_content) {
                    return 0;
                }
            }
        }
        return PKRSortRows(first, last, mode, property, grouping,
                           [](UIListCell* cell) { return static_cast<const PKRViewItem*>(cell->m_content); });
    }
    virtual int SortDescending(UIListCell** last, UIListCell** first, int mode, int32_t property,
                               bool grouping) {
        return SortAscending(last, first, mode, property, grouping);
    }
    // Runs the drag of the `selected` contents (of `all` shown) with `data` as its data object (the
    // view's drag credit format `credit` marks a drag of its own); answers the effect the target took.
    // Here the data goes as the view made it.
    virtual DROPEFFECT RunDrag(PKRViewItemArray*, PKRViewItemArray*, COleDataSource* data, UINT) {
        return data ? data->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE) : DROPEFFECT_NONE;
    }
    // Whether the clipboard holds what the location can take (files, a picture).
    virtual bool CanPaste() { return false; }
    virtual void Paste() {}
    // Non-zero refuses a cut.
    virtual int CheckCut() { return 0; }
    // Non-zero enables command 32848 of the contents pane's context menu.
    virtual bool QueryCapability() = 0;
    // The URLs to select after the next refresh (compared without case), which the view clears.
    std::vector<std::u16string>& UrlsToSelect() { return m_urlsToSelect; }

private:
    std::vector<std::u16string> m_urlsToSelect;
};

} // namespace Velmora
