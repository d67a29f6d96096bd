// A capsule store's medium as a test sets it, capsule by capsule: a slot that answers E_FAIL, data
// reads that fail from a byte on, a slow medium of so many bytes a second; installed in the store
// module while it lives.
#pragma once

#include "CapsuleStore/CapsuleStoreMedium.h"
#include "ModuleSeams/ModuleEntry.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace Velmora::CapsuleStoreDoubles {

class TestCapsuleMedium final : public CapsuleStoreMedium {
public:
    // Installs itself in the store module at `modulePath`; throws when the module has no such seam.
    explicit TestCapsuleMedium(const std::string& modulePath)
        : m_install(::ModuleSeams::ModuleEntry<SetCapsuleStoreMediumFunction>(modulePath,
                                                                            kSetCapsuleStoreMediumEntry)) {
        if (m_install == nullptr) {
            throw std::runtime_error("no capsule store medium seam in " + modulePath);
        }
        m_install(this);
    }
    ~TestCapsuleMedium() override { m_install(nullptr); }
    TestCapsuleMedium(const TestCapsuleMedium&) = delete;
    TestCapsuleMedium& operator=(const TestCapsuleMedium&) = delete;

    void FailSlot(uint32_t id, int slot) {
        std::lock_guard hold(m_lock);
        m_capsules[id].failingSlot = slot;
    }
    void FailReadsFrom(uint32_t id, uint64_t position) {
        std::lock_guard hold(m_lock);
        m_capsules[id].readFailAt = position;
    }
    void ReadBytesPerSecond(uint32_t id, uint64_t rate) {
        std::lock_guard hold(m_lock);
        m_capsules[id].rate = rate;
    }

    bool Answers(uint32_t id, int slot) override { return Of(id).failingSlot != slot; }
    bool Reads(uint32_t id, uint64_t position) override { return position < Of(id).readFailAt; }
    void Read(uint32_t id, uint32_t count) override {
        if (const uint64_t rate = Of(id).rate; rate != 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(uint64_t{count} * 1000000 / rate));
        }
    }

private:
    struct Capsule {
        int failingSlot = -1;
        uint64_t readFailAt = ~uint64_t{0};
        uint64_t rate = 0;
    };
    Capsule Of(uint32_t id) {
        std::lock_guard hold(m_lock);
        const auto found = m_capsules.find(id);
        return found == m_capsules.end() ? Capsule{} : found->second;
    }

    SetCapsuleStoreMediumFunction m_install;
    std::mutex m_lock;
    std::map<uint32_t, Capsule> m_capsules;
};

} // namespace Velmora::CapsuleStoreDoubles
