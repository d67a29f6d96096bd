// MediaConvertInfo: the caller's handle on one queued conversion.
#pragma once

#include "FormatShifter/IMediaConvertInfo.h"

#include "Utility/LMediaFormat.h"

#include <cstdint>
#include <memory>

namespace Velmora {

class FormatShifterTask;
class ILAssetItem;

// Holds the task (and so its converter) and the item alive while the handle lives.
class MediaConvertInfo : public IMediaConvertInfo {
public:
    MediaConvertInfo(uint32_t conversionId, std::shared_ptr<FormatShifterTask> task,
                     std::shared_ptr<ILAssetItem> item, const LMediaFormat& target);
    ~MediaConvertInfo() override;

    unsigned long GetId() const override { return m_conversionId; }
    std::shared_ptr<ILAssetItemInfo> GetResultInfo() override;
    void SetReserved(int) override {}
    bool IsFinished() const override;
    void Cancel() override;

private:
    const uint32_t m_conversionId;
    std::shared_ptr<FormatShifterTask> m_task;
    std::shared_ptr<ILAssetItem> m_item;
    std::unique_ptr<LMediaFormat> m_target;
};

} // namespace Velmora
