// LSaveTarget: the interface of a store of named strings and numbers under one key path.
#pragma once

#include "CoreKit/CoreKitExport.h"
#include "CoreKit/LString.h"

namespace Velmora {

// A store of named values below a key path (relative to "Software\"). Loads answer true when the
// value was found with the kind asked for; saves answer true when the value was stored.
// Objects are destroyed through their own class: the destructor is protected, so deleting through
// this interface does not compile.
class COREKIT_API LSaveTarget {
public:
    virtual bool Load(const LString& name, unsigned long& value) = 0;
    virtual bool Load(const LString& name, LString& value) = 0;
    virtual bool Save(const LString& name, unsigned long value) = 0;
    virtual bool Save(const LString& name, const LString& value) = 0;

    const LString& GetKeyPath() const { return keyPath_; }

protected:
    explicit LSaveTarget(const LString& keyPath) : keyPath_(keyPath) {}
    LSaveTarget(const LSaveTarget& other) = default;
    LSaveTarget& operator=(const LSaveTarget& other) = default;
    ~LSaveTarget() = default;

    LString keyPath_;
};

} // namespace Velmora
