// The dialogs of a module folder (dialogs.xml) as DLGTEMPLATEEX templates.
#pragma once

#include "XmlForm.h"

#include <string_view>
#include <vector>

namespace Velmora::ResourcesDetail {

// Reads `xml`, the bytes of `file`:
//   <dialogs>
//     <dialog id="100" x="0" y="0" cx="186" cy="95" style="0x80C80080" exstyle="0" caption="About"
//             font="Tahoma" size="8">
//       <control id="1" class="Button" x="129" y="74" cx="50" cy="14" style="0x50010001" text="OK"/>
//     </dialog>
//   </dialogs>
// Each dialog becomes a DLGTEMPLATEEX (dlgVer 1, signature 0xFFFF) in dialog units, with no menu and
// the standard dialog class, and each control a DLGITEMTEMPLATEEX starting on a DWORD boundary; the
// six standard classes (Button, Edit, Static, ListBox, ScrollBar, ComboBox, any letter case) are
// written as their atoms 0x0080 to 0x0085, other classes as their names. A font sets DS_SETFONT
// (weight 400, not italic, DEFAULT_CHARSET); a style with DS_SETFONT and no font takes "MS Shell Dlg".
// Defaults: dialog style DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, control style
// WS_CHILD | WS_VISIBLE, extended styles 0, size 8, texts empty. A malformed dialog or control (a
// missing or out-of-range number, an unknown attribute or element, a second dialog of one id) is
// reported and left out; a dialog keeps its other controls.
std::vector<FormResource> ParseDialogs(std::string_view xml, std::u16string_view file);

} // namespace Velmora::ResourcesDetail
