// What the two title dialogs share: the child page made in a placeholder's place, and the project's
// clean state remembered at opening so that Cancel can give it back.
#pragma once

#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "Mfc/AfxWin.h"

namespace Velmora::TitleDialogPages {

// Takes the placeholder's rectangle (dialog coordinates) and destroys it; empty when there is none.
inline CRect TakePlaceholder(CWnd& dialog, int id) {
    CRect place(0, 0, 0, 0);
    if (CWnd* placeholder = dialog.GetDlgItem(id)) {
        placeholder->GetWindowRect(&place);
        dialog.ScreenToClient(&place);
        placeholder->DestroyWindow();
    }
    return place;
}

// Makes `page` a child page of `parent` on `place`: no caption, a control dialog, shown or hidden.
inline bool CreatePage(CDialog& page, UINT templateId, CWnd& parent, const CRect& place, bool show) {
    if (!page.Create(templateId, &parent)) {
        return false;
    }
    page.ModifyStyle(WS_CAPTION, DS_CONTROL);
    page.ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    page.ShowWindow(show ? SW_SHOW : SW_HIDE);
    page.MoveWindow(place, FALSE);
    return true;
}

// At opening: a project without unsaved changes is noted as clean at opening.
inline void NoteCleanAtOpen(ILDiscFlowKeeper* facade) {
    if (facade != nullptr && !facade->GetDvdStructManager().IsModified()) {
        facade->GetDvdStructManager().SetAuxiliaryFlag(true);
    }
}

// At OK: the note goes, the changes stay.
inline void ForgetCleanAtOpen(ILDiscFlowKeeper* facade) {
    if (facade != nullptr && facade->GetDvdStructManager().GetAuxiliaryFlag()) {
        facade->GetDvdStructManager().SetAuxiliaryFlag(false);
    }
}

// At Cancel: a project that was clean at opening is clean again.
inline void RestoreCleanAtCancel(ILDiscFlowKeeper* facade) {
    if (facade != nullptr && facade->GetDvdStructManager().GetAuxiliaryFlag()) {
        facade->GetDvdStructManager().ClearModified();
        facade->GetDvdStructManager().SetAuxiliaryFlag(false);
    }
}

} // namespace Velmora::TitleDialogPages
