// The tests' call gate: recorded calls, injected codes and faults, kept arguments, the output kind.
#include "CallGate.h"

#include "AuthoringEngineDoubles/AsDashVRTest.h"
#include "AuthoringEngineDoubles/AsEngineTest.h"

namespace Velmora::AsEngineTest {
namespace {

// Counts one more call against an injection; true when this call takes it (and it ends).
bool Take(std::map<std::string, int>& counts, const char* function) {
    auto found = counts.find(function);
    if (found == counts.end()) {
        return false;
    }
    if (found->second > 0 && --found->second == 0) {
        counts.erase(found);
    }
    return true;
}

} // namespace

bool TestGate::Enter(const char* function, AS_Error& code) {
    std::lock_guard<std::mutex> lock(mutex);
    if (recording) {
        calls.emplace_back(function);
    }
    if (auto at = dashVRInjections.find(function); at != dashVRInjections.end() && --at->second.times == 0) {
        code = at->second.code;
        dashVRInjections.erase(at);
        return true;
    }
    if (Take(exceptions, function)) {
        throw EngineFault{function};
    }
    auto found = injections.find(function);
    if (found == injections.end()) {
        return false;
    }
    code = found->second.code;
    if (found->second.times > 0 && --found->second.times == 0) {
        injections.erase(found);
    }
    return true;
}

void TestGate::Arguments(const char* function, std::initializer_list<double> values) {
    std::lock_guard<std::mutex> lock(mutex);
    arguments[function] = std::vector<double>(values);
}

void TestGate::PreviewFolder(const std::u16string& folder) {
    std::lock_guard<std::mutex> lock(mutex);
    previewFolder = folder;
}

TestGate& Gate() {
    static TestGate* gate = [] {
        auto* made = new TestGate(); // never destroyed: the engine may be called while the process exits
        AsEngine::SetCallGate(made);
        return made;
    }();
    return *gate;
}

namespace {

// A test that uses the gate has it from its start, so that the arguments of its first calls are kept.
[[maybe_unused]] const bool g_installed = (Gate(), true);

} // namespace

namespace {

// Runs `change` on the gate under its lock and answers what it answers.
template <class Change> auto Locked(Change&& change) {
    TestGate& gate = Gate();
    std::lock_guard<std::mutex> lock(gate.mutex);
    return change(gate);
}

} // namespace

void SetCallRecording(bool on) {
    Locked([&](TestGate& gate) { gate.recording = on; });
}

std::vector<std::string> GetRecordedCalls() {
    return Locked([](TestGate& gate) { return gate.calls; });
}

void ClearRecordedCalls() {
    Locked([](TestGate& gate) { gate.calls.clear(); });
}

void InjectError(const char* function, AS_Error code, int times) {
    if (function != nullptr && times != 0) {
        Locked([&](TestGate& gate) { gate.injections[function] = TestGate::Injection{code, times}; });
    }
}

void ClearInjectedErrors() {
    Locked([](TestGate& gate) { gate.injections.clear(); });
}

void InjectException(const char* function, int times) {
    if (function != nullptr && times != 0) {
        Locked([&](TestGate& gate) { gate.exceptions[function] = times; });
    }
}

void ClearInjectedExceptions() {
    Locked([](TestGate& gate) { gate.exceptions.clear(); });
}

void InjectDashVRErrorAt(const char* function, AS_Error code, int nth) {
    if (function != nullptr && nth > 0) {
        Locked([&](TestGate& gate) { gate.dashVRInjections[function] = TestGate::Injection{code, nth}; });
    }
}

void ClearDashVRInjections() {
    Locked([](TestGate& gate) { gate.dashVRInjections.clear(); });
}

std::vector<double> GetLastArguments(const char* function) {
    return Locked([&](TestGate& gate) {
        auto found = gate.arguments.find(function);
        return found == gate.arguments.end() ? std::vector<double>() : found->second;
    });
}

std::u16string GetLastPreviewFolder() {
    return Locked([](TestGate& gate) { return gate.previewFolder; });
}

void ClearLastArguments() {
    Locked([](TestGate& gate) { gate.arguments.clear(); });
}

void SetOutputStringKind(int32_t kind) {
    Gate().outputKind.store(kind);
}

int32_t RaiseAlert(const std::u16string& message) {
    AsEngine::IAlertRaiser* alerts = Gate().alerts.load();
    return alerts != nullptr ? alerts->Raise(message) : -1;
}

} // namespace Velmora::AsEngineTest
