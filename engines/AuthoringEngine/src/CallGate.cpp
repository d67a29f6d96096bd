// CallGate: the installed gate, consulted at every call, and the alerts it may raise.
#include "CallGate.h"

#include "Engine.h"

#include <atomic>

namespace Velmora::AsEngine {
namespace {

// Atomic because calls read it while another thread may install or remove a gate. It is not owned:
// nothing here deletes the gate, so it has to outlive the calls that use it.
std::atomic<ICallGate*> g_gate{nullptr};

// The engine's alerts: an alert record whose message getter writes the text as the engine writes its
// output strings.
class EngineAlerts : public IAlertRaiser {
public:
    int32_t Raise(const std::u16string& message) override {
        Engine& engine = Engine::Get();
        AS_AlertProc proc = nullptr;
        void* userData = nullptr;
        {
            // Both values are copied under one lock so that they belong together. This lock is
            // released before the procedure runs.
            std::lock_guard<std::recursive_mutex> lock(engine.mutex);
            proc = engine.alertProc;
            userData = engine.alertUserData;
        }
        if (proc == nullptr) {
            return -1;
        }
        // The alert only points at the message, so its getter works only until the procedure
        // returns. An empty message gives a null reference.
        const AS_Alert alert{1, message.empty() ? nullptr : &message, &GetText};
        return proc(&alert, userData);
    }

private:
    static AS_Error GetText(const void* ref, AS_String* out, int32_t* errorNumber) {
        try {
            WriteString(out, *static_cast<const std::u16string*>(ref));
        } catch (const AsFailure& failure) {
            return failure.code;
        }
        if (errorNumber != nullptr) {
            *errorNumber = 0;
        }
        return AS_OK;
    }
};

} // namespace

IAlertRaiser::~IAlertRaiser() = default;
ICallGate::~ICallGate() = default;
void ICallGate::PreviewFolder(const std::u16string&) {}

void SetCallGate(ICallGate* gate) {
    // Static, so the reference a gate receives stays valid after this call. Attach comes before
    // the store, so no call enters a gate that has no alerts yet.
    static EngineAlerts alerts;
    if (gate != nullptr) {
        gate->Attach(alerts);
    }
    g_gate.store(gate);
}

bool PassGate(const char* function, AS_Error& code) {
    // Loaded once, so the pointer tested is the pointer called even when the gate is swapped
    // meanwhile.
    ICallGate* gate = g_gate.load();
    return gate != nullptr && gate->Enter(function, code);
}

void ReportArguments(const char* function, std::initializer_list<double> values) {
    if (ICallGate* gate = g_gate.load()) {
        gate->Arguments(function, values);
    }
}

void ReportPreviewFolder(const std::u16string& folder) {
    if (ICallGate* gate = g_gate.load()) {
        gate->PreviewFolder(folder);
    }
}

int32_t GateOutputKind() {
    ICallGate* gate = g_gate.load();
    return gate != nullptr ? gate->OutputStringKind() : 0;
}

} // namespace Velmora::AsEngine
