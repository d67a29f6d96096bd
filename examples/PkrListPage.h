// Page four of pkr_controls_tour: the contents pane's list view in four of its modes side by side,
// filled with plain cells of made-up clips: thumbnails, rows, the report under its column header and
// thumbnails grouped by their first letter, laid out on a 560 x 420 area of a parent window. pkr_tests
// compares the page with the committed picture.
#pragma once

#include "browser/PKRViewItem.h"
#include "browser/PKRViewSource.h"
#include "controls/UIListCell.h"
#include "controls/UIListViewCtrl.h"
#include "sources/PKRPropertySet.h"

#include "Mfc/AfxWin.h"
#include "UiRuntime/Window.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {

class PkrListPage {
public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 420;

    PkrListPage() = default;
    ~PkrListPage() { Destroy(); }
    PkrListPage(const PkrListPage&) = delete;
    PkrListPage& operator=(const PkrListPage&) = delete;

    // Makes the four views as children of `parent`, the page's top-left corner at `origin`, fills them
    // and lets their cells glide into place.
    bool Create(CWnd* parent, POINT origin) {
        static constexpr std::array<int, 4> kModes = {UIListViewWnd::kThumbnails, UIListViewWnd::kRows,
                                                      UIListViewWnd::kReport, UIListViewWnd::kGroups};
        static constexpr std::array<const char16_t*, 6> kNames = {
            u"Beach.mpg", u"Birthday.avi", u"Canal.mpg", u"Autumn.jpg", u"Band.mpg", u"Castle.jpg"};
        for (size_t i = 0; i < kNames.size(); ++i) {
            m_items.push_back(new TourItem(kNames[i], 1024 * (static_cast<int64_t>(i) + 1) * 700));
            m_items.back()->AddRef();
        }
        for (size_t i = 0; i < kModes.size(); ++i) {
            const int left = origin.x + static_cast<int>(i % 2) * (kWidth / 2) + 5;
            const int top = origin.y + static_cast<int>(i / 2) * (kHeight / 2) + 5;
            auto view = std::make_unique<UIListViewCtrl>(0xFFFFFF, 0, 0, 0);
            delete view->SetItemProvider(new TourCellFactory);
            UIColumnModel* columns = view->GetViewState();
            columns->AddColumn(UIHeaderColumn(static_cast<uint32_t>(-3), 120, u"Name", 0));
            columns->AddColumn(UIHeaderColumn(0x8F0003ED, 80, u"Size", 2));
            // Made small: the colours fade in over the ticks, each of which copies a whole frame.
            if (!view->Create(RECT{left, top, left + 40, top + 30}, parent, static_cast<UINT>(20 + i))) {
                return false;
            }
            auto* source = new TourSource;
            view->SetSource(source);
            const HWND inner = view->GetInnerWindow()->GetSafeHwnd();
            for (PKRViewItem* item : m_items) {
                SendMessageW(inner, kPKRItemAdded, reinterpret_cast<WPARAM>(item),
                             reinterpret_cast<LPARAM>(source));
            }
            // Entering the grouped mode sorts by the name through the source.
            view->SetViewMode(kModes[i]);
            view->GetInnerWindow()->GetCell(1)->SetSelected(true);
            for (int tick = 0; tick < 70; ++tick) {
                SendMessageW(inner, UIListViewWnd::kTickMessage, 0, 0);
            }
            view->MoveWindow(RECT{left, top, left + kWidth / 2 - 10, top + kHeight / 2 - 10});
            for (int tick = 0; tick < 64 && view->GetInnerWindow()->AnimateCells(); ++tick) {
            }
            SendMessageW(inner, UIListViewWnd::kTickMessage, 0, 0);
            m_views.push_back(std::move(view));
        }
        RedrawWindow(parent->GetSafeHwnd(), nullptr, HRGN(), RDW_INVALIDATE | RDW_ALLCHILDREN);
        return true;
    }

    void Destroy() {
        for (auto& view : m_views) {
            if (view->GetSafeHwnd()) {
                view->DestroyWindow();
            }
        }
        m_views.clear();
        for (PKRViewItem* item : m_items) {
            item->Release();
        }
        m_items.clear();
    }

    class TourItem : public PKRViewItem {
    public:
        TourItem(const char16_t* name, int64_t size)
            : PKRViewItem(u"C:\\Tour", MakeProperties(name, size), HWND(), nullptr) {}
        uint32_t GetKind() const override { return 4097; }
        bool MakeImage() override { return false; }

    private:
        static PKRPropertySet* MakeProperties(const char16_t* name, int64_t size) {
            auto* properties = new PKRPropertySet;
            properties->SetString(-3, name);
            properties->SetString(static_cast<int32_t>(0x8F000002u),
                                  std::u16string(u"file:///C:/Tour/") + name);
            properties->SetInt64(static_cast<int32_t>(0x8F0003EDu), size);
            return properties;
        }
    };

    class TourSource : public PKRViewSource {
    public:
        bool QueryCapability() override { return false; }
    };

    class TourCellFactory : public UIListCellFactory {
    public:
        UIListCell* CreateCell(PKRViewItem* item) override {
            auto* cell = new UIListCell;
            cell->SetContent(item);
            return cell;
        }
    };

private:
    std::vector<PKRViewItem*> m_items;
    std::vector<std::unique_ptr<UIListViewCtrl>> m_views;
};

} // namespace Velmora
