// What the row tests share: pkrRes as the current resource module, view items with the properties
// given, a target picture and a recorder of the drawing calls made on its context.
#pragma once

#include "browser/PKRItemRenderer.h"
#include "browser/PKRViewItemKinds.h"
#include "browser/PKRViewRow.h"
#include "controls/PKRResourceScope.h"
#include "controls/PKRUIFonts.h"
#include "controls/UIColumnHeader.h"
#include "sources/PKRPropertySet.h"

#include "TBaseU/TImage.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/GdiObserver.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Velmora {

// Rectangles compared and printed in the row tests.
inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& out, const RECT& r) {
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

} // namespace Velmora

namespace Velmora::PkrRowsTest {

// A report's columns: property, width and format of each.
struct ColumnOf {
    int32_t id;
    int width;
    uint32_t format;
};
inline UIColumnModel ColumnsOf(std::initializer_list<ColumnOf> columns) {
    UIColumnModel model;
    for (const ColumnOf& column : columns) {
        model.AddColumn(UIHeaderColumn{static_cast<uint32_t>(column.id), column.width, u"", column.format});
    }
    return model;
}

struct CallRecorder : GdiObserver {
    void OnGdiCall(const GdiCall& call) override { calls.push_back(call); }
    // The rectangles of the calls of `name`.
    std::vector<RECT> Rects(const char16_t* name) const {
        std::vector<RECT> rects;
        for (const GdiCall& call : calls) {
            if (call.name == name && call.numbers.size() >= 4) {
                rects.push_back(RECT{call.numbers[0], call.numbers[1], call.numbers[2], call.numbers[3]});
            }
        }
        return rects;
    }
    std::vector<std::u16string> Texts() const {
        std::vector<std::u16string> texts;
        for (const GdiCall& call : calls) {
            if (!call.text.empty()) {
                texts.push_back(call.text);
            }
        }
        return texts;
    }
    std::vector<GdiCall> calls;
};

class RowsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(target.Create(600, 200, 24)); }
    void TearDown() override {
        SetGdiObserver(target.GetDC(), nullptr);
        for (PKRViewItem* item : items) {
            item->Release();
        }
    }

    // A view item of `kind` with the properties set by `fill` (its URL "vob:///D:/00_0000" unless
    // given).
    template <class Fill> PKRViewItem* MakeItem(uint32_t kind, Fill fill) {
        auto* properties = new PKRPropertySet();
        properties->SetString(PKRPropertyId::ContentsUrl, u"vob:///D:/00_0000");
        fill(*properties);
        PKRViewItem* item = nullptr;
        if (kind == kPKRFolderItemKind) {
            item = new PKRFolderViewItem(nullptr, properties, HWND(), nullptr);
        } else if (kind == kPKRTitleItemKind) {
            item = new PKRTitleViewItem(nullptr, properties, HWND(), nullptr, false);
        } else {
            item = new PKRFileViewItem(nullptr, properties, HWND(), nullptr, false);
        }
        item->AddRef();
        items.push_back(item);
        return item;
    }
    std::unique_ptr<PKRViewRow> MakeRow(PKRViewItem* item, PKRItemRenderer& renderer) {
        std::unique_ptr<PKRViewRow> row(factory.CreateRow(item));
        if (row) {
            row->SetRenderer(&renderer);
        }
        return row;
    }
    void Record() { SetGdiObserver(target.GetDC(), &recorder); }

    PKRResourceScope scope;
    PKRRowFactory factory;
    TImage target;
    CallRecorder recorder;
    std::vector<PKRViewItem*> items;
};

} // namespace Velmora::PkrRowsTest
