// Manifest: the XML description of a project that the model back end writes into an image.
#pragma once

#include "EngineModel.h"

#include <string>

namespace Velmora::AsEngine {

constexpr const char16_t* kManifestName = u"manifest.xml";

// Writes the manifest of `model` to `path` (saved atomically); throws the core family's exceptions.
void WriteManifest(const ProjectModel& model, const std::u16string& path, const std::u16string& volumeName);
// The volume name a manifest records; empty when it cannot be read.
std::u16string ReadManifestVolume(const std::u16string& path);

} // namespace Velmora::AsEngine
