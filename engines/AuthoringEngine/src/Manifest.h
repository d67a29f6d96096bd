// Manifest: the XML description of a project that the model back end writes into an image, and the
// saved project file, which is that description with everything else the project holds.
#pragma once

#include "EngineModel.h"

#include <string>
#include <vector>

namespace Velmora::AsEngine {

constexpr const char16_t* kManifestName = u"manifest.xml";
// The root element of a saved project and the format it carries (docs/authoring-project-files.md).
constexpr const char16_t* kProjectFileRoot = u"AuthoringProject";
constexpr uint32_t kProjectFileFormat = 1;
// The attribute names of the remote-control keys, in Remote::Key order.
extern const char16_t* const kRemoteKeyNames[Remote::KeyCount];

// Writes the manifest of `model` to `path` (saved atomically); throws the core family's exceptions.
void WriteManifest(const ProjectModel& model, const std::u16string& path, const std::u16string& volumeName);
// Writes `model` as a project file that ReadProjectFile opens again (saved atomically); transitions
// are named from `pluginTransitions`, the host's. Throws the core family's exceptions.
void WriteProjectFile(const ProjectModel& model, const std::u16string& path,
                      const std::vector<std::u16string>& pluginTransitions);
// The volume name a manifest records; empty when it cannot be read.
std::u16string ReadManifestVolume(const std::u16string& path);

} // namespace Velmora::AsEngine
