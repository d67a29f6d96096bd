// ILDrawFocusVisitor: the walk that draws the dashed frame around the selected text of a menu.
#pragma once

#include "GlyphPainter/GlyphPainterExport.h"

#include "DiscLayout/ILStructVisitor.h"

class TImage;

namespace Velmora {

class ILCanvas;

// A text accepting it gets a frame of two-pixel white and black dashes along its device rectangle,
// clockwise from the top-left corner; a button passes it to its caption. Captions of the buttons of
// chapter-folder and still-folder menus that lead to another menu get none.
class GLYPHPAINTER_API ILDrawFocusVisitor : public ILStructVisitor {
public:
    // The picture to draw on (borrowed); null: the canvas picture.
    virtual void SetTarget(TImage* target) = 0;
    ~ILDrawFocusVisitor() override;
};

// A focus visitor on `canvas`, owned by the caller; null for a canvas of another implementation.
GLYPHPAINTER_API ILDrawFocusVisitor* CreateDrawFocusVisitor(ILCanvas& canvas);

} // namespace Velmora
