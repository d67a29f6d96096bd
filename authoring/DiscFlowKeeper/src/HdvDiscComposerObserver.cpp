/*
 * Turns the creator's result records into workflow events. The command id is read first: a
 * completed estimate becomes 1109, and a burn record is sorted by its result kind into progress,
 * completed, cancelled or failed. Progress and estimate events carry a sixteen-word details record
 * in which each 64-bit size takes two words, low half first. Other commands and kinds post
 * nothing.
 */
#include "HdvDiscComposerObserver.h"

#include "ObserverEvents.h"

#include "HdvDiscComposer/LHdvDiscComposerBurnCommandResult.h"

#include <new>

namespace Velmora {
namespace {

using namespace ObserverEvents;

constexpr int32_t kWriter = 1;
constexpr int32_t kBurnCommand = 8500;
constexpr int32_t kEstimateCommand = 8501;
constexpr int32_t kWaitingForDiscStep = 205;
// The creator's own result kind for a figure of the burn time alone.
constexpr int32_t kBurnTimeKind = 5;

// A size of 5,000,000,000 gives High 1 and Low 705,032,704. A low half of 2^31 or more shows as a
// negative number, so it must be cast back to uint32_t before the halves are joined.
int32_t Low(uint64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }
int32_t High(uint64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value >> 32)); }

// The nothrow form gives null instead of an exception when memory runs out.
EventCorvanne* WithDetails(int32_t id, const ProgressDetails& details, int32_t commandId, int32_t error) {
    return new (std::nothrow) EventCorvanne(id, details, commandId, error);
}

} // namespace

int32_t HdvDiscComposerObserver::StepOf(int32_t status) {
    switch (status) {
    case 0:
    case 1:
        return 200;
    case 2:
    case 3:
    case 4:
    case 5:
        // Status 2 gives 201 and status 5 gives 204; 0 and 1 share 200, and 9 and 10 carry the row
        // on with 205 and 206.
        return 199 + status;
    case 6:
        return 10;
    case 7:
        return 20;
    case 8:
        return 21;
    case 9:
        return 205;
    case 10:
        return 206;
    default:
        return 0;
    }
}

ProgressDetails HdvDiscComposerObserver::DetailsOf(const LHdvDiscComposerBurnCommandResult& result, int32_t step) {
    // Starts from zeros rather than DefaultDetails, since all sixteen words are written below;
    // word 15 takes the record's error code. The event constructor later reads its step from word
    // 14.
    ProgressDetails details{};
    details[0] = result.GetMediaIndex();
    details[1] = result.GetMediaMax();
    details[2] = Low(result.GetInsertedMediaCapacity());
    details[3] = High(result.GetInsertedMediaCapacity());
    details[4] = Low(result.GetClipSize());
    details[5] = High(result.GetClipSize());
    details[6] = static_cast<int32_t>(result.GetTotalRemainTime());
    details[7] = static_cast<int32_t>(result.GetTotalProgress());
    details[8] = Low(result.GetTotalSize());
    details[9] = High(result.GetTotalSize());
    details[10] = Low(result.GetTotalDoneSize());
    details[11] = High(result.GetTotalDoneSize());
    details[EventCorvanne::kRemainingSecondsWord] = static_cast<int32_t>(result.GetRemainingBurnTime());
    details[EventCorvanne::kPercentWord] = Progress(result);
    details[EventCorvanne::kStepWord] = step;
    details[15] = Error(result);
    return details;
}

void HdvDiscComposerObserver::update(QelObservable&, void* record) {
    auto* any = static_cast<LCommandResult*>(record);
    // A null record counts as command 0 and leaves through the burn check below.
    const int32_t command = any != nullptr ? Command(*any) : 0;
    if (command == kEstimateCommand) {
        const auto* estimate = dynamic_cast<const LHdvDiscComposerEstCommandResult*>(any);
        // Estimate records of another kind, a failed one included, end at the return without an
        // event.
        if (estimate != nullptr && Kind(*estimate) == COMMAND_RESULT_COMPLETED) {
            Post(WithDetails(1109, DetailsOf(*estimate, StepOf(estimate->GetStatus())), kEstimateCommand,
                             Error(*estimate)));
        }
        // An estimate record also passes for a burn record by type, as DetailsOf accepts it, so it
        // must not reach the burn part.
        return;
    }
    const auto* burn = dynamic_cast<const LHdvDiscComposerBurnCommandResult*>(any);
    if (burn == nullptr || command != kBurnCommand) {
        return;
    }
    const int32_t step = StepOf(burn->GetStatus());
    switch (Kind(*burn)) {
    case COMMAND_RESULT_PROGRESS:
        // Step 205 comes only from status 9, so that status alone turns the progress event into
        // 1105. These events name command 8500, while the other burn events below name 1.
        Post(WithDetails(step == kWaitingForDiscStep ? 1105 : 1102, DetailsOf(*burn, step), kBurnCommand,
                         Error(*burn)));
        break;
    case COMMAND_RESULT_COMPLETED:
        Post(Plain(1106, kWriter));
        break;
    case COMMAND_RESULT_ABORTED:
        Post(Plain(109, kWriter));
        break;
    case COMMAND_RESULT_FAILED:
        Post(Plain(107, kWriter, Error(*burn)));
        break;
    case kBurnTimeKind:
        // This kind fills only percent, step and remaining seconds; the size and disc words stay
        // 0, so a reader must not take them as figures.
        Post(new (std::nothrow) EventCorvanne(1102, Progress(*burn), step,
                                              static_cast<int32_t>(burn->GetRemainingBurnTime()), kWriter, 0));
        break;
    default:
        break;
    }
}

} // namespace Velmora
