// ILStructMenu: the out-of-line destructor that anchors the interface's type information in this library.
#include "DiscLayout/ILStructMenu.h"

namespace Velmora {

ILStructMenu::~ILStructMenu() = default;

} // namespace Velmora
