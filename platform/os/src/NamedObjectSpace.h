// The per-user namespace of named kernel objects: file names for a name, and who has an object open.
#pragma once

#include "FileLock.h"

#include <string>
#include <string_view>

namespace Velmora::Os {

// The base path of the named object `name` of `kind` ("mutex", "mapping", "event") inside the
// per-user folder ($XDG_RUNTIME_DIR/velmora/, else velmora-objects-<uid>/ in the temporary folder; made
// 0700, refused when it is a link or another user's). "Global\" and "Local\" name the same namespace.
// The rest of the name is encoded so that any text is one safe file name. False for an empty or
// overlong name, or when no private folder can be had.
bool NamedObjectBase(std::u16string_view name, const char* kind, std::string& base);

// The encoded name alone (what follows the kind), for names of other namespaces such as shm_open's.
bool EncodedObjectName(std::u16string_view name, std::string& encoded);

// Which processes hold an object open. Every open handle holds a shared flock on "<base>.open"; a
// guard flock on "<base>.guard" makes "is anyone else here" and the creation or removal that depends
// on it one step.
class Presence {
public:
    // Joins: takes the guard and tests whether any other handle is open (`first`). With `mustExist`,
    // fails (and leaves) when none is. On success the caller holds the guard until EndJoin, so it can
    // create what the first handle must create.
    bool BeginJoin(const std::string& base, bool mustExist, bool& first);
    void EndJoin();
    // Leaves; true when this was the last open handle (the guard is held until EndLeave, so the
    // caller can remove what belongs to the object).
    bool BeginLeave();
    void EndLeave();

private:
    std::string base_;
    FileLock guard_;
    FileLock presence_;
};

} // namespace Velmora::Os
