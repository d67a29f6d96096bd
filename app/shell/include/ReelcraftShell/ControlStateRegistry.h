// Remembers how the user left a dialog's controls (check boxes, list and combo selections, slider
// positions, small flags, rectangles) from one run to the next, as values of the current user's
// ControlState key named after the dialog and the control. A short-lived local object.
#pragma once

#include "ReelcraftShell/ShellExport.h"

#include "Mfc/AfxWin.h"

#include <cstdint>

namespace Velmora {

namespace Reelcraft {
// Below HKEY_CURRENT_USER only; the machine-wide branch is never read.
inline constexpr const char16_t* kControlStateKey =
    u"Software\\Kovo Corporation\\Reelcraft 2\\2.4\\ControlState";
} // namespace Reelcraft

// Every operation opens the key for its one access and closes it again. Saves answer true when the
// value was written; restores true when the value existed and was applied. A null control answers
// false without touching the registry; the control id is always the control window's own.
class RLQSHELL_API ControlStateRegistry {
public:
    explicit ControlStateRegistry(int dialogId) : m_dialogId(dialogId) {}

    // A button's check state (BM_GETCHECK / BM_SETCHECK).
    bool SaveCheck(CWnd* button) const;
    bool RestoreCheck(CWnd* button) const;
    // A list box's selection (-1 for none).
    bool SaveListSelection(CWnd* listBox) const;
    bool RestoreListSelection(CWnd* listBox) const;
    // A combo box's selected item's text (the window text when nothing is selected); restored by
    // selecting the item of that text, else as the window text.
    bool SaveComboText(CWnd* comboBox) const;
    bool RestoreComboText(CWnd* comboBox) const;
    // A track bar's position (restored with redraw).
    bool SaveSliderPos(CWnd* slider) const;
    bool RestoreSliderPos(CWnd* slider) const;
    // A number of the control's under a sub-index.
    bool SaveIndexedValue(CWnd* control, int subIndex, uint32_t value) const;
    bool RestoreIndexedValue(CWnd* control, int subIndex, uint32_t& value) const;
    bool RestoreIndexedFlag(CWnd* control, int subIndex, bool& flag) const;
    // Four values `name`-left, -top, -right, -bottom. Saving tries all four; loading changes `rect`
    // only when all four exist.
    bool SaveRect(const char16_t* name, const RECT& rect) const;
    bool LoadRect(const char16_t* name, RECT& rect) const;

    // "%04x-%04x" (dialog, control), or "%04x-%04x-%02x" with a sub-index of 0 or more.
    CString MakeValueName(int controlId, int subIndex = -1) const;

private:
    static bool WriteUInt32(const char16_t* name, uint32_t value);
    static bool WriteString(const char16_t* name, const CString& text);
    static bool ReadUInt32(const char16_t* name, uint32_t& value);
    static bool ReadString(const char16_t* name, CString& text);

    int m_dialogId;
};

} // namespace Velmora
