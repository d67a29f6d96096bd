// The video capsule importer: a queue of capsule ids and one worker (a single-threaded apartment)
// that turns each into a movie source through the capsule reader.
#include "CapsuleIntake/CreateCapsuleIntake.h"
#include "CapsuleIntake/LCapsuleIntakeCommandResult.h"

#include "CapsuleReader.h"
#include "ImportReports/ImportItemObservable.h"

#include "COM/ComError.h"
#include "COM/ModuleLoader.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LDateTime.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileUtility.h"
#include "CoreKit/LFileWriter.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LTemporaryNameCreator.h"
#include "CoreKit/Log.h"
#include "QelThread/QelObservable.h"
#include "Utility/BilingualShare.h"
#include "QivMediaObject/QivMediaObject.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoIndexInfo.h"
#include "Utility/LVideoSource.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace Velmora {

namespace {

using namespace QivCapsule;

// Runs queued capsule ids through one worker thread and reports each outcome to observers on that
// thread. The worker opens an id through a capsule reader and picks a movie file: the media
// object's, the reader's own, or a work copy of the capsule data. It then judges the audio as
// bilingual or not, adds scenes as in-points and hands a video source to the observers. The queue
// and the idle, abort and quit flags share one mutex and one condition variable. Reports are sent
// with that mutex released, because counting the remaining ids locks it again.
constexpr int kIntakeException = 480000;
constexpr int kIntakeLastFlag = 480002;
constexpr int kIntakeFlag35 = 480004;
constexpr int kIntakeFlag26 = 480005;
constexpr int kIntakeFlag21 = 480006;
constexpr int kIntakeFlag16 = 480007;
constexpr int kIntakeReadFailed = 480008;
constexpr int kIntakeNoName = 2;
constexpr int kIntakeNoOpen = 3;
constexpr int kIntakeNoWrite = 5;
constexpr int kIntakeNoRoom = 6;
constexpr int kIntakeNoMemory = 7;

constexpr uint32_t kIntakeCopyBlock = 1024 * 1024;
// The side index: a header of 328 bytes ("SSix", the record count at 16), records of 7,220 bytes
// (the audio mode at 6, the position at 8).
constexpr uint32_t kIndexHeaderBytes = 328;
constexpr uint32_t kIndexRecordBytes = 7220;
constexpr uint32_t kIndexMark = 0x78695353;

// Reads four bytes as a little-endian word: 53 53 69 78 gives 0x78695353, the index mark. Each
// byte is widened before its shift because a plain uint8_t promotes to signed int, where a shift
// by 24 could reach the sign bit.
uint32_t IndexWord(const uint8_t* bytes) {
    return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) |
           (uint32_t{bytes[3]} << 24);
}

// The worker's state and the queue under one lock, so that every wait also sees an abort.
struct IntakeControl {
    std::mutex mutex;
    // One variable serves waiters with different conditions (the worker, AddImport, CancelAll,
    // WaitForIdle), so signals use notify_all; notify_one could wake a waiter whose condition
    // still fails and leave the right one asleep.
    std::condition_variable changed;
    bool quit = false;
    bool finished = false;
    // Set by CancelAll and cleared by it once `idle` holds; cleared any sooner, a running copy
    // could miss it.
    bool abort = false;
    // False from the moment an id leaves the queue until its import ends. While an id is still
    // being opened this stays true, so being finished also needs an empty queue.
    bool idle = true;
    std::deque<uint32_t> queue;

    // Takes the mutex itself, which is not recursive: a caller already holding it would deadlock.
    bool IsAborted() {
        std::lock_guard lock(mutex);
        return abort;
    }
};

class IntakeObservable final
    : public ImportItemObservable<ILCapsuleIntakeObservable, LCapsuleIntakeCommandResult> {
public:
    explicit IntakeObservable(IntakeControl& control)
        : ImportItemObservable(
              [&control] {
                  // Locks the control's mutex, so the remaining count must not be asked for by
                  // code that holds it.
                  std::lock_guard lock(control.mutex);
                  return static_cast<int>(control.queue.size());
              },
              "?GetSources@ImportObservable@@UBEABVLVideoSourceList@Velmora@@XZ") {}

    // The status and the source are both in place before Notify, so an observer told of completion
    // can fetch the sources at once.
    void Completed(const LVideoSource& source) {
        SetCompleted();
        m_sources.AddVideoSource(source);
        Notify();
    }
    // Every failure is reported.
    void Failed(int code) {
        SetFailed(code);
        Notify();
    }

    using ImportItemObservable::notifyObservers;
    // A notification is counted while its observers run, so that one who removes an observer can
    // wait for it to be out of their update before the observer goes.
    void notifyObservers(void* record) override {
        {
            // The lock covers only the bookkeeping and is released before the observers run; an
            // observer that removes itself in its update comes back to this mutex on the same
            // thread.
            std::lock_guard lock(m_notifyMutex);
            m_notifying.push_back(std::this_thread::get_id());
        }
        // Takes the entry out again on every exit, also when an observer throws; an entry left
        // behind would make WaitForOtherNotifications wait forever.
        struct Done {
            IntakeObservable& observable;
            ~Done() {
                std::lock_guard lock(observable.m_notifyMutex);
                auto& threads = observable.m_notifying;
                // Erases a single entry, so a nested notification on the same thread keeps the
                // outer one counted.
                threads.erase(std::find(threads.begin(), threads.end(), std::this_thread::get_id()));
                observable.m_notified.notify_all();
            }
        } done{*this};
        ImportItemObservable::notifyObservers(record);
    }
    // Waits until no other thread is notifying (a notification of this thread's own, an observer
    // removing itself from its update, is not waited for).
    void WaitForOtherNotifications() {
        std::unique_lock lock(m_notifyMutex);
        // With threads A and B notifying, a call from A waits until B's entry is gone and returns
        // with A's still listed. An empty list passes at once.
        m_notified.wait(lock, [this] {
            return std::all_of(m_notifying.begin(), m_notifying.end(),
                               [](std::thread::id id) { return id == std::this_thread::get_id(); });
        });
    }

private:
    std::mutex m_notifyMutex;
    std::condition_variable m_notified;
    std::vector<std::thread::id> m_notifying;
};

// The media object library's factory, loaded beside this module on first use (null without it).
using MediaObjectFactory = HRESULT (*)(uint32_t, IQivMediaObject**);
MediaObjectFactory LoadMediaObjectFactory();

// One reference to a capsule's MPEG media object, or none.
class MediaObjectRef {
public:
    // Ends up empty when the library is absent, the factory fails or the object is not an MPEG
    // one, so callers test the reference before using `->`.
    explicit MediaObjectRef(uint32_t id) {
        const MediaObjectFactory factory = LoadMediaObjectFactory();
        IQivMediaObject* object = nullptr;
        if (factory == nullptr || FAILED(factory(id, &object)) || object == nullptr) {
            return;
        }
        if (dynamic_cast<IQivMpegMediaObject*>(object) == nullptr) {
            // The factory's reference is already ours here, so a refused object has to be released
            // before leaving.
            object->Release();
            return;
        }
        m_object = object;
    }
    MediaObjectRef(const MediaObjectRef&) = delete;
    MediaObjectRef& operator=(const MediaObjectRef&) = delete;
    ~MediaObjectRef() {
        if (m_object != nullptr) {
            m_object->Release();
        }
    }
    IQivMediaObject* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    IQivMediaObject* Get() const { return m_object; }

private:
    IQivMediaObject* m_object = nullptr;
};

// Hears the media object's audio-mode scan; destroyed, it ends the scan and waits for it.
class AudioModeInformer final : public IQivSceneChangeNotify {
public:
    // Holds a reference of its own, so the object outlives a scan that still calls back into this
    // informer.
    explicit AudioModeInformer(IQivMediaObject* object) : m_object(object) { m_object->AddRef(); }
    AudioModeInformer(const AudioModeInformer&) = delete;
    AudioModeInformer& operator=(const AudioModeInformer&) = delete;
    ~AudioModeInformer() {
        // The order matters: the scan is told to end, its last callback is awaited, and only then
        // is the object released and the mutex destroyed.
        m_object->EndAudioModeScan();
        WaitDone();
        m_object->Release();
    }
    // Scans frames 0 to `last` and waits for the scan's end.
    void Scan(int64_t last) {
        {
            std::lock_guard lock(m_mutex);
            if (m_failed) {
                return;
            }
            // Reset before the scan starts; reset afterwards, it could wipe out an end that was
            // already signalled and WaitDone would never return.
            m_done = false;
        }
        // The last frame travels as two 32-bit halves: 4294967301 goes out as low 5 and high 1.
        // The mutex is not held here, so a callback made from inside the start call can take it.
        const auto frames = static_cast<uint64_t>(last);
        if (FAILED(m_object->StartAudioModeScan(0, 0, static_cast<uint32_t>(frames),
                                                static_cast<uint32_t>(frames >> 32), this, 0))) {
            // A scan that never started sends no end, so the failure is recorded here by hand;
            // otherwise the wait below would not finish.
            Notify(3, 0);
        }
        WaitDone();
    }
    void Notify(uint32_t kind, int32_t flag) override {
        // Other kinds do not end the scan. Kind 3 does, and a flag of 0 with it marks the scan as
        // failed.
        if (kind != 3) {
            return;
        }
        std::lock_guard lock(m_mutex);
        m_failed = flag == 0;
        m_done = true;
        m_changed.notify_all();
    }
    void NotifyEnd(uint32_t) override {
        std::lock_guard lock(m_mutex);
        m_done = true;
        m_changed.notify_all();
    }

private:
    void WaitDone() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_done; });
    }

    IQivMediaObject* m_object;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Starts true so that destroying an informer that never scanned does not block.
    bool m_done = true;
    bool m_failed = false;
};

struct CapsuleChapter {
    // A frame index, passed on to SetFrameIndex as it is.
    int64_t position = 0;
    std::u16string name;
};

// The import of one opened capsule.
class CapsuleImport {
public:
    CapsuleImport(CapsuleReader& reader, IntakeObservable& observable, IntakeControl& control)
        : m_reader(reader), m_observable(observable), m_control(control) {}

    void Run() {
        m_observable.Started(m_reader.GetTitle());
        const std::pair<bool (CapsuleReader::*)(), int> refusals[] = {
            {&CapsuleReader::Flag35, kIntakeFlag35},
            {&CapsuleReader::Flag26, kIntakeFlag26},
            {&CapsuleReader::Flag21, kIntakeFlag21},
            {&CapsuleReader::Flag16, kIntakeFlag16},
            {&CapsuleReader::Flag19, kIntakeLastFlag}};
        // The first flag that is set decides the code, and nothing more is reported: a capsule
        // with both Flag26 and Flag16 fails with 480005.
        for (const auto& [flag, code] : refusals) {
            if ((m_reader.*flag)()) {
                m_observable.Failed(code);
                return;
            }
        }
        LFile file;
        bool chosen = false;
        {
            // Lives in its own block, so this reference is released before a possibly long copy;
            // the analysis below takes a new one.
            MediaObjectRef media(m_reader.GetCapsuleId());
            if (media) {
                const LString path(media->GetFilePath().c_str());
                if (!path.IsEmpty() && LFileUtility::IsFileExist(path)) {
                    file = LFile(path, 0);
                    chosen = true;
                }
            }
        }
        // The short circuit sets the preference: a file that already exists is used where it lies,
        // and data is copied only when neither the media object nor the reader names one.
        if (!chosen && !m_reader.GetFilePath(file) && !Copy(file)) {
            return; // the copy reported its failure or abort
        }
        bool bilingual = false;
        std::vector<CapsuleChapter> chapters;
        if (MediaObjectRef media(m_reader.GetCapsuleId()); media) {
            bilingual = MediaAnalysis(media.Get(), chapters);
        } else {
            bilingual = IndexIsBilingual();
        }
        LVideoSource source(file, false);
        source.SetRecordingDate(LDateTime::m_nullDateTime);
        source.SetBilingual(bilingual);
        source.SetName(m_reader.GetTitle());
        source.SetCreateNewFolder(true);
        // Stays empty when the side index gave the verdict, so such a source gets no in-points.
        for (const CapsuleChapter& chapter : chapters) {
            LVideoTime inPoint(0);
            inPoint.SetFrameIndex(chapter.position);
            source.SetInPointInfo(
                LVideoIndexInfo(inPoint, LString(chapter.name.c_str()), true, LAudioFormat::AM_STEREO));
        }
        m_observable.Completed(source);
    }

private:
    // The capsule's MPEG data into a work file ("Rlq…mpg"), deleted when nothing holds it any more.
    bool Copy(LFile& file) {
        LString name;
        if (!LTemporaryNameCreator::CreateTempFileName(
                LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath(), u"Rlq", u"mpg", name)) {
            m_observable.Failed(kIntakeNoName);
            return false;
        }
        LFile copy(name, 0);
        // Marked before anything is written, so a copy that fails or is aborted leaves no work
        // file behind.
        copy.SetFileRemovedAfterDestroy(true);
        const uint64_t size = m_reader.GetDataSize();
        LFileWriter writer;
        if (!writer.Open(copy)) {
            m_observable.Failed(kIntakeNoOpen);
            return false;
        }
        // Sets the full size up front, so a lack of room shows before any data is read.
        if (!writer.SetSize(static_cast<int64_t>(size))) {
            m_observable.Failed(kIntakeNoRoom);
            return false;
        }
        // Allocated without throwing: an exception would leave the import and end the worker's
        // loop, while a null becomes an ordinary failure of this one capsule.
        std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kIntakeCopyBlock]);
        if (buffer == nullptr) {
            m_observable.Failed(kIntakeNoMemory);
            return false;
        }
        if (m_control.IsAborted()) {
            m_observable.Aborted();
            return false;
        }
        int64_t total = 0;
        for (;;) {
            uint32_t count = 0;
            if (!m_reader.ReadData(buffer.get(), kIntakeCopyBlock, count)) {
                m_observable.Failed(kIntakeReadFailed);
                return false;
            }
            // A successful read of zero bytes marks the end of the data.
            if (count == 0) {
                break;
            }
            if (!writer.Write(buffer.get(), count)) {
                m_observable.Failed(kIntakeNoWrite);
                return false;
            }
            // A size of 0 would divide by zero, so no progress is reported then. With 5 MiB, the
            // first 1 MiB block reports 20.
            if (size > 0) {
                total += count;
                m_observable.Progress(static_cast<int>(total * 100 / static_cast<int64_t>(size)));
            }
            // Checked after each block, so a cancel during the copy waits for at most the block in
            // hand.
            if (m_control.IsAborted()) {
                m_observable.Aborted();
                return false;
            }
        }
        // Closed before the file is handed on, so the source gets a finished file.
        writer.Close();
        file = copy;
        return true;
    }

    // The media object's verdict from its audio-mode scan over its frames, and its scenes as chapters.
    static bool MediaAnalysis(IQivMediaObject* media, std::vector<CapsuleChapter>& chapters) {
        const int64_t duration = media->GetDuration();
        // Positions are frames counted from 0: a duration of 300 scans 0 to 299.
        const int64_t last = duration - 1;
        std::vector<QivAudioModeEntry> scan;
        {
            AudioModeInformer informer(media);
            informer.Scan(last);
            // Fetched after Scan has waited for the end, while the informer still holds its
            // reference.
            scan = media->GetAudioModeScanResult();
        }
        bool bilingual = false;
        if (!scan.empty() && duration > 0) {
            std::vector<AudioModeChange> changes;
            for (const QivAudioModeEntry& entry : scan) {
                // Negative positions are clamped to 0; cast directly, -1 would become the largest
                // 64-bit value and distort the share.
                changes.push_back(AudioModeChange{static_cast<uint64_t>(std::max<int64_t>(entry.position, 0)),
                                                  entry.audioMode});
            }
            bilingual = BilingualShare(changes, static_cast<uint64_t>(duration)) >= BilingualThreshold();
        }
        // Without a scene object or without frames, or when the list cannot be read, the capsule
        // just gets no chapters; the bilingual verdict stands.
        if (IQivSceneObject* scenes = media->GetSceneObject(); scenes != nullptr && last >= 0) {
            QivSceneRecord record;
            std::vector<QivScene> list;
            const auto frames = static_cast<uint64_t>(last);
            if (SUCCEEDED(scenes->GetSceneList(0, 0, static_cast<uint32_t>(frames),
                                               static_cast<uint32_t>(frames >> 32), &record, &list))) {
                for (const QivScene& scene : list) {
                    chapters.push_back(CapsuleChapter{scene.position, scene.name});
                }
            }
        }
        return bilingual;
    }

    // The side index's verdict: bilingual when its share of audio mode 2 reaches the threshold. A
    // missing or short index, or one without its mark, is not.
    bool IndexIsBilingual() {
        // The header is expected at the very start, so the read position is put back first.
        m_reader.RewindIndex();
        uint8_t header[kIndexHeaderBytes] = {};
        uint32_t count = 0;
        if (!m_reader.ReadIndex(header, kIndexHeaderBytes, count) || count < kIndexHeaderBytes ||
            IndexWord(header) != kIndexMark) {
            return false;
        }
        std::vector<uint8_t> record;
        // Failing to get the record buffer counts as not bilingual, so the import itself still
        // completes.
        try {
            record.resize(kIndexRecordBytes);
        } catch (const std::bad_alloc&) {
            return false;
        }
        // An upper bound only: the loop stops at the first short record, and the records read
        // before it still count.
        const uint32_t records = IndexWord(header + 16);
        std::vector<AudioModeChange> changes;
        for (uint32_t i = 0; i < records; ++i) {
            if (!m_reader.ReadIndex(record.data(), kIndexRecordBytes, count) || count < kIndexRecordBytes) {
                break;
            }
            // Little-endian and signed: bytes 02 00 give 2, FF FF give -1.
            const auto mode = static_cast<int16_t>(record[6] | (record[7] << 8));
            // The low word is at 8 and the high word at 12: low 5 and high 1 give 4294967301.
            const uint64_t position = IndexWord(&record[8]) | (uint64_t{IndexWord(&record[12])} << 32);
            changes.push_back(AudioModeChange{position, mode});
        }
        const uint32_t duration = m_reader.GetDuration();
        return duration != 0 && BilingualShare(changes, duration) >= BilingualThreshold();
    }

    CapsuleReader& m_reader;
    IntakeObservable& m_observable;
    IntakeControl& m_control;
};

// The importer behind the interface. Callers only change the queue and the flags; the reader and
// the imports belong to the worker's thread.
class CapsuleIntake final : public ILCapsuleIntake {
public:
    CapsuleIntake() : m_observable(m_control) {
        m_worker = std::thread([this] { Run(); });
    }
    ~CapsuleIntake() {
        // Cancelling comes first because the worker looks at `quit` only between imports; without
        // it the join would last as long as the running import.
        CancelAll();
        {
            std::lock_guard lock(m_control.mutex);
            // Set under the lock, so the worker cannot miss it between testing its condition and
            // going to sleep.
            m_control.quit = true;
            m_control.changed.notify_all();
        }
        m_worker.join();
    }

    void AddObserver(QelObserver* observer) override { m_observable.addObserver(observer); }
    // Once it returns no update of the observer runs: the caller may free it.
    void RemoveObserver(QelObserver* observer) override {
        // Removal comes before the wait: the other way round, a notification starting in between
        // could still reach the observer.
        m_observable.removeObserver(observer);
        m_observable.WaitForOtherNotifications();
    }

    void AddImport(uint32_t capsuleId) override {
        std::unique_lock lock(m_control.mutex);
        m_control.changed.wait(lock, [&] { return !m_cancelling; });
        m_control.queue.push_back(capsuleId);
        m_control.changed.notify_all();
    }

    void CancelAll() override {
        std::unique_lock lock(m_control.mutex);
        // A second CancelAll queues up here, so neither call clears `abort` while the other still
        // relies on it.
        m_control.changed.wait(lock, [&] { return !m_cancelling; });
        m_cancelling = true;
        m_control.queue.clear();
        m_control.abort = true;
        m_control.changed.notify_all();
        // The wait releases the mutex, which lets the worker see the abort, report it and become
        // idle.
        m_control.changed.wait(lock, [&] { return m_control.idle; });
        m_control.abort = false;
        m_cancelling = false;
        m_control.changed.notify_all();
    }

    bool WaitForIdle(uint32_t milliseconds) override {
        std::unique_lock lock(m_control.mutex);
        // Both parts are needed: the queue is empty while the last import runs, and `idle` is true
        // while the next id is still being opened.
        return m_control.changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                          [&] { return m_control.idle && m_control.queue.empty(); });
    }

    // The object must not be used afterwards; the call returns once the worker has been joined.
    void Release() override { delete this; }

private:
    // Ends the running import on every path, so that CancelAll and Release never wait for a worker
    // that died.
    struct IntakeItemEnd {
        IntakeControl& control;
        ~IntakeItemEnd() {
            std::lock_guard lock(control.mutex);
            control.idle = true;
            control.changed.notify_all();
        }
    };

    void Run() {
        // An apartment belongs to the thread that enters it, so this happens on the worker. After
        // a failure `idle` is still true, so cancelling and releasing do not hang.
        if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
            LFILE_LOG(u"The video capsule importer cannot enter its apartment; nothing is imported.\n");
            return;
        }
        try {
            // Lives inside the try block, so it is destroyed before CoUninitialize, also after an
            // exception.
            CapsuleReader reader;
            ProcessQueue(reader);
        } catch (...) {
            // An exception that gets here has already left the loop, so it ends the worker and not
            // just one item.
            LFILE_LOG(u"An exception was caught in %s.\n", u"ImportThread::processQueue");
            try {
                m_observable.Failed(kIntakeException);
            } catch (...) {
                // An observer that throws again is not heard.
            }
        }
        CoUninitialize();
    }

    void ProcessQueue(CapsuleReader& reader) {
        for (;;) {
            uint32_t id = 0;
            {
                std::unique_lock lock(m_control.mutex);
                m_control.changed.wait(lock, [&] { return m_control.quit || !m_control.queue.empty(); });
                if (m_control.quit) {
                    return;
                }
                // Only looked at, not removed: the id stays queued during the open, which keeps
                // WaitForIdle from reporting an end too early.
                id = m_control.queue.front();
            }
            // Runs without the lock, so other threads can queue or cancel meanwhile. A nonzero
            // result is the error code reported below.
            const int opened = reader.Open(id);
            if (opened != 0) {
                LFILE_LOG(u"Video capsule ID of %u couldn't open.\n", id);
                // Taken off before the report, so the failed id is not counted among those still
                // waiting.
                Pop();
                m_observable.Failed(opened);
                continue;
            }
            {
                std::lock_guard lock(m_control.mutex);
                if (m_control.queue.empty()) {
                    continue; // cancelled while it was being opened
                }
                // Changed under the same lock as the removal; in between, an empty queue with
                // `idle` still true would look finished.
                m_control.idle = false;
                m_control.queue.pop_front();
            }
            // Created after the lock is released, since its destructor takes the same mutex, and
            // before the import, so that an exception there also ends the item.
            IntakeItemEnd end{m_control};
            CapsuleImport(reader, m_observable, m_control).Run();
        }
    }

    void Pop() {
        std::lock_guard lock(m_control.mutex);
        // CancelAll may have emptied the queue during the open, and pop_front on an empty deque is
        // undefined.
        if (!m_control.queue.empty()) {
            m_control.queue.pop_front();
        }
        // The queue may now be empty, which WaitForIdle could be waiting for.
        m_control.changed.notify_all();
    }

    // Declared before the observable, which keeps a reference to it and must therefore be
    // destroyed first.
    IntakeControl m_control;
    IntakeObservable m_observable;
    // CancelAll holds new ids back while it runs.
    bool m_cancelling = false;
    // Started in the constructor's body, when all members exist. It has to be joined before
    // destruction, as destroying a joinable thread terminates the program.
    std::thread m_worker;
};

MediaObjectFactory LoadMediaObjectFactory() {
    // Looked up once, with concurrent first calls serialised by the language. A null result is
    // kept too, so a library that was absent is not searched for again.
    static const auto factory = reinterpret_cast<MediaObjectFactory>(
        FindFunctionBesideModule(reinterpret_cast<const void*>(&LoadMediaObjectFactory),
                                 "libQivMediaObject.so", "QivCreateVideoCapsuleObject"));
    return factory;
}

} // namespace

ILCapsuleIntake* CreateCapsuleIntake() {
    return new (std::nothrow) CapsuleIntake();
}

} // namespace Velmora
