// SharedBackgrounds: the kept frames, the renderers waiting for a frame being made, the file identity.
#include "SharedBackgrounds.h"

#include "os/Path.h"

#include <sys/stat.h>

#include <utility>

namespace Velmora::Chronicle {

// Gives a text that changes whenever the file is replaced or written again, so it can serve as
// part of a frame's key. A null path, a failed stat or anything but a regular file gives nothing.
std::optional<std::string> MovieFileIdentity(const char16_t* path) {
    struct stat status {};
    if (path == nullptr || ::stat(Os::ToNativePath(path).c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    // The separators keep neighbouring numbers apart: device 1 with inode 23 gives 1:23, device 12
    // with inode 3 gives 12:3.
    return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) + ":" +
           std::to_string(status.st_size) + ":" + std::to_string(status.st_mtim.tv_sec) + "." +
           std::to_string(status.st_mtim.tv_nsec) + ":" + std::to_string(status.st_ctim.tv_sec) + "." +
           std::to_string(status.st_ctim.tv_nsec);
}

SharedBackgrounds& SharedBackgrounds::Instance() {
    static SharedBackgrounds shared;
    return shared;
}

SharedBackgrounds::Prepared SharedBackgrounds::Take(const std::string& key,
                                                    const std::function<Prepared()>& make) {
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            auto found = m_entries.find(key);
            if (found == m_entries.end()) {
                // An entry without a picture marks the key as being made, so later callers wait.
                // Its use iterator is only a placeholder, since m_uses lists finished frames
                // alone.
                m_entries.emplace(key, Entry{nullptr, m_uses.end()});
                break; // this renderer makes it
            }
            if (found->second.picture) {
                // splice moves the list node without invalidating iterators, so the entry's use
                // stays right.
                m_uses.splice(m_uses.begin(), m_uses, found->second.use);
                ++m_takenCount;
                return found->second.picture;
            }
            // One condition variable serves every key, so each wake looks the key up afresh. If
            // the entry has gone by then, because making failed or it was dropped, this caller
            // becomes the maker.
            m_made.wait(lock);
        }
    }
    Prepared picture;
    try {
        // Runs without the mutex, so other frames can be taken or made meanwhile.
        picture = make();
    } catch (...) {
        // Without removing the mark, those waiting for this key would never stop waiting.
        Keep(key, nullptr);
        throw;
    }
    Keep(key, picture);
    return picture;
}

void SharedBackgrounds::Keep(const std::string& key, Prepared picture) {
    {
        std::lock_guard lock(m_mutex);
        auto found = m_entries.find(key);
        if (!picture) {
            if (found != m_entries.end()) {
                m_entries.erase(found);
            }
        } else if (found != m_entries.end()) {
            ++m_madeCount;
            found->second.picture = std::move(picture);
            m_uses.push_front(key);
            found->second.use = m_uses.begin();
            // The new key is at the front, so the frame just finished is not the one dropped. The
            // map entry goes first because its key is read from the list's last node.
            while (m_uses.size() > kKept) {
                m_entries.erase(m_uses.back());
                m_uses.pop_back();
            }
        }
    }
    m_made.notify_all();
}

bool SharedBackgrounds::Ahead(const void* runner, const Runner& at,
                              std::chrono::steady_clock::time_point now) const {
    for (const auto& [other, place] : m_runners) {
        // With kLead 16 and kKept 20, a renderer at frame 18 waits for one at frame 1 (17 behind),
        // but not at frame 17 (16 behind) or 22 (21 behind).
        const int64_t behind = at.frame - place.frame;
        if (other != runner && place.family == at.family && behind > kLead &&
            behind <= static_cast<int64_t>(kKept) &&
            place.length - place.frame > static_cast<int64_t>(kKept) && now - place.moved <= kPatience) {
            return true;
        }
    }
    return false;
}

void SharedBackgrounds::Arrive(const void* renderer, const std::string& family, int64_t frame,
                               int64_t length) {
    std::unique_lock lock(m_mutex);
    Runner& at = m_runners[renderer];
    at.family = family;
    at.length = length;
    // Standing at the new frame before waiting: a renderer behind this one never waits for it.
    at.frame = frame;
    at.moved = std::chrono::steady_clock::now();
    m_moved.notify_all();
    // Woken when another moves or leaves, and now and then to see whether one it waits for stands
    // still.
    constexpr std::chrono::milliseconds kLook{50};
    // The clock is read anew on each pass because no notification comes when a runner merely
    // stands still. The renderer's own entry must stay in m_runners throughout, as at() throws
    // without it.
    while (Ahead(renderer, m_runners.at(renderer), std::chrono::steady_clock::now())) {
        m_moved.wait_for(lock, kLook);
    }
}

void SharedBackgrounds::Leave(const void* renderer) {
    {
        std::lock_guard lock(m_mutex);
        m_runners.erase(renderer);
    }
    m_moved.notify_all();
}

uint64_t SharedBackgrounds::GetMadeCount() const {
    std::lock_guard lock(m_mutex);
    return m_madeCount;
}

uint64_t SharedBackgrounds::GetTakenCount() const {
    std::lock_guard lock(m_mutex);
    return m_takenCount;
}

void SharedBackgrounds::Clear() {
    std::lock_guard lock(m_mutex);
    DropFinished();
}

void SharedBackgrounds::DropFinished() {
    // Entries still being made are not in m_uses, so they survive and Keep finds them later.
    for (const std::string& key : m_uses) {
        m_entries.erase(key);
    }
    m_uses.clear();
}

void SharedBackgrounds::Hold() {
    std::lock_guard lock(m_mutex);
    ++m_holders;
}

void SharedBackgrounds::LetGo() {
    std::lock_guard lock(m_mutex);
    // A call without a matching Hold changes nothing, as the count stops at zero.
    if (m_holders > 0 && --m_holders == 0) {
        DropFinished();
    }
}

} // namespace Velmora::Chronicle
