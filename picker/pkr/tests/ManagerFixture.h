// What the manager's tests share: a source the test drives by hand and an observer that keeps every
// record the manager passes on.
#pragma once

#include "PkrDrives.h"
#include "RecordingSource.h"

#include "sources/PKRContentsManager.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace Velmora {

// A source whose children, existence and copies the test scripts; what it is asked is kept.
class ScriptedSource : public EmptySource {
public:
    HRESULT GetChildren(std::list<std::u16string>*, const char16_t* url) override {
        std::lock_guard<std::mutex> guard(lock);
        asked.emplace_back(url);
        return S_OK;
    }
    // Every URL has the properties the test put in `properties`.
    HRESULT GetProperties(PKRPropertySet* set, const char16_t*) override {
        if (set == nullptr) {
            return E_FAIL;
        }
        *set = properties;
        return S_OK;
    }
    bool Exists(const char16_t* url) override {
        std::lock_guard<std::mutex> guard(lock);
        return existing.count(url) != 0;
    }
    HRESULT Copy(const char16_t*, const char16_t* url, int32_t extra) override {
        HRESULT result;
        {
            std::lock_guard<std::mutex> guard(lock);
            copies.emplace_back(url, extra);
            result = refuseCopies ? E_FAIL : S_OK;
        }
        // Told last: the source may be gone once the test hears it.
        if (Signal* signal = copyAsked) {
            signal->Raise();
        }
        return result;
    }
    // Raised (once) by a copy's start, on the copying thread.
    struct Signal {
        void Raise() {
            std::lock_guard<std::mutex> guard(lock);
            raised = true;
            changed.notify_all();
        }
        bool Wait() {
            std::unique_lock<std::mutex> guard(lock);
            return changed.wait_for(guard, std::chrono::seconds(15), [this] { return raised; });
        }
        std::mutex lock;
        std::condition_variable changed;
        bool raised = false;
    };
    static inline Signal* copyAsked = nullptr;
    PKRPropertySet properties;
    std::mutex lock;
    std::vector<std::u16string> asked;
    std::map<std::u16string, int> existing;
    std::vector<std::pair<std::u16string, int32_t>> copies;
    bool refuseCopies = false;
};

class ManagerObserver : public PKRContentsObserver {
public:
    void OnNotify(PKRNotification notification) override {
        std::lock_guard<std::mutex> guard(lock_);
        received_.push_back(std::move(notification));
        arrived_.notify_all();
    }
    // Waits (up to 15 s) until `count` records `match` accepts came.
    bool WaitFor(const std::function<bool(const PKRNotification&)>& match, size_t count = 1) {
        std::unique_lock<std::mutex> guard(lock_);
        return arrived_.wait_for(guard, std::chrono::seconds(15), [&] {
            size_t seen = 0;
            for (const PKRNotification& n : received_) {
                seen += match(n) ? 1 : 0;
            }
            return seen >= count;
        });
    }
    bool WaitForEnd(const std::u16string& url, size_t count = 1) {
        return WaitFor(
            [&](const PKRNotification& n) { return n.code == PKRNotifyListingEnded && n.url == url; }, count);
    }
    std::vector<PKRNotification> Received() {
        std::lock_guard<std::mutex> guard(lock_);
        return received_;
    }
    // "code url" per record.
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (const PKRNotification& n : Received()) {
            lines.push_back(std::to_string(n.code) + " " + Os::Utf16ToUtf8(n.url));
        }
        return lines;
    }
    void Clear() {
        std::lock_guard<std::mutex> guard(lock_);
        received_.clear();
    }
    // The records so far, taken: what comes while they are handled stays for the next take.
    std::vector<PKRNotification> Take() {
        std::lock_guard<std::mutex> guard(lock_);
        return std::exchange(received_, {});
    }

private:
    std::mutex lock_;
    std::condition_variable arrived_;
    std::vector<PKRNotification> received_;
};

// The makers of a manager whose "file" and "expl" source is `source` (not owned by the test).
inline PKRSourceMakers ScriptedMakers(ScriptedSource*& made) {
    PKRSourceMakers makers;
    makers.explorer = [&made](uint32_t) -> std::unique_ptr<PKRContentsSource> {
        auto source = std::make_unique<ScriptedSource>();
        made = source.get();
        return source;
    };
    return makers;
}

// The reports of one manager copy (CopyContents with OnReport and the object). `onReport`, when set,
// hears each report first, on the thread that reports.
struct CopyHeard {
    static void OnReport(void* context, unsigned long code, unsigned long value) {
        auto* self = static_cast<CopyHeard*>(context);
        if (self->onReport) {
            self->onReport(static_cast<int>(code));
        }
        std::lock_guard<std::mutex> hold(self->lock);
        self->codes.push_back(static_cast<int>(code));
        self->values.push_back(static_cast<int>(value));
        self->last = static_cast<int>(value);
        if (code == PKRNotifyCopyFailed || code == PKRNotifyCopyFinished) {
            self->ended = true;
            self->changed.notify_all();
        }
    }
    bool Wait() {
        std::unique_lock<std::mutex> hold(lock);
        return changed.wait_for(hold, std::chrono::seconds(20), [this] { return ended; });
    }
    std::function<void(int)> onReport;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> codes;
    std::vector<int> values; // one per code
    int last = 0;
    bool ended = false;
};

// Reads a folder through the manager as the selection window does: its children once its listing
// (when the manager had to ask the source) ended.
inline std::list<std::u16string> ListThroughManager(PKRContentsManager* manager, ManagerObserver& observer,
                                                    const std::u16string& url) {
    size_t ends = 0;
    for (const PKRNotification& n : observer.Received()) {
        ends += n.code == PKRNotifyListingEnded && n.url == url ? 1 : 0;
    }
    std::list<std::u16string> children;
    if (manager->GetChildren(&children, url.c_str(), false) && manager->GetNodeState(url.c_str()) == 3) {
        EXPECT_TRUE(observer.WaitForEnd(url, ends + 1)) << Os::Utf16ToUtf8(url);
        manager->GetChildren(&children, url.c_str(), false);
    }
    return children;
}

} // namespace Velmora
