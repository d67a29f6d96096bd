// Fuzzes the project load: the input is written as a project file and read into a structure by the
// reader its root and version choose, as the load command does (current, first-generation or HDV; the
// theme manager has no themes; media paths of the input rarely exist).
#include "AsPlanKeeper.h"
#include "HdvPlanKeeper.h"
#include "PlanKeeperCommandContext.h"
#include "PlanKeeperObservable.h"
#include "ProjectElementNames.h"
#include "Reel1PlanKeeper.h"

#include "PhotoKeeper/ILPhotoKeeper.h"
#include "StyleKeeper/ILStyleKeeper.h"

#include "ActionRunner/ILActionRunnerManager.h"
#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LXmlFileReader.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructDvd.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "Utility/LVideoTime.h"
#include "os/Path.h"
#include "os/TempFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace Velmora;

const std::string& WorkFolder() {
    static const std::string folder = [] {
        std::u16string temp;
        Os::GetTempFolder(temp);
        const std::string path = Os::ToNativePath(temp) + "fuzz_plankeeper-" + std::to_string(getpid());
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// The managers a load works with, made once for the process.
struct Managers {
    ILDvdStructManager* structure = nullptr;
    ILActionRunnerManager* runner = nullptr;
    ILEffectKeeper* effects = nullptr;
    ILStyleKeeper* styles = nullptr;
    ILPhotoKeeper* stills = nullptr;
};

Managers& TheManagers() {
    static Managers managers = [] {
        Managers made;
        made.structure = CreateDvdStructManager();
        made.runner = CreateActionRunnerManager();
        made.effects = CreateEffectKeeper(*made.structure);
        made.styles = CreateStyleKeeper(*made.runner, *made.structure, *made.effects);
        made.stills = CreatePhotoKeeper(*made.runner, *made.structure, *GetAssetItemManager(), *made.effects);
        return made;
    }();
    return managers;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Settings go to the process's own registry folder.
    setenv("VELMORA_REGISTRY_DIR", (WorkFolder() + "/registry").c_str(), 1);
    LVideoTime::SetVideoSystem(VS_PAL);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(WorkFolder(), ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = WorkFolder() + "/Project.rlq";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    if (std::fclose(file) != 0) {
        return 0;
    }
    Managers& managers = TheManagers();
    if (managers.structure == nullptr || managers.styles == nullptr || managers.stills == nullptr) {
        return 0;
    }
    const LString projectPath(Os::FromNativePath(path));
    try {
        LXmlFileReader reader(projectPath);
        PlanKeeperObservable observable;
        PlanKeeperCommandContext context(observable);
        // Every error ends in the result; nothing may escape a load.
        if (reader.ReadStartElement(LString(ProjectRootNames::ROOT))) {
            LString version;
            reader.ReadAttributeString(LString(ProjectRootNames::VERSION), version);
            if (version.Text() == ProjectRootNames::VERSION_2_0) {
                AsPlanKeeper(*managers.structure, *managers.styles, context).Load(reader, projectPath);
            } else if (version.Text() == ProjectRootNames::VERSION_1_0) {
                Reel1PlanKeeper(*managers.structure, *managers.styles, *managers.stills, context)
                    .Load(reader, projectPath);
            }
        } else if (reader.ReadStartElement(LString(ProjectRootNames::HDV_ROOT))) {
            reader.ReadEndElement();
            managers.structure->ClearStructure();
            HdvPlanKeeper(*managers.structure, *managers.styles, context).Load(reader, projectPath);
        }
    } catch (const FileErrorException&) {
        // Input that is not well-formed is refused when the file is opened.
    }
    return 0;
}
