// The tests' call gate in front of the authoring engine: installed as a test that uses it starts.
#pragma once

#include "AuthoringEngine/AsCallGate.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora::AsEngineTest {

class TestGate : public AsEngine::ICallGate {
public:
    void Attach(AsEngine::IAlertRaiser& raiser) override { alerts = &raiser; }
    bool Enter(const char* function, AS_Error& code) override;
    void Arguments(const char* function, std::initializer_list<double> values) override;
    int32_t OutputStringKind() override { return outputKind.load(); }
    void PreviewFolder(const std::u16string& folder) override;

    struct Injection {
        AS_Error code;
        int times; // calls left (-1: every call); for the DVD-VR faults, the calls until the one that fails
    };

    std::mutex mutex;
    bool recording = false;
    std::vector<std::string> calls;
    std::map<std::string, Injection> injections;
    std::map<std::string, int> exceptions;
    std::map<std::string, Injection> dashVRInjections;
    std::map<std::string, std::vector<double>> arguments;
    std::atomic<int32_t> outputKind{0};
    std::u16string previewFolder;
    std::atomic<AsEngine::IAlertRaiser*> alerts{nullptr};
};

// The gate, installed in the engine when the process starts (at the latest when first asked for).
TestGate& Gate();

} // namespace Velmora::AsEngineTest
