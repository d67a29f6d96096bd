// FormatShifterManager: answering conversion, extraction and converter requests.
#include "FormatShifterManager.h"

#include "AudioConverter.h"
#include "FormatShifter/FormatShifterCommandId.h"
#include "FormatShifter/LConvertCommandResult.h"
#include "FormatShifter/UnsupportedAudioFileException.h"
#include "FormatShifterTask.h"
#include "MediaConvertInfo.h"
#include "MediaExtracterTask.h"
#include "MovieConverter.h"
#include "Mp3ToAc3Converter.h"
#include "MpegRegulator.h"
#include "NlAudioConverter.h"
#include "PictureConverter.h"
#include "QivAudioConverter.h"
#include "SyncObserver.h"
#include "AssetItemInterface/ILAssetItem.h"

#include "CoreKit/LString.h"
#include "CoreKit/Log.h"
#include "QelThread/QelObservable.h"
#include "QelThread/QelObserver.h"
#include "TBaseU/TImage.h"

#include <new>

namespace Velmora {

namespace {
constexpr ERROR_CODE kErrorUnsupported = static_cast<ERROR_CODE>(10001);

// The observable that the unsupported-item report names; it has no observers of its own.
class DirectReport : public QelObservable {};
} // namespace

FormatShifterManager::FormatShifterManager(unsigned workerCount, uint32_t stopTimeoutMs)
    : m_pool(workerCount, stopTimeoutMs) {}

FormatShifterManager::~FormatShifterManager() {
    m_pool.Stop();
}

void FormatShifterManager::RegisterShifter(std::shared_ptr<IFormatShifter> prototype) {
    m_factory.Register(std::move(prototype));
}

void FormatShifterManager::Release() {
    delete this;
}

bool FormatShifterManager::refuseOnWorker(bool synchronous, const char16_t* operation) const {
    if (!synchronous || !m_pool.IsWorkerThread()) {
        return false;
    }
    LFILE_LOG(u"FormatShifterManager - synchronous %s refused on a conversion worker\n", operation);
    return true;
}

void FormatShifterManager::reportUnsupported(const std::shared_ptr<ILAssetItem>& item,
                                             QelObserver* observer) const {
    LFILE_LOG(u"FormatShifterManager - unsupported audio file(%s)\n", item->GetPathName());
    if (observer == nullptr) {
        throw UnsupportedAudioFileException("FormatShifterManager::Convert");
    }
    LConvertCommandResult result(FORMAT_SHIFTER_COMMAND_ID);
    result.SetResult(COMMAND_RESULT_FAILED);
    result.SetError(kErrorUnsupported);
    result.SetAssetItemID(static_cast<uint32_t>(item->GetID()));
    DirectReport observable;
    observer->update(observable, &result);
}

bool FormatShifterManager::submit(bool synchronous, IFormatShifter& shifter,
                                  const std::shared_ptr<ILAssetItem>& item, const LMediaFormat& target,
                                  std::shared_ptr<IFormatShifterTask> task, QelObserver* observer) {
    // The caller's observer stays registered for the converter's life.
    shifter.addObserver(observer);
    if (!synchronous) {
        shifter.SetSource(item, target);
        m_pool.AddTask(std::move(task));
        return true;
    }
    SyncObserver sync;
    shifter.addObserver(&sync);
    shifter.SetSource(item, target);
    m_pool.AddTask(std::move(task));
    sync.Wait();
    shifter.removeObserver(&sync);
    return !sync.HasAborted() && !sync.HasFailed();
}

std::shared_ptr<IMediaConvertInfo> FormatShifterManager::Convert(bool synchronous,
                                                                 const std::shared_ptr<ILAssetItem>& item,
                                                                 const LMediaFormat& target,
                                                                 QelObserver* observer) {
    if (!item || refuseOnWorker(synchronous, u"conversion")) {
        return nullptr;
    }
    std::shared_ptr<IFormatShifter> shifter = m_factory.Choose(item, target);
    if (!shifter) {
        reportUnsupported(item, observer);
        return nullptr;
    }
    uint32_t id = 0;
    {
        std::lock_guard lock(m_idLock);
        id = m_nextConversionId++;
    }
    auto task = std::make_shared<FormatShifterTask>(id, synchronous, shifter);
    auto info = std::make_shared<MediaConvertInfo>(id, task, item, target);
    return submit(synchronous, *shifter, item, target, task, observer) ? info : nullptr;
}

TImage* FormatShifterManager::Extract(bool synchronous, const std::shared_ptr<ILAssetItem>& item,
                                      const LMediaFormat& target, const LVideoTime& position,
                                      QelObserver* observer) {
    if (!item || refuseOnWorker(synchronous, u"extraction")) {
        return nullptr;
    }
    std::shared_ptr<IFormatShifter> shifter = m_factory.Choose(item, target);
    if (!shifter) {
        return nullptr;
    }
    auto task = std::make_shared<MediaExtracterTask>(synchronous, shifter, position);
    if (!submit(synchronous, *shifter, item, target, task, observer) || !synchronous) {
        return nullptr;
    }
    std::shared_ptr<TImage> image = task->GetImage();
    // The caller owns what it gets, while observers may still share the reported image: a copy.
    return image ? new TImage(*image) : nullptr;
}

IFormatShifter* FormatShifterManager::CreateShifter(const std::shared_ptr<ILAssetItem>& item,
                                                    const LMediaFormat& target) {
    if (!item) {
        return nullptr;
    }
    std::unique_ptr<IFormatShifter> shifter = m_factory.Choose(item, target);
    if (shifter) {
        shifter->SetSource(item, target);
    }
    return shifter.release();
}

void FormatShifterManager::Start() {
    m_pool.Start();
}

void FormatShifterManager::Stop() {
    m_pool.Stop();
}

void FormatShifterManager::CancelAll() {
    m_pool.CancelAll();
}

ILFormatShifterManager* CreateFormatShifterManager() {
    try {
        auto manager = std::make_unique<FormatShifterManager>();
        // The first converter that accepts a request wins, so the order is part of the contract.
        manager->RegisterShifter(std::make_shared<PictureConverter>());
        manager->RegisterShifter(std::make_shared<MpegRegulator>());
        manager->RegisterShifter(std::make_shared<MovieConverter>());
        manager->RegisterShifter(std::make_shared<Mp3ToAc3Converter>());
        manager->RegisterShifter(std::make_shared<NlAudioConverter>());
        manager->RegisterShifter(std::make_shared<QivAudioConverter>());
        manager->RegisterShifter(std::make_shared<AudioConverter>());
        manager->Start();
        return manager.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace Velmora
