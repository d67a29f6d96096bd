// The hardware resource manager of the core (the arbiter of the tuners between the clients) and its
// channel record; the script that steers its answers.
#pragma once

#include "COM/ComBase.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Velmora::NolmStandIn {

// How the manager answers an acquire: read from the file that VELMORA_NOLM_ARBITER names at each
// acquire. UTF-8 "key = value" lines ('#' comments): `grant = never|MS` (the grant comes MS after the
// acquire, or never; default 0), `takeaway = MS` (the resource is taken away MS after the grant),
// `notify = MS TEXT` (a notification with TEXT MS after the acquire). A file that does not parse is
// ignored (the defaults hold).
struct ArbiterScript {
    std::optional<uint32_t> grantMs = 0;
    std::optional<uint32_t> takeawayMs;
    std::optional<uint32_t> notifyMs;
    std::u16string notifyText;
};

std::optional<ArbiterScript> ParseArbiterScript(const std::string& text);
ArbiterScript CurrentArbiterScript();

// New objects of the manager class and of the record class, queried for `iid`.
HRESULT MakeResourceManager(REFIID iid, void** object);
HRESULT MakeChannelRecord(REFIID iid, void** object);

} // namespace Velmora::NolmStandIn
