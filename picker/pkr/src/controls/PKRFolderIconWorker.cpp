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
    m_told = false;
    return answers;
}

size_t PKRFolderIconWorker::Pending() const {
    std::lock_guard<std::mutex> hold(m_lock);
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
            m_wake.wait_for(hold, std::chrono::milliseconds(kRetryMilliseconds), [this] { return m_stop; });
            continue;
        }
        if (icon == m_genericIcon) {
            continue;
        }
        m_answers.push_back(Answer{request.item, icon, openIcon});
        if (!m_told && m_window) {
            m_told = PostMessageW(m_window, kAnswersMessage, 0, 0) != FALSE;
        }
    }
}

bool PKRFolderIconWorker::ShellLookup(const std::u16string& path, int* icon, int* openIcon) {
    SHFILEINFOW info{};
    if (path.empty() ||
        SHGetFileInfoW(path.c_str(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON) == 0) {
        return false;
    }
    if (info.hIcon) {
        DestroyIcon(info.hIcon);
    }
    *icon = info.iIcon;
    *openIcon = info.iIcon;
    return true;
}

std::u16string PKRPlainDropName(const char16_t* name) {
    if (!name) {
        return {};
    }
    std::u16string plain(name);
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
