// ILAssetItemInfo: one version of a media item's file (the analysed source or a converted file).
#pragma once

#include "AssetItemInterface/AssetItemExport.h"

namespace Velmora {

class LFile;
class LVideoTimeSpan;
struct LMediaFormat;

// A record owns its copy of the format. Records carry no lock: they are changed by the item's owner
// and the converters while no item lock is held, so callers keep to one thread at a time per record.
class ASSETITEM_API ILAssetItemInfo {
public:
    virtual ~ILAssetItemInfo() = default;

    // Unique among the records of one item.
    virtual unsigned long GetID() const = 0;
    // The record's own copy; valid as long as the record.
    virtual const LMediaFormat* GetFormat() const = 0;
    virtual const LFile& GetFile() const = 0;
    virtual bool IsTemporary() const = 0;
    virtual bool IsConverted() const = 0;
    // Kept and copied for the record's users; never interpreted here.
    virtual unsigned long GetUserValue() const = 0;
    virtual void SetFile(const LFile& file) = 0;
    // Also sets the file's remove-after-destroy and remove-parent-folder flags to `temporary`: a
    // temporary version is deleted, with its folder when that becomes empty, with its last reference.
    virtual void SetTemporary(bool temporary) = 0;
    virtual void SetConverted(bool converted) = 0;
    virtual void SetUserValue(unsigned long value) = 0;
    // Takes a value and has no effect; kept for the callers that make it.
    virtual void SetReserved(unsigned long value) = 0;
    virtual void SetSpan(const LVideoTimeSpan& span) = 0;
    virtual const LVideoTimeSpan& GetSpan() const = 0;
    // The record describes the analysed source file.
    virtual bool IsSource() const = 0;
    virtual void SetSource(bool source) = 0;
    // A new record with `id`, a copy of the format, the same file, span, temporary and converted
    // flags and user value, not marked as source. The caller owns it.
    virtual ILAssetItemInfo* CloneWithID(unsigned long id) const = 0;
};

} // namespace Velmora
