// AsBridgeState: the bridge's process-wide state: the engine-started flag and the current project.
#pragma once

#include "AuthoringEngine/AsEngine.h"
#include "QelThread/QelRWLock.h"

class LAsProject;

namespace AsBridgeDetail {

// The lock of the current-project record (taken through QelTransaction).
QelRWLock& CurrentProjectLock();
// The last project made by LAsBasicFunction::CreateProject, or null; read and set under the lock.
LAsProject*& CurrentProject();
// Whether the engine was started (serialised by the engine session, not locked).
bool& EngineStarted();

// The alert procedure registered with the engine.
int32_t AlertProcedure(const AS_Alert* alert, void* userData);

} // namespace AsBridgeDetail
