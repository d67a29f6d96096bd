// UIEditBox: an edit control with the standard edit commands (cut, copy, paste, clear, undo, select
// all) for the command routing, Enter and Delete taken by the box itself before a dialog or the
// accelerators see them, and no Tab character.
#pragma once

#include "ReelcraftShell/ShellExport.h"

#include "Mfc/AfxCtrls.h"
#include "Mfc/AfxWin.h"

namespace Velmora {

class RLQSHELL_API UIEditBox : public CEdit {
    DECLARE_MESSAGE_MAP()
public:
    // The framework's edit command ids.
    enum : UINT {
        kCommandClear = 57632,
        kCommandCopy = 57634,
        kCommandCut = 57635,
        kCommandPaste = 57637,
        kCommandSelectAll = 57642,
        kCommandUndo = 57643,
    };

    // Enter and Delete key-downs for the box are translated and dispatched to it at once.
    BOOL PreTranslateMessage(MSG* message) override;

protected:
    void OnChar(UINT character, UINT repeat, UINT flags);
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditClear();
    void OnEditUndo();
    void OnEditSelectAll();
    void OnUpdateNeedsSelection(CCmdUI* command);
    void OnUpdateEditPaste(CCmdUI* command);
    void OnUpdateEditUndo(CCmdUI* command);
    void OnUpdateEditSelectAll(CCmdUI* command);

private:
    bool HasSelection() const;
};

} // namespace Velmora
