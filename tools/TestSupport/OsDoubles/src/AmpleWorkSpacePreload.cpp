// Loaded ahead of a program the tests start (LD_PRELOAD): the program's work folder reports ample
// space, as the tours' does in their own process. The variable is dropped once the library is in, so
// the programs it starts in turn (the encoders, the authoring tools) run as they would.
#include "OsDoubles/AmpleWorkSpace.h"

#include <cstdlib>

namespace {

[[gnu::constructor]] void InstallAmpleWorkSpace() {
    Velmora::Os::UseAmpleWorkSpace();
    unsetenv("LD_PRELOAD");
}

} // namespace
