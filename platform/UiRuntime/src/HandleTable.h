// The process's table of UI objects behind the 32-bit handles: windows, contexts, brushes, pens, fonts,
// hooks, icons and cursors, regions and bitmaps.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Velmora::Ui {

enum class ObjectKind : uint8_t { Window, Dc, Brush, Pen, Font, Hook, Icon, Region, Bitmap };

// The base of every object the table holds. Objects are shared: a call holds its own reference while
// it works, so removing a handle never frees an object under another thread.
struct UiObject {
    explicit UiObject(ObjectKind objectKind) : kind(objectKind) {}
    virtual ~UiObject() = default;
    UiObject(const UiObject&) = delete;
    UiObject& operator=(const UiObject&) = delete;
    const ObjectKind kind;
};

// Thread-safe. A value is process slot (6 bits) | index (16 bits) | generation (10 bits); a freed entry's
// generation moves on, so an old value never names a new object.
class HandleTable {
public:
    static HandleTable& Instance();

    // 0 when the table is full.
    uint32_t Add(std::shared_ptr<UiObject> object);
    // The object of that value, or null when the value is stale or names another kind.
    std::shared_ptr<UiObject> Find(uint32_t value) const;
    std::shared_ptr<UiObject> Find(uint32_t value, ObjectKind kind) const;
    // Drops the entry; false when the value is stale.
    bool Remove(uint32_t value);

    // The slot that handles made from now on carry: the process's slot among the user's processes,
    // 0 while it holds none. Handles made earlier keep theirs and stay this process's.
    void SetProcessSlot(uint32_t slot);
    // True for a handle of another process: one whose slot this process never had.
    bool IsRemote(uint32_t value) const;
    static uint32_t SlotOf(uint32_t value);

    template <typename T>
    std::shared_ptr<T> FindAs(uint32_t value, ObjectKind kind) const {
        return std::static_pointer_cast<T>(Find(value, kind));
    }

private:
    struct Entry {
        std::shared_ptr<UiObject> object;
        uint32_t generation = 1;
        uint32_t slot = 0;
    };
    bool Decode(uint32_t value, uint32_t& index) const;

    mutable std::mutex m_lock;
    std::vector<Entry> m_entries;
    std::vector<uint32_t> m_free;
    uint32_t m_slot = 0;
    uint64_t m_slotsHeld = 1; // bit n: slot n was this process's (0 always is)
};

} // namespace Velmora::Ui
