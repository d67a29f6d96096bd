// The client's request sender, its translator of notifications and the channel's observer.
#include "BuildRunner.h"

#include "AuthoringThread.h"
#include "ClientSettings.h"

#include "CrossProcessLink/ILCrossProcessLink.h"
#include "CrossProcessLink/LReceivedData.h"

#include "CoreKit/Log.h"

#include <chrono>
#include <ctime>

namespace Velmora::ClientSide {
namespace {

// Carries the conversation with the server: it sends fixed-size requests, matches answers to the
// one awaited id and turns everything else the server sends into listener calls. A caller blocks
// in Request on the reply event while the receive thread runs Receive, which stores the answer and
// signals that event. The mutex guards the records and the awaited id, while state, listener and
// watch thread are atomics. Initialize is sent from the receive thread when the server reports
// standby, so the start parameters have to be set before the server starts.
void LogSend(uint8_t command) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const int milliseconds = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    LFILE_LOG(u"BuildHost %02d:%02d:%02d.%04d send %d", local.tm_hour, local.tm_min, local.tm_sec, milliseconds,
              static_cast<int>(command));
}

} // namespace

BuildRunner::BuildRunner(ILCrossProcessLink& link) : m_link(link) {}

void BuildRunner::SetStartParameters(int dvdType, const char16_t* errorLogPath, int errorLogFlag, int writingMode) {
    m_dvdType = dvdType;
    m_errorLogPath.reset();
    // Null and an empty path stay distinct: only null leaves the path unset, and Initialize then
    // may leave out the path and its flag.
    if (errorLogPath != nullptr) {
        m_errorLogPath = std::u16string(errorLogPath);
    }
    m_errorLogFlag = errorLogFlag;
    m_writingMode = writingMode;
}

void BuildRunner::SetListener(IBuildHostListener* listener, AuthoringThread* thread) {
    m_listener.store(listener);
    m_thread.store(thread);
}

void BuildRunner::SetWriting(bool writing) {
    if (AuthoringThread* thread = m_thread.load()) {
        thread->SetWriting(writing);
    }
}

// The check for initialisation comes first, so even a call allowed in any state gets 256 before
// the server has answered Initialize.
int BuildRunner::CheckState(bool anyState) const {
    const int state = m_state.load();
    if (state == kNotInitialized) {
        return kBuildHostNotInitialized;
    }
    return !anyState && state == kAuthoring ? kBuildHostWrongState : kBuildHostSuccess;
}

int BuildRunner::Send(const BuildHostRequest& request) {
    m_activity.Set();
    LogSend(request.Command());
    const int written = m_link.Write(request.bytes, static_cast<int>(sizeof request.bytes),
                                     static_cast<int>(ClientSettings::CommunicationTimeOut()));
    return written == 0 ? kBuildHostSuccess : kBuildHostWriteFailed;
}

int BuildRunner::Request(const BuildHostRequest& request, uint32_t timeOutMs, BuildHostResult* answer) {
    {
        // The awaited id is set before sending, because the answer may arrive before Send returns.
        // The reset clears a signal left by an answer that came just after an earlier wait had
        // timed out; without it this wait could end at once.
        std::lock_guard<std::mutex> hold(m_mutex);
        m_awaited = request.Command();
        m_reply.Reset();
    }
    const int sent = Send(request);
    // A failed send skips the wait, as no answer can follow it.
    const Os::WaitStatus replied = sent == kBuildHostSuccess ? m_reply.Wait(timeOutMs) : Os::WaitStatus::Failed;
    std::lock_guard<std::mutex> hold(m_mutex);
    // From here a late answer matches nothing, so it can neither overwrite m_answer nor release
    // the next request.
    m_awaited = 0;
    if (sent != kBuildHostSuccess) {
        return sent;
    }
    if (replied != Os::WaitStatus::Signalled) {
        return kBuildHostNoAnswer;
    }
    const int result = m_answer.Result();
    // On any failure the caller's record stays untouched.
    if (result == kBuildHostSuccess && answer != nullptr) {
        *answer = m_answer;
    }
    return result;
}

// Only sends and does not wait: it runs on the receive thread, which would otherwise block the
// very answer it waits for. That answer is handled in Translate.
int BuildRunner::Initialize() {
    if (m_state.load() != kNotInitialized) {
        return kBuildHostWrongState;
    }
    BuildHostRequest request(m_writingMode != 0 ? kInitializeWithWritingMode : kInitialize);
    request.SetInt(4, m_dvdType);
    if (m_writingMode != 0) {
        request.SetText(8, m_errorLogPath ? m_errorLogPath->c_str() : nullptr);
        request.SetInt(528, m_errorLogFlag);
        request.SetInt(532, m_writingMode);
    } else if (m_errorLogPath) {
        request.SetText(8, m_errorLogPath->c_str());
        request.SetInt(528, m_errorLogFlag);
    }
    return Send(request);
}

void BuildRunner::Receive(const BuildHostResult& record) {
    bool answers = false;
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_last = record;
        // Clearing the id on the first match means a second record with the same id counts as
        // unexpected.
        if (!IsBuildHostNotification(record.Command()) && m_awaited != 0 && record.Command() == m_awaited) {
            m_answer = record;
            m_awaited = 0;
            answers = true;
        }
    }
    // Done before the reply event is set, so the caller of a successful start already finds the
    // state at authoring when its call returns.
    if (answers && record.Command() == kStartAuthoring && record.Result() == kBuildHostSuccess) {
        // Authoring runs from this answer on, before any notification that follows it is read.
        m_state.store(kAuthoring);
        SetWriting(true);
    }
    if (Translate(record)) {
        return;
    }
    if (answers) {
        m_reply.Set();
    } else {
        LFILE_LOG(u"BuildHost: record %d answers no waiting request", static_cast<int>(record.Command()));
    }
}

BuildHostResult BuildRunner::LastRecord() const {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_last;
}

// Clears the writing flag but leaves the state alone; a caller that ends the authoring sets the
// state to idle first.
void BuildRunner::Fail(int result) {
    SetWriting(false);
    if (IBuildHostListener* listener = Listener()) {
        listener->OnFailed(result);
    }
}

bool BuildRunner::Translate(const BuildHostResult& record) {
    IBuildHostListener* listener = Listener();
    const int result = record.Result();
    switch (record.Command()) {
    case kInitialize:
    case kInitializeWithWritingMode:
        if (result == kBuildHostSuccess) {
            // The state changes before the listener hears of it, so a request made from the
            // callback is no longer refused with 256.
            m_state.store(kIdle);
            if (listener) {
                listener->OnCompleted();
            }
        } else {
            Fail(result);
        }
        return true;
    case kConvertingProgress:
        if (listener) {
            listener->OnConvertingProgress(record.GetInt(8), record.GetInt(12));
        }
        return true;
    case kWritingProgress:
        if (listener) {
            listener->OnWritingProgress(record.GetInt(8), record.GetInt(12));
        }
        return true;
    case kAuthoringFailed:
        m_state.store(kIdle);
        Fail(result);
        return true;
    case kAuthoringAborted:
        m_state.store(kIdle);
        SetWriting(false);
        if (listener) {
            listener->OnAborted();
        }
        return true;
    case kAuthoringCompleted:
        m_state.store(kIdle);
        SetWriting(false);
        if (listener) {
            listener->OnCompleted();
        }
        return true;
    case kStandby:
        // Signalled before Initialize is sent, so the wait for standby ends whatever becomes of
        // that request.
        m_standby.Set();
        if (Initialize() != kBuildHostSuccess) {
            Fail(kBuildHostNotInitialized);
        }
        return true;
    case kProgramDeleted:
        SetWriting(false);
        if (listener) {
            listener->OnCompleted();
        }
        return true;
    case kMediaInformationUpdated:
        if (result == kBuildHostSuccess) {
            if (listener) {
                listener->OnCompleted();
            }
        } else if (listener) {
            // Only 266 is passed through; other failures are merged into one code, so 777 reaches
            // the listener as 1536.
            listener->OnFailed(result == kBuildHostNoAnswer ? kBuildHostNoAnswer : kBuildHostOtherFailure);
        }
        return true;
    case kRecordingSize:
        if (listener) {
            listener->OnRecordingSize(record.GetInt(8), record.GetInt(12));
        }
        return true;
    case kRecordingProgress:
        if (listener) {
            listener->OnRecordingProgress(record.GetInt(8), record.GetInt(12));
        }
        return true;
    case kRecordingFinished:
        if (listener) {
            listener->OnRecordingFinished();
        }
        return true;
    default:
        return false;
    }
}

void BuildHostObserver::update(QelObservable&, void* record) {
    const auto* received = static_cast<const LReceivedData*>(record);
    // The exact size check keeps the fixed-size copy below within the received data.
    if (received == nullptr || received->GetData().size() != sizeof(BuildHostResult)) {
        if (received != nullptr && !received->GetData().empty()) {
            LFILE_LOG(u"BuildHost: dropped a record of %d bytes", static_cast<int>(received->GetData().size()));
        }
        return;
    }
    BuildHostResult result;
    std::memcpy(result.bytes, received->GetPtr(), sizeof result.bytes);
    m_runner.Receive(result);
}

} // namespace Velmora::ClientSide
