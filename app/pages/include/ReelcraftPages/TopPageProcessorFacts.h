// The processor facts the top page's DVD-VR tests read: the machine's (LProcessorInformation), or
// those a caller sets in their place.
#pragma once

#include "ReelcraftPages/PagesExport.h"

namespace Velmora {

struct TopPageProcessorFacts {
    // LPROCESSOR_FAMILY's codes (3 Pentium 4, 4 Celeron, 7 Crusoe, 9 Pentium M, ...).
    int family = -1;
    unsigned long mhz = 0;
    bool mobile = false;
};

// From now on the top page sees these facts; family -1 gives the machine's back. Any thread.
RLQPAGES_API void SetTopPageProcessorFacts(int family, unsigned long mhz, bool mobile);
// The facts the top page sees now (the machine's read once, when first asked).
RLQPAGES_API TopPageProcessorFacts GetTopPageProcessorFacts();

} // namespace Velmora
