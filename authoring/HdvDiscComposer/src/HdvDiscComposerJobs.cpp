// The worker threads the composer manager starts for a burn and for an estimate.
#include "HdvDiscComposerMgr.h"

namespace Velmora {

namespace {

// The disc-after-disc burn routine and the estimation routine are not in this library yet: no thread
// is made, and the manager reports the job as failed.
class NoJobMaker : public HdvDiscComposerJobMaker {
public:
    HdvDiscComposerJob* MakeBurnJob(HdvDiscComposerMgr&, ILDvdStructManager&, ILPlanKeeper&) override {
        return nullptr;
    }
    HdvDiscComposerJob* MakeEstimationJob(HdvDiscComposerMgr&, ILDvdStructManager&, uint64_t) override {
        return nullptr;
    }
};

} // namespace

std::unique_ptr<HdvDiscComposerJobMaker> MakeHdvDiscComposerJobMaker() {
    return std::make_unique<NoJobMaker>();
}

} // namespace Velmora
