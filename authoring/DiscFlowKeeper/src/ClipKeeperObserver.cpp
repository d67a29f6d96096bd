/*
 * Translates the movie manager's command results into plain or progress events for the workflow.
 * The command id selects the rules, then the result kind selects the event, and a failure is first
 * checked file by file, because some failures still count as cuts made. Commands and kinds not
 * handled here post nothing.
 */
#include "ClipKeeperObserver.h"

#include "ObserverEvents.h"

#include "ClipKeeper/ClipKeeperCommandId.h"
#include "ClipKeeper/LClipKeeperCommandResult.h"

#include <initializer_list>

namespace Velmora {
namespace {

using namespace ObserverEvents;

constexpr int32_t kWorkflow = 0;

// A failure in which every movie that failed carries one of `codes` still made the cuts it could.
bool OnlyFailedWith(const LErrorFileList& files, std::initializer_list<int> codes) {
    // Without this test an empty list would pass the loop and turn a failure that names no file
    // into a success.
    if (files.GetCount() == 0) {
        return false;
    }
    for (unsigned i = 0; i < files.GetCount(); ++i) {
        bool listed = false;
        for (const int code : codes) {
            // One matching code is enough for a file, but a single unmatched file, say the second
            // of three, makes the whole answer false.
            listed = listed || files.GetErrorCode(i) == code;
        }
        if (!listed) {
            return false;
        }
    }
    return true;
}

} // namespace

void ClipKeeperObserver::update(QelObservable&, void* record) {
    const auto* result = dynamic_cast<const LClipKeeperCommandResult*>(static_cast<LCommandResult*>(record));
    if (result == nullptr) {
        return;
    }
    const LCommandId command = result->GetCommandId();
    const int32_t kind = Kind(*result);
    // These three commands report only completion and failure; progress and abort results are
    // passed over.
    if (command == CLIPKEEPER_MAKE_CUTS || command == CLIPKEEPER_MAKE_CUTS_AND_DIVIDE ||
        command == CLIPKEEPER_MAKE_CUTS_WITH_SUPER_CHAPTER) {
        if (kind == COMMAND_RESULT_COMPLETED) {
            Post(Plain(506, kWorkflow));
        } else if (kind == COMMAND_RESULT_FAILED) {
            Post(OnlyFailedWith(result->GetErrorFileList(), {FAILED_FILE_TOO_SHORT}) ? Plain(506, kWorkflow)
                                                                                     : Plain(107, kWorkflow, Error(*result)));
        }
    } else if (command == CLIPKEEPER_MAKE_CUTS_FROM_BATCH_CAPTURE) {
        switch (kind) {
        case COMMAND_RESULT_PROGRESS:
            Post(WithProgress(505, Progress(*result), kWorkflow));
            break;
        case COMMAND_RESULT_COMPLETED:
            Post(Plain(506, kWorkflow));
            break;
        case COMMAND_RESULT_ABORTED:
            Post(Plain(109, kWorkflow));
            break;
        case COMMAND_RESULT_FAILED:
            // A batch capture also tolerates files without a usable format. Other failures carry
            // the progress reached along with the error code.
            Post(OnlyFailedWith(result->GetErrorFileList(), {FAILED_FILE_TOO_SHORT, FAILED_FILE_NO_USABLE_FORMAT})
                     ? Plain(506, kWorkflow)
                     : WithProgress(107, Progress(*result), kWorkflow, Error(*result)));
            break;
        default:
            break;
        }
    }
}

} // namespace Velmora
