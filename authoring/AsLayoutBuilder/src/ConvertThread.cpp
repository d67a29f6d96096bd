// ConvertThread: the run's order of stages, its abort exits, the failure codes and the timing report.
#include "ConvertThread.h"

#include "ConvertManager.h"
#include "ConvertNotifier.h"
#include "ConvertStages.h"
#include "ConvertedEvent.h"

#include "AsLayoutBuilder/AsLayoutBuilderCodes.h"
#include "AsLayoutBuilder/GenerationExceptions.h"
#include "COM/ComBase.h"
#include "CoreKit/Log.h"
#include "os/Clock.h"
#include "os/Format.h"

#include <exception>
#include <memory>

namespace Velmora {
namespace {

// Runs one conversion from start to final result. run enters the COM apartment, announces the
// start, opens the time history and hands over to runStages, which calls the stages one after
// another and tests the abort event between them. Exceptions from the stages come back to run,
// which turns them into state on the notifier and chooses the final result from that state. The
// seconds measured for each stage collect in m_measured and are logged beside the estimate when
// the sequence went through.
constexpr size_t kReportUnits = 2048;

// The third column is measured minus estimate, so a stage planned at 40 seconds that took 55 shows
// 15, and one that took 30 shows -10.
void Append(std::u16string& text, const char16_t* format, long estimate, long measured) {
    const Os::FormatArg args[] = {Detail::ToFormatArg(estimate), Detail::ToFormatArg(measured),
                                  Detail::ToFormatArg(measured - estimate)};
    text += Os::FormatText(format, args, 3, kReportUnits);
}

// Times one stage call with the tick count, in whole seconds.
template <class Call> unsigned long Timed(Call&& call) {
    // The unsigned difference stays right when the tick count wraps once during the call. The
    // division drops the fraction: 1999 ms counts as 1 second. A call that throws yields no time
    // at all.
    const uint32_t start = Os::GetTickCount();
    call();
    return static_cast<unsigned long>((Os::GetTickCount() - start) / 1000u);
}

// Leaves the thread's apartment once, when asked or at the latest when the run ends.
class Apartment {
public:
    bool Enter() {
        // S_FALSE, for an apartment this thread had already entered, also counts as success and
        // needs its own CoUninitialize; a failed call must not be balanced, so the flag records
        // which case it was.
        m_entered = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        return m_entered;
    }
    void Leave() {
        if (m_entered) {
            CoUninitialize();
            // Clearing the flag makes the destructor's call do nothing after an explicit Leave.
            m_entered = false;
        }
    }
    ~Apartment() { Leave(); }

private:
    bool m_entered = false;
};

} // namespace

// The estimate is copied, so the run keeps its own figures. The notifier, stages and events are
// references into the manager and must outlive this object, the finished event even into the
// destructor.
ConvertThread::ConvertThread(LCommandId mode, ConvertManager& manager, LAsProject* project)
    : QelThread("ConvertThread"), m_mode(mode), m_project(project), m_notifier(manager.GetNotifier()),
      m_stages(manager.GetStages()), m_estimate(manager.GetEstimate()),
      m_finishedEvent(manager.GetFinishedEvent()), m_abortEvent(manager.GetAbortEvent()) {}

ConvertThread::~ConvertThread() {
    // Being in the destructor, this is reached whichever way run returned, including its early
    // exits.
    m_finishedEvent.Set();
}

bool ConvertThread::abortRequested() const {
    return m_abortEvent.IsSet();
}

std::u16string
ConvertThread::TimingReport(const StageTimeEstimate& estimate,
                            const std::array<unsigned long, StageTimeEstimate::COUNT>& measured) {
    // Row i labels index i of both the estimate and the measured array, so the rows must keep the
    // order of the stage indices.
    static const char16_t* const kRows[StageTimeEstimate::COUNT] = {
        u"BGM   | %8d %8d %8d\n", u"Audio | %8d %8d %8d\n", u"Video | %8d %8d %8d\n",
        u"Still | %8d %8d %8d\n", u"Menus | %8d %8d %8d\n", u"AsProj| %8d %8d %8d\n",
    };
    std::u16string text = u"ConvertThread succeeded.\n"
                          u"Stage | Estimate     Real     Diff\n"
                          u"------+----------------------------\n";
    long estimateTotal = 0;
    long measuredTotal = 0;
    for (unsigned i = 0; i < StageTimeEstimate::COUNT; ++i) {
        const long planned = static_cast<long>(estimate.seconds[i]);
        const long real = static_cast<long>(measured[i]);
        Append(text, kRows[i], planned, real);
        estimateTotal += planned;
        measuredTotal += real;
    }
    text += u"------+----------------------------\n";
    Append(text, u"Total | %8d %8d %8d\n", estimateTotal, measuredTotal);
    // The report is capped at 2047 units; its eleven short lines normally stay far below that.
    if (text.size() > kReportUnits - 1) {
        text.resize(kReportUnits - 1);
    }
    return text;
}

bool ConvertThread::runStages(EstimateTimeSession* log) {
    using S = StageTimeEstimate;
    const bool burning = m_mode == ASLAYOUTBUILDER_BURNING;
    // False for mode 6001 alone; the early start and the stage proper get the same value.
    const bool audioTimeline = m_mode != static_cast<LCommandId>(6001);

    // The menus and transitions render from the structure alone: they start now, beside the
    // conversions, and reach the structure in their own stage. So do the titles' sounds, which need
    // nothing of the background music; a run that ends before their turn stops them.
    m_stages.transitions->StartEarly();
    m_stages.audioTimeline->StartEarly(audioTimeline, m_estimate, log);
    // Covers the time between the early start and the stage's own turn: an abort or an exception
    // in the music stage leaves this scope with taken still false, and the destructor stops the
    // early work.
    struct EarlySound {
        IAudioTimelineStage& stage;
        bool taken = false;
        ~EarlySound() {
            if (!taken) {
                stage.StopEarly();
            }
        }
    } earlySound{*m_stages.audioTimeline};
    LFILE_LOG(u"ConvertThread::run[%d%%] - start bgm converting.\n",
              m_estimate.OverallPercent(S::BACKGROUND_MUSIC, 0));
    m_measured[S::BACKGROUND_MUSIC] = Timed([&] { m_stages.music->StartConvert(m_estimate, log); });

    // A stage may also return normally after an abort was asked for, so the event is tested before
    // the next stage starts.
    if (abortRequested()) {
        return false;
    }
    LFILE_LOG(u"ConvertThread::run[%d%%] - start creating audio timeline.\n",
              m_estimate.OverallPercent(S::AUDIO_TIMELINE, 0));
    // Set before the call, so that an exception out of StartConvert does not stop the early work a
    // second time.
    earlySound.taken = true;
    m_measured[S::AUDIO_TIMELINE] =
        Timed([&] { m_stages.audioTimeline->StartConvert(audioTimeline, m_estimate, log); });

    if (abortRequested()) {
        return false;
    }
    LFILE_LOG(u"ConvertThread::run[%d%%] - start converting contents.\n",
              m_estimate.OverallPercent(S::VIDEO, 0));
    m_measured[S::VIDEO] = Timed([&] { m_stages.contents->StartConvert(m_estimate, log); });

    if (abortRequested()) {
        return false;
    }
    if (burning) {
        LFILE_LOG(u"ConvertThread::run[%d%%] - start copy stills.\n",
                  m_estimate.OverallPercent(S::STILLS, 0));
        const unsigned long seconds = Timed([&] { m_stages.stills->CopyOriginalStills(m_estimate); });
        if (abortRequested()) {
            return false;
        }
        // Modes other than burning skip this stage, and its entry keeps the initial 0 in the
        // report.
        m_measured[S::STILLS] = seconds;
    }

    LFILE_LOG(u"ConvertThread::run[%d%%] - start creating menus and transitions.\n",
              m_estimate.OverallPercent(S::MENUS_AND_TRANSITIONS, 0));
    m_measured[S::MENUS_AND_TRANSITIONS] = Timed([&] { m_stages.transitions->StartConvert(m_estimate); });

    if (abortRequested()) {
        return false;
    }
    LFILE_LOG(u"ConvertThread::run[%d%%] - start generating project.\n",
              m_estimate.OverallPercent(S::PROJECT_GENERATION, 0));
    m_measured[S::PROJECT_GENERATION] = Timed([&] {
        // The throw leaves through Timed and is reported by run as
        // ASLAYOUTBUILDER_ERROR_CONVERSION_FAILED, unless a failure is already recorded.
        if (m_project == nullptr) {
            throw AuthorScriptProjectErrorException("ConvertThread::run");
        }
        // The lists and results are fetched only now, after the stages that fill them have run;
        // they still belong to those stages.
        m_stages.project->GenerateAsProject(burning, m_estimate, m_stages.contents->GetConversionList(),
                                            m_stages.audioTimeline->GetResults(),
                                            m_stages.music->GetConversionList(), *m_project);
    });
    // No abort test follows the last stage, because run tests the event again before it chooses
    // the result.
    return true;
}

void ConvertThread::run() {
    try {
        Apartment apartment;
        if (!apartment.Enter()) {
            m_notifier.SetErrorCode(ASLAYOUTBUILDER_ERROR_UNKNOWN);
            m_notifier.NotifyIfChanged();
            return;
        }
        LFILE_LOG(u"ConvertThread::run - total estimate time: %dsec.\n",
                  static_cast<int>(m_estimate.Total()));

        // Declared outside the inner try so that the log survives a stage's exception and can
        // still be written afterwards.
        std::unique_ptr<IEstimateLogRun> log;
        bool aborted = false;
        try {
            m_notifier.Start(m_mode);
            if (abortRequested()) {
                m_notifier.NotifyAborted();
                return;
            }
            if (m_stages.openEstimateLog) {
                log = m_stages.openEstimateLog();
            }
            // Without a log the stages get a null session.
            EstimateTimeSession* session = log != nullptr ? log->GetSession() : nullptr;
            aborted = !runStages(session);
            if (!aborted) {
                LFILE_LOG(u"%s", TimingReport(m_estimate, m_measured).c_str());
                log.reset();
            }
        } catch (const ConversionAbortedException&) {
            // Only the state is set here; the local flag stays false, so the result is sent by the
            // common exit below.
            m_notifier.SetAborted();
        } catch (const ConversionFailedException&) {
            // A code recorded earlier, for instance by the stills relay, says more than this
            // general one and is kept.
            if (!m_notifier.IsFailed()) {
                m_notifier.SetErrorCode(ASLAYOUTBUILDER_ERROR_FILE_FAILED);
            }
        } catch (const AuthorScriptProjectErrorException&) {
            if (!m_notifier.IsFailed()) {
                m_notifier.SetErrorCode(ASLAYOUTBUILDER_ERROR_CONVERSION_FAILED);
            }
        } catch (const AuthorScriptErrorCouldRetryReEncodingException&) {
            // Set without the IsFailed test of the other handlers, so the request to retry goes in
            // even after an earlier failure.
            m_notifier.SetErrorCode(ASLAYOUTBUILDER_ERROR_RETRY_REENCODING);
        } catch (...) {
            if (!m_notifier.IsFailed()) {
                m_notifier.SetErrorCode(ASLAYOUTBUILDER_ERROR_CONVERSION_FAILED);
            }
        }

        // On this exit the aborted result goes out first and the history is written last, the
        // reverse of the order below.
        if (aborted) {
            m_notifier.NotifyAborted();
            apartment.Leave();
            log.reset();
            return;
        }
        // A run that an exception ended writes its history before it reports.
        log.reset();
        // An abort wins over a failure: if the event is set while an error code is recorded, the
        // run still ends as aborted.
        if (abortRequested() || m_notifier.IsAborted()) {
            m_notifier.NotifyAborted();
        } else if (m_notifier.IsFailed()) {
            m_notifier.NotifyIfChanged();
        } else {
            m_notifier.NotifyCompleted();
        }
        LFILE_LOG(u"ConvertThread::run - finished.\n");
    } catch (...) {
        // Only an observer or the log can get here; the finished event is still set when the thread
        // object goes.
        LFILE_LOG(u"ConvertThread::run - unexpected exception.\n");
    }
}

} // namespace Velmora
