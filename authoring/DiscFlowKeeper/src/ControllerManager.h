// The one owner of every package manager of the workflow. Three managers come with it, the device
// managers and the transcoder are made by the event thread, every other manager on first use through
// its package's factory. The factories are a record so that a program (or a test) can replace them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class ILRecDiscScribeManager;

namespace Velmora {

class ControllerManager;
class ConversionObserver;
class DriveControllerWrapper;
class DvdInformationCaches;
class EventHandler;
class IHdvDiscComposerMgr;
class ILActionRunnerManager;
class ILAnalogDeviceManager;
class ILAssetItemManager;
class ILBurnerKeeper;
class ILCamLink;
class ILCapsuleIntake;
class ILClipKeeper;
class ILClipRecoder;
class ILDiscScribeManager;
class ILDvdPreviewManager;
class ILDvdStructManager;
class ILEffectKeeper;
class ILItemFetcher;
class ILPageKeeper;
class ILPhotoKeeper;
class ILPlanKeeper;
class ILStyleKeeper;
class ILVideoDeviceManager;
class VRWriterManager;

// The factory of each package; a factory that answers null stands for a manager that cannot be had.
struct PackageFactories {
    std::function<ILActionRunnerManager*()> actionRunner;
    std::function<ILAssetItemManager*()> assetItems;
    std::function<ILDvdStructManager*()> structure;
    std::function<ILEffectKeeper*(ILDvdStructManager&)> effects;
    std::function<ILClipKeeper*(ILActionRunnerManager&, ILDvdStructManager&, ILAssetItemManager&)> clips;
    std::function<ILPhotoKeeper*(ILActionRunnerManager&, ILDvdStructManager&, ILAssetItemManager&,
                                 ILEffectKeeper&)>
        photos;
    std::function<ILStyleKeeper*(ILActionRunnerManager&, ILDvdStructManager&, ILEffectKeeper&)> styles;
    std::function<ILPageKeeper*(ILActionRunnerManager&, ILDvdStructManager&)> pages;
    std::function<ILPlanKeeper*(ILActionRunnerManager&, ILDvdStructManager&, ILStyleKeeper&, ILPhotoKeeper&)>
        plans;
    std::function<ILBurnerKeeper*()> burner;
    std::function<ILDiscScribeManager*(ILDvdStructManager&, ILAssetItemManager&, ILEffectKeeper&)> discScribe;
    std::function<ILDvdPreviewManager*(ILDvdStructManager&, ILAssetItemManager&, ILEffectKeeper&)> dvdPreview;
    std::function<ILItemFetcher*()> itemFetcher;
    std::function<ILCapsuleIntake*()> capsuleIntake;
    std::function<ILCamLink*()> camLink;
    std::function<ILVideoDeviceManager*()> videoDevices;
    std::function<ILAnalogDeviceManager*()> analogDevices;
    std::function<ILClipRecoder*()> clipRecoder;
    // The DVD-VR writer manager, made for each recording and each disc query.
    std::function<ILRecDiscScribeManager*()> recDiscScribe;
    // The shared authoring-engine session: ended and locked before the drive manager takes the drives,
    // allowed again when the authoring engine takes them. Missing ones do nothing.
    std::function<void()> quitAndLockAsProjectSession;
    std::function<void()> restartAsProjectSession;
    // The HD data-disc creator over the drive manager; its owner releases it.
    std::function<IHdvDiscComposerMgr*(ILBurnerKeeper&)> hdvDiscComposer;
    // The observer the automatic stages add to the media transcoder, posting into the given handler;
    // none when missing or when it answers null (a transcoder that converts nothing reports nothing).
    std::function<ConversionObserver*(EventHandler&, ControllerManager&)> conversionObserver;

    // The real packages; the capture, download and capsule packages are stand-ins that find no device.
    static PackageFactories Product();
};

// The seven words of the automatic mode's progress combiner, zero at the start.
using ProgressCombinerWords = std::array<int32_t, 7>;

class ControllerManager {
public:
    // OutOfMemoryException "ControllerManager::ControllerManager" when the command processor, the
    // media catalogue or the structure manager cannot be had.
    explicit ControllerManager(PackageFactories factories = PackageFactories::Product());
    ControllerManager(const ControllerManager&) = delete;
    ControllerManager& operator=(const ControllerManager&) = delete;
    ~ControllerManager();

    // Created on first use; OutOfMemoryException with the getter's name when the factory gives null.
    // Safe from any thread: one lock guards every lazy creation.
    ILEffectKeeper& GetEffectKeeper();
    ILClipKeeper& GetClipKeeper();
    ILPhotoKeeper& GetPhotoKeeper();
    ILStyleKeeper& GetStyleKeeper();
    ILPageKeeper& GetPageKeeper();
    ILPlanKeeper& GetPlanKeeper();
    ILBurnerKeeper& GetBurnerKeeper();
    ILItemFetcher& GetItemFetcher();
    ILCapsuleIntake& GetCapsuleIntake();
    ILCamLink& GetCamLink();
    ILDiscScribeManager& GetDiscScribeManager();
    ILDvdPreviewManager& GetDvdPreviewManager();

    ILDvdStructManager& GetDvdStructManager() { return *m_structure; }
    ILAssetItemManager& GetAssetItemManager() { return *m_assetItems; }
    ILActionRunnerManager& GetActionRunnerManager() { return *m_actionRunner; }
    ProgressCombinerWords& GetProgressCombiner() { return m_progressCombiner; }
    DvdInformationCaches& GetDvdInformationCaches() { return *m_caches; }
    DriveControllerWrapper& GetDriveControllerWrapper() { return *m_driveController; }
    VRWriterManager& GetVRWriterManager() { return *m_vrWriter; }
    // A new HD data-disc creator over the drive manager (made on first use), owned by the caller; null
    // when the creator cannot be had.
    IHdvDiscComposerMgr* MakeHdvDiscComposer();
    // The DVD writer manager when it was made, else null (nothing of it can be running then).
    ILDiscScribeManager* FindDiscScribeManager();
    // A new transcoder observer for a stage (the caller owns it); null when there is none.
    ConversionObserver* MakeConversionObserver(EventHandler& handler);
    void QuitAndLockAsProjectSession();
    void RestartAsProjectSession();

    // The managers the event thread owns. Make throws IllegalStateException when it exists and
    // OutOfMemoryException when the factory gives null; Get throws NoSuchElementException when it
    // was not made (or, for the transcoder, was destroyed).
    void MakeVideoDeviceManager();
    ILVideoDeviceManager& GetVideoDeviceManager();
    void ClearVideoDeviceManager();
    void MakeAnalogDeviceManager();
    ILAnalogDeviceManager& GetAnalogDeviceManager();
    // The analog device manager, or null when it was not made.
    ILAnalogDeviceManager* FindAnalogDeviceManager();
    void ClearAnalogDeviceManager();
    void MakeClipRecoder();
    ILClipRecoder& GetClipRecoder();
    // Destroys the transcoder and forgets it.
    void DestroyClipRecoder();

    // True unless a preview manager was made and cannot finish yet.
    bool CanFinishProcess();

private:
    PackageFactories m_factories;
    std::recursive_mutex m_mutex;
    ILActionRunnerManager* m_actionRunner = nullptr;
    ILAssetItemManager* m_assetItems = nullptr;
    ILEffectKeeper* m_effects = nullptr;
    ILDvdStructManager* m_structure = nullptr;
    ILClipKeeper* m_clips = nullptr;
    ILPhotoKeeper* m_photos = nullptr;
    ILStyleKeeper* m_styles = nullptr;
    ILPageKeeper* m_pages = nullptr;
    ILClipRecoder* m_clipRecoder = nullptr;
    ILItemFetcher* m_itemFetcher = nullptr;
    ILCapsuleIntake* m_capsuleIntake = nullptr;
    ILPlanKeeper* m_plans = nullptr;
    ILBurnerKeeper* m_burner = nullptr;
    ILAnalogDeviceManager* m_analogDevices = nullptr;
    ILVideoDeviceManager* m_videoDevices = nullptr;
    ILCamLink* m_camLink = nullptr;
    ILDiscScribeManager* m_discScribe = nullptr;
    ILDvdPreviewManager* m_dvdPreview = nullptr;
    ProgressCombinerWords m_progressCombiner{};
    std::unique_ptr<DvdInformationCaches> m_caches;
    std::unique_ptr<DriveControllerWrapper> m_driveController;
    std::unique_ptr<VRWriterManager> m_vrWriter;
};

} // namespace Velmora
