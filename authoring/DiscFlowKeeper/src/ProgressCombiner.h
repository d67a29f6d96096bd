// The automatic mode's one progress bar over conversion, authoring and writing: the time shares of the
// phases, kept in the controller manager's seven words, rewrite the progress and remaining time of the
// phase events before the user interface sees them. Event thread only.
#pragma once

#include "ControllerManager.h"

namespace Velmora {

class EventCorvanne;

class ProgressCombiner {
public:
    explicit ProgressCombiner(ProgressCombinerWords& words) : m_words(words) {}

    void Reset();
    void SetTotalEstimate(uint32_t seconds);
    void StartConversions(uint32_t seconds, uint32_t count);
    void SetWriteTime(uint32_t seconds);
    void CountConversionDone();
    // Rewrites the progress and remaining seconds of 527, 203 and 1203; other events stay as they are.
    void AdjustProgress(EventCorvanne& event);

private:
    uint32_t Word(int index) const { return static_cast<uint32_t>(m_words[index]); }
    void SetWord(int index, uint32_t value) { m_words[index] = static_cast<int32_t>(value); }

    ProgressCombinerWords& m_words;
};

} // namespace Velmora
