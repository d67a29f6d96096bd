// GetTestDataFolder: where the suite's test data lives.
#pragma once

#include "CoreKit/CoreKitExport.h"

namespace Velmora {

// The test-data folder: the string value "TestDataFolder" of the settings key
// "Kovo Corporation\VelmoraTest" (current user, then machine) when set, else the nearest folder
// "<ancestor>/Test/Data" above the program, else empty. Decided on the first call and cached for the
// process; the text lives as long as the process. The first call may create the settings key under
// the current user and throws SystemApiErrorException ("LRegistry::LRegistry") when it cannot.
COREKIT_API const char16_t* GetTestDataFolder();

} // namespace Velmora
