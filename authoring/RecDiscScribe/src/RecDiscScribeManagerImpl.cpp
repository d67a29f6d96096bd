// The DVD-VR writer manager.
#include "RecDiscScribeManagerImpl.h"

#include "QelThread/QelMonitor.h"

#include <new>

using Velmora::LString;
using Velmora::LVideoSource;

const uint32_t ILRecDiscScribeManager::MAX_PROGRAM_COUNT = 99;
const uint32_t ILRecDiscScribeManager::INVALID_PROGRAM_COUNT = 0xFFFFFFFFu;

ILRecDiscScribeManager::ILRecDiscScribeManager() = default;
ILRecDiscScribeManager::ILRecDiscScribeManager(const ILRecDiscScribeManager&) {}
ILRecDiscScribeManager& ILRecDiscScribeManager::operator=(const ILRecDiscScribeManager&) { return *this; }
ILRecDiscScribeManager::~ILRecDiscScribeManager() = default;

ILDashVRInfo::~ILDashVRInfo() = default;

ILRecDiscScribeManager* CreateRecDiscScribeManager() {
    try {
        return new RecDiscScribeManagerImpl();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

RecDiscScribeManagerImpl::RecDiscScribeManagerImpl() : m_notifier(m_observable) {}

RecDiscScribeManagerImpl::~RecDiscScribeManagerImpl() {
    m_observable.removeObservers();
    QelMonitor monitor(this);
    endJob();
}

void RecDiscScribeManagerImpl::Release() { delete this; }

void RecDiscScribeManagerImpl::AddObserver(QelObserver* observer) { m_observable.addObserver(observer); }

void RecDiscScribeManagerImpl::RemoveObserver(QelObserver* observer) { m_observable.removeObserver(observer); }

void RecDiscScribeManagerImpl::RemoveObservers() { m_observable.removeObservers(); }

bool RecDiscScribeManagerImpl::AddFile(const LString& path) { return m_plan.addFile(path); }

void RecDiscScribeManagerImpl::SetVideoSource(const LVideoSource& source) {
    QelMonitor monitor(&m_plan);
    m_plan.setFileInfo(source, source.GetName(), source.GetAlternativeName(), false);
    m_plan.completeFirstIncomplete();
}

void RecDiscScribeManagerImpl::SetVideoSourceWithName(const LVideoSource& source, const LString& name,
                                                      bool generateEntryPoints) {
    QelMonitor monitor(&m_plan);
    m_plan.setFileInfo(source, LString(), name, generateEntryPoints);
    m_plan.completeFirstIncomplete();
}

void RecDiscScribeManagerImpl::SetVideoSourceChapters(const LVideoSource& source) {
    QelMonitor monitor(&m_plan);
    m_plan.setFileChapters(source);
    m_plan.completeFirstIncomplete();
}

void RecDiscScribeManagerImpl::AddVideoSources(const Velmora::LVideoSourceList& sources) {
    for (unsigned i = 0; i < sources.GetCount(); ++i) {
        const LVideoSource& source = sources.GetVideoSource(i);
        AddFile(source.GetSourceFile().GetPathName());
        SetVideoSource(source);
    }
}

void RecDiscScribeManagerImpl::AddRecordingVideoSource(const LVideoSource& source) {
    QelMonitor monitor(&m_plan);
    if (AddFile(source.GetSourceFile().GetPathName())) {
        m_plan.setFileInfo(source, source.GetName(), source.GetAlternativeName(), false);
    }
}

void RecDiscScribeManagerImpl::FinishInput() { m_plan.finishInput(); }

void RecDiscScribeManagerImpl::Reset() { m_plan.clear(); }

void RecDiscScribeManagerImpl::endJob() {
    if (m_job) {
        m_job->abort();
        m_job->join(-1);
        m_job.reset();
    }
}

void RecDiscScribeManagerImpl::startWriter(bool direct) {
    QelMonitor monitor(this);
    endJob();
    std::unique_ptr<VRWriter> writer;
    try {
        writer = std::make_unique<VRWriter>(&m_notifier, m_plan);
    } catch (const std::exception&) {
        return; // no writer: nothing to report
    }
    m_plan.resetCursor();
    writer->setDirectRecording(direct);
    VRWriter* started = writer.get();
    m_job = std::move(writer);
    started->start();
}

void RecDiscScribeManagerImpl::StartWriting() { startWriter(false); }

void RecDiscScribeManagerImpl::StartDirectRecording() { startWriter(true); }

void RecDiscScribeManagerImpl::Abort() {
    if (QelMonitor monitor(this); monitor == 0) {
        if (m_job) {
            m_job->abort();
        }
    }
}

unsigned RecDiscScribeManagerImpl::GetEstimatedTime() { return m_plan.getEstimatedTime(); }

void RecDiscScribeManagerImpl::SetWriteSpeed(unsigned kilobytesPerSecond) {
    m_plan.setWriteSpeed(static_cast<int>(kilobytesPerSecond));
}

unsigned RecDiscScribeManagerImpl::GetWriteSpeed() { return static_cast<unsigned>(m_plan.getWriteSpeed()); }

void RecDiscScribeManagerImpl::SetTimeFactor(double factor) { m_plan.setTimeFactor(factor); }

bool RecDiscScribeManagerImpl::IsWriteSpeedSet() { return m_plan.isWriteSpeedSet(); }

void RecDiscScribeManagerImpl::ResetWriteSpeed() { m_plan.resetWriteSpeed(); }

uint64_t RecDiscScribeManagerImpl::GetRequiredSize() { return m_plan.getTotalSize() * 101 / 100; }

bool RecDiscScribeManagerImpl::SetCharacterSet(int selector) {
    m_plan.setCharacterSetSelector(selector);
    return true;
}

void RecDiscScribeManagerImpl::SetDiscName(const LString& name, const LString& alternativeName) {
    m_plan.setDiscNames(name, alternativeName);
}

void RecDiscScribeManagerImpl::SetBitRate(int bitsPerSecond) { m_plan.setBitRate(bitsPerSecond); }

int RecDiscScribeManagerImpl::GetBitRate() { return m_plan.getBitRate(); }

void RecDiscScribeManagerImpl::SetRecordingDuration(int milliseconds) { m_plan.setRecordingDuration(milliseconds); }

Velmora::LVideoTime RecDiscScribeManagerImpl::GetTotalDuration() { return m_plan.getTotalDuration(); }

bool RecDiscScribeManagerImpl::IsAddingMode() { return m_plan.isAddingMode(); }

void RecDiscScribeManagerImpl::SetWritingMode(int mode) { m_plan.setWritingMode(mode); }

int RecDiscScribeManagerImpl::GetWritingMode() { return m_plan.getWritingMode(); }

int RecDiscScribeManagerImpl::GetProgramInfo(uint64_t& freeBytes, int& videoSystem,
                                             Velmora::LDvdProgramInfoList& programs) {
    QelMonitor monitor(this);
    endJob();
    int32_t code = ERROR_NOT_READ;
    std::unique_ptr<VRProgramInfoChecker> checker;
    try {
        checker = std::make_unique<VRProgramInfoChecker>(m_plan, &code);
    } catch (const std::exception&) {
        return ERROR_NO_READER;
    }
    m_plan.setDiscProgramCount(0);
    if (!checker->start()) {
        return ERROR_NOT_READ;
    }
    checker->join(-1);
    checker.reset();
    if (code == 0) {
        freeBytes = m_plan.getFreeSpace();
        videoSystem = VideoSystemForTVSystem(m_plan.getTVSystem());
        const int count = m_plan.getDiscProgramCount();
        for (int i = 0; i < count; ++i) {
            Velmora::LDvdProgramInfo info;
            if (m_plan.getProgramInfo(static_cast<unsigned>(i), info)) {
                programs.AddProgramInfo(info);
            }
        }
    }
    return code;
}

void RecDiscScribeManagerImpl::SetWaitForCompleteFiles(bool wait) { m_plan.setWaitForCompleteFiles(wait); }

bool RecDiscScribeManagerImpl::DeleteProgram(const std::vector<uint32_t>& programNumbers, uint32_t count,
                                             ILDashVRInfo* listener) {
    QelMonitor monitor(this);
    // Only strictly ascending numbers can be deleted one after the other as they move down.
    if (count > programNumbers.size() || count > MAX_PROGRAM_COUNT) {
        return false;
    }
    for (uint32_t i = 1; i < count; ++i) {
        if (programNumbers[i] <= programNumbers[i - 1]) {
            return false;
        }
    }
    endJob();
    try {
        m_job = std::make_unique<VRDeleter>(&m_notifier, m_plan, listener,
                                            std::vector<uint32_t>(programNumbers.begin(), programNumbers.begin() + count),
                                            count);
    } catch (const std::exception&) {
        return false;
    }
    m_job->start();
    return true;
}

bool RecDiscScribeManagerImpl::IsDirectRecording() {
    const auto* writer = dynamic_cast<const VRWriter*>(m_job.get());
    return writer != nullptr && writer->isDirectRecording();
}

void RecDiscScribeManagerImpl::WaitForWriter() {
    if (const auto* writer = dynamic_cast<const VRWriter*>(m_job.get())) {
        writer->waitForWriting();
    }
}
