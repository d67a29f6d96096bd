/*
 * Folds the percent of three phase events into one rising figure with integer arithmetic on the
 * stored words. The setters record the plan as it becomes known, and AdjustProgress then edits the
 * event's details in place, learning the authoring share from the 203 events themselves. A word
 * still at 0 counts as not planned.
 */
#include "ProgressCombiner.h"

#include "Events.h"

#include <algorithm>

namespace Velmora {
namespace {
enum Word { TotalEstimate, ConversionEstimate, ConversionCount, ConversionsDone, LargestAuthoringRemaining,
            AuthoringShare, WriteTime };
} // namespace

void ProgressCombiner::Reset() { m_words.fill(0); }
void ProgressCombiner::SetTotalEstimate(uint32_t seconds) { SetWord(TotalEstimate, seconds); }

void ProgressCombiner::StartConversions(uint32_t seconds, uint32_t count) {
    SetWord(ConversionEstimate, seconds);
    SetWord(ConversionCount, count);
    SetWord(ConversionsDone, 0);
}

void ProgressCombiner::SetWriteTime(uint32_t seconds) { SetWord(WriteTime, seconds); }
void ProgressCombiner::CountConversionDone() { SetWord(ConversionsDone, Word(ConversionsDone) + 1); }

void ProgressCombiner::AdjustProgress(EventCorvanne& event) {
    auto& details = event.Details();
    uint32_t p = static_cast<uint32_t>(details[EventCorvanne::kPercentWord]);
    uint32_t r = static_cast<uint32_t>(details[EventCorvanne::kRemainingSecondsWord]);
    const uint32_t total = Word(TotalEstimate);
    const uint32_t conversion = Word(ConversionEstimate);
    const uint32_t count = Word(ConversionCount);
    const bool planned = count != 0 && conversion != 0 && total != 0;
    // Part of the bar taken by conversions: 300 of 1000 seconds gives 30. Without a plan it is 0.
    const uint32_t s0 = planned ? conversion * 100 / total : 0;
    switch (event.GetEventId()) {
    case 527:
        if (count == 0) {
            return;
        }
        if (conversion == 0 || total == 0) {
            p = 0;
        } else {
            // Each conversion gets an equal slice: with 3 conversions, 1 done and p = 50, q is 33
            // + 33 * 50 / 100 = 49.
            const uint32_t b = Word(ConversionsDone) * 100;
            const uint32_t q = std::min<uint32_t>(b / count + ((b + 100) / count - b / count) * p / 100, 100);
            p = q * conversion / total;
        }
        break;
    case 203:
        // Only a new largest remaining time changes the share, so it holds still while r counts
        // down. r = 600 with 300 to write gives 66.
        if (r > Word(LargestAuthoringRemaining)) {
            SetWord(LargestAuthoringRemaining, r);
            const uint32_t sum = Word(WriteTime) + r;
            SetWord(AuthoringShare, sum == 0 ? 0 : r * 100 / sum);
        }
        r += Word(WriteTime);
        p = Word(AuthoringShare) * p / 100;
        if (planned) {
            p = s0 + (100 - s0) * p / 100;
        }
        break;
    case 1203:
        // Writing continues where authoring ends: share 66 and p = 50 give 83, which s0 = 30 turns
        // into 30 + 70 * 83 / 100 = 88.
        p = Word(AuthoringShare) + (100 - Word(AuthoringShare)) * p / 100;
        if (planned) {
            p = s0 + (100 - s0) * p / 100;
        }
        break;
    default:
        return;
    }
    details[EventCorvanne::kPercentWord] = static_cast<int32_t>(p);
    details[EventCorvanne::kRemainingSecondsWord] = static_cast<int32_t>(r);
}

} // namespace Velmora
