// The menus of a module folder (menus.xml) as MENUEX templates.
#pragma once

#include "XmlForm.h"

#include <string_view>
#include <vector>

namespace Velmora::ResourcesDetail {

// Reads `xml`, the bytes of `file`:
//   <menus>
//     <menu id="128">
//       <popup text="&amp;File">
//         <item id="57601" text="&amp;Open...&#9;Ctrl+O"/>
//         <item type="0x800"/>
//         <item id="57665" text="E&amp;xit"/>
//       </popup>
//     </menu>
//   </menus>
// Each menu becomes a MENUEX template (version 1, offset 4, help id 0): every item a
// MENUEX_TEMPLATE_ITEM on a DWORD boundary with its type (MFT_ bits), state (MFS_ bits), id and text,
// 0x80 marking the last item of each level and 0x01 a popup, whose help id (0) and items follow.
// id, type and state default to 0, the text to empty. A malformed item (a bad number, an unknown
// attribute or element, a popup without items or more than 16 levels deep) is reported and left out
// with its own items; a menu left without items, or a second menu of one id, is left out.
std::vector<FormResource> ParseMenus(std::string_view xml, std::u16string_view file);

} // namespace Velmora::ResourcesDetail
