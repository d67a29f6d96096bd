// The three process-wide locks of the DVD structure and the lock mode every model transaction uses.
#pragma once

#include "QelThread/QelRWLock.h"

namespace Velmora {

// Every holder takes a QelTransaction in this mode for the whole operation.
inline constexpr LockMode StructLockMode = QelLockExclusive;

// Held by the disc root's walk.
QelRWLock& GetStructDvdLock();
// Shared by all cut lists: their walks and their structural edits.
QelRWLock& GetCutListLock();
// Shared by all still lists: their walks.
QelRWLock& GetStillListLock();

} // namespace Velmora
