// The manager's core: the recording file, and the rules that turn notifications into
// observer calls.
#include "ExLiveManagerCore.h"

#include "CoreKit/LFileUtility.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LTemporaryNameCreator.h"
#include "ExLiveProtocol.h"
#include "ExLiveResultThread.h"
#include "Utility/LQivMpegEndCollect.h"
#include "Utility/LUnique.h"

namespace Velmora {

// ---- The core ----

ExLiveManagerCore::ExLiveManagerCore() {
    // The members are built before this body runs, so the thread can call OnNotification from the
    // moment it starts. Start returns only when the window exists or has failed, which settles
    // ResultWindow() before a caller can ask.
    m_resultThread = new ExLiveResultThread(*this);
    m_resultThread->Start();
}

ExLiveManagerCore::~ExLiveManagerCore() {
    // Joins the thread while m_client, m_nameLock and the record still exist, since a notification
    // in progress uses them.
    delete m_resultThread;
    m_resultThread = nullptr;
}

HWND ExLiveManagerCore::ResultWindow() const {
    return m_resultThread ? m_resultThread->Window() : HWND();
}

bool ExLiveManagerCore::EnsureRecordingFileName() {
    // Held over the check and the creation, so two callers can't both make a file. A name that is
    // already there is kept: CheckReserve followed by Start records into one file.
    std::lock_guard guard(m_nameLock);
    if (!m_recordingFile.IsEmpty()) {
        return true;
    }
    LString name;
    try {
        LUnique* unique = LUnique::GetInstance();
        if (!unique || !LTemporaryNameCreator::CreateTempFileName(unique->GetWorkAndCaptureFolder().GetPath(),
                                                                  u"ExLive", u"mpg", name)) {
            m_recordingFile.Erase();
            return false;
        }
    } catch (const std::exception&) {
        m_recordingFile.Erase();
        return false;
    }
    m_recordingFile = name;
    m_client.SetOutputFileName(name.GetString());
    return true;
}

LString ExLiveManagerCore::RecordingFileName() const {
    std::lock_guard guard(m_nameLock);
    return m_recordingFile;
}

void ExLiveManagerCore::DeleteRecordingFile() {
    LString path;
    {
        // The name is taken and cleared in one step, so a second caller finds it empty and deletes
        // nothing.
        std::lock_guard guard(m_nameLock);
        path = m_recordingFile;
        m_recordingFile.Erase();
    }
    if (!path.IsEmpty()) {
        LFileUtility::DeleteFileW(path);
    }
}

void ExLiveManagerCore::forgetRecordingFile() {
    std::lock_guard guard(m_nameLock);
    m_recordingFile.Erase();
}

void ExLiveManagerCore::OnNotification(WPARAM wParam, LPARAM lParam) {
    // Reverses the packing of PostNotification: 0x01000010 is code 16 from channel 1.
    const int code = static_cast<int>(wParam & 0xFFFFFF);
    const int channel = static_cast<int>((wParam >> 24) & 0xFF);
    m_result.code = code;
    m_result.result = static_cast<int32_t>(lParam);
    // Copied before the rules below run, so observers still learn the name of a file that a rule
    // has just deleted or given up.
    m_resultFile = RecordingFileName();
    m_result.recordingFile = m_resultFile.IsEmpty() ? nullptr : &m_resultFile;

    bool notify = true;
    switch (code) {
    // -1 means that no success is waiting. The first success is held back and the second reported;
    // a failure is reported at once and clears the wait.
    case ExLive::kOpened:
        if (m_result.result != 0) {
            m_pendingOpen = -1;
        } else if (m_pendingOpen == -1) {
            m_pendingOpen = channel;
            notify = false;
        } else {
            m_pendingOpen = -1;
        }
        break;
    case ExLive::kIntervalCheck:
        notify = m_result.result != 0;
        break;
    case ExLive::kLiveStarted:
    case ExLive::kLiveStopped:
        if (m_result.result != 0) {
            DeleteRecordingFile();
        }
        break;
    case ExLive::kEncodeEnded:
        if (m_result.result != 0) {
            DeleteRecordingFile();
        } else {
            const LString name = RecordingFileName();
            if (!name.IsEmpty()) {
                // A file whose end can't be repaired is deleted and reported as -200. Otherwise
                // only the name is dropped: the file stays, and the next Start makes a new one.
                if (LQivMpegEndCollect::DoCollect(name) < 0) {
                    DeleteRecordingFile();
                    m_result.result = -200;
                } else {
                    forgetRecordingFile();
                }
            }
        }
        break;
    case ExLive::kProgress:
        m_result.progress = m_result.result;
        break;
    default:
        break;
    }
    if (notify) {
        SetChanged();
        // Observers get a pointer to m_result, which the next notification overwrites, so they
        // must copy what they keep.
        notifyObservers(&m_result);
    }
}

} // namespace Velmora
