// DvFormatShifter: ILDvFormatShifter on a thread of its own at the lowest priority; it picks the
// conversion pipeline from the input, runs it, reports every 500 ms and pads a short PCM output.
#pragma once

#include "FormatShifter/ILDvFormatShifter.h"

#include "CoreKit/LFile.h"
#include "QelThread/QelObservable.h"
#include "QelThread/QelThread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class LDvFormatShifterResult;

namespace Velmora {

class LFolder;
class DvConvertFilterGraph;

class DvFormatShifterObservable : public QelObservable {
public:
    void Notify(LDvFormatShifterResult& record);
};

class DvFormatShifter : public ILDvFormatShifter, private QelThread {
public:
    DvFormatShifter();
    ~DvFormatShifter() override;

    bool Start() override;
    void Abort() override;
    bool Wait(long milliseconds) override;
    bool SetInputAudioFile(const LFile& file, int32_t code) override;
    bool SetInputFile(const LFile& file, int32_t code) override;
    bool SetOutputVideoFile(const LFile& file, int32_t code, uint32_t bitRate) override;
    bool SetOutputAudioFile(const LFile& file, int32_t code, uint32_t bitRate) override;
    void AddObserver(QelObserver* observer) override;
    void RemoveObserver(QelObserver* observer) override;

    // The pipeline kind the configured input selects (0 none).
    int32_t GetGraphKind() const;

private:
    void run() override;
    void RunGraph();
    // Output video codes 4 and 7: the media engine renders an MPEG-2 video elementary stream.
    void RunMediaEngine();
    // Runs the built pipeline, reports while it streams and reports its end.
    void ReportLoopAndFinish(DvConvertFilterGraph& graph);
    bool IsMovieToPcm() const;
    void PadPcmOutput(bool reportProgress);
    bool WaitAbort(long milliseconds);
    // Waits as WaitAbort does, ending early when the graph's streaming ends; whether aborted.
    bool WaitAbortOrEnd(long milliseconds);
    bool HasEnoughSpace() const;
    void Report(int32_t code, int32_t error);
    void ReportProgress(uint32_t progress);
    void ReportCompleted();
    void KeepFolderOf(const LFile& file);

    DvFormatShifterObservable m_observable;
    LFile m_inputFile;
    LFile m_videoFile;
    LFile m_audioFile;
    int32_t m_inputVideoCode = 0;
    int32_t m_inputAudioCode = 0;
    int32_t m_outputVideoCode = 0;
    int32_t m_outputAudioCode = 0;
    uint32_t m_videoBitRate = 0;
    uint32_t m_audioBitRate = 0;
    bool m_started = false;
    // The manual-reset abort event; it also wakes the report loop when the graph's streaming ends.
    std::mutex m_abortLock;
    std::condition_variable m_abortChanged;
    bool m_abort = false;
    bool m_graphEnded = false;
    std::unique_ptr<LFolder> m_outputFolder;
};

} // namespace Velmora
