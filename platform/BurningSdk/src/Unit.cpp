// The drive base: exclusive access by owner name, the auto-insert and tray locks.
#include "BurningSdk/Unit.h"

#include "BurningSdk/BurningSdk.h"

namespace Velmora::BurningSdk {

// Keeps one owner name per drive under a mutex and answers lock, unlock and query requests by
// comparing names. An empty name means the drive is free. The auto-insert and tray requests keep
// no state here: they check the action and return the scripted fault, if there is one.
Unit::Unit(char letter) : letter_(letter) {}

Unit::~Unit() = default;

void Unit::SetHolder(const std::string& name) {
    std::lock_guard<std::mutex> hold(ownerMutex_);
    owner_ = name;
}

uint32_t Unit::Exclusive(uint32_t action, std::string& owner) {
    std::lock_guard<std::mutex> hold(ownerMutex_);
    switch (action) {
    case PRIMOSDK_LOCK:
        if (uint32_t fault = ExclusiveFault()) {
            return fault;
        }
        // A second lock by the holder succeeds and is not counted, so one unlock frees the drive.
        if (!owner_.empty() && owner_ != owner) {
            return PRIMOSDK_UNITERROR;
        }
        owner_ = owner;
        return PRIMOSDK_OK;
    case PRIMOSDK_UNLOCK:
        if (uint32_t fault = ExclusiveFault()) {
            return fault;
        }
        if (owner_ != owner) {
            return owner_.empty() ? PRIMOSDK_OK : PRIMOSDK_UNITERROR;
        }
        owner_.clear();
        return PRIMOSDK_OK;
    case PRIMOSDK_GETLOCK:
        if (owner_.empty()) {
            return PRIMOSDK_OK;
        }
        // The caller's string changes only when the drive is held; for a free drive it stays as
        // passed in.
        owner = owner_;
        return PRIMOSDK_UNITERROR;
    default:
        return PRIMOSDK_BADPARAM;
    }
}

namespace {

// The lock and unlock actions; a scripted fault answers in place of the drive.
uint32_t LockAction(uint32_t action, uint32_t fault) {
    if (action != PRIMOSDK_LOCK && action != PRIMOSDK_UNLOCK) {
        return PRIMOSDK_BADPARAM;
    }
    return fault;
}

} // namespace

uint32_t Unit::AutoInsert(uint32_t action) {
    return LockAction(action, AutoInsertFault());
}

uint32_t Unit::TrayLock(uint32_t action) {
    return LockAction(action, TrayLockFault());
}

} // namespace Velmora::BurningSdk
