// Fakes for the list view's tests: view items with a name, URL, kind, size and date; cells that count
// themselves; a factory of those cells; a source that hands out removed and added items and records
// how it was asked to sort; and the outer control in a logging parent.
#pragma once

#include "browser/PKRViewItem.h"
#include "browser/PKRViewSource.h"
#include "controls/UIListCell.h"
#include "controls/UIListViewCtrl.h"
#include "sources/PKRPropertySet.h"

#include "MessageLogWindow.h"

#include "os/SystemTime.h"

#include <string>
#include <vector>

namespace Velmora::PkrListTest {

constexpr uint32_t kFileKind = 4097;
constexpr uint32_t kFolderKind = 65537;
// These ids have the top bit set, so they are negative as int32_t, the form property sets and
// sorting use. Column ids and group builders take them unsigned, which is why the tests cast back
// and forth.
constexpr int32_t kSizeProperty = static_cast<int32_t>(0x8F0003ED);
constexpr int32_t kDateProperty = static_cast<int32_t>(0x8F0003E8);
constexpr int32_t kTypeProperty = static_cast<int32_t>(0x8F0003EE);
constexpr int32_t kUrlProperty = static_cast<int32_t>(0x8F000002);

// Needs neither a file nor a window: everything the view asks about comes from the property set
// built in the constructor, plus the kind. A kind of 0 makes CountedCellFactory refuse the item.
class FakeItem : public PKRViewItem {
public:
    FakeItem(const std::u16string& name, uint32_t kind = kFileKind, int64_t size = -1)
        : PKRViewItem(u"C:\\fake", MakeProperties(name, size), HWND(), nullptr), m_kind(kind) {}
    uint32_t GetKind() const override { return m_kind; }
    bool MakeImage() override { return false; }

    // A date of year, month, day at `hour`.
    void SetDate(int year, int month, int day, int hour) {
        // Zeroed first, so minutes, seconds and milliseconds are 0: SetDate(2024, 3, 5, 8) means
        // 08:00:00 exactly.
        Os::SystemTime time{};
        time.wYear = static_cast<uint16_t>(year);
        time.wMonth = static_cast<uint16_t>(month);
        time.wDay = static_cast<uint16_t>(day);
        time.wHour = static_cast<uint16_t>(hour);
        Os::FileTime fileTime{};
        Os::SystemTimeToFileTime(time, fileTime);
        GetProperties()->SetFileTime(kDateProperty, &fileTime);
    }

private:
    // Static because it runs in the constructor's initializer list, before the base class exists.
    static PKRPropertySet* MakeProperties(const std::u16string& name, int64_t size) {
        auto* properties = new PKRPropertySet;
        properties->SetString(-3, name);
        properties->SetString(kUrlProperty, u"file:///C:/" + name);
        // Zero is a real size and is stored; only a negative one, such as the default -1, leaves
        // the item without a size property.
        if (size >= 0) {
            properties->SetInt64(kSizeProperty, size);
        }
        return properties;
    }
    uint32_t m_kind;
};

// Items the test keeps alive (one reference each) until the end of the test.
class ItemShelf {
public:
    // Releases instead of deleting, because a cell or another holder may still have a reference of
    // its own.
    ~ItemShelf() {
        for (PKRViewItem* item : m_items) {
            item->Release();
        }
    }
    FakeItem* Make(const std::u16string& name, uint32_t kind = kFileKind, int64_t size = -1) {
        auto* item = new FakeItem(name, kind, size);
        // The shelf's own reference, taken before the item is handed out, so a test can go on
        // using the pointer after the view has dropped its cell.
        item->AddRef();
        m_items.push_back(item);
        return item;
    }

private:
    std::vector<PKRViewItem*> m_items;
};

// Counts up on construction and down on destruction. The destructor is virtual, so deleting
// through a UIListCell pointer counts as well.
class CountedCell : public UIListCell {
public:
    CountedCell() { ++Alive(); }
    ~CountedCell() override { --Alive(); }
    static int& Alive() {
        // One counter for the whole test program, so a test compares with an earlier reading and
        // not with zero.
        static int alive = 0;
        return alive;
    }
};

class CountedCellFactory : public UIListCellFactory {
public:
    UIListCell* CreateCell(PKRViewItem* item) override {
        // Reads the item without a check, so it must not be null. Kind 0 lets a test see what the
        // view does when it gets no cell.
        if (item->GetKind() == 0) {
            return nullptr;
        }
        auto* cell = new CountedCell;
        cell->SetContent(item);
        return cell;
    }
};

// Tests fill removed and added and set the public flags beforehand, then read the recorded calls
// afterwards. Sorting is recorded and still really done by the base class.
class FakeSource : public PKRViewSource {
public:
    struct SortCall {
        bool descending;
        int mode;
        int32_t property;
        bool grouping;
    };
    bool QueryCapability() override { return true; }
    void Reread() override { ++rereads; }
    bool TakeRemoved(PKRViewItemArray& out) override { return Hand(removed, out); }
    bool TakeAdded(PKRViewItemArray& out) override { return Hand(added, out); }
    int SortAscending(UIListCell** first, UIListCell** last, int mode, int32_t property,
                      bool grouping) override {
        // The direction is read from the pointers: an end lying before the start means the array
        // is passed backwards. Equal pointers count as ascending.
        sorts.push_back({last < first, mode, property, grouping});
        return PKRViewSource::SortAscending(first, last, mode, property, grouping);
    }
    int SortDescending(UIListCell** last, UIListCell** first, int mode, int32_t property,
                       bool grouping) override {
        // Goes through SortAscending with the ends swapped, so one place records both directions
        // and a descending call shows up with last before first.
        return SortAscending(last, first, mode, property, grouping);
    }
    int Stop() override {
        ++stops;
        return 1;
    }
    DROPEFFECT RunDrag(PKRViewItemArray* selected, PKRViewItemArray* all, COleDataSource* data,
                       UINT credit) override {
        drags.push_back({selected->GetCount(), all->GetCount(), credit});
        if (data) {
            COleDataObject object;
            // GetInterface hands out the pointer without adding a reference, so FALSE keeps the
            // data object from releasing one it does not own.
            object.Attach(static_cast<IDataObject*>(data->GetInterface(&IID_IDataObject)), FALSE);
            // A credit of 0 means no format was named, so nothing counts as offered.
            creditOffered = credit != 0 && object.IsDataAvailable(static_cast<CLIPFORMAT>(credit));
        }
        // Unless realDrag is set, the call ends here as a drag that dropped nothing.
        return realDrag ? PKRViewSource::RunDrag(selected, all, data, credit) : DROPEFFECT_NONE;
    }
    bool CanPaste() override { return pasteable; }
    int CheckCut() override { return cutRefused; }

    struct Drag {
        size_t selected;
        size_t all;
        UINT credit;
    };
    std::vector<Drag> drags;
    bool creditOffered = false;
    bool realDrag = false;
    bool pasteable = false;
    int cutRefused = 0;

    std::vector<PKRViewItem*> removed;
    std::vector<PKRViewItem*> added;
    std::vector<SortCall> sorts;
    int rereads = 0;
    int stops = 0;

private:
    // Hands a list over once: the second call finds it empty and returns false until the test
    // fills it again. The result is taken before the clear, after which it would always be false.
    static bool Hand(std::vector<PKRViewItem*>& from, PKRViewItemArray& out) {
        for (PKRViewItem* item : from) {
            out.Add(item);
        }
        const bool any = !from.empty();
        from.clear();
        return any;
    }
};

// The names of the cells in display order.
inline std::vector<std::u16string> CellNames(const UIListViewWnd& view) {
    std::vector<std::u16string> names;
    for (UIListCell* cell : view.GetCells()) {
        // A cell without an item, or an item without a caption, yields an empty name. The result
        // keeps one entry per cell, and no string is built from a null pointer.
        const char16_t* name = cell->m_content ? cell->m_content->GetCaption() : nullptr;
        names.push_back(name ? name : u"");
    }
    return names;
}

} // namespace Velmora::PkrListTest
