// The workflow facade over the package fakes with a recording UI observer, as the facade's tests use it.
#pragma once

#include "DiscFlowKeeper.h"
#include "FlowTestSupport.h"
#include "PackageFakes.h"

#include <functional>
#include <string>

namespace FlowTest {

// A facade over fakes with a recording observer; ended with Release unless the test did.
struct Facade {
    FakePackages packages;
    RecordingObserver observer;
    Gate started;
    Velmora::DiscFlowKeeper* facade = nullptr;

    // The event thread waits until the observer is added, so that it sees the start event too.
    // `configure` sets the fakes up before the facade makes its packages.
    explicit Facade(const std::function<void(FakePackages&)>& configure = {}) {
        if (configure) {
            configure(packages);
        }
        packages.log.onEntry = [this](const std::string& entry) {
            if (entry == "create videodevices") {
                started.Wait();
            }
        };
        facade = new Velmora::DiscFlowKeeper(packages.Factories());
        facade->AddObserver(&observer);
        started.Open();
        Idle();
    }
    ~Facade() {
        if (facade != nullptr) {
            facade->Release();
        }
    }
    void Idle() { facade->GetStateMachine().WaitUntilIdle(); }
};

} // namespace FlowTest
