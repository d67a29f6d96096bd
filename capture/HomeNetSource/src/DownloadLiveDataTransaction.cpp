// The live download's transaction and thread.
#include "DownloadLiveDataTransaction.h"

#include "OrbelObjectsKeeper.h"
#include "OrbelTuner.h"
#include "ProcessClockWait.h"
#include "TransactionLink.h"

#include "HomeNetSource/LOrbelClientResult.h"

#include "kovouppc/VwcLocalPlayback.h"
#include "LineInGraphKeeper/ILLineInGraphKeeper.h"
#include "NetDevHub/CVcContentBaseObject.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileWriter.h"
#include "CoreKit/LString.h"
#include "CoreKit/LTemporaryNameCreator.h"
#include "CoreKit/Log.h"
#include "Utility/LUnique.h"
#include "os/Clock.h"

#include <algorithm>
#include <new>
#include <thread>
#include <vector>

namespace Velmora {
namespace {

// Runs one live download: a transaction object owns the request, and a detached thread reads the
// stream into a file and reports back through a link to the transaction. The two share a set of
// signals (cancel, finish notice, end, live result) that outlives whichever goes first. A download
// succeeds only when the stream ends cleanly and the server's status notice also says so, so the
// thread waits for both. The flag below admits one transaction at a time in the process; the
// constructor takes it and the destructor gives it back.
std::atomic<bool> g_downloadMark{false};

constexpr int32_t kEventBaseWithDuration = ORBEL_DOWNLOAD_STARTED;
constexpr int32_t kEventBaseProbe = ORBEL_PROBE_STARTED;
constexpr uint32_t kSmallestReadBuffer = 4u << 10;
constexpr uint32_t kLargestReadBuffer = 4u << 20;
constexpr uint64_t kLargestPresizeBitRate = 2 * 100'000'000ull;
constexpr uint64_t kStopAfterDurationMs = 5000;
constexpr uint64_t kFinishNoticeWaitMs = 10000;
// The preview starts once this much of the stream is in its graph.
constexpr uint64_t kPreviewStartBytes = 0x7FFFF;
constexpr uint32_t kReadTimeoutSeconds = 5;
constexpr unsigned long kShareNone = 0;
constexpr int kDownloadThreadPriority = 2;

// _wtoi: blanks, a sign and decimal digits; 0 when there are none.
int32_t LeadingNumber(const std::u16string& text) {
    // Digits stop being read once the value passes INT32_MAX, so the 64-bit accumulator cannot
    // overflow, and the result is then held at the limit: "5000000000" gives 2147483647 and
    // "-5000000000" gives -2147483647. Text after the digits is ignored, so " 503 busy" gives 503.
    size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
        negative = text[at] == u'-';
        ++at;
    }
    int64_t value = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9' && value <= INT32_MAX; ++at) {
        value = value * 10 + (text[at] - u'0');
    }
    value = std::min<int64_t>(value, INT32_MAX);
    return static_cast<int32_t>(negative ? -value : value);
}

} // namespace

// One forty-eighth of the bit rate, kept between 4 KiB and 4 MiB: 9000000 bit/s gives 187500
// bytes, while 96000 bit/s would give 2000 and is raised to 4096.
uint32_t ReadBufferBytes(uint32_t bitRate) {
    return std::clamp(bitRate / 48, kSmallestReadBuffer, kLargestReadBuffer);
}

// Milliseconds times bits per second, over 8000, gives bytes: 60000 ms at 8000000 bit/s is
// 60000000 bytes. The rate counts as at most 200000000, and the product is formed in 64 bits
// because it would not fit in 32.
uint64_t ExpectedDownloadBytes(uint32_t durationMs, uint32_t bitRate) {
    return uint64_t{durationMs} * std::min<uint64_t>(bitRate, kLargestPresizeBitRate) / 8000;
}

// Returns true only for a status notice that settles the download, and leaves liveResult untouched
// otherwise. 200 gives 0, 501 gives the busy error and 404 the general one; a text without digits
// reads as 0 and so is a general error too.
bool LiveResultOfNotice(int32_t code, const std::u16string& text, int32_t& liveResult) {
    if (code != VC_LIVE_NOTICE_STATUS) {
        return false;
    }
    const int32_t status = LeadingNumber(text);
    if (status == 503) {
        return false; // the server is still busy with the stream: nothing changes
    }
    if (status == 200) {
        liveResult = 0;
    } else if (status >= 500 && status <= 502) {
        liveResult = ORBEL_ERROR_SERVER_BUSY;
    } else {
        liveResult = ORBEL_ERROR_GENERAL;
    }
    return true;
}

// A zero duration selects the probe's event numbers. When the mark is already taken the
// constructor throws before the tuner's reference is added, so there is nothing to give back, and
// the mark stays with the transaction that holds it.
DownloadLiveDataTransaction::DownloadLiveDataTransaction(IVcLibWrapper* adopter, OrbelTuner* tuner,
                                                         uint32_t durationMs)
    : OrbelTransactionBase(adopter, durationMs != 0 ? kEventBaseWithDuration : kEventBaseProbe,
                           tuner->GetRoot(), tuner),
      tuner_(tuner), durationMs_(durationMs), signals_(std::make_shared<DownloadSignals>()) {
    if (g_downloadMark.exchange(true)) {
        throw InstantiationException("DownloadLiveDataTransaction::DownloadLiveDataTransaction");
    }
    liveContent_ = GetKeeper()->GetLiveContent();
    if (liveContent_ != nullptr) {
        liveContent_->RegisterLiveStreamCallback(&DownloadLiveDataTransaction::OnLiveNotice,
                                                 CallbackLink()->Token());
    }
    tuner_->AddRef();
}

DownloadLiveDataTransaction::~DownloadLiveDataTransaction() {
    // Callbacks are cut before anything else, so that neither the server's notice nor the thread's
    // report enters an object that is being taken apart.
    CutCallbacks();
    if (liveContent_ != nullptr) {
        liveContent_->RegisterLiveStreamCallback(nullptr, nullptr);
    }
    signals_->cancel.Set();
    // A thread waiting for the server's last word need not wait for it any more.
    signals_->finishNotice.Set();
    g_downloadMark.store(false);
    // Waits only if a thread was started, since nothing else sets the end signal. The thread drops
    // its own tuner reference before it sets that signal.
    if (started_) {
        signals_->end.Wait(Os::kWaitForever);
    }
    tuner_->Release();
}

bool DownloadLiveDataTransaction::IsMarked() {
    return g_downloadMark.load();
}

void DownloadLiveDataTransaction::ClearMark() {
    g_downloadMark.store(false);
}

// Needs a selected bit rate, otherwise -1. A second call after a successful start answers 0 and
// makes no second thread.
int32_t DownloadLiveDataTransaction::StartTransaction() {
    if (started_) {
        return 0;
    }
    if (tuner_->GetSelectedBitRate() == 0) {
        return -1;
    }
    auto* thread = new (std::nothrow) DownloadLiveDataThread(CallbackLink(), signals_, tuner_, durationMs_);
    if (thread == nullptr) {
        return -1;
    }
    thread->setJoinable(false);
    if (!thread->start()) {
        // A thread that did not start never runs its body, so it is deleted here; after a
        // successful start the pointer is not touched again.
        delete thread;
        return -1;
    }
    started_ = true;
    return 0;
}

// Only raises the signal. The thread sees it before opening the stream, which ends in an abort, or
// after its next block of data, which stops the stream and lets it run out.
void DownloadLiveDataTransaction::Cancel() {
    signals_->cancel.Set();
}

void DownloadLiveDataTransaction::LiveNotice(int32_t code, const std::u16string& text) {
    int32_t result = 0;
    if (!IsMarked() || !LiveResultOfNotice(code, text, result)) {
        return;
    }
    // The result is stored before the signals are raised, because the thread loads it as soon as
    // either one wakes it. Raising cancel as well makes the read loop stop the stream when the
    // server has ended it.
    signals_->liveResult.store(result);
    signals_->finishNotice.Set();
    signals_->cancel.Set();
}

void DownloadLiveDataTransaction::OnLiveNotice(void* context, int32_t code, const VcWString& text) {
    try {
        // The context is the token of the link registered in the constructor, which belongs to a
        // transaction of this class; the downcast relies on that.
        TransactionLink::Enter(context, [&](OrbelTransactionBase& transaction) {
            static_cast<DownloadLiveDataTransaction&>(transaction).LiveNotice(code, text.text());
        });
    } catch (...) {
        // Nothing crosses back into the device library.
    }
}

DownloadThreadBase::DownloadThreadBase(std::shared_ptr<TransactionLink> link,
                                       std::shared_ptr<DownloadSignals> signals, int32_t channel,
                                       uint32_t durationMs, uint32_t bitRate, ILLineInGraphKeeper* graph)
    : link_(std::move(link)), signals_(std::move(signals)), channel_(channel), durationMs_(durationMs),
      bitRate_(bitRate), graph_(graph) {
    (void)channel_;
    setPriority(kDownloadThreadPriority);
}

// Throws when the link no longer reaches a transaction. For progress and file-created reports this
// is what ends a download whose transaction has gone; the three final reports swallow it.
template <class Call> void DownloadThreadBase::Forward(Call&& report) {
    const bool reached = link_->Report([&](OrbelTransactionBase& transaction) { report(transaction); });
    if (!reached) {
        throw NullPointerException("No transaction");
    }
}

// Runs its work once, however often it is called: each final report calls it, and run() calls it
// again for the paths that end without one. The tuner is released before the signal, because the
// transaction's destructor may go on as soon as the signal is set.
void DownloadThreadBase::GiveEnd() {
    if (ended_) {
        return;
    }
    ended_ = true;
    LetGo();
    signals_->end.Set();
}

void DownloadThreadBase::Progress(int32_t percent) {
    Forward([&](OrbelTransactionBase& transaction) { transaction.Progress(percent, 0, 0); });
}

void DownloadThreadBase::FileCreated(const LString& path) {
    Forward([&](OrbelTransactionBase& transaction) { transaction.FileCreated(path); });
}

void DownloadThreadBase::Completed() {
    // The end is signalled before the report, so a destructor waiting for this thread is not held
    // up by the observers' handling of the report. The same order holds for abort and failure.
    GiveEnd();
    try {
        Forward([](OrbelTransactionBase& transaction) { transaction.Completed(); });
    } catch (...) {
    }
}

void DownloadThreadBase::Aborted() {
    GiveEnd();
    try {
        Forward([](OrbelTransactionBase& transaction) { transaction.Aborted(); });
    } catch (...) {
    }
}

void DownloadThreadBase::Failed(int32_t code) {
    lastError_ = code;
    GiveEnd();
    try {
        Forward([code](OrbelTransactionBase& transaction) { transaction.Failed(code); });
    } catch (...) {
    }
}

bool DownloadThreadBase::CancelRequested() {
    return signals_->cancel.Wait(0) == Os::WaitStatus::Signalled;
}

void DownloadThreadBase::run() {
    try {
        DownloadBody();
    } catch (...) {
        // A cut link, or anything else: the download ends without a further report.
    }
    GiveEnd();
}

DownloadThreadBase::Outcome DownloadThreadBase::WriteFile(VwcLocalPlayback& playback, const LFile& file,
                                                          uint64_t expectedBytes) {
    using Kind = Outcome::Kind;
    LFileWriter writer;
    if (!writer.Open(file)) {
        return {Kind::Failed, ORBEL_ERROR_FILE};
    }
    // The live thread passes 0, so the size comes from duration and bit rate. A probe has no
    // duration: its size stays 0, the file is not presized and no percentages are sent.
    if (expectedBytes == 0 && durationMs_ != 0 && bitRate_ != 0) {
        expectedBytes = ExpectedDownloadBytes(durationMs_, bitRate_);
    }
    if (expectedBytes != 0 && !writer.SetSize(static_cast<int64_t>(expectedBytes))) {
        return {Kind::Failed, ORBEL_ERROR_FILE_SIZE};
    }
    // The stream starts only after the file has been opened and sized, so a full or unwritable
    // disk is reported before any data is requested.
    const int32_t played = playback.Play();
    if (played != VWC_OK) {
        writer.SetSize(0); // a failure leaves the file at what was written: nothing
        return {Kind::Failed, played == VWC_E_SERVER_BUSY ? ORBEL_ERROR_PLAYBACK : ORBEL_ERROR_GENERAL};
    }
    bool cancelled = false;
    int32_t error = ORBEL_ERROR_GENERAL;
    const bool ok = DownloadDataLoop(playback, writer, expectedBytes, cancelled, error);
    // Reached after every outcome of the live loop, which catches its own exceptions, so playback
    // is stopped even when the loop failed.
    playback.ReadCancel();
    playback.Stop();
    if (cancelled) {
        return {Kind::Aborted, 0};
    }
    return ok ? Outcome{Kind::Completed, 0} : Outcome{Kind::Failed, error};
}

void DownloadThreadBase::Report(const Outcome& outcome) {
    switch (outcome.kind) {
    case Outcome::Kind::Completed:
        Completed();
        break;
    case Outcome::Kind::Aborted:
        Aborted();
        break;
    case Outcome::Kind::Failed:
        Failed(outcome.error);
        break;
    }
}

// The bit rate is read once here, so the buffer size and the expected file size stay consistent if
// the tuner's selection changes later. The thread holds its own tuner reference until LetGo.
DownloadLiveDataThread::DownloadLiveDataThread(std::shared_ptr<TransactionLink> link,
                                               std::shared_ptr<DownloadSignals> signals, OrbelTuner* tuner,
                                               uint32_t durationMs)
    : DownloadThreadBase(std::move(link), std::move(signals), tuner->GetSelectedChannel(), durationMs,
                         tuner->GetSelectedBitRate(), tuner->GetPreviewGraph()),
      tuner_(tuner) {
    tuner_->AddRef();
}

DownloadLiveDataThread::~DownloadLiveDataThread() {
    // Covers a thread that was deleted without running; after a normal run the pointer is already
    // null and this does nothing.
    LetGo();
}

void DownloadLiveDataThread::LetGo() {
    if (tuner_ != nullptr) {
        tuner_->Release();
        tuner_ = nullptr;
    }
}

void DownloadLiveDataThread::DownloadBody() {
    LString name;
    LFile file;
    bool made = LTemporaryNameCreator::CreateTempFileName(
        LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath(), u"VC", u"mpg", name);
    if (made) {
        try {
            file = LFile(name, kShareNone);
            file.SetFileRemovedAfterDestroy(true);
        } catch (const std::exception&) {
            made = false;
            file = LFile();
        }
    }
    // The tuner gets the result either way. After a failure it is an empty LFile, which replaces
    // the handle of an earlier download.
    tuner_->SetDownloadedFile(file);
    if (!made) {
        Failed(ORBEL_ERROR_FILE);
        return;
    }
    FileCreated(file.GetPathName());
    if (CancelRequested()) {
        Aborted();
        return;
    }
    VwcLocalPlayback playback;
    if (!tuner_->OpenStream(playback)) {
        Failed(ORBEL_ERROR_GENERAL);
        return;
    }
    Outcome outcome;
    try {
        outcome = WriteFile(playback, file, 0);
    } catch (...) {
        // The stream is closed before the exception goes on to run(), which ends the download
        // without a final report.
        tuner_->CloseStream(playback);
        throw;
    }
    // Must come before Report, which calls LetGo and leaves tuner_ null.
    tuner_->CloseStream(playback);
    Report(outcome);
}

bool DownloadLiveDataThread::DownloadDataLoop(VwcLocalPlayback& playback, LFileWriter& writer,
                                              uint64_t expectedBytes, bool& cancelled, int32_t& error) {
    cancelled = false; // a live stream is never cancelled: a cancel stops it and it ends
    error = ORBEL_ERROR_GENERAL;
    bool ok = false;
    uint64_t total = 0;
    int32_t lastPercent = 0;
    bool progressStarted = false;
    bool stopIssued = false;
    ILLineInGraphKeeper* graph = Graph();
    try {
        std::vector<uint8_t> buffer;
        try {
            buffer.resize(ReadBufferBytes(BitRate()));
        } catch (const std::bad_alloc&) {
            throw OutOfMemoryException("ReadBuffer::ReadBuffer");
        }
        // A 60000 ms download is stopped after 65 seconds and a probe after 5. The time is checked
        // only after a block has been received and written.
        const uint64_t deadline = Os::MonotonicMilliseconds() + DurationMs() + kStopAfterDurationMs;
        for (;;) {
            std::this_thread::yield();
            uint32_t read = 0;
            const int32_t status = playback.Read(buffer.data(), static_cast<uint32_t>(buffer.size()), &read,
                                                 kReadTimeoutSeconds);
            if (status != VWC_OK) {
                LFILE_LOG(u"\tOrbelClient[download] - read error(VwcOpStatus(%d)). download %I64d bytes.\n",
                          status, static_cast<int64_t>(total));
                // Cuts the presized file back to the bytes received, so no unused tail remains.
                // The other exits from the loop do the same.
                writer.SetSize(static_cast<int64_t>(total));
                break;
            }
            // An empty read is the regular end of the stream and the only way to success, provided
            // the file can be trimmed.
            if (read == 0) {
                if (writer.SetSize(static_cast<int64_t>(total))) {
                    error = 0;
                    ok = true;
                }
                break;
            }
            total += read;
            if (!writer.Write(buffer.data(), read)) {
                error = ORBEL_ERROR_FILE;
                writer.SetSize(static_cast<int64_t>(total));
                break;
            }
            if (graph != nullptr) {
                graph->PutData(buffer.data(), read);
                if (total > kPreviewStartBytes) {
                    // A preview that cannot run is ignored so that the recording continues. With a
                    // preview graph the first progress report waits until this point; without one
                    // it follows the first block.
                    try {
                        graph->Run();
                    } catch (...) {
                    }
                    if (!progressStarted) {
                        progressStarted = true;
                        Progress(0);
                    }
                }
            } else if (!progressStarted) {
                progressStarted = true;
                Progress(0);
            }
            if (expectedBytes != 0) {
                // Whole percent, held at 100 because the stream may exceed the estimate: 45000000
                // of 60000000 bytes gives 75. A report is sent only when the number changes.
                const auto percent =
                    static_cast<int32_t>(std::min<uint64_t>(total * 100 / expectedBytes, 100));
                if (percent != lastPercent) {
                    lastPercent = percent;
                    Progress(percent);
                }
            }
            if (!CancelRequested() && Os::MonotonicMilliseconds() < deadline) {
                continue;
            }
            // Once the stop is issued, the cancel signal and the deadline no longer matter; the
            // loop only drains what is left.
            if (stopIssued) {
                continue;
            }
            // The time is up, or a cancel or the server's end came: stop, and read what is still
            // on its way until the stream ends.
            stopIssued = true;
            error = Signals().liveResult.load();
            playback.Stop();
            if (graph != nullptr) {
                graph->Stop();
            }
            if (error != 0) {
                ok = false;
            }
        }
    } catch (...) {
        ok = false;
        writer.SetSize(static_cast<int64_t>(total));
    }
    if (graph != nullptr) {
        graph->Stop();
    }
    if (!ok) {
        return false;
    }
    // The stream's end alone does not prove success, so the server's notice gets up to 10 seconds
    // to arrive. The result must be loaded again here because the empty read set error to 0; a
    // status of 501 still turns the download into a failure.
    if (WaitOnProcessClock(Signals().finishNotice, Os::MonotonicMilliseconds() + kFinishNoticeWaitMs)) {
        error = Signals().liveResult.load();
        if (error != 0) {
            ok = false;
            LFILE_LOG(u"\tAborted in %s. Live error(%d).\n", u"DownloadLiveDataThread::downloadDataLoop",
                      error);
        }
    } else {
        error = ORBEL_ERROR_GENERAL;
        ok = false;
        LFILE_LOG(u"\tTime-out in %s. Live finish event couldn't received.\n",
                  u"DownloadLiveDataThread::downloadDataLoop");
    }
    return ok;
}

} // namespace Velmora
