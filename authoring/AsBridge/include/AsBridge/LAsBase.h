// LAsBase: the base of every engine object wrapper; owns a heap copy of the object's handle record.
#pragma once

#include "AsBridge/AsBridgeExport.h"

#include <cstddef>

// Holds one copy of an engine handle record (null when none), made with the size the engine gives for
// the object's kind and freed by the destructor; its address is the handle passed to the engine.
// Wrappers are made by the bridge, handed out by pointer and deleted by the caller; not copied.
// One thread at a time.
class ASBRIDGE_API LAsBase {
public:
    enum TranscodeQuality { TRANSCODE_QUALITY_LOW = 0, TRANSCODE_QUALITY_MIDDLE = 1, TRANSCODE_QUALITY_HIGH = 2 };
    enum Audio { AUDIO_NONE = 0, AUDIO_PCM = 1, AUDIO_AC3 = 2, AUDIO_MPEG = 3 };

    LAsBase() = default;
    virtual ~LAsBase();

    // Frees the held copy and keeps a fresh copy of `size` bytes of `record`.
    void SetImpl(const void* record, unsigned long size);
    void* GetImpl() { return impl_; }
    const void* GetCImpl() const { return impl_; }

private:
    LAsBase(const LAsBase&);
    LAsBase& operator=(const LAsBase&);
    unsigned char* impl_ = nullptr;
};
