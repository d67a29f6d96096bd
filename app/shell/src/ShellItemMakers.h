// The shell's own scene items by their class names, for the factory's table.
#pragma once

#include "Ux/Ux.h"

#include <functional>
#include <utility>
#include <vector>

namespace Velmora {

std::vector<std::pair<const char16_t*, std::function<CUxItem*()>>> ShellItemMakers();

} // namespace Velmora
