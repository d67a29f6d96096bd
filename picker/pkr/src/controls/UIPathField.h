// The selection window's path field: a one-line edit box that takes a typed or pasted path. Enter in
// the box is its own (the picker's dialog never sees it): the box sends its parent kEnteredMessage with
// its window handle in wParam.
#pragma once

#include "Mfc/AfxCtrls.h"

namespace Velmora {

class UIPathField : public CEdit {
public:
    static constexpr UINT kEnteredMessage = 3127;

    BOOL PreTranslateMessage(MSG* message) override;
};

} // namespace Velmora
