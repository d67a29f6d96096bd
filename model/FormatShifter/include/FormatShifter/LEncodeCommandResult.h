// LEncodeCommandResult: the report on one MPEG encode, carrying the media item it produced.
#pragma once

#include "FormatShifter/FormatShifterExport.h"
#include "Utility/LCommandResult.h"

#include <memory>

namespace Velmora {

class ILAssetItem;

// A value record; copies share the item, which the last holder releases.
class FORMATSHIFTER_API LEncodeCommandResult : public LCommandResult {
public:
    // Result COMMAND_RESULT_STARTED, progress 0, error 0, no item.
    explicit LEncodeCommandResult(const LCommandId& id);
    LEncodeCommandResult(const LEncodeCommandResult& other) = default;
    LEncodeCommandResult& operator=(const LEncodeCommandResult& other) = default;
    ~LEncodeCommandResult() override;

    // Keeps `item`, releasing the one kept before.
    void SetAssetItem(std::shared_ptr<ILAssetItem> item) { m_item = std::move(item); }
    std::shared_ptr<ILAssetItem> GetAssetItem() const { return m_item; }

private:
    std::shared_ptr<ILAssetItem> m_item;
};

} // namespace Velmora
