// StageTimeEstimate: the estimated seconds of the six stages of a run and the progress arithmetic.
#pragma once

#include <array>
#include <cstdint>

namespace Velmora {

// Whole seconds per stage, in this order: background music, audio timelines, video, stills, menus
// and transitions, project generation. All 0 until the manager fills them before a run.
struct StageTimeEstimate {
    enum Index : unsigned {
        BACKGROUND_MUSIC = 0,
        AUDIO_TIMELINE = 1,
        VIDEO = 2,
        STILLS = 3,
        MENUS_AND_TRANSITIONS = 4,
        PROJECT_GENERATION = 5,
        COUNT = 6,
    };

    std::array<unsigned long, COUNT> seconds{};

    unsigned long long Total() const {
        unsigned long long total = 0;
        for (unsigned long value : seconds) {
            total += value;
        }
        return total;
    }

    // The percentage of the whole run when the stage at `index` is `fraction` percent done:
    // (the estimates before it x 100 + fraction x its estimate) / the total, rounded down; 0 when the
    // total is 0. `index` beyond the last stage counts as the last.
    unsigned OverallPercent(unsigned index, unsigned fraction) const {
        const unsigned long long total = Total();
        if (total == 0) {
            return 0;
        }
        if (index >= COUNT) {
            index = COUNT - 1;
        }
        unsigned long long before = 0;
        for (unsigned i = 0; i < index; ++i) {
            before += seconds[i];
        }
        return static_cast<unsigned>((before * 100 + static_cast<unsigned long long>(fraction) * seconds[index]) / total);
    }
};

} // namespace Velmora
