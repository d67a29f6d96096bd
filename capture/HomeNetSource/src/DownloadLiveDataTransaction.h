// The live download: DownloadLiveDataTransaction (one recording of a tuner's live stream into a "VC"
// file) and its thread, DownloadLiveDataThread on DownloadThreadBase.
#pragma once

#include "OrbelTransactionBase.h"

#include "QelThread/QelThread.h"
#include "os/Event.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CVcContentBaseObject;
class VcWString;
class VwcLocalPlayback;

namespace Velmora {

class ILLineInGraphKeeper;
class LFile;
class LFileWriter;
class LString;
class OrbelTuner;
class TransactionLink;

// What a download's transaction and its thread share. The thread keeps its own hold on it, so a
// transaction that went leaves the thread nothing dangling.
struct DownloadSignals {
    // Given by a cancel, by the live server's end notice and by the transaction's deletion; taken
    // without waiting by the thread.
    Os::Event cancel{Os::EventReset::Automatic, false};
    // Given by the live server's end notice (and by the deletion, so no wait outlasts it).
    Os::Event finishNotice{Os::EventReset::Automatic, false};
    // Given by the thread once, when it is done with the transaction, its tuner and the library.
    Os::Event end{Os::EventReset::Manual, false};
    // Written by the notice before it gives the finish notice.
    std::atomic<int32_t> liveResult{0};
};

// The read buffer's size for `bitRate` bits per second: a sixth of a second of stream (bit rate / 48
// bytes), kept within 4 KiB and 4 MiB.
uint32_t ReadBufferBytes(uint32_t bitRate);
// The size a download of `durationMs` at `bitRate` is given in advance: duration × bit rate / 8000
// bytes, the bit rate counted at most 200 Mbit/s (twice 100 Mbit/s, more than any stream of the
// server), so a wild bit rate cannot claim the disk. 0 when either is 0.
uint64_t ExpectedDownloadBytes(uint32_t durationMs, uint32_t bitRate);

// The live-stream notice's effect: the live result for the status of a code 512 notice (200: 0;
// 500-502: 412005; 503: none, false; others 412000). False for other codes.
bool LiveResultOfNotice(int32_t code, const std::u16string& text, int32_t& liveResult);

// Event base 50 with a duration, 210 without (the probe); subject the tuner's root (the live server),
// object the tuner. One in the process at a time (the download mark). Built, started and cancelled on
// the client's thread under the connection's lock; the thread reports through the link, which the
// destructor cuts first, so a deleted download sends nothing more.
class DownloadLiveDataTransaction final : public OrbelTransactionBase {
public:
    // Throws InstantiationException ("DownloadLiveDataTransaction::DownloadLiveDataTransaction")
    // while another download exists. Registers the live-stream notices with the keeper's live server
    // and takes a reference on the tuner.
    DownloadLiveDataTransaction(IVcLibWrapper* adopter, OrbelTuner* tuner, uint32_t durationMs);
    // Cuts the link, unregisters the notices, gives the cancel, clears the mark, waits for the
    // thread's end when it was started, releases the tuner.
    ~DownloadLiveDataTransaction() override;

    // 0 when started (also when started before); -1 without a selected bit rate or a thread.
    int32_t StartTransaction() override;
    void Cancel() override;
    // A notice of the live server, under the connection's lock.
    void LiveNotice(int32_t code, const std::u16string& text);

    static bool IsMarked();
    static void ClearMark();

private:
    static void OnLiveNotice(void* context, int32_t code, const VcWString& text);

    OrbelTuner* tuner_;
    // Where the live-stream notices were registered (null: nowhere).
    CVcContentBaseObject* liveContent_ = nullptr;
    uint32_t durationMs_;
    bool started_ = false;
    std::shared_ptr<DownloadSignals> signals_;
};

// A download thread: owns itself once started (not joinable), reports through the transaction's link
// (a cut link makes every report throw NullPointerException "No transaction", which ends the body),
// and gives the end signal exactly once, after it let go of the tuner.
class DownloadThreadBase : public QelThread {
public:
    DownloadThreadBase(std::shared_ptr<TransactionLink> link, std::shared_ptr<DownloadSignals> signals,
                       int32_t channel, uint32_t durationMs, uint32_t bitRate, ILLineInGraphKeeper* graph);

    void run() override;

protected:
    virtual void DownloadBody() = 0;
    // Called once before the end signal: lets go of what the transaction's deleter frees after it.
    virtual void LetGo() {}

    void Progress(int32_t percent);
    void FileCreated(const LString& path);
    void Completed();
    void Aborted();
    void Failed(int32_t code);
    // True when a cancel was pending (taking it).
    bool CancelRequested();
    // How writing the file ended: completed, aborted, or failed with `error`.
    struct Outcome {
        enum class Kind { Completed, Aborted, Failed } kind = Kind::Failed;
        int32_t error = 0;
    };
    // Sizes, plays and reads the stream into `file`. The caller reports the outcome (Report) once it
    // has closed the stream.
    Outcome WriteFile(VwcLocalPlayback& playback, const LFile& file, uint64_t expectedBytes);
    void Report(const Outcome& outcome);
    // The read loop: true when the stream ended well and the live server said so.
    virtual bool DownloadDataLoop(VwcLocalPlayback& playback, LFileWriter& writer, uint64_t expectedBytes,
                                  bool& cancelled, int32_t& error) = 0;

    DownloadSignals& Signals() { return *signals_; }
    uint32_t DurationMs() const { return durationMs_; }
    uint32_t BitRate() const { return bitRate_; }
    ILLineInGraphKeeper* Graph() const { return graph_; }

private:
    template <class Call> void Forward(Call&& report);
    void GiveEnd();

    std::shared_ptr<TransactionLink> link_;
    std::shared_ptr<DownloadSignals> signals_;
    int32_t channel_;
    uint32_t durationMs_;
    uint32_t bitRate_;
    ILLineInGraphKeeper* graph_;
    int32_t lastError_ = 0;
    bool ended_ = false;
};

class DownloadLiveDataThread final : public DownloadThreadBase {
public:
    DownloadLiveDataThread(std::shared_ptr<TransactionLink> link, std::shared_ptr<DownloadSignals> signals,
                           OrbelTuner* tuner, uint32_t durationMs);
    ~DownloadLiveDataThread() override;

private:
    void DownloadBody() override;
    void LetGo() override;
    bool DownloadDataLoop(VwcLocalPlayback& playback, LFileWriter& writer, uint64_t expectedBytes,
                          bool& cancelled, int32_t& error) override;

    OrbelTuner* tuner_;
};

} // namespace Velmora
