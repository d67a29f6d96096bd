// LStartBuildHostExe: the start-the-server flag.
#include "Utility/LStartBuildHostExe.h"

#include <atomic>

namespace Velmora {
namespace {

// A flag shared by the whole process: it starts false and, once set from any thread, stays true.
std::atomic<bool> m_startBuildHostExe{false};

} // namespace

void LStartBuildHostExe::SetStartBuildHostExe() {
    m_startBuildHostExe.store(true);
}

bool LStartBuildHostExe::IsStartBuildHostExe() {
    return m_startBuildHostExe.load();
}

} // namespace Velmora
