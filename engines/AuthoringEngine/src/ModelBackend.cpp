// ModelBackend: builds a project into a folder as its manifest and DVD-ROM files, reporting the
// engine's state texts in build order; a stopped or failed build leaves nothing of what it wrote.
#include "Engine.h"
#include "IBuildBackend.h"
#include "Manifest.h"

#include "CoreKit/Log.h"
#include "os/File.h"

#include <initializer_list>
#include <vector>

namespace Velmora::AsEngine {
namespace {

// What a build has written so far: folders it made and files under temporary names. Unless
// Commit succeeds, the destructor removes all of it, newest first.
class Output {
public:
    // Only remembers the path; nothing on disk changes until Prepare or Stage runs.
    explicit Output(std::u16string root) : root_(std::move(root)) {}
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    // Build holds its Output as a local, so each early return there, and an exception passing
    // through, ends here and triggers the clean-up.
    ~Output() {
        if (!committed_) {
            Discard();
        }
    }

    // A root that already exists is accepted but not recorded in folders_, so Discard never tries
    // to remove a folder that the build did not make.
    AS_Error Prepare() {
        Os::FileInfo info;
        if (Os::GetFileInfo(root_, info) == 0) {
            return info.isFolder ? AS_OK : AS_ERR_WRITE_FAILED;
        }
        return MakeFolder(root_, AS_ERR_FOLDER_NOT_FOUND);
    }

    // The temporary path of the file that will be `relative` below the root, its folders made.
    AS_Error Stage(const std::u16string& relative, std::u16string& staged) {
        size_t slash = 0;
        // Each slash ends one parent folder, handled from the outermost in. For "A/B/c.txt" the
        // loop checks root/A, then root/A/B, and the file is staged as root/A/B/c.txt.partial.
        while ((slash = relative.find(u'/', slash)) != std::u16string::npos) {
            const std::u16string folder = root_ + u"/" + relative.substr(0, slash);
            Os::FileInfo info;
            if (Os::GetFileInfo(folder, info) != 0) {
                if (AS_Error error = MakeFolder(folder, AS_ERR_WRITE_FAILED)) {
                    return error;
                }
            } else if (!info.isFolder) {
                return AS_ERR_WRITE_FAILED;
            }
            // Steps past the slash just handled; without this, find would return the same one
            // forever.
            ++slash;
        }
        staged = root_ + u"/" + relative + u".partial";
        // Recorded before the caller writes anything, so a copy that breaks off halfway is already
        // on the list for Discard.
        files_.push_back({staged, root_ + u"/" + relative});
        return AS_OK;
    }

    // Final names are touched only here. Until then, a file that already stands under one of these
    // names keeps its content, because all writing goes to the .partial names.
    AS_Error Commit() {
        for (const auto& [staged, final] : files_) {
            if (Os::MoveFile(staged, final, Os::ExistingTarget::Replace) != 0) {
                return AS_ERR_WRITE_FAILED;
            }
        }
        committed_ = true;
        return AS_OK;
    }

private:
    // The caller chooses the error, since a missing root and a failed subfolder are reported
    // differently. A folder is recorded only once it has been created.
    AS_Error MakeFolder(const std::u16string& folder, AS_Error failure) {
        if (Os::CreateFolder(folder) != 0) {
            return failure;
        }
        folders_.push_back(folder);
        return AS_OK;
    }

    // Files go before folders so that the folders are empty when their turn comes. Reverse order
    // takes children before parents: root, root/A, root/A/B are removed as root/A/B, root/A, root.
    // Results are ignored, so one failure does not stop the rest.
    void Discard() {
        for (auto it = files_.rbegin(); it != files_.rend(); ++it) {
            Os::DeleteFile(it->first);
        }
        for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) {
            Os::RemoveFolder(*it);
        }
    }

    std::u16string root_;
    std::vector<std::pair<std::u16string, std::u16string>> files_;
    std::vector<std::u16string> folders_;
    bool committed_ = false;
};

AS_Error WriteFiles(const ProjectModel& project, const BuildTarget& target, Output& output) {
    for (const RomEntry& entry : project.rom) {
        std::u16string staged;
        if (AS_Error error = output.Stage(entry.pathOnDisc, staged)) {
            return error;
        }
        // Replace lets the copy overwrite a .partial file left under the same name.
        const int copied = Os::CopyFile(entry.source, staged, Os::ExistingTarget::Replace);
        if (copied != 0) {
            LFILE_LOG(u"ModelBackend::WriteFiles - cannot copy %s: %s\n", entry.source.c_str(),
                      Os::ErrorText(copied).c_str());
            // Only a missing file gets its own error code; every other copy failure is reported as
            // a write failure.
            return copied == ENOENT ? AS_ERR_FILE_NOT_FOUND : AS_ERR_WRITE_FAILED;
        }
    }
    std::u16string staged;
    if (AS_Error error = output.Stage(kManifestName, staged)) {
        return error;
    }
    // WriteManifest signals failure by throwing, while the callers here work with error codes, so
    // standard exceptions are translated at this point.
    try {
        WriteManifest(project, staged, target.volumeName);
    } catch (const std::exception&) {
        return AS_ERR_WRITE_FAILED;
    }
    return AS_OK;
}

class ModelBackend : public IBuildBackend {
public:
    const char* Name() const override { return "model"; }

    AS_Error Build(const ProjectModel& project, const BuildTarget& target,
                   IBuildProgress& progress) override {
        // Tested before Output exists, so a project with nothing to play creates no folder.
        // DVD-ROM entries alone do not count as content.
        if (project.movies.empty() && project.slideshows.empty() && project.styleMenus.empty() &&
            project.menus.empty()) {
            return AS_ERR_EMPTY_PROJECT;
        }
        Output output(target.folder);
        if (AS_Error error = output.Prepare()) {
            return error;
        }
        const std::vector<const char16_t*> texts = StateTexts(project, target);
        for (size_t i = 0; i < texts.size(); ++i) {
            // The report comes before the step's work, and a true result cancels. With 21 texts
            // the last is reported at 20/21, about 0.95; 1.0 follows after the loop.
            if (progress.Report(static_cast<double>(i) / static_cast<double>(texts.size()), texts[i])) {
                return AS_ERR_CANCELLED;
            }
            const std::u16string_view text = texts[i];
            // The texts also select the work: this step and "Writing files" are recognised by
            // their characters. Rewording either one in StateTexts without changing it here would
            // silently skip its step.
            if (text == u"Erasing the disc" && EraseDeviceVolume(target.folder) != AS_OK) {
                return AS_ERR_WRITE_FAILED;
            }
            if (text == u"Writing files") {
                if (AS_Error error = WriteFiles(project, target, output)) {
                    return error;
                }
            }
        }
        // The last point at which the user can cancel, while every file still has its temporary
        // name.
        if (progress.Report(1.0, nullptr)) {
            return AS_ERR_CANCELLED;
        }
        return output.Commit();
    }
};

} // namespace

// The pointers refer to string literals, which live as long as the program, so callers may keep
// them. Build relies on both the order and the wording.
std::vector<const char16_t*> StateTexts(const ProjectModel& project, const BuildTarget& target) {
    std::vector<const char16_t*> texts;
    // Enough for the longest list, 28 texts: a device build with erasing, menus and slide shows.
    texts.reserve(32);
    const auto add = [&texts](std::initializer_list<const char16_t*> more) {
        for (const char16_t* text : more) {
            texts.push_back(text);
        }
    };
    if (target.toDevice) {
        add({u"Validating media", u"Loading the disc", u"Reading disc information"});
        if (target.eraseFirst) {
            texts.push_back(u"Erasing the disc");
        }
    }
    add({u"Reading Authoring Script...", u"Initializing Format Server...", u"Verifying Authoring Script...",
         u"Analysing Authoring Script..."});
    if (!project.styleMenus.empty() || !project.menus.empty()) {
        texts.push_back(u"Building Menus...");
    }
    if (!project.slideshows.empty()) {
        texts.push_back(u"Building Slideshows...");
    }
    add({u"Planning project...", u"Planning project: BLOCKS", u"Planning project: VOB",
         u"Planning project: VIDEO", u"Planning project: VOBU", u"Planning project: AUDIO/SPU",
         u"Planning project: MULTIPLEXING", u"Building navigation information... ",
         u"Building the disc image map", u"Generating Legal File Names", u"Sorting Directories",
         u"Adding Security Information", u"Building ISO9660 Metadata", u"Building UDF Metadata",
         u"Sorting Entries", u"Preparing Data", u"Writing files"});
    if (target.toDevice) {
        texts.push_back(u"Flushing internal buffers");
    }
    return texts;
}

std::unique_ptr<IBuildBackend> CreateModelBackend() {
    return std::make_unique<ModelBackend>();
}

} // namespace Velmora::AsEngine
