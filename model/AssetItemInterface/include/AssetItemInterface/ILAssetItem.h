// ILAssetItem: one movie, audio file or still picture of a project, shared by reference-counted pointer.
#pragma once

#include "AssetItemInterface/AssetItemExport.h"

#include <memory>

class QelObserver;
class TImage;

namespace Velmora {

class ILAssetItemInfo;
class LFile;
class LString;
class LVideoTime;
class LVideoTimeSpan;
struct LMediaFormat;

// An item has its catalogue id, its file, the span of the file the project uses and the file's
// format, which it works out on first demand. It keeps the records of the analysed source file and
// of every converted version. Each item has its own re-entrant lock; the operations said to work
// "under the lock" hold it for their whole run (analyses included), and none of them takes the
// catalogue's lock while holding it. Items are made by the catalogue (ILAssetItemManager).
class ASSETITEM_API ILAssetItem {
public:
    virtual ~ILAssetItem() = default;

    // A new item of the same kind for the same file, registered through the catalogue (so with its
    // own id and the same acceptance check), sharing this item's format, records and span (and
    // picture tag). Empty when the catalogue refuses the file.
    virtual std::shared_ptr<ILAssetItem> Clone() = 0;
    virtual unsigned long GetID() const = 0;
    // Frame extraction through the catalogue's conversion manager; only picture targets are served.
    // The synchronous form returns the image, which the caller then owns; null on any failure.
    virtual TImage* ExtractImage(const LMediaFormat& target, const LVideoTime& position) = 0;
    // The asynchronous form: the image arrives at `observer` in an extraction report.
    virtual TImage* RequestImage(const LMediaFormat& target, const LVideoTime& position,
                                 QelObserver* observer) = 0;
    // The version in `target`: the record already there, else a conversion by the conversion manager
    // that blocks the calling thread (never call it on a conversion worker). Empty on failure.
    virtual std::shared_ptr<ILAssetItemInfo> ConvertTo(const LMediaFormat& target) = 0;
    // The asynchronous form: reports arrive at `observer` on the worker thread; when the version
    // already exists, one completion notice (command id 10000) arrives on the calling thread instead.
    virtual void RequestConversion(const LMediaFormat& target, QelObserver* observer) = 0;
    // Sets `time` to 0 ms and `value` to 0 and returns false, for every kind.
    virtual bool GetThumbnailTime(long unused, LVideoTime& time, long long& value) = 0;
    virtual const LString& GetPathName() = 0;
    // The item's file becomes a copy of `file`, sharing its record.
    virtual void SetFile(const LFile& file) = 0;
    virtual const LFile& GetFile() = 0;
    // Makes the record for `target` the item's file (the converted file then stays on disk) and
    // forgets the format; nothing when there is no such record.
    virtual void AdoptInfo(const LMediaFormat& target) = 0;
    // A new record with the next information id, a copy of `format`, `file` and `span`; not added.
    virtual std::shared_ptr<ILAssetItemInfo> CreateInfo(const LFile& file, const LMediaFormat& format,
                                                        const LVideoTimeSpan& span) = 0;
    // The record of the analysed source file: copied from another item of the same kind and path
    // when one has it, else analysed now. Empty when the file cannot be analysed.
    virtual std::shared_ptr<ILAssetItemInfo> GetSourceInfo() = 0;
    // The first record whose format equals `target` both ways and whose span has the item's span's
    // in and out milliseconds.
    virtual std::shared_ptr<ILAssetItemInfo> FindInfo(const LMediaFormat& target) = 0;
    virtual std::shared_ptr<ILAssetItemInfo> FindInfoByID(unsigned long id) = 0;
    virtual void AddInfo(std::shared_ptr<ILAssetItemInfo> info) = 0;
    // Analyses first when the span is still 0/0. The reference stays valid while the item lives.
    virtual const LVideoTimeSpan& GetSpan() = 0;
    // A different span drops every record and the format; the same span changes nothing.
    virtual void SetSpan(const LVideoTimeSpan& span) = 0;
    // Re-derives every time of the item and its records from their milliseconds (after the process
    // video system changed).
    virtual void RecomputeTimes() = 0;
    // Gives the item an already known format: adds a record for it (not marked as source) and takes a
    // copy as the item's format.
    virtual void SetFormat(const LMediaFormat& format) = 0;
};

} // namespace Velmora
