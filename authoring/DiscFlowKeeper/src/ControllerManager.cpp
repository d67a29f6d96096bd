/*
 * Creates, hands out and releases the package managers through a replaceable set of factories. The
 * constructor makes the command processor, the catalogue and the structure manager, since other
 * factories take references to them; most others are made by their getter on first use, under one
 * recursive lock. The device managers and the transcoder instead follow an explicit Make, Get and
 * Clear or Destroy cycle. Getters return references that are used after the lock is released, so
 * callers must not keep them past the manager's end. The destructor takes the managers down in
 * dependency order, users before the managers they were given.
 */
#include "ControllerManager.h"

#include "DriveControllerWrapper.h"
#include "DvdInformationCaches.h"
#include "ImportObservers.h"
#include "VRWriterManager.h"

#include "ActionRunner/ILActionRunnerManager.h"
#include "AsLayoutBuilder/ILAsProjectSession.h"
#include "AssetItem/ILAssetItemManager.h"
#include "CapsuleIntake/CreateCapsuleIntake.h"
#include "ItemFetcher/CreateItemFetcher.h"
#include "BurnerKeeper/ILBurnerKeeper.h"
#include "CamLink/ILCamLink.h"
#include "CamcorderIntake/ILVideoDeviceManager.h"
#include "CamcorderIntake/VideoDeviceManagerFactory.h"
#include "CapsuleIntake/ILCapsuleIntake.h"
#include "ClipKeeper/ILClipKeeper.h"
#include "ClipRecoder/ILClipRecoder.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/Log.h"
#include "DiscRehearsal/ILDvdPreviewManager.h"
#include "DiscScribe/ILDiscScribeManager.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "HdvDiscComposer/IHdvDiscComposerMgr.h"
#include "ItemFetcher/ILItemFetcher.h"
#include "LineInIntake/ILAnalogDeviceManager.h"
#include "PageKeeper/ILPageKeeper.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "PlanKeeper/ILPlanKeeper.h"
#include "RecDiscScribe/ILRecDiscScribeManager.h"
#include "StyleKeeper/ILStyleKeeper.h"

#include <utility>

namespace Velmora {

// Fills the record with thin lambdas over the packages' own creation functions. The parameters
// state what a manager depends on, and both the lazy getters and the release order in the
// destructor follow from them, so a new parameter here needs a look at both.
PackageFactories PackageFactories::Product() {
    PackageFactories f;
    f.actionRunner = [] { return CreateActionRunnerManager(); };
    // Unlike its neighbours this one is a getter rather than a create function, but the
    // ControllerManager still calls Release on what it returns.
    f.assetItems = [] { return GetAssetItemManager(); };
    f.structure = [] { return CreateDvdStructManager(); };
    f.effects = [](ILDvdStructManager& dvd) { return CreateEffectKeeper(dvd); };
    f.clips = [](ILActionRunnerManager& runner, ILDvdStructManager& dvd, ILAssetItemManager& items) {
        return CreateClipKeeper(runner, dvd, items);
    };
    f.photos = [](ILActionRunnerManager& runner, ILDvdStructManager& dvd, ILAssetItemManager& items,
                  ILEffectKeeper& transitions) { return CreatePhotoKeeper(runner, dvd, items, transitions); };
    f.styles = [](ILActionRunnerManager& runner, ILDvdStructManager& dvd, ILEffectKeeper& transitions) {
        return CreateStyleKeeper(runner, dvd, transitions);
    };
    f.pages = [](ILActionRunnerManager& runner, ILDvdStructManager& dvd) { return CreatePageKeeper(runner, dvd); };
    f.plans = [](ILActionRunnerManager& runner, ILDvdStructManager& dvd, ILStyleKeeper& themes,
                 ILPhotoKeeper& stills) { return CreatePlanKeeper(runner, dvd, themes, stills); };
    f.burner = [] { return CreateBurnerKeeper(); };
    f.discScribe = [](ILDvdStructManager& dvd, ILAssetItemManager& media, ILEffectKeeper& fx) {
        return CreateDiscScribeManager(dvd, media, fx);
    };
    f.dvdPreview = [](ILDvdStructManager& dvd, ILAssetItemManager& media, ILEffectKeeper& fx) {
        return CreateDvdPreviewManager(dvd, media, fx);
    };
    f.itemFetcher = [] { return CreateItemFetcher(); };
    f.capsuleIntake = [] { return CreateCapsuleIntake(); };
    f.camLink = [] { return CreateCamLink(); };
    f.videoDevices = [] { return CreateVideoDeviceManager(); };
    f.analogDevices = [] { return CreateAnalogDeviceManager(); };
    f.clipRecoder = [] { return CreateClipRecoder(); };
    f.conversionObserver = [](EventHandler& handler, ControllerManager& controllers) -> ConversionObserver* {
        return new ClipRecoderObserver(handler, controllers);
    };
    f.recDiscScribe = [] { return CreateRecDiscScribeManager(); };
    f.quitAndLockAsProjectSession = [] { ILAsProjectSession::QuitAndLockAsProjectSession(); };
    f.restartAsProjectSession = [] { ILAsProjectSession::RestartAsProjectSession(); };
    f.hdvDiscComposer = [](ILBurnerKeeper& drives) { return CreateHdvDiscComposerMgr(drives); };
    return f;
}

namespace {

// A factory that is missing counts as one that answers null.
template <class Manager, class Factory, class... Args>
Manager* Make(const Factory& factory, Args&... args) {
    // Calling an empty std::function would throw bad_function_call; the test turns that into null,
    // which the callers handle. The arguments are passed on as references, so the managers
    // themselves are never copied.
    return factory ? factory(args...) : nullptr;
}

// Turns a null manager into an exception that carries the getter's name. The getters call it after
// storing the factory's answer, so after a failure the field is still null and the next call tries
// the factory again.
template <class Manager>
Manager& Created(Manager* manager, const char* getter) {
    if (manager == nullptr) {
        throw OutOfMemoryException(getter);
    }
    return *manager;
}

} // namespace

ControllerManager::ControllerManager(PackageFactories factories) : m_factories(std::move(factories)) {
    // When a constructor throws, the class's destructor does not run, and the raw pointers would
    // leak. The null tests let this run at any stage: if the structure factory throws, just the
    // catalogue and the command processor are released.
    const auto releaseMade = [this] {
        if (m_structure != nullptr) {
            m_structure->Release();
        }
        if (m_assetItems != nullptr) {
            m_assetItems->Release();
        }
        if (m_actionRunner != nullptr) {
            m_actionRunner->Release();
        }
    };
    try {
        // A factory may also throw (the media catalogue once it was given up).
        m_actionRunner = Make<ILActionRunnerManager>(m_factories.actionRunner);
        m_assetItems = Make<ILAssetItemManager>(m_factories.assetItems);
        m_structure = Make<ILDvdStructManager>(m_factories.structure);
    } catch (...) {
        releaseMade();
        throw;
    }
    // A null answer does not throw by itself, so the three are checked together once all have been
    // tried, and those that were made are given back.
    if (m_actionRunner == nullptr || m_assetItems == nullptr || m_structure == nullptr) {
        releaseMade();
        throw OutOfMemoryException("ControllerManager::ControllerManager");
    }
    try {
        // The caches come before the drive controller because it is given a reference to them.
        m_caches = std::make_unique<DvdInformationCaches>();
        m_driveController = std::make_unique<DriveControllerWrapper>(*this, *m_caches);
        m_vrWriter = std::make_unique<VRWriterManager>(m_factories.recDiscScribe);
    } catch (...) {
        releaseMade();
        throw;
    }
}

ControllerManager::~ControllerManager() {
    // First, so that a refresh still running ends before the drive manager goes.
    m_driveController.reset();
    // Close pairs with the Open that GetCamLink calls right after creation, and has to come before
    // Release gives the object up.
    if (m_camLink != nullptr) {
        m_camLink->Close();
        m_camLink->Release();
    }
    if (m_capsuleIntake != nullptr) {
        m_capsuleIntake->Release();
    }
    if (m_itemFetcher != nullptr) {
        m_itemFetcher->Release();
    }
    if (m_burner != nullptr) {
        m_burner->Release();
    }
    // The preview and disc writer managers were created with the structure, catalogue and effect
    // managers. They are made to finish and are released while those three still exist.
    if (m_dvdPreview != nullptr) {
        m_dvdPreview->AbortAndWaitAllFinished();
        m_dvdPreview->Release();
    }
    if (m_discScribe != nullptr) {
        m_discScribe->WaitThradGurdFunctionsFinished();
        m_discScribe->Release();
    }
    // The command processor waits here for the commands still running (a new project the finished
    // run started, a save): they work on the managers below, which must outlive them.
    m_actionRunner->Release();
    m_actionRunner = nullptr;
    // From here on users go before what they use: plans hold styles and photos, and both of these
    // were given the effect manager, which is therefore released after them.
    if (m_plans != nullptr) {
        m_plans->Release();
    }
    if (m_pages != nullptr) {
        m_pages->Release();
    }
    if (m_styles != nullptr) {
        m_styles->Release();
    }
    if (m_photos != nullptr) {
        m_photos->Release();
    }
    if (m_clips != nullptr) {
        m_clips->Release();
    }
    if (m_effects != nullptr) {
        m_effects->Release();
    }
    // No null test is needed for these two, as the constructor does not complete without them.
    // They go after the managers whose factories received them.
    m_structure->Release();
    m_assetItems->Release();
    // Its writer uses none of the managers above; releasing it ends a write that still runs.
    m_vrWriter.reset();
}

// The pattern of the lazy getters: the lock covers both the test and the creation, so two threads
// asking at once get the same manager, and the second waits while the factory runs.
ILEffectKeeper& ControllerManager::GetEffectKeeper() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_effects == nullptr) {
        m_effects = Make<ILEffectKeeper>(m_factories.effects, *m_structure);
    }
    return Created(m_effects, "ControllerManager::GetEffectKeeper");
}

ILClipKeeper& ControllerManager::GetClipKeeper() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_clips == nullptr) {
        m_clips = Make<ILClipKeeper>(m_factories.clips, *m_actionRunner, *m_structure, *m_assetItems);
    }
    return Created(m_clips, "ControllerManager::GetClipKeeper");
}

ILPhotoKeeper& ControllerManager::GetPhotoKeeper() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_photos == nullptr) {
        // This getter locks the mutex again on the same thread, which is why the mutex is
        // recursive; a plain one must not be locked twice. If it throws, m_photos stays null and a
        // later call starts over.
        ILEffectKeeper& effects = GetEffectKeeper();
        m_photos = Make<ILPhotoKeeper>(m_factories.photos, *m_actionRunner, *m_structure, *m_assetItems, effects);
    }
    return Created(m_photos, "ControllerManager::GetPhotoKeeper");
}

ILStyleKeeper& ControllerManager::GetStyleKeeper() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_styles == nullptr) {
        ILEffectKeeper& effects = GetEffectKeeper();
        m_styles = Make<ILStyleKeeper>(m_factories.styles, *m_actionRunner, *m_structure, effects);
    }
    return Created(m_styles, "ControllerManager::GetStyleKeeper");
}

ILPageKeeper& ControllerManager::GetPageKeeper() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_pages == nullptr) {
        m_pages = Make<ILPageKeeper>(m_factories.pages, *m_actionRunner, *m_structure);
    }
    return Created(m_pages, "ControllerManager::GetPageKeeper");
}

ILPlanKeeper& ControllerManager::GetPlanKeeper() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_plans == nullptr) {
        // On a first call this can build a whole chain: the style getter makes the effect manager
        // and then the styles, the photo getter reuses those effects, and the plan manager comes
        // last.
        ILStyleKeeper& styles = GetStyleKeeper();
        ILPhotoKeeper& stills = GetPhotoKeeper();
        m_plans = Make<ILPlanKeeper>(m_factories.plans, *m_actionRunner, *m_structure, styles, stills);
    }
    return Created(m_plans, "ControllerManager::GetPlanKeeper");
}

ILDiscScribeManager& ControllerManager::GetDiscScribeManager() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_discScribe == nullptr) {
        // Asking for the disc writer also brings the effect manager into being if nothing has
        // needed it yet.
        ILEffectKeeper& effects = GetEffectKeeper();
        m_discScribe = Make<ILDiscScribeManager>(m_factories.discScribe, *m_structure, *m_assetItems, effects);
    }
    return Created(m_discScribe, "ControllerManager::GetDiscScribeManager");
}

ILDvdPreviewManager& ControllerManager::GetDvdPreviewManager() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_dvdPreview == nullptr) {
        ILEffectKeeper& effects = GetEffectKeeper();
        m_dvdPreview = Make<ILDvdPreviewManager>(m_factories.dvdPreview, *m_structure, *m_assetItems, effects);
    }
    return Created(m_dvdPreview, "ControllerManager::GetDvdPreviewManager");
}

ILBurnerKeeper& ControllerManager::GetBurnerKeeper() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_burner == nullptr) {
        m_burner = Make<ILBurnerKeeper>(m_factories.burner);
    }
    return Created(m_burner, "ControllerManager::GetBurnerKeeper");
}

ILItemFetcher& ControllerManager::GetItemFetcher() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_itemFetcher == nullptr) {
        m_itemFetcher = Make<ILItemFetcher>(m_factories.itemFetcher);
    }
    return Created(m_itemFetcher, "ControllerManager::GetItemFetcher");
}

ILCapsuleIntake& ControllerManager::GetCapsuleIntake() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_capsuleIntake == nullptr) {
        m_capsuleIntake = Make<ILCapsuleIntake>(m_factories.capsuleIntake);
    }
    return Created(m_capsuleIntake, "ControllerManager::GetCapsuleIntake");
}

ILCamLink& ControllerManager::GetCamLink() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_camLink == nullptr) {
        m_camLink = Make<ILCamLink>(m_factories.camLink);
        // Open runs once, on the creating call and before the lock is released, so no other thread
        // is handed the link before that. A null link skips it and is reported by Created below.
        if (m_camLink != nullptr) {
            m_camLink->Open();
        }
    }
    return Created(m_camLink, "ControllerManager::GetCamLink");
}

void ControllerManager::MakeVideoDeviceManager() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A second Make is refused rather than overwriting the pointer, which would lose the manager
    // already held.
    if (m_videoDevices != nullptr) {
        throw IllegalStateException("ControllerManager::MakeVideoDeviceManager");
    }
    // Created throws before the assignment takes place, so a failed Make leaves the field null and
    // can be repeated.
    m_videoDevices = &Created(Make<ILVideoDeviceManager>(m_factories.videoDevices),
                              "ControllerManager::MakeVideoDeviceManager");
}

ILVideoDeviceManager& ControllerManager::GetVideoDeviceManager() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Unlike the lazy getters this never creates: asking before Make, or after Clear, is an error
    // of the caller.
    if (m_videoDevices == nullptr) {
        throw NoSuchElementException("ControllerManager::GetVideoDeviceManager");
    }
    return *m_videoDevices;
}

void ControllerManager::ClearVideoDeviceManager() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_videoDevices != nullptr) {
        // The field is emptied before the release, so a later Get throws instead of returning a
        // released manager, and Make is possible again. Calling Clear twice does nothing the
        // second time.
        ILVideoDeviceManager* devices = std::exchange(m_videoDevices, nullptr);
        devices->Release();
    }
}

void ControllerManager::MakeAnalogDeviceManager() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_analogDevices != nullptr) {
        throw IllegalStateException("ControllerManager::MakeAnalogDeviceManager");
    }
    m_analogDevices = &Created(Make<ILAnalogDeviceManager>(m_factories.analogDevices),
                               "ControllerManager::MakeAnalogDeviceManager");
}

ILAnalogDeviceManager& ControllerManager::GetAnalogDeviceManager() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_analogDevices == nullptr) {
        throw NoSuchElementException("ControllerManager::GetAnalogDeviceManager");
    }
    return *m_analogDevices;
}

// For callers to whom a missing manager is a normal answer; GetAnalogDeviceManager throws in the
// same situation.
ILAnalogDeviceManager* ControllerManager::FindAnalogDeviceManager() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_analogDevices;
}

void ControllerManager::ClearAnalogDeviceManager() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_analogDevices != nullptr) {
        ILAnalogDeviceManager* devices = std::exchange(m_analogDevices, nullptr);
        // The analog device is closed before its manager is released; the video counterpart has no
        // such step.
        devices->CloseDevice();
        devices->Release();
    }
}

void ControllerManager::MakeClipRecoder() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_clipRecoder != nullptr) {
        throw IllegalStateException("ControllerManager::MakeClipRecoder");
    }
    m_clipRecoder = &Created(Make<ILClipRecoder>(m_factories.clipRecoder), "ControllerManager::MakeClipRecoder");
}

ILClipRecoder& ControllerManager::GetClipRecoder() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_clipRecoder == nullptr) {
        throw NoSuchElementException("ControllerManager::GetClipRecoder");
    }
    return *m_clipRecoder;
}

void ControllerManager::DestroyClipRecoder() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_clipRecoder != nullptr) {
        // Forgotten before it goes, so that no later getter hands out the freed transcoder.
        ILClipRecoder* recoder = std::exchange(m_clipRecoder, nullptr);
        // The transcoder is ended by Destroy, not by Release as the other managers are.
        recoder->Destroy();
    }
}

// Only looks: GetDiscScribeManager would create the writer, and possibly the effect manager, just
// to answer the question.
ILDiscScribeManager* ControllerManager::FindDiscScribeManager() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_discScribe;
}

IHdvDiscComposerMgr* ControllerManager::MakeHdvDiscComposer() {
    // Fetched before the factory is tested, so this can throw OutOfMemoryException for the drive
    // manager even though a missing creator merely gives null. The lock is free again when the
    // factory runs.
    ILBurnerKeeper& burner = GetBurnerKeeper();
    return m_factories.hdvDiscComposer ? m_factories.hdvDiscComposer(burner) : nullptr;
}

// Nothing is stored, so each call asks the factory for an observer. It is given this object as
// well, which must outlive it if the observer keeps the reference.
ConversionObserver* ControllerManager::MakeConversionObserver(EventHandler& handler) {
    return m_factories.conversionObserver ? m_factories.conversionObserver(handler, *this) : nullptr;
}

void ControllerManager::QuitAndLockAsProjectSession() {
    // An unset hook is skipped, since calling an empty std::function would throw.
    if (m_factories.quitAndLockAsProjectSession) {
        m_factories.quitAndLockAsProjectSession();
    }
}

void ControllerManager::RestartAsProjectSession() {
    if (m_factories.restartAsProjectSession) {
        m_factories.restartAsProjectSession();
    }
}

bool ControllerManager::CanFinishProcess() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The null test comes first, so a preview manager that was never made counts as finished and
    // is not created for the question. The lock is held during CanFinish, which keeps a first
    // creation on another thread from slipping in between.
    const bool canFinish = m_dvdPreview == nullptr || m_dvdPreview->CanFinish();
    LFILE_LOG(u"ControllerManager::CanFinishProcess - %s\n", canFinish ? u"true" : u"false");
    return canFinish;
}

} // namespace Velmora
