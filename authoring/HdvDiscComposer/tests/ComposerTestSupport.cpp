// The scripted project manager.
#include "ComposerTestSupport.h"

#include "ActionRunner/CommandExecutionException.h"
#include "Utility/ILHdDiscMediaInfoList.h"

#include <chrono>

namespace Velmora::Testing {

// Plays the save script: each save is noted, then refused, thrown or queued, and a queued one
// reports from its own thread, which is joined before the next starts or the keeper goes.
ScriptedPlanKeeper::~ScriptedPlanKeeper() {
    if (m_reporter.joinable()) {
        m_reporter.join();
    }
}

int ScriptedPlanKeeper::SaveHdvProject(ILHdDiscMediaInfoList& media, const LString& path) {
    saves.emplace_back(media.GetCount(), path.Text());
    switch (script.answer) {
    case SaveScript::Refuse:
        return 0;
    case SaveScript::Throw:
        throw CommandExecutionException("ActionRunner::Run");
    case SaveScript::Queue:
        break;
    }
    // Assigning to a thread that is still joinable would terminate the program.
    if (m_reporter.joinable()) {
        m_reporter.join();
    }
    // The reports are copied, so the script may change meanwhile.
    m_reporter = std::thread([this, reports = script.reports] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        for (const auto& [command, kind] : reports) {
            LPlanKeeperCommandResult result;
            result.SetCommandId(command);
            result.SetResult(kind);
            m_observable.Report(&result);
        }
    });
    // Earlier refused saves count too: after one refusal, a queued save answers 2.
    return static_cast<int>(saves.size());
}

} // namespace Velmora::Testing
