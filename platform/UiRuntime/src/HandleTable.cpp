// The handle table: slot, index and generation packed into 32 bits.
#include "HandleTable.h"

namespace Velmora::Ui {

namespace {
constexpr uint32_t kGenerationBits = 10;
constexpr uint32_t kIndexBits = 16;
constexpr uint32_t kGenerationMask = (1u << kGenerationBits) - 1;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr uint32_t kSlotShift = kIndexBits + kGenerationBits;
// Index 0 is never used, so no value is 0 even with generation wrap.
constexpr uint32_t kMaxEntries = kIndexMask;

// Each part must already fit its field, since nothing is masked here: SetProcessSlot keeps the
// slot below 64 and Add bounds the index. Slot 1, index 1, generation 1 packs to 0x04000401.
uint32_t Pack(uint32_t slot, uint32_t index, uint32_t generation) {
    return (slot << kSlotShift) | (index << kGenerationBits) | generation;
}
} // namespace

HandleTable& HandleTable::Instance() {
    static HandleTable* table = new HandleTable; // lives to the process end: handles may outlive statics
    return *table;
}

// A freed index is reused before the table grows, last freed first, and the entry keeps the
// generation that Remove gave it.
uint32_t HandleTable::Add(std::shared_ptr<UiObject> object) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_entries.empty()) {
        m_entries.resize(1); // index 0 stays unused
    }
    uint32_t index;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        // Size 65536 means that index 65535, the largest that fits 16 bits, is already taken.
        if (m_entries.size() > kMaxEntries) {
            return 0;
        }
        index = static_cast<uint32_t>(m_entries.size());
        m_entries.emplace_back();
    }
    Entry& entry = m_entries[index];
    entry.object = std::move(object);
    // The slot is stored per entry so that a handle made before SetProcessSlot changed m_slot
    // still matches in Decode.
    entry.slot = m_slot;
    return Pack(m_slot, index, entry.generation);
}

// The caller must hold m_lock. The index is written even on failure, so it counts only after a
// true result.
bool HandleTable::Decode(uint32_t value, uint32_t& index) const {
    index = (value >> kGenerationBits) & kIndexMask;
    if (index == 0 || index >= m_entries.size()) {
        return false;
    }
    const Entry& entry = m_entries[index];
    return entry.object && entry.generation == (value & kGenerationMask) && entry.slot == SlotOf(value);
}

void HandleTable::SetProcessSlot(uint32_t slot) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_slot = slot & 63;
    m_slotsHeld |= uint64_t{1} << m_slot;
}

bool HandleTable::IsRemote(uint32_t value) const {
    std::lock_guard<std::mutex> guard(m_lock);
    // The top values are the pseudo handles (HWND_TOPMOST, HWND_MESSAGE, ...), no process's.
    return value != 0 && value < 0xFFFFFFF0u && !(m_slotsHeld & (uint64_t{1} << SlotOf(value)));
}

uint32_t HandleTable::SlotOf(uint32_t value) {
    return value >> kSlotShift;
}

std::shared_ptr<UiObject> HandleTable::Find(uint32_t value) const {
    std::lock_guard<std::mutex> guard(m_lock);
    uint32_t index = 0;
    return Decode(value, index) ? m_entries[index].object : nullptr;
}

std::shared_ptr<UiObject> HandleTable::Find(uint32_t value, ObjectKind kind) const {
    // Takes no lock itself: the other Find does, and m_lock is not recursive.
    std::shared_ptr<UiObject> object = Find(value);
    return object && object->kind == kind ? object : nullptr;
}

bool HandleTable::Remove(uint32_t value) {
    // Locals are destroyed in reverse order, so declaring this before the guard makes the unlock
    // come first. The object's destructor may then use the table without deadlock.
    std::shared_ptr<UiObject> dropped; // released outside the lock
    std::lock_guard<std::mutex> guard(m_lock);
    uint32_t index = 0;
    if (!Decode(value, index)) {
        return false;
    }
    Entry& entry = m_entries[index];
    dropped = std::move(entry.object);
    // 1 becomes 2, 1022 becomes 1023, and 1023 becomes 0 + 1 = 1.
    entry.generation = (entry.generation % kGenerationMask) + 1; // 1..1023, never 0
    m_free.push_back(index);
    return true;
}

} // namespace Velmora::Ui
