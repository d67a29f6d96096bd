// PriorityQueue: an ordered list of shared items, highest priority first, first come first served.
#pragma once

#include "FormatShifter/IPriorityItem.h"

#include <cstdint>
#include <limits>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

namespace Velmora {

// Item derives from IPriorityItem. Every operation takes the queue's own lock for its whole run, so
// any thread may use the queue; the lock is never held while anything but the items' priority
// getters and setters run.
template <class Item> class PriorityQueue {
public:
    static constexpr int32_t kUrgentPriority = std::numeric_limits<int32_t>::max();

    PriorityQueue() = default;
    virtual ~PriorityQueue() = default;
    PriorityQueue(const PriorityQueue&) = delete;
    PriorityQueue& operator=(const PriorityQueue&) = delete;

    // Inserts before the first entry of strictly lower priority, else at the end. Null is ignored.
    void Push(std::shared_ptr<Item> item) {
        if (!item) {
            return;
        }
        std::lock_guard lock(m_mutex);
        const int32_t priority = item->GetPriority();
        auto position = m_items.begin();
        while (position != m_items.end() && (*position)->GetPriority() >= priority) {
            ++position;
        }
        m_items.insert(position, std::move(item));
    }
    // Gives the item the largest priority, then pushes it: urgent items stand before all others, in
    // their order of arrival among themselves.
    void PushUrgent(std::shared_ptr<Item> item) {
        if (!item) {
            return;
        }
        std::lock_guard lock(m_mutex);
        item->SetPriority(kUrgentPriority);
        Push(std::move(item));
    }
    // Unlinks the first entry holding this very item; false (and nothing changed) when it is absent.
    bool Remove(const std::shared_ptr<Item>& item) {
        std::lock_guard lock(m_mutex);
        for (auto position = m_items.begin(); position != m_items.end(); ++position) {
            if (*position == item) {
                m_items.erase(position);
                return true;
            }
        }
        return false;
    }
    std::shared_ptr<Item> Front() const {
        std::lock_guard lock(m_mutex);
        return m_items.empty() ? nullptr : m_items.front();
    }
    std::shared_ptr<Item> Back() const {
        std::lock_guard lock(m_mutex);
        return m_items.empty() ? nullptr : m_items.back();
    }
    void PopFront() {
        std::lock_guard lock(m_mutex);
        if (!m_items.empty()) {
            m_items.pop_front();
        }
    }
    bool IsEmpty() const {
        std::lock_guard lock(m_mutex);
        return m_items.empty();
    }
    size_t GetCount() const {
        std::lock_guard lock(m_mutex);
        return m_items.size();
    }
    // The items in queue order, taken under the lock, for walks that call out of the queue.
    std::vector<std::shared_ptr<Item>> Snapshot() const {
        std::lock_guard lock(m_mutex);
        return {m_items.begin(), m_items.end()};
    }

private:
    mutable std::recursive_mutex m_mutex;
    std::list<std::shared_ptr<Item>> m_items;
};

} // namespace Velmora
