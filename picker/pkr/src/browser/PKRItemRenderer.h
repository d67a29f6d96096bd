// The renderers the list view gives its cells, one per kind of view: thumbnails, rows, the report with
// its columns and the rows of DVD titles. What the view asks of a renderer itself is the width a
// column's text needs in a cell, for fitting a report column.
#pragma once

#include <memory>

namespace Velmora {

class UIColumnModel;
class UIListCell;

class PKRItemRenderer {
public:
    enum Kind : int { kThumbnail = 0, kRow = 1, kReport = 2, kTitleRow = 3 };

    virtual ~PKRItemRenderer() = default;
    virtual int GetKind() const = 0;
    // The width in pixels the text of column `column` (of the renderer's column model) needs in
    // `cell`: a width measured once is kept; 30 when the cell has no text there.
    virtual int GetColumnTextWidth(UIListCell* cell, int column) = 0;
};

// The renderer of `kind`; `columns` is the view's column model, which the report renderer reads.
std::unique_ptr<PKRItemRenderer> PKRCreateItemRenderer(int kind, UIColumnModel* columns);

} // namespace Velmora
