// ILContentsImporter: brings outside material into the project - movie files queued for the
// transcoder or turned into movies at once, video capsules and network downloads. Lent by
// ILDiscFlowKeeper::GetContentsImporter for the facade's lifetime. UI thread; the packages'
// exceptions pass to the caller.
#pragma once

#include "DiscFlowKeeper/DiscFlowKeeperExport.h"

#include <cstdint>

namespace Velmora {

class LContentsDownloadContextList;
class LFileList;
class LStringArray;
class LVideoCapsuleIdList;

class DISCFLOWKEEPER_API ILContentsImporter {
public:
    // Queues every file for the transcoder (a DVD picture of the process's video system, wide for a
    // 16:9 movie) with `flag` as its rate argument; 0 for an empty list or when no media probe can be
    // made; else the probe's release answer (0). The editing stage's transcoder observer counts the
    // new batch.
    virtual int32_t TranscodeMovieFiles(const LFileList& files, int32_t flag) = 0;
    // Queues each capsule with the capsule importer; its last answer, 0 for an empty list.
    virtual int32_t ImportVideoCapsules(const LVideoCapsuleIdList& ids) = 0;
    // Makes movies of the files at once (movie manager's cuts), each named by its name and given the
    // chapters of its capsule side file when the media platform reads it. False, with nothing
    // imported, unless the three lists are non-empty and of one length; else whether every movie was
    // kept.
    virtual bool ImportMovieFiles(const LFileList& files, const LFileList& companions, const LStringArray& names) = 0;
    // Queues each download with the downloader; its last answer, 0 for an empty list.
    virtual int32_t DownloadContents(const LContentsDownloadContextList& contexts) = 0;
    // Aborts the transcoder's conversions.
    virtual void TranscoderOperation5() = 0;
    // The capsule importer's and the downloader's abort.
    virtual int32_t CapsuleImporterOperation4() = 0;
    virtual int32_t DownloaderOperation4() = 0;

protected:
    virtual ~ILContentsImporter();
};

} // namespace Velmora
