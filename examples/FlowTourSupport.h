// What the tours over the workflow's facade share: the printed notifications a tour waits on, the
// wait for the movie manager's cuts, and the road from the workflow's start to editing with one movie
// converted and placed on a selected drive.
#pragma once

#include "DiscFlowKeeper/ILContentsImporter.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscFlowKeeper/ILDiscScribe.h"
#include "ClipKeeper/ClipKeeperCommandId.h"
#include "ClipKeeper/ILClipKeeper.h"
#include "RecDiscScribe/LBurningCommandResult.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LFileList.h"
#include "CoreKit/LString.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCutList.h"
#include "QelThread/QelObservable.h"
#include "QelThread/QelObserver.h"
#include "Utility/LCommandResult.h"
#include "os/Text.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace FlowTour {

using namespace Velmora;

inline void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// How long one step of the road may take before the tour gives up.
constexpr auto kStepTimeLimit = std::chrono::seconds(90);

// Prints every notification and lets the tour wait for the next of some events; a fatal error (107)
// or a cancellation (109) ends any wait. Called on the workflow's event thread.
class Notifications : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        const auto& result = *static_cast<const LBurningCommandResult*>(record);
        const int id = result.GetEventId();
        Say("event " + std::to_string(id) + ":" + std::to_string(static_cast<int>(result.GetResult())));
        const std::lock_guard<std::mutex> hold(m_mutex);
        m_seen.push_back(id);
        if (id == 107 || id == 109) {
            m_failure = "event " + std::to_string(id) + " with error " +
                        std::to_string(static_cast<int>(result.GetError())) + " of command " +
                        std::to_string(static_cast<int>(result.GetCommandId()));
        }
        m_changed.notify_all();
    }
    // Waits for one of `ids` reported after the last wait; false (with the reason) on a failure or
    // when the step takes longer than `limit`.
    bool WaitFor(std::initializer_list<int> ids, std::string& reason,
                 std::chrono::milliseconds limit = kStepTimeLimit) {
        std::unique_lock<std::mutex> hold(m_mutex);
        const bool came = m_changed.wait_for(hold, limit, [&] {
            if (!m_failure.empty()) {
                return true;
            }
            for (size_t i = m_waited; i < m_seen.size(); ++i) {
                for (const int id : ids) {
                    if (m_seen[i] == id) {
                        return true;
                    }
                }
            }
            return false;
        });
        m_waited = m_seen.size();
        if (!m_failure.empty()) {
            reason = m_failure;
            return false;
        }
        if (!came) {
            reason = "timed out";
        }
        return came;
    }

    // Whether `id` was reported at all.
    bool Saw(int id) {
        const std::lock_guard<std::mutex> hold(m_mutex);
        for (const int seen : m_seen) {
            if (seen == id) {
                return true;
            }
        }
        return false;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_seen;
    size_t m_waited = 0;
    std::string m_failure;
};

// Waits for the movie manager to end a making of cuts from a movie list, which it does on a thread of
// its own after the workflow handed it the converted movie.
class CutsMade : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        const auto& result = *static_cast<const LCommandResult*>(record);
        if (result.GetCommandId() != CLIPKEEPER_MAKE_CUTS_AND_DIVIDE ||
            (result.GetResult() != COMMAND_RESULT_COMPLETED && result.GetResult() != COMMAND_RESULT_FAILED)) {
            return;
        }
        const std::lock_guard<std::mutex> hold(m_mutex);
        m_ended = true;
        m_completed = result.GetResult() == COMMAND_RESULT_COMPLETED;
        m_changed.notify_all();
    }
    // True when the cuts were made within the step's time.
    bool Wait() {
        std::unique_lock<std::mutex> hold(m_mutex);
        m_changed.wait_for(hold, kStepTimeLimit, [&] { return m_ended; });
        return m_completed;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ended = false;
    bool m_completed = false;
};

inline unsigned CutCount(ILDvdStructManager& structure) {
    unsigned cuts = 0;
    for (unsigned i = 0; i < structure.GetCutListCount(); ++i) {
        cuts += structure.GetCutList(i)->GetCutCount();
    }
    return cuts;
}

// Ends the workflow: its thread and its packages stop (nothing is reported from here on) and it is
// released.
inline void EndWorkflow(ILDiscFlowKeeper& facade) {
    facade.RequestStop();
    while (!facade.CanFinish()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    facade.Release();
}

inline LString Wide(const std::string& text) {
    return LString(Os::Utf8ToUtf16(text).c_str());
}

// Waits for the workflow's start, enters editing, selects the first drive and converts `movie` into
// the structure: its cut count, or 0 with the reason in `reason`.
inline unsigned EnterEditingWithMovie(ILDiscFlowKeeper& facade, Notifications& notes,
                                      const std::string& movie, std::string& reason) {
    std::string why;
    // The workflow has started when the automatic wait's first reading of the drives has ended (what is
    // posted before its start is not handled). Then editing, and the drive check posted after it
    // answers (210) once editing has been entered and the drives are read again.
    if (!notes.WaitFor({210}, why)) {
        reason = "the workflow did not start (" + why + ")";
        return 0;
    }
    facade.StartEditingMovie();
    facade.GetDiscScribe()->CheckStartAuthoring();
    if (!notes.WaitFor({210}, why)) {
        reason = "editing was not entered (" + why + ")";
        return 0;
    }
    if (facade.GetDiscScribe()->GetDriveCount() == 0) {
        reason = "the pseudo-drive is not listed";
        return 0;
    }
    facade.GetDiscScribe()->SelectDrive(0);

    Say("converting " + movie);
    CutsMade made;
    facade.GetClipKeeper().AddObserver(&made);
    LFileList files;
    files.AddFile(LFile(Wide(movie), 0));
    facade.GetContentsImporter()->TranscodeMovieFiles(files, 0);
    const bool converted = notes.WaitFor({529}, why);
    const bool placed = converted && made.Wait();
    facade.GetClipKeeper().RemoveObserver(&made);
    if (!converted) {
        reason = "the movie was not converted (" + why + ")";
        return 0;
    }
    const unsigned cuts = CutCount(facade.GetDvdStructManager());
    if (!placed || cuts == 0) {
        reason = "the converted movie is not in the structure";
        return 0;
    }
    return cuts;
}

} // namespace FlowTour
