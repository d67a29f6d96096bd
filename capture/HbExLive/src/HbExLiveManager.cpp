// The exported facade: every operation forwards to the core and its client.
#include "HbExLive/HbExLiveManager.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFolder.h"
#include "ExLiveManagerCore.h"
#include "Utility/LUnique.h"

#include <new>

using Velmora::ExLiveManagerCore;

namespace {

char QualityLetter(HbExLiveManager::REC_QUALITY quality) {
    switch (quality) {
    case HbExLiveManager::REC_QUALITY_HIGH:
        return 'H';
    case HbExLiveManager::REC_QUALITY_LONG:
        return 'L';
    // REC_QUALITY_STANDARD comes here, as does a value outside the enumeration.
    default:
        return 'S';
    }
}

} // namespace

// A failed allocation gives null instead of std::bad_alloc, so callers see the library's own
// exception type.
HbExLiveManager::HbExLiveManager() : m_core(new (std::nothrow) ExLiveManagerCore()) {
    if (!m_core) {
        throw Velmora::OutOfMemoryException("HbExLiveManager::HbExLiveManager");
    }
}

HbExLiveManager::~HbExLiveManager() {
    delete m_core;
}

void HbExLiveManager::AddObserver(QelObserver* observer) {
    m_core->addObserver(observer);
}

void HbExLiveManager::RemoveObservers() {
    m_core->removeObservers();
}

int HbExLiveManager::OpenServer() {
    // The window goes along so that the outcome can be posted to it: 0 here means that the opening
    // has begun, and observers get its result as code 1.
    return m_core->Client().OpenServer(m_core->ResultWindow());
}

void HbExLiveManager::SetVideoWnd(Velmora::HWND window) {
    m_core->Client().SetVideoWnd(window);
}

int HbExLiveManager::QueryInputResult() {
    return m_core->Client().QueryInputResult();
}

int HbExLiveManager::SelectInput(INPUT_BITS input) {
    return m_core->Client().SelectInput(input);
}

HbExLiveManager::REC_FORMAT HbExLiveManager::GetRecSpecResult(REC_QUALITY quality, int& bitRate,
                                                              FLAMESIZE& frameSize, bool& isNtsc) {
    // The client fills plain ints, which are converted to the caller's types afterwards.
    int size = FLAMESIZE_OTHER;
    int ntsc = 0;
    const int format = m_core->Client().GetRecSpecResult(QualityLetter(quality), bitRate, size, ntsc);
    frameSize = static_cast<FLAMESIZE>(size);
    isNtsc = ntsc != 0;
    return static_cast<REC_FORMAT>(format);
}

int HbExLiveManager::StartMonitor(REC_QUALITY quality) {
    return m_core->Client().StartMonitor(QualityLetter(quality));
}

int HbExLiveManager::Start(REC_QUALITY quality, int minutes) {
    // The client needs its output file before it starts; without one the recorder is not asked,
    // and the caller gets -100.
    if (!m_core->EnsureRecordingFileName()) {
        return -100;
    }
    return m_core->Client().Start(QualityLetter(quality), minutes);
}

int HbExLiveManager::Stop() {
    const int result = m_core->Client().Stop();
    // A stop that fails takes the file with it here. After 0 the file is left to the core's rules
    // for codes 15 and 16.
    if (result != 0) {
        m_core->DeleteRecordingFile();
    }
    return result;
}

int HbExLiveManager::CheckReserve(REC_QUALITY quality, int minutes) {
    // Makes the name as Start does, and a Start that follows uses the same one.
    if (!m_core->EnsureRecordingFileName()) {
        return -100;
    }
    return m_core->Client().CheckReserve(QualityLetter(quality), minutes);
}

void HbExLiveManager::CloseServer() {
    m_core->Client().CloseServer();
}

const Velmora::LString& HbExLiveManager::GetRecFileName() {
    // The reference stays valid after the core changes its name, but the next call on the same
    // thread, even for another manager, overwrites the text.
    thread_local Velmora::LString name;
    name = m_core->RecordingFileName();
    return name;
}

const Velmora::LFolder& HbExLiveManager::GetOutputFolder() const {
    return Velmora::LUnique::GetInstance()->GetWorkAndCaptureFolder();
}
