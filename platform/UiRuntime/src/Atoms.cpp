// Registered window messages and clipboard formats: one per-user atom table for both.
#include "UiRuntime/Messages.h"

#include "os/UserAtoms.h"

#include <algorithm>
#include <string>

namespace Velmora {

namespace {

// Both exported registrations end here, so message and format names share one table. A null or
// empty name never reaches it.
UINT Register(const char16_t* name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    uint16_t atom = Os::AddUserAtom(name);
    if (atom == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
    }
    return atom;
}

} // namespace

UINT RegisterWindowMessageW(const char16_t* name) {
    return Register(name);
}

UINT RegisterClipboardFormatW(const char16_t* name) {
    return Register(name);
}

int GetClipboardFormatNameW(UINT format, char16_t* name, int count) {
    std::u16string text;
    // The range test comes before the cast to 16 bits; otherwise 0x1C001 would be looked up as
    // 0xC001.
    if (!name || count < 1 || format > 0xFFFF || !Os::GetUserAtomName(static_cast<uint16_t>(format), text)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Keeps room for the NUL: a 6-unit name with count 5 copies 4 units and returns 4.
    int copied = std::min(static_cast<int>(text.size()), count - 1);
    std::copy_n(text.data(), copied, name);
    name[copied] = u'\0';
    return copied;
}

} // namespace Velmora
