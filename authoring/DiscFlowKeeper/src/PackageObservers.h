// The observers of the packages: each turns its package's result records into workflow events and
// posts them to the event handler. They run on the package's notifying thread, only read the record
// and never touch the state tree.
#pragma once

#include "QelThread/QelObserver.h"

#include <atomic>
#include <cstdint>

namespace Velmora {

class BurningMode;
class EventCorvanne;
class EventHandler;

class PackageObserver : public QelObserver {
public:
    explicit PackageObserver(EventHandler& handler) : m_handler(handler) {}

protected:
    void Post(EventCorvanne* event);

private:
    EventHandler& m_handler;
};

// The DVD writer job (LDiscScribeCommandResult); command id 1.
class DiscScribeObserver : public PackageObserver {
public:
    using PackageObserver::PackageObserver;
    void update(QelObservable& observable, void* record) override;
};

// The drive manager's format and image-writing commands (LBurnerKeeperCommandResult); command id 1.
class BurnerKeeperObserver : public PackageObserver {
public:
    using PackageObserver::PackageObserver;
    void update(QelObservable& observable, void* record) override;
};

// The DVD-VR file writer (LBurningCommandResult); command id 1.
class RecDiscScribeObserver : public PackageObserver {
public:
    using PackageObserver::PackageObserver;
    void update(QelObservable& observable, void* record) override;
};

// The DVD previewer (LDvdPreviewCommandResult) and its player (LPreviewPlayerCommandResult); command id 2.
class DiscRehearsalObserver : public PackageObserver {
public:
    using PackageObserver::PackageObserver;
    void update(QelObservable& observable, void* record) override;
};

// The camcorder communicator hands a byte record whose second byte is the camcorder's status.
class CamcorderObserver : public PackageObserver {
public:
    using PackageObserver::PackageObserver;
    void update(QelObservable& observable, void* record) override;
};

// The still manager's import of camera-card stills (LPhotoKeeperCommandResult); command id 0.
class PhotoKeeperObserver : public PackageObserver {
public:
    using PackageObserver::PackageObserver;
    void update(QelObservable& observable, void* record) override;
};

// The project manager (LPlanKeeperCommandResult); the event's command id is the project command. A
// loaded project sets the root stage's burning mode.
class PlanKeeperObserver : public PackageObserver {
public:
    PlanKeeperObserver(EventHandler& handler, BurningMode& mode) : PackageObserver(handler), m_mode(mode) {}
    void update(QelObservable& observable, void* record) override;

private:
    BurningMode& m_mode;
};

// The theme manager's results are of no interest to the workflow.
class StyleKeeperObserver : public PackageObserver {
public:
    using PackageObserver::PackageObserver;
    void update(QelObservable&, void*) override {}
};

// The capture length and the estimate of what follows it, in seconds, as the automatic stages set them
// on the event thread; the capture observers read them on the capture thread.
class CaptureEstimate {
public:
    void Set(int32_t captureSeconds, int32_t estimateSeconds);
    int32_t GetCaptureSeconds() const;
    int32_t GetEstimateSeconds() const;
    // The capture's percent from its done and total counters: 0 when the total is 0, at most 100.
    static int32_t Percent(uint64_t done, uint64_t total);
    // The seconds left: the estimate plus the capture still to come.
    int32_t RemainingSeconds(int32_t percent) const;

private:
    // Two independent numbers: a reader may see the new length with the old estimate, never a torn one.
    std::atomic<int32_t> m_captureSeconds{0};
    std::atomic<int32_t> m_estimateSeconds{0};
};

} // namespace Velmora
