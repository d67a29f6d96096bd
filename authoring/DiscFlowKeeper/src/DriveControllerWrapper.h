// Which engine holds the writer drive (the drive manager over the burning library, the authoring
// engine, or neither), the drive queries sent to the controller of that engine, and the refresh of the
// drive information in the DVD information caches on a thread of its own, at most one at a time.
#pragma once

#include "CoreKit/LSignalEvent.h"
#include "QelThread/QelSyncObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Velmora {

class ControllerManager;
class DvdInformationCaches;
class ILBurnerKeeper;
class LDriveInformationWithoutMediaInfoList;

class DriveControllerWrapper : public virtual QelSyncObject {
public:
    enum DriveControlMode : int32_t { None = 0, DriveController = 1, AuthoringEngine = 2, Released = 3 };

    // Told the result of an asynchronous refresh, on the refresh thread.
    class UpdateDriveInformationCallback {
    public:
        virtual ~UpdateDriveInformationCallback() = default;
        virtual void OnDriveInformationUpdated(int writableDrives) = 0;
    };

    // The null controller: it knows no drive.
    class DriveControllerBase {
    public:
        virtual ~DriveControllerBase() = default;
        virtual bool Eject() { return false; }
        // Refills the DVD information caches.
        virtual bool EnumerateDrives() { return false; }
        // KB/s.
        virtual uint32_t UpdateMaxWriteSpeed() { return 1385; }
        virtual bool GetDriveInformationsWithoutMediaInfo(LDriveInformationWithoutMediaInfoList&, bool) {
            return false;
        }
    };

    // The drive manager over the burning library.
    class PrimoSdkController : public DriveControllerBase {
    public:
        PrimoSdkController(ControllerManager& controllers, DvdInformationCaches& caches);
        bool Eject() override;
        bool EnumerateDrives() override;
        uint32_t UpdateMaxWriteSpeed() override;
        bool GetDriveInformationsWithoutMediaInfo(LDriveInformationWithoutMediaInfoList& list,
                                                  bool all) override;

    private:
        // Made on first use, so that making the controller manager makes no drive manager.
        ILBurnerKeeper& Burner();

        ControllerManager& m_controllers;
        DvdInformationCaches& m_caches;
    };

    // The authoring engine, through the DVD writer manager (asked for at every call).
    class DiscScribeManagerController : public DriveControllerBase {
    public:
        DiscScribeManagerController(ControllerManager& controllers, DvdInformationCaches& caches);
        bool Eject() override;
        bool EnumerateDrives() override;
        uint32_t UpdateMaxWriteSpeed() override;

    private:
        ControllerManager& m_controllers;
        DvdInformationCaches& m_caches;
    };

    // Reads `UseAuthorScriptToGetDriveInformation`; mode None, no refresh running.
    DriveControllerWrapper(ControllerManager& controllers, DvdInformationCaches& caches);
    DriveControllerWrapper(const DriveControllerWrapper&) = delete;
    DriveControllerWrapper& operator=(const DriveControllerWrapper&) = delete;
    ~DriveControllerWrapper() override;

    // Switches to the drive controller and chooses the writing drive; the event thread's first step.
    bool StartDriveControl();
    // A synchronous refresh, then the choice of the writing drive among the writable ones.
    bool Initialize();
    void SwitchToDvdDriveController();
    void SwitchToAuthoringEngine();
    void ReleaseDriveControl();
    // 0 when done, -1 when no refresh thread could be had. While a refresh runs, waits for it.
    int RefreshDriveInformation();
    // 0 started, 1 a refresh already runs, -1 no thread; takes ownership of `callback` (may be null).
    // While a refresh runs the callback is dropped, unless `joinRunning` asks to tell it too when that
    // refresh ends (the information is then as fresh as asked for).
    int RequestDriveInformationUpdate(UpdateDriveInformationCallback* callback, bool joinRunning = false);
    // Keeps a refresh that has not begun from doing anything, and waits for the running one.
    void StopDriveInformationUpdate();
    void WaitDriveInformationUpdate();
    bool IsDriveInformationUpdating() const { return !m_idleEvent.IsActive(); }
    bool EjectDisc();
    bool GetDriveInformationsWithoutMediaInfo(LDriveInformationWithoutMediaInfoList& list, bool all);
    static bool IsAuthorScriptUsedForDriveInformation();

    DriveControlMode GetDriveControlMode() const;
    bool IsStopRequested() const { return m_stopEvent.IsActive(); }

protected:
    // Called on the refresh thread before it looks at the stop request.
    virtual void OnRefreshThreadStarted() {}

private:
    class UpdateInformationThread;

    int UpdateDriveInformation();
    void SetMode(DriveControlMode mode);
    // A refresh thread over `callback` started, or -1 (the callback then destroyed). Under the start lock.
    int StartRefresh(UpdateDriveInformationCallback* callback, bool joinable,
                     UpdateInformationThread** thread);

    DriveControllerBase m_nullController;
    PrimoSdkController m_primoController;
    DiscScribeManagerController m_discScribeController;
    std::array<DriveControllerBase*, 4> m_controllerTable{};
    DriveControlMode m_mode = None;
    LSignalEvent m_idleEvent;
    LSignalEvent m_stopEvent;
    ControllerManager& m_controllers;
    DvdInformationCaches& m_caches;
    bool m_useAuthoringEngine = false;
    // Serialises the starts of refreshes. Not the wrapper's lock, which a running refresh holds while
    // the engine enumerates: a request made meanwhile answers at once instead of waiting for the drives.
    std::mutex m_refreshStart;
    // Callbacks that joined the running refresh; under the start lock.
    std::vector<std::unique_ptr<UpdateDriveInformationCallback>> m_joined;
};

} // namespace Velmora
