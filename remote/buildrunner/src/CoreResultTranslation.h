// What the authoring server tells its client of the workflow's results: the core's error codes as
// the client's result codes, each result as the notification record it gives (or none), and the
// throttle of progress notifications.
#pragma once

#include "BuildHost/BuildHostRecords.h"

#include <cstdint>
#include <optional>

namespace Velmora {

class LBurningCommandResult;

// The result code of notification 26 for a core error; 1536 for a code the map does not hold.
int32_t TranslateCoreError(int32_t coreError);
// True for the core errors whose failure is not reported.
bool IsIgnoredCoreError(int32_t coreError);

// Where a result came from: the workflow facade, or the DVD-VR writer.
enum class ResultSource { Facade, DvdVrWriter };

struct CoreResultTranslation {
    // The notification for the client, when there is one.
    std::optional<BuildHostResult> record;
    // A burn step failed with the error the workflow takes back: ask it to write the image again.
    bool burnImageAgain = false;
};

// Translates one result. `cancelAsked`: the client asked for a cancel, which silences the DVD-VR
// writer's progress. The writer's results with neither a result kind nor a command id are dropped.
CoreResultTranslation TranslateCoreResult(const LBurningCommandResult& result, ResultSource source, bool cancelAsked);

// Lets a conversion or writing progress through only when its progress rose or its remaining time
// fell by a whole minute; starts as if progress 0 with minute -1 had been sent.
class ProgressThrottle {
public:
    bool Admit(int32_t progress, int32_t remainingSeconds);
    void Reset();

private:
    int32_t m_progress = 0;
    int32_t m_minutes = -1;
};

} // namespace Velmora
