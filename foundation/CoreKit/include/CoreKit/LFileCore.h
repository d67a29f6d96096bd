// LFileCore: the record that every copy of one LFile shares.
#pragma once

#include "CoreKit/LString.h"

#include <atomic>
#include <cstdint>

namespace Velmora {

class ILFileCoreDestructAction;

// The shared path record of LFile. The count is atomic, so copies of one file may be made and released
// on several threads at once; the flags and the action are set by one thread at a time.
struct LFileCore {
    LString path;                    // absolute, as LFileUtility::ConvertToFullPath made it
    bool removeAfterDestroy = false; // delete the file when the record goes
    bool removeParentFolder = false; // then remove its folder when that is empty
    std::atomic<int32_t> referenceCount{1};
    ILFileCoreDestructAction* destructAction = nullptr; // owned
};

} // namespace Velmora
