// Picked items for the pages' tests: what the picker's items answer, and copies that report from
// threads of their own as the picker's do.
#pragma once

#include "ReelcraftPages/DlgProgressForQave.h"

#include "os/Text.h"

#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Velmora {

// Picked items whose copies run as each item's script says, each on a thread of its own.
class ScriptedItems : public QaveCopyItems {
public:
    enum class Copying {
        Finishes, // started, 40 %, the bytes written, finished
        Refused,  // started, then ended with status 7
        Held,     // started; then whatever the test reports, and a cancel ends it with status 2
        Silent,   // nothing, until a cancel ends it with status 2
    };
    struct Item {
        std::map<int32_t, std::vector<std::u16string>> properties;
        Copying copying = Copying::Finishes;
        std::string bytes = "movie";
        std::u16string treePath = u"qs://server//item";
        bool needsDownload = true;
    };
    ~ScriptedItems() override { Join(); }

    size_t Count() const override { return items.size(); }
    bool TreePath(size_t index, std::u16string& out) const override {
        out = items.at(index).treePath;
        return true;
    }
    bool NeedsDownload(size_t index) const override { return items.at(index).needsDownload; }
    bool Size(size_t, uint64_t& bytes) const override {
        bytes = 35000;
        return true;
    }
    bool Property(size_t index, int32_t id, std::u16string& out) const override {
        const auto found = items.at(index).properties.find(id);
        if (found == items.at(index).properties.end() || found->second.empty()) {
            return false;
        }
        out = found->second.front();
        return true;
    }
    bool Properties(size_t index, int32_t id, std::vector<std::u16string>& out) const override {
        const auto found = items.at(index).properties.find(id);
        if (found == items.at(index).properties.end()) {
            return false;
        }
        out.insert(out.end(), found->second.begin(), found->second.end());
        return true;
    }
    bool Copy(size_t index, const std::u16string& target, int flags, CopyCallback callback,
              void* context) override {
        std::lock_guard<std::mutex> hold(m_lock);
        targets.push_back(Os::Utf16ToUtf8(target));
        copyFlags.push_back(flags);
        m_callbacks[index] = {callback, context};
        const Item item = items.at(index);
        const std::string path = Os::Utf16ToUtf8(target);
        switch (item.copying) {
        case Copying::Finishes:
            m_threads.emplace_back([=] {
                callback(context, 100, 0);
                callback(context, 101, 40);
                std::ofstream(path, std::ios::binary) << item.bytes;
                callback(context, 101, 100);
                callback(context, 103, 0);
            });
            break;
        case Copying::Refused:
            m_threads.emplace_back([=] {
                callback(context, 100, 0);
                callback(context, 102, 7);
            });
            break;
        case Copying::Held:
            m_threads.emplace_back([=] { callback(context, 100, 0); });
            break;
        case Copying::Silent:
            break;
        }
        return true;
    }
    void Cancel(size_t index) override {
        std::lock_guard<std::mutex> hold(m_lock);
        cancelled.push_back(index);
        if (items.at(index).copying == Copying::Held || items.at(index).copying == Copying::Silent) {
            const std::pair<CopyCallback, void*> entry = m_callbacks.at(index);
            m_threads.emplace_back([entry] { entry.first(entry.second, 102, 2); });
        }
    }
    // A report of item `index`'s copy from a thread of the picker, waited for.
    void Report(size_t index, unsigned long code, unsigned long value) {
        std::pair<CopyCallback, void*> callback;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            callback = m_callbacks.at(index);
        }
        std::thread([&] { callback.first(callback.second, code, value); }).join();
    }
    void Join() {
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            threads.swap(m_threads);
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }

    std::vector<Item> items;
    std::vector<std::string> targets;
    std::vector<int> copyFlags;
    std::vector<size_t> cancelled;

private:
    std::mutex m_lock;
    std::map<size_t, std::pair<CopyCallback, void*>> m_callbacks;
    std::vector<std::thread> m_threads;
};

// A server's items of one title and MIME type, each copying `bytes` as its own script says.
inline std::shared_ptr<ScriptedItems> ServerItems(const char16_t* title, const char16_t* mimeType,
                                                  const std::string& bytes,
                                                  std::initializer_list<ScriptedItems::Copying> copyings) {
    auto server = std::make_shared<ScriptedItems>();
    for (const ScriptedItems::Copying copying : copyings) {
        ScriptedItems::Item item;
        item.properties[QaveCopyRun::PROP_TITLE] = {title};
        item.properties[QaveCopyRun::PROP_MIME_TYPE] = {mimeType};
        item.bytes = bytes;
        item.copying = copying;
        server->items.push_back(item);
    }
    return server;
}

} // namespace Velmora
