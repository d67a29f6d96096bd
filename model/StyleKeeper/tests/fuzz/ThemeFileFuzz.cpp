// Fuzzes the theme file readers: the input is written as a theme description file (or, built with
// VELMORA_FUZZ_LAYOUT, as a theme layout file) and read as the catalogue reads it.
#include "DvdInformation.h"
#include "DvdInformationLoader.h"
#include "DvdTheme.h"
#include "ThemeCategoryList.h"
#include "ThemeCategoryLoader.h"
#include "ThemeFileGroup.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LXmlFileReader.h"
#include "os/Path.h"
#include "os/TempFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace Velmora;

// A private folder for this process: the theme's NTSC and PAL folders and the file under test.
const std::string& WorkFolder() {
    static const std::string folder = [] {
        std::u16string temp;
        Os::GetTempFolder(temp);
        const std::string path = Os::ToNativePath(temp) + "fuzz_stylekeeper-" + std::to_string(getpid());
        std::filesystem::create_directories(path + "/NTSC");
        std::filesystem::create_directories(path + "/PAL");
        return path;
    }();
    return folder;
}

LString Wide(const std::string& text) {
    return LString(Os::FromNativePath(text));
}

bool WriteInput(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    std::fwrite(data, 1, size, file);
    return std::fclose(file) == 0;
}

#ifdef VELMORA_FUZZ_LAYOUT
// The theme whose current layout file is the input, so file references resolve beside it.
DvdTheme& LayoutTheme() {
    static DvdTheme* theme = [] {
        const std::string layout = WorkFolder() + "/NTSC/Layout.xml";
        WriteInput(layout, nullptr, 0);
        auto group = [&] {
            return std::make_unique<ThemeFileGroup>(std::make_unique<LFile>(Wide(layout), 0), nullptr,
                                                    nullptr, nullptr, nullptr);
        };
        auto* made = new DvdTheme(LString(u"fuzz"), LGuid(), 0, group(), group());
        made->UseNtscFiles();
        return made;
    }();
    return *theme;
}
#endif

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The video-system setting reads the registry: keep it in the process's own folder.
    setenv("VELMORA_REGISTRY_DIR", (WorkFolder() + "/registry").c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(WorkFolder(), ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#ifdef VELMORA_FUZZ_LAYOUT
    const std::string path = WorkFolder() + "/NTSC/Layout.xml";
#else
    const std::string path = WorkFolder() + "/Description.xml";
#endif
    if (!WriteInput(path, data, size)) {
        return 0;
    }
    try {
        LXmlFileReader reader{Wide(path)};
#ifdef VELMORA_FUZZ_LAYOUT
        DvdInformation information;
        DvdInformationLoader(&reader, &LayoutTheme()).Load(information);
#else
        ThemeCategoryList list;
        ThemeCategoryLoader(LFolder(Wide(WorkFolder()))).Load(reader, list);
        list.SortByGuid();
#endif
    } catch (const FileErrorException&) {
        // Input that is not well-formed is refused when the file is opened.
    }
    return 0;
}
