// The engine's back end as a test chooses it: the variable AS_Init reads, set and given back.
#include "AuthoringEngineDoubles/AsEngineTest.h"

#include <cstdlib>
#include <mutex>
#include <optional>

namespace Velmora::AsEngineTest {

void SetBackendName(const char* name) {
    constexpr const char* kVariable = "VELMORA_AUTHORING_BACKEND";
    static std::mutex mutex;
    // What the environment held before the first choice, while a choice stands.
    static std::optional<std::optional<std::string>> saved;
    std::lock_guard<std::mutex> lock(mutex);
    if (name != nullptr) {
        if (!saved) {
            const char* before = std::getenv(kVariable);
            saved = before != nullptr ? std::optional<std::string>(before) : std::nullopt;
        }
        setenv(kVariable, name, 1);
        return;
    }
    if (!saved) {
        return;
    }
    if (*saved) {
        setenv(kVariable, (*saved)->c_str(), 1);
    } else {
        unsetenv(kVariable);
    }
    saved.reset();
}

} // namespace Velmora::AsEngineTest
