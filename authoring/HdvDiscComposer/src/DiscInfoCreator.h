// DiscInfoCreator: DiscInfo.ini of one disc of a burn, filled from the burn's data.
#pragma once

#include "CoreKit/LString.h"

#include <cstdint>

namespace Velmora {

class BurnStructManager;

// Borrows the burn's structure manager; used on the burn thread.
class DiscInfoCreator {
public:
    explicit DiscInfoCreator(BurnStructManager& data) : m_data(data) {}
    // Writes the file of disc `discIndex` (0-based; DISC_NO is one more) with the continued flag; false
    // without writing when the distribution has no such disc, else the writer's answer.
    bool Serialize(const LString& path, uint32_t discIndex, bool continued);

private:
    BurnStructManager& m_data;
};

} // namespace Velmora
