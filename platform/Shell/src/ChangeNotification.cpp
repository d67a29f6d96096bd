// Folder change notification: an inotify instance per handle, read by a thread of its own that sets
// the handle's event.
#include "Shell/Shell.h"

#include "os/Path.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace Velmora {

namespace {

// One watch behind one handle. Start opens the descriptors and the thread, Run turns inotify
// events into a set event, Rearm clears it from the caller's thread, and the destructor ends it
// all. The two threads meet in signaled_ and pending_, which signalLock_ guards.
class ChangeWatch {
public:
    // Takes the event over: the destructor closes it, also when Start has failed.
    ChangeWatch(HANDLE event, bool subtree, uint32_t mask) : event_(event), subtree_(subtree), mask_(mask) {}

    // The order matters. The thread polls both descriptors and sets the event, so it is woken and
    // joined before any of them is closed. After a failed Start there may be no thread and a
    // descriptor may still be -1, hence the tests.
    ~ChangeWatch() {
        if (wake_ >= 0) {
            // An eventfd takes an eight-byte count; a count above zero makes it readable, which
            // ends the poll in Run.
            uint64_t one = 1;
            [[maybe_unused]] ssize_t written = ::write(wake_, &one, sizeof one);
        }
        if (thread_.joinable()) {
            thread_.join();
        }
        if (inotify_ >= 0) {
            ::close(inotify_);
        }
        if (wake_ >= 0) {
            ::close(wake_);
        }
        CloseHandle(event_);
    }
    ChangeWatch(const ChangeWatch&) = delete;
    ChangeWatch& operator=(const ChangeWatch&) = delete;

    bool Start(const std::string& folder) {
        // Run reads until nothing is left, so the descriptor must not block, or the thread would
        // hang in read and miss the wake.
        inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (inotify_ < 0 || wake_ < 0 || !AddTree(folder)) {
            return false;
        }
        // Started last: the first AddTree has filled folders_ by then, so the map needs no lock.
        thread_ = std::thread([this] { Run(); });
        return true;
    }

    HANDLE Event() const { return event_; }

    // Clears the handle; a change heard while it was set sets it again at once, so none is lost
    // between a wait and the re-arming.
    void Rearm() {
        // Held over the reset and the flags together; otherwise Run could set the event between
        // them and have that signal wiped. Example: two changes arrive before a re-arm, the first
        // sets signaled_, the second pending_. This call sets the event again for the second, and
        // the next call leaves it clear.
        std::lock_guard<std::mutex> guard(signalLock_);
        ResetEvent(event_);
        signaled_ = pending_;
        pending_ = false;
        if (signaled_) {
            SetEvent(event_);
        }
    }

private:
    // The folder and, for a sub-tree watch, every folder below it (links not followed).
    bool AddTree(const std::string& folder) {
        // inotify gives the same descriptor for a folder already watched, so adding one twice just
        // rewrites its path.
        const int top = ::inotify_add_watch(inotify_, folder.c_str(), mask_ | watchFlags());
        if (top < 0) {
            return false;
        }
        folders_[top] = folder;
        if (subtree_) {
            std::error_code error;
            for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
                 it.increment(error)) {
                // is_directory follows links, so a link to a folder needs the second test to be
                // left out.
                if (it->is_directory(error) && !it->is_symlink(error)) {
                    const int below = ::inotify_add_watch(inotify_, it->path().c_str(), mask_ | watchFlags());
                    // A folder below that can't be watched is passed over; failing at the top
                    // folder alone makes AddTree fail.
                    if (below >= 0) {
                        folders_[below] = it->path().string();
                    }
                }
            }
        }
        return true;
    }

    // A sub-tree watch asks for creations and moves in even when the filter doesn't, because Run
    // must learn of new folders. Run tests events against mask_, so these extra ones don't set the
    // handle by themselves.
    uint32_t watchFlags() const { return IN_ONLYDIR | (subtree_ ? (IN_CREATE | IN_MOVED_TO) : 0u); }

    void Run() {
        // Aligned because the bytes are read in place as inotify_event records.
        alignas(inotify_event) char buffer[16 * 1024];
        pollfd waits[2] = {{inotify_, POLLIN, 0}, {wake_, POLLIN, 0}};
        for (;;) {
            if (::poll(waits, 2, -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return;
            }
            // Tested before the changes, so closing a handle doesn't wait for queued events to be
            // worked through.
            if (waits[1].revents != 0) {
                return;
            }
            bool heard = false;
            // Empties the queue first; a whole burst of events then counts as one change.
            for (;;) {
                const ssize_t got = ::read(inotify_, buffer, sizeof buffer);
                if (got <= 0) {
                    break;
                }
                for (ssize_t at = 0; at < got;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                    // Records vary in size: len counts the name and its padding after the fixed
                    // part.
                    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                    if (subtree_ && (event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)) &&
                        event->len > 0) {
                        // The event carries just a name, and folders_ gives the path of the folder
                        // it belongs to. AddTree walks the new folder as well, so a folder made
                        // inside it before its watch existed is still found.
                        const auto folder = folders_.find(event->wd);
                        if (folder != folders_.end()) {
                            AddTree(folder->second + "/" + event->name); // a new folder is watched too
                        }
                    }
                    if (event->mask & mask_) {
                        heard = true;
                    }
                }
            }
            if (heard) {
                std::lock_guard<std::mutex> guard(signalLock_);
                // Further changes while the event is set collapse into one pending signal.
                if (signaled_) {
                    pending_ = true;
                } else {
                    signaled_ = true;
                    SetEvent(event_);
                }
            }
        }
    }

    HANDLE event_;
    bool subtree_;
    uint32_t mask_;
    int inotify_ = -1;
    int wake_ = -1;
    std::map<int, std::string> folders_; // the watch thread's alone once it runs
    std::mutex signalLock_;
    bool signaled_ = false; // set and not yet re-armed
    bool pending_ = false;  // heard while set
    std::thread thread_;
};

std::mutex watchesLock;
std::map<HANDLE, std::unique_ptr<ChangeWatch>>& Watches() {
    // Never deleted, so static destruction at exit doesn't destroy watches or join their threads.
    static auto* const watches = new std::map<HANDLE, std::unique_ptr<ChangeWatch>>;
    return *watches;
}

} // namespace

uint32_t InotifyMaskOfChangeFilter(DWORD filter) {
    // Removal or renaming of the watched folder itself is reported whatever the filter says.
    uint32_t mask = IN_DELETE_SELF | IN_MOVE_SELF;
    if (filter & (FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME)) {
        mask |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
    }
    if (filter & FILE_NOTIFY_CHANGE_ATTRIBUTES) {
        mask |= IN_ATTRIB;
    }
    if (filter & (FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE)) {
        mask |= IN_MODIFY | IN_CLOSE_WRITE;
    }
    return mask;
}

HANDLE FindFirstChangeNotificationW(const char16_t* folder, BOOL subtree, DWORD filter) {
    if (folder == nullptr || folder[0] == 0 || filter == 0) {
        return INVALID_HANDLE_VALUE;
    }
    std::u16string path = folder;
    std::replace(path.begin(), path.end(), u'\\', u'/'); // the code's paths may use either
    if (path.size() >= 2 && path[1] == u':') {
        const LPITEMIDLIST list = ILCreateFromPathW(folder);
        const bool resolved = list != nullptr && ShellPathOfIDList(list, path);
        ILFree(list);
        if (!resolved) {
            return INVALID_HANDLE_VALUE;
        }
    }
    const std::string native = Os::ToNativePath(path);
    struct stat info {};
    if (::stat(native.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return INVALID_HANDLE_VALUE;
    }
    // Manual reset: the handle stays set after a wait until FindNextChangeNotification re-arms it.
    // The event is both the handle returned and the key in Watches.
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (event == nullptr) {
        return INVALID_HANDLE_VALUE;
    }
    auto watch = std::make_unique<ChangeWatch>(event, subtree != FALSE, InotifyMaskOfChangeFilter(filter));
    if (!watch->Start(native)) {
        return INVALID_HANDLE_VALUE; // the watch closes the event
    }
    std::lock_guard<std::mutex> guard(watchesLock);
    Watches()[event] = std::move(watch);
    return event;
}

BOOL FindNextChangeNotification(HANDLE change) {
    std::lock_guard<std::mutex> guard(watchesLock);
    const auto found = Watches().find(change);
    if (found == Watches().end()) {
        return FALSE;
    }
    // Called under watchesLock, so a close on another thread can't destroy the watch meanwhile.
    found->second->Rearm();
    return TRUE;
}

BOOL FindCloseChangeNotification(HANDLE change) {
    // Declared outside the locked block: the destructor joins the thread, and this way it does so
    // after the lock is released.
    std::unique_ptr<ChangeWatch> watch;
    {
        std::lock_guard<std::mutex> guard(watchesLock);
        const auto found = Watches().find(change);
        if (found == Watches().end()) {
            return FALSE;
        }
        watch = std::move(found->second);
        Watches().erase(found);
    }
    return TRUE; // the watch stops its thread and closes the handle as it goes
}

} // namespace Velmora
