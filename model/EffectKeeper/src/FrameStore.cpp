// FrameStore: the bounded, ordered hand-over of rendered frames.
#include "FrameStore.h"

#include <algorithm>

namespace Velmora {

// Hands pictures from several renderers to one ordered consumer through a map keyed by frame
// index. Put blocks while its frame lies outside the window that starts at m_next, and Take moves
// that window on. Both sides wait on the same condition variable, so changes wake all waiters.
// Stop releases only Put and Abort only Take, and both marks last until Reset.
void FrameStore::SetWindow(int64_t frames) {
    std::lock_guard lock(m_mutex);
    m_window = std::clamp<int64_t>(frames, 1, kMaxAhead);
    m_changed.notify_all();
}

bool FrameStore::Put(int64_t index, std::unique_ptr<TImage> picture) {
    std::unique_lock lock(m_mutex);
    // With m_next 0 and a window of 64, frame 63 goes in at once; frame 64 waits until Take(0)
    // raises m_next to 1, as 64 < 65.
    m_changed.wait(lock, [&] { return m_stopped || index < m_next + m_window; });
    if (m_stopped) {
        return false;
    }
    if (index < m_next) {
        return true; // already handed over (or given up on)
    }
    m_frames[index] = std::move(picture);
    m_changed.notify_all();
    return true;
}

FrameStore::Taken FrameStore::Take(int64_t index, std::unique_ptr<TImage>& picture) {
    std::unique_lock lock(m_mutex);
    // Tests for the entry, not the pointer: a null picture must wake the consumer too, to be
    // reported as Failed.
    m_changed.wait(lock, [&] { return m_aborted || m_frames.count(index) != 0; });
    if (m_aborted) {
        return Taken::Aborted;
    }
    auto found = m_frames.find(index);
    picture = std::move(found->second);
    m_frames.erase(found);
    // The window only moves forward, even if an earlier index is taken later.
    if (index + 1 > m_next) {
        m_next = index + 1;
    }
    m_changed.notify_all();
    return picture ? Taken::Frame : Taken::Failed;
}

void FrameStore::Abort() {
    std::lock_guard lock(m_mutex);
    m_aborted = true;
    m_changed.notify_all();
}

void FrameStore::Stop() {
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    m_changed.notify_all();
}

void FrameStore::Reset() {
    std::lock_guard lock(m_mutex);
    m_frames.clear();
    m_spares.clear();
    m_next = 0;
    m_aborted = false;
    m_stopped = false;
    m_changed.notify_all();
}

void FrameStore::Recycle(std::unique_ptr<TImage> picture) {
    std::lock_guard lock(m_mutex);
    if (picture && m_spares.size() < kSpares) {
        m_spares.push_back(std::move(picture));
    }
}

std::unique_ptr<TImage> FrameStore::TakeSpare() {
    std::lock_guard lock(m_mutex);
    if (m_spares.empty()) {
        return nullptr;
    }
    std::unique_ptr<TImage> spare = std::move(m_spares.back());
    m_spares.pop_back();
    return spare;
}

size_t FrameStore::GetCount() const {
    std::lock_guard lock(m_mutex);
    return m_frames.size();
}

} // namespace Velmora
