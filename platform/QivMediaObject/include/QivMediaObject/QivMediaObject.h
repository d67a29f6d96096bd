// The media object of a video capsule: its file, its length in frames, a scan of its audio modes
// (reported to a notify object from a thread of the scan's own), and its scenes.
#pragma once

#include "COM/ComBase.h"

#include <cstdint>
#include <string>
#include <vector>

#define QIVMEDIAOBJECT_API __attribute__((visibility("default")))

// A namespace of their own: the media engine's movie objects (platform/MediaEngine) are another
// IQivMediaObject.
namespace Velmora::QivCapsule {

struct QivAudioModeEntry {
    int64_t position = 0; // frame index
    int32_t audioMode = 0;
};

struct QivScene {
    int64_t position = 0; // frame index
    std::u16string name;
};

// The four numbers of a scene list.
struct QivSceneRecord {
    uint32_t values[4] = {};
};

// Told of the scan: Notify(3, ok) when it has ended (ok 0: it failed); NotifyEnd when it was ended.
class QIVMEDIAOBJECT_API IQivSceneChangeNotify {
public:
    virtual void Notify(uint32_t kind, int32_t flag) = 0;
    virtual void NotifyEnd(uint32_t argument) = 0;

protected:
    ~IQivSceneChangeNotify() = default;
};

class QIVMEDIAOBJECT_API IQivSceneObject {
public:
    virtual HRESULT GetSceneList(uint32_t first, uint32_t reserved, uint32_t lastLow, uint32_t lastHigh,
                                 QivSceneRecord* record, std::vector<QivScene>* scenes) = 0;

protected:
    ~IQivSceneObject() = default;
};

// Counted: one reference from its creation; Release frees it at 0.
class QIVMEDIAOBJECT_API IQivMediaObject {
public:
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
    virtual std::u16string GetFilePath() = 0;
    // In frames.
    virtual int64_t GetDuration() = 0;
    virtual HRESULT StartAudioModeScan(uint32_t first, uint32_t reserved, uint32_t lastLow, uint32_t lastHigh,
                                       IQivSceneChangeNotify* notify, uint32_t flags) = 0;
    // Ends the scan and waits for its thread; the notify object hears NotifyEnd.
    virtual void EndAudioModeScan() = 0;
    // The audio mode changes the scan found.
    virtual std::vector<QivAudioModeEntry> GetAudioModeScanResult() = 0;
    // Null when the capsule has no scenes; owned by the media object.
    virtual IQivSceneObject* GetSceneObject() = 0;

protected:
    virtual ~IQivMediaObject() = default;
};

// A media object of an MPEG program stream.
class QIVMEDIAOBJECT_API IQivMpegMediaObject : public IQivMediaObject {
protected:
    ~IQivMpegMediaObject() override = default;
};

} // namespace Velmora::QivCapsule

// The media object of capsule `id`, or E_FAIL when the capsule has none.
extern "C" QIVMEDIAOBJECT_API Velmora::HRESULT
QivCreateVideoCapsuleObject(uint32_t id, Velmora::QivCapsule::IQivMediaObject** object);
