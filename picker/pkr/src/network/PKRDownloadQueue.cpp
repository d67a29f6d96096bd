// Media-server downloads.
#include "network/PKRDownloadQueue.h"

#include "sources/PKRContentsSource.h"
#include "sources/PKRNotification.h"
#include "sources/PKRPath.h"

#include "kovouppc/VwcLocalPlayback.h"
#include "kovouppc/VwcPasswordSetting.h"
#include "os/Text.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace Velmora {
namespace {

constexpr uint32_t kDefaultBlockBytes = 524288;
// A whole-in-memory read keeps at most so much before it streams the rest.
constexpr size_t kLargestInMemory = 2u << 20;
// Seconds a read waits for the server's next bytes.
constexpr uint32_t kReadWaitSeconds = 5;
// The playback client's status for the end of the data.
constexpr int32_t kEndOfData = 28;

void Wipe(std::u16string& text) {
    std::fill(text.begin(), text.end(), u'\0');
    text.clear();
}

void Wipe(std::string& text) {
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

// Makes the playback's password setting of one object: the system code page texts, wiped after use.
bool SetPassword(VwcLocalPlayback& playback, const char16_t* objectId, const char16_t* password) {
    std::string id = Os::Utf16ToUtf8(objectId);
    std::string secret = Os::Utf16ToUtf8(password);
    VwcPasswordSetting setting;
    const bool made = setting.AddPassword(0, id.c_str(), secret.c_str()) == VWC_OK &&
                      playback.SetPasswordInfo(setting) == VWC_OK;
    Wipe(id);
    Wipe(secret);
    return made;
}

bool Empty(const char16_t* text) {
    return text == nullptr || *text == u'\0';
}

} // namespace

PKRDownloadItem::~PKRDownloadItem() {
    Wipe(password);
}

PKRServerReader::~PKRServerReader() {
    RequestStop();
}

void PKRServerReader::RequestStop() {
    std::lock_guard<std::mutex> hold(lock_);
    stop_ = true;
    if (playing_ != nullptr) {
        playing_->ReadCancel();
    }
}

void PKRServerReader::ClearStop() {
    std::lock_guard<std::mutex> hold(lock_);
    stop_ = false;
}

bool PKRServerReader::StopRequested() const {
    std::lock_guard<std::mutex> hold(lock_);
    return stop_;
}

bool PKRServerReader::TryPassword(const char16_t* url, const char16_t* objectId, const char16_t* password) {
    if (Empty(url) || objectId == nullptr || password == nullptr) {
        return false;
    }
    VwcLocalPlayback playback;
    const bool opened = SetPassword(playback, objectId, password) && playback.SetURL(url) == VWC_OK &&
                        playback.Play() == VWC_OK;
    playback.Stop();
    return opened;
}

bool PKRServerReader::Download(const std::function<void(int)>& progress, const char16_t* url,
                               const char16_t* destination, const char16_t* objectId,
                               const char16_t* password, uint32_t blockSize, uint64_t size,
                               bool wholeInMemory) {
    const uint32_t block = blockSize == 0 ? kDefaultBlockBytes : blockSize;
    std::string path;
    if (Empty(url) || !PKRToNativePath(destination != nullptr ? destination : u"", path)) {
        return false;
    }
    auto playback = std::make_unique<VwcLocalPlayback>();
    if (!Empty(objectId) && !Empty(password) && !SetPassword(*playback, objectId, password)) {
        return false;
    }
    bool complete = false;
    FILE* file = nullptr;
    if (playback->SetURL(url) == VWC_OK && playback->Play() == VWC_OK) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            playing_ = playback.get();
        }
        file = std::fopen(path.c_str(), "wb");
        std::vector<uint8_t> memory; // whole in memory: what is held so far
        std::vector<uint8_t> piece(block);
        uint64_t total = 0;
        bool failed = file == nullptr;
        const auto flush = [&] {
            failed = failed ||
                     (!memory.empty() && std::fwrite(memory.data(), 1, memory.size(), file) != memory.size());
            memory.clear();
        };
        while (!failed && !StopRequested()) {
            // One block: read until it is full or the data ends.
            uint32_t count = 0;
            bool ended = false;
            while (count < block) {
                if (StopRequested()) {
                    failed = true;
                    break;
                }
                uint32_t read = 0;
                const int32_t status =
                    playback->Read(piece.data() + count, block - count, &read, kReadWaitSeconds);
                if (status == kEndOfData || (status == VWC_OK && read == 0)) {
                    ended = true;
                    break;
                }
                if (status != VWC_OK) {
                    failed = true;
                    break;
                }
                count += read;
            }
            if (failed) {
                break;
            }
            total += count;
            if (wholeInMemory && count > 0) {
                memory.insert(memory.end(), piece.begin(), piece.begin() + count);
                if (memory.size() > kLargestInMemory) {
                    flush();
                }
            } else if (count > 0 && std::fwrite(piece.data(), 1, count, file) != count) {
                failed = true;
                break;
            }
            // Every block written is reported, the last (short) one too.
            if (progress && count > 0) {
                progress(size == 0 ? 0
                                   : static_cast<int>(static_cast<double>(total) * 100.0 /
                                                      static_cast<double>(size)));
            }
            if (ended) {
                flush();
                complete = !failed && !StopRequested();
                break;
            }
        }
        playback->ReadCancel();
        {
            std::lock_guard<std::mutex> hold(lock_);
            playing_ = nullptr;
        }
        if (file != nullptr && std::fclose(file) != 0) {
            complete = false;
        }
        file = nullptr;
    }
    playback->Stop();
    std::error_code error;
    if (complete && std::filesystem::is_regular_file(path, error)) {
        return true;
    }
    std::filesystem::remove(path, error);
    return false;
}

PKRDownloadQueue::~PKRDownloadQueue() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        ending_ = true;
        jobs_.clear();
        changed_.notify_all();
    }
    reader_.RequestStop();
    if (worker_.joinable()) {
        worker_.join();
    }
}

void PKRDownloadQueue::Enqueue(const PKRDownloadItem& item) {
    std::lock_guard<std::mutex> hold(lock_);
    jobs_.push_back(item);
    changed_.notify_all();
}

void PKRDownloadQueue::Start(PKRContentsSource* observer) {
    std::lock_guard<std::mutex> hold(lock_);
    observer_ = observer;
    if (running_) {
        changed_.notify_all();
        return;
    }
    running_ = true;
    worker_ = std::thread([this] { Run(); });
}

void PKRDownloadQueue::RequestStop() {
    reader_.RequestStop();
}

void PKRDownloadQueue::Run() {
    for (;;) {
        PKRDownloadItem job;
        PKRContentsSource* observer = nullptr;
        {
            std::unique_lock<std::mutex> hold(lock_);
            changed_.wait(hold, [this] { return ending_ || !jobs_.empty(); });
            if (ending_) {
                return;
            }
            job = jobs_.front();
            jobs_.pop_front();
            observer = observer_;
            // A cancel stops the job it met; this one starts clear.
            reader_.ClearStop();
        }
        if (job.contentsUrl.empty()) {
            continue;
        }
        if (observer != nullptr) {
            observer->Notify(PKRNotification(PKRNotifyCopyStarted, job.contentsUrl, 0));
        }
        const auto progress = [observer, &job](int percent) {
            if (observer != nullptr) {
                observer->Notify(PKRNotification(PKRNotifyCopyProgress, job.contentsUrl, percent));
            }
        };
        const bool done =
            reader_.Download(progress, job.resourceUrl.c_str(), job.destination.c_str(), job.objectId.c_str(),
                             job.password.c_str(), kBlockBytes, job.size, false);
        if (observer != nullptr) {
            observer->Notify(
                PKRNotification(done ? PKRNotifyCopyFinished : PKRNotifyCopyFailed, job.contentsUrl, 0));
        }
    }
}

} // namespace Velmora
