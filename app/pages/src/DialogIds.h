// Control ids that several of the pages' dialogs share.
#pragma once

namespace Velmora::DialogIds {
// The Help button.
inline constexpr int IDC_HELP_BUTTON = 1006;
// The placeholder whose rectangle a dialog puts something of its own in.
inline constexpr int IDC_PLACEHOLDER = 1020;
} // namespace Velmora::DialogIds
