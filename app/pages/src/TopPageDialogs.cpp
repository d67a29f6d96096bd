// The top page's installed dialogs.
#include "ReelcraftPages/TopPageDialogs.h"

#include <utility>

namespace Velmora {
namespace {
// Being a function's static, the store is made at the first call, so a dialog set installed during
// static initialisation finds it ready.
TopPageDialogs& InstalledTopPageDialogs() {
    static TopPageDialogs dialogs;
    return dialogs;
}
} // namespace

void SetTopPageDialogs(TopPageDialogs dialogs) {
    InstalledTopPageDialogs() = std::move(dialogs);
}

const TopPageDialogs& GetTopPageDialogs() {
    return InstalledTopPageDialogs();
}

} // namespace Velmora
