// Reading settings values from an open registry key, as LRegistry and LRegistryLoader read them.
#pragma once

#include "CoreKit/LString.h"
#include "CoreKit/LStringArray.h"
#include "os/Registry.h"

namespace Velmora {

// A REG_SZ value's text up to its terminator (empty for an empty text); false for another kind.
bool loadString(const Os::RegistryKey& key, const LString& name, LString& value);
// A 4-byte REG_DWORD value; false (and `value` untouched) for another kind.
bool loadNumber(const Os::RegistryKey& key, const LString& name, unsigned long& value);
// Appends the sub-key names of `key` in enumeration order.
void appendSubKeyNames(const Os::RegistryKey& key, LStringArray& names);

} // namespace Velmora
