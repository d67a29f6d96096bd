// LExtractCommandResult: the report on one frame extraction, carrying the extracted picture.
#pragma once

#include "FormatShifter/FormatShifterExport.h"
#include "Utility/LCommandResult.h"

#include <memory>

class TImage;

namespace Velmora {

// A value record. The picture is held by a shared pointer: copies of the record share it, and it is
// freed when the last holder (a record, an observer, the caller who took it) lets it go, so an observer
// and a synchronous caller can never free the same picture twice or use a freed one.
class FORMATSHIFTER_API LExtractCommandResult : public LCommandResult {
public:
    // Result COMMAND_RESULT_STARTED, progress 0, error 0, no picture.
    explicit LExtractCommandResult(const LCommandId& id);
    LExtractCommandResult(const LExtractCommandResult& other) = default;
    LExtractCommandResult& operator=(const LExtractCommandResult& other) = default;
    ~LExtractCommandResult() override;

    void SetExtractImage(std::shared_ptr<TImage> image) { m_image = std::move(image); }
    // The picture (shared with the record), empty when there is none.
    std::shared_ptr<TImage> GetExtractImage() const { return m_image; }

private:
    std::shared_ptr<TImage> m_image;
};

} // namespace Velmora
