// The engine's process-wide utility object: the named mutex "ARUtilityGlobalObject_Mutex", which
// exists while it does, and the working folder of the process when it was made.
#pragma once

#include <memory>
#include <string>

namespace Velmora {

namespace Os {
class NamedMutex;
}

class ARUtilityGlobalObject {
public:
    // The one instance, made on the first call (the library's load calls it) and ended with the
    // process.
    static ARUtilityGlobalObject& Instance();

    ARUtilityGlobalObject(const ARUtilityGlobalObject&) = delete;
    ARUtilityGlobalObject& operator=(const ARUtilityGlobalObject&) = delete;
    ~ARUtilityGlobalObject();

    bool HasMutex() const;
    const std::string& GetLoadFolder() const { return loadFolder_; }

private:
    ARUtilityGlobalObject();
    std::unique_ptr<Os::NamedMutex> mutex_;
    std::string loadFolder_;
};

// A copy of the load folder: empty when the working folder could not be read or is 260 characters or
// longer.
std::string GetLoadFolder();

} // namespace Velmora
