// The filter set the contents manager keeps: copies of the client's file-type and MIME-type entries
// and the file-type entry the user picked; it decides which items get a thumbnail.
#pragma once

#include "pkr/PKRFilterEntries.h"

#include "sources/PKRPropertySet.h"

#include <list>

namespace Velmora {

class PKRFilterSet {
public:
    PKRFilterSet() = default;
    PKRFilterSet(const PKRFilterSet&) = delete;
    PKRFilterSet& operator=(const PKRFilterSet&) = delete;
    virtual ~PKRFilterSet();

    // Keeps copies of the entries without their empty extensions (an entry left with none is dropped);
    // the first one becomes current. True.
    bool SetExtensions(const std::list<PKRExtension>& entries);
    // Keeps copies of the entries, in order. True.
    bool SetMimeTypes(const std::list<PKRMimeType>& entries);
    // The entry at `index` (from 0) becomes current; false for an index out of range.
    bool SelectEntry(int index);
    // Whether the path's extension is one of the current entry's (ignoring case; "*" matches all);
    // true while there are no entries.
    bool MatchesCurrentEntry(const char16_t* path) const;
    // Whether an item may get a thumbnail: files and explorer items by their location (property 500)
    // and the current entry, camera items only when their file is a ".JPG", others always.
    bool CanMakeThumbnail(const char16_t* url, const PKRPropertySet& properties) const;

    const std::list<PKRExtension>& Extensions() const { return extensions_; }
    const std::list<PKRMimeType>& MimeTypes() const { return mimeTypes_; }
    const PKRExtension* CurrentEntry() const { return current_ == extensions_.end() ? nullptr : &*current_; }

private:
    std::list<PKRExtension> extensions_;
    std::list<PKRMimeType> mimeTypes_;
    std::list<PKRExtension>::const_iterator current_ = extensions_.end();
};

} // namespace Velmora
