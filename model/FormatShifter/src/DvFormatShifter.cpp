/*
 * Converts one video or sound file on a thread of its own and tells observers how it went. The
 * setters only record files and codes, input first because the outputs are checked against it.
 * Start freezes that setup and launches run, which gives the job either to a media engine writer
 * or to a filter graph. Both paths watch one abort flag, guarded by a mutex and a condition
 * variable that the end of the graph's streaming also signals. An object converts once, since
 * neither the started mark nor the abort flag is cleared again.
 */
#include "DvFormatShifter.h"
#include "DvConvertFilterGraph.h"
#include "VideoElementaryWriter.h"

#include "COM/ComBase.h"

#include "CoreKit/LFolder.h"
#include "CoreKit/Log.h"
#include "FormatShifter/LDvFormatShifterResult.h"
#include "os/Text.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>

namespace Velmora {

namespace {

constexpr uint64_t kMinimumFreeMegabytes = 50;
constexpr long kReportInterval = 500;
// 48 frames of 2 channels at 2 bytes each make 192 bytes, so a file's size divided by this is its
// length in whole milliseconds.
constexpr std::uintmax_t kPcmBlock = 192; // one millisecond of 48 kHz 16-bit stereo

std::string PathOf(const LFile& file) { return Os::Utf16ToUtf8(file.GetPathName().Text()); }

} // namespace

// The records passed here are locals of the reporting methods, so an observer must copy what it
// needs instead of keeping the pointer.
void DvFormatShifterObservable::Notify(LDvFormatShifterResult& record) {
    setChanged();
    notifyObservers(&record);
}

ILDvFormatShifter::~ILDvFormatShifter() = default;

// Ownership passes to the caller, who must expect null: a failed allocation or a throwing
// constructor ends here and not as an exception.
ILDvFormatShifter* CreateDvFormatShifter() {
    try {
        return new DvFormatShifter();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// At the priority of the user's other work: a disc or a preview waits for the conversion.
DvFormatShifter::DvFormatShifter() : QelThread(nullptr) {}

DvFormatShifter::~DvFormatShifter() {
    m_outputFolder.reset();
    m_observable.removeObservers();
    // A running conversion is asked to end and waited for: run() uses this object's members.
    Abort();
    join(-1);
}

// Needs an input and at least one output code. The mark is set before the thread starts, so the
// setters already refuse changes when run reads the files and codes without a lock.
bool DvFormatShifter::Start() {
    if (m_started || m_inputFile.GetPathName().Text().empty()) return false;
    if (m_outputVideoCode == 0 && m_outputAudioCode == 0) return false;
    m_started = true;
    return start();
}

void DvFormatShifter::Abort() {
    {
        // Setting the flag under the lock closes the gap between a waiter's test and its sleep;
        // without it the wake-up could be missed for a whole interval.
        std::lock_guard<std::mutex> lock(m_abortLock);
        m_abort = true;
    }
    m_abortChanged.notify_all();
}

bool DvFormatShifter::Wait(long milliseconds) { return join(milliseconds); }

// Clearing the video code keeps at most one of the two input codes nonzero, which the output
// setters and the choice of pipeline rely on.
bool DvFormatShifter::SetInputAudioFile(const LFile& file, int32_t code) {
    if (m_started || code == 0 || code == 2) return false;
    m_inputFile = file;
    m_inputAudioCode = code;
    m_inputVideoCode = 0;
    return true;
}

bool DvFormatShifter::SetInputFile(const LFile& file, int32_t code) {
    if (m_started || code == 0 || code == 4 || code == 6 || code == 7) return false;
    m_inputFile = file;
    m_inputVideoCode = code;
    m_inputAudioCode = 0;
    return true;
}

// Possible only for a video input, and only into a different format. Code 0 passes these tests and
// switches the video output off again.
bool DvFormatShifter::SetOutputVideoFile(const LFile& file, int32_t code, uint32_t bitRate) {
    if (m_started || (m_inputVideoCode == 0 && m_inputAudioCode == 0)) return false;
    if (code == m_inputVideoCode || m_inputAudioCode != 0) return false;
    if (code == 1 || code == 2 || code == 6) return false;
    m_outputVideoCode = code;
    m_videoBitRate = bitRate;
    m_videoFile = file;
    LFILE_LOG(u"DvFormatShifter SetOutputVideoFile %s format %d bitrate %d \n", file.GetPathName().Text(), code,
              static_cast<int32_t>(bitRate));
    KeepFolderOf(file);
    return true;
}

bool DvFormatShifter::SetOutputAudioFile(const LFile& file, int32_t code, uint32_t bitRate) {
    if (m_started || (m_inputVideoCode == 0 && m_inputAudioCode == 0)) return false;
    if (code == m_inputAudioCode || (code >= 4 && code <= 9)) return false;
    // 80000 bits per second is the lowest AC-3 rate the pipeline has a code for. 0 is let through
    // and means that no rate was chosen.
    if (bitRate >= 1 && bitRate <= 79999) return false;
    m_outputAudioCode = code;
    m_audioBitRate = bitRate;
    m_audioFile = file;
    LFILE_LOG(u"DvFormatShifter SetOutputAudioFile %s format %d\n", file.GetPathName().Text(), code);
    KeepFolderOf(file);
    return true;
}

// The first output set decides the folder whose free space is watched; later ones leave it alone.
// "/out/a.mpg" gives "/out", and a name without a slash gives the current folder.
void DvFormatShifter::KeepFolderOf(const LFile& file) {
    if (m_outputFolder) return;
    const std::u16string& path = file.GetPathName().Text();
    const size_t slash = path.find_last_of(u'/');
    m_outputFolder = std::make_unique<LFolder>(LString(slash == std::u16string::npos ? std::u16string(u".")
                                                                                      : path.substr(0, slash)));
}

void DvFormatShifter::AddObserver(QelObserver* observer) { m_observable.addObserver(observer); }
void DvFormatShifter::RemoveObserver(QelObserver* observer) { m_observable.removeObserver(observer); }

int32_t DvFormatShifter::GetGraphKind() const { return ChooseGraphKind(m_inputVideoCode, m_inputAudioCode); }

void DvFormatShifter::Report(int32_t code, int32_t error) {
    LDvFormatShifterResult record;
    record.SetCode(static_cast<LDvFormatShifterResult::NotifyCode>(code),
                   static_cast<LDvFormatShifterResult::ErrorCode>(error));
    m_observable.Notify(record);
}

void DvFormatShifter::ReportProgress(uint32_t progress) {
    LDvFormatShifterResult record;
    record.SetProgress(progress);
    m_observable.Notify(record);
}

void DvFormatShifter::ReportCompleted() {
    LDvFormatShifterResult record;
    record.SetOutputFile(m_videoFile, m_audioFile);
    m_observable.Notify(record);
}

// The predicate is tested before sleeping, so an Abort that came earlier returns true at once. A
// wake-up caused by the graph's end does not end this wait.
bool DvFormatShifter::WaitAbort(long milliseconds) {
    std::unique_lock<std::mutex> lock(m_abortLock);
    return m_abortChanged.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_abort; });
}

bool DvFormatShifter::WaitAbortOrEnd(long milliseconds) {
    std::unique_lock<std::mutex> lock(m_abortLock);
    m_abortChanged.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_abort || m_graphEnded; });
    // Returns the flag and not the result of the wait, which would also be true when only the
    // streaming had ended.
    return m_abort;
}

bool DvFormatShifter::HasEnoughSpace() const {
    if (!m_outputFolder) return true;
    try {
        return m_outputFolder->GetFreeDiskSpace() >= kMinimumFreeMegabytes;
    } catch (const std::exception&) {
        return true; // a folder whose drive cannot be asked is not held up
    }
}

// Standard exceptions from either path become a failed report here, so they neither leave the
// thread nor skip the CoUninitialize that balances a successful CoInitializeEx.
void DvFormatShifter::run() {
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
        Report(LDvFormatShifterResult::NOTIFY_FAILED, LDvFormatShifterResult::ERROR_FAILED);
        return;
    }
    try {
        if (m_outputVideoCode == 4 || m_outputVideoCode == 7) {
            RunMediaEngine();
        } else {
            RunGraph();
        }
    } catch (const std::exception&) {
        Report(LDvFormatShifterResult::NOTIFY_FAILED, LDvFormatShifterResult::ERROR_FAILED);
    }
    CoUninitialize();
}

// The writer gets two callbacks: one turns its codes into reports, with every code other than
// started taken as progress, and the other lets it pause while learning of an abort.
void DvFormatShifter::RunMediaEngine() {
    VideoElementaryWriter writer(
        [this](int32_t code, uint32_t progress) {
            if (code == LDvFormatShifterResult::NOTIFY_STARTED) {
                Report(LDvFormatShifterResult::NOTIFY_STARTED, LDvFormatShifterResult::ERROR_NONE);
            } else {
                ReportProgress(progress);
            }
        },
        [this](long milliseconds) { return WaitAbort(milliseconds); });
    switch (writer.Write(m_inputFile.GetPathName().Text(), m_videoFile.GetPathName().Text())) {
    case VideoElementaryWriter::OUTCOME_COMPLETED:
        ReportCompleted();
        break;
    case VideoElementaryWriter::OUTCOME_ABORTED:
        Report(LDvFormatShifterResult::NOTIFY_ABORTED, LDvFormatShifterResult::ERROR_NONE);
        break;
    default:
        Report(LDvFormatShifterResult::NOTIFY_FAILED, LDvFormatShifterResult::ERROR_RENDER_INCOMPLETE);
        break;
    }
}

// Input audio codes 5 to 8 count as movies because they select the same graph kinds, 1 to 4, as
// the video codes: video code 2 and audio code 6 both give kind 2.
bool DvFormatShifter::IsMovieToPcm() const {
    if (m_outputAudioCode != 1) return false;
    const bool movie = m_inputVideoCode == 1 || m_inputVideoCode == 2 || m_inputVideoCode == 3 || m_inputVideoCode == 5;
    return movie || (m_inputAudioCode >= 5 && m_inputAudioCode <= 8);
}

void DvFormatShifter::RunGraph() {
    const int32_t kind = GetGraphKind();
    if (kind != 0) {
        auto graph = std::make_unique<DvConvertFilterGraph>(PathOf(m_inputFile), kind, PathOf(m_videoFile),
                                                            m_outputVideoCode, PathOf(m_audioFile), m_outputAudioCode);
        if (m_outputVideoCode == 5 || m_outputVideoCode == 7) {
            // A rate of 0 leaves the pipeline's own default in force.
            if (m_videoBitRate != 0) graph->SetVideoBitRate(m_videoBitRate);
        } else if (m_outputAudioCode == 2 && m_audioBitRate != 0) {
            graph->SetAudioBitRate(m_audioBitRate);
        }
        if (graph->Build()) {
            ReportLoopAndFinish(*graph);
            return;
        }
    }
    // Reached when no kind fits the input or when no branch of the pipeline could be built.
    if (IsMovieToPcm()) {
        PadPcmOutput(true);
        ReportCompleted();
    } else {
        Report(LDvFormatShifterResult::NOTIFY_FAILED, LDvFormatShifterResult::ERROR_FAILED);
    }
}

void DvFormatShifter::ReportLoopAndFinish(DvConvertFilterGraph& graph) {
    {
        // The mark must be cleared before Run. Cleared later, it could wipe out the end of a very
        // short conversion, and the loop would sleep a full interval for nothing.
        std::lock_guard<std::mutex> lock(m_abortLock);
        m_graphEnded = false;
    }
    // The loop below waits for a report's interval or the end of the streaming, whichever is first:
    // a conversion shorter than the interval is not held up to it.
    graph.SetEndHandler([this] {
        {
            std::lock_guard<std::mutex> lock(m_abortLock);
            m_graphEnded = true;
        }
        m_abortChanged.notify_all();
    });
    const int32_t state = graph.Run() ? graph.WaitForState(500) : DvConvertFilterGraph::STATE_FAILED;
    if (state == DvConvertFilterGraph::STATE_FAILED) {
        graph.Stop();
        Report(LDvFormatShifterResult::NOTIFY_FAILED, LDvFormatShifterResult::ERROR_FAILED);
        return;
    }
    // A conversion that finishes within the first wait skips this block and reports completion
    // with no started or progress report before it.
    if (state == DvConvertFilterGraph::STATE_RUNNING) {
        Report(LDvFormatShifterResult::NOTIFY_STARTED, LDvFormatShifterResult::ERROR_NONE);
        for (;;) {
            // Abort is looked at first, so it wins when the streaming ends in the same interval.
            if (WaitAbortOrEnd(kReportInterval)) {
                graph.Stop();
                Report(LDvFormatShifterResult::NOTIFY_ABORTED, LDvFormatShifterResult::ERROR_NONE);
                return;
            }
            // Tested ahead of the disk check, so a conversion that is already complete is not
            // failed for low space.
            if (graph.IsComplete()) break;
            if (graph.WaitForState(1) == DvConvertFilterGraph::STATE_FAILED) {
                // The streaming ended without reaching the end of the input.
                Report(LDvFormatShifterResult::NOTIFY_FAILED, LDvFormatShifterResult::ERROR_FAILED);
                return;
            }
            if (!HasEnoughSpace()) {
                graph.Stop();
                Report(LDvFormatShifterResult::NOTIFY_FAILED, LDvFormatShifterResult::ERROR_DISK_FULL);
                return;
            }
            ReportProgress(graph.GetProgress(100));
        }
    }
    // Waits for the streaming thread to be over before the padding below opens the same PCM file
    // for writing.
    graph.Stop();
    if (IsMovieToPcm()) PadPcmOutput(false);
    ReportCompleted();
}

// Appends silence until the PCM output is one millisecond longer than the input. An output that is
// long enough is left as it is, and a failed write ends the padding quietly.
void DvFormatShifter::PadPcmOutput(bool reportProgress) {
    if (!IsMovieToPcm()) return;
    const std::string path = PathOf(m_audioFile);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return; // a missing output stays missing
    // An input of 1000 ms wants 1001 blocks; an output of 191808 bytes has 999, so 2 are added. An
    // unreadable duration counts as 0 and wants 1 block, so only an output shorter than one block
    // grows.
    const std::uintmax_t wanted = static_cast<std::uintmax_t>(MediaDurationMs(PathOf(m_inputFile))) + 1;
    const std::uintmax_t have = size / kPcmBlock;
    if (have >= wanted) return;
    // Opening for input as well as output keeps the existing content, which output alone would
    // truncate; ate puts the first write at the end.
    std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out | std::ios::ate);
    if (!out) return;
    const char zeros[kPcmBlock] = {};
    const std::uintmax_t toWrite = wanted - have;
    for (std::uintmax_t written = 0; written < toWrite; ++written) {
        if (!out.write(zeros, kPcmBlock)) return;
        // Computed from the blocks before this one, so it starts at 0 and stays below 100: 2
        // blocks report 0 and 50.
        if (reportProgress) ReportProgress(static_cast<uint32_t>(written * 100 / toWrite));
    }
}

} // namespace Velmora
