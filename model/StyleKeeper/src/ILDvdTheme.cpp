// ILDvdTheme: the interface's destructor, emitted once in this library.
#include "StyleKeeper/ILDvdTheme.h"

namespace Velmora {

ILDvdTheme::~ILDvdTheme() = default;

} // namespace Velmora
