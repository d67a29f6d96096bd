// TestHooks: the argument log and the injected faults behind AsEngineTest.
#include "TestHooks.h"

#include "AuthoringEngine/AsEngineTest.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora::AsEngine {

namespace {

// Keeps, per function name, the arguments of the latest logged call and the faults still to be
// raised. KeepArguments fills the log and TakeException uses up the faults, while the AsEngineTest
// functions read, arm and clear the same two maps. Each of these functions gets the one shared
// instance from State() and holds its mutex for the whole access.
struct Hooks {
    std::mutex mutex;
    std::map<std::string, std::vector<double>> arguments;
    std::map<std::string, int> exceptions;
};

Hooks& State() {
    static Hooks* hooks = new Hooks(); // outlives every caller, also those running at exit
    return *hooks;
}

} // namespace

void KeepArguments(const char* function, std::initializer_list<double> values) {
    Hooks& hooks = State();
    std::lock_guard<std::mutex> lock(hooks.mutex);
    hooks.arguments[function] = std::vector<double>(values);
}

bool TakeException(const char* function) {
    Hooks& hooks = State();
    std::lock_guard<std::mutex> lock(hooks.mutex);
    auto found = hooks.exceptions.find(function);
    if (found == hooks.exceptions.end()) {
        return false;
    }
    // A positive count is used up call by call: armed with 2, two calls get true and the third
    // gets false. A negative count is never lowered, so that fault lasts until it is cleared or
    // armed anew.
    if (found->second > 0 && --found->second == 0) {
        hooks.exceptions.erase(found);
    }
    return true;
}

} // namespace Velmora::AsEngine

namespace Velmora::AsEngineTest {

std::vector<double> GetLastArguments(const char* function) {
    AsEngine::Hooks& hooks = AsEngine::State();
    std::lock_guard<std::mutex> lock(hooks.mutex);
    auto found = hooks.arguments.find(function);
    return found == hooks.arguments.end() ? std::vector<double>() : found->second;
}

void ClearLastArguments() {
    AsEngine::Hooks& hooks = AsEngine::State();
    std::lock_guard<std::mutex> lock(hooks.mutex);
    hooks.arguments.clear();
}

void InjectException(const char* function, int times) {
    AsEngine::Hooks& hooks = AsEngine::State();
    std::lock_guard<std::mutex> lock(hooks.mutex);
    // Zero is not stored, because TakeException would treat a stored zero as endless.
    if (function != nullptr && times != 0) {
        hooks.exceptions[function] = times;
    }
}

void ClearInjectedExceptions() {
    AsEngine::Hooks& hooks = AsEngine::State();
    std::lock_guard<std::mutex> lock(hooks.mutex);
    hooks.exceptions.clear();
}

} // namespace Velmora::AsEngineTest
