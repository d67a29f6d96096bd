// The model locks: made when the library is loaded, destroyed when it is unloaded.
#include "StructLocks.h"

namespace Velmora {

namespace {

QelRWLock structDvdLock;
QelRWLock cutListLock;
QelRWLock stillListLock;

} // namespace

QelRWLock& GetStructDvdLock() {
    return structDvdLock;
}
QelRWLock& GetCutListLock() {
    return cutListLock;
}
QelRWLock& GetStillListLock() {
    return stillListLock;
}

} // namespace Velmora
