/*
 * Looks up folder icons on a background thread and passes the results back through two containers
 * guarded by one mutex. Push feeds m_queue, Run takes the front entry and calls the lookup, and
 * usable results gather in m_answers until TakeAnswers empties it. The posted message carries no
 * data and only prompts the window to collect. The default shell lookup and a helper that cuts a
 * name to its last part are here too.
 */
#include "controls/PKRFolderIconWorker.h"

#include "Shell/Shell.h"
#include "UiRuntime/Cursors.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"

#include <algorithm>
#include <chrono>

namespace Velmora {

PKRFolderIconWorker::PKRFolderIconWorker(HWND window, int genericIcon, Lookup lookup)
    : m_window(window), m_genericIcon(genericIcon),
      m_lookup(lookup ? std::move(lookup) : Lookup(&ShellLookup)) {
    // Started in the body, once the members are initialised, because Run uses the mutex, queue and
    // lookup at once.
    m_thread = std::thread([this] { Run(); });
}

PKRFolderIconWorker::~PKRFolderIconWorker() {
    Stop();
}

void PKRFolderIconWorker::Push(Request request) {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_stop) {
            return;
        }
        m_queue.push_back(std::move(request));
    }
    m_wake.notify_one();
}

void PKRFolderIconWorker::Forget(uintptr_t item) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_queue.erase(
        std::remove_if(m_queue.begin(), m_queue.end(), [item](const Request& r) { return r.item == item; }),
        m_queue.end());
    m_answers.erase(std::remove_if(m_answers.begin(), m_answers.end(),
                                   [item](const Answer& a) { return a.item == item; }),
                    m_answers.end());
}

std::vector<PKRFolderIconWorker::Answer> PKRFolderIconWorker::TakeAnswers() {
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<Answer> answers;
    answers.swap(m_answers);
    // Cleared under the same lock as the swap, so the next answer posts a new message.
    m_told = false;
    return answers;
}

size_t PKRFolderIconWorker::Pending() const {
    std::lock_guard<std::mutex> hold(m_lock);
    // A request whose lookup is in progress has left the queue and is not counted.
    return m_queue.size();
}

void PKRFolderIconWorker::Stop() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        // Waits for a lookup in progress to return. After an explicit Stop the thread is no longer
        // joinable, so the destructor's call skips this.
        m_thread.join();
    }
}

void PKRFolderIconWorker::Run() {
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
        m_wake.wait(hold, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop) {
            return;
        }
        Request request = std::move(m_queue.front());
        m_queue.pop_front();
        // Lookups can be slow, so other threads may push or collect meanwhile; the request was
        // moved out and does not depend on the queue.
        hold.unlock();
        int icon = -1;
        int openIcon = -1;
        const bool known = m_lookup(request.path, &icon, &openIcon) && icon >= 0 && openIcon >= 0;
        hold.lock();
        if (m_stop) {
            return;
        }
        if (!known) {
            // Asked again later; the wait still ends at once for a stop.
            m_queue.push_back(std::move(request));
            // The predicate ignores new pushes, so this pause holds up the whole queue and keeps a
            // failing folder from spinning the loop.
            m_wake.wait_for(hold, std::chrono::milliseconds(kRetryMilliseconds), [this] { return m_stop; });
            continue;
        }
        if (icon == m_genericIcon) {
            continue;
        }
        m_answers.push_back(Answer{request.item, icon, openIcon});
        if (!m_told && m_window) {
            // A failed post leaves the flag false, so the next answer tries again.
            m_told = PostMessageW(m_window, kAnswersMessage, 0, 0) != FALSE;
        }
    }
}

bool PKRFolderIconWorker::ShellLookup(const std::u16string& path, int* icon, int* openIcon) {
    if (path.empty()) {
        return false;
    }
    // A path, or the parsing name of one of the shell's own folders ("::{...}"), read as its ID list.
    LPITEMIDLIST list = nullptr;
    if (path.rfind(u"::", 0) == 0) {
        IShellFolder* desktop = nullptr;
        if (SUCCEEDED(SHGetDesktopFolder(&desktop)) && desktop) {
            desktop->ParseDisplayName(nullptr, nullptr, path.c_str(), nullptr, &list, nullptr);
            desktop->Release();
        }
        if (!list) {
            return false;
        }
    }
    const char16_t* asked = list ? reinterpret_cast<const char16_t*>(list) : path.c_str();
    const UINT how = SHGFI_SYSICONINDEX | SHGFI_SMALLICON | (list ? SHGFI_PIDL : 0u);
    SHFILEINFOW closed{};
    SHFILEINFOW open{};
    const bool known = SHGetFileInfoW(asked, 0, &closed, sizeof closed, how) != 0 &&
                       SHGetFileInfoW(asked, 0, &open, sizeof open, how | SHGFI_OPENICON) != 0;
    if (list) {
        ILFree(list);
    }
    if (!known) {
        return false;
    }
    *icon = closed.iIcon;
    *openIcon = open.iIcon;
    return true;
}

std::u16string PKRPlainDropName(const char16_t* name) {
    if (!name) {
        return {};
    }
    std::u16string plain(name);
    // With "docs\sub/note.txt" the cut is at index 8, and erasing nine characters leaves
    // "note.txt"; a trailing separator leaves nothing.
    const size_t cut = plain.find_last_of(u"\\/:");
    if (cut != std::u16string::npos) {
        plain.erase(0, cut + 1);
    }
    if (plain == u"." || plain == u"..") {
        plain.clear();
    }
    return plain;
}

} // namespace Velmora
