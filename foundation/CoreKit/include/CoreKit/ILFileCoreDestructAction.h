// ILFileCoreDestructAction: what a file record runs once when its last LFile goes.
#pragma once

#include "CoreKit/CoreKitExport.h"
#include "CoreKit/LFileCore.h"

namespace Velmora {

// Owned by the record it is attached to, which sets the record pointer, calls Execute once on the
// thread that released the last copy, swallows whatever Execute throws and deletes the action.
class COREKIT_API ILFileCoreDestructAction {
public:
    virtual ~ILFileCoreDestructAction();
    virtual void Execute() = 0;

    // The record being destroyed (its path is the file's); null until the record runs the action.
    LFileCore* GetCore() const { return m_pCore; }
    void SetCore(LFileCore* core) { m_pCore = core; }

protected:
    LFileCore* m_pCore = nullptr;
};

} // namespace Velmora
