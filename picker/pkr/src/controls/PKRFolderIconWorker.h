// The shell-folder tree's icon worker: a thread of its own that asks the shell for the icons of the
// folders the tree queues, one at a time, and tells the tree's window when answers are waiting. It
// waits only on its own queue and stop request, so a stop is always honoured: Stop sets the request,
// wakes the thread and joins it — nothing is ever terminated. A folder whose icon cannot be had goes
// back to the end of the queue and is asked again a little later, until the worker stops.
#pragma once

#include "os/Win32Types.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Velmora {

class PKRFolderIconWorker {
public:
    // The message posted to the window when answers are waiting (once until TakeAnswers is called).
    static constexpr UINT kAnswersMessage = 0x8000 + 350;
    // How long a folder whose icon could not be had waits before it is asked again.
    static constexpr int kRetryMilliseconds = 100;

    struct Request {
        uintptr_t item = 0;  // the tree item
        std::u16string path; // the folder's path as the shell takes it
    };
    struct Answer {
        uintptr_t item = 0;
        int icon = -1;     // the closed folder's icon index
        int openIcon = -1; // the open folder's
    };
    // Answers true with both indices, false when the icon cannot be had now. Called on the worker.
    using Lookup = std::function<bool(const std::u16string& path, int* icon, int* openIcon)>;

    // `genericIcon`: answers that are only the generic closed-folder icon are dropped.
    PKRFolderIconWorker(HWND window, int genericIcon, Lookup lookup = {});
    ~PKRFolderIconWorker();
    PKRFolderIconWorker(const PKRFolderIconWorker&) = delete;
    PKRFolderIconWorker& operator=(const PKRFolderIconWorker&) = delete;

    void Push(Request request);
    // Forgets the requests of an item (the tree deleted it).
    void Forget(uintptr_t item);
    std::vector<Answer> TakeAnswers();
    size_t Pending() const;
    // Sets the stop request, wakes the thread and joins it; later pushes are ignored.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

    // The system image list's small icons of a path or of the parsing name of one of the shell's own
    // folders, closed and open (SHGetFileInfoW with SHGFI_SYSICONINDEX and SHGFI_OPENICON).
    static bool ShellLookup(const std::u16string& path, int* icon, int* openIcon);

private:
    void Run();

    HWND m_window;
    int m_genericIcon;
    Lookup m_lookup;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Request> m_queue;
    std::vector<Answer> m_answers;
    bool m_told = false;
    bool m_stop = false;
    std::thread m_thread;
};

// The name a "FileGroupDescriptorW" entry may be written under: its last part after any '\', '/' or
// ':', empty for nothing left, "." or ".." (such an entry is not written at all).
std::u16string PKRPlainDropName(const char16_t* name);

} // namespace Velmora
