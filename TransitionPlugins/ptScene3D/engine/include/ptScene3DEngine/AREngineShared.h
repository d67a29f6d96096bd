// What the whole engine shares from the library's load to its unload: the default object name, the
// prefix of the transition pictures' texture names, the engine and render locks, the texture upload
// record and the default size. Each is made on its first use and lives to the end of the process.
#pragma once

#include "ptScene3DEngine/ARDimension.h"
#include "ptScene3DEngine/ARString.h"

#include <cstddef>

class TCriticalSection;

namespace Velmora {

// "Default": the name the scene builder gives its default objects.
const ARString& GetDefaultObjectName();
// "VIDEO": the prefix of "VIDEO_0" and "VIDEO_1", the textures that receive the transition's pictures.
const ARString& GetVideoTexturePrefix();

// Entered by every engine access function around each call into a scene object.
TCriticalSection& GetEngineLock();
// Held by a transition through the whole of a frame it renders.
TCriticalSection& GetRenderLock();

// The record the texture upload code keeps: no pixels and a count of 0 at load.
struct ARTextureUploadRecord {
    void* pointer = nullptr;
    size_t count = 0;
};
ARTextureUploadRecord& GetTextureUploadRecord();

// 512 x 512.
const ARDimension& GetDefaultSize();

} // namespace Velmora
