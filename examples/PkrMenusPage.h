// Page three of pkr_controls_tour: the header strip naming a location, the report view's column
// header sorted by size, and the property dialog's picture preview, laid out on a 440 x 250 area of a
// parent window; a right click on the page opens the contents pane's drawn context menu. pkr_tests
// compares the page with the committed picture.
#pragma once

#include "browser/PKRViewItem.h"
#include "browser/PKRViewSource.h"
#include "controls/PKRColorScheme.h"
#include "controls/UIColumnHeader.h"
#include "controls/UIHeaderWnd.h"
#include "controls/UIPopupMenuFactory.h"

#include "Mfc/AfxWin.h"
#include "UiRuntime/Bitmaps.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace Velmora {

class PkrMenusPage {
public:
    static constexpr int kWidth = 440;
    static constexpr int kHeight = 250;

    PkrMenusPage() = default;
    ~PkrMenusPage() { Destroy(); }
    PkrMenusPage(const PkrMenusPage&) = delete;
    PkrMenusPage& operator=(const PkrMenusPage&) = delete;

    // Makes the page's windows as children of `parent`, the page's top-left corner at `origin`.
    bool Create(CWnd* parent, POINT origin) {
        const auto at = [origin](int left, int top, int width, int height) {
            return RECT{origin.x + left, origin.y + top, origin.x + left + width, origin.y + top + height};
        };
        if (!strip.Create(at(0, 0, kWidth, 24), parent, 11)) {
            return false;
        }
        strip.SetTitle(u"expl:///Home/Videos/Holidays");
        model.AddColumn(UIHeaderColumn(static_cast<uint32_t>(-3), 170, u"Name", 0));
        model.AddColumn(UIHeaderColumn(0x8F0003ED, 90, u"Size", 2));
        model.AddColumn(UIHeaderColumn(0x8F0003E8, 130, u"Modified", 3));
        model.SetSortColumn(1);
        if (!header.Create(at(10, 34, 420, 18), parent, 12)) {
            return false;
        }
        preview.SetBackgroundColor(PKRColorScheme::GetInstance()->GetColor(u"CR_DIALOG_BASE"));
        if (!preview.Create(at(10, 62, 200, 178), parent, 13)) {
            return false;
        }
        const std::vector<uint8_t> picture = SunsetPicture(320, 180);
        preview.AddFrame(picture.data(), static_cast<int>(picture.size()), true);
        pane.SetViewType(4);
        pane.SetSortColumn(0x8F0003ED);
        pane.SetSortDirection(0);
        RedrawWindow(parent->GetSafeHwnd(), nullptr, HRGN(), RDW_INVALIDATE | RDW_ALLCHILDREN);
        return true;
    }

    // The pane's context menu at a screen point, owned by `owner`; answers the chosen command.
    UINT ShowContextMenu(HWND owner, POINT screen) {
        PKRViewItemArray none;
        UINT command = 0;
        pane.ShowContextMenu(owner, screen, &source, &none, &command);
        return command;
    }

    void Destroy() {
        for (CWnd* window :
             {static_cast<CWnd*>(&strip), static_cast<CWnd*>(&header), static_cast<CWnd*>(&preview)}) {
            if (window->GetSafeHwnd()) {
                window->DestroyWindow();
            }
        }
    }

    // A packed 24-bit picture: a sky from orange to blue above a darker sea.
    static std::vector<uint8_t> SunsetPicture(int width, int height) {
        const int stride = (width * 3 + 3) & ~3;
        std::vector<uint8_t> block(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(stride * height), 0);
        BITMAPINFOHEADER info{};
        info.biSize = sizeof(info);
        info.biWidth = width;
        info.biHeight = -height;
        info.biPlanes = 1;
        info.biBitCount = 24;
        info.biCompression = BI_RGB;
        std::memcpy(block.data(), &info, sizeof(info));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                uint8_t* pixel = block.data() + sizeof(info) + static_cast<size_t>(y * stride + x * 3);
                const bool sea = y > height * 2 / 3;
                const int t = sea ? 255 * (y - height * 2 / 3) / (height / 3) : 255 * y / (height * 2 / 3);
                pixel[0] = static_cast<uint8_t>(sea ? 120 - t / 3 : 60 + t * 3 / 4); // blue
                pixel[1] = static_cast<uint8_t>(sea ? 70 - t / 5 : 160 - t / 3);     // green
                pixel[2] = static_cast<uint8_t>(sea ? 30 : 250 - t * 3 / 5);         // red
            }
        }
        return block;
    }

    class TourSource : public PKRViewSource {
    public:
        bool QueryCapability() override { return true; }
    };

    UIHeaderWnd strip;
    UIColumnModel model;
    UIColumnHeader header{&model};
    UIImageWnd preview;
    UIPaneCallback pane;
    TourSource source;
};

} // namespace Velmora
