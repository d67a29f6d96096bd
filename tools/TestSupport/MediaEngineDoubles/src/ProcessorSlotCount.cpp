// The fixed processor count: a processor-count source that answers what the test set.
#include "MediaEngineDoubles/ProcessorSlotCount.h"

#include <algorithm>
#include <atomic>

namespace Velmora {
namespace {

class FixedProcessorCount : public ProcessorCountSource {
public:
    int ProcessorCount() override { return count.load(); }
    std::atomic<int> count{0};
};

} // namespace

void SetProcessorSlotCountForTesting(int count) {
    static FixedProcessorCount* source =
        new FixedProcessorCount(); // never destroyed: read until the process ends
    if (count <= 0) {
        SetProcessorCountSource(nullptr);
        return;
    }
    source->count.store(count);
    SetProcessorCountSource(source);
}

} // namespace Velmora
