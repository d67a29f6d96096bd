// Fuzzes the first-generation theme exchange map: the input's first two bytes are the category and
// theme indexes a first-generation project names, the rest is written as the map and looked up.
#include "Reel1PlanKeeper.h"

#include "CoreKit/LString.h"
#include "FuzzSupport/FuzzInput.h"
#include "Utility/LGuid.h"
#include "os/Path.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Velmora;
    if (size < 2) {
        return 0;
    }
    static const std::string map = Fuzz::InputPath("fuzz_plankeeper_theme_map", "ThemeMap.xml");
    if (!Fuzz::WriteInput(map, data + 2, size - 2)) {
        return 0;
    }
    LGuid category;
    LGuid theme;
    try {
        Reel1PlanKeeper::ExchangeThemeIndexes(LString(Os::FromNativePath(map)), static_cast<int8_t>(data[0]),
                                              static_cast<int8_t>(data[1]), category, theme);
    } catch (const std::exception&) {
        // the map is not well-formed: the load reports it as a broken project
    }
    return 0;
}
