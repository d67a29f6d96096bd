// ILThemeCategory: the interface's destructor, emitted once in this library.
#include "StyleKeeper/ILThemeCategory.h"

namespace Velmora {

ILThemeCategory::~ILThemeCategory() = default;

} // namespace Velmora
