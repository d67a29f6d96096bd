// ThumbnailKeeper: synchronous and asynchronous thumbnail extraction and the hand-out of copies.
#include "ThumbnailKeeper.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "FormatShifter/FormatShifterCommandId.h"
#include "FormatShifter/LExtractCommandResult.h"
#include "TBaseU/TImage.h"
#include "Utility/LPictureFormat.h"

#include <chrono>

namespace Velmora {

namespace {

constexpr ERROR_CODE EmptyItemError = static_cast<ERROR_CODE>(10002);

LPictureFormat thumbnailFormat() {
    LPictureFormat format;
    format.width = 80;
    format.height = 60;
    return format;
}

bool isEnd(LCommandResultId result) {
    return result == COMMAND_RESULT_COMPLETED || result == COMMAND_RESULT_ABORTED ||
           result == COMMAND_RESULT_FAILED;
}

} // namespace

ThumbnailKeeper::ThumbnailResultObservable::~ThumbnailResultObservable() = default;

void ThumbnailKeeper::ThumbnailResultObservable::notifyResult(const LExtractCommandResult& record) {
    notifyResultTo(observers(), record);
}

void ThumbnailKeeper::ThumbnailResultObservable::notifyResultTo(const std::vector<QelObserver*>& observers,
                                                                const LExtractCommandResult& record) {
    setChanged();
    if (!hasChanged()) {
        return;
    }
    clearChanged();
    std::shared_ptr<TImage> image = record.GetExtractImage();
    if (!image) {
        return;
    }
    for (QelObserver* observer : observers) {
        LExtractCommandResult copy(record);
        copy.SetExtractImage(std::make_shared<TImage>(*image));
        observer->update(*this, &copy);
    }
}

void ThumbnailKeeper::ThumbnailObserver::update(QelObservable&, void* record) {
    if (record == nullptr) {
        return;
    }
    m_keeper.onResult(*static_cast<const LExtractCommandResult*>(record));
}

ThumbnailKeeper::ThumbnailKeeper() : m_observer(*this) {}

ThumbnailKeeper::~ThumbnailKeeper() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_outstanding == 0; });
}

TImage* ThumbnailKeeper::GetPicture() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_picture.get();
}

void ThumbnailKeeper::waitForIdle() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait_for(lock, std::chrono::milliseconds(IdleWaitMs), [this] { return m_idle; });
}

bool ThumbnailKeeper::GetThumbnail(const std::shared_ptr<ILAssetItem>& item, const LVideoTime& position) {
    if (!item) {
        throw IllegalArgumentException("ThumbnailKeeper::GetThumbnail");
    }
    waitForIdle();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_picture.reset();
        m_item = item;
        m_position = position;
    }
    // The extraction runs without the lock, so results of an older request can still come in.
    std::unique_ptr<TImage> image(item->ExtractImage(thumbnailFormat(), position));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_picture = std::move(image);
    m_idle = true;
    m_changed.notify_all();
    return m_picture != nullptr;
}

void ThumbnailKeeper::GetThumbnailAsync(const std::shared_ptr<ILAssetItem>& item, const LVideoTime& position,
                                        QelObserver* observer) {
    if (observer != nullptr) {
        m_resultObservable.addObserver(observer);
    }
    LExtractCommandResult record(FORMAT_SHIFTER_COMMAND_ID);
    if (!item) {
        record.SetError(EmptyItemError);
        record.SetResult(COMMAND_RESULT_FAILED);
        m_resultObservable.notifyResult(record);
        m_resultObservable.removeObserver(observer);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const bool same = m_item && m_item->GetID() == item->GetID() &&
                          m_position.GetFrameIndex() == position.GetFrameIndex();
        if (same && !m_idle) {
            // The running extraction reports to every registered observer, this one included.
            return;
        }
        if (same && m_picture) {
            record.SetExtractImage(std::make_shared<TImage>(*m_picture));
            record.SetResult(COMMAND_RESULT_COMPLETED);
        }
    }
    if (record.GetExtractImage()) {
        m_resultObservable.notifyResult(record);
        return;
    }
    waitForIdle();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_picture.reset();
        m_item = item;
        m_position = position;
        m_idle = false;
        ++m_outstanding;
    }
    try {
        // The image arrives at the observer; anything handed back here is ours and not needed.
        std::unique_ptr<TImage> unused(item->RequestImage(thumbnailFormat(), position, &m_observer));
    } catch (...) {
        endRequest();
        throw;
    }
}

void ThumbnailKeeper::onResult(const LExtractCommandResult& record) {
    if (!isEnd(record.GetResult())) {
        m_resultObservable.notifyResult(record);
        return;
    }
    std::vector<QelObserver*> waiting;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (record.GetResult() == COMMAND_RESULT_COMPLETED && record.GetExtractImage()) {
            m_picture = std::make_unique<TImage>(*record.GetExtractImage());
        }
        // The waiting observers are taken and the keeper goes idle in one step, so a request made
        // meanwhile either joins this hand-out or is answered from the new picture; none is lost.
        waiting = m_resultObservable.observers();
        m_resultObservable.removeObservers();
        m_idle = true;
        m_changed.notify_all();
    }
    m_resultObservable.notifyResultTo(waiting, record);
    endRequest();
}

void ThumbnailKeeper::endRequest() {
    // The last touch of the keeper by a finishing request: once the count is down, the destructor
    // may run.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_outstanding > 0) {
        --m_outstanding;
    }
    m_idle = true;
    m_changed.notify_all();
}

} // namespace Velmora
