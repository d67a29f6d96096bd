// Downloads of media-server items into local files: PKRServerReader reads one resource through the
// network playback client (kovouppc's VwcLocalPlayback) into a file, and PKRDownloadQueue serves the
// source's copy jobs in order on one worker thread, reporting 100 to 103 for each.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class VwcLocalPlayback;

namespace Velmora {

class PKRContentsSource;

// One copy job. The password is a secret: it is wiped when the job goes.
struct PKRDownloadItem {
    PKRDownloadItem() = default;
    PKRDownloadItem(const PKRDownloadItem& other) = default;
    PKRDownloadItem& operator=(const PKRDownloadItem& other) = default;
    ~PKRDownloadItem();

    std::u16string destination; // the picker's path of the file to write
    std::u16string contentsUrl; // names the job in every notification
    std::u16string resourceUrl; // where the bytes are read from (the item's 500)
    std::u16string objectId;    // with the password: the password setting of the read
    std::u16string password;
    uint64_t size = 0; // expected bytes; 0 when the server gives none
};

class PKRServerReader {
public:
    PKRServerReader() = default;
    PKRServerReader(const PKRServerReader&) = delete;
    PKRServerReader& operator=(const PKRServerReader&) = delete;
    virtual ~PKRServerReader();

    // Reads `url` into `destination` (replacing what it holds) in blocks of `blockSize` bytes (0:
    // 524288), telling `progress` (when set) the percentage of `size` after each block (0 without a
    // size). Whole in memory, at most 2 MiB are held before the rest streams to the file. With an
    // object id and a password the read carries their password setting. True when the data ended and
    // the file is there; otherwise the file is deleted and false. A stop requested ends it after the
    // current block (ClearStop lets the next download run).
    bool Download(const std::function<void(int)>& progress, const char16_t* url, const char16_t* destination,
                  const char16_t* objectId, const char16_t* password, uint32_t blockSize, uint64_t size,
                  bool wholeInMemory);
    // Whether the password opens the object's resource: a playback started with that password setting.
    bool TryPassword(const char16_t* url, const char16_t* objectId, const char16_t* password);

    // Ends the running download after its current block (a read that waits is cancelled).
    void RequestStop();
    // Clears the stop a cancel left, for the next download.
    void ClearStop();
    bool StopRequested() const;

private:
    mutable std::mutex lock_;
    bool stop_ = false;
    VwcLocalPlayback* playing_ = nullptr; // the running download's playback, for RequestStop
};

// A source's copy jobs, first in, first out. Jobs run one at a time on the worker thread, which starts
// at the first Start and is joined when the queue goes; jobs still queued then are dropped.
class PKRDownloadQueue {
public:
    static constexpr uint32_t kBlockBytes = 10000;

    PKRDownloadQueue() = default;
    PKRDownloadQueue(const PKRDownloadQueue&) = delete;
    PKRDownloadQueue& operator=(const PKRDownloadQueue&) = delete;
    ~PKRDownloadQueue();

    void Enqueue(const PKRDownloadItem& item);
    // Keeps the observer (not owned) and starts the worker when none runs.
    void Start(PKRContentsSource* observer);
    // Stops the running job (102); the jobs after it run.
    void RequestStop();

    PKRServerReader& Reader() { return reader_; }

private:
    void Run();

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<PKRDownloadItem> jobs_;
    bool running_ = false;
    bool ending_ = false;
    PKRContentsSource* observer_ = nullptr;
    PKRServerReader reader_;
    std::thread worker_; // last: joined before the rest goes
};

} // namespace Velmora
