// ProjectFile: a saved project read back into a model (the writer is WriteProjectFile, Manifest.h).
#pragma once

#include "EngineModel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::AsEngine {

// What opening a project takes from outside the file: its style folders, its media, its DVD-ROM
// files and the host's transitions. Each function fails (AsFailure) when it cannot do its part.
struct ProjectFileEnvironment {
    // Loads `folder` as the model's next style set.
    std::function<void(ProjectModel& model, const std::u16string& folder)> loadStyleFolder;
    // Imports the medium at `path` as the model's next session (the last of its sessions) and answers
    // it; a null reference when it is no medium.
    std::function<ObjectRef(ProjectModel& model, const std::u16string& path)> importMedia;
    // The size of the DVD-ROM source file at `path`; false when there is no such file.
    std::function<bool(const std::u16string& path, uint64_t& bytes)> romFileSize;
    std::vector<std::u16string> pluginTransitions;
};

// A saved project is read whole; a larger file is refused.
constexpr uint64_t kMaxProjectFileBytes = 8u << 20;

// The path of the project file `name` in `folder`, for saving and opening: `name` must be a single
// file name (AS_ERR_INVALID_ARGUMENT) and `folder` an existing folder (AS_ERR_FOLDER_NOT_FOUND).
std::u16string ProjectFilePath(const std::u16string& folder, const std::u16string& name);

// Reads the project file at `path` into a new model (its id left 0). Fails (AsFailure, with the
// engine's pending error detail naming the file and what is wrong) with AS_ERR_FILE_NOT_FOUND when
// there is no such file, AS_ERR_PROJECT_FILE when it is too large, not well-formed, breaks a rule of
// the format (docs/authoring-project-files.md) or no longer matches its media and style folders, or
// with what the environment failed with. Nothing is left behind by a failure.
std::unique_ptr<ProjectModel> ReadProjectFile(const std::u16string& path,
                                              const ProjectFileEnvironment& environment);

} // namespace Velmora::AsEngine
