// The computer's name, as Win32's GetComputerNameW answers it.
#pragma once

#include "os/OsExport.h"

#include <cstdint>

namespace Velmora::Os {

// The longest computer name (Win32's MAX_COMPUTERNAME_LENGTH), in UTF-16 code units.
inline constexpr uint32_t kMaxComputerNameLength = 15;

// Copies the host name (gethostname, as UTF-16) with its terminator into `buffer`, which holds
// `*size` code units. True on success, `*size` then being the name's length without the terminator.
// False when the name cannot be read, when it is longer than kMaxComputerNameLength, or when either
// pointer is null; false also when the buffer is too small, `*size` then being the units the name needs
// with its terminator. The buffer is written only on success.
OS_API bool GetComputerNameW(char16_t* buffer, uint32_t* size);

} // namespace Velmora::Os
