/*
 * Turns workflow events into a command result for the observers and, for most of them, into a
 * message to the camcorder. Notify classifies the event by its id, updates the remembered capture
 * and authoring progress, fills the one reused result, and optionally blends both progresses into
 * a single figure. Observers are told first, the camcorder last. Progress is remembered across
 * calls, so a blended figure depends on earlier events and on a run start (900, 901 or 902) having
 * cleared the old values. The combiner is created anew for each event over words that outlive it.
 */
#include "BurningStateObservable.h"

#include "Events.h"
#include "ProgressCombiner.h"

#include "CamLink/ILCamLink.h"
#include "CoreKit/Log.h"

#include <algorithm>
#include <chrono>

namespace Velmora {
namespace {

// The extra work Notify does for an event besides copying its fields into the result.
enum class Special {
    None,
    AuthoringProgress, // 203, 1203
    CaptureProgress,   // 403, 426
    CaptureReset,      // 418
    CaptureStart,      // 419, 430
    ConversionProgress, // 527
    ConversionDone,    // 529
    RunStart,          // 900, 901
    AuthoringRunStart, // 902
    HdProgress,        // 1102, 1105
    HdEstimate,        // 1109
};

// How an id is reported: `result` is cast to LCommandResultId, `camcorder` sends it on to the
// camera, and `combined` lets the blended progress replace the event's own when blending is on.
struct Kind {
    int32_t result;
    bool camcorder;
    bool combined;
    Special special;
};

// Gives false for an id in no list, and Notify then tells nobody. Each id stands in one branch
// only; if one were added twice, the earlier branch would win. For example, 203 gives result 1,
// camcorder and combined on, while 201 gives result 0 and goes to the observers alone.
bool Lookup(int32_t id, Kind& kind) {
    auto in = [id](std::initializer_list<int32_t> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    if (in({101, 204, 207, 210, 220, 221, 222, 302, 517, 519, 521, 523, 533, 537, 1106, 1205, 1206})) {
        kind = {2, true, false, Special::None};
    } else if (in({206, 209, 409, 410, 411, 412, 417, 422, 423, 425, 428, 429, 431, 1107})) {
        kind = {0, true, false, Special::None};
    } else if (in({107, 112, 1209})) {
        kind = {4, true, false, Special::None};
    } else if (in({109, 305})) {
        kind = {3, true, false, Special::None};
    } else if (in({111, 750, 751, 752, 753, 754, 755})) {
        kind = {2, false, false, Special::None};
    } else if (in({405, 406, 201, 801})) {
        kind = {0, false, false, Special::None};
    } else if (in({203, 1203})) {
        kind = {1, true, true, Special::AuthoringProgress};
    } else if (in({403, 426})) {
        kind = {1, true, true, Special::CaptureProgress};
    } else if (id == 418) {
        kind = {0, true, false, Special::CaptureReset};
    } else if (id == 419) {
        kind = {2, true, false, Special::CaptureStart};
    } else if (id == 430) {
        kind = {0, true, false, Special::CaptureStart};
    } else if (in({432, 526, 530, 534, 1100})) {
        kind = {0, true, false, Special::None};
    } else if (id == 527) {
        kind = {1, true, false, Special::ConversionProgress};
    } else if (in({301, 514, 516, 518, 520, 522, 531, 535, 1101})) {
        kind = {1, true, false, Special::None};
    } else if (id == 529) {
        kind = {2, true, false, Special::ConversionDone};
    } else if (in({900, 901})) {
        kind = {0, true, false, Special::RunStart};
    } else if (id == 902) {
        kind = {0, true, false, Special::AuthoringRunStart};
    } else if (in({1102, 1105})) {
        kind = {1, true, false, Special::HdProgress};
    } else if (id == 1109) {
        kind = {0, true, false, Special::HdEstimate};
    } else {
        return false;
    }
    return true;
}

// Only differences between two readings mean anything. The steady clock does not jump when the
// system time is changed, which would upset the remaining capture time.
int64_t SecondsSinceStart() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr int32_t kStatusTimeout = 2000;
constexpr int32_t kLongestRemaining = 3600000;

} // namespace

// The clock, shared by all instances; a replacement must also count in seconds, since it is
// subtracted from capture lengths.
int64_t (*BurningStateObservable::Now)() = &SecondsSinceStart;

// Without controllers the combiner works on this object's own words.
BurningStateObservable::BurningStateObservable() : m_combinerWords(m_ownWords), m_captureStart(Now()) {}

BurningStateObservable::BurningStateObservable(ControllerManager& controllers)
    : m_controllers(&controllers), m_combinerWords(controllers.GetProgressCombiner()), m_captureStart(Now()) {}

BurningStateObservable::BurningStateObservable(ILCamLink* camLink, ProgressCombinerWords& combiner)
    : m_camLink(camLink), m_combinerWords(combiner), m_captureStart(Now()) {}

// Asked anew for each report, so a link that becomes available later is picked up. A failure to
// get it counts as having no camcorder.
ILCamLink* BurningStateObservable::CamLink() {
    if (m_controllers == nullptr) {
        return m_camLink;
    }
    try {
        return &m_controllers->GetCamLink();
    } catch (...) {
        return nullptr;
    }
}

void BurningStateObservable::Notify(const EventCorvanne& reported) {
    m_result.SetResult(COMMAND_RESULT_STARTED);
    Kind kind{};
    if (!Lookup(reported.GetEventId(), kind)) {
        return;
    }
    m_result.SetResult(static_cast<LCommandResultId>(kind.result));
    // A copy, because AdjustProgress changes the event and the reported one is const.
    EventCorvanne event(reported);
    ProgressCombiner combiner(m_combinerWords);
    int32_t remaining = 0;
    ProgressDetails details = EventCorvanne::DefaultDetails();
    switch (kind.special) {
    case Special::AuthoringProgress:
        if (event.GetEventId() == 203) {
            // Only these two words are taken over for 203; the others stay at their defaults, and
            // a 1203 keeps all defaults.
            for (const int word : {EventCorvanne::kWriterStepWord, EventCorvanne::kWriterStepPercentWord}) {
                details[word] = event.GetDetails()[word];
            }
        }
        // Must run before the values are remembered, so that the blended figure builds on adjusted
        // progress.
        combiner.AdjustProgress(event);
        m_authoringProgress = event.GetProgress();
        m_authoringRemaining = event.GetRemainingSeconds();
        remaining = event.GetRemainingSeconds();
        break;
    case Special::CaptureProgress: {
        m_captureProgress = event.GetProgress();
        // Looks at `reported`, not at the copy: copying into an EventCorvanne cuts off the derived
        // part, and the cast would then always fail.
        if (const auto* capture = dynamic_cast<const EventCapturing*>(&reported)) {
            m_captureLength = capture->GetLength();
        }
        remaining = event.GetRemainingSeconds();
        break;
    }
    case Special::CaptureReset:
        // A length of 0 means unknown, and the blended remaining time is 0 until a capture event
        // brings a new length.
        m_captureLength = 0;
        break;
    case Special::CaptureStart:
        m_captureStart = Now();
        break;
    case Special::ConversionProgress:
        combiner.AdjustProgress(event);
        remaining = event.GetRemainingSeconds();
        break;
    case Special::ConversionDone:
        combiner.CountConversionDone();
        break;
    case Special::RunStart:
    case Special::AuthoringRunStart:
        // 902 means a run without capture, so blending then uses the authoring figures alone. The
        // remembered values are cleared so that the new run doesn't start from the last one's
        // percentage.
        m_authoringOnly = kind.special == Special::AuthoringRunStart;
        m_captureStart = Now();
        m_captureProgress = 0;
        m_authoringProgress = 0;
        m_authoringRemaining = 0;
        break;
    case Special::HdProgress:
        remaining = event.GetRemainingSeconds();
        details = event.GetDetails();
        break;
    case Special::HdEstimate:
        details = event.GetDetails();
        break;
    case Special::None:
        break;
    }

    m_result.SetEventId(event.GetEventId());
    m_result.SetCommandId(static_cast<LCommandId>(event.GetCommandId()));
    int32_t step = event.GetStep();
    int32_t progress = event.GetProgress();
    m_result.SetError(static_cast<ERROR_CODE>(event.GetErrorCode()));
    m_result.SetTaskIndex(event.GetTasks().GetTotal(), event.GetTasks().GetCurrent());
    m_result.SetErrorFileList(event.GetFailedFiles());
    m_result.SetText(event.GetText());
    m_result.SetSize(event.GetSize());
    m_result.SetSecondText(event.GetSecondText());
    m_result.SetProgressDetails(details);

    // Capture and authoring count half each: 40 % authored and 60 % captured show as 50. Step
    // becomes 100 because the figure covers the whole run, and the result is capped at 100.
    if (kind.combined && m_combinedProgress) {
        step = 100;
        progress = std::min(m_authoringOnly ? m_authoringProgress : (m_authoringProgress + m_captureProgress) / 2, 100);
        if (m_authoringOnly) {
            remaining = m_authoringRemaining;
        } else if (m_captureLength == 0) {
            remaining = 0;
        } else {
            // Time left of the capture plus a 300 s allowance, never below 0. With a length of
            // 3600 and 900 s gone, that is 3000.
            const int64_t captureRemaining =
                std::max<int64_t>(0, m_captureLength + 300 - (Now() - m_captureStart));
            // Weighted by capture progress, so the authoring estimate gains influence as the
            // capture advances. At 25 % captured, 1200 s of authoring and 3000 s of capture left
            // give (1200 * 25 + 75 * 3000) / 100 = 2550. The products are computed in 64 bits so
            // they don't overflow.
            remaining = static_cast<int32_t>(
                (static_cast<int64_t>(m_authoringRemaining) * m_captureProgress +
                 (100 - m_captureProgress) * captureRemaining) / 100);
        }
    }
    m_result.SetStep(step);
    m_result.SetProgress(static_cast<uint32_t>(progress));
    // A remaining time above 1000 hours is no estimate.
    m_result.SetRemainingTime(remaining > kLongestRemaining ? 0 : remaining);

    setChanged();
    // Observers receive a pointer to the member that the next Notify overwrites, so one that needs
    // the values later must copy them.
    notifyObservers(&m_result);
    if (kind.camcorder) {
        // The camcorder is a guest: a link that fails costs its message, never the workflow.
        try {
            // Gets the adjusted event, not the blended progress, which went only into m_result.
            ReportToCamcorder(event);
        } catch (...) {
            LFILE_LOG(u"BurningStateObservable::Notify - camcorder report failed\n");
        }
    }
}

// Disc problems in a 107 or 1209 become a short status; everything else goes through the sender.
// So a 1209 with 120005 sends status 3, while one with 120003 matches no case and is sent as an
// ordinary event.
void BurningStateObservable::ReportToCamcorder(const EventCorvanne& event) {
    ILCamLink* camLink = CamLink();
    if (camLink == nullptr) {
        return;
    }
    if (event.GetEventId() == 107 || event.GetEventId() == 1209) {
        // Stays -1 for codes without a status of their own.
        int32_t status = -1;
        switch (event.GetErrorCode()) {
        case 120005:
            status = 3;
            LFILE_LOG(u"Disc not found >> Cam\n");
            break;
        case 120006:
        case 120103:
        case 120104:
            status = 1;
            LFILE_LOG(u"Overwrite? >> Cam\n");
            break;
        case 120007:
            status = 2;
            LFILE_LOG(u"Bad disc >> Cam\n");
            break;
        case 120105:
            status = 2;
            LFILE_LOG(u"Bad disc for DVD-VR >> Cam\n");
            break;
        default:
            break;
        }
        if (status >= 0) {
            camLink->SendStatus(status, kStatusTimeout);
            // The status replaces the event message, so the camcorder is not told twice.
            return;
        }
    }
    m_sender.Send(event, *camLink);
}

} // namespace Velmora
