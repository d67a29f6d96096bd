// The metered section: the counts in a named mapping under a spin lock, and an automatic event that
// wakes the waiters.
#include "os/MeteredSection.h"

#include "os/NamedEvent.h"
#include "os/NamedMapping.h"
#include "os/Win32Types.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace Velmora::Os {

namespace {

struct SectionBlock {
    uint32_t initialised;
    uint32_t spin;
    uint32_t waiting;
    uint32_t available;
    uint32_t maximum;
};
static_assert(sizeof(SectionBlock) == 20);

constexpr size_t kMaximumNameLength = 128;

class SpinGuard {
public:
    explicit SpinGuard(SectionBlock& block) : m_spin(block.spin) {
        while (m_spin.exchange(1, std::memory_order_acquire) != 0) {
            std::this_thread::yield();
        }
    }
    SpinGuard(const SpinGuard&) = delete;
    SpinGuard& operator=(const SpinGuard&) = delete;
    ~SpinGuard() { m_spin.store(0, std::memory_order_release); }

private:
    std::atomic_ref<uint32_t> m_spin;
};

} // namespace

MeteredSection::MeteredSection() = default;

MeteredSection::~MeteredSection() {
    Close();
}

bool MeteredSection::Create(int32_t initial, int32_t maximum, std::u16string_view name,
                            std::u16string_view eventPrefix) {
    Close();
    if (maximum <= 0 || initial < 0 || initial > maximum || name.size() > kMaximumNameLength) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    auto wakeUp = std::make_unique<NamedEvent>();
    auto mapping = std::make_unique<NamedMapping>();
    bool existed = false;
    if (!wakeUp->Create(std::u16string(eventPrefix) + std::u16string(name), EventReset::Automatic, false, existed) ||
        !mapping->Create(u"QRT_MSECT_MMF_" + std::u16string(name), sizeof(SectionBlock), existed) ||
        mapping->Size() < sizeof(SectionBlock)) {
        return false;
    }
    auto* block = static_cast<SectionBlock*>(mapping->Data());
    std::atomic_ref<uint32_t> initialised(block->initialised);
    if (!existed) {
        block->waiting = 0;
        block->available = static_cast<uint32_t>(initial);
        block->maximum = static_cast<uint32_t>(maximum);
        initialised.exchange(1, std::memory_order_release);
    } else {
        while (initialised.load(std::memory_order_acquire) == 0) {
            std::this_thread::yield();
        }
    }
    mapping_ = std::move(mapping);
    wakeUp_ = std::move(wakeUp);
    return true;
}

void MeteredSection::Close() {
    mapping_.reset();
    wakeUp_.reset();
}

bool MeteredSection::IsOpen() const {
    return mapping_ != nullptr;
}

WaitStatus MeteredSection::Enter(uint32_t timeoutMs) {
    if (!mapping_) {
        return WaitStatus::Failed;
    }
    auto& block = *static_cast<SectionBlock*>(mapping_->Data());
    const bool forever = timeoutMs == kWaitForever;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
    for (;;) {
        {
            SpinGuard spin(block);
            if (block.available > 0) {
                --block.available;
                return WaitStatus::Signalled;
            }
            // The event is not reset here: a wake-up already given belongs to a waiter that a
            // Leave took off the count, and resetting it would leave that waiter to time out.
            ++block.waiting;
        }
        uint32_t left = kWaitForever;
        if (!forever) {
            const auto now = std::chrono::steady_clock::now();
            left = now >= deadline
                       ? 0
                       : static_cast<uint32_t>(
                             std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count());
        }
        const WaitStatus woken = wakeUp_->Wait(left);
        if (woken == WaitStatus::Signalled) {
            continue; // a Leave counted this waiter off; try for the count again
        }
        SpinGuard spin(block);
        // A wake-up given while the wait timed out was meant for this waiter: take it, and the
        // count with it when one is still free. Otherwise this waiter takes itself off the count.
        if (wakeUp_->Wait(0) == WaitStatus::Signalled) {
            if (woken == WaitStatus::TimedOut && block.available > 0) {
                --block.available;
                return WaitStatus::Signalled;
            }
        } else if (block.waiting > 0) {
            --block.waiting;
        }
        return woken;
    }
}

bool MeteredSection::Leave(int32_t count, int32_t* previous) {
    if (!mapping_) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    auto& block = *static_cast<SectionBlock*>(mapping_->Data());
    SpinGuard spin(block);
    if (previous != nullptr) {
        *previous = static_cast<int32_t>(block.available);
    }
    if (count < 0 || block.available + static_cast<uint32_t>(count) > block.maximum) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    block.available += static_cast<uint32_t>(count);
    for (int32_t i = 0; i < count && block.waiting > 0; ++i) {
        --block.waiting;
        wakeUp_->Set();
    }
    return true;
}

MeteredSection::Counts MeteredSection::Peek() const {
    if (!mapping_) {
        return {};
    }
    auto& block = *static_cast<SectionBlock*>(mapping_->Data());
    SpinGuard spin(block);
    return {block.waiting, block.available, block.maximum};
}

} // namespace Velmora::Os
