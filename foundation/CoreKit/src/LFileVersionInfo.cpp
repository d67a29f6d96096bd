// LFileVersionInfo on Linux, where modules carry no version resource.
#include "CoreKit/LFileVersionInfo.h"

namespace Velmora {

LString LFileVersionInfo::GetFileVersion(const LString&) {
    return LString();
}

LString LFileVersionInfo::GetLegalCopyright(const LString&) {
    return LString();
}

} // namespace Velmora
