#include "EventCatalogue.h"

#include "LineInIntake/ILAnalogDeviceManager.h"

#include <algorithm>
#include <array>

namespace Velmora {

namespace {

constexpr std::array<int32_t, 14> kProgressOnly = {203, 301, 403, 426, 514, 516,  518,
                                                   520, 522, 527, 531, 535, 1102, 1203};

constexpr auto kAllEvents = std::to_array<int32_t>({
    // workflow control
    100,
    101,
    102,
    103,
    104,
    105,
    106,
    107,
    108,
    109,
    110,
    111,
    112,
    113,
    // authoring, burning, drive refresh and eject
    200,
    201,
    202,
    203,
    204,
    205,
    206,
    207,
    208,
    209,
    210,
    220,
    221,
    222,
    // disc preview
    300,
    301,
    302,
    303,
    305,
    // camcorder statuses, then analog statuses
    400,
    401,
    402,
    403,
    404,
    405,
    406,
    407,
    408,
    409,
    410,
    411,
    412,
    413,
    414,
    415,
    417,
    418,
    419,
    421,
    422,
    423,
    424,
    425,
    426,
    427,
    428,
    429,
    430,
    431,
    432,
    450,
    // automatic mode, cuts, stills, projects, conversion, download, capsule import, project loading
    500,
    501,
    502,
    503,
    504,
    505,
    506,
    507,
    508,
    509,
    510,
    511,
    512,
    513,
    514,
    515,
    516,
    517,
    518,
    519,
    520,
    521,
    522,
    523,
    526,
    527,
    528,
    529,
    530,
    531,
    532,
    533,
    534,
    535,
    536,
    537,
    550,
    551,
    // camera link
    750,
    751,
    752,
    753,
    754,
    755,
    // choice of the analog input medium
    800,
    801,
    802,
    // DVD-VR automatic mode and disc check
    900,
    901,
    902,
    903,
    904,
    // HD data disc: automatic capture, burning
    1000,
    1001,
    1002,
    1100,
    1101,
    1102,
    1103,
    1104,
    1105,
    1106,
    1107,
    1108,
    1109,
    // steps of authoring and writing a disc
    1201,
    1202,
    1203,
    1204,
    1205,
    1206,
    1207,
    1208,
    1209,
});

static_assert(std::is_sorted(kAllEvents.begin(), kAllEvents.end()));
static_assert(std::is_sorted(kProgressOnly.begin(), kProgressOnly.end()));

} // namespace

std::span<const int32_t> AllWorkflowEvents() {
    return kAllEvents;
}

std::span<const int32_t> ProgressOnlyEvents() {
    return kProgressOnly;
}

bool IsKnownEvent(int32_t id) {
    return std::binary_search(kAllEvents.begin(), kAllEvents.end(), id);
}

bool IsTransitEvent(int32_t id) {
    return !std::binary_search(kProgressOnly.begin(), kProgressOnly.end(), id);
}

bool IsReportedEvent(int32_t id, ILAnalogDeviceManager* analog) {
    switch (id) {
    case 406:
    case 411:
    case 412:
    case 417:
        return analog == nullptr || !analog->IsRecording();
    default:
        return true;
    }
}

} // namespace Velmora
