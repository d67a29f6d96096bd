/*
 * Hands out one shared object per function, built on the first call and the same for every later
 * caller. The language makes that first construction thread-safe, so the two locks can be fetched
 * from any thread.
 */
#include "ptScene3DEngine/AREngineShared.h"

#include "TBaseU/TCriticalSection.h"

namespace Velmora {

const ARString& GetDefaultObjectName() {
    static const ARString name("Default");
    return name;
}

const ARString& GetVideoTexturePrefix() {
    static const ARString prefix("VIDEO");
    return prefix;
}

TCriticalSection& GetEngineLock() {
    static TCriticalSection lock;
    return lock;
}

TCriticalSection& GetRenderLock() {
    static TCriticalSection lock;
    return lock;
}

ARTextureUploadRecord& GetTextureUploadRecord() {
    static ARTextureUploadRecord record;
    return record;
}

const ARDimension& GetDefaultSize() {
    static const ARDimension size(512, 512);
    return size;
}

} // namespace Velmora
