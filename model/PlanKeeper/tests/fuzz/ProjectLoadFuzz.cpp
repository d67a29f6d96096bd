// Fuzzes the project load: the input is written as a project file and read into a structure as the
// load command reads it (the theme manager has no themes; media paths of the input rarely exist).
#include "AsPlanKeeper.h"
#include "PlanKeeperCommandContext.h"
#include "PlanKeeperObservable.h"
#include "ProjectElementNames.h"

#include "StyleKeeper/ILStyleKeeper.h"

#include "ActionRunner/ILActionRunnerManager.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LXmlFileReader.h"
#include "DiscLayout/ILDvdStructManager.h"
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
};

Managers& TheManagers() {
    static Managers managers = [] {
        Managers made;
        made.structure = CreateDvdStructManager();
        made.runner = CreateActionRunnerManager();
        made.effects = CreateEffectKeeper(*made.structure);
        made.styles = CreateStyleKeeper(*made.runner, *made.structure, *made.effects);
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
    if (managers.structure == nullptr || managers.styles == nullptr) {
        return 0;
    }
    const LString projectPath(Os::FromNativePath(path));
    try {
        LXmlFileReader reader(projectPath);
        if (!reader.ReadStartElement(LString(ProjectRootNames::ROOT))) {
            return 0;
        }
        PlanKeeperObservable observable;
        PlanKeeperCommandContext context(observable);
        // Every error ends in the result; nothing may escape the load.
        AsPlanKeeper(*managers.structure, *managers.styles, context).Load(reader, projectPath);
    } catch (const FileErrorException&) {
        // Input that is not well-formed is refused when the file is opened.
    }
    return 0;
}
