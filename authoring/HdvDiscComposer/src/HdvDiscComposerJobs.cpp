// The worker threads the composer manager starts for a burn and for an estimate.
#include "BurnThread.h"
#include "HdvDiscComposerMgr.h"

namespace Velmora {

namespace {

class ProductJobMaker : public HdvDiscComposerJobMaker {
public:
    HdvDiscComposerJob* MakeBurnJob(HdvDiscComposerMgr& manager, ILDvdStructManager& structure,
                                    ILPlanKeeper& project) override {
        return new BurnThread(manager, structure, project);
    }
    HdvDiscComposerJob* MakeEstimationJob(HdvDiscComposerMgr& manager, ILDvdStructManager& structure,
                                          uint64_t mode) override {
        return new EstimationThread(manager, structure, mode);
    }
};

} // namespace

std::unique_ptr<HdvDiscComposerJobMaker> MakeHdvDiscComposerJobMaker() {
    return std::make_unique<ProductJobMaker>();
}

} // namespace Velmora
