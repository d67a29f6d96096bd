// Builds without VELMORA_UPNP search the listed servers only.
#include "SsdpSearch.h"

namespace NetDevHub {

struct SsdpSearch::Registration {};

bool SsdpSearch::IsBuilt() {
    return false;
}

SsdpSearch::SsdpSearch(DeviceManager& manager) : manager_(manager) {
    (void)manager_;
}

SsdpSearch::~SsdpSearch() = default;

void SsdpSearch::Search(uint64_t) {}

void SsdpSearch::Answered(const char*) {}

} // namespace NetDevHub
