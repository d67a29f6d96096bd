// LConvertCommandResult: the report on one queued conversion.
#pragma once

#include "FormatShifter/FormatShifterExport.h"
#include "Utility/LCommandResult.h"

#include <cstdint>

namespace Velmora {

// A value record; copies copy every field. No setter checks its argument.
class FORMATSHIFTER_API LConvertCommandResult : public LCommandResult {
public:
    // Result COMMAND_RESULT_STARTED, progress 0, error 0, the three ids 0.
    explicit LConvertCommandResult(const LCommandId& id);
    LConvertCommandResult(const LConvertCommandResult& other) = default;
    LConvertCommandResult& operator=(const LConvertCommandResult& other) = default;
    ~LConvertCommandResult() override;

    // The id that the conversion request was given.
    void SetMediaConvertInfoID(uint32_t id) { m_mediaConvertInfoId = id; }
    uint32_t GetMediaConvertInfoID() const { return m_mediaConvertInfoId; }
    // The id of the converted media item.
    void SetAssetItemID(uint32_t id) { m_assetItemId = id; }
    uint32_t GetAssetItemID() const { return m_assetItemId; }
    // The id of the information record a successful conversion registered on the item, else 0. The
    // getter's spelling is the one other packages bind to.
    void SetAssetItemInfoID(uint32_t id) { m_assetItemInfoId = id; }
    uint32_t GetAsestItemInfoID() const { return m_assetItemInfoId; }

private:
    uint32_t m_mediaConvertInfoId = 0;
    uint32_t m_assetItemId = 0;
    uint32_t m_assetItemInfoId = 0;
};

} // namespace Velmora
