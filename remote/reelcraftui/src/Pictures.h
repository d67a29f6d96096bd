// Where the control's pictures come from: the machine's "PNGFolder" setting, or the pictures that
// ship with the control; and the names of the pictures its buttons, fields and box draw.
#pragma once

#include <string>
#include <vector>

namespace Velmora {

inline constexpr char16_t kReelcraftuiKey[] = u"SOFTWARE\\Kovo Corporation\\Reelcraft 2\\2.4\\ReelcraftUI";

// The local machine's "PNGFolder" (up to 260 characters) with a separator at its end; without one the
// shipped folder <prefix>/share/velmora/reelcraftui/PNG/.
std::u16string PictureFolder();

// The control's own pictures: background, message box, value field, and the four states (normal,
// ".Pressed", ".Focused", ".Dormant") of each button, radio, list row and arrow set.
std::vector<std::u16string> ControlPictureNames();

} // namespace Velmora
