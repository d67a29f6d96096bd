// The observer of the HD data-disc creator's burns and disc-count estimates, used by the burning
// stage of the HD automatic mode.
#pragma once

#include "Events.h"
#include "PackageObservers.h"

namespace Velmora {

class LHdvDiscComposerBurnCommandResult;

// LHdvDiscComposerBurnCommandResult (8500) and LHdvDiscComposerEstCommandResult (8501) to events:
// burn progress 1102 (1105 while the creator waits for the next disc), completed 1106, cancelled 109,
// failed 107, and the estimate 1109; progress and estimate carry the creator's figures in their
// progress details. Runs on the creator's threads; only posts.
class HdvDiscComposerObserver : public PackageObserver {
public:
    using PackageObserver::PackageObserver;
    void update(QelObservable& observable, void* record) override;

    // The step shown for a burn status: 200 to 206 for the creator's own stages, 10 formatting...
    static int32_t StepOf(int32_t status);
    // The record's figures word by word, with `step` and the record's progress and error code.
    static ProgressDetails DetailsOf(const LHdvDiscComposerBurnCommandResult& result, int32_t step);
};

} // namespace Velmora
