/*
 * Decides the burn workflow one step at a time: BurnChecks returns either a message or a request
 * for the size check, and CheckSize returns either the start of authoring or a message. Neither
 * keeps state between calls, so calling again after a disc change reads the drive afresh.
 * FailureMessage maps result codes to texts and buttons. The listener turns client callbacks into
 * window messages handled on the window's own thread, while a completion that comes too early
 * becomes a flag to be polled.
 */
#include "Workflow.h"

#include "ProgramList.h"

#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"

namespace Velmora {
namespace {

FlowStep Show(unsigned text, MessageKind kind, std::vector<unsigned> buttons, bool waitForDisc = false) {
    FlowStep step;
    step.message.text = text;
    step.message.kind = kind;
    step.message.buttons = std::move(buttons);
    step.waitForDisc = waitForDisc;
    return step;
}

FlowMessage WithCode(unsigned text, int code) {
    FlowMessage message;
    message.text = text;
    message.argument = code;
    message.formatted = true;
    return message;
}

} // namespace

FlowStep BurnChecks(IBuildHost& client, int drive, CProgramList& list) {
    int status = 0, capability = 0, type = 0;
    // With a negative drive the client isn't asked and type stays 0, so a valid selection ends in
    // the wait for a disc.
    if (drive >= 0) {
        client.SelectDrive(drive);
        client.GetMediaStatus(&status, &capability);
        client.GetMediaType(&type);
    }
    uint64_t size = 0;
    int64_t duration = 0;
    // The selection is judged before the disc, so nobody is asked for a disc while nothing is
    // ticked. 16 programmes pass; 17 give text 203 formatted with 16.
    const int count = list.CountSelection(size, duration);
    if (count <= 0) {
        return Show(80, MessageKind::Notice, {kOkText});
    }
    if (count > kMaxPrograms) {
        FlowStep step = Show(203, MessageKind::Notice, {kOkText});
        step.message.argument = kMaxPrograms;
        step.message.formatted = true;
        return step;
    }
    if (type == 0 || status == 4) {
        return Show(70, MessageKind::WaitingForDisc, {kCancelText}, true);
    }
    if (type == 9 || status == 3) {
        return Show(71, MessageKind::WaitingForDisc, {kCancelText}, true);
    }
    // Status 0 passes here with any remaining type; other statuses need type 3 or 5. Type 4 with
    // status 1 stops at text 72, but with status 0 goes on to the size check.
    if (status != 0 && type != 3 && type != 5) {
        return Show(72, MessageKind::WaitingForDisc, {kCancelText}, true);
    }
    if (status == 1) {
        return Show(73, MessageKind::OverwriteOrAdd, {kOverwriteText, kAddText, kCancelText});
    }
    if (status == 2) {
        return Show(74, MessageKind::OverwriteConfirm, {kYesText, kNoText});
    }
    FlowStep step;
    step.checkSize = true;
    return step;
}

FlowStep CheckSize(IBuildHost& client, int drive, const std::u16string& jobPath,
                   const std::function<void()>& writeJob) {
    int status = 0, capability = 0, type = 0;
    int64_t capacity = 0, used = 0;
    if (drive >= 0) {
        client.SelectDrive(drive);
        client.GetMediaStatus(&status, &capability);
        client.GetMediaType(&type);
        client.GetMediaCapacity(&capacity);
        client.GetMediaUsedSize(&used);
    }
    // For these statuses the whole capacity counts as free; otherwise the used size is subtracted.
    if (status == 0 || status == 2) {
        used = 0;
    }
    // The job must be written first, because the client estimates from the file at jobPath.
    writeJob();
    int64_t estimate = 0;
    int fits = 0;
    client.GetEstimateImageSize(jobPath.c_str(), &estimate, &fits);
    const uint64_t free = static_cast<uint64_t>(capacity) - static_cast<uint64_t>(used);
    // An exact fit is accepted: an estimate of 4700000000 on an empty disc of 4700000000 starts
    // authoring.
    if (static_cast<uint64_t>(estimate) <= free) {
        FlowStep step;
        step.startAuthoring = true;
        return step;
    }
    return fits != 1 ? Show(77, MessageKind::Notice, {kOkText})
                     : Show(75, MessageKind::LowerQuality, {kYesText, kNoText});
}

FlowMessage FailureMessage(int code, FailureContext context, bool onProgressScreen) {
    FlowMessage message;
    const bool fatal = context == FailureContext::Start || context == FailureContext::StartUp;
    // In a fatal context 267 is still shown, even on the Progress screen.
    if (code == 0 || (code == 267 && onProgressScreen && !fatal)) {
        return message;
    }
    if (code == 263 || code == 264 || code == 268) {
        message.text = 79;
    } else if (code == 272) {
        if (context == FailureContext::StartUp) {
            // WithCode replaces the whole message, so kind and buttons are set only after this
            // chain.
            message = WithCode(200, code);
        } else {
            message.text = 204;
        }
    } else if (code == 512) {
        message.text = 202;
    } else {
        const bool writing = context == FailureContext::Writing || context == FailureContext::Start;
        message = WithCode(writing ? 201 : 200, code);
    }
    if (fatal) {
        message.kind = MessageKind::Fatal;
    } else {
        message.buttons = {kOkText};
    }
    return message;
}

UINT ConvertingProgressMessage() {
    // Windows returns the same id for the same string, so poster and receiver agree; the static
    // keeps it after the first call.
    static const UINT message = RegisterWindowMessageW(u"ConvertingProgress");
    return message;
}
UINT WritingProgressMessage() {
    static const UINT message = RegisterWindowMessageW(u"WritingProgress");
    return message;
}
UINT AuthoringFailedMessage() {
    static const UINT message = RegisterWindowMessageW(u"AuthoringFailed");
    return message;
}
UINT AuthoringAbortedMessage() {
    static const UINT message = RegisterWindowMessageW(u"AuthoringAborted");
    return message;
}
UINT AuthoringCompletedMessage() {
    static const UINT message = RegisterWindowMessageW(u"AuthoringCompleted");
    return message;
}

bool CBuildHostListener::TakeReadySignal() {
    // Reading and clearing in one atomic step means a signal from a client thread is consumed once
    // and not lost in between.
    return m_signalled.exchange(false);
}

void CBuildHostListener::Post(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_window) {
        PostMessageW(m_window, message, wParam, lParam);
    }
}

void CBuildHostListener::OnConvertingProgress(int progress, int remainingSeconds) {
    // Progress travels unclamped: -5 becomes a huge WPARAM, so the receiver must cast it back to
    // int before limiting it.
    Post(ConvertingProgressMessage(), static_cast<WPARAM>(progress), remainingSeconds);
}

void CBuildHostListener::OnWritingProgress(int progress, int remainingSeconds) {
    Post(WritingProgressMessage(), static_cast<WPARAM>(progress), remainingSeconds);
}

void CBuildHostListener::OnFailed(int result) {
    if (result != 256) {
        Post(AuthoringFailedMessage(), static_cast<WPARAM>(result), 0);
    }
}

void CBuildHostListener::OnAborted() {
    Post(AuthoringAbortedMessage(), 0, 0);
}

void CBuildHostListener::OnCompleted() {
    if (m_ready) {
        Post(AuthoringCompletedMessage(), 0, 0);
    } else {
        // Repeated completions before ready collapse into one signal.
        m_signalled = true;
    }
}

} // namespace Velmora
