// Named shared memory over the per-user shared segments.
#include "os/NamedMapping.h"

#include "SharedSegment.h"

namespace Velmora::Os {

// Offers named shared memory by passing each call to the one shared segment it owns, so a mapping
// has no state beyond that segment's.
NamedMapping::NamedMapping() : segment_(std::make_unique<SharedSegment>()) {}

NamedMapping::~NamedMapping() = default;

bool NamedMapping::Create(std::u16string_view name, size_t sizeBytes, bool& existed) {
    // The kind must be the same one that Open passes, and the initialiser is default-made because
    // a mapping has no set-up step.
    return segment_->Create(name, "mapping", sizeBytes, SharedSegment::Initialise(), existed);
}

bool NamedMapping::Open(std::u16string_view name) {
    return segment_->Open(name, "mapping");
}

void NamedMapping::Close() {
    segment_->Close();
}

bool NamedMapping::IsOpen() const {
    return segment_->IsOpen();
}

void* NamedMapping::Data() const {
    return segment_->Data();
}

size_t NamedMapping::Size() const {
    return segment_->Size();
}

} // namespace Velmora::Os
