// Sources of the picker's tests: one without content, one that records what its helpers report to it,
// and an observer that records what a source tells.
#pragma once

#include "os/Text.h"
#include "sources/PKRContentsSource.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora {

// A source that has nothing: every operation answers without content.
class EmptySource : public PKRContentsSource {
public:
    EmptySource() : PKRContentsSource(7) {}
    HRESULT GetChildren(std::list<std::u16string>*, const char16_t*) override { return E_NOTIMPL; }
    HRESULT GetPropertiesOfUrls(std::list<PKRPropertySet>*, const std::list<std::u16string>*) override {
        return E_NOTIMPL;
    }
    HRESULT GetProperties(PKRPropertySet*, const char16_t*) override { return E_NOTIMPL; }
    HRESULT GetPropertyStrings(std::list<std::u16string>*, int32_t, const char16_t*) override {
        return E_NOTIMPL;
    }
    HRESULT GetPropertyText(std::u16string*, int32_t, const char16_t*) override { return E_NOTIMPL; }
    bool Exists(const char16_t*) override { return false; }
    HRESULT Copy(const char16_t*, const char16_t*, int32_t) override { return E_NOTIMPL; }
    HRESULT CopyMany(const std::list<std::u16string>*, const std::list<std::u16string>*) override {
        return 0;
    }
    HRESULT CancelCopy(const char16_t*) override { return 0; }
    HRESULT Unlock(const char16_t*, const char16_t*, int32_t) override { return E_NOTIMPL; }
};

// Keeps the records it is given, for the tests to wait on.
class NotificationLog {
public:
    void Add(PKRNotification notification) {
        std::lock_guard<std::mutex> guard(lock_);
        received_.push_back(std::move(notification));
        arrived_.notify_all();
    }

    // Waits (up to `limit`) for a record that `match` accepts; true when one came.
    bool WaitFor(const std::function<bool(const PKRNotification&)>& match,
                 std::chrono::milliseconds limit = std::chrono::seconds(15)) {
        std::unique_lock<std::mutex> guard(lock_);
        return arrived_.wait_for(guard, limit, [&] {
            for (const PKRNotification& n : received_) {
                if (match(n)) {
                    return true;
                }
            }
            return false;
        });
    }

    // The records so far, one a line, for failure messages.
    std::string Describe() {
        std::string text;
        for (const PKRNotification& n : Received()) {
            text += std::to_string(n.code) + " " + Os::Utf16ToUtf8(n.url) + " " + std::to_string(n.param);
            for (const std::u16string& url : n.urls) {
                text += " " + Os::Utf16ToUtf8(url);
            }
            text += "\n";
        }
        return text;
    }

    std::vector<PKRNotification> Received() {
        std::lock_guard<std::mutex> guard(lock_);
        return received_;
    }

private:
    std::mutex lock_;
    std::condition_variable arrived_;
    std::vector<PKRNotification> received_;
};

// Records what its helpers report to it.
class RecordingSource : public EmptySource, public NotificationLog {
public:
    void Notify(PKRNotification notification) override { Add(std::move(notification)); }
};

// Records what a source tells its observers.
class SourceLog : public PKRSourceObserver, public NotificationLog {
public:
    void OnSourceNotify(PKRContentsSource*, PKRNotification notification) override {
        Add(std::move(notification));
    }
};

} // namespace Velmora
