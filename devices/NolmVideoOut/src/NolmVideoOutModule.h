// The module's count of its live objects and locks, which DllCanUnloadNow answers from.
#pragma once

namespace Velmora::NolmVideoOut {

// Counts one lock up (true) or down (false).
void LockModule(bool lock);

} // namespace Velmora::NolmVideoOut
