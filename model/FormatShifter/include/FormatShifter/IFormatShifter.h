// IFormatShifter: the contract of a converter that turns one media item into one target format.
#pragma once

#include "FormatShifter/FormatShifterExport.h"
#include "FormatShifter/IPriorityItem.h"
#include "QelThread/QelObservable.h"

#include <cstdint>
#include <memory>

class TImage;

namespace Velmora {

class ILAssetItem;
class LCommandResult;
class LConvertCommandResult;
class LVideoTime;
struct LMediaFormat;

// A converter reports through its own observable: observers receive a pointer to an LCommandResult
// (an LConvertCommandResult or an LExtractCommandResult) in `update`, on the thread that calls
// Notify, which is the conversion worker that runs the converter, or the thread that calls Abort.
// The registered prototypes only answer CanConvert and Clone; the clones are configured (SetSource)
// and run by one task at a time. Abort may come from any thread while Execute runs.
class FORMATSHIFTER_API IFormatShifter : public IPriorityItem, public QelObservable {
public:
    ~IFormatShifter() override = default;

    // A new unconfigured converter of the same class with the same priority, owned by the caller.
    virtual IFormatShifter* Clone() const = 0;
    // 0 movies, 1 pictures, 2 audio.
    virtual int32_t GetMediaKind() const = 0;
    // Bit 0: a conversion task with this converter is exclusive; bit 1: an extraction task is.
    virtual uint32_t GetExclusiveMask() const = 0;
    // Whether this converter turns `item` into `target`; may analyse the item's file.
    virtual bool CanConvert(const std::shared_ptr<ILAssetItem>& item, const LMediaFormat& target) = 0;
    // Keeps `item` and a copy of `target`.
    virtual void SetSource(const std::shared_ptr<ILAssetItem>& item, const LMediaFormat& target) = 0;
    virtual std::shared_ptr<ILAssetItem> GetSource() const = 0;
    // Lets go of the item, the target copy and every file of the run the converter still holds (a
    // running render is stopped and waited for first). The task that ran the converter calls it
    // before its final report, so that the report's observers hold the last references: an item
    // they drop then takes its converted files with it at once.
    virtual void ReleaseSource() = 0;
    // The kept copy, null before SetSource.
    virtual const LMediaFormat* GetTargetFormat() const = 0;
    // The id of the record a successful conversion registered on the item; 0 before.
    virtual unsigned long GetResultInfoId() const = 0;
    // Builds what the conversion needs; false when that fails.
    virtual bool Prepare() = 0;
    // Converts, blocking. True on success; on failure `result` is left FAILED with an error code.
    virtual bool Execute(LConvertCommandResult& result) = 0;
    // A new image of the frame at `position`, owned by the caller, or null (also for converters that
    // extract no frames).
    virtual TImage* ExtractFrame(const LVideoTime& position) = 0;
    // Releases what Prepare built, after a successful Execute.
    virtual bool Finish() = 0;
    // Asks a running Execute to stop as soon as it can.
    virtual void Abort() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual bool IsPaused() const = 0;
    virtual bool CanPause() const = 0;
    // Delivers `result` to every observer on the calling thread.
    virtual void Notify(LCommandResult& result) = 0;
};

} // namespace Velmora
