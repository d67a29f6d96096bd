// The analog recording's length limited to what fits the disc, for the pages that record from the
// analog and TV inputs.
#pragma once

#include "DiscFlowKeeper/ILLineInIntake.h"

#include "Items/Items.h"
#include "Ux/UxControls.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Velmora {

// The longest recording that fits the disc at one of the selected device's bit rates (0 without
// rates): the spin's value lowered to it and its range made 1 to it, and `minutes` given `format`
// (string 50214) with it. Nothing changes while the device's bit rates are unknown.
inline void FitRecordingLength(ILLineInIntake& lineIn, CUxItemSpinBox* spin, CItem* minutes,
                               const CString& format) {
    std::vector<uint32_t> rates;
    if (lineIn.GetBitRates(rates) != 0) {
        return;
    }
    int32_t most = 0;
    for (const uint32_t rate : rates) {
        most = std::max(most, lineIn.GetRecordableMinutes(rate));
    }
    if (spin != nullptr) {
        if (spin->GetValue() > most) {
            spin->SetValue(most);
        }
        spin->SetRange(1, most);
    }
    if (minutes != nullptr) {
        CString text;
        text.Format(format.GetString(), static_cast<int>(most));
        minutes->SetText(text.GetString());
    }
}

} // namespace Velmora
