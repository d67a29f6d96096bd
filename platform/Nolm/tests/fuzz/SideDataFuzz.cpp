// Fuzzes the side-file parser of the stand-in core over arbitrary text: every entry it gives holds
// its two properties.
#include "SideData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<Velmora::NolmStandIn::SideData> side =
        Velmora::NolmStandIn::ParseSideData(std::string(reinterpret_cast<const char*>(data), size));
    if (side) {
        for (const auto* entries : {&side->sections, &side->audioModes}) {
            for (const Velmora::NolmStandIn::Entry& entry : *entries) {
                if (entry.size() != 2) {
                    std::abort();
                }
            }
        }
    }
    return 0;
}
