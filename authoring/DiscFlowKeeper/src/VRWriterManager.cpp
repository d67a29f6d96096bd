/*
 * Holds at most one writer manager and drives it through a recording or a short disc query. The
 * recording values are stored separately under a mutex, and StartRecording copies them in one go
 * and hands them to the writer before writing begins. A disc query makes its own writer and gives
 * it up again, so it is refused while one is held. The other operations quietly do nothing when
 * there is no writer.
 */
#include "VRWriterManager.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/Log.h"
#include "RecDiscScribe/ILRecDiscScribeManager.h"
#include "UiRuntime/Text.h"
#include "Utility/LDvdProgramInfoList.h"
#include "Utility/LVideoSource.h"

#include <utility>

namespace Velmora {

namespace {
constexpr int kLatinText = 17;
constexpr int kJapaneseText = 18;
constexpr unsigned kJapaneseCodePage = 932;
// A new recording on the disc, not added to its programs.
constexpr int kNewRecording = 0;
} // namespace

VRWriterManager::VRWriterManager(Factory factory) : m_factory(std::move(factory)) {}

VRWriterManager::~VRWriterManager() {
    FinalizeVRWriter();
}

void VRWriterManager::InitializeVRWriter(QelObserver* observer) {
    if (m_writer != nullptr) {
        m_writer->RemoveObservers();
    } else {
        // Calling an empty std::function would throw bad_function_call; the test turns a missing
        // factory into the same null, and so the same exception, as one that fails.
        m_writer = m_factory ? m_factory() : nullptr;
        if (m_writer == nullptr) {
            throw OutOfMemoryException("VRWriterManager::InitializeVRWriter");
        }
    }
    if (observer != nullptr) {
        m_writer->AddObserver(observer);
    }
}

void VRWriterManager::FinalizeVRWriter() {
    if (m_writer != nullptr) {
        // The member is emptied before the writer is touched, so HasWriter already answers false
        // during the release and a second call finds nothing to do.
        ILRecDiscScribeManager* writer = std::exchange(m_writer, nullptr);
        writer->RemoveObservers();
        writer->Release();
    }
}

int32_t VRWriterManager::ReadDiscPrograms(uint64_t& freeSpace, int& videoSystem,
                                          LDvdProgramInfoList& programs) {
    // Needed before InitializeVRWriter, which would strip the observers of a running recording;
    // the FinalizeVRWriter below would then release its writer.
    if (m_writer != nullptr) {
        return kWriterInUse;
    }
    try {
        InitializeVRWriter(nullptr);
    } catch (const OutOfMemoryException&) {
        return kWriterInUse;
    }
    int32_t code = kWriterInUse;
    try {
        code = m_writer->GetProgramInfo(freeSpace, videoSystem, programs);
    } catch (...) {
        // The query's writer manager never outlives the query.
        FinalizeVRWriter();
        throw;
    }
    FinalizeVRWriter();
    return code;
}

int32_t VRWriterManager::Abort() {
    if (m_writer != nullptr) {
        m_writer->Abort();
    }
    return 0;
}

void VRWriterManager::Signal() {
    if (m_writer != nullptr) {
        m_writer->FinishInput();
    }
}

void VRWriterManager::PassDiscName(const LVideoSource& source) {
    if (m_writer != nullptr) {
        m_writer->SetVideoSourceWithName(source, GetDiscName(), true);
    }
}

void VRWriterManager::AddCaptureFile(const LString& path) {
    if (m_writer != nullptr) {
        m_writer->AddFile(path);
    }
}

void VRWriterManager::WaitIdle() {
    if (m_writer != nullptr) {
        LFILE_LOG(u"VRWriterManager::WaitIdle\n");
        m_writer->WaitForWriter();
    }
}

int32_t VRWriterManager::StartRecording(QelObserver* observer, bool restart) {
    if (restart) {
        FinalizeVRWriter();
    }
    InitializeVRWriter(observer);
    // One copy under the lock gives a consistent set, and the lock is not held during the writer
    // calls. A value set after this point counts for the next recording only.
    const Values values = Snapshot();
    m_writer->SetCharacterSet(GetACP() == kJapaneseCodePage ? kJapaneseText : kLatinText);
    m_writer->SetDiscName(LString(), values.discName);
    m_writer->SetTimeFactor(values.rateFactor);
    // kNoLimit is 268435455, which is positive and keeps its value in the cast.
    m_writer->SetWriteSpeed(static_cast<unsigned>(values.limit));
    m_writer->SetBitRate(values.bitRate);
    m_writer->SetRecordingDuration(values.value);
    m_writer->SetWaitForCompleteFiles(values.flag);
    m_writer->SetWritingMode(kNewRecording);
    // Comes last, so that the writer has every value before it starts. Failure to get a writer
    // leaves as an exception from InitializeVRWriter, not as a code.
    m_writer->StartWriting();
    return 0;
}

VRWriterManager::Values VRWriterManager::Snapshot() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_values;
}

void VRWriterManager::SetDiscName(const LString& name) {
    Store(&Values::discName, name);
}
LString VRWriterManager::GetDiscName() const {
    return Load(&Values::discName);
}
void VRWriterManager::SetBitRate(int32_t bitsPerSecond) {
    Store(&Values::bitRate, bitsPerSecond);
}
int32_t VRWriterManager::GetBitRate() const {
    return Load(&Values::bitRate);
}
void VRWriterManager::SetValue(int32_t milliseconds) {
    Store(&Values::value, milliseconds);
}
int32_t VRWriterManager::GetValue() const {
    return Load(&Values::value);
}
void VRWriterManager::SetLimit(int32_t kilobytesPerSecond) {
    Store(&Values::limit, kilobytesPerSecond);
}
int32_t VRWriterManager::GetLimit() const {
    return Load(&Values::limit);
}
void VRWriterManager::SetRateFactor(double factor) {
    Store(&Values::rateFactor, factor);
}
double VRWriterManager::GetRateFactor() const {
    return Load(&Values::rateFactor);
}
void VRWriterManager::SetFlag(bool on) {
    Store(&Values::flag, on);
}
bool VRWriterManager::GetFlag() const {
    return Load(&Values::flag);
}

void VRWriterManager::ResetLimits() {
    // Both fields change under one lock; two Store calls would let a Snapshot in between see the
    // new limit with the old factor.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values.limit = kNoLimit;
    m_values.rateFactor = 1.0;
}

} // namespace Velmora
