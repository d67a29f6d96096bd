// NlContentReader: the content and thumbnails of the integrated database's items read into local
// files through the playback client (as the media-server source's reader), with the reader's own
// start, progress, end and failure notifications, and the password check of a protected item.
#pragma once

#include "network/PKRDownloadQueue.h"
#include "recorder/PKRDBObject.h"

#include <cstdint>

namespace Velmora {

class NlContentReader {
public:
    NlContentReader() = default;
    NlContentReader(const NlContentReader&) = delete;
    NlContentReader& operator=(const NlContentReader&) = delete;
    virtual ~NlContentReader();

    // A playback of `url` with the password setting of the object starts.
    bool TryPassword(const char16_t* url, const char16_t* objectId, const char16_t* password);
    // Reads `url` into `destination`: 100, 101 per block that brought data (the percentage of
    // `size`), then 103, or 102 with 7 (and no file). A missing URL, destination or object id answers
    // false without a notification; so does a password setting that cannot be made (after 100). Whole
    // in memory only below 2 MiB (one block of the size, when it is known); larger contents stream in
    // blocks of 524288 bytes. A stop ends the download running now; the next one starts clear.
    bool Download(const PKRListener* listener, const char16_t* title, const char16_t* url,
                  const char16_t* destination, const char16_t* objectId, uint64_t size,
                  const char16_t* password, bool wholeInMemory);
    void RequestStop();

private:
    PKRServerReader reader_;
};

} // namespace Velmora
