// The program's own path, as the pages find their data folder from it.
#pragma once

#include "RGround/RGroundExport.h"

#include <string>

namespace Velmora {

class RGROUND_API CRCommonAPI {
public:
    // The program file's path as if the program lay in the data folder's parent, share/velmora/
    // beside its bin/ folder: <prefix>/share/velmora/<program name> for a program at
    // <prefix>/bin/<program name>. Its folder joined with ".\Data\..." is then the data folder, as
    // the pages build it. When <prefix>/share/velmora is no folder, <prefix> is the one of this
    // library's tree (Os::LibraryPrefix) if that has the folder. Empty when the program's path cannot
    // be had.
    static std::u16string GetExePath();
};

} // namespace Velmora
