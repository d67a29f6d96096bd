// IMediaConvertInfo: the caller's handle on one queued conversion.
#pragma once

#include "FormatShifter/FormatShifterExport.h"

#include <memory>

namespace Velmora {

class ILAssetItemInfo;

// Shared by pointer between the caller and the conversion manager; usable from any thread.
class FORMATSHIFTER_API IMediaConvertInfo {
public:
    virtual ~IMediaConvertInfo() = default;

    // The conversion id (1 for the first accepted conversion, never reused).
    virtual unsigned long GetId() const = 0;
    // The item's record that the finished conversion registered; empty when the task or its
    // converter is gone or no record has the converter's result id.
    virtual std::shared_ptr<ILAssetItemInfo> GetResultInfo() = 0;
    // Takes a value and has no effect.
    virtual void SetReserved(int value) = 0;
    // The task's finished mark; false without a task.
    virtual bool IsFinished() const = 0;
    virtual void Cancel() = 0;
};

} // namespace Velmora
