// The job file reader: a job file of the client as settings of the workflow and its movie sources,
// read with LXmlFileReader (no network, no DTD, entities left as written).
#pragma once

#include <cstdint>
#include <functional>

class ILRecDiscScribeManager;
class QelObserver;

namespace Velmora {

class ILAssetItemManager;
class ILDiscFlowKeeper;
class LFile;
class LString;

// Where the job's values go.
struct JobTargets {
    ILDiscFlowKeeper& facade;
    // The DVD-VR writer manager (made on first use).
    std::function<ILRecDiscScribeManager&()> writer;
    // Quits and locks the authoring engine's DVD-Video project before DVD-VR work.
    std::function<void()> prepareEngine;
    QelObserver& writerObserver;
    // The error-log file of Initialize; missing sources are logged there when it has a path.
    const LFile& errorLog;
    // The media catalogue the bilingual test measures a source with.
    std::function<ILAssetItemManager&()> catalogue;
};

enum JobKind : int { kNoJob = 0, kDvdVideoJob = 1, kDvdVrJob = 2 };
enum JobMediaFormat : int { kMediaFormat = 0, kMediaAdd = 1, kMediaBlankOnly = 2 };

struct JobReadResult {
    int32_t code = 0; // 0, or 768 when the file could not be read
    int jobKind = kNoJob;
    int mediaFormat = kMediaBlankOnly;
    bool adjustBitrate = false;
};

// Reads the job at `path` (the client's text) into `targets`. Any failure gives code 768.
JobReadResult ReadJob(const LString& path, JobTargets& targets);

} // namespace Velmora
